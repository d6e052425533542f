// Save Screen's file writing; see screen_image_writer.h.
#include "window/screen_image_writer.h"

#include <cerrno>
#include <cstring>

#include <png.h>
#include <sys/stat.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "window/screen_output.h"

namespace {
// The toolkit's TIFF compression code for LZW.
constexpr int kTiffLzw = 5;
// A screen of a few flat colours compresses well without row filters at
// zlib's fastest level, at well under half the time of the defaults.
constexpr int kPngLevel = 1;
constexpr int kPngNoFilter = PNG_FILTER_NONE;

wxBitmapType BitmapTypeOf(ScreenImageFormat format)
{
    switch (format) {
    case ScreenImageFormat::Png: return wxBITMAP_TYPE_PNG;
    case ScreenImageFormat::Tiff: return wxBITMAP_TYPE_TIFF;
    case ScreenImageFormat::Bmp: return wxBITMAP_TYPE_BMP;
    case ScreenImageFormat::Pnm: return wxBITMAP_TYPE_PNM;
    case ScreenImageFormat::Xpm: return wxBITMAP_TYPE_XPM;
    }
    return wxBITMAP_TYPE_PNG;
}

wxString CannotWrite(const wxString& path, const wxString& reason)
{
    return wxString::Format(_("The screen could not be saved to \"%s\": %s"), path, reason);
}
}  // namespace

bool WriteScreenImage(const wxImage& image, const wxString& path, wxString& error)
{
    ScreenImageFormat format;
    if (!ScreenImageFormatOf(path, format)) {
        error = CannotWrite(path, _("unknown image format"));
        return false;
    }
    // The toolkit's own messages would come on top of ours.
    wxLogNull quiet;
    const wxString temporary = wxFileName::CreateTempFileName(path + ".");
    if (temporary.empty()) {
        error = CannotWrite(path, wxString::FromUTF8(std::strerror(errno)));
        return false;
    }
    wxImage output = image;
    if (format == ScreenImageFormat::Tiff)
        output.SetOption(wxIMAGE_OPTION_COMPRESSION, kTiffLzw);
    if (format == ScreenImageFormat::Png) {
        output.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, kPngLevel);
        output.SetOption(wxIMAGE_OPTION_PNG_FILTER, kPngNoFilter);
    }
    if (!output.SaveFile(temporary, BitmapTypeOf(format))) {
        wxRemoveFile(temporary);
        error = CannotWrite(path, _("the image could not be written"));
        return false;
    }
    // The temporary file is private; the saved image gets the permissions
    // any new file of the user gets.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(temporary.fn_str(), 0666 & ~mask);
    if (!wxRenameFile(temporary, path, true)) {
        const int saved = errno;
        wxRemoveFile(temporary);
        error = CannotWrite(path, wxString::FromUTF8(std::strerror(saved)));
        return false;
    }
    return true;
}
