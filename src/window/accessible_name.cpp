// Names for screen readers; see accessible_name.h.
#include "window/accessible_name.h"

#include <gtk/gtk.h>

#include <wx/window.h>

void SetAccessibleName(wxWindow* control, const wxString& name)
{
    // A screen reader meets the control's own widget and the one inside it
    // that takes the events (a combo box's entry, a list box's tree view;
    // the scrolled window around the latter is no control).
    GtkWidget* outer = control->GetHandle();
    GtkWidget* inner = control->GetConnectWidget();
    for (GtkWidget* widget : {outer, inner})
        if (widget && !GTK_IS_SCROLLED_WINDOW(widget))
            atk_object_set_name(gtk_widget_get_accessible(widget), name.utf8_str());
}
