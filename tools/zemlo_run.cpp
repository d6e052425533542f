// zemlo-run: runs a script against a PLATO host, or MicroTutor booted
// from a floppy image, without a window.
//
//   zemlo-run [--profile NAME.ppf | HOST [PORT]] [--boot IMAGE.mte]
//             [--trace FILE] [--timeout SECONDS] [--verbose] [--fail-snap] SCRIPT
//   zemlo-run --help | --version
//
// The script (run_script.h; "-" reads it from standard input) is parsed
// whole before anything connects. The host connection is the window's
// (protocol detection, flow control, pacing); the profile's settings, or
// the defaults, drive the terminal. Exit status 0 when the script ends, 1
// when a wait or the whole run times out (the screen text is printed), 2
// for a bad script or option, a failed connection, an output that cannot be
// written, or a host that ends the session before the script does.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <fstream>
#include <memory>
#include <string>

#include <wx/init.h>

#include "app/command_line.h"
#include "engine/trace_file.h"
#include "info_options.h"
#include "net/host_connection.h"
#include "profiles/profile_settings.h"
#include "profiles/terminal_settings_from_profile.h"
#include "script/run_script.h"
#include "run_terminal.h"
#include "script/script_runner.h"

namespace {

// Turns the command line into Options, overlays a profile and the boot image on the terminal
// settings, and lets one loop drive the terminal and the script together. main parses options and
// script first, then builds the RunTerminal and, on top of its Target, the ScriptRunner. Start
// opens the trace and connects or boots. Session::Run then alternates between serving timers,
// decoding host output and advancing the script, and sleeps when none of them has work. Its result
// becomes the exit status. The order matters: ApplyProfile clears the floppy settings, so the boot
// image is set after it.
constexpr int kStatusTimedOut = 1;
constexpr int kStatusError = 2;

// Filled by ParseOptions; for a profile that does not boot, ApplyProfile then overwrites host and
// port. Session keeps a reference to it and builds its messages from it.
struct Options {
    std::string profile, host, boot, trace, script;
    long port = HostForm().port;
    double timeoutSeconds = 0;  // 0 = none
    bool verbose = false;
    bool failSnap = false;
};

const char kUsage[] =
    "usage: zemlo-run [--profile NAME.ppf | HOST [PORT]] [--boot IMAGE.mte] [--trace FILE]\n"
    "                 [--timeout SECONDS] [--verbose] [--fail-snap] SCRIPT\n"
    "       zemlo-run --help | --version\n";

const char kOptions[] =
    "\n"
    "Runs a script against a PLATO host, or MicroTutor booted from a floppy\n"
    "image, without a window: waits for screen text, types text and keys,\n"
    "writes screen images, screen text and traces. SCRIPT - reads standard input.\n"
    "\n"
    "  --profile NAME.ppf  connect (or boot) as the profile says, with its settings\n"
    "  --boot IMAGE.mte    boot MicroTutor from the floppy image instead of connecting\n"
    "  --trace FILE        trace the whole run to FILE\n"
    "  --timeout SECONDS   give up when the whole run takes longer (status 1)\n"
    "  --verbose           print each step and the time it took\n"
    "  --fail-snap         when a wait times out, write SCRIPT.fail.png beside the script\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "\n"
    "Exit status: 0 the script ended, 1 a wait timed out, 2 a bad script, a failed\n"
    "connection or a host that ended the session early.\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return kStatusError;
}

