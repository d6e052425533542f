// The terminal's side of pasting: the paste engine's keys go through the
// send path, its pauses set the paste timer.
#include "engine/zemlo_terminal.h"

namespace {
class TerminalKeys : public PasteKeySink {
public:
    explicit TerminalKeys(ZemloTerminal& terminal) : m_terminal(terminal) {}
    void SendKey(int key) override { m_terminal.SendKey(key); }
    void SendKeySequence(uint32_t packed) override { m_terminal.SendKeySequence(packed); }

private:
    ZemloTerminal& m_terminal;
};
}  // namespace

void ZemloTerminal::StartPaste(std::u16string text, bool printout)
{
    StartClock(TerminalClock::Paste, static_cast<int>(m_paste.Start(std::move(text), printout, m_settings)), false);
}

void ZemloTerminal::OnPasteTick()
{
    TerminalKeys keys(*this);
    const long pause = m_paste.Tick(m_settings, keys);
    if (pause >= 0)
        StartClock(TerminalClock::Paste, static_cast<int>(pause), false);
}
