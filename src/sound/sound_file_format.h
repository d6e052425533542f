// Sound file kinds for GSW recordings, chosen by the file name's extension.
//
// The save dialog offers three filters (0 WAV, 1 AIFF, 2 AU); a chosen name
// whose extension is not the filter's gets the filter's extension, and the
// format follows the extension. Pure functions on UTF-8 paths.
#pragma once

#include <string>

// libsndfile major formats.
enum SoundFileFormat { SoundFormatWav = 0x010000, SoundFormatAiff = 0x020000, SoundFormatAu = 0x030000 };

// "wav", "aiff" or "au" for filter 0, 1 or 2 (AU for any other).
const char* SoundFilterExtension(int filterIndex);
// The path with the filter's extension, unless it already has it (compared
// ignoring case).
std::string WithSoundFilterExtension(const std::string& path, int filterIndex);
// WAV for the extension "wav", AIFF for "aiff" (ignoring case), AU otherwise.
int SoundFileFormatFor(const std::string& path);
