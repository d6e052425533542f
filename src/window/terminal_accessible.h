// TerminalAccessible: a terminal's display canvas as assistive technology
// (a screen reader such as Orca) sees it.
//
// GTK programs reach screen readers through ATK. The canvas's widget gets
// an accessible object of its own: the terminal role, named after the
// window's title (and renamed with it), focusable and focused with the canvas (the toolkit's
// widget accessible underneath), implementing ATK's text interface over the
// screen's text (ScreenText: 32 lines, top row first, each ending in a line
// feed; what "Copy text" gives for the whole screen), the caret at the
// terminal's character position.
//
// The object is made when GTK is asked for the widget's accessible: the
// widget class's get_accessible is taken over once, and hands every other
// widget to the toolkit's own. GTK asks for the focused widget's even with
// no assistive technology, so the text is followed only from the first
// time a client reads the object's name or text: until then the terminal
// has no screen-text listener and nothing is gathered. From then on the
// object follows the text shadow through a ScreenTextTracker and, at each
// display refresh, emits what changed since the last one: a text-remove
// and a text-insert per changed run of rows, then text-caret-moved when
// the caret moved. Between refreshes it answers with the text it last
// announced, so events and text always agree.
//
// Owns the object's reference; on destruction (before the widget goes) the
// object is cut from the widget and the terminal, and answers as empty to
// a client that still holds it.
//
// Threading: GUI thread.
#pragma once

#include <gtk/gtk.h>
#include <gtk/gtk-a11y.h>

#include <functional>

#include "engine/screen_text_tracker.h"
#include "window/window_geometry.h"

class ZemloTerminal;

class TerminalAccessible {
public:
    // Where a text cell (row 0 at the top) is shown, in the widget's
    // coordinates.
    using CellRectFunction = std::function<ScreenRect(int column, int row)>;

    TerminalAccessible(GtkWidget* widget, ZemloTerminal& terminal, CellRectFunction cellRect);
    ~TerminalAccessible();
    TerminalAccessible(const TerminalAccessible&) = delete;
    TerminalAccessible& operator=(const TerminalAccessible&) = delete;

    // The display was refreshed: tell what changed since the last time.
    void DisplayRefreshed();

    // For the accessible object. Object makes it; Read and CaretOffset
    // start following the text the first time.
    AtkObject* Object();
    const ScreenTextTracker& Read();
    int CaretOffset();
    // Where the character at an offset is shown, in the widget's
    // coordinates; the offset of the character shown at a point (-1: none).
    ScreenRect CharacterRect(int offset);
    int OffsetAt(int x, int y);

private:
    int CaretNow() const;

    GtkWidget* m_widget;
    ZemloTerminal& m_terminal;
    CellRectFunction m_cellRect;
    AtkObject* m_object = nullptr;
    ScreenTextTracker m_tracker;
    bool m_following = false;
    int m_caretOffset = 0;
};
