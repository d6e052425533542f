// Menu accelerators; see menu_accelerators.h.
#include "window/menu_accelerators.h"

#include <memory>
#include <vector>

#include <gtk/gtk.h>

namespace {
// Walks the menu depth first and appends to entries in menu order. Each entry carries its item's
// id as the command, so the shortcut raises the same command as choosing the item.
void CollectAccelerators(wxMenu* menu, std::vector<wxAcceleratorEntry>& entries)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            CollectAccelerators(item->GetSubMenu(), entries);
            continue;
        }
        // GetAccel hands over a new object, or null for an item without a shortcut; the unique_ptr
        // frees it.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel)
            entries.emplace_back(accel->GetFlags(), accel->GetKeyCode(), item->GetId());
    }
}
}  // namespace

void HideStockAccelerators(wxMenu* menu)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            HideStockAccelerators(item->GetSubMenu());
            continue;
        }
        const std::unique_ptr<wxAcceleratorEntry> own(item->GetAccel());
        GtkWidget* widget = item->GetMenuItem();
        // An item with its own shortcut keeps it, and an item without a GTK widget has nothing to
        // disconnect.
        if (own || !widget)
            continue;
        // The list is a copy that the caller must free, while the closures in it are only
        // borrowed. Walking a copy matters because each disconnect changes the widget's own set of
        // closures.
        GList* closures = gtk_widget_list_accel_closures(widget);
        for (GList* c = closures; c; c = c->next) {
            GClosure* closure = static_cast<GClosure*>(c->data);
            if (GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure))
                gtk_accel_group_disconnect(group, closure);
        }
        g_list_free(closures);
        // The label still holds the disconnected shortcut and would show it
        // as "-/-".
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
        if (label && GTK_IS_ACCEL_LABEL(label))
            gtk_accel_label_set_accel_closure(GTK_ACCEL_LABEL(label), nullptr);
    }
}

wxAcceleratorTable MenuBarAccelerators(wxMenuBar* menuBar)
{
    std::vector<wxAcceleratorEntry> entries;
    if (menuBar)
        for (size_t i = 0; i < menuBar->GetMenuCount(); ++i)
            CollectAccelerators(menuBar->GetMenu(i), entries);
    // A null menu bar, or one without shortcuts, gives the default, empty table.
    return entries.empty() ? wxAcceleratorTable() : wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}
