#include "profiles/profile_ranges.h"

#include <algorithm>
#include <cstring>

const std::array<ProfileKeyRange, kRangedProfileKeys> kProfileKeyRanges = {{
    {"port", 1, 65535},
    {"charDelay", 1, 1000},
    {"lineDelay", 1, 1000},
    {"autoLF", 0, 120},
    {"scale", -1, 3},
}};

long ProfileKeyRange::Clamp(long value) const {
    return std::clamp(value, minimum, maximum);
}

double ProfileKeyRange::Clamp(double value) const {
    return std::clamp(value, static_cast<double>(minimum), static_cast<double>(maximum));
}

const ProfileKeyRange* FindProfileKeyRange(const char* key) {
    for (const ProfileKeyRange& range : kProfileKeyRanges) {
        if (std::strcmp(range.key, key) == 0) return &range;
    }
    return nullptr;
}
