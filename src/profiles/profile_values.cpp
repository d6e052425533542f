#include "profiles/profile_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include <wx/textfile.h>
#include <wx/wxcrt.h>

#include "profiles/profile_ranges.h"

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Appends `text` in UTF-8 with its line breaks turned into blanks.
void AppendSingleLine(std::string& line, const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const size_t start = line.size();
    line.append(utf8.data(), utf8.length());
    std::replace_if(line.begin() + long(start), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

// Appends `value` as std::to_chars writes it with `format` (for a double in
// fixed notation with six places, the same text as printf's "%.6f" in the C
// locale), without a format string or a locale.
template <class T, class... Format>
void AppendNumber(std::string& line, T value, Format... format) {
    char digits[400];  // the longest double in fixed notation has 309 digits
    const std::to_chars_result result = std::to_chars(std::begin(digits), std::end(digits), value, format...);
    line.append(digits, result.ptr);
}

// Reads a number of type T from the start of `text` and advances past it. A
// leading "+" is accepted as the C library's readers accept it.
template <class T>
std::optional<T> ReadNumber(std::string_view& text) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+' && begin + 1 != end && *(begin + 1) != '-') {
        ++begin;
    }
    T value{};
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    text.remove_prefix(size_t(result.ptr - text.data()));
    return value;
}

void SkipBlanks(std::string_view& text) {
    const size_t first = text.find_first_not_of(" \t\r\n\v\f");
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
}

std::optional<RgbColor> ReadColor(std::string_view text) {
    int components[3];
    for (int& component : components) {
        SkipBlanks(text);
        const std::optional<int32_t> number = ReadNumber<int32_t>(text);
        if (!number) {
            return std::nullopt;
        }
        component = *number;
    }
    return RgbColor::Of(components[0], components[1], components[2]);
}

// The value as the number readers see it: ASCII characters as they are, any
// other character (which ends a number or a run of blanks as each byte of its
// UTF-8 form would) as one byte of 0x80. Short values need no allocation.
std::string AsciiImage(const wxString& value) {
    std::string image(value.length(), '\x80');
    size_t i = 0;
    for (const wxUniChar c : value) {
        if (c.IsAscii()) {
            image[i] = char(c.GetValue());
        }
        ++i;
    }
    return image;
}

void ReadValue(ProfileSettings& settings, const ProfileMember& member, const wxString& value) {
    std::visit(Overloaded{
                   [&](bool ProfileSettings::*m) { settings.*m = value == wxS("1"); },
                   [&](long ProfileSettings::*m) {
                       const std::string image = AsciiImage(value);
                       std::string_view rest = image;
                       if (const std::optional<int32_t> number = ReadNumber<int32_t>(rest)) {
                           settings.*m = *number;
                       }
                   },
                   [&](double ProfileSettings::*m) {
                       const std::string image = AsciiImage(value);
                       std::string_view rest = image;
                       const std::optional<double> number = ReadNumber<double>(rest);
                       if (number && std::isfinite(*number)) {
                           settings.*m = *number;
                       }
                   },
                   [&](wxString ProfileSettings::*m) { settings.*m = value; },
                   [&](RgbColor ProfileSettings::*m) {
                       if (const std::optional<RgbColor> color = ReadColor(AsciiImage(value))) {
                           settings.*m = *color;
                       }
                   },
               },
               member);
}

// A number the profile editor could not have produced (a hand-edited or
// hostile file: charDelay=2147483647 with a pause hangs the window) is
// brought to the nearest value within the key's range.
template <class T>
bool KeepInRange(T& value, const ProfileKeyRange& range) {
    const T kept = range.Clamp(value);
    if (kept == value) {
        return false;
    }
    value = kept;
    return true;
}

