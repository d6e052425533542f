// Runs under a virtual X server: the menus are real GTK menus.
#include "window/menu_accelerators.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

// Counts the accelerator closures GTK has connected to the item's widget, so it measures working
// shortcuts and not what the label text says.
int ShortcutCount(wxMenuItem* item)
{
    GList* closures = gtk_widget_list_accel_closures(item->GetMenuItem());
    const int count = static_cast<int>(g_list_length(closures));
    // The list belongs to the caller but the closures in it do not, so only the list is freed.
    g_list_free(closures);
    return count;
}

TEST(HideStockAccelerators, StandardItemsLoseTheirStockShortcuts)
{
    wxMenu menu;
    wxMenuItem* items[] = {menu.Append(wxID_NEW, "New Terminal Window..."), menu.Append(wxID_CLOSE, "Close"),
                           menu.Append(wxID_EXIT, "Exit"), menu.Append(wxID_COPY, "Copy text")};
    // GTK gives standard items their stock shortcut though the label has none.
    for (wxMenuItem* item : items)
        ASSERT_EQ(ShortcutCount(item), 1) << item->GetItemLabelText();
    HideStockAccelerators(&menu);
    for (wxMenuItem* item : items)
        EXPECT_EQ(ShortcutCount(item), 0) << item->GetItemLabelText();
}

// The shortcut text the item's label shows: none without a shortcut, "-/-"
// for one that is no longer connected.
GClosure* LabelShortcut(wxMenuItem* item)
{
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
    // A missing child or a plain label counts as no shortcut, and the property below is read only
    // from a widget that has it.
    if (!label || !GTK_IS_ACCEL_LABEL(label))
        return nullptr;
    GClosure* closure = nullptr;
    g_object_get(label, "accel-closure", &closure, nullptr);
    // g_object_get hands out a reference of its own, dropped here. The returned pointer is
    // borrowed: it may be used only while the menu's widgets still hold the closure.
    if (closure)
        g_closure_unref(closure);
    return closure;
}

// True when the label still holds a closure that no accelerator group owns any more. A label
// without a closure gives false, so callers that expect a shortcut must check for null as well.
bool LabelShowsPlaceholder(wxMenuItem* item)
{
    GClosure* closure = LabelShortcut(item);
    return closure && !gtk_accel_group_from_accel_closure(closure);
}

TEST(HideStockAccelerators, ItemsWithoutAShortcutShowNone)
{
    wxMenu menu;
    wxMenuItem* items[] = {menu.Append(wxID_NEW, "New Terminal Window..."), menu.Append(wxID_CLOSE, "Close"),
                           menu.Append(wxID_EXIT, "Exit"), menu.Append(wxID_COPY, "Copy text"),
                           menu.Append(wxID_PASTE, "Paste plain text")};
    HideStockAccelerators(&menu);
    for (wxMenuItem* item : items) {
        EXPECT_FALSE(LabelShowsPlaceholder(item)) << item->GetItemLabelText();
        EXPECT_EQ(LabelShortcut(item), nullptr) << item->GetItemLabelText();
    }
}

TEST(HideStockAccelerators, TheWindowsOwnShortcutsStay)
{
    wxMenu menu;
    wxMenuItem* close = menu.Append(wxID_CLOSE, "Close\tCtrl-W");
    wxMenuItem* full = menu.Append(48, "Full Screen\tCtrl-U");
    HideStockAccelerators(&menu);
    EXPECT_EQ(ShortcutCount(close), 1);
    EXPECT_EQ(ShortcutCount(full), 1);
    for (wxMenuItem* item : {close, full}) {
        // Needed before the placeholder check, which would also pass for a label that lost its
        // closure.
        ASSERT_NE(LabelShortcut(item), nullptr);
        EXPECT_FALSE(LabelShowsPlaceholder(item));
    }
}

}  // namespace
