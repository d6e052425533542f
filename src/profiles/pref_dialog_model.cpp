/*
 * Holds the table that describes the preferences dialog's controls, and the model that turns
 * control changes into values in its own copy of a profile. A key string ties a control to its
 * setting: MemberOf looks the key up and yields a pointer to the ProfileSettings member, through
 * which values are read and written. Numeric text has to pass ParseNumber before it is stored. The
 * page list of a use decides which controls appear, which keys a session reset puts back and which
 * help topic a page index means. The setters share one modified flag, and a change to a floppy key
 * also marks its drive.
 */
#include "profiles/pref_dialog_model.h"

#include <cstring>
#include <variant>

#include <wx/filename.h>
#include <wx/translation.h>

#include "profiles/profile_keys.h"

namespace {

using K = PrefControlKind;
using P = PrefPage;

constexpr std::array<const char*, 3> kNoChoices = {nullptr, nullptr, nullptr};

constexpr PrefControl Note(P page, const char* text) {
    return {page, K::Note, text, nullptr, false, nullptr, nullptr, 0, kNoChoices, nullptr};
}
constexpr PrefControl Check(P page, const char* label, const char* key, bool editorOnly = false) {
    return {page, K::Check, label, key, editorOnly, nullptr, nullptr, 0, kNoChoices, nullptr};
}
// The picker's title travels in the action field, which Floppy uses for its button's label
// instead.
constexpr PrefControl Colour(P page, const char* label, const char* key, const char* pickerTitle) {
    return {page, K::Colour, label, key, false, pickerTitle, nullptr, 0, kNoChoices, nullptr};
}
constexpr PrefControl Text(P page, const char* label, const char* key) {
    return {page, K::Text, label, key, false, nullptr, nullptr, 0, kNoChoices, nullptr};
}
constexpr PrefControl Number(P page, const char* label, const char* key, const char* unit, int width) {
    return {page, K::Number, label, key, false, nullptr, unit, width, kNoChoices, nullptr};
}
// The list has exactly three slots; a shorter one is padded with nullptr, as the port does after
// 5004 and 8005.
constexpr PrefControl NumberCombo(P page, const char* label, const char* key, const char* unit, int width,
                                  std::array<const char*, 3> choices) {
    return {page, K::NumberCombo, label, key, false, nullptr, unit, width, choices, nullptr};
}
constexpr PrefControl Floppy(P page, const char* label, const char* key, const char* button, const char* title) {
    return {page, K::FloppyFile, label, key, false, button, nullptr, 0, kNoChoices, title};
}

// Yields null both for an unknown key and for a key whose member has another type than T. Callers
// use this as a type test: for "port", a long key, MemberOf<long> gives the member and
// MemberOf<bool> gives null.
template <class T>
T ProfileSettings::* MemberOf(const char* key) {
    const ProfileKey* entry = FindProfileKey(key);
    if (!entry) return nullptr;
    const auto* member = std::get_if<T ProfileSettings::*>(&entry->member);
    return member ? *member : nullptr;
}

}  // namespace

