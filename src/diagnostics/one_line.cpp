/*
 * Shortens UTF-8 text by whole characters and blanks its control bytes. OneLine counts characters
 * first, then copies either the whole text or a head and a tail found by character offset.
 * WholeRows fills its rows in one pass and gives up when it needs one too many.
 */
#include "diagnostics/one_line.h"

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";

bool StartsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

bool IsControl(char byte)
{
    // Where char is signed, bytes from 0x80 up would be negative without the cast, pass as below
    // 0x20 and blank multi-byte characters.
    const auto code = static_cast<unsigned char>(byte);
    return code < 0x20 || code == 0x7F;
}

size_t CharacterCount(std::string_view text)
{
    size_t count = 0;
    for (const char byte : text)
        count += StartsCharacter(byte) ? 1 : 0;
    return count;
}

// The byte offset where the character numbered `characters` (from 0) starts.
size_t OffsetOfCharacter(std::string_view text, size_t characters)
{
    size_t offset = 0;
    for (size_t seen = 0; offset < text.size(); ++offset) {
        if (StartsCharacter(text[offset]) && seen++ == characters)
            break;
    }
    return offset;
}

void AppendBlanked(std::string& line, std::string_view text)
{
    for (const char byte : text)
        line += IsControl(byte) ? ' ' : byte;
}

}  // namespace

std::string OneLine(std::string_view utf8, size_t longest)
{
    std::string line;
    const size_t count = CharacterCount(utf8);
    if (count <= longest) {
        AppendBlanked(line, utf8);
        return line;
    }
    // Must come before the subtraction, which would wrap a size_t of 0.
    if (longest == 0)
        return line;
    const size_t kept = longest - 1;  // the ellipsis takes one
    // With longest 80, kept is 79, tail 26 and head 53; the ellipsis makes 80 again.
    const size_t tail = kept / 3;
    const size_t head = kept - tail;
    AppendBlanked(line, utf8.substr(0, OffsetOfCharacter(utf8, head)));
    line += kEllipsis;
    AppendBlanked(line, utf8.substr(OffsetOfCharacter(utf8, count - tail)));
    return line;
}

std::vector<std::string> WholeRows(std::string_view utf8, size_t width, size_t mostRows)
{
    std::vector<std::string> rows(1);
    size_t inRow = 0;
    for (const char byte : utf8) {
        const bool lineEnd = byte == '\n';
        // A full row is closed by the character after it, so text that exactly fills a row opens
        // no empty one.
        if (lineEnd || (StartsCharacter(byte) && inRow == width)) {
            if (rows.size() >= mostRows)
                return {};
            rows.emplace_back();
            inRow = 0;
            if (lineEnd)
                continue;
        }
        if (StartsCharacter(byte))
            ++inRow;
        rows.back() += IsControl(byte) ? ' ' : byte;
    }
    return rows;
}
