#include "profiles/profile_keys.h"

#include <algorithm>

using P = ProfileSettings;

const std::array<ProfileKey, kStoredProfileKeys> kProfileKeys = {{
    {"autoconnect", &P::autoconnect},
    {"ShellFirst", &P::ShellFirst},
    {"host", &P::host},
    {"port", &P::port},
    {"ShowSignon", &P::ShowSignon},
    {"ShowSysName", &P::ShowSysName},
    {"ShowHost", &P::ShowHost},
    {"ShowStation", &P::ShowStation},
    {"classicSpeed", &P::classicSpeed},
    {"gswenable", &P::gswenable},
    {"numpadArrows", &P::numpadArrows},
    {"ignoreCapLock", &P::ignoreCapLock},
    {"platoKeyboard", &P::platoKeyboard},
    {"UseAccel", &P::UseAccel},
    {"beep", &P::beep},
    {"DisableShiftSpace", &P::DisableShiftSpace},
    {"DisableMouseDrag", &P::DisableMouseDrag},
    {"fancyscale", &P::fancyscale},
    {"scale", &P::scale},
    {"statusbar", &P::statusbar},
    {"menubar", &P::menubar},
    {"restorex", &P::restorex},
    {"restorey", &P::restorey},
    {"restorelock", &P::restorelock},
    {"noColor", &P::noColor},
    {"foreground", &P::foreground},
    {"background", &P::background},
    {"charDelay", &P::charDelay},
    {"lineDelay", &P::lineDelay},
    {"autoLF", &P::autoLF},
    {"smartPaste", &P::smartPaste},
    {"convDot7", &P::convDot7},
    {"conv8Sp", &P::conv8Sp},
    {"TutorColor", &P::TutorColor},
    {"TrimEnd", &P::TrimEnd},
    {"SearchURL", &P::SearchURL},
    {"MTUTORBOOT", &P::MTUTORBOOT},
    {"FLOPPY0M", &P::FLOPPY0M},
    {"FLOPPY1M", &P::FLOPPY1M},
    {"FLOPPY0NAM", &P::FLOPPY0NAM},
    {"FLOPPY1NAM", &P::FLOPPY1NAM},
    {"no-color-ships", &P::noColorShips},
    {"color-romulan", &P::colorRomulan},
    {"color-klingon", &P::colorKlingon},
    {"color-federation", &P::colorFederation},
    {"color-orion", &P::colorOrion},
    {"background-ship", &P::backgroundShip},
}};

namespace {

// The key names as wxStrings, made once: comparing a wxString with a narrow
// string converts the narrow one through the C library on every call, and a
// load compares each line with up to 47 names.
const std::array<wxString, kStoredProfileKeys>& KeyNames() {
    static const std::array<wxString, kStoredProfileKeys> names = [] {
        std::array<wxString, kStoredProfileKeys> made;
        std::transform(kProfileKeys.begin(), kProfileKeys.end(), made.begin(),
                       [](const ProfileKey& key) { return wxString::FromAscii(key.name); });
        return made;
    }();
    return names;
}

}  // namespace

const ProfileKey* FindProfileKey(const wxString& name) {
    return FindProfileKey(name, 0, name.length());
}

const ProfileKey* FindProfileKey(const wxString& text, size_t start, size_t length) {
    const std::array<wxString, kStoredProfileKeys>& names = KeyNames();
    const auto found = std::find_if(names.begin(), names.end(), [&](const wxString& name) {
        return name.length() == length && text.compare(start, length, name) == 0;
    });
    return found == names.end() ? nullptr : &kProfileKeys[size_t(found - names.begin())];
}
