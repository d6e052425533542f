// Bringing a window the user has just asked for to the front.
//
// A window manager that prevents focus stealing (openbox, for one) keeps a
// window that maps or raises itself below the window that has the focus
// unless the request carries a time no older than the user's last input
// there. A new terminal window, the help window and the dialogs the user
// opens are all answers to such input, so the request carries the display
// server's current time.
//
// Threading: GUI thread only.
#pragma once

#include <wx/toplevel.h>

// Shows, raises and focuses the window.
void BringToFront(wxTopLevelWindow& window);

// A dialog without a parent counts, for such window managers, as the
// dialog of every window of the program and stays above them all, so the
// help window it opens would open behind it. Declared an ordinary window
// (before it is first shown), it stacks like the terminal windows.
void StackAsOrdinaryWindow(wxTopLevelWindow& dialog);
