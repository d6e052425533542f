#include "profiles/profile_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "profiles/profile_ranges.h"

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

wxString SingleLine(wxString text) {
    text.Replace("\r", " ");
    text.Replace("\n", " ");
    return text;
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

void ReadValue(ProfileSettings& settings, const ProfileMember& member, const wxString& value) {
    const wxScopedCharBuffer utf8 = value.utf8_str();
    const std::string_view text(utf8.data(), utf8.length());
    std::visit(Overloaded{
                   [&](bool ProfileSettings::*m) { settings.*m = value == "1"; },
                   [&](long ProfileSettings::*m) {
                       std::string_view rest = text;
                       if (const std::optional<int32_t> number = ReadNumber<int32_t>(rest)) {
                           settings.*m = *number;
                       }
                   },
                   [&](double ProfileSettings::*m) {
                       std::string_view rest = text;
                       const std::optional<double> number = ReadNumber<double>(rest);
                       if (number && std::isfinite(*number)) {
                           settings.*m = *number;
                       }
                   },
                   [&](wxString ProfileSettings::*m) { settings.*m = value; },
                   [&](RgbColor ProfileSettings::*m) {
                       if (const std::optional<RgbColor> color = ReadColor(text)) {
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
    const ProfileKeyRange* range = FindProfileKeyRange(key.name);
    if (range == nullptr) {
        return false;
    }
    return std::visit(Overloaded{
                          [&](long ProfileSettings::*m) { return KeepInRange(settings.*m, *range); },
                          [&](double ProfileSettings::*m) { return KeepInRange(settings.*m, *range); },
                          [](auto) { return false; },
                      },
                      key.member);
}

}  // namespace

wxString FormatProfileLine(const ProfileSettings& settings, const ProfileKey& key) {
    const wxString value = std::visit(
        Overloaded{
            [&](bool ProfileSettings::*m) { return wxString::Format("%d", settings.*m ? 1 : 0); },
            [&](long ProfileSettings::*m) { return wxString::Format("%ld", settings.*m); },
            [&](double ProfileSettings::*m) { return wxString::FromCDouble(settings.*m, 6); },
            [&](wxString ProfileSettings::*m) { return SingleLine(settings.*m); },
            [&](RgbColor ProfileSettings::*m) {
                const RgbColor& color = settings.*m;
                return wxString::Format("%d %d %d", color.red, color.green, color.blue);
            },
        },
        key.member);
    return wxString(key.name) + "=" + value;
}

void ApplyProfileLine(ProfileSettings& settings, const wxString& line, const wxString& source) {
    const size_t equals = line.find('=');
    if (equals == wxString::npos) {
        return;
    }
    wxString name = line.substr(0, equals);
    wxString value = line.substr(equals + 1);
    name.Trim(true).Trim(false);
    value.Trim(true).Trim(false);
    if (const ProfileKey* key = FindProfileKey(name)) {
        ReadValue(settings, key->member, value);
        if (KeepInRange(settings, *key)) {
            const ProfileKeyRange& range = *FindProfileKeyRange(key->name);
            std::printf("profile %s: %s=%s is outside %ld to %ld, %s used\n", source.utf8_str().data(), key->name,
                        value.utf8_str().data(), range.minimum, range.maximum,
                        FormatProfileLine(settings, *key).AfterFirst('=').utf8_str().data());
        }
    }
}

const ProfileKey* FindProfileKey(const wxString& name) {
    for (const ProfileKey& key : kProfileKeys) {
        if (name == key.name) {
            return &key;
        }
    }
    return nullptr;
}