// The number of entries must match kPrefControlCount. One too many does not compile, but one too
// few does: the array is then filled up with zeroed entries, which read as notes on the Profiles
// page with a null label.
const std::array<PrefControl, kPrefControlCount> kPrefControls = {{
    Note(P::Connection, wxTRANSLATE("Settings on this page specify where PLATO is on the internet.")),
    Text(P::Connection, wxTRANSLATE("Run this first"), "ShellFirst"),
    Text(P::Connection, wxTRANSLATE("Default Host"), "host"),
    NumberCombo(P::Connection, wxTRANSLATE("Default Port*"), "port", nullptr, 75, {"5004", "8005", nullptr}),
    Note(P::Connection, wxTRANSLATE("* NOTE: 5004=Classic, 8005=Color Terminal")),
    Check(P::Connection, wxTRANSLATE("Connect at start-up"), "autoconnect"),

    Note(P::Title, wxTRANSLATE("Settings on this page configure the text shown in the window title.")),
    Check(P::Title, wxTRANSLATE("Show name/group in frame title"), "ShowSignon"),
    Check(P::Title, wxTRANSLATE("Show system name in frame title"), "ShowSysName"),
    Check(P::Title, wxTRANSLATE("Show host name in frame title"), "ShowHost"),
    Check(P::Title, wxTRANSLATE("Show site-station numbers in frame title"), "ShowStation"),
    Check(P::Title, wxTRANSLATE("Enable control-key menu accelerators"), "UseAccel"),

    Note(P::Emulation, wxTRANSLATE("Settings on this page let you fine-tune your PLATO experience.")),
    Check(P::Emulation, wxTRANSLATE("Simulate 1260 baud"), "classicSpeed"),
    Check(P::Emulation, wxTRANSLATE("Enable GSW (not in ASCII)"), "gswenable"),
    Check(P::Emulation, wxTRANSLATE("Enable numeric keypad for arrow operation"), "numpadArrows"),
    Check(P::Emulation, wxTRANSLATE("Ignore CAPS LOCK"), "ignoreCapLock"),
    Check(P::Emulation, wxTRANSLATE("Use real PLATO keyboard"), "platoKeyboard"),
    Check(P::Emulation, wxTRANSLATE("Enable -beep-"), "beep"),
    Check(P::Emulation, wxTRANSLATE("Disable Shift-Space (backspace via Ctrl-Space)"), "DisableShiftSpace"),
    Check(P::Emulation, wxTRANSLATE("Disable mouse drag (select)"), "DisableMouseDrag"),

    Note(P::Display, wxTRANSLATE("Settings on this page allow you to change the display appearance.")),
    Check(P::Display, wxTRANSLATE("Disable -color- (ASCII mode)"), "noColor"),
    Colour(P::Display, wxTRANSLATE("Foreground color*"), "foreground", wxTRANSLATE("Foreground")),
    Colour(P::Display, wxTRANSLATE("Background color*"), "background", wxTRANSLATE("Background")),
    Check(P::Display, wxTRANSLATE("Use BILINEAR scaling"), "fancyscale"),
    {P::Display, K::Zoom, wxTRANSLATE("Startup Zoom"), "scale", true, nullptr, nullptr, 0, kNoChoices, nullptr},
    Check(P::Display, wxTRANSLATE("Show Menu Bar"), "menubar", true),
    Check(P::Display, wxTRANSLATE("Show Status Bar"), "statusbar", true),
    Note(P::Display, wxTRANSLATE("* Applied in Classic mode or if -color- is disabled in ASCII mode")),

    Note(P::Pasting, wxTRANSLATE("Settings on this page allow you to specify Paste options.")),
    Number(P::Pasting, wxTRANSLATE("Delay between chars"), "charDelay", wxTRANSLATE("milliseconds"), 48),
    Number(P::Pasting, wxTRANSLATE("Delay after end of line"), "lineDelay", wxTRANSLATE("milliseconds"), 48),
    NumberCombo(P::Pasting, wxTRANSLATE("Automatic new line every"), "autoLF", wxTRANSLATE("characters"), 0,
                {"0", "60", "120"}),
    Check(P::Pasting, wxTRANSLATE("Use TUTOR pasting (certain sequences are treated specially)"), "smartPaste"),
    Check(P::Pasting, wxTRANSLATE("Convert periods followed by 7 spaces into period/tab"), "convDot7"),
    Check(P::Pasting, wxTRANSLATE("Convert 8 consecutive spaces into a tab"), "conv8Sp"),
    Check(P::Pasting, wxTRANSLATE("Display TUTOR colorization options on Edit/Context menus"), "TutorColor"),
    Check(P::Pasting, wxTRANSLATE("Trim spaces from end of copied text"), "TrimEnd"),

    Text(P::Local, wxTRANSLATE("Specify URL for menu option 'Search this...'"), "SearchURL"),
    Note(P::Local, wxTRANSLATE("MicroTutor related options:")),
    Check(P::Local, wxTRANSLATE("Boot to MicroTutor"), "MTUTORBOOT", true),
    Check(P::Local, wxTRANSLATE("Enable Floppy 0"), "FLOPPY0M"),
    Check(P::Local, wxTRANSLATE("Enable Floppy 1"), "FLOPPY1M"),
    Floppy(P::Local, wxTRANSLATE("Floppy 0 file:"), "FLOPPY0NAM", wxTRANSLATE("Select Floppy 0 File"),
           wxTRANSLATE("Open Floppy 0 file")),
    Floppy(P::Local, wxTRANSLATE("Floppy 1 file:"), "FLOPPY1NAM", wxTRANSLATE("Select Floppy 1 File"),
           wxTRANSLATE("Open Floppy 1 file")),

    Note(P::Empire, wxTRANSLATE("Change color of ships when playing Empire.")),
    Check(P::Empire, wxTRANSLATE("Disable colorizing ships."), "no-color-ships"),
    Colour(P::Empire, wxTRANSLATE("Romulan"), "color-romulan", wxTRANSLATE("Romulan")),
    Colour(P::Empire, wxTRANSLATE("Klingon"), "color-klingon", wxTRANSLATE("Klingon")),
    Colour(P::Empire, wxTRANSLATE("Federation"), "color-federation", wxTRANSLATE("Federation")),
    Colour(P::Empire, wxTRANSLATE("Orion"), "color-orion", wxTRANSLATE("Orion")),
    Colour(P::Empire, wxTRANSLATE("Ship Background Color"), "background-ship", wxTRANSLATE("Ship Background")),
    Note(P::Empire, wxTRANSLATE("Yo")),
}};

