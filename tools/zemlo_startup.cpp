// zemlo-startup: how long Zemlo takes to show its window, and what it holds
// in memory once it shows.
//
//   zemlo-startup --zemlo PROGRAM [--zemlo OTHER]... [--xterm PROGRAM] [--also PROGRAM]...
//                [--launches N] [--memory-launches N] [--mappings N]
//
// Runs on an X display of its own (make startup starts one under Xvfb).
// Each round launches, one after the other:
//   - "zemlo HOST PORT": Zemlo connecting to a loopback host of the tool's
//     that fills the display with one colour as soon as it is connected;
//   - "zemlo" without arguments: the connection dialog;
//   - with --xterm, xterm running cat, for comparison, and each --also
//     program (a bare toolkit window, say) without arguments;
// and times from the fork to the MapNotify of the program's first window
// (and, for the host case, to that colour covering most of the window).
// The Zemlo cases run twice a round: as the first GTK program on a display
// (the root window's GDK_VISUALS property, which GTK leaves there for
// later programs, removed first) and as a later one (property kept).
// Median and minimum over N launches (default 20) come out per case, then
// the resident memory 3 s after mapping, read from /proc/PID/smaps_rollup
// (median of --memory-launches launches, default 3): resident, of it file-backed and anonymous.
// Several --zemlo programs (a build before and after a change) are
// measured side by side, each case named by the program's path.
// A second window's cost is the difference between one and two host
// windows opened from profiles. --mappings N lists the N mappings holding
// most resident memory in the first-launch host case.
// A measurement, not a test: it exits 0 unless a case gave no figure, and
// says which.
//
// Threading: the host runs on a thread of its own; X and the programs under
// test are driven from the main thread.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launched_program.h"
#include "loopback_listener.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kMapTimeout = std::chrono::seconds(20);
constexpr auto kMemorySettle = std::chrono::seconds(3);
constexpr uint32_t kFillColor = 0xFF00FF;  // what the host fills the display with

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// --- the host ------------------------------------------------------------------------

// ASCII protocol: PLATO mode, background colour kFillColor, full erase.
std::string FillBytes()
{
    std::string bytes = "\x1b\x02\x1b"
                        "b";
    for (int part = 0; part < 4; ++part)
        bytes += static_cast<char>(0x40 | ((kFillColor >> (6 * part)) & 0x3F));
    return bytes + "\x1b\x0c";
}

// Accepts connections, one at a time, sends each the fill and keeps it
// open until the terminal goes.
class FillHost {
public:
    bool Listen()
    {
        return m_server.Start(4, [this](int listener) { Serve(listener); });
    }
    ~FillHost()
    {
        m_stopping = true;
        m_server.Stop();
    }
    int Port() const { return m_server.Port(); }

private:
    void Serve(int listener)
    {
        const std::string fill = FillBytes();
        while (!m_stopping) {
            const int s = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (s < 0)
                return;
            std::thread([s, fill] {
                if (send(s, fill.data(), fill.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(fill.size())) {
                    char buffer[256];
                    while (read(s, buffer, sizeof buffer) > 0) {
                    }
                }
                close(s);
            }).detach();
        }
    }

    std::atomic<bool> m_stopping{false};
    LoopbackServer m_server;
};

// --- X side ----------------------------------------------------------------------

class ScreenWatch {
public:
    explicit ScreenWatch(Display* display) : m_display(display), m_root(DefaultRootWindow(display))
    {
        XErrorCount();
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        m_visualsAtom = XInternAtom(m_display, "GDK_VISUALS", False);
    }

    // The display as a first GTK program finds it.
    void ForgetVisuals()
    {
        XDeleteProperty(m_display, m_root, m_visualsAtom);
        XSync(m_display, False);
    }

    void DiscardEvents()
    {
        XSync(m_display, False);
        XEvent event;
        while (XPending(m_display))
            XNextEvent(m_display, &event);
    }

