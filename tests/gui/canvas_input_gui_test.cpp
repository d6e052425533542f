// The canvas's mouse and keys as its host receives them, in-process with a
// real canvas in a plain top-level window (no terminal behind it).
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "engine/pc_keys.h"
#include "window/canvas_host.h"
#include "window/zemlo_canvas.h"

namespace {

// Feeds made-up mouse and key events straight into a canvas and compares what comes out at its
// host with exact lists. The fixture fixes the geometry first, then builds frame and canvas around
// a recording host; each test sends events through the canvas's event handler and reads the host's
// vectors afterwards. ProcessEvent runs the handlers before it returns, so no event loop is needed
// between sending and checking. The vectors keep the order of the calls, and a call too many fails
// a test as surely as a missing one.
struct Point {
    int x;
    int y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// Records what the canvas hands on; paints nothing.
class RecordingCanvasHost : public CanvasHost {
public:
    const DisplayGeometry& Geometry() const override { return geometry; }
    bool FullScreenMode() const override { return false; }
    bool FancyScale() const override { return false; }
    const SelectionRegion& Selection() const override { return selection; }
    const wxBitmap& DisplayBitmap() override { return bitmap; }
    const wxBitmap& SelectionBitmap() override { return bitmap; }
    const uint32_t* PaintPixels() const override { return nullptr; }
    wxBitmap& HiResBitmap() override { return bitmap; }
    bool PaintDisplaySurface(wxDC&) override { return true; }
    bool PaintDisplaySurface(cairo_t*) override { return true; }
    void PaintBegins() override {}
    void PaintEnds(const wxRect&) override {}
    bool KeyPressed(const KeyEvent& key) override
    {
        keysPressed.push_back(key.code);
        return true;
    }
    bool CharacterTyped(const KeyEvent& key) override
    {
        charactersTyped.push_back(key.code);
        return true;
    }
    bool ReadsCapsLock() const override { return false; }
    bool MenuShortcutsOn() const override { return false; }
    void TouchAt(int x, int y) override { touches.push_back({x, y}); }
    void ExternalInput(int value) override { externalInput.push_back(value); }
    void ClearSelection() override { ++selectionClears; }
    void UpdateSelection(int x, int y, int startX, int startY) override
    {
        // Both lists grow together, so entry i of the ends and entry i of the starts come from the
        // same call.
        selectionEnds.push_back({x, y});
        selectionStarts.push_back({startX, startY});
    }
    wxMenu* ContextMenu() override { return nullptr; }

    DisplayGeometry geometry;
    SelectionRegion selection;
    // Never given an image; the three bitmap getters all hand out this one object.
    wxBitmap bitmap;
    std::vector<int> keysPressed;
    std::vector<int> charactersTyped;
    std::vector<Point> touches;
    std::vector<int> externalInput;
    int selectionClears = 0;
    std::vector<Point> selectionStarts;
    std::vector<Point> selectionEnds;
};

class CanvasInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Twice the size, margins of 5 dots: dot (x, y) is at canvas pixel
        // (2 (x + 5), 2 (511 - y + 5)).
        m_host.geometry.xScale = 2.0f;
        m_host.geometry.yScale = 2.0f;
        m_frame = new wxFrame(nullptr, wxID_ANY, "canvas");
        m_canvas = new ZemloCanvas(m_frame, m_host);
    }
    // The canvas is a child of the frame and goes with it, so it must not be deleted separately.
    void TearDown() override { m_frame->Destroy(); }

    // The inverse of the mapping under test. Display rows count upwards and canvas pixels
    // downwards, hence 511 - y: dot (0, 0) is at pixel (10, 1032), dot (511, 511) at (1032, 10).
    // Coordinates outside 0 to 511 are allowed and give points on the margins.
    static wxPoint AtDot(int x, int y) { return wxPoint(2 * (x + 5), 2 * (511 - y + 5)); }
    void Mouse(wxEventType type, const wxPoint& at, bool leftDown)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        // Held state is separate from the event type: a motion counts as dragging only with this
        // set, and a release carries false.
        event.m_leftDown = leftDown;
        m_canvas->GetEventHandler()->ProcessEvent(event);
    }
    void Drag(const wxPoint& from, const wxPoint& to)
    {
        Mouse(wxEVT_LEFT_DOWN, from, true);
        Mouse(wxEVT_MOTION, to, true);
        Mouse(wxEVT_LEFT_UP, to, false);
    }

    RecordingCanvasHost m_host;
    wxFrame* m_frame = nullptr;
    ZemloCanvas* m_canvas = nullptr;
};

TEST_F(CanvasInputTest, ADragSelectsInDisplayDots)
{
    Drag(AtDot(10, 500), AtDot(100, 400));
    EXPECT_EQ(m_host.selectionClears, 1);
    // Three events give one clear and two updates. Both updates are equal because the motion and
    // the release are at the same point while the start stays at the press, pixel (30, 32): 30 / 2
    // - 5 = 10 and 511 + 5 - 32 / 2 = 500.
    const std::vector<Point> start = {{10, 500}, {10, 500}};
    const std::vector<Point> end = {{100, 400}, {100, 400}};
    EXPECT_EQ(m_host.selectionStarts, start);
    EXPECT_EQ(m_host.selectionEnds, end);
}

// A release is a touch only while the host has touch input on, and only on
// the display, not on its margins.
TEST_F(CanvasInputTest, AReleaseOnTheDisplayTouchesWhileTouchIsOn)
{
    Drag(AtDot(20, 30), AtDot(20, 30));
    EXPECT_TRUE(m_host.touches.empty());
    m_canvas->SetTouchEnabled(true);
    for (const wxPoint& at : {AtDot(20, 30), AtDot(-1, 30), AtDot(0, 0), AtDot(20, 512), AtDot(511, 511),
                              AtDot(512, 30), AtDot(20, -1)})
        Drag(at, at);
    // Three of the seven points lie on the display. The other four miss it by a single dot, one on
    // each side: x = -1 is pixel 8, left of the display's first pixel 10, and x = 512 is pixel
    // 1034, just past its last, 1033.
    const std::vector<Point> dots = {{20, 30}, {0, 0}, {511, 511}};
    EXPECT_EQ(m_host.touches, dots);
}

TEST_F(CanvasInputTest, TheWheelSendsExternalInputUpAndDown)
{
    for (int rotation : {120, -120}) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        // One notch is a rotation of a whole delta, so the two events are one notch up, then one
        // down.
        event.m_wheelDelta = 120;
        m_canvas->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(m_host.externalInput, (std::vector<int>{254, 1}));
}

TEST_F(CanvasInputTest, KeysReachTheHostInTheTranslationsCodes)
{
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = WXK_F6;
    m_canvas->GetEventHandler()->ProcessEvent(press);
    // A key-down sent by hand is not followed by a character event as a real key's is, so the
    // character is sent on its own. Each list must then hold just its own key.
    wxKeyEvent typed(wxEVT_CHAR);
    typed.m_keyCode = 'a';
    typed.m_uniChar = 'a';
    m_canvas->GetEventHandler()->ProcessEvent(typed);
    EXPECT_EQ(m_host.keysPressed, std::vector<int>{PcKeyF6});
    EXPECT_EQ(m_host.charactersTyped, std::vector<int>{'a'});
}

}  // namespace
