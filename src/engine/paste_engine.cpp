// PasteEngine; see paste_engine.h.
#include "engine/paste_engine.h"

#include "engine/accent_tables.h"
#include "engine/key_tables.h"
#include "engine/paste_tables.h"

namespace {
constexpr int kKeyTab = 014;
constexpr int kKeyNext = 026;
constexpr int kKeyLoneApostrophe = 055;  // a printout apostrophe that shifts nothing
constexpr int kShift = 040;
constexpr int kTabStop = 8;
constexpr char16_t kEmbedOpen = u'\u2993';
constexpr char16_t kEmbedClose = u'\u2994';
constexpr char16_t kCombiningRing = u'\u030A';

bool IsCombiningMark(char16_t unit)
{
    return unit >= 0x0300 && unit <= 0x033F;
}

bool IsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}
}  // namespace

// The code unit being typed this tick.
struct PasteEngine::Unit {
    char16_t ch;
    char16_t nx;  // the unit after it, 0 at the end
    int next;     // where the next tick goes on
    // Set when a period absorbs the spaces after it: the period is typed first, then the TAB.
    bool tabAfter = false;
};

long PasteEngine::Start(std::u16string text, bool printout, const TerminalSettings& settings)
{
    m_state.text = std::move(text);
    m_state.length = static_cast<int>(m_state.text.size());
    m_state.index = 0;
    m_state.breakIndex = settings.autoLF > 0 ? 0 : -1;
    m_state.column = 0;
    m_state.printout = printout;
    return settings.charDelay;
}

bool PasteEngine::StopByKey()
{
    if (!m_state.active)
        return false;
    // Nothing is cut off here: the next Tick sees the flag, clears it together with active, and
    // returns -1 without typing.
    m_state.abort = true;
    return true;
}

void PasteEngine::ComputeBreak(long autoLF)
{
    const int index = m_state.index;
    // When the rest fits in one line no break is needed. Past this test index + autoLF is a valid
    // index, so the scan below may read one unit beyond the last that fits.
    if (autoLF <= 0 || m_state.length - index <= autoLF) {
        m_state.breakIndex = -1;
        return;
    }
    // A line that ends within the length needs no break of its own.
    const int last = index + static_cast<int>(autoLF) - 1;
    for (int i = index; i <= last + 1; ++i) {
        if (m_state.text[i] == u'\n' || m_state.text[i] == u'\r') {
            m_state.breakIndex = -1;
            return;
        }
    }
    // With no space or hyphen in reach, the line is cut after exactly autoLF units, even inside a
    // word.
    int p = last;
    // Searches backwards for the latest break. For "hello world foo" with autoLF 8, last is 7 and
    // the space at 5 is found: "hello" is typed, then NEXT, and the next line starts at 6.
    for (int i = last; i >= index; --i) {
        if (m_state.text[i] == u' ' || m_state.text[i] == u'-') {
            p = i;
            break;
        }
    }
    m_state.breakIndex = p;
}

long PasteEngine::Tick(const TerminalSettings& settings, PasteKeySink& keys)
{
    PasteState& s = m_state;
    if (s.abort || s.index < 0 || s.index >= s.length) {
        s.abort = s.active = false;
        return -1;
    }
    // 0 is both the request to compute and a valid index. A computed 0 can only arise at index 0
    // and is compared below in this same tick, so the two meanings do not collide.
    if (s.breakIndex == 0)
        ComputeBreak(settings.autoLF);

    Unit unit{s.text[s.index], At(s.index + 1), s.index + 1};
    if (unit.ch == u'\r') {
        unit.ch = u'\n';
        // CR LF counts as one line end; a lone CR is typed as a line feed too.
        if (unit.nx == u'\n')
            unit.next = s.index + 2;
    }
    // The space at the break is replaced by NEXT. Code 0 has no key in either table, whereas a
    // hyphen is still typed before the break.
    if (s.index == s.breakIndex && unit.ch == u' ')
        unit.ch = 0;

    if (s.printout)
        TypePrintout(unit, keys);
    else
        TypePlain(unit, settings, keys);

    bool lineEnd = unit.ch == u'\n';
    if (lineEnd && settings.autoLF > 0) {
        s.breakIndex = 0;
    } else if (s.index == s.breakIndex) {
        keys.SendKey(kKeyNext);
        // Spaces after an automatic break are dropped, so the new line does not start indented.
        while (unit.next < s.length && s.text[unit.next] == u' ')
            ++unit.next;
        s.breakIndex = 0;
        lineEnd = true;
    }

    if (unit.next >= s.length) {
        // Finished: a later tick of the timer types nothing more.
        s.index = s.length;
        s.abort = s.active = false;
        return -1;
    }
    s.index = unit.next;
    s.active = true;
    if (!lineEnd)
        return settings.charDelay;
    s.column = 0;
    return settings.lineDelay;
}

