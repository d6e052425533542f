// Addresses from selected text, and the colorization key sequences; see
// selection_commands.h.
#include "window/selection_commands.h"

#include <initializer_list>
#include <string>

#include <wx/uri.h>

namespace {
// A word that would run past the end of the text compares unequal, so callers need not check how
// much text is left; they only keep at within the text.
bool StartsWithAt(const wxString& text, size_t at, const char* word)
{
    return text.compare(at, std::char_traits<char>::length(word), word) == 0;
}

// Sets length to that of the first word that matches, for the caller to step over, and leaves it
// alone when none does.
bool StartsWithAny(const wxString& text, size_t at, std::initializer_list<const char*> words, size_t& length)
{
    for (const char* word : words)
        if (StartsWithAt(text, at, word)) {
            length = std::char_traits<char>::length(word);
            return true;
        }
    return false;
}

// Characters a query keeps as they are.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A "%XX" escape, as the URL form of a selection already holds.
bool IsEscape(const wxScopedCharBuffer& text, size_t at)
{
    // The length is checked before the digits are read, so a "%" among the last two bytes is no
    // escape.
    return text[at] == '%' && at + 2 < text.length() && IsHexDigit(text[at + 1]) && IsHexDigit(text[at + 2]);
}

// Key codes of the characters the colorization commands type.
using KeyList = std::vector<int>;
// The leading zeros make the codes here octal: 034 is 28.
constexpr int kBox = 034;
// The parentheses matter: this is eight copies of kBox, where braces would make a list of the two
// numbers 8 and kBox.
const KeyList kBoxes8(8, kBox);
const KeyList kEmbedStart = {024, 000};  // the "<" of an embedded command
const KeyList kEmbedEnd = {024, 001};    // its ">"
const KeyList kCzc = {0103, 0137, 0132, 0103, 0136};  // c,zc.
const KeyList kErrf = {0105, 0122, 0122, 0106};
const KeyList kInfo = {0111, 0116, 0106, 0117};
const KeyList kKeys = {0113, 0105, 0131, 0123};
const KeyList kText = {0124, 0105, 0130, 0124};
// "color", three spaces, "display;zc."
const KeyList kColorDisplay = {0103, 0117, 0114, 0117, 0122, 0100, 0100, 0100, 0104,
                               0111, 0123, 0120, 0114, 0101, 0131, 0134, 0132, 0103, 0136};

KeyList Concat(std::initializer_list<KeyList> parts)
{
    KeyList keys;
    for (const KeyList& part : parts)
        keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

// Wraps a style name in the embedded command: for the four codes of kErrf the result has 2 + 5 + 4
// + 2 = 13.
KeyList Embedded(const KeyList& style)
{
    return Concat({kEmbedStart, kCzc, style, kEmbedEnd});
}
}  // namespace

bool WebAddressFromSelection(const wxString& urlText, wxString& address)
{
    const wxString scheme = wxURI(urlText).GetScheme().Lower();
    if (scheme == "http" || scheme == "https" || scheme == "mailto") {
        address = urlText;
        return true;
    }
    if (urlText.Lower().StartsWith("www.")) {
        address = "http://" + urlText;
        return true;
    }
    return false;
}

wxString MailAddressFromSelection(const wxString& copyText)
{
    wxString address;
    // The loop has no step of its own, so every branch must move at forward or it would not end.
    for (size_t at = 0; at < copyText.length();) {
        size_t length = 0;
        if (copyText[at] == '/') {
            address += '@';
            ++at;
        } else if (StartsWithAny(copyText, at, {" at ", "(at)", "[at]"}, length)) {
            address += '@';
            at += length;
        } else if (StartsWithAny(copyText, at, {" dot ", "(dot)", "[dot]"}, length)) {
            address += '.';
            at += length;
        } else if (StartsWithAt(copyText, at, "nospam")) {
            // The length of "nospam", which is dropped without a replacement.
            at += 6;
        } else if (copyText[at] == ',') {
            address += '.';
            ++at;
        } else if (copyText[at] == '*') {
            ++at;
        } else {
            address += copyText[at];
            ++at;
        }
    }
    // Blank cells around the selected address are no part of it.
    address.Trim(true).Trim(false);
    return "mailto:" + address;
}

// Encodes the text byte by byte as UTF-8, so a character outside ASCII becomes several escapes. "a
// b%20c" gives "a%20b%20c": the blank is encoded and the escape kept. The "%" of "100%" starts no
// escape and becomes "%25".
wxString SearchAddress(const wxString& searchUrl, const wxString& text)
{
    wxString encoded;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        // Tested first because "%" is not an unreserved character: the last branch would turn
        // "%20" into "%2520".
        if (IsEscape(utf8, i)) {
            encoded += wxString(utf8.data() + i, 3);
            // With the loop's own step this passes the three bytes of the escape.
            i += 2;
        } else if (IsUnreserved(byte))
            encoded += static_cast<char>(byte);
        else
            encoded += wxString::Format("%%%02X", byte);
    }
    return searchUrl + encoded;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Each entry holds its own copy of its keys. The last one, for example, has 8 + 13 + 2
// + 13 = 36 codes.
const std::vector<ColorizationCommand>& ColorizationCommands()
{
    static const std::vector<ColorizationCommand> commands = {
        {"Box 8x", kBoxes8},
        {"<c,zc.errf>", Embedded(kErrf)},
        {"<c,zc.info>", Embedded(kInfo)},
        {"<c,zc.keys>", Embedded(kKeys)},
        {"<c,zc.text>", Embedded(kText)},
        {"color zc.errf", Concat({kColorDisplay, kErrf})},
        {"color zc.info", Concat({kColorDisplay, kInfo})},
        {"color zc.keys", Concat({kColorDisplay, kKeys})},
        {"color zc.text", Concat({kColorDisplay, kText})},
        // A menu line: boxes, the keys style, two boxes, the text style.
        {"Menu colorization", Concat({kBoxes8, Embedded(kKeys), KeyList(2, kBox), Embedded(kText)})},
    };
    return commands;
}
