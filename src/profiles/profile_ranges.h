// The ranges the preferences dialog allows for the numeric profile keys: the
// one source of truth for the dialog's validators and for the checks that
// keep a loaded profile within what the dialog could have produced.
//
// `scale` is the start-up zoom chosen with a radio box: -1 stretch, 0 keep
// aspect ratio, 1 to 3 the zoom factor. The other keys are typed integers.
// `restorex` and `restorey` (window positions) are not edited in the dialog
// and have no range here.
//
// Threading: constant data.
#pragma once

#include <array>
#include <cstddef>

struct ProfileKeyRange {
    const char* key;     // the profile key as written in the file
    long minimum;        // smallest allowed value
    long maximum;        // largest allowed value

    bool Contains(long value) const { return value >= minimum && value <= maximum; }
    long Clamp(long value) const;
    double Clamp(double value) const;
};

constexpr size_t kRangedProfileKeys = 5;
extern const std::array<ProfileKeyRange, kRangedProfileKeys> kProfileKeyRanges;

// The range of `key` (compared exactly), or null for a key without one.
const ProfileKeyRange* FindProfileKeyRange(const char* key);
