// PrefDialogModel: what the preferences dialog shows and edits, without the
// toolkit's windows.
//
// The dialog has two uses: the profile editor, which manages profile files
// and shows every page, and the session settings of one terminal window,
// which edits a copy of that window's profile and hands it back. The control
// table (kPrefControls) lists the pages' controls in order with their labels
// and profile keys; the dialog builds its pages from it and the model turns
// control changes into profile values and back:
//
// - check boxes hold bool keys (0 or 1);
// - text fields hold string keys as typed, numeric fields and combo boxes
//   long keys in decimal, limited to the ranges of profile_ranges.h: a text
//   that is not a whole number within the range leaves the key as it was;
// - colour buttons hold colour keys;
// - the zoom radio box holds `scale` as item index = scale + 1;
// - the floppy rows hold the drives' file names; a change of a drive's
//   enable flag or file marks that drive changed for the window.
//
// Every change marks the profile modified. Labels are in English and marked
// for translation; the dialog translates them when it shows them.
//
// Threading: GUI thread (a plain value otherwise).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "profiles/profile_ranges.h"
#include "profiles/profile_settings.h"

enum class PrefUse { Editor, Session };

enum class PrefPage { Profiles, Connection, Title, Emulation, Display, Pasting, Local, Empire };

enum class PrefControlKind {
    Note,        // static text
    Check,       // check box, bool key
    Colour,      // colour button with a label, colour key
    Text,        // label and text field, string key
    Number,      // label, numeric text field and unit, long key
    NumberCombo, // label, editable combo box of numbers and unit, long key
    Zoom,        // radio box of the start-up zoom, `scale`
    FloppyFile,  // label, file name and a button that picks the file
};

struct PrefControl {
    PrefPage page;
    PrefControlKind kind;
    const char* label;
    const char* key;          // null for notes
    bool editorOnly;          // shown in the profile editor only
    const char* action;       // colour picker title, or the floppy button's label
    const char* unit;         // text after a numeric field ("milliseconds")
    int width;                // field width in pixels, 0 for the toolkit's choice
    std::array<const char*, 3> choices;  // combo box list, unused entries null
    const char* pickerTitle;  // the floppy's open-file dialog title
};

constexpr size_t kPrefControlCount = 54;
extern const std::array<PrefControl, kPrefControlCount> kPrefControls;

// The labels of the zoom radio box, item 0 (stretch) to 4 (3x).
extern const std::array<const char*, 5> kZoomChoices;

// The pages of a use, in order, and their titles.
std::vector<PrefPage> PagesOf(PrefUse use);
const char* PageTitle(PrefPage page);
// Whether the control belongs in the dialog of this use.
bool ControlShown(const PrefControl& control, PrefUse use);
// The control that holds `key`, or null.
const PrefControl* FindPrefControl(const wxString& key);

// Copies the stored keys that the dialog of `use` shows (`shown`) or does
// not show (`!shown`) from one record to another.
void CopyKeys(const ProfileSettings& from, ProfileSettings& to, PrefUse use, bool shown);

// The floppy drive (0 or 1) whose enable flag or file `key` holds, or -1.
int FloppyDriveOf(const char* key);

// Only letters, digits, "-", "_", ".", " ", "(" and ")".
bool IsValidProfileName(const wxString& name);

// Typing into a numeric field: `text` may stand while it is empty or could
// still become a whole number within the range (no sign, no leading zero).
bool IsNumberPrefix(const ProfileKeyRange& range, const wxString& text);
// `text` is a whole number within the range; the value goes to `value`.
bool ParseNumber(const ProfileKeyRange& range, const wxString& text, long* value);

// "* " while modified, the mode's name, then ": " and the profile's name
// when it has one. `modeName` is the translated "Profile editor" or
// "Session settings".
wxString ComposeDialogTitle(const wxString& modeName, bool modified, const wxString& profileName);

// The profile editor's note on a profile read from a file outside the
// profiles directory: where it came from, and that Save puts it among the
// profiles under its name (replacing the profile of that name, if any).
wxString OutsideProfileNote(const ProfileSettings& profile);

class PrefDialogModel {
public:
    PrefDialogModel(PrefUse use, const ProfileSettings& profile);

    PrefUse Use() const { return m_use; }
    const ProfileSettings& Profile() const { return m_profile; }
    ProfileSettings& Profile() { return m_profile; }
    // A profile read from elsewhere counts as modified until it is saved
    // among the profiles.
    bool Modified() const { return m_modified || m_profile.IsFromElsewhere(); }
    bool FloppyChanged(int drive) const { return m_floppyChanged[drive & 1]; }
    int HelpTopic() const { return m_helpTopic; }

    // The value a control shows.
    bool CheckValue(const char* key) const;
    wxString FieldText(const char* key) const;
    RgbColor ColourValue(const char* key) const;
    int ZoomChoice() const;

    // A control changed. SetFieldText returns false when the text was not
    // stored (a numeric text that is not a number within the range).
    void SetCheck(const char* key, bool on);
    bool SetFieldText(const char* key, const wxString& text);
    void SetColour(const char* key, const RgbColor& colour);
    void SetZoomChoice(int item);
    void SetFloppyFile(int drive, const wxString& path);

    // "Defaults": every setting back to its default, modified. Session
    // settings keep what they do not show (host, title keys, start-up zoom
    // and bars, boot mode, window position), so the window is not pointed
    // at another host by a page it never saw.
    void ResetToDefaults();
    // A profile loaded from its file replaces the edited one, unmodified.
    void ReplaceProfile(const ProfileSettings& profile);
    // The edited profile was written to its file.
    void MarkSaved() { m_modified = false; }

    // "Help" on page `pageIndex` of this use: the topic to show. The Empire
    // page repeats the previous topic (0 before the first request).
    int RequestHelp(int pageIndex);

private:
    void MarkFloppyChanged(const char* key);

    PrefUse m_use;
    ProfileSettings m_profile;
    bool m_modified = false;
    bool m_floppyChanged[2] = {false, false};
    int m_helpTopic = 0;
};
