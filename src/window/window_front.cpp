// Bringing a window to the front; see window_front.h.
#include "window/window_front.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace {
// The display server's time now, or GDK_CURRENT_TIME where there is none.
guint32 ServerTime(GdkWindow* window)
{
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_WINDOW(window))
        return gdk_x11_get_server_time(window);
#endif
    (void)window;
    return GDK_CURRENT_TIME;
}
}  // namespace

void BringToFront(wxTopLevelWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    if (!widget) {
        window.Show();
        window.Raise();
        return;
    }
    gtk_widget_realize(widget);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    const guint32 now = ServerTime(gdkWindow);
    if (!window.IsShown()) {
        // The window manager reads the time when the window maps.
#ifdef GDK_WINDOWING_X11
        if (GDK_IS_X11_WINDOW(gdkWindow))
            gdk_x11_window_set_user_time(gdkWindow, now);
#endif
        window.Show();
    }
    gtk_window_present_with_time(GTK_WINDOW(widget), now);
}

void StackAsOrdinaryWindow(wxTopLevelWindow& dialog)
{
    if (GtkWidget* widget = dialog.GetHandle())
        gtk_window_set_type_hint(GTK_WINDOW(widget), GDK_WINDOW_TYPE_HINT_NORMAL);
}
