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
#include <variant>

#include <wx/strconv.h>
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

// Text in UTF-8, as a wxString's utf8_str() gives it.
void AppendUtf8(std::string& utf8, std::wstring_view text) {
    const wxMBConvStrictUTF8 conversion;
    const size_t start = utf8.size();
    const size_t length = conversion.FromWChar(nullptr, 0, text.data(), text.size());
    if (length == wxCONV_FAILED) {
        return;
    }
    utf8.resize(start + length);
    conversion.FromWChar(utf8.data() + start, length, text.data(), text.size());
}

// Appends `text` in UTF-8 with its line breaks turned into blanks.
void AppendSingleLine(std::string& line, const wxString& text) {
    const size_t start = line.size();
    AppendUtf8(line, std::wstring_view(text.wc_str(), text.length()));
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

// The code of a character of a wxString's text (wchar_t is signed here).
wxUint32 CodeOf(wchar_t c) {
    return static_cast<wxUint32>(c);
}

// The value as the number readers see it: ASCII characters as they are, any
// other character (which ends a number or a run of blanks as each byte of its
// UTF-8 form would) as one byte of 0x80. Written into `image`, which a file's
// lines share.
std::string_view AsciiImage(std::wstring_view value, std::string& image) {
    image.resize(value.size());
    std::transform(value.begin(), value.end(), image.begin(),
                   [](wchar_t c) { return CodeOf(c) < 0x80 ? char(c) : '\x80'; });
    return image;
}

void ReadValue(ProfileSettings& settings, const ProfileMember& member, std::wstring_view value,
               std::string& image) {
    std::visit(Overloaded{
                   [&](bool ProfileSettings::*m) { settings.*m = value == L"1"; },
                   [&](long ProfileSettings::*m) {
                       std::string_view rest = AsciiImage(value, image);
                       if (const std::optional<int32_t> number = ReadNumber<int32_t>(rest)) {
                           settings.*m = *number;
                       }
                   },
                   [&](double ProfileSettings::*m) {
                       std::string_view rest = AsciiImage(value, image);
                       const std::optional<double> number = ReadNumber<double>(rest);
                       if (number && std::isfinite(*number)) {
                           settings.*m = *number;
                       }
                   },
                   [&](wxString ProfileSettings::*m) { (settings.*m).assign(value.data(), value.size()); },
                   [&](RgbColor ProfileSettings::*m) {
                       if (const std::optional<RgbColor> color = ReadColor(AsciiImage(value, image))) {
                           settings.*m = *color;
                       }
                   },
               },
               member);
}

// A number the profile editor could not have produced (a hand-edited or
// hostile file: charDelay=2147483647 with a pause hangs the window) is
// brought to the nearest value within the key's range; a fractional one
// within it to the value it stands for (scale=0.0000001 to the smallest
// zoom: a window of no size stops the toolkit).
enum class KeptAs { Read, Clamped, Offered };

template <class T>
KeptAs KeepInRange(T& value, const ProfileKeyRange& range) {
    const T kept = range.Clamp(value);
    if (kept == value) {
        return KeptAs::Read;
    }
    const bool within = value >= T(range.minimum) && value <= T(range.maximum);
    value = kept;
    return within ? KeptAs::Offered : KeptAs::Clamped;
}

struct RangeKept {
    const ProfileKeyRange* range = nullptr;
    KeptAs how = KeptAs::Read;
};

// How the range of `key` changed its setting.
RangeKept KeepInRange(ProfileSettings& settings, const ProfileKey& key) {
    const auto keep = [&](auto& value) -> RangeKept {
        const ProfileKeyRange* range = FindProfileKeyRange(key.name);
        return range != nullptr ? RangeKept{range, KeepInRange(value, *range)} : RangeKept{};
    };
    return std::visit(Overloaded{
                          [&](long ProfileSettings::*m) { return keep(settings.*m); },
                          [&](double ProfileSettings::*m) { return keep(settings.*m); },
                          [](auto) { return RangeKept{}; },
                      },
                      key.member);
}

// The value of `key` as its line shows it, appended to `utf8`.
void AppendProfileValue(std::string& utf8, const ProfileSettings& settings, const ProfileKey& key) {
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

}  // namespace

void AppendProfileLine(std::string& utf8, const ProfileSettings& settings, const ProfileKey& key) {
    utf8 += key.name;
    utf8 += '=';
    AppendProfileValue(utf8, settings, key);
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
// takes it. No white space comes after the blank in ASCII, so most
// characters need no look-up.
bool IsTrimmedBlank(wchar_t c) {
    return CodeOf(c) <= 0x20 && wxIsspace(c);
}

std::wstring_view Trimmed(std::wstring_view text) {
    while (!text.empty() && IsTrimmedBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsTrimmedBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Applies the lines of one file. The keys are looked up and the values read
// in place in the file's text; only a string setting takes a copy of its
// value.
class ProfileLineReader {
public:
    ProfileLineReader(ProfileSettings& settings, const wxString& source) : m_settings(settings), m_source(source) {}

    // One line, without its line end.
    void Apply(std::wstring_view line) {
        const size_t equals = line.find(L'=');
        if (equals == std::wstring_view::npos) {
            return;
        }
        const ProfileKey* key = FindProfileKey(Trimmed(std::wstring_view(line.data(), equals)));
        if (key == nullptr) {
            return;
        }
        std::wstring_view value = Trimmed(std::wstring_view(line.data() + equals + 1, line.size() - equals - 1));
        if (std::holds_alternative<wxString ProfileSettings::*>(key->member)) {
            value = Shortened(*key, value);
        }
        ReadValue(m_settings, key->member, value, m_image);
        const RangeKept kept = KeepInRange(m_settings, *key);
        if (kept.how != KeptAs::Read) {
            ReportKept(*key, value, kept);
        }
    }

private:
    const std::string& SourceUtf8() {
        if (m_sourceUtf8.empty()) {
            AppendUtf8(m_sourceUtf8, std::wstring_view(m_source.wc_str(), m_source.length()));
        }
        return m_sourceUtf8;
    }

    // A text longer than its key may hold (a hostile file: a host name of
    // megabytes) is cut to its first characters, and trimmed again: the
    // cut may end in blanks, which a load of the saved value would trim.
    std::wstring_view Shortened(const ProfileKey& key, std::wstring_view value) {
        const size_t longest = LongestProfileText(key.name);
        if (value.size() <= longest) {
            return value;
        }
        std::printf("profile %s: %s has %zu characters, more than %zu, the first %zu used\n", SourceUtf8().c_str(),
                    key.name, value.size(), longest, longest);
        return Trimmed(value.substr(0, longest));
    }

    void ReportKept(const ProfileKey& key, std::wstring_view value, const RangeKept& how) {
        std::string read;
        AppendUtf8(read, value);
        std::string kept;
        AppendProfileValue(kept, m_settings, key);
        if (how.how == KeptAs::Offered) {
            std::printf("profile %s: %s=%s is no value the program offers, %s used\n", SourceUtf8().c_str(),
                        key.name, read.c_str(), kept.c_str());
            return;
        }
        std::printf("profile %s: %s=%s is outside %ld to %ld, %s used\n", SourceUtf8().c_str(), key.name,
                    read.c_str(), how.range->minimum, how.range->maximum, kept.c_str());
    }

    ProfileSettings& m_settings;
    const wxString& m_source;   // the file, named in messages
    std::string m_sourceUtf8;   // m_source in UTF-8, once a message needs it
    std::string m_image;        // the value as the number readers see it
};

// The line ends of a text, found by the library's character search.
class LineEnds {
public:
    explicit LineEnds(std::wstring_view text)
        : m_text(text), m_return(Find(L'\r', 0)), m_newline(Find(L'\n', 0)) {}

    // The position of the first "\r" or "\n" at or after `from`, or the size
    // of the text.
    size_t NextFrom(size_t from) {
        if (m_return < from) {
            m_return = Find(L'\r', from);
        }
        if (m_newline < from) {
            m_newline = Find(L'\n', from);
        }
        return std::min(m_return, m_newline);
    }

private:
    size_t Find(wchar_t c, size_t from) const { return std::min(m_text.find(c, from), m_text.size()); }

    std::wstring_view m_text;
    // The first of each at or after the position last asked for.
    size_t m_return;
    size_t m_newline;
};

}  // namespace

void ApplyProfileLines(ProfileSettings& settings, const wxString& text, const wxString& source) {
    ProfileLineReader reader(settings, source);
    const std::wstring_view whole(text.wc_str(), text.length());
    // An empty line holds no key, so every "\r" and "\n" may end a line.
    LineEnds ends(whole);
    for (size_t line = 0; line < whole.size();) {
        const size_t end = ends.NextFrom(line);
        reader.Apply(std::wstring_view(whole.data() + line, end - line));
        line = end + 1;
    }
}
