// The limits a loaded profile is kept within: the ranges the preferences
// dialog allows for the numeric keys (the one source of truth for the
// dialog's validators and for the checks that keep a loaded profile within
// what the dialog could have produced), and the longest text each string
// key may hold.
//
// `scale` is the start-up zoom chosen with a radio box: -1 stretch, 0 keep
// aspect ratio, 1 to 3 the zoom factor. A value between them is read as the
// nearest one the window can show (StartupZoom). The other keys are typed
// integers. `restorex` and `restorey` (window positions) are not edited in
// the dialog and have no range here.
//
// Threading: constant data.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

struct ProfileKeyRange {
    const char* key;     // the profile key as written in the file
    long minimum;        // smallest allowed value
    long maximum;        // largest allowed value
    // A value outside the range that is kept as read because it marks the
    // profile unusable (port 0: nowhere to connect); clamped, the profile
    // would connect somewhere its file never named.
    std::optional<long> unusable = std::nullopt;
    // For a fractional key, the value within the range that stands for a
    // value within it; null when every value within it stands for itself.
    double (*offered)(double) = nullptr;

    bool Contains(long value) const { return value >= minimum && value <= maximum; }
    long Clamp(long value) const;
    double Clamp(double value) const;
};

constexpr size_t kRangedProfileKeys = 5;
extern const std::array<ProfileKeyRange, kRangedProfileKeys> kProfileKeyRanges;

// The range of `key` (compared exactly), or null for a key without one.
const ProfileKeyRange* FindProfileKeyRange(const char* key);

// The smallest zoom factor the window offers (the View menu's on a screen
// of twice the density).
constexpr double kSmallestZoom = 0.5;

// The start-up zoom a scale from -1 to 3 stands for: -1 (stretch) and 0
// (keep aspect ratio) fit the display to the window, so a negative value
// is the nearer of the two; a positive one is a zoom factor of at least
// kSmallestZoom.
double StartupZoom(double scale);

// The longest text, in characters, of a string key: a host name as the
// name system allows it, any other text (a command, a search address, an
// image path) a few kilobytes.
constexpr size_t kLongestHostName = 253;
constexpr size_t kLongestProfileText = 4096;
size_t LongestProfileText(const char* key);