void PasteEngine::TypePrintout(Unit& unit, PasteKeySink& keys)
{
    if (unit.ch >= 128)
        return;
    const std::array<int, 128>& table = PrintoutPasteTable();
    const int key = table[unit.ch];
    if (key == kPrintoutShift) {
        // The no-key and shift markers are negative, so their kShift bit is set. An apostrophe
        // before such a character, before another apostrophe or at the end of the text is
        // therefore typed alone.
        const int following = unit.nx < 128 ? table[unit.nx] : kPrintoutNoKey;
        if ((following & kShift) || unit.nx == u'=' || IsDigit(unit.nx)) {
            keys.SendKey(kKeyLoneApostrophe);
        } else {
            keys.SendKey(following | kShift);
            ++unit.next;
        }
    } else if (key != kPrintoutNoKey) {
        keys.SendKey(key);
    }
}

// A space or period followed by spaces that reach the next tab stop: the
// run becomes one TAB. Sets where the next tick goes on and the column.
bool PasteEngine::TabRun(Unit& unit, int& newColumn) const
{
    const int index = m_state.index;
    const int column = m_state.column;
    const int stop = (column / kTabStop + 1) * kTabStop;
    const int gap = stop - column;
    // The caller has already matched this unit and the space after it, which fill a gap of two. At
    // column 6 they reach 8.
    if (gap == 2) {
        unit.next = index + 2;
        newColumn = column + 2;
        return true;
    }
    // A gap of one stays an ordinary character. At column 5 the gap is 3, so only index + 2 is
    // left to check, and a further unit must follow the run.
    if (gap <= 2 || index + gap >= m_state.length)
        return false;
    for (int i = index + 2; i < index + gap; ++i)
        if (m_state.text[i] != u' ')
            return false;
    unit.next = index + gap;
    newColumn = stop;
    return true;
}

void PasteEngine::TypePlain(Unit& unit, const TerminalSettings& settings, PasteKeySink& keys)
{
    int newColumn = m_state.column + 1;
    bool lookUp = false;
    bool handled = false;
    if (settings.smartPaste || settings.convDot7 || settings.conv8Sp) {
        const bool spaces = settings.conv8Sp || settings.smartPaste;
        const bool periods = settings.convDot7 || settings.smartPaste;
        if (settings.smartPaste && unit.ch == u'<' && unit.nx == u'(') {
            unit.ch = kEmbedOpen;
            ++unit.next;
            lookUp = handled = true;
        } else if (settings.smartPaste && unit.ch == u')' && unit.nx == u'>') {
            unit.ch = kEmbedClose;
            ++unit.next;
            lookUp = handled = true;
        } else if (spaces && unit.ch == u' ' && unit.nx == u' ') {
            if (TabRun(unit, newColumn))
                unit.ch = u'\t';
        } else if (periods && unit.ch == u'.' && unit.nx == u' ') {
            unit.tabAfter = TabRun(unit, newColumn);
        }
    }
    if (!handled) {
        if (unit.nx == kCombiningRing && (unit.ch == u'a' || unit.ch == u'A')) {
            unit.ch = unit.ch == u'a' ? u'\u00E5' : u'\u00C5';
            ++unit.next;
            lookUp = true;
        } else if (IsCombiningMark(unit.ch)) {
            // A combining mark belongs to a neighbouring character and takes no column.
            newColumn = m_state.column;
            lookUp = true;
        } else {
            lookUp = unit.ch >= 128;
            // A TAB takes the column to the next tab stop, as the host's does.
            if (unit.ch == u'\t')
                newColumn = (m_state.column / kTabStop + 1) * kTabStop;
        }
    }
    // The plain table has 128 entries, so every path that leaves a unit of 128 or above must set
    // lookUp.
    const uint32_t sequence = lookUp ? UnicodePasteKeys(unit.ch) : PlainPasteTable()[unit.ch];
    if (sequence == kNoKeys)
        return;
    keys.SendKeySequence(sequence);
    // The column moves only when keys were sent; a skipped character leaves the tab stops in step.
    m_state.column = newColumn;
    if (unit.tabAfter)
        keys.SendKeySequence(SingleKey(kKeyTab));
}
