// zemlo-latency: how long a key takes to come back as pixels on the screen.
//
//   zemlo-latency --zemlo PROGRAM [--keys N] [--xterm PROGRAM] [--trace 1]
//
// Runs on an X display of its own (make latency starts one under Xvfb).
// It plays a loopback echo host in the ASCII protocol's PLATO mode: every
// key the terminal sends is answered by drawing one character cell at a
// fixed spot, a letter and a blank in turn. Keys go in through the XTest
// extension and the screen region of that cell is polled with XGetImage
// until its pixels change; the time from the key to the change is one
// sample. Three figures come out, each as median and 90th percentile:
//   - Zemlo, key to echo;
//   - Zemlo, host to pixels: the host draws without a key, the time runs
//     from its write to the change on the screen;
//   - with --xterm, the same key-to-echo method for xterm running cat on a
//     pseudo-terminal (a letter and BackSpace in turn), for comparison.
// With --trace 1 Zemlo traces while it is measured (Ctrl+] before and
// after) and the tool adds the medians of the steps that its display timing
// trace lines name: receive to wake-up, decode, refresh to paint, paint.
// X errors (a window gone while it is searched, as under a window
// manager) are counted, not fatal; the programs it starts end with it.
// A measurement, not a test: it exits 0 unless it could not measure; a
// run without samples says "no figure" and exits 1.
//
// Threading: the host runs on a thread of its own; X and the programs
// under test are driven from the main thread.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "launched_program.h"
#include "loopback_listener.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEchoX = 256;  // display dots of the echoed cell
constexpr int kEchoY = 256;
constexpr auto kSampleTimeout = std::chrono::seconds(2);
constexpr auto kSettle = std::chrono::milliseconds(600);

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void Sleep(std::chrono::milliseconds d)
{
    std::this_thread::sleep_for(d);
}

// --- echo host -------------------------------------------------------------------

// The bytes that draw the echo cell: move to the cell, then text.
std::string EchoBytes(bool letter)
{
    std::string bytes;
    bytes += '\x1d';  // line mode: the first coordinate only moves
    bytes += static_cast<char>(0x20 | (kEchoY >> 5));
    bytes += static_cast<char>(0x60 | (kEchoY & 31));
    bytes += static_cast<char>(0x20 | (kEchoX >> 5));
    bytes += static_cast<char>(0x40 | (kEchoX & 31));
    bytes += '\x1f';  // text
    bytes += letter ? 'W' : ' ';
    return bytes;
}

class EchoHost {
public:
    bool Listen()
    {
        return m_server.Start(1, [this](int listener) { Serve(listener); });
    }
    ~EchoHost()
    {
        if (m_socket >= 0)
            shutdown(m_socket, SHUT_RDWR);
        m_server.Stop();
        if (m_socket >= 0)
            close(m_socket);
    }
    int Port() const { return m_server.Port(); }
    bool Connected() const { return m_connected.load(); }
    // Keys answered so far.
    int Echoes() const { return m_echoes.load(); }
    // The host draws on its own; returns when the bytes are written.
    void Draw() { Toggle(); }

private:
    void Serve(int listener)
    {
        const int s = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0)
            return;
        int on = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_socket = s;
        // PLATO mode, a cleared screen and the blank cell.
        const std::string setup = std::string("\x1b\x02\x1b\x0c") + EchoBytes(false);
        Write(setup);
        m_connected = true;
        char buffer[256];
        while (read(s, buffer, sizeof buffer) > 0) {
            if (m_answerKeys.load()) {
                Toggle();
                ++m_echoes;
            }
        }
    }
    void Toggle()
    {
        std::lock_guard<std::mutex> hold(m_writeLock);
        m_letter = !m_letter;
        Write(EchoBytes(m_letter));
    }
    void Write(const std::string& bytes)
    {
        if (send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0)
            std::perror("zemlo-latency: send");
    }

public:
    std::atomic<bool> m_answerKeys{false};

private:
    int m_socket = -1;
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_echoes{0};
    std::mutex m_writeLock;
    bool m_letter = false;
    LoopbackServer m_server;  // last: its thread goes before the members it uses
};

// --- X side ----------------------------------------------------------------------

struct Region {
    int x = 0, y = 0, width = 0, height = 0;
};

class ScreenProbe {
public:
    explicit ScreenProbe(Display* display) : m_display(display), m_root(DefaultRootWindow(display)) {}

    std::vector<uint32_t> Grab(const Region& r) const
    {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(m_display, m_root, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.reserve(static_cast<size_t>(r.width) * r.height);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return pixels;
    }

    // The smallest region around the pixels that differ, inside r.
    static std::optional<Region> Difference(const Region& r, const std::vector<uint32_t>& a,
                                            const std::vector<uint32_t>& b)
    {
        int left = r.width, right = -1, top = r.height, bottom = -1;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (a[static_cast<size_t>(y) * r.width + x] != b[static_cast<size_t>(y) * r.width + x]) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right < 0)
            return std::nullopt;
        return Region{r.x + left, r.y + top, right - left + 1, bottom - top + 1};
    }

