// ProfileSettings: the profile record, one named set of terminal settings,
// and its file.
//
// A profile says where to connect (or that the terminal boots MicroTutor
// locally), how the window looks, how keyboard and paste behave, and the
// Empire ship colours. Every terminal window is built from one record, the
// profile editor edits one, and the command line and connection dialog make
// them for new windows.
//
// Storage: one file per profile, ProfileDirectory() / NAME ".ppf" (see
// profile_directory.h), holding the 47 stored keys as key=value lines in a
// fixed order, written as UTF-8 without byte-order mark with the platform's
// line end. Reading detects the encoding (a byte-order mark selects UTF-8,
// UTF-16 or UTF-32; otherwise UTF-8, falling back to the 8-bit code page)
// and tolerates malformed lines: they are ignored or read as far as they go.
// What the decoding lets through but no encoding can write back (the UTF-8
// forms of surrogates and of values above U+10FFFF) is read as U+FFFD.
//
// Members carry the names of their file keys; the hyphenated keys become
// noColorShips (no-color-ships), colorRomulan (color-romulan), colorKlingon,
// colorFederation, colorOrion and backgroundShip (background-ship).
//
// Safety of the file operations:
// - A profile name only names a file inside the profiles directory: any
//   directory part of it ("../x", "/etc/passwd", "C:\x\work") is dropped, so
//   a name from the command line cannot reach another file.
// - SaveProfile writes a new file beside the old one (a hidden scratch file
//   with a short name of its own, so that every profile whose name fits the
//   file system can be saved), syncs it to disk and renames it over the old
//   one, so a failed or interrupted save leaves the old file intact. The
//   saved file keeps the permissions of the file it replaces; a new profile
//   file is readable by its owner only.
// - A line break inside a string value would turn the rest of the value into
//   a line of its own (a forged ShellFirst command, say); it is saved as a
//   blank instead.
//
// Threading: a record is a plain value; the file operations run on the GUI
// thread.
#pragma once

#include <array>

#include <wx/filename.h>
#include <wx/string.h>

#include "settings/terminal_settings.h"

enum ProfileKind {
    ProfileHost = 0,
    ProfileLocal = 1,
    ProfileInvalid = 2,
};

// What became of a SaveProfile: saved, or the step that failed with the
// system's error number, so that a dialog can tell the user why.
struct ProfileSaveResult {
    enum Outcome { Saved, NotSavable, OpenError, WriteError, RenameError };
    Outcome outcome = Saved;
    int error = 0;      // errno of the failed step; 0 for NotSavable
    wxString fileName;  // the profile's file, when it has one

    explicit operator bool() const { return outcome == Saved; }
    // A sentence for a message box, through the translation lookup; empty
    // when saved.
    wxString Message() const;
};

class ProfileSettings {
public:
    // An unnamed record with the defaults.
    ProfileSettings();
    // A record named `name` with the defaults, filled from its file when
    // `load` is set (m_valid then tells whether that worked).
    ProfileSettings(const wxString& name, bool load);

    ProfileSettings(const ProfileSettings&) = default;
    ProfileSettings& operator=(const ProfileSettings&) = default;

    // Gives every setting its default, except the name, the file name,
    // noColorShips and the ship colours.
    void SetDefaults();
    // Names the record and its file; false (and no change) when the name
    // leaves no usable file name.
    bool SetName(const wxString& name);

    bool LoadProfile();
    // Reads the settings from the file at `path`, which may lie outside the
    // profiles directory (a profile received by mail): the record keeps its
    // own name and file, and remembers `path` in m_sourceFile unless it is
    // that very file. Such a record is never written back to `path`: a save
    // writes the profile's own file and makes it a profile of one's own.
    bool LoadProfileFrom(const wxString& path);
    // Refuses a record that is invalid or has no usable file name.
    ProfileSaveResult SaveProfile();
    // The settings came from a file other than the profile's own.
    bool IsFromElsewhere() const { return m_sourceFile.IsOk(); }
    // The file the settings were read from: m_sourceFile, or the profile's
    // own file.
    const wxFileName& SourceFile() const { return IsFromElsewhere() ? m_sourceFile : m_profileFile; }
    ::ProfileKind ProfileKind() const;

    // ProfileDirectory() / the name part of `name` + ".ppf"; an empty
    // (unusable) file name when nothing of the name remains.
    static wxFileName ProfileFileName(const wxString& name);
    // Removes the file of that profile: true when it existed and was removed.
    static bool DeleteProfileFile(const wxString& name);

    bool m_helpWindow;           // the help window's profile; never stored
    wxString m_profileName;      // empty for an unnamed profile
    wxFileName m_profileFile;    // empty for an unnamed profile
    wxFileName m_sourceFile;     // see LoadProfileFrom; empty otherwise; never stored
    bool m_valid;                // holds usable settings
    // The image paths of drive 0 and 1 the user chose in this session (the
    // dialogs' file pickers), not read from a file: opening them needs no
    // consent (profile_consent.h). Never stored.
    std::array<wxString, 2> m_chosenFloppy;

    bool restorelock;
    wxString ShellFirst;
    bool autoconnect;
    wxString host;
    long port;
    int termtype;                // from the command line; -1 = none; never stored
    bool ShowSignon;
    bool ShowSysName;
    bool ShowHost;
    bool ShowStation;
    bool classicSpeed;
    bool gswenable;
    bool numpadArrows;
    bool ignoreCapLock;
    bool platoKeyboard;
    bool UseAccel;
    bool beep;
    bool DisableShiftSpace;
    bool DisableMouseDrag;
    bool fancyscale;
    double scale;                // zoom factor; 0 keep aspect ratio, -1 stretch
    bool statusbar;
    bool menubar;
    long restorex;
    long restorey;
    bool noColor;
    RgbColor foreground;
    RgbColor background;
    long charDelay;              // milliseconds
    long lineDelay;              // milliseconds
    long autoLF;                 // pasted characters per line; 0 = off
    bool smartPaste;
    bool convDot7;
    bool conv8Sp;
    bool TutorColor;
    bool TrimEnd;
    wxString SearchURL;
    bool MTUTORBOOT;
    bool FLOPPY0M;
    bool FLOPPY1M;
    wxString FLOPPY0NAM;
    wxString FLOPPY1NAM;

    // Not reset by SetDefaults: a fresh record colours the ships (false)
    // with visible colours of its own.
    bool noColorShips = false;
    RgbColor colorRomulan = kDefaultShipColors[0];
    RgbColor colorKlingon = kDefaultShipColors[1];
    RgbColor colorFederation = kDefaultShipColors[2];
    RgbColor colorOrion = kDefaultShipColors[3];
    RgbColor backgroundShip = kDefaultShipBackground;

private:
    bool ReadSettingsFrom(const wxString& path);
};

// Default host: a public PLATO host that answers on the classic port.
extern const char kDefaultProfileHost[];
// Default prefix of "Search this...": the selected text is appended.
extern const char kDefaultSearchURL[];
