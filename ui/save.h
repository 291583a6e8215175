// The Save dialog: file name and export format.
//
// `Save` opens a modal file chooser preset with root.savename and a format row showing
// root.format. OK steps into a directory when the name denotes one, asks before it
// replaces an existing file, then exports the text buffer through `ExportText`; a failed
// export is reported and the dialog stays for another try. File names are handled as
// the file system's bytes; they are converted only to be shown.
#pragma once

#include <string>

#include "ui/menu_callback.h"

struct save_dialog {
    GtkWidget* selection;
    GtkWidget* format_combo;
    int clear_name_pending; // 1 after a step into a directory, until its folder has loaded
};

// The chooser's own response ids: the toolkit's accept ids would make the chooser judge
// folder names and empty names itself before our handler sees them.
enum { save_response_ok = 1, save_response_cancel = 2 };

GtkWidget* get_translated_file_selection();

MENU_COMMAND(Save);

void save_ok_clicked(GtkWidget* widget, gpointer data);
void save_destroyed(GtkWidget* widget, gpointer data);

// The chooser's name: the typed text when it begins with "/", the home directory and the
// rest when it begins with "~", else the current folder, "/" and the text (so it ends
// with "/" while the name entry is empty).
std::string selection_name(GtkWidget* selection);

// A file name as an ISO-8859-1 text for the boxes; characters beyond Latin-1 show as '?'.
std::string file_name_for_display(const std::string& name);