// The position is the stored scale plus one, so reordering these labels would change what
// ZoomChoice and SetZoomChoice mean.
const std::array<const char*, 5> kZoomChoices = {
    wxTRANSLATE("Stretch display"), wxTRANSLATE("Keep aspect ratio"), wxTRANSLATE("1x"), wxTRANSLATE("2x"),
    wxTRANSLATE("3x"),
};

// RequestHelp takes an index into this list, so the dialog's pages must be built in the same
// order. The list also drives ControlShown, and through it CopyKeys.
std::vector<PrefPage> PagesOf(PrefUse use) {
    if (use == PrefUse::Session) return {P::Emulation, P::Display, P::Pasting, P::Local, P::Empire};
    return {P::Profiles, P::Connection, P::Title, P::Emulation, P::Display, P::Pasting, P::Local, P::Empire};
}

const char* PageTitle(PrefPage page) {
    switch (page) {
    case P::Profiles: return wxTRANSLATE("Profiles");
    case P::Connection: return wxTRANSLATE("Connection");
    case P::Title: return wxTRANSLATE("Title");
    case P::Emulation: return wxTRANSLATE("Emulation");
    case P::Display: return wxTRANSLATE("Display");
    case P::Pasting: return wxTRANSLATE("Pasting");
    case P::Local: return wxTRANSLATE("Local");
    case P::Empire: return wxTRANSLATE("Empire");
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// In a session, "beep" is shown, "host" is not because the Connection page is absent, and "scale"
// is not although its Display page is present, because it is marked editorOnly.
bool ControlShown(const PrefControl& control, PrefUse use) {
    if (use == PrefUse::Editor) return true;
    if (control.editorOnly) return false;
    const std::vector<PrefPage> pages = PagesOf(use);
    for (PrefPage page : pages) {
        if (page == control.page) return true;
    }
    return false;
}

// Notes have a null key and are skipped before the comparison. The result points into the static
// table, so it stays valid and is not to be freed.
const PrefControl* FindPrefControl(const wxString& key) {
    for (const PrefControl& control : kPrefControls) {
        if (control.key && key == control.key) return &control;
    }
    return nullptr;
}

// Walks the stored keys rather than the controls, so that keys without any control are considered
// too. Calling it once with shown true and once with false covers every key in kProfileKeys
// exactly once.
void CopyKeys(const ProfileSettings& from, ProfileSettings& to, PrefUse use, bool shown) {
    for (const ProfileKey& key : kProfileKeys) {
        const PrefControl* control = FindPrefControl(key.name);
        // A key without a control counts as not shown. The visit then copies the member whatever
        // its type, so a new key needs no change here.
        if ((control && ControlShown(*control, use)) == shown)
            std::visit([&](auto member) { to.*member = from.*member; }, key.member);
    }
}

// Enable flag and file name both lead to the drive, so a change of either one marks it. The key
// must not be null, as strcmp reads it.
int FloppyDriveOf(const char* key) {
    for (int drive = 0; drive < 2; ++drive) {
        const char* const keys[2][2] = {{"FLOPPY0M", "FLOPPY0NAM"}, {"FLOPPY1M", "FLOPPY1NAM"}};
        if (std::strcmp(key, keys[drive][0]) == 0 || std::strcmp(key, keys[drive][1]) == 0) return drive;
    }
    return -1;
}

// An empty name has no character to refuse and yields true.
bool IsValidProfileName(const wxString& name) {
    static const wxString allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_. ()";
    for (wxUniChar c : name) {
        if (allowed.Find(c) == wxNOT_FOUND) return false;
    }
    return true;
}

// Digits typed so far stand for all numbers that begin with them. The text is accepted if one of
// those numbers lies within the range, even when the digits alone are still below the minimum.
bool IsNumberPrefix(const ProfileKeyRange& range, const wxString& text) {
    if (text.empty()) return true;
    // A single "0" goes on to the range test; "05" is refused here.
    if (text.length() > 1 && text[0] == '0') return false;
    long value = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps value at or below the maximum before the next
        // multiplication, so a long run of digits cannot make it grow without bound.
        if (value > range.maximum) return false;
    }
    // Some continuation of the digits typed so far lies within the range.
    for (long scale = 1; value <= range.maximum; value *= 10, scale *= 10) {
        // With scale - 1 as the largest ending, value to value + scale - 1 are the numbers
        // reachable with that many more digits. For a range of 10 to 35, "3" fails as 3 but passes
        // as 30 to 39; "4" fails as 4, and 40 is already above the maximum, so it is refused.
        if (value + scale - 1 >= range.minimum) return true;
        // Zero times ten stays zero, so without this the loop would not end when the minimum is
        // above zero.
        if (value == 0) break;
    }
    return false;
}

// Leaves *value untouched when it returns false.
bool ParseNumber(const ProfileKeyRange& range, const wxString& text, long* value) {
    // The prefix test also keeps out signs and spaces, which ToLong could accept. It lets empty
    // text pass, hence the separate test.
    if (text.empty() || !IsNumberPrefix(range, text)) return false;
    long number = 0;
    // A valid prefix may still be too small: in a range of 10 to 35, "3" may stand while typing
    // but is refused here.
    if (!text.ToLong(&number) || !range.Contains(number)) return false;
    *value = number;
    return true;
}

wxString ComposeDialogTitle(const wxString& modeName, bool modified, const wxString& profileName) {
    wxString title = modified ? "* " : "";
    title += modeName;
    if (!profileName.empty()) title += ": " + profileName;
    return title;
}

wxString OutsideProfileNote(const ProfileSettings& profile) {
    // The home directory as "~", as a shell user writes it.
    wxString from = profile.SourceFile().GetFullPath();
    // As a directory name the home path ends in a separator, so /home/u does not match the start
    // of /home/u2. The separator is cut off with the rest, which is why "~/" brings its own:
    // /home/u/a.ini becomes ~/a.ini.
    const wxString home = wxFileName::DirName(wxFileName::GetHomeDir()).GetFullPath();
    if (from.StartsWith(home))
        from = "~/" + from.Mid(home.length());
    // Whether a file already exists at the profile's own path decides if the note speaks of
    // replacing or of adding.
    if (profile.m_profileFile.FileExists())
        return wxString::Format(_("Read from %s. Save replaces your profile '%s' with it."), from,
                                profile.m_profileName);
    return wxString::Format(_("Read from %s. Save adds it to your profiles as '%s'."), from, profile.m_profileName);
}

PrefDialogModel::PrefDialogModel(PrefUse use, const ProfileSettings& profile) : m_use(use), m_profile(profile) {}

// An unknown key, or one that is not a bool, reads as unchecked.
bool PrefDialogModel::CheckValue(const char* key) const {
    bool ProfileSettings::*member = MemberOf<bool>(key);
    return member && m_profile.*member;
}

// Tries the key as a number, then as a string; a key of another type gives an empty text.
wxString PrefDialogModel::FieldText(const char* key) const {
    if (long ProfileSettings::*number = MemberOf<long>(key)) return wxString::Format("%ld", m_profile.*number);
    if (wxString ProfileSettings::*text = MemberOf<wxString>(key)) return m_profile.*text;
    return wxString();
}

RgbColor PrefDialogModel::ColourValue(const char* key) const {
    RgbColor ProfileSettings::*member = MemberOf<RgbColor>(key);
    return member ? m_profile.*member : RgbColor();
}

// Scale -1 gives item 0 (stretch), 0 gives item 1 (keep aspect ratio) and 2 gives item 3 (2x).
// Clamping first keeps an out-of-range scale from selecting an item outside its range. Relies on
// the range table having an entry for "scale".
int PrefDialogModel::ZoomChoice() const {
    const ProfileKeyRange* range = FindProfileKeyRange("scale");
    return static_cast<int>(range->Clamp(m_profile.scale)) + 1;
}

// A key that is not a bool changes nothing, not even the modified flag. Setting the value it
// already has still counts as a change.
void PrefDialogModel::SetCheck(const char* key, bool on) {
    if (bool ProfileSettings::*member = MemberOf<bool>(key)) {
        m_profile.*member = on;
        MarkFloppyChanged(key);
        m_modified = true;
    }
}

// The key's type decides the treatment: a number must parse and lie within its range, a string is
// stored as it is. On false, both the profile and the modified flag are as before.
bool PrefDialogModel::SetFieldText(const char* key, const wxString& text) {
    if (long ProfileSettings::*number = MemberOf<long>(key)) {
        const ProfileKeyRange* range = FindProfileKeyRange(key);
        long value = 0;
        // A long key without an entry in the range table is refused as well.
        if (!range || !ParseNumber(*range, text, &value)) return false;
        m_profile.*number = value;
    } else if (wxString ProfileSettings::*string = MemberOf<wxString>(key)) {
        m_profile.*string = text;
        MarkFloppyChanged(key);
    } else {
        return false;
    }
    m_modified = true;
    return true;
}

void PrefDialogModel::SetColour(const char* key, const RgbColor& colour) {
    if (RgbColor ProfileSettings::*member = MemberOf<RgbColor>(key)) {
        m_profile.*member = colour;
        m_modified = true;
    }
}

// The inverse of ZoomChoice: item 3 (2x) stores scale 2.
void PrefDialogModel::SetZoomChoice(int item) {
    const ProfileKeyRange* range = FindProfileKeyRange("scale");
    m_profile.scale = range->Clamp(static_cast<long>(item - 1));
    m_modified = true;
}

// Goes through SetFieldText so that the drive is marked changed and the profile modified, just as
// when the name is typed.
void PrefDialogModel::SetFloppyFile(int drive, const wxString& path) {
    SetFieldText(drive == 0 ? "FLOPPY0NAM" : "FLOPPY1NAM", path);
}

void PrefDialogModel::ResetToDefaults() {
    // The copy must be taken before SetDefaults, which overwrites the values that a session has to
    // keep.
    const ProfileSettings edited = m_profile;
    m_profile.SetDefaults();
    if (m_use == PrefUse::Session) {
        // The window goes on with what this use does not show: its host,
        // title and start-up keys, its help-window mark and terminal type.
        m_profile.m_helpWindow = edited.m_helpWindow;
        // Set by hand because CopyKeys handles just the keys listed in kProfileKeys.
        m_profile.termtype = edited.termtype;
        // Passing false selects the keys this use does not show, including those without a
        // control, and restores them over the defaults.
        CopyKeys(edited, m_profile, m_use, false);
    }
    m_modified = true;
}

// Modified() may still report true afterwards, since it also asks whether the profile came from
// elsewhere.
void PrefDialogModel::ReplaceProfile(const ProfileSettings& profile) {
    m_profile = profile;
    m_modified = false;
}

// An index outside the page list changes nothing and repeats the previous topic, as the Empire
// page does.
int PrefDialogModel::RequestHelp(int pageIndex) {
    const std::vector<PrefPage> pages = PagesOf(m_use);
    if (pageIndex >= 0 && pageIndex < static_cast<int>(pages.size()) && pages[pageIndex] != P::Empire) {
        // Computed from the page, not the index, so both uses agree: Emulation is index 0 in a
        // session and 3 in the editor, but topic 2 + 3 = 5 in both. Reordering PrefPage would
        // therefore shift the topics.
        m_helpTopic = 2 + static_cast<int>(pages[pageIndex]);
    }
    return m_helpTopic;
}

// Keys that belong to no drive give -1 and are ignored, so setters can pass any key.
void PrefDialogModel::MarkFloppyChanged(const char* key) {
    const int drive = FloppyDriveOf(key);
    if (drive >= 0) m_floppyChanged[drive] = true;
}