    // Waits for a window of the process to be mapped; the window.
    std::optional<Window> AwaitMap(pid_t pid)
    {
        const Clock::time_point deadline = Clock::now() + kMapTimeout;
        while (Clock::now() < deadline) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && WindowOfProcess(m_display, event.xmap.window, m_pidAtom, pid))
                    return event.xmap.window;
            }
            pollfd wait{ConnectionNumber(m_display), POLLIN, 0};
            poll(&wait, 1, 50);
        }
        return std::nullopt;
    }

    // Waits until most of the window shows the fill colour.
    bool AwaitFill(Window window)
    {
        XWindowAttributes a;
        const Clock::time_point deadline = Clock::now() + kMapTimeout;
        while (Clock::now() < deadline) {
            if (!XGetWindowAttributes(m_display, window, &a))
                return false;
            if (FillPixels(window, a.width, a.height) >= 512 * 512 * 3 / 4)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    long FillPixels(Window window, int width, int height)
    {
        XImage* image = XGetImage(m_display, window, 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        long count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                count += (XGetPixel(image, x, y) & 0xFFFFFF) == kFillColor;
        XDestroyImage(image);
        return count;
    }

    Display* m_display;
    Window m_root;
    Atom m_pidAtom, m_visualsAtom;
};

// --- memory ----------------------------------------------------------------------

struct Memory {
    double residentMb = 0, fileMb = 0, anonymousMb = 0;
};

std::optional<Memory> MemoryOf(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::map<std::string, long> fields;
    std::string line, key;
    while (std::getline(rollup, line)) {
        long kb = 0;
        if (std::istringstream(line) >> key >> kb)
            fields[key] = kb;
    }
    if (!fields.count("Rss:"))
        return std::nullopt;
    const double rss = fields["Rss:"] / 1024.0, anonymous = fields["Anonymous:"] / 1024.0;
    return Memory{rss, rss - anonymous, anonymous};
}

// The mappings holding most resident memory, summed by what they map.
void ReportMappings(pid_t pid, int count)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, long> byName;
    std::string line, name;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "Rss:") {
            long kb = 0;
            fields >> kb;
            byName[name.empty() ? "[anonymous]" : name] += kb;
        } else if (first.find('-') != std::string::npos && first.back() != ':') {
            std::string skip;
            fields >> skip >> skip >> skip >> skip;
            std::getline(fields >> std::ws, name);
        }
    }
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto& [mapped, kb] : byName)
        sorted.emplace_back(kb, mapped);
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("largest resident mappings:\n");
    for (int i = 0; i < count && i < static_cast<int>(sorted.size()); ++i)
        std::printf("  %8.1f MB  %s\n", sorted[i].first / 1024.0, sorted[i].second.c_str());
}

// --- cases -----------------------------------------------------------------------

struct Case {
    std::string name;
    std::vector<std::string> argv;
    bool freshDisplay = false;  // as the first GTK program on the display
    bool awaitFill = false;     // also time the host's first bytes on the screen
    std::vector<double> mapped, filled;
    std::vector<Memory> memory;
};

struct Launch {
    std::optional<double> mappedMs, filledMs;
    std::optional<Memory> memory;
};