bool KeepInRange(ProfileSettings& settings, const ProfileKey& key) {
    const auto keep = [&](auto& value) {
        const ProfileKeyRange* range = FindProfileKeyRange(key.name);
        return range != nullptr && KeepInRange(value, *range);
    };
    return std::visit(Overloaded{
                          [&](long ProfileSettings::*m) { return keep(settings.*m); },
                          [&](double ProfileSettings::*m) { return keep(settings.*m); },
                          [](auto) { return false; },
                      },
                      key.member);
}

}  // namespace

void AppendProfileLine(std::string& utf8, const ProfileSettings& settings, const ProfileKey& key) {
    utf8 += key.name;
    utf8 += '=';
    std::visit(Overloaded{
                   [&](bool ProfileSettings::*m) { utf8 += settings.*m ? '1' : '0'; },
                   [&](long ProfileSettings::*m) { AppendNumber(utf8, settings.*m); },
                   [&](double ProfileSettings::*m) {
                       AppendNumber(utf8, settings.*m, std::chars_format::fixed, 6);
                   },
                   [&](wxString ProfileSettings::*m) { AppendSingleLine(utf8, settings.*m); },
                   [&](RgbColor ProfileSettings::*m) {
                       const RgbColor& color = settings.*m;
                       AppendNumber(utf8, color.red);
                       utf8 += ' ';
                       AppendNumber(utf8, color.green);
                       utf8 += ' ';
                       AppendNumber(utf8, color.blue);
                   },
               },
               key.member);
}

wxString FormatProfileLine(const ProfileSettings& settings, const ProfileKey& key) {
    std::string utf8;
    AppendProfileLine(utf8, settings, key);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string ProfileFileText(const ProfileSettings& settings) {
    // The converted bytes live in the string they come from.
    const wxString lineEndText(wxTextFile::GetEOL());
    const wxScopedCharBuffer lineEnd = lineEndText.utf8_str();
    std::string text;
    text.reserve(1024);  // the defaults take about 700 bytes
    for (const ProfileKey& key : kProfileKeys) {
        AppendProfileLine(text, settings, key);
        text.append(lineEnd.data(), lineEnd.length());
    }
    return text;
}

namespace {

// The blanks trimmed from keys and values: ASCII white space, as wxString::Trim
// takes it.
bool IsTrimmedBlank(wxUniChar c) {
    return c.IsAscii() && wxIsspace(c);
}

// Applies one line of a file, without its line end. The key is looked up in
// place; only the value becomes a string of its own.
void ApplyProfileLine(ProfileSettings& settings, std::wstring_view line, const wxString& source) {
    const size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) {
        return;
    }
    std::wstring_view name = line.substr(0, equals);
    while (!name.empty() && IsTrimmedBlank(name.front())) {
        name.remove_prefix(1);
    }
    while (!name.empty() && IsTrimmedBlank(name.back())) {
        name.remove_suffix(1);
    }
    const ProfileKey* key = FindProfileKey(name);
    if (key == nullptr) {
        return;
    }
    const std::wstring_view rest = line.substr(equals + 1);
    wxString value(rest.data(), rest.size());
    value.Trim(true).Trim(false);
    ReadValue(settings, key->member, value);
    if (KeepInRange(settings, *key)) {
        const ProfileKeyRange& range = *FindProfileKeyRange(key->name);
        std::printf("profile %s: %s=%s is outside %ld to %ld, %s used\n", source.utf8_str().data(), key->name,
                    value.utf8_str().data(), range.minimum, range.maximum,
                    FormatProfileLine(settings, *key).AfterFirst('=').utf8_str().data());
    }
}

}  // namespace

void ApplyProfileLines(ProfileSettings& settings, const wxString& text, const wxString& source) {
    // An empty line holds no key, so every "\r" and "\n" may end a line.
    std::wstring_view rest(text.wc_str(), text.length());
    while (!rest.empty()) {
        const size_t lineBreak = std::min(rest.find_first_of(L"\r\n"), rest.size());
        ApplyProfileLine(settings, rest.substr(0, lineBreak), source);
        rest.remove_prefix(std::min(lineBreak + 1, rest.size()));
    }
}
