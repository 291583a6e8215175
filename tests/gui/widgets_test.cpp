// Dialog helpers: Escape in a dialog whose close applies its settings.

#include <gtest/gtest.h>

#include "tests/gui/gui_support.h"
#include "ui/widgets.h"

namespace {

class DialogHelpers : public WindowTest { };

void count_call(GtkWidget*, gpointer count)
{
    ++*static_cast<int*>(count);
}

gboolean count_close_request(GtkWidget*, GdkEvent*, gpointer count)
{
    ++*static_cast<int*>(count);
    return TRUE;
}

} // namespace

// Escape runs the cancel handler, and the close request that Escape would otherwise
// become never arrives, even where cancel leaves the dialog open.
TEST_F(DialogHelpers, EscapeRunsCancelInsteadOfTheCloseRequest)
{
    GtkWidget* dialog = dialog_new();
    int cancels = 0, close_requests = 0;
    escape_cancels(dialog, count_call, &cancels);
    g_signal_connect(dialog, "delete-event", G_CALLBACK(count_close_request), &close_requests);
    show_unfocused(dialog);
    send_key(dialog, GDK_KEY_Escape, GdkModifierType(0));
    run_pending();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(close_requests, 0);
    gtk_widget_destroy(dialog);
}
