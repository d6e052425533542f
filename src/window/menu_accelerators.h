// Menu accelerators that work whenever a menu shows them.
//
// With UseAccel off the Ctrl keys belong to the PLATO keyboard, so no menu
// may show a shortcut; GTK would still give the standard items (New,
// Close, Exit, Copy, Paste, Print...) their stock shortcuts, which
// HideStockAccelerators takes off again. With UseAccel on, the shortcuts
// are the menu bar's; MenuBarAccelerators gives the same shortcuts as a
// table for the frame while the menu bar is hidden or in full screen,
// where the context menu still shows them.
//
// Threading: GUI thread only.
#pragma once

#include <wx/accel.h>
#include <wx/menu.h>

// Removes every shortcut from the menu's items (submenus included).
void HideStockAccelerators(wxMenu* menu);

// The shortcuts the menu bar's items carry.
wxAcceleratorTable MenuBarAccelerators(wxMenuBar* menuBar);
