// TerminalHost: everything the terminal engine asks of the world above it.
//
// A ZemloTerminal is given one host when it is made and reaches the window
// (or a tool, or a test) only through it. The host is composed of small
// interfaces, one per kind of need:
//   TerminalViewHost     - the display shown: repaint, selection, touch,
//                          the outline-font renderer;
//   TerminalMessageHost  - what the user reads and answers: title, bell,
//                          status texts, error and question boxes, the
//                          window's translation;
//   TerminalInputHost    - the window's menu shortcuts and the MicroTutor
//                          input poll;
//   TerminalSystemHost   - time and the system: the steady clock, the
//                          deadlines the terminal wants served, pauses,
//                          operating-system identity, the wake-up from the
//                          connection, and the tap on every byte sent.
// Every function is pure: a host says what it does with each need. The
// functions after the interfaces give the standard answers of a host that
// runs on the real system (clock, sleep, uname).
//
// Deadlines: the terminal keeps its own clocks (the display tick, the
// MicroTutor ticks, the resume and paste timers) as deadlines on the
// host's steady clock. After any change of them it calls DeadlinesChanged;
// the host then asks ZemloTerminal::NextDeadline and calls
// ZemloTerminal::OnDeadline(now) when that time has come.
//
// Threading: every call comes on the terminal's thread (the GUI thread in
// the window), except WakeUp, which the connection's threads make.
#pragma once

#include <cstdint>
#include <string>

class OutlineFontRenderer;

class TerminalViewHost {
public:
    virtual ~TerminalViewHost() = default;
    // The display pixels changed: show them.
    virtual void RefreshDisplay() = 0;
    // The screen was erased: the user's selection goes.
    virtual void ClearSelection() = 0;
    // The host turned touch input on or off.
    virtual void SetTouchEnabled(bool enabled) = 0;
    // The renderer of outline-font characters; nullptr when there is none,
    // and the terminal keeps its built-in glyphs.
    virtual OutlineFontRenderer* FontRenderer() = 0;
};

class TerminalMessageHost {
public:
    virtual ~TerminalMessageHost() = default;
    // The sign-on or the connection changed what the title shows.
    virtual void UpdateTitle() = 0;
    virtual void RingBell() = 0;
    // The host asked for the user's attention (with the bell).
    virtual void RequestAttention() = 0;
    // The status bar: a text of the connection's or the terminal's own
    // ("Connecting to ...", " Program busy"), the window's own text for the
    // connection, and the session field.
    virtual void SetConnectionStatusText(const std::string& text) = 0;
    virtual void UpdateConnectionStatus() = 0;
    virtual void UpdateSessionStatus() = 0;
    // The "Save GSW Audio" command becomes usable (a classic host answered).
    virtual void EnableGswAudioSave(bool enabled) = 0;
    virtual void ShowError(const std::string& message) = 0;
    // The "Floppy error" box for an image file that cannot be opened.
    virtual void ShowFloppyError(const std::string& text) = 0;
    // Connection failed (WordBadHost, WordConnFailed) or dropped
    // (WordConnLost): the window shows its dialog with this text.
    virtual void ShowConnectionFailure(int code, const std::string& text) = 0;
    // Whether the image file of a drive may be opened for reading and
    // writing (the window asks the user about an image a profile file
    // names); asked before every opening of a regular file.
    virtual bool FloppyImageAllowed(int drive, const std::string& path) = 0;
    // A user-visible text through the window's catalog.
    virtual std::string Translate(const char* text) const = 0;
};

class TerminalInputHost {
public:
    virtual ~TerminalInputHost() = default;
    // Ctrl+key (a lower-case letter or a digit) as a menu shortcut: runs
    // the window's command for it; false when the window has none, and the
    // key stays a PLATO key.
    virtual bool RunMenuShortcut(int key) = 0;
    // The program polls r.input: a replay may hand it the next key here.
    virtual void OnMtutorInputPoll() = 0;
};

class TerminalSystemHost {
public:
    virtual ~TerminalSystemHost() = default;
    // The steady clock of slices, sleeps and deadlines, in nanoseconds.
    virtual int64_t SteadyNanoseconds() const = 0;
    // The terminal's next deadline changed (see above).
    virtual void DeadlinesChanged() = 0;
    // The resident's sleeping entries (r.wait16 and the two sleeps) outside
    // the driver loop block the thread for this long.
    virtual void Pause(long milliseconds) = 0;
    // Operating-system identifier and version, as the toolkit reports them.
    virtual void OperatingSystem(int& identifier, int& major, int& minor) const = 0;
    // Any thread: the connection has words or a status code waiting.
    virtual void WakeUp() = 0;
    // Every SendData the terminal makes passes here first.
    virtual void OnSendData(const unsigned char* data, int length) = 0;
};

class TerminalHost : public TerminalViewHost,
                     public TerminalMessageHost,
                     public TerminalInputHost,
                     public TerminalSystemHost {
};

// The standard answers on the real system.
int64_t SystemSteadyNanoseconds();
void SystemPause(long milliseconds);
// The toolkit's identifier for Linux and the kernel's release numbers.
void SystemOperatingSystem(int& identifier, int& major, int& minor);
