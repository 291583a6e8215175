// The pen configuration dialog: the pen's settings read, shown, and written back.

#include "ui/qx_config.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/batch.h"
#include "app/latin1.h"
#include "app/messages.h"
#include "link/pen.h"
#include "ui/pc_config.h"
#include "ui/widgets.h"

namespace {

// The width in pixels requested for the version entry, the memory bar and the battery bar, so the
// three read-only values line up in one column.
constexpr int value_width = 140;

GtkWidget* new_version_entry()
{
    char version[32];
    // The can-translate bit is masked out of the minor number: for major 2 and minor 0x85 the
    // entry shows "2.05".
    format_firmware_version(version, sizeof version, root.firmware_major, root.firmware_minor);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), latin1_to_utf8(version).c_str());
    // Not editable, so the version can be read but not typed over.
    gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
    // An entry is at least as wide as its width in characters, 150 pixels by default.
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    // With the character width at 1, this size request alone sets the entry's width.
    gtk_widget_set_size_request(entry, value_width, -1);
    return entry;
}

GtkWidget* new_memory_bar()
{
    double fraction = memory_used_fraction(root.memory_free);
    char text[16];
    // The fraction is rounded to a whole percentage, and "%%" prints the sign: 0.7 gives "70 %".
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(std::lround(fraction * 100)));
    GtkWidget* bar = gtk_progress_bar_new();
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), fraction);
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(bar), latin1_to_utf8(text).c_str());
    gtk_progress_bar_set_show_text(GTK_PROGRESS_BAR(bar), TRUE);
    // A trough without a CSS minimum width of its own is at least 150 pixels wide.
    GtkCssProvider* style = gtk_css_provider_new();
    // Length -1 means the CSS text is read up to its NUL. With the trough's minimum this small,
    // the size request below sets the width.
    gtk_css_provider_load_from_data(style, "progressbar trough { min-width: 1px; }", -1, nullptr);
    // The provider is attached to this bar's style context only, so other progress bars keep their
    // default trough.
    gtk_style_context_add_provider(gtk_widget_get_style_context(bar), GTK_STYLE_PROVIDER(style),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Only this function's reference is dropped; the style context holds its own for as long as
    // the provider is attached.
    g_object_unref(style);
    gtk_widget_set_size_request(bar, value_width, -1);
    return bar;
}

// Three blocks of one colour: the level bar's default offsets would colour them by level.
GtkWidget* new_battery_bar()
{
    // The interval 0..3 in discrete mode draws three blocks, one per battery step.
    GtkWidget* bar = gtk_level_bar_new_for_interval(0, 3);
    gtk_level_bar_set_mode(GTK_LEVEL_BAR(bar), GTK_LEVEL_BAR_MODE_DISCRETE);
    gtk_level_bar_remove_offset_value(GTK_LEVEL_BAR(bar), GTK_LEVEL_BAR_OFFSET_LOW);
    gtk_level_bar_remove_offset_value(GTK_LEVEL_BAR(bar), GTK_LEVEL_BAR_OFFSET_HIGH);
    gtk_level_bar_remove_offset_value(GTK_LEVEL_BAR(bar), GTK_LEVEL_BAR_OFFSET_FULL);
    // Out-of-range readings are clamped: a battery value of 5 fills all three blocks, and -1 fills
    // none.
    gtk_level_bar_set_value(GTK_LEVEL_BAR(bar), CLAMP(root.battery, 0, 3));
    gtk_widget_set_size_request(bar, value_width, -1);
    return bar;
}

// A language the pen reports beyond the five names selects no entry; OK then keeps it.
GtkWidget* new_language_combo(int value)
{
    GtkWidget* combo = gtk_combo_box_text_new();
    // The bounds check keeps tlanguages from being indexed with a value the pen reported outside
    // 0..language_count-1.
    bool known = value >= 0 && value < language_count;
    combo_fill(combo, tlanguages, language_count, known ? tlanguages[value] : "");
    return combo;
}

GtkWidget* new_mode_combo()
{
    const char* modes[] = { msg(tqxconfigmodescan), msg(tqxconfigmodetrans) };
    GtkWidget* combo = gtk_combo_box_text_new();
    // Entry 0 is scan and entry 1 is translate. A mode of 0 selects scan, and any other value
    // selects translate.
    combo_fill(combo, modes, 2, modes[root.mode == 0 ? 0 : 1]);
    return combo;
}

