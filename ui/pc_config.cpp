// The PC configuration dialog.

#include "ui/pc_config.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/messages.h"
#include "app/state.h"
#include "ui/menu.h"
#include "ui/widgets.h"

namespace {

// The dialog's widgets, shared by its handlers; freed by its "destroy" handler.
struct pc_config_dialog {
    // Every close path destroys dialog; only pc_config_apply reads the three combos.
    GtkWidget* dialog;
    GtkWidget* language_combo;
    GtkWidget* device_combo;
    GtkWidget* speed_combo;
};

// The device combo has an entry, so a device not in this list can also be typed.
const char* const device_choices[] = { "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3" };

void pc_config_apply(GtkWidget*, gpointer data)
{
    pc_config_dialog* record = static_cast<pc_config_dialog*>(data);
    // A name matching no language gives 0.
    int language = language_from_name(combo_text(record->language_combo).c_str());
    // The menu bar is rebuilt only when the language actually changes.
    if (language != root.language) {
        root.language = language;
        ExchangeMenubar();
    }
    set_device(combo_text(record->device_combo).c_str());
    // The combo has no entry, so its text is one of the formatted speeds, which strtol reads back
    // as a decimal int.
    root.speed = int(std::strtol(combo_text(record->speed_combo).c_str(), nullptr, 10));
    // Destroying the dialog frees record through pc_config_destroyed, so this comes last and
    // record is not used after it.
    gtk_widget_destroy(record->dialog);
}

void pc_config_cancel(GtkWidget*, gpointer data)
{
    gtk_widget_destroy(static_cast<pc_config_dialog*>(data)->dialog);
}

gboolean pc_config_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    // A window-manager close applies the values like OK; the dialog has already been destroyed,
    // and TRUE stops the default handler.
    pc_config_apply(nullptr, data);
    return TRUE;
}

void pc_config_destroyed(GtkWidget*, gpointer data)
{
    pc_config_dialog* record = static_cast<pc_config_dialog*>(data);
    gtk_grab_remove(record->dialog);
    // g_free pairs with the g_new0 in ConfigurePC.
    g_free(record);
}

GtkWidget* language_combo_new()
{
    GtkWidget* combo = gtk_combo_box_text_new();
    // The current language's name is passed to combo_fill along with the list.
    combo_fill(combo, tlanguages, language_count, tlanguages[root.language]);
    return combo;
}

GtkWidget* device_combo_new()
{
    GtkWidget* combo = gtk_combo_box_text_new_with_entry();
    combo_fill(combo, device_choices, 4, root.device);
    return combo;
}

GtkWidget* speed_combo_new()
{
    // Twelve chars hold the decimal text of any 32-bit int: "-2147483648" is 11 characters plus
    // the terminating nul.
    char speeds[speed_count][12];
    const char* texts[speed_count];
    for (int i = 0; i < speed_count; ++i) {
        g_snprintf(speeds[i], sizeof speeds[i], "%d", get_speed(i));
        texts[i] = speeds[i];
    }
    char current[12];
    // The current speed is formatted the same way as the choices, so its text can match one of
    // them.
    g_snprintf(current, sizeof current, "%d", root.speed);
    GtkWidget* combo = gtk_combo_box_text_new();
    combo_fill(combo, texts, speed_count, current);
    return combo;
}

} // namespace

void ConfigurePC(gpointer, guint, GtkWidget*)
{
    pc_config_dialog* record = g_new0(pc_config_dialog, 1);
    record->dialog
        = handled_dialog_new(G_CALLBACK(pc_config_delete), G_CALLBACK(pc_config_destroyed), record);
    set_latin1_title(record->dialog, msg(tpcconfig));

    record->language_combo = language_combo_new();
    add_config_row(record->dialog, msg(tpcconfiglang), record->language_combo);
    record->device_combo = device_combo_new();
    add_config_row(record->dialog, msg(tpcconfigdevice), record->device_combo);
    record->speed_combo = speed_combo_new();
    add_config_row(record->dialog, msg(tpcconfigspeed), record->speed_combo);

    add_clicked_button(record->dialog, msg(tOK), G_CALLBACK(pc_config_apply), record);
    add_clicked_button(record->dialog, msg(tCancel), G_CALLBACK(pc_config_cancel), record);
    // Escape acts like the Cancel button.
    escape_cancels(record->dialog, pc_config_cancel, record);
    show_unfocused(record->dialog);
}

int language_from_name(const char* text)
{
    for (int i = 0; i < language_count; ++i)
        if (std::strncmp(tlanguages[i], text, std::strlen(tlanguages[i])) == 0)
            return i;
    return 0;
}
