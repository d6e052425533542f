// Save Screen's file writing; see screen_image_writer.h.
#include "window/screen_image_writer.h"

#include <cerrno>
#include <cstring>

#include <png.h>
#include <sys/stat.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/imagpnm.h>
#include <wx/imagtiff.h>
#include <wx/imagxpm.h>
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

// The toolkit's encoder for a format, for adding it to the toolkit's list;
// nullptr for BMP, which the toolkit always has.
wxImageHandler* NewEncoderOf(ScreenImageFormat format)
{
    switch (format) {
    case ScreenImageFormat::Png: return new wxPNGHandler;
    case ScreenImageFormat::Tiff: return new wxTIFFHandler;
    case ScreenImageFormat::Bmp: return nullptr;
    case ScreenImageFormat::Pnm: return new wxPNMHandler;
    case ScreenImageFormat::Xpm: return new wxXPMHandler;
    }
    return nullptr;
}

// Each encoder is added the first time a screen is saved in its format, not
// when the program starts: the TIFF one sets up libtiff as it is made, which
// a window that never saves need not pay for.
void AddEncoderOnce(ScreenImageFormat format)
{
    if (wxImage::FindHandler(BitmapTypeOf(format)))
        return;
    if (wxImageHandler* encoder = NewEncoderOf(format))
        wxImage::AddHandler(encoder);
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
    AddEncoderOnce(format);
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