// The rows appear in the order of these calls. The combos are kept in the record because
// qx_config_apply reads them back.
void build_rows(qx_config_dialog* record)
{
    GtkWidget* dialog = record->dialog;
    add_config_row(dialog, msg(tqxconfigver), new_version_entry());
    add_config_row(dialog, msg(tqxconfigmem), new_memory_bar());
    add_config_row(dialog, msg(tqxconfigbatt), new_battery_bar());
    record->menu_language_combo = new_language_combo(root.menu_language);
    add_config_row(dialog, msg(tqxconfigmenulang), record->menu_language_combo);
    record->text_language_combo = new_language_combo(root.text_language);
    add_config_row(dialog, msg(tqxconfigtextlang), record->text_language_combo);
    // Both fields are set to null before the possible early return, so qx_config_apply skips them
    // for a pen without the bit.
    record->target_language_combo = nullptr;
    record->mode_combo = nullptr;
    // The translate rows depend on the bit in the minor firmware number: minor 0x85 gets them,
    // minor 0x05 does not.
    if (!(root.firmware_minor & can_translate_bit))
        return;
    record->target_language_combo = new_language_combo(root.target_language);
    add_config_row(dialog, msg(tqxconfigtargetlang), record->target_language_combo);
    record->mode_combo = new_mode_combo();
    add_config_row(dialog, msg(tqxconfigmode), record->mode_combo);
}

// The combo's language, or the field's own value while no entry is selected.
int picked_language(GtkWidget* combo, int current)
{
    // -1 means that no entry is active.
    if (gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) < 0)
        return current;
    // The active name is mapped back to its index in the language table.
    return language_from_name(combo_text(combo).c_str());
}

} // namespace

void format_firmware_version(char* buffer, int size, int major, int minor)
{
    // snprintf truncates to size bytes, including the NUL.
    std::snprintf(buffer, size, "%d.%02d", major, minor & ~can_translate_bit);
}

double memory_used_fraction(int memory_free)
{
    // The division is in floating point, and the clamp handles odd readings. 30 free gives 0.7,
    // 120 gives -0.2, which becomes 0, and -10 gives 1.1, which becomes 1.
    return CLAMP(1.0 - memory_free / 100.0, 0.0, 1.0);
}

void ConfigureQX(gpointer, guint, GtkWidget*)
{
    // A result of 1 is success. Any other result is reported, and no dialog is built.
    int result = read_configuration(&root);
    if (result != 1) {
        show_response_and_wait(result);
        return;
    }
    // The record is zero-filled and lives until the dialog's "destroy" handler frees it.
    auto* record = g_new0(qx_config_dialog, 1);
    record->dialog
        = handled_dialog_new(G_CALLBACK(qx_config_delete), G_CALLBACK(qx_config_destroyed), record);
    set_latin1_title(record->dialog, msg(tqxconfig));
    build_rows(record);
    add_clicked_button(record->dialog, msg(tOK), G_CALLBACK(qx_config_apply), record);
    add_clicked_button(record->dialog, msg(tCancel), G_CALLBACK(qx_config_cancel), record);
    // Escape runs qx_config_cancel, so it closes the dialog without writing, unlike the window
    // manager's close.
    escape_cancels(record->dialog, qx_config_cancel, record);
    show_unfocused(record->dialog);
}

void qx_config_apply(GtkWidget*, gpointer data)
{
    auto* record = static_cast<qx_config_dialog*>(data);
    // All choices are copied into root before the single write below.
    root.menu_language = picked_language(record->menu_language_combo, root.menu_language);
    root.text_language = picked_language(record->text_language_combo, root.text_language);
    if (record->target_language_combo)
        root.target_language = picked_language(record->target_language_combo, root.target_language);
    if (record->mode_combo) {
        // Only the first strlen(scan) bytes of the combo's text are compared with the scan label.
        // A match gives mode 0; anything else gives 1.
        const char* scan = msg(tqxconfigmodescan);
        root.mode
            = std::strncmp(combo_text(record->mode_combo).c_str(), scan, std::strlen(scan)) == 0
            ? 0
            : 1;
    }
    // When the write fails, the dialog stays open with the choices already in root, so OK can be
    // pressed again.
    int result = write_configuration(&root);
    if (result == 1)
        gtk_widget_destroy(record->dialog);
    else
        show_response_and_wait(result);
}

void qx_config_cancel(GtkWidget*, gpointer data)
{
    gtk_widget_destroy(static_cast<qx_config_dialog*>(data)->dialog);
}

gboolean qx_config_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    // Returning TRUE stops the toolkit from destroying the window; qx_config_apply destroys it
    // only after a successful write.
    qx_config_apply(nullptr, data);
    return TRUE;
}

void qx_config_destroyed(GtkWidget* dialog, gpointer data)
{
    // This undoes the grab taken by modal_dialog_new and frees the record allocated in
    // ConfigureQX.
    gtk_grab_remove(dialog);
    g_free(data);
}
