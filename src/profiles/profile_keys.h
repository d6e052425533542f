// The stored keys of a profile file: each key's name as written in the file,
// in file order, and the ProfileSettings member it holds. The value type of
// the member decides how the value is written and read (profile_values.h).
//
// Threading: constant data.
#pragma once

#include <array>
#include <string_view>
#include <variant>

#include "profiles/profile_settings.h"

using ProfileMember = std::variant<bool ProfileSettings::*, long ProfileSettings::*,
                                   double ProfileSettings::*, wxString ProfileSettings::*,
                                   RgbColor ProfileSettings::*>;

struct ProfileKey {
    const char* name;
    ProfileMember member;
};

constexpr size_t kStoredProfileKeys = 47;
extern const std::array<ProfileKey, kStoredProfileKeys> kProfileKeys;

// The entry of `name` (compared exactly), or null for a key not stored.
const ProfileKey* FindProfileKey(const wxString& name);
const ProfileKey* FindProfileKey(std::wstring_view name);
