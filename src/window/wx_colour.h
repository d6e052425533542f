// Conversions between the terminal's RGB colours and the toolkit's colours.
//
// Threading: pure functions.
#pragma once

#include <wx/colour.h>

#include "settings/rgb_color.h"

inline wxColour ToColour(const RgbColor& colour)
{
    return wxColour(colour.red, colour.green, colour.blue);
}

inline RgbColor FromColour(const wxColour& colour)
{
    return RgbColor::Of(colour.Red(), colour.Green(), colour.Blue());
}
