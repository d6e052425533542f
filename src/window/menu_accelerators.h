// Menu accelerators that work whenever a menu shows them.
//
// The menus carry the shortcuts the window gives them (with UseAccel on)
// and no others: GTK would add stock shortcuts to the standard items (New,
// Close, Exit, Copy, Paste, Print...), which the keyboard translation takes
// as PLATO keys; HideStockAccelerators takes them off again. The window's
// own shortcuts belong to the menu bar; MenuBarAccelerators gives them as
// a table for the frame while the menu bar is hidden or in full screen,
// where the context menu still shows them.
//
// Threading: GUI thread only.
#pragma once

#include <wx/accel.h>
#include <wx/menu.h>

// Removes the stock shortcuts from the menu's items that have no shortcut
// of their own (submenus included).
void HideStockAccelerators(wxMenu* menu);

// The shortcuts the menu bar's items carry.
wxAcceleratorTable MenuBarAccelerators(wxMenuBar* menuBar);
