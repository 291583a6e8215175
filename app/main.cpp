// Start-up: state, preferences, command line, then the batch run or the window.

#include <gtk/gtk.h>

#include <clocale>

#include "app/batch.h"
#include "app/cmdline.h"
#include "app/prefs.h"
#include "app/state.h"
#include "ui/main_window.h"
#include "ui/pc_config.h"

int main(int argc, char** argv)
{
    // Terminal messages follow the locale's character set; nothing else depends on it.
    std::setlocale(LC_CTYPE, "");

    reset_root();
    setup_data();
    SetDefaultPreferences();
    int preferences_read = ReadPreferences();
    read_command_line(argc, argv);

    if (root.batch) {
        if (!transfer_batch())
            return 1;
        SavePreferences();
        return 0;
    }

    gtk_init(&argc, &argv);
    OpenMainWindow();
    if (!preferences_read)
        ConfigurePC();
    gtk_main();
    SavePreferences();
    return 0;
}
