// UTF-8 encoding of single characters, for trace lines and text exports,
// and decoding of text the program made itself.
#pragma once

#include <string>

// Appends ch as UTF-8; a value that is no Unicode scalar becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t ch);

inline std::string Utf8Of(char32_t ch)
{
    std::string out;
    AppendUtf8(out, ch);
    return out;
}

// The characters of UTF-8 text; a malformed sequence becomes U+FFFD.
std::u32string Utf32OfUtf8(const std::string& text);

std::string Utf8OfUtf32(const std::u32string& text);
