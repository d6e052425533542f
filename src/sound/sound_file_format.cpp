// Sound file kinds by extension (see sound_file_format.h).
#include "sound/sound_file_format.h"

#include <strings.h>

namespace {
const char* const kFilterExtensions[] = {"wav", "aiff", "au"};

// Position of the extension's dot in the last path element, or npos; a
// leading dot starts a hidden name, not an extension.
std::string::size_type ExtensionDot(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
    return dot;
}

std::string ExtensionOf(const std::string& path)
{
    const std::string::size_type dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}
}  // namespace

const char* SoundFilterExtension(int filterIndex)
{
    return filterIndex >= 0 && filterIndex < 3 ? kFilterExtensions[filterIndex] : kFilterExtensions[2];
}

std::string WithSoundFilterExtension(const std::string& path, int filterIndex)
{
    const char* wanted = SoundFilterExtension(filterIndex);
    if (strcasecmp(ExtensionOf(path).c_str(), wanted) == 0) return path;
    return path.substr(0, ExtensionDot(path)) + "." + wanted;
}

int SoundFileFormatFor(const std::string& path)
{
    const std::string extension = ExtensionOf(path);
    if (strcasecmp(extension.c_str(), "wav") == 0) return SoundFormatWav;
    if (strcasecmp(extension.c_str(), "aiff") == 0) return SoundFormatAiff;
    return SoundFormatAu;
}
