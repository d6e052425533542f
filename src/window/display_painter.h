// Painting of a terminal's display into a drawing context, shared by the
// canvas and the paint benchmark.
//
// The display square lies at (xOffset, yOffset) in logical units scaled by
// (xScale, yScale). PaintScaled enlarges by the drawing context's scale with
// nearest-neighbour replication; PaintBilinear rescales an image of the
// display with bilinear interpolation (fancy scaling at non-integer
// factors); PaintReduced shrinks by area averaging; PaintDoubled draws the pixel-doubled high-resolution buffer on
// displays with a content scale factor g of 2 or more; PaintSelection draws
// the selection bitmap over the selected character cells. Outside full
// screen each clips to the display square.
//
// Threading: GUI thread only.
#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/dc.h>

#include "window/window_geometry.h"

void PaintMargins(wxDC& dc, const DisplayGeometry& g, const wxSize& area, const wxColour& background);
void PaintScaled(wxDC& dc, const wxBitmap& display, const DisplayGeometry& g, bool fullScreen);
void PaintBilinear(wxDC& dc, const wxBitmap& display, const DisplayGeometry& g, bool fullScreen);
// Below one device pixel per dot, dropping rows and columns would lose
// one-dot lines and thin text: the display is reduced by averaging the
// dots each device pixel covers, so a thin line stays as a dimmer one.
bool IsReduction(const DisplayGeometry& g);
void PaintReduced(wxDC& dc, const wxBitmap& display, const DisplayGeometry& g, bool fullScreen);
void PaintDoubled(wxDC& dc, const uint32_t* displayPixels, wxBitmap& hiRes, const DisplayGeometry& g, int contentScale,
                  bool fullScreen);
void PaintSelection(wxDC& dc, const wxBitmap& selection, const SelectionRegion& region, const DisplayGeometry& g);

// Fancy scaling applies only to factors other than 1, 2 and 3.
bool IsPlainFactor(float xScale, float yScale);
