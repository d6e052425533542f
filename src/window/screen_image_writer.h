// Writing the screen to an image file for Save Screen.
//
// The image goes first to a temporary file beside the target and is renamed
// over it only when it was written whole, so a failed save leaves neither a
// half-written file nor a damaged earlier one.
//
// The toolkit's encoder for a format is added to its list of image
// handlers the first time a screen is saved in that format.
//
// Threading: GUI thread (the toolkit's image handlers).
#pragma once

#include <wx/image.h>
#include <wx/string.h>

// Writes image to path in the format its extension names (one of the Save
// Screen formats; TIFF with LZW compression). On failure returns false and
// sets error to a text for the user.
bool WriteScreenImage(const wxImage& image, const wxString& path, wxString& error);
