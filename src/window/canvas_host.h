// CanvasHost: what a ZemloCanvas needs from the window it paints for.
//
// Painting: the geometry, the display as bitmaps, pixels or the window's
// own surface, the selection and its bitmap, and word of each paint's
// start and of the part it reached. Input: key presses and typed
// characters (already in the keyboard translation's terms), touches and
// external input bytes, the selection as the mouse drags it, and the
// context menu. ZemloFrame implements it; the canvas knows nothing else of
// the frame or of the terminal behind it.
//
// Threading: GUI thread only.
#pragma once

#include <cstdint>

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>

#include "engine/keyboard.h"
#include "engine/selection_text.h"
#include "window/window_geometry.h"

class CanvasHost {
public:
    virtual ~CanvasHost() = default;

    // What is painted and how.
    virtual const DisplayGeometry& Geometry() const = 0;
    virtual bool FullScreenMode() const = 0;
    virtual bool FancyScale() const = 0;
    virtual const SelectionRegion& Selection() const = 0;
    // The display bitmap, brought up to date with the display's pixels.
    virtual const wxBitmap& DisplayBitmap() = 0;
    virtual const wxBitmap& SelectionBitmap() = 0;
    // The display's 512 x 512 pixels and the buffer the pixel-doubled
    // paint enlarges them into.
    virtual const uint32_t* PaintPixels() const = 0;
    virtual wxBitmap& HiResBitmap() = 0;
    // Paints the display at the geometry from the window's own surface;
    // false when the context cannot.
    virtual bool PaintDisplaySurface(wxDC& dc) = 0;
    virtual bool PaintDisplaySurface(cairo_t* cr) = 0;
    // Every paint of the canvas; clip is the part of the canvas it reached.
    virtual void PaintBegins() = 0;
    virtual void PaintEnds(const wxRect& clip) = 0;

    // Keys: true when the key was taken; ReadsCapsLock says whether the
    // events need the Caps Lock state, MenuShortcutsOn whether Ctrl keys
    // not taken may run menu shortcuts.
    virtual bool KeyPressed(const KeyEvent& key) = 0;
    virtual bool CharacterTyped(const KeyEvent& key) = 0;
    virtual bool ReadsCapsLock() const = 0;
    virtual bool MenuShortcutsOn() const = 0;
    // A touch at a display dot, while touch input is on.
    virtual void TouchAt(int x, int y) = 0;
    // An external input byte (the mouse wheel sends them).
    virtual void ExternalInput(int value) = 0;

    // The selection as the mouse drags it, in display coordinates.
    virtual void ClearSelection() = 0;
    virtual void UpdateSelection(int x, int y, int startX, int startY) = 0;
    // The right button's menu, or null.
    virtual wxMenu* ContextMenu() = 0;
};
