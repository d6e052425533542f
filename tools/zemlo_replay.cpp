// zemlo-replay: renders host output without a window.
//
//   zemlo-replay FILE.trc [--png OUT.png] [--text OUT.txt] [--sent OUT.hex]
//                         [--trace OUT.trc] [--plain]
//   zemlo-replay --bytes CAPTURE [the same outputs] [--wav OUT.wav|.aiff|.au]
//   zemlo-replay --boot IMAGE.mte [--drive1 IMAGE.mte] [--topic N]
//                [--key CODE]... [the same outputs]
//   zemlo-replay --help | --version
//
// Replays a trace file through the terminal engine with default settings
// and writes the resulting display, text shadow and the bytes the terminal
// sent back. A trace skips the ASCII plain-terminal phase unless --plain
// asks for it. With --bytes, a raw capture of what a host sent is served on a
// loopback socket to a real host connection instead, so it goes through
// protocol detection, the plain-terminal phase, framing and flow control as
// a live host's bytes do.
// With --wav, the GSW music of the capture is played through the sound
// engine as the window plays it, but without an audio device: every word
// lasts 1/60 s at 22,050 samples per second, rendered as fast as the words
// come, and the first piece is written to the sound file (its format by
// the extension). A capture without GSW words writes no file and says so.
// Exit status 0, or 2 with a message when the input can't be read or an
// output can't be written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <string>

#include "engine/pango_font_renderer.h"
#include "engine/selection_text.h"
#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"
#include "host_replay.h"
#include "info_options.h"
#include "net/test_connection.h"
#include "net/test_host.h"
#include "recording_host.h"
#include "script/hex_line.h"
#include "screen_export.h"
#include "sound/sound_engine.h"
#include "sound/sound_file_format.h"

namespace {

struct Options {
    std::string input;
    std::string png, text, sent, trace, bytes, wav;
    bool plain = false;
    std::string boot, drive1;
    int topic = -1;
    std::deque<int> keys;
};

constexpr int kIdlePollsToEnd = 3;
constexpr double kBootRunLimitMs = 30000;
constexpr double kTStatesPerMs = 4000;  // a 4 MHz Z80
constexpr int kTickMs = 17;
constexpr int kSecondMs = 1000;

// The replay's host: it records what the terminal sends as hex lines, types
// the waiting keys when the program polls for one, draws outline fonts with
// the window's renderer (so replays match it), and does not wait for the
// resident's sleeps (the recording host only notes them).
class ReplayHost : public RecordingHost {
public:
    explicit ReplayHost(const TerminalSettings& settings = TerminalSettings()) : terminal(*this, settings)
    {
        fontRenderer = &m_fonts;
    }
    void OnSendData(const unsigned char* data, int length) override
    {
        sentLines += HexLine(data, length);
        sentLines += '\n';
    }
    void ShowError(const std::string& message) override { std::fprintf(stderr, "zemlo-replay: %s\n", message.c_str()); }
    void ShowFloppyError(const std::string& text) override { ShowError(text); }
    // A waiting key is typed when the program polls for one.
    void OnMtutorInputPoll() override
    {
        if (terminal.m_mtutorKey != 0xFFFF)
            return;
        if (keys.empty()) {
            ++idlePolls;
            return;
        }
        idlePolls = 0;
        terminal.SendKey(keys.front());
        keys.pop_front();
    }