// Collects options in any order and sorts out the bare arguments at the end, since only their
// number tells what they are. Returns false for anything malformed, and main then prints the
// usage.
bool ParseOptions(int argc, char** argv, Options& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The options that take a string share one path through this pointer; null means the
        // argument is --timeout, a flag or a bare argument.
        std::string* target = arg == "--profile" ? &options.profile
                              : arg == "--boot"  ? &options.boot
                              : arg == "--trace" ? &options.trace
                                                 : nullptr;
        if (target || arg == "--timeout") {
            // The next argument is taken as the value even when it starts with a dash; an option
            // at the very end has no value and fails.
            if (++i >= argc) return false;
            if (target) {
                *target = argv[i];
                continue;
            }
            char* end = nullptr;
            options.timeoutSeconds = std::strtod(argv[i], &end);
            // Trailing text such as "10s" leaves *end set. The negated comparison also rejects
            // NaN, which a plain <= 0 test would let through, and an empty value, which converts
            // to 0.
            if (*end || !(options.timeoutSeconds > 0) || !std::isfinite(options.timeoutSeconds)) return false;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--fail-snap") {
            options.failSnap = true;
        } else if (arg == "-" || arg.empty() || arg[0] != '-') {
            // A lone "-" is the script on standard input, so it has to be accepted before the test
            // for a leading dash.
            positional.push_back(arg);
        } else {
            return false;
        }
    }
    if (positional.empty() || positional.size() > 3) return false;
    // The script is the last bare argument. "host 8005 login.txt" gives script login.txt, host and
    // port 8005; "login.txt" alone leaves the host empty.
    options.script = positional.back();
    positional.pop_back();
    if (!positional.empty()) options.host = positional[0];
    if (positional.size() == 2) {
        char* end = nullptr;
        options.port = std::strtol(positional[1].c_str(), &end, 10);
        if (*end || options.port < 1 || options.port > 65535) return false;
    }
    // Profile and host exclude each other. With neither, sources is 0 and only --boot makes the
    // command line valid.
    const int sources = !options.profile.empty() + !options.host.empty();
    return sources <= 1 && (sources == 1 || !options.boot.empty());
}