Launch LaunchOnce(ScreenWatch& screen, const Case& c, const std::string& home, bool readMemory, int mappings = 0)
{
    Launch result;
    if (c.freshDisplay)
        screen.ForgetVisuals();
    screen.DiscardEvents();
    const Clock::time_point start = Clock::now();
    LaunchedProgram program(c.argv, home);
    const std::optional<Window> window = screen.AwaitMap(program.Pid());
    if (!window)
        return result;
    result.mappedMs = Milliseconds(Clock::now() - start);
    if (c.awaitFill) {
        if (!screen.AwaitFill(*window))
            return result;
        result.filledMs = Milliseconds(Clock::now() - start);
    }
    if (readMemory) {
        std::this_thread::sleep_for(kMemorySettle);
        result.memory = MemoryOf(program.Pid());
        if (mappings > 0)
            ReportMappings(program.Pid(), mappings);
    }
    return result;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Minimum(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// One line of figures; false when the case gave none.
bool ReportTimes(const char* what, const std::string& name, const std::vector<double>& samples, int launches)
{
    if (samples.empty()) {
        std::printf("%-44s %-22s no figure (%d launches failed)\n", name.c_str(), what, launches);
        return false;
    }
    std::printf("%-44s %-22s median %7.1f ms   min %7.1f ms   (%zu of %d launches)\n", name.c_str(), what,
                Median(samples), Minimum(samples), samples.size(), launches);
    return true;
}

std::vector<double> Field(const std::vector<Memory>& memory, double Memory::*field)
{
    std::vector<double> values;
    for (const Memory& m : memory)
        values.push_back(m.*field);
    return values;
}

bool ReportMemory(const Case& c)
{
    if (c.memory.empty()) {
        std::printf("%-44s memory: no figure\n", c.name.c_str());
        return false;
    }
    std::printf("%-44s resident %6.1f MB   file-backed %6.1f MB   anonymous %6.1f MB\n", c.name.c_str(),
                Median(Field(c.memory, &Memory::residentMb)), Median(Field(c.memory, &Memory::fileMb)),
                Median(Field(c.memory, &Memory::anonymousMb)));
    return true;
}

void WriteProfile(const std::string& home, const std::string& name, int port)
{
    const std::string dir = home + "/.local/share/zemlo";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/" + name + ".ppf") << "host=127.0.0.1\nport=" << port << "\n";
}

struct Options {
    std::vector<std::string> zemlo;  // more than one: side by side, named by their paths
    std::string xterm;
    std::vector<std::string> also;  // other programs, timed to their window as xterm is
    int launches = 20;
    int memoryLaunches = 3;
    int mappings = 0;
};

int Usage()
{
    std::fprintf(stderr, "usage: zemlo-startup --zemlo PROGRAM [--zemlo OTHER]... [--xterm PROGRAM] [--also PROGRAM]... "
                         "[--launches N] [--memory-launches N] [--mappings N]\n");
    return 2;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    if (argc % 2 == 0)
        return false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--zemlo")
            options.zemlo.push_back(argv[i + 1]);
        else if (arg == "--xterm")
            options.xterm = argv[i + 1];
        else if (arg == "--also")
            options.also.push_back(argv[i + 1]);
        else if (arg == "--launches")
            options.launches = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--memory-launches")
            options.memoryLaunches = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--mappings")
            options.mappings = std::max(0, std::atoi(argv[i + 1]));
        else
            return false;
    }
    return !options.zemlo.empty();
}

// The name a program's cases go by: "zemlo", or its path beside others.
std::string Label(const Options& options, const std::string& zemlo)
{
    return options.zemlo.size() == 1 ? "zemlo" : zemlo;
}

std::vector<Case> Cases(const Options& options, int port)
{
    std::vector<Case> cases;
    for (const std::string& zemlo : options.zemlo) {
        const std::string name = Label(options, zemlo);
        const std::vector<std::string> host = {zemlo, "127.0.0.1", std::to_string(port)};
        cases.push_back({name + " HOST PORT, first GTK program", host, true, true, {}, {}, {}});
        cases.push_back({name + " HOST PORT, later launch", host, false, true, {}, {}, {}});
        cases.push_back({name + " (connection dialog), first GTK program", {zemlo}, true, false, {}, {}, {}});
        cases.push_back({name + " (connection dialog), later launch", {zemlo}, false, false, {}, {}, {}});
    }
    if (!options.xterm.empty())
        cases.push_back({"xterm -e cat", {options.xterm, "-geometry", "80x24", "-e", "cat"}, false, false, {}, {}, {}});
    for (const std::string& program : options.also)
        cases.push_back({program, {program}, false, false, {}, {}, {}});
    return cases;
}

// Resident memory of one window and of two, later launches.
bool MeasureSecondWindow(ScreenWatch& screen, const Options& options, const std::string& zemlo,
                         const std::string& home, int port)
{
    WriteProfile(home, "one", port);
    WriteProfile(home, "two", port);
    // The second window covers the first, so the fill is not awaited: both
    // have long connected when memory is read.
    const std::string name = Label(options, zemlo);
    Case one{name + " one.ppf", {zemlo, "one.ppf"}, false, false, {}, {}, {}};
    Case two{name + " one.ppf two.ppf", {zemlo, "one.ppf", "two.ppf"}, false, false, {}, {}, {}};
    for (int i = 0; i < options.memoryLaunches; ++i)
        for (Case* c : {&one, &two})
            if (const Launch l = LaunchOnce(screen, *c, home, true); l.memory)
                c->memory.push_back(*l.memory);
    const bool ok = ReportMemory(one) && ReportMemory(two);
    if (ok)
        std::printf("%-44s %+6.1f MB resident\n", (name + ": a second window").c_str(),
                    Median(Field(two.memory, &Memory::residentMb)) - Median(Field(one.memory, &Memory::residentMb)));
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "zemlo-startup: cannot open the X display\n");
        return 2;
    }
    char home[] = "/tmp/zemlo-startup-XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("zemlo-startup: mkdtemp");
        return 2;
    }
    FillHost host;
    if (!host.Listen()) {
        std::perror("zemlo-startup: listen");
        return 2;
    }
    ScreenWatch screen(display);
    std::vector<Case> cases = Cases(options, host.Port());
    // Round by round, so that every case sees the same load on the machine.
    for (int round = 0; round < options.launches; ++round)
        for (Case& c : cases) {
            const Launch l = LaunchOnce(screen, c, home, false);
            if (l.mappedMs)
                c.mapped.push_back(*l.mappedMs);
            if (l.filledMs)
                c.filled.push_back(*l.filledMs);
        }
    bool ok = true;
    for (const Case& c : cases) {
        ok = ReportTimes("to mapped window", c.name, c.mapped, options.launches) && ok;
        if (c.awaitFill)
            ok = ReportTimes("to host bytes shown", c.name, c.filled, options.launches) && ok;
    }
    std::fflush(stdout);
    for (int i = 0; i < options.memoryLaunches; ++i)
        for (Case& c : cases)
            if (const Launch l = LaunchOnce(screen, c, home, true, i == 0 && &c == &cases[0] ? options.mappings : 0);
                l.memory)
                c.memory.push_back(*l.memory);
    for (const Case& c : cases)
        ok = ReportMemory(c) && ok;
    for (const std::string& zemlo : options.zemlo)
        ok = MeasureSecondWindow(screen, options, zemlo, home, host.Port()) && ok;
    if (XErrorCount() > 0)
        std::printf("%d X errors ignored\n", XErrorCount());
    XCloseDisplay(display);
    std::filesystem::remove_all(home);
    return ok ? 0 : 1;
}