    // Polls r until it differs from before; the moment it was seen.
    std::optional<Clock::time_point> WaitForChange(const Region& r, const std::vector<uint32_t>& before) const
    {
        const Clock::time_point deadline = Clock::now() + kSampleTimeout;
        while (Clock::now() < deadline) {
            if (Grab(r) != before)
                return Clock::now();
        }
        return std::nullopt;
    }

    // A mapped window of the process that carries its _NET_WM_PID (a
    // top-level window, or the client inside a window manager's frame),
    // with its screen region.
    std::optional<std::pair<Window, Region>> FindWindowOf(pid_t pid) const
    {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
        if (pidAtom == None)
            return std::nullopt;
        return FindBelow(m_root, pidAtom, pid, kSearchDepth);
    }

    void Focus(Window w)
    {
        XRaiseWindow(m_display, w);
        XSetInputFocus(m_display, w, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    void Key(KeySym symbol, bool control = false)
    {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        const KeyCode controlCode = XKeysymToKeycode(m_display, XK_Control_L);
        if (control)
            XTestFakeKeyEvent(m_display, controlCode, True, 0);
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        if (control)
            XTestFakeKeyEvent(m_display, controlCode, False, 0);
        XFlush(m_display);
    }

private:
    static constexpr int kSearchDepth = 3;

    std::optional<std::pair<Window, Region>> FindBelow(Window parentWindow, Atom pidAtom, pid_t pid,
                                                       int depth) const
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        std::optional<std::pair<Window, Region>> found;
        if (depth == 0 || !XQueryTree(m_display, parentWindow, &root, &parent, &children, &count))
            return std::nullopt;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_display, children[i], &a) || a.map_state != IsViewable)
                continue;
            if (WindowOfProcess(m_display, children[i], pidAtom, pid)) {
                int x = 0, y = 0;
                Window child;
                XTranslateCoordinates(m_display, children[i], m_root, 0, 0, &x, &y, &child);
                found = std::make_pair(children[i], Region{x, y, a.width, a.height});
            } else {
                found = FindBelow(children[i], pidAtom, pid, depth - 1);
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    Display* m_display;
    Window m_root;
};

// --- programs under test ---------------------------------------------------------

template <class Condition>
bool WaitUntil(Condition condition, std::chrono::seconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        Sleep(std::chrono::milliseconds(20));
    }
    return true;
}

std::optional<std::pair<Window, Region>> AwaitWindow(ScreenProbe& screen, pid_t pid)
{
    std::optional<std::pair<Window, Region>> window;
    WaitUntil([&] { return (window = screen.FindWindowOf(pid)).has_value(); }, std::chrono::seconds(20));
    return window;
}

struct Figures {
    std::vector<double> samples;
    int missed = 0;
};

// One line of figures; false when there are none.
bool Report(const char* what, Figures f)
{
    if (f.samples.empty()) {
        std::printf("%-32s no figure (%d missed)\n", what, f.missed);
        std::fflush(stdout);
        return false;
    }
    std::sort(f.samples.begin(), f.samples.end());
    const auto at = [&](double q) { return f.samples[static_cast<size_t>(q * (f.samples.size() - 1) + 0.5)]; };
    std::printf("%-32s median %6.2f ms   p90 %6.2f ms   (%zu samples, %d missed)\n", what, at(0.5), at(0.9),
                f.samples.size(), f.missed);
    std::fflush(stdout);
    return true;
}

// One sample per stimulus: poll the region until it changes.
template <class Stimulus>
Figures Measure(ScreenProbe& screen, const Region& region, int count, Stimulus stimulus)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(20, 45);
    Figures f;
    for (int i = 0; i < count; ++i) {
        // A varying gap, so that samples do not lock to a frame phase.
        Sleep(std::chrono::milliseconds(pause(random)));
        const std::vector<uint32_t> before = screen.Grab(region);
        const Clock::time_point start = Clock::now();
        stimulus(i);
        if (const auto seen = screen.WaitForChange(region, before))
            f.samples.push_back(Milliseconds(*seen - start));
        else
            ++f.missed;
    }
    return f;
}

// The screen cell that a stimulus changes, found by comparing the window
// before and after it.
std::optional<Region> Calibrate(ScreenProbe& screen, const Region& window, const std::function<void()>& stimulus)
{
    const std::vector<uint32_t> before = screen.Grab(window);
    stimulus();
    Sleep(kSettle);
    const auto cell = ScreenProbe::Difference(window, before, screen.Grab(window));
    if (cell)
        std::printf("polling %dx%d pixels at %d,%d\n", cell->width, cell->height, cell->x, cell->y);
    return cell;
}

