// Printing and image-file arithmetic; see screen_output.h.
#include "window/screen_output.h"

#include <algorithm>
#include <cmath>

#include <wx/filename.h>

namespace {
// The page's shorter side holds 600 display dots: the display and a margin.
constexpr double kPageDots = 600.0;
constexpr int kDisplayDots = 512;

// The order of the rows is the order of the dialog's filters: ScreenImageWildcard lists them as
// they stand and ScreenImageTypeAt indexes them. A new format needs its row at the matching place
// and a higher kScreenImageTypeCount.
const ScreenImageType kTypes[kScreenImageTypeCount] = {
    {ScreenImageFormat::Png, "PNG files (*.png)", "png", nullptr},
    {ScreenImageFormat::Tiff, "TIF files (*.tif)", "tif", "tiff"},
    {ScreenImageFormat::Bmp, "BMP files (*.bmp)", "bmp", nullptr},
    {ScreenImageFormat::Pnm, "PNM files (*.pnm)", "pnm", nullptr},
    {ScreenImageFormat::Xpm, "XPM files (*.xpm)", "xpm", nullptr},
};

bool HasExtension(const wxString& extension, const ScreenImageType& type)
{
    return extension.IsSameAs(type.extension, false) ||
           (type.alsoAccepted && extension.IsSameAs(type.alsoAccepted, false));
}
}  // namespace

// The smaller of the two ratios is taken so that the display fits both ways. A page of 1200 x 1800
// gives a scale of 2, a display of 1024 units and the origin (88, 388).
PagePlacement PlaceDisplayOnPage(int width, int height)
{
    PagePlacement placement;
    placement.scale = std::min(width / kPageDots, height / kPageDots);
    placement.originX = static_cast<int>(std::trunc((width - kDisplayDots * placement.scale) * 0.5));
    placement.originY = static_cast<int>(std::trunc((height - kDisplayDots * placement.scale) * 0.5));
    return placement;
}

// Works in place on 3 * pixelCount bytes. Only an exact match of all three components is paper; a
// colour one step away becomes ink.
void InkOnPaper(uint8_t* rgb, size_t pixelCount, uint8_t red, uint8_t green, uint8_t blue)
{
    for (size_t i = 0; i < pixelCount; ++i, rgb += 3) {
        const bool paper = rgb[0] == red && rgb[1] == green && rgb[2] == blue;
        const uint8_t value = paper ? 255 : 0;
        rgb[0] = rgb[1] = rgb[2] = value;
    }
}

const ScreenImageType& ScreenImageTypeAt(size_t filterIndex)
{
    // An index past the end, which includes a negative one converted to size_t, selects the first
    // row, PNG.
    return kTypes[filterIndex < kScreenImageTypeCount ? filterIndex : 0];
}

wxString ScreenImageWildcard()
{
    wxString wildcard;
    for (const ScreenImageType& type : kTypes) {
        if (!wildcard.empty())
            wildcard += '|';
        wildcard += wxString::Format("%s|*.%s", type.filter, type.extension);
    }
    return wildcard;
}

// An unknown extension is kept as part of the name: "plot.v2" with the first filter becomes
// "plot.v2.png", while "plot.TIFF" stays as it is.
wxString ScreenImagePath(const wxString& chosen, size_t filterIndex)
{
    ScreenImageFormat named;
    if (ScreenImageFormatOf(chosen, named))
        return chosen;
    return chosen + "." + ScreenImageTypeAt(filterIndex).extension;
}

// Leaves format untouched when it returns false, so callers must check the result before they use
// it.
bool ScreenImageFormatOf(const wxString& path, ScreenImageFormat& format)
{
    const wxString extension = wxFileName(path).GetExt();
    for (const ScreenImageType& type : kTypes)
        if (HasExtension(extension, type)) {
            format = type.format;
            return true;
        }
    return false;
}
