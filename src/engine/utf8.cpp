/*
 * Converts between UTF-8 bytes and whole code points in both directions. Encoding goes through
 * AppendUtf8 for each character, while decoding walks the bytes itself; both put U+FFFD in place
 * of what they cannot represent.
 */
#include "engine/utf8.h"

void AppendUtf8(std::string& out, char32_t ch)
{
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        ch = 0xFFFD;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        // U+20AC, for example, splits into 2, 0x02 and 0x2C and is written as E2 82 AC.
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

std::u32string Utf32OfUtf8(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Length 0 marks a continuation byte, 0x80 to 0xBF, standing where a character should
        // start.
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        char32_t ch = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool complete = length != 0 && i + length <= text.size();
        for (int k = 1; complete && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            complete = (next & 0xC0) == 0x80;
            ch = (ch << 6) | (next & 0x3F);
        }
        out += complete ? ch : U'\uFFFD';
        // A failed sequence costs only its lead byte, so the following bytes are tried afresh: E2
        // 82 41 gives U+FFFD, U+FFFD, then A.
        i += complete ? length : 1;
    }
    return out;
}

std::string Utf8OfUtf32(const std::u32string& text)
{
    std::string out;
    for (char32_t ch : text)
        AppendUtf8(out, ch);
    return out;
}