    std::string sentLines;
    std::deque<int> keys;
    int idlePolls = 0;

private:
    PangoFontRenderer m_fonts;

public:
    ZemloTerminal terminal;
};

const char kUsage[] =
    "usage: zemlo-replay FILE.trc [--png OUT.png] [--text OUT.txt] [--sent OUT.hex] [--trace OUT.trc] [--plain]\n"
    "       zemlo-replay --bytes CAPTURE [the same options] [--wav OUT.wav|.aiff|.au]\n"
    "       zemlo-replay --boot IMAGE.mte [--drive1 IMAGE.mte] [--topic N] [--key CODE]... [the same options]\n"
    "       zemlo-replay --help | --version\n";

const char kOptions[] =
    "\n"
    "Renders PLATO host output without a window: a trace file, a raw capture of\n"
    "what a host sent, or MicroTutor booted from a floppy image.\n"
    "\n"
    "  --png OUT.png       write the display as a 512 by 512 image\n"
    "  --text OUT.txt      write the screen text: 32 lines of 64 cells\n"
    "  --sent OUT.hex      write the replies the terminal sent, a line of hex bytes each\n"
    "  --trace OUT.trc     write a trace of the replay\n"
    "  --plain             keep the plain-terminal phase of the ASCII protocol\n"
    "  --bytes CAPTURE     replay a raw capture through a loopback host connection\n"
    "  --wav OUT           with --bytes: write the first piece of GSW music to OUT\n"
    "                      (WAV, AIFF or AU by the extension)\n"
    "  --boot IMAGE.mte    boot MicroTutor from the floppy image in drive 0\n"
    "  --drive1 IMAGE.mte  with --boot: the floppy image in drive 1\n"
    "  --topic N           with --boot: IMAGE.mte is the help floppy, shown at topic N (0-255)\n"
    "  --key CODE          with --boot: type the PLATO key CODE (0-0x3FF) when the program\n"
    "                      waits for a key; may be given more than once\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* target = nullptr;
        if (arg == "--png")
            target = &options.png;
        else if (arg == "--text")
            target = &options.text;
        else if (arg == "--sent")
            target = &options.sent;
        else if (arg == "--trace")
            target = &options.trace;
        else if (arg == "--bytes")
            target = &options.bytes;
        else if (arg == "--wav")
            target = &options.wav;
        else if (arg == "--boot")
            target = &options.boot;
        else if (arg == "--drive1")
            target = &options.drive1;
        else if (arg == "--plain")
            options.plain = true;
        else if ((arg == "--topic" || arg == "--key") && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 0);
            if (*end || value < 0 || value > (arg == "--topic" ? 255 : 0x3FF))
                return false;
            if (arg == "--topic")
                options.topic = static_cast<int>(value);
            else
                options.keys.push_back(static_cast<int>(value));
        }
        else if (!arg.empty() && arg[0] != '-' && options.input.empty())
            options.input = arg;
        else
            return false;
        if (target) {
            if (++i >= argc)
                return false;
            *target = argv[i];
        }
    }
    const int sources = !options.input.empty() + !options.bytes.empty() + !options.boot.empty();
    return sources == 1 && (options.boot.empty() ? options.drive1.empty() && options.topic < 0 && options.keys.empty()
                                                 : !options.plain) &&
           (options.wav.empty() || !options.bytes.empty());
}

// Boots and runs MicroTutor as a window would, on emulated time: a yield
// waits for the resume timer, the clock timers fire as time passes.
void RunBooted(ReplayHost& replay)
{
    double now = 0, nextTick = kTickMs, nextSecond = kSecondMs;
    now += replay.terminal.BootMtutor() / kTStatesPerMs;
    while (replay.terminal.m_localBooted && replay.terminal.Cpu().RunActive() && replay.idlePolls < kIdlePollsToEnd &&
           now < kBootRunLimitMs) {
        if (replay.terminal.Cpu().StoppedOnRequest() && replay.terminal.Clocks().Running(TerminalClock::MtutorResume)) {
            now += replay.terminal.Clocks().IntervalMs(TerminalClock::MtutorResume);
            replay.terminal.CancelClock(TerminalClock::MtutorResume);
        }
        for (; replay.terminal.Clocks().Running(TerminalClock::MtutorTick) && nextTick <= now; nextTick += kTickMs)
            replay.terminal.OnMtutorTick();
        for (; replay.terminal.Clocks().Running(TerminalClock::Second) && nextSecond <= now; nextSecond += kSecondMs)
            replay.terminal.OnSecondTick();
        now += replay.terminal.ResumeMtutor() / kTStatesPerMs;
    }
}

TerminalSettings BootSettings(const Options& options)
{
    TerminalSettings settings;
    settings.MTUTORBOOT = settings.FLOPPY0M = true;
    if (options.topic < 0)
        settings.FLOPPY0NAM = options.boot;
    settings.FLOPPY1M = !options.drive1.empty();
    settings.FLOPPY1NAM = options.drive1;
    return settings;
}

// The sound engine of a replay: an audio device without a clock, asked for
// a buffer whenever a whole buffer's words wait, or the host has closed and
// no more will come, so that a replay never renders a word shortage that a
// live host at its own pace would not have caused.
class OfflineSound {
public:
    OfflineSound() : m_engine(m_device) {}
    GswSink* Sink() { return &m_engine; }
    bool Render(ZemloConnection& connection)
    {
        if (!m_device.Playing()) return false;
        if (connection.PendingWords() < kWordsPerBuffer && connection.m_connected) return false;
        m_recorded = m_recorded || m_engine.Recording();
        return m_device.RenderBuffer();
    }
    bool Recorded() const { return m_recorded; }

private:
    static constexpr int kWordsPerBuffer =
        SoundEngine::BufferSamples / (SoundEngine::SampleRate / GswSynth::WordsPerSecond) + 2;
    OfflineAudioDevice m_device;
    SoundEngine m_engine;
    bool m_recorded = false;
};

