// ZemloFrame as its canvas's host: the input the canvas hands on, to the
// terminal; see canvas_host.h.
#include "profiles/profile_settings.h"
#include "window/zemlo_frame.h"

const uint32_t* ZemloFrame::PaintPixels() const
{
    return m_terminal.Display().Pixels();
}

// A key the user types while a script runs stops the script and goes no
// further.
bool ZemloFrame::KeyPressed(const KeyEvent& key)
{
    return StopScriptByKey() || m_terminal.HandleKeyDown(key);
}

bool ZemloFrame::CharacterTyped(const KeyEvent& key)
{
    return StopScriptByKey() || m_terminal.HandleKeyChar(key);
}

bool ZemloFrame::ReadsCapsLock() const
{
    return m_terminal.Settings().ignoreCapLock;
}

bool ZemloFrame::MenuShortcutsOn() const
{
    return m_profile->UseAccel;
}

void ZemloFrame::TouchAt(int x, int y)
{
    if (m_terminal.CanSend())
        m_terminal.SendTouch(x, y);
}

void ZemloFrame::ExternalInput(int value)
{
    m_terminal.SendExternal(value);
}