bool ReadScript(const std::string& path, std::string& script)
{
    if (path == "-") {
        script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The profile's connection and settings; false with a message when it
// cannot be read.
bool ApplyProfile(Options& options, TerminalSettings& settings)
{
    const wxString file = ProfileArgumentFile(wxString::FromUTF8(options.profile));
    ProfileSettings profile;
    if (!profile.LoadProfileFrom(file) || !profile.m_valid) {
        std::fprintf(stderr, "zemlo-run: cannot read the profile %s\n", file.utf8_str().data());
        return false;
    }
    settings = ToTerminalSettings(profile);
    // A profile file can come from anywhere, and the window opens the
    // images it names only with the user's consent; a run cannot ask, so
    // it opens only the image given with --boot.
    settings.FLOPPY0M = settings.FLOPPY1M = false;
    settings.FLOPPY0NAM.clear();
    settings.FLOPPY1NAM.clear();
    // Checked after the image names are cleared: a booting profile has no image left to boot from
    // unless --boot supplies one.
    if (profile.MTUTORBOOT && options.boot.empty()) {
        std::fprintf(stderr, "zemlo-run: the profile %s boots a floppy: give the image with --boot IMAGE.mte\n",
                     file.utf8_str().data());
        return false;
    }
    if (!profile.MTUTORBOOT) {
        options.host = profile.host.utf8_str().data();
        options.port = profile.port;
    }
    return true;
}

std::string FailSnapPath(const std::string& script)
{
    if (script == "-") return "stdin.fail.png";
    const size_t slash = script.rfind('/');
    const size_t dot = script.rfind('.');
    // The dot must come after the last slash and not directly behind it. "runs/login.txt" has its
    // slash at 4 and dot at 10, giving "runs/login.fail.png"; "runs/.login" has them at 4 and 5,
    // so the name is kept whole and gives "runs/.login.fail.png". A dot in a directory name does
    // not count either.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? script.substr(0, dot) : script) + ".fail.png";
}

// The screen text without the blanks at the ends of lines and the empty
// lines at the bottom, for a report.
std::string ScreenForReport(const std::string& screen)
{
    std::string out, line;
    size_t pendingLines = 0;
    for (char c : screen) {
        if (c != '\n') {
            line += c;
            continue;
        }
        // For a line of blanks only, find_last_not_of gives npos, and adding 1 wraps to 0, so the
        // whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) {
            ++pendingLines;
        } else {
            out.append(pendingLines, '\n');
            pendingLines = 0;
            out += line + '\n';
        }
        line.clear();
    }
    return out;
}

// Runs the script to its end and maps the outcome to an exit status. It owns nothing: options,
// terminal and runner must outlive it.
class Session {
public:
    Session(const Options& options, RunTerminal& terminal, ScriptRunner& runner)
        : m_options(options), m_terminal(terminal), m_runner(runner)
    {
    }

    int Run()
    {
        // In milliseconds, 2.5 s becoming 2500. No start time is added, so NowMs has to count from
        // about the start of the run. Without a timeout the value must lie beyond every real time,
        // because it is compared and passed to min like one.
        const int64_t runEnd = m_options.timeoutSeconds > 0
                                   ? std::llround(m_options.timeoutSeconds * 1000)
                                   : ScriptRunner::kNoDeadline;
        for (;;) {
            m_terminal.ServeDueTimers();
            // The script's state is looked at before the connection and the clock. A script that
            // finishes on the host's last bytes therefore still returns 0, even if the session has
            // ended or the time is up by then.
            const RunState state = DecodeAndAdvance();
            if (state != RunState::Waiting) return Finish(state);
            if (m_terminal.EndedBy() != 0) return Ended();
            if (m_terminal.NowMs() >= runEnd) return RunTimedOut();
            // Sleeps no longer than the nearest of the three times. With a wait due at 5000, a
            // timer at 1200 and the run's end at 60000, it wakes by 1200 and the loop serves the
            // timer.
            m_terminal.WaitForChange(std::min({m_runner.Deadline(), m_terminal.NextTimerDue(), runEnd}));
        }
    }

private:
    // Decodes slice by slice, giving the runner a look after each one.
    RunState DecodeAndAdvance()
    {
        for (;;) {
            const bool more = m_terminal.Terminal().OnIdle();
            const RunState state = m_runner.Advance(m_terminal.NowMs());
            if (state != RunState::Waiting || !more) return state;
        }
    }

    int Finish(RunState state)
    {
        if (state == RunState::Finished) return 0;
        if (state == RunState::Failed) {
            std::fprintf(stderr, "zemlo-run: %s: %s\n", Where().c_str(), m_runner.Problem().c_str());
            return kStatusError;
        }
        // Any state other than Finished, Failed or Waiting arrives here, so a new RunState would
        // be reported as a timeout unless it gets a case of its own.
        ReportTimeOut(m_runner.Problem());
        return kStatusTimedOut;
    }

    int Ended()
    {
        // Run calls this only for a nonzero code. WordConnLost means a session existed; every
        // other code is reported as a failed connection.
        const bool lost = m_terminal.EndedBy() == WordConnLost;
        if (lost)
            std::fprintf(stderr, "zemlo-run: %s: the host ended the session\n", Where().c_str());
        else
            std::fprintf(stderr, "zemlo-run: cannot connect to %s port %ld\n", m_options.host.c_str(),
                         m_options.port);
        return kStatusError;
    }

    int RunTimedOut()
    {
        char problem[96];
        std::snprintf(problem, sizeof problem, "the run took longer than %g s", m_options.timeoutSeconds);
        ReportTimeOut(problem);
        return kStatusTimedOut;
    }

    // Names the place as "login.txt:12: " and the step's source, or the script alone when the
    // runner has no current step.
    std::string Where() const
    {
        const ScriptStep* step = m_runner.Current();
        if (!step) return m_options.script;
        return m_options.script + ":" + std::to_string(step->line) + ": " + step->source;
    }

    void ReportTimeOut(const std::string& problem)
    {
        std::fprintf(stderr, "zemlo-run: %s: %s\nThe screen text then:\n%s", Where().c_str(), problem.c_str(),
                     ScreenForReport(m_terminal.Target().ScreenText()).c_str());
        // Reached from a timed-out wait and from the whole-run limit alike. A snapshot that cannot
        // be written is only reported; the status stays that of the timeout.
        if (!m_options.failSnap) return;
        std::string error;
        if (!m_terminal.Target().SaveSnap(FailSnapPath(m_options.script), error))
            std::fprintf(stderr, "zemlo-run: %s\n", error.c_str());
    }

    const Options& m_options;
    RunTerminal& m_terminal;
    ScriptRunner& m_runner;
};

void PrintStep(const ScriptStep& step, int64_t elapsedMs)
{
    std::fprintf(stderr, "line %d: %s (%lld ms)\n", step.line, step.source.c_str(),
                 static_cast<long long>(elapsedMs));
}

bool Start(const Options& options, RunTerminal& terminal)
{
    // The trace starts before connecting or booting, so that it covers the first exchange as well.
    if (!options.trace.empty()) {
        std::string error;
        if (!terminal.Target().StartTrace(options.trace, error)) {
            std::fprintf(stderr, "zemlo-run: %s\n", error.c_str());
            return false;
        }
    }
    if (options.boot.empty()) {
        terminal.Terminal().AdoptConnection(std::make_unique<ZemloHostConnection>(options.host, int(options.port)));
        // The terminal owns the connection by now, so it is reached through the terminal. Success
        // here only means the attempt was made: a failure shows up later through EndedBy in
        // Session::Run.
        terminal.Terminal().Connection()->Connect();
        return true;
    }
    terminal.Terminal().AdoptConnection(std::make_unique<ZemloLocalConnection>());
    // A zero result alone is not a failure; m_localBooted must be false too.
    if (terminal.Terminal().BootMtutor() == 0 && !terminal.Terminal().m_localBooted) {
        std::fprintf(stderr, "zemlo-run: cannot boot %s\n", options.boot.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before ParseOptions, which would reject --help and --version as unknown options.
    if (AnsweredInfoOption(argc, argv, "zemlo-run", (std::string(kUsage) + kOptions).c_str())) return 0;
    Options options;
    if (!ParseOptions(argc, argv, options)) return Usage();

    std::string text;
    if (!ReadScript(options.script, text)) {
        std::fprintf(stderr, "zemlo-run: cannot read %s: %s\n", options.script.c_str(), std::strerror(errno));
        return kStatusError;
    }
    std::vector<ScriptStep> steps;
    ScriptError error;
    // Names the script looks up are resolved from the environment; getenv gives null for one that
    // is not set.
    if (!ParseScript(text, [](const std::string& name) { return std::getenv(name.c_str()); }, steps, error)) {
        std::fprintf(stderr, "zemlo-run: %s:%d: %s\n", options.script.c_str(), error.line, error.reason.c_str());
        return kStatusError;
    }

    // Declared ahead of the terminal and runner, so the toolkit is shut down after both are
    // destroyed.
    wxInitializer toolkit;
    TerminalSettings settings;
    if (!options.profile.empty() && !ApplyProfile(options, settings)) return kStatusError;
    if (!options.boot.empty()) {
        settings.MTUTORBOOT = settings.FLOPPY0M = true;
        settings.FLOPPY0NAM = options.boot;
    }
    RunTerminal terminal(settings);
    // The runner works on the terminal's Target, so the terminal is declared first and destroyed
    // last. Without --verbose the observer is empty.
    ScriptRunner runner(std::move(steps), terminal.Target(), options.verbose ? PrintStep : ScriptRunner::StepObserver());
    if (!Start(options, terminal)) return kStatusError;
    const int status = Session(options, terminal, runner).Run();
    terminal.Terminal().AdoptConnection(nullptr);
    TraceFile::Instance().Close();
    return status;
}