// After the replay: whether the music went into the sound file.
bool ReportSoundFile(const ReplayHost& replay, const OfflineSound& sound, const Options& options)
{
    if (options.wav.empty()) return true;
    if (!replay.terminal.m_audioFile.empty()) {
        std::fprintf(stderr, "zemlo-replay: no GSW sound in %s; %s not written\n", options.bytes.c_str(),
                     options.wav.c_str());
        return true;
    }
    if (sound.Recorded()) return true;
    std::fprintf(stderr, "zemlo-replay: cannot write %s\n", options.wav.c_str());
    return false;
}

void DecodeAll(ZemloTerminal& terminal)
{
    ZemloConnection& connection = *terminal.Connection();
    for (;;) {
        const int word = connection.NextWord();
        if (word == WordNone)
            break;
        terminal.DecodeAtOnce(word);
    }
}

bool WriteTextFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    return static_cast<bool>(out);
}

bool WriteOutputs(const ReplayHost& replay, const Options& options)
{
    bool ok = true;
    std::string error;
    if (!options.png.empty() && !WriteDisplayPng(replay.terminal.Display(), options.png, error)) {
        std::fprintf(stderr, "zemlo-replay: %s\n", error.c_str());
        ok = false;
    }
    const struct {
        const std::string& path;
        std::string content;
    } texts[] = {{options.text, options.text.empty() ? "" : ScreenText(replay.terminal.Display().Text(), false)},
                 {options.sent, replay.sentLines}};
    for (const auto& t : texts) {
        if (!t.path.empty() && !WriteTextFile(t.path, t.content)) {
            std::fprintf(stderr, "zemlo-replay: cannot write %s\n", t.path.c_str());
            ok = false;
        }
    }
    return ok;
}

int ReplayBoot(const Options& options)
{
    if (FILE* image = std::fopen(options.boot.c_str(), "rb"))
        std::fclose(image);
    else {
        std::fprintf(stderr, "zemlo-replay: cannot read %s: %s\n", options.boot.c_str(), std::strerror(errno));
        return 2;
    }
    ReplayHost replay(BootSettings(options));
    replay.terminal.AdoptConnection(std::make_unique<ZemloLocalConnection>());
    if (!options.trace.empty()) {
        TraceFile::Instance().SetFileName(options.trace);
        replay.terminal.SetTracing(true);
    }
    replay.keys = options.keys;
    if (options.topic >= 0) {
        LoadHelpImageOnce(options.boot);
        replay.terminal.UseHelpImage(options.topic);
    }
    RunBooted(replay);
    TraceFile::Instance().Close();
    return WriteOutputs(replay, options) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (AnsweredInfoOption(argc, argv, "zemlo-replay", (std::string(kUsage) + kOptions).c_str()))
        return 0;
    Options options;
    if (!ParseOptions(argc, argv, options))
        return Usage();

    if (!options.boot.empty())
        return ReplayBoot(options);
    const bool fromHost = !options.bytes.empty();
    std::vector<uint8_t> capture;
    FILE* input = fromHost ? nullptr : std::fopen(options.input.c_str(), "r");
    if (fromHost ? !ReadWholeFile(options.bytes, capture) : !input) {
        const std::string& path = fromHost ? options.bytes : options.input;
        std::fprintf(stderr, "zemlo-replay: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 2;
    }
    if (!options.trace.empty())
        TraceFile::Instance().Open(options.trace);

    ReplayHost replay;
    // A host's bytes start in the plain terminal, as in a window; a trace
    // starts where the window's tracing began, normally in PLATO mode.
    replay.terminal.m_asciiPlainPhase = options.plain || fromHost;
    OfflineSound sound;
    if (fromHost) {
        HostReplayHooks hooks;
        if (!options.wav.empty()) {
            replay.terminal.m_audioFile = options.wav;
            replay.terminal.m_audioFormat = SoundFileFormatFor(options.wav);
            hooks.gswSink = sound.Sink();
            hooks.idle = [&sound](ZemloConnection& connection) { return sound.Render(connection); };
        }
        if (!ReplayHostBytes(replay.terminal, capture, hooks)) {
            std::fprintf(stderr, "zemlo-replay: cannot listen on the loopback interface: %s\n", std::strerror(errno));
            return 2;
        }
    } else {
        replay.terminal.AdoptConnection(std::make_unique<ZemloTestConnection>(input));
        DecodeAll(replay.terminal);
    }

    TraceFile::Instance().Close();
    const bool soundOk = ReportSoundFile(replay, sound, options);
    return WriteOutputs(replay, options) && soundOk ? 0 : 2;
}
