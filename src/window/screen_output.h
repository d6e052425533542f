// Putting the screen on paper or into an image file: the arithmetic and
// the choices that need no display.
//
// The printed page shows the 512 x 512 display centred, 512/600 of the
// page's shorter side, in black on white: a dot in the profile's background
// colour is paper, every other dot ink. The Save Screen dialog offers five
// image formats; a name without one of their extensions gets the chosen
// format's.
//
// Threading: pure functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

// Scale and device origin that centre the display on a page of w x h
// device units.
struct PagePlacement {
    double scale = 1.0;
    int originX = 0;
    int originY = 0;
};
PagePlacement PlaceDisplayOnPage(int width, int height);

// Turns packed RGB pixels into paper (white) where they equal the
// background colour and ink (black) everywhere else.
void InkOnPaper(uint8_t* rgb, size_t pixelCount, uint8_t red, uint8_t green, uint8_t blue);

// The image formats of the Save Screen dialog, in the order of its filter
// list (the filter index selects the row).
enum class ScreenImageFormat { Png, Tiff, Bmp, Pnm, Xpm };

struct ScreenImageType {
    ScreenImageFormat format;
    const char* filter;     // "PNG files (*.png)"
    const char* extension;  // "png"
    const char* alsoAccepted;  // another extension kept as it is, or nullptr
};

constexpr size_t kScreenImageTypeCount = 5;
const ScreenImageType& ScreenImageTypeAt(size_t filterIndex);

// "PNG files (*.png)|*.png|TIF files (*.tif)|*.tif|..."
wxString ScreenImageWildcard();

// The name the image is written to: the chosen name when its extension is
// one of the five formats' (case-insensitively, "tiff" too for TIF), which
// then decides the format whatever filter is selected; otherwise the whole
// name with a period and the selected type's extension appended.
wxString ScreenImagePath(const wxString& chosen, size_t filterIndex);

// The format a final file name is written in, by its extension; false for
// an extension of none of the five formats.
bool ScreenImageFormatOf(const wxString& path, ScreenImageFormat& format);
