// RecordingHost: the recording terminal host; see recording_host.h.
#include "recording_host.h"

// These methods stand in for a window and its fonts: requests are stored in public fields, and
// answers come from fields the test sets beforehand. Only the clock and the operating system query
// can reach the real system.
bool RecordingFonts::Measure(const OutlineFont&, char32_t, int& measuredWidth, int& measuredHeight)
{
    measuredWidth = width;
    measuredHeight = height;
    return available;
}

void RecordingFonts::Draw(const FontDrawRequest& request, uint32_t*, const PixelLayout&)
{
    drawn.push_back(request);
}

std::vector<unsigned char> RecordingHost::TakeSentBytes()
{
    std::vector<unsigned char> bytes;
    for (const auto& send : sent)
        bytes.insert(bytes.end(), send.begin(), send.end());
    // Emptying the list makes the next call return only bytes sent after this one.
    sent.clear();
    return bytes;
}

void RecordingHost::SetTouchEnabled(bool enabled)
{
    touchEnabled = enabled;
    ++touchCalls;
}

void RecordingHost::ShowConnectionFailure(int code, const std::string& text)
{
    failureCode = code;
    failureText = text;
}

bool RecordingHost::FloppyImageAllowed(int drive, const std::string& path)
{
    floppyImagesAsked.emplace_back(drive, path);
    return floppyImagesAllowed;
}

bool RecordingHost::RunMenuShortcut(int key)
{
    // The key is recorded even when the window has no command for it and the answer is false.
    shortcutsRun.push_back(key);
    return menuShortcuts.count(key) != 0;
}

int64_t RecordingHost::SteadyNanoseconds() const
{
    if (!manualClock)
        return SystemSteadyNanoseconds();
    // The step is added before the reading is returned: from 1 with a step of 10, the first two
    // readings are 11 and 21.
    now += clockStep;
    return now;
}

void RecordingHost::OperatingSystem(int& identifier, int& major, int& minor) const
{
    SystemOperatingSystem(identifier, major, minor);
}
