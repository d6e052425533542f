// ZemloFrame as its canvas's host: the input the canvas hands on, to the
// terminal; see canvas_host.h.
#include "profiles/profile_settings.h"
#include "window/zemlo_frame.h"

const uint32_t* ZemloFrame::PaintPixels() const
{
    return Display().Pixels();
}

bool ZemloFrame::KeyPressed(const KeyEvent& key)
{
    return HandleKeyDown(key);
}

bool ZemloFrame::CharacterTyped(const KeyEvent& key)
{
    return HandleKeyChar(key);
}

bool ZemloFrame::ReadsCapsLock() const
{
    return Settings().ignoreCapLock;
}

bool ZemloFrame::MenuShortcutsOn() const
{
    return m_profile->UseAccel;
}

void ZemloFrame::TouchAt(int x, int y)
{
    if (CanSend())
        SendTouch(x, y);
}

void ZemloFrame::ExternalInput(int value)
{
    SendExternal(value);
}
