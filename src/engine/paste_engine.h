// PasteEngine: types pasted text into the terminal as PLATO keys.
//
// One UTF-16 code unit is handled per tick of the window's paste timer, so
// a paste of any size never blocks the GUI; each tick returns the pause
// before the next one: charDelay after an ordinary character, lineDelay
// after a line end. Plain paste knows the TUTOR pasting rules: runs of
// spaces reaching the next 8-column tab stop become TAB (conv8Sp), a period
// followed by such spaces becomes period and TAB (convDot7), and "<(" and
// ")>" become the embed brackets (smartPaste, which also implies the other
// two). Printout paste reads the capitals-only text of a CDC Cyber
// printout, where an apostrophe shifts the next character. autoLF breaks
// long lines at a space or hyphen. Characters without a PLATO key are
// skipped, never sent as something else.
//
// A typed key stops a running paste (StopByKey); a new paste replaces the
// one running. The keys go to a PasteKeySink, the terminal's send path.
//
// Threading: GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "settings/terminal_settings.h"

// Where pasted keys go: one PLATO key, or a packed sequence of up to four.
class PasteKeySink {
public:
    virtual ~PasteKeySink() = default;
    virtual void SendKey(int key) = 0;
    virtual void SendKeySequence(uint32_t packed) = 0;
};

struct PasteState {
    std::u16string text;
    int length = 0;
    int index = -1;       // next code unit to type; -1 = no paste started
    int breakIndex = -1;  // automatic line end after this unit; 0 = compute at the next tick; -1 = none
    int column = 0;       // column of the next character, for the tab rules
    bool printout = false;
    bool active = false;  // a tick has scheduled the next one
    bool abort = false;   // the user typed during the paste
};

class PasteEngine {
public:
    // Starts typing text from its beginning; returns the pause in
    // milliseconds before the first tick.
    long Start(std::u16string text, bool printout, const TerminalSettings& settings);
    // Types the next code unit; returns the pause before the next tick,
    // or -1 when the paste is over.
    long Tick(const TerminalSettings& settings, PasteKeySink& keys);
    // A key typed by the user: true when it stopped a running paste (the
    // key is then not to be sent).
    bool StopByKey();
    bool Running() const { return m_state.active; }
    const PasteState& State() const { return m_state; }

private:
    struct Unit;
    void ComputeBreak(long autoLF);
    void TypePrintout(Unit& unit, PasteKeySink& keys);
    void TypePlain(Unit& unit, const TerminalSettings& settings, PasteKeySink& keys);
    bool TabRun(Unit& unit, int& newColumn) const;
    char16_t At(int index) const { return index < m_state.length ? m_state.text[index] : 0; }

    PasteState m_state;
};