// The medians of the steps in Zemlo's display timing trace lines.
void ReportTraceSteps(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        std::fprintf(stderr, "zemlo-latency: no trace file %s\n", path.c_str());
        return;
    }
    const char* names[] = {"receive to wake-up", "decode", "refresh to paint", "paint"};
    Figures steps[4];
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        const char* at = std::strstr(line, "display timing: ");
        long long us[4];
        if (at && std::sscanf(at, "display timing: receive to wake-up %lld us, decode %lld us, refresh to paint %lld "
                                  "us, paint %lld us", &us[0], &us[1], &us[2], &us[3]) == 4)
            for (int i = 0; i < 4; ++i)
                steps[i].samples.push_back(us[i] / 1000.0);
    }
    std::fclose(file);
    for (int i = 0; i < 4; ++i)
        Report((std::string("  trace: ") + names[i]).c_str(), steps[i]);
}

bool MeasureZemlo(ScreenProbe& screen, const std::string& program, const std::string& home, int keys, bool trace)
{
    EchoHost host;
    if (!host.Listen()) {
        std::perror("zemlo-latency: listen");
        return false;
    }
    LaunchedProgram zemlo({program, "127.0.0.1", std::to_string(host.Port())}, home);
    const auto window = AwaitWindow(screen, zemlo.Pid());
    if (!window || !WaitUntil([&] { return host.Connected(); }, std::chrono::seconds(20))) {
        std::fprintf(stderr, "zemlo-latency: no Zemlo window or no connection\n");
        return false;
    }
    Sleep(kSettle);
    screen.Focus(window->first);
    const auto cell = Calibrate(screen, window->second, [&] { host.Draw(); });
    if (!cell) {
        std::fprintf(stderr, "zemlo-latency: the echo cell did not show in the Zemlo window\n");
        return false;
    }
    const auto toggleTrace = [&] {
        screen.Key(XK_bracketright, true);
        Sleep(kSettle);
    };
    if (trace)
        toggleTrace();
    bool figures = Report("zemlo host to pixels", Measure(screen, *cell, keys, [&](int) { host.Draw(); }));
    host.m_answerKeys = true;
    figures = Report("zemlo key to echo", Measure(screen, *cell, keys, [&](int) { screen.Key(XK_x); })) && figures;
    host.m_answerKeys = false;
    if (host.Echoes() < keys)
        std::fprintf(stderr, "zemlo-latency: the host answered %d of %d keys\n", host.Echoes(), keys);
    if (trace) {
        toggleTrace();
        ReportTraceSteps(home + "/zemlo" + std::to_string(zemlo.Pid()) + ".trc");
    }
    return figures;
}

bool MeasureXterm(ScreenProbe& screen, const std::string& program, const std::string& home, int keys)
{
    LaunchedProgram xterm({program, "-geometry", "20x3", "-e", "cat"}, home);
    const auto window = AwaitWindow(screen, xterm.Pid());
    if (!window) {
        std::fprintf(stderr, "zemlo-latency: no xterm window\n");
        return false;
    }
    Sleep(kSettle);
    screen.Focus(window->first);
    const auto cell = Calibrate(screen, window->second, [&] { screen.Key(XK_x); });
    if (!cell) {
        std::fprintf(stderr, "zemlo-latency: the typed letter did not show in xterm\n");
        return false;
    }
    // The letter is there; BackSpace and the letter take turns.
    return Report("xterm key to echo",
                  Measure(screen, *cell, keys, [&](int i) { screen.Key(i % 2 ? XK_x : XK_BackSpace); }));
}

int Usage()
{
    std::fprintf(stderr, "usage: zemlo-latency --zemlo PROGRAM [--keys N] [--xterm PROGRAM] [--trace 1]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string zemlo, xterm;
    int keys = 100;
    bool trace = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--zemlo")
            zemlo = argv[i + 1];
        else if (arg == "--xterm")
            xterm = argv[i + 1];
        else if (arg == "--trace")
            trace = std::atoi(argv[i + 1]) != 0;
        else if (arg == "--keys")
            keys = std::max(1, std::atoi(argv[i + 1]));
        else
            return Usage();
    }
    if (zemlo.empty() || argc % 2 == 0)
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "zemlo-latency: cannot open the X display\n");
        return 2;
    }
    XErrorCount();  // a window gone while it is searched is no reason to end
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "zemlo-latency: the X server has no XTest extension\n");
        return 2;
    }
    char home[] = "/tmp/zemlo-latency-XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("zemlo-latency: mkdtemp");
        return 2;
    }
    ScreenProbe screen(display);
    bool ok = MeasureZemlo(screen, zemlo, home, keys, trace);
    if (!xterm.empty())
        ok = MeasureXterm(screen, xterm, home, keys) && ok;
    if (XErrorCount() > 0)
        std::printf("%d X errors ignored (windows gone while searched)\n", XErrorCount());
    if (!ok)
        std::printf("zemlo-latency: a run gave no figure\n");
    XCloseDisplay(display);
    std::filesystem::remove_all(home);
    return ok ? 0 : 1;
}
