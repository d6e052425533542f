// The save dialog's name field; see save_dialog_entry.h.
#include "window/save_dialog_entry.h"

#include <cstring>

#include <gtk/gtk.h>

namespace {
// The file chooser's name field, among the dialog's internal children
// (which forall visits and foreach would not).
GtkWidget* FindNameField(GtkWidget* widget)
{
    if (GTK_IS_ENTRY(widget) && std::strcmp(G_OBJECT_TYPE_NAME(widget), "GtkFileChooserEntry") == 0)
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkWidget* found = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            GtkWidget*& result = *static_cast<GtkWidget**>(data);
            if (!result)
                result = FindNameField(child);
        },
        &found);
    return found;
}

void NameChanged(GtkEditable* field, gpointer dialog)
{
    const bool named = gtk_entry_get_text_length(GTK_ENTRY(field)) > 0;
    gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT, named);
}
}  // namespace

void SaveOnReturn(wxFileDialog& dialog)
{
    GtkWidget* widget = dialog.GetHandle();
    if (!widget || !GTK_IS_DIALOG(widget))
        return;
    if (GtkWidget* field = FindNameField(widget))
        g_signal_connect(field, "changed", G_CALLBACK(NameChanged), widget);
}
