/*
 * Turns the text of a profile key into the table entry that names its settings member. Each entry
 * holds a pointer to member in a variant, so members of different types fit one table. The first
 * lookup builds a hash index over that table, and both overloads end in it. Results point into the
 * table itself, so they stay good after the looked-up text is gone.
 */
#include "profiles/profile_keys.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

using P = ProfileSettings;

// The row count must match kStoredProfileKeys: a row too many does not compile, while one too few
// leaves a null name for KeyIndex to measure.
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

// The keys by name, made once: a load looks up every line's key, in place in
// the file's text (comparing a wxString with a narrow name would convert the
// name through the C library each time).
class KeyIndex {
public:
    KeyIndex() {
        for (size_t i = 0; i < kStoredProfileKeys; ++i) {
            const char* name = kProfileKeys[i].name;
            // Widens char by char without a locale, which is enough because the names are plain
            // ASCII.
            m_names[i].assign(name, name + std::char_traits<char>::length(name));
            // The key is a view into m_names[i], so that string needs its final value first and
            // must not change afterwards.
            m_keys.emplace(m_names[i], &kProfileKeys[i]);
            m_shortest = std::min(m_shortest, m_names[i].size());
            m_longest = std::max(m_longest, m_names[i].size());
        }
    }
    const ProfileKey* Find(std::wstring_view name) const {
        // The names run from 4 characters ("host") to 17 ("DisableShiftSpace"), so an empty key
        // stops here.
        if (name.size() < m_shortest || name.size() > m_longest) {
            return nullptr;  // not worth hashing
        }
        const auto found = m_keys.find(name);
        return found == m_keys.end() ? nullptr : found->second;
    }

private:
    // A copied index would still view the original's strings; the single static instance is never
    // copied.
    std::array<std::wstring, kStoredProfileKeys> m_names;  // the storage m_keys views
    std::unordered_map<std::wstring_view, const ProfileKey*> m_keys;
    // The lengths of the shortest and the longest name.
    size_t m_shortest = SIZE_MAX;
    size_t m_longest = 0;
};

}  // namespace

const ProfileKey* FindProfileKey(const wxString& name) {
    // The view borrows the text of `name` for this call only.
    return FindProfileKey(std::wstring_view(name.wc_str(), name.length()));
}

const ProfileKey* FindProfileKey(std::wstring_view name) {
    static const KeyIndex index;
    return index.Find(name);
}
