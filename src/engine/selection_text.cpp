// Text of a region of the text shadow; see selection_text.h.
#include "engine/selection_text.h"

#include <array>
#include <cctype>

#include "engine/accent_tables.h"
#include "engine/utf8.h"
#include "engine/zemlo_terminal.h"

namespace {
// Turns cells into UTF-16 line by line, then converts the joined result to UTF-8 in one go.
// CellText settles what one cell contributes, AppendCell joins it to the line, and SelectionText
// trims and joins the lines. For the URL form the UTF-8 text then passes through RebuildUri, which
// works on bytes. Nothing is kept between calls.
constexpr char16_t kCopyright = u'\u00A9';
const std::u16string kParenthesizedCopyright = u"(\u00A9)";

bool IsCombiningMark(char16_t unit)
{
    return unit >= 0x0300 && unit <= 0x033F;
}

bool IsWhiteSpace(char16_t unit)
{
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// The cell's character and its marks, up to the first zero field.
std::array<char16_t, 4> CellString(const ShadowCell& cell)
{
    std::array<char16_t, 4> units{cell.character, cell.mark1, cell.mark2, 0};
    // Whatever stands behind the first zero is blanked too, so {a, 0, x} becomes {a, 0, 0} and the
    // overstrike lookup sees no leftovers.
    if (units[0] == 0)
        units[1] = 0;
    if (units[1] == 0)
        units[2] = 0;
    return units;
}

// What one cell adds to a line.
std::u16string CellText(const ShadowCell& cell)
{
    std::array<char16_t, 4> units = CellString(cell);
    if (units[1] != 0) {
        // The table comes first, so a known pair becomes one character even when its second unit
        // is a combining mark. Otherwise the marks stay only if all of them are combining; one
        // other unit drops both.
        if (const char16_t result = LookUpOverstrike(units)) {
            units = {result, 0, 0, 0};
        } else if (!IsCombiningMark(units[1]) || (units[2] != 0 && !IsCombiningMark(units[2]))) {
            // An overstrike that is no accent keeps its base character.
            units[1] = units[2] = 0;
        }
    }
    // A cell whose character is zero adds nothing, so a position in the line need not equal the
    // column.
    std::u16string text;
    for (char16_t unit : units) {
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

// Appends a cell's text; a "(©)" completed by it becomes one "©", which
// may complete another one.
void AppendCell(std::u16string& line, const ShadowCell& cell)
{
    line += CellText(cell);
    const size_t n = kParenthesizedCopyright.size();
    // Tested after every cell: "((©))" shrinks to "(©" at the first closing parenthesis and to "©"
    // at the second.
    while (line.size() >= n && line.compare(line.size() - n, n, kParenthesizedCopyright) == 0)
        line.replace(line.size() - n, n, 1, kCopyright);
}

void TrimEnd(std::u16string& line)
{
    while (!line.empty() && IsWhiteSpace(line.back()))
        line.pop_back();
}

void TrimStart(std::u16string& line)
{
    size_t start = 0;
    while (start < line.size() && IsWhiteSpace(line[start]))
        ++start;
    line.erase(0, start);
}

std::string Utf8OfUtf16(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 10000 + F400 + 200 = 1F600 (hexadecimal). A surrogate
            // without its partner is passed on as it is.
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, ch);
    }
    return out;
}

// --- URI ---------------------------------------------------------------------

enum class UriPart { Authority, Path, Query };

bool IsUnreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsSubDelimiter(unsigned char c)
{
    for (char d : std::string("!$&'()*+,;="))
        if (c == static_cast<unsigned char>(d))
            return true;
    return false;
}

bool AllowedIn(UriPart part, unsigned char c)
{
    // "%" and "#" are allowed in no part: AppendEscaped decides about the first, and a "#" within
    // a fragment is encoded.
    if (IsUnreserved(c) || IsSubDelimiter(c) || c == ':' || c == '@')
        return true;
    switch (part) {
    case UriPart::Authority: return c == '[' || c == ']';
    case UriPart::Path: return c == '/';
    case UriPart::Query: return c == '/' || c == '?';
    }
    return false;
}

bool IsHexDigit(char c)
{
    // The cast matters where char is signed: isxdigit must not be given a negative value.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

void AppendEscaped(std::string& out, const std::string& text, UriPart part)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A "%" stays only before two hexadecimal digits: "%41" is kept, while "100%" becomes
        // "100%25".
        const bool escape = c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]);
        if (escape || AllowedIn(part, c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

bool IsScheme(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}
}  // namespace

std::string RebuildUri(const std::string& text)
{
    std::string rest = text;
    std::string out;
    // Each step below cuts its part off the front of rest, so their order is fixed. "x:a b?q#r#s"
    // gives scheme "x:", path "a%20b", query "q" and fragment "r%23s".
    const size_t colon = rest.find_first_of(":/?#");
    // A colon after a "/", "?" or "#", or after something that is no scheme, is left in the text
    // for the later parts.
    if (colon != std::string::npos && rest[colon] == ':' && IsScheme(rest.substr(0, colon))) {
        out = rest.substr(0, colon + 1);
        rest.erase(0, colon + 1);
    }
    if (rest.compare(0, 2, "//") == 0) {
        const size_t end = rest.find_first_of("/?#", 2);
        out += "//";
        AppendEscaped(out, rest.substr(2, end == std::string::npos ? std::string::npos : end - 2), UriPart::Authority);
        rest.erase(0, end == std::string::npos ? rest.size() : end);
    }
    const size_t pathEnd = rest.find_first_of("?#");
    AppendEscaped(out, rest.substr(0, pathEnd), UriPart::Path);
    rest.erase(0, pathEnd == std::string::npos ? rest.size() : pathEnd);
    if (!rest.empty() && rest[0] == '?') {
        const size_t queryEnd = rest.find('#');
        out += '?';
        AppendEscaped(out, rest.substr(1, queryEnd == std::string::npos ? std::string::npos : queryEnd - 1),
                      UriPart::Query);
        rest.erase(0, queryEnd == std::string::npos ? rest.size() : queryEnd);
    }
    if (!rest.empty()) {
        out += '#';
        AppendEscaped(out, rest.substr(1), UriPart::Query);
    }
    return out;
}

std::string SelectionText(const ShadowCell* shadow, const SelectionRegion& region, TextForm form, bool trimEnd)
{
    if (region.rows <= 0 || region.columns <= 0)
        return std::string();
    std::u16string result;
    // Row 0 is at the bottom, so counting down puts the top line first.
    for (int row = region.firstRow + region.rows - 1; row >= region.firstRow; --row) {
        // A fresh line for each row keeps "(©)" from being recognised across a row boundary.
        std::u16string line;
        for (int column = region.firstColumn; column < region.firstColumn + region.columns; ++column)
            AppendCell(line, shadow[(row & 31) * ZemloTerminal::ShadowColumns + (column & 63)]);
        if (trimEnd)
            TrimEnd(line);
        // The URL form trims both ends whatever trimEnd says and adds no line end, so an address
        // broken over rows comes out whole.
        if (form == TextForm::Url) {
            TrimEnd(line);
            TrimStart(line);
        } else if (region.rows > 1) {
            line += u"\r\n";
        }
        result += line;
    }
    const std::string text = Utf8OfUtf16(result);
    return form == TextForm::Url ? RebuildUri(text) : text;
}

std::string ScreenTextLines(const ShadowCell* shadow)
{
    const SelectionRegion screen{0, 0, 32, 64};
    const std::string copied = SelectionText(shadow, screen, TextForm::Copy, false);
    std::string out;
    // Only a carriage return directly before a line feed is left out; trailing blanks stay, as
    // trimming is off.
    for (size_t i = 0; i < copied.size(); ++i)
        if (!(copied[i] == '\r' && i + 1 < copied.size() && copied[i + 1] == '\n'))
            out += copied[i];
    return out;
}
