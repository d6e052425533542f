/*
 * Holds numbers to the limits of a small table searched by key name. The integer clamp lets a
 * row's marked value through first; the fractional one clamps, then hands the result to the row's
 * function if there is one.
 */
#include "profiles/profile_ranges.h"

#include <algorithm>
#include <cstring>

const std::array<ProfileKeyRange, kRangedProfileKeys> kProfileKeyRanges = {{
    {"port", 1, 65535, 0},
    {"charDelay", 1, 1000},
    {"lineDelay", 1, 1000},
    {"autoLF", 0, 120},
    {"scale", -1, 3, std::nullopt, StartupZoom},
}};

long ProfileKeyRange::Clamp(long value) const {
    // For port, 0 stays 0, while -5 becomes 1 and 70000 becomes 65535.
    if (unusable && value == *unusable) {
        return value;
    }
    return std::clamp(value, minimum, maximum);
}

double ProfileKeyRange::Clamp(double value) const {
    const double kept = std::clamp(value, static_cast<double>(minimum), static_cast<double>(maximum));
    return offered != nullptr ? offered(kept) : kept;
}

const ProfileKeyRange* FindProfileKeyRange(const char* key) {
    for (const ProfileKeyRange& range : kProfileKeyRanges) {
        if (std::strcmp(range.key, key) == 0) return &range;
    }
    return nullptr;
}

double StartupZoom(double scale) {
    if (scale < 0) {
        // -0.7 gives -1, but -0.5 gives 0.
        return scale < -0.5 ? -1.0 : 0.0;
    }
    // 0.2 is raised to 0.5; 1.3 stays.
    return scale == 0 ? 0.0 : std::max(scale, kSmallestZoom);
}

size_t LongestProfileText(const char* key) {
    return std::strcmp(key, "host") == 0 ? kLongestHostName : kLongestProfileText;
}
