// UTF-8 encoding of single characters, for trace lines and text exports.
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
