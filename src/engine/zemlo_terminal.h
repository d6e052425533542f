// ZemloTerminal: the headless PLATO terminal engine.
//
// Holds one emulated PLATO display (its DisplayModel: the pixels, the text
// shadow and the drawing primitives) and the terminal state that host
// output changes: position, write/erase and data modes, margin, loadable
// character memories, colours. Host words enter through DecodeWord, which
// counts them (DecodePosition) and hands them to its ClassicDecoder or
// AsciiDecoder; the decoders draw through the display model and reach the
// terminal through the DecoderContext it implements. The engine reaches the
// window only through the TerminalHost it is given (terminal_host.h), so
// everything here runs and is tested without a display. The window owns its
// terminal; nothing derives from it.
//
// Timers are deadlines: the terminal keeps its clocks (TerminalClocks) on
// the host's steady clock, tells the host when they change, and serves
// them in OnDeadline; NextDeadline says when that is due next.
//
// Coordinates: 512 x 512 dots, (0,0) bottom left, y upwards. Position
// registers are plain ints and may hold values outside 0-511; every pixel or
// text-cell address reduces them modulo 512. Dot (x, y) is buffer column
// x & 511, row 511 - (y & 511).
//
// The terminal holds its MicroTutor machine (MtutorMachine: the Z80, its
// memory, ports and floppy drives) by value and is the machine's host: it
// runs the resident entries the processor traps into. Part of the terminal
// state lives in the Z80 memory at fixed addresses, because MicroTutor
// reads and writes it directly; the terminal reads and writes it through
// the machine's TerminalRegisters view.
//
// Threading: everything runs on the GUI thread. The connection's threads
// call only WakeUp, which goes to the host's.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ascii_decoder.h"
#include "engine/classic_decoder.h"
#include "engine/decode_position.h"
#include "engine/decoder_context.h"
#include "engine/display_model.h"
#include "engine/keyboard.h"
#include "engine/outline_font.h"
#include "engine/paste_engine.h"
#include "engine/pixel_layout.h"
#include "engine/processor_watch.h"
#include "engine/terminal_clocks.h"
#include "engine/terminal_host.h"
#include "settings/terminal_settings.h"
#include "mtutor/floppy.h"
#include "mtutor/mtutor_machine.h"
#include "net/connection_owner.h"
#include "net/key_frames.h"
#include "net/zemlo_connection.h"

struct KeyEncoding;

class ZemloTerminal final : public DecoderContext, public ConnectionOwner, private MtutorHost {
public:
    static constexpr int ScreenSize = DisplayModel::Size;
    static constexpr int HiResSize = 1024;  // the canvas's pixel-doubling buffer
    static constexpr int ShadowColumns = DisplayModel::ShadowColumns;
    static constexpr int ShadowRows = DisplayModel::ShadowRows;
    static constexpr int CharMemoryWords = 1024;

    // The character-mode byte bits are DecoderContext's.

    // Write/erase modes (mode byte bits 0-1).
    enum WriteMode { ModeInverse = 0, ModeRewrite = 1, ModeErase = 2, ModeWrite = 3 };

    static constexpr int KeyXon = kKeyXon;
    static constexpr int KeyXoff = kKeyXoff;
    static constexpr int DeferredEchoThreshold = 3334;

    // A terminal of the host; with storage, built in that a terminal left
    // (the buffers are resized to the screen and erased as new ones would
    // be).
    explicit ZemloTerminal(TerminalHost& host, const TerminalSettings& settings = TerminalSettings(),
                           const PixelLayout& layout = PixelLayout(),
                           DisplayModel::Storage storage = DisplayModel::Storage());
    // Hands the storage on; the terminal is not used again but destroyed.
    DisplayModel::Storage LeaveStorage();
    ~ZemloTerminal() override;

    // --- connection -------------------------------------------------------
    // Takes ownership, sets the connection's owner and hands it the
    // settings. Does not call Connect.
    void AdoptConnection(std::unique_ptr<ZemloConnection> connection);
    // Hands the connection its settings again after one of them changed
    // (flow control, plain phase, station, audio file, settings).
    void PushConnectionSettings();
    ZemloConnection* Connection() const { return m_connection.get(); }
    bool AsciiMode() const { return m_connection && m_connection->m_connMode == ConnModeAscii; }

    // --- decoding ---------------------------------------------------------
    // One unit of host output; returns true when the display changed.
    bool DecodeWord(int word, bool asciiMode);
    // Where decoding is, as the trace lines show it.
    const DecodePosition& Decoding() const { return m_decodePosition; }
    ClassicDecoder& Classic() { return m_classic; }
    const ClassicDecoder& Classic() const { return m_classic; }
    AsciiDecoder& Ascii() { return m_ascii; }
    const AsciiDecoder& Ascii() const { return m_ascii; }

    // --- driver loop --------------------------------------------------------
    // One run: decode everything the connection has, up to a paced word.
    void RunDecoder();
    // Display-clock tick and idle event of the window; OnIdle
    // returns whether more idle events are wanted (words or processor work
    // waiting), so that a quiet window does not spin.
    void OnDisplayTick();
    bool OnIdle();
    bool WantsMoreIdle() const;
    // For replays: a word from the connection decoded at once, paced or
    // not; status codes change nothing.
    void DecodeAtOnce(int c);
    // Continues the processor with the MicroTutor colour pair in force;
    // returns the T-states used.
    int ResumeMtutor();
    // The MicroTutor resume clock: ResumeMtutor in a slice of its own.
    void OnMtutorResumeTimer();
    // One processor run of m_runBudget T-states (normally the full budget;
    // the fuzz targets give it less), after the level's patches; in the
    // driver loop it is cut into slices (below).
    static constexpr int ProcessorBudget = 500000000;
    int RunProcessor();

    // --- decoding in time slices (decoder_slices.cpp) -----------------------
    // A driver-loop run decodes for at most SliceNanoseconds, then lets the
    // window paint and handle input; the next run goes on where it stopped.
    // The processor runs the driver loop makes (a routine started by a host
    // word in data modes 5-7, a MicroTutor resume) are cut into the same
    // slices and keep their budget of T-states across them; the words after
    // a host routine wait until it ends. The resume timer's runs are cut the
    // same way. Outside the driver loop (replays, direct DecodeWord calls)
    // nothing is cut.
    static constexpr int64_t SliceNanoseconds = 4000000;
    // The host's steady clock, in nanoseconds.
    int64_t SteadyNanoseconds() const { return m_host.SteadyNanoseconds(); }

    // --- deadlines ------------------------------------------------------------
    // The earliest time at which one of the terminal's clocks is due; none
    // while all are stopped.
    std::optional<int64_t> NextDeadline() const { return m_clocks.Next(); }
    // Serves every clock due by now, in the clocks' order, and tells the
    // host the next deadline.
    void OnDeadline(int64_t now);
    const TerminalClocks& Clocks() const { return m_clocks; }
    // A host that runs the terminal on time of its own (zemlo-replay's
    // emulated boot run) does a clock's work itself and cancels it.
    void CancelClock(TerminalClock clock) { StopClock(clock); }
    bool SliceOver() const;
    // A host routine is under way and has not yielded: the words behind it
    // wait until it ends (a sleep of it included), or until it yields
    // through r.execx, when they are decoded before it goes on.
    bool HostRoutineRunning() const { return m_hostRoutine && !m_hostRoutineYielded; }
    // Starts a host routine's processor run, as far as the slice allows.
    void StartHostRoutine();
    // Sends external data values, each followed by a pause of charDelay
    // milliseconds; the decoder is suspended meanwhile and resumed by the
    // display timer, so the window stays live.
    void SendWithPauses(std::initializer_list<int> values) override;
    bool Pausing() const { return m_pausing; }
    // The resident's sleeps: in the driver loop the processor stops and
    // sleeps on a timer (the display timer for a host routine, whose words
    // behind it go on waiting; else the resume timer), so the window stays
    // live; outside it (replays) they pause through the host's Pause.
    void SleepProcessor(long milliseconds);
    bool ProcessorAsleep() const { return m_processorWakeAt != 0 && SteadyNanoseconds() < m_processorWakeAt; }

    // --- the display ---------------------------------------------------------
    // Everything on the screen and its drawing primitives; the window reads
    // pixels, drawn rows and text from it.
    DisplayModel& Display() { return m_display; }
    const DisplayModel& Display() const { return m_display; }
    // How the primitives draw in the terminal's modes now: the write/erase
    // mode and XOR; for characters also the character-mode byte.
    Pen CurrentPen() const override { return Pen{WriteEraseMode(), m_xorMode}; }
    GlyphStyle CharStyle() const override
    {
        const uint8_t b = CharModeByte();
        return GlyphStyle{CurrentPen(), (b & CharVertical) != 0, (b & CharSize2) != 0};
    }
    // Erases the whole screen, switches outline fonts off and drops the
    // window's selection; the modes stay as they are.
    void FullScreenErase() override;
    // Makes the colours current (traced); dots already drawn keep theirs.
    void SetColors(const RgbColor& foreground, const RgbColor& background);

    // --- character generator ----------------------------------------------
    void PlotCharCode(int code) override;
    // A character of memory 0-7 at dot (x, y) in the terminal's modes.
    void PlotChar(int x, int y, int memory, int code, bool merged) override;
    int AlongStep() const override;
    int LineStep() const;
    int ScriptStep() const;

    // --- outline fonts (drawing comes with the ASCII protocol) -------------
    void SelectFontFamily(int number) override;
    void SetFontSize(int size) override { m_font.size = std::max(size, 1); }
    // The style flags, and the font applied.
    void SetFontStyle(int flags) override;
    void SetFontFlags(int flags);
    // Outline fonts on when the renderer has the font's face, else off.
    void ApplyFont();
    void ReportFontCell() override { SendWithPauses({m_fontCharWidth, m_fontCharHeight}); }
    const OutlineFont& Font() const override { return m_font; }
    bool OutlineFontMode() const override { return m_outlineFontMode; }
    void DrawFontChar(int x, int y, char32_t ch) override;

    // --- keyboard and key sending -------------------------------------------
    // Translate the window's key events (see keyboard.h); true = consumed.
    bool HandleKeyChar(const KeyEvent& event);
    bool HandleKeyDown(const KeyEvent& event);
    void SendKeySequence(uint32_t packed);
    void SendKeyList(const int* keys);  // ends with -1
    void SendTouch(int x, int y);
    void SendKey(int key);
    void SendExternal(int value);
    bool CanSend() const { return m_connection != nullptr || m_localBooted; }

    // --- paste (terminal_paste.cpp) -----------------------------------------
    // Types text (UTF-16) as keys, paced by the paste clock; replaces
    // a paste that runs.
    void StartPaste(std::u16string text, bool printout);
    void OnPasteTick();
    const PasteEngine& Paste() const { return m_paste; }
    // A paste under way types nothing more (the window stopped the script
    // that typed it); its next tick ends it.
    void StopPaste() { m_paste.StopByKey(); }

    // --- tracing (a trace line: DecoderContext::Trace) -----------------------
    void SetTracing(bool on);
    bool Tracing() const { return m_tracing; }
    // While set, the trace shows typed keys as "****" (a password typed
    // by a script).
    bool m_maskKeysInTrace = false;

    // --- terminal registers (in the machine's memory) --------------------------
    uint8_t ModeByte() const override { return Registers().ModeByte(); }
    void SetModeByte(uint8_t v) override { Registers().SetModeByte(v); }
    int WriteEraseMode() const { return ModeByte() & 3; }
    int DataMode() const { return (ModeByte() >> 2) & 7; }
    uint8_t CharModeByte() const override { return Registers().CharModeByte(); }
    void SetCharModeByte(uint8_t v) { Registers().SetCharModeByte(v); }
    int CharMemorySelected() const { return (CharModeByte() & CharMemoryMask) >> 1; }
    int Margin() const { return Registers().Margin(); }
    void SetMargin(int v) override { Registers().SetMargin(v); }
    // A mode 2 data word: into the Z80 memory at the memory address and, in
    // the character memory's range, into the character memory.
    void StoreMemoryWord(uint32_t word) override;

    const TerminalSettings& Settings() const override { return m_settings; }
    // New settings while the terminal runs (session settings): taken over
    // at once, the connection's (pacing, GSW) included. Where the profile's
    // colours are in force (classic mode, or -color- disabled) they become
    // current and the dots already shown are repainted in them.
    void ApplySettings(const TerminalSettings& settings);

    // --- the connection's needs (ConnectionOwner) --------------------------
    // The window's needs go to the host; the echo reply held back while the
    // host was far ahead and the end of a GSW recording are the terminal's.
    void SetConnectionStatusText(const std::string& text) override { m_host.SetConnectionStatusText(text); }
    void UpdateConnectionStatus() override { m_host.UpdateConnectionStatus(); }
    void UpdateSessionStatus() override { m_host.UpdateSessionStatus(); }
    void EnableGswAudioSave(bool enabled) override { m_host.EnableGswAudioSave(enabled); }
    void WakeUp() override { m_host.WakeUp(); }
    void SendDeferredEcho() override;
    void GswRecordingEnded() override { m_audioFile.clear(); }

    // MicroTutor wants the keyboard.
    bool KeysToMtutor() const { return Registers().KeysToMtutor(); }

    // --- the MicroTutor machine ---------------------------------------------
    MtutorMachine& Machine() { return m_machine; }
    const MtutorMachine& Machine() const { return m_machine; }
    Z80& Cpu() { return m_machine.Cpu(); }
    const Z80& Cpu() const { return m_machine.Cpu(); }
    TerminalRegisters& Registers() { return m_machine.Registers(); }
    const TerminalRegisters& Registers() const { return m_machine.Registers(); }

    // --- state (public for the window, the resident calls and tests) ------
    int m_X = 0;
    int m_Y = 496;
    bool m_xorMode = false;
    uint32_t m_memoryAddress = 0;  // 15 bits used
    uint16_t m_charMemory[CharMemoryWords] = {};
    bool m_outlineFontMode = false;

    RgbColor m_currentFg, m_currentBg;
    RgbColor m_hostFg, m_hostBg;
    RgbColor m_savedFg, m_savedBg;
    RgbColor m_mtutorFg, m_mtutorBg;

    // The echo reply held back while the host was far ahead (-1: none).
    int m_deferredEchoKey = -1;
    // The station and the sign-on texts of the host's metadata.
    std::string m_signonName, m_signonGroup, m_signonSystem, m_station;

    // Driver loop state.
    int m_runBudget = ProcessorBudget;  // T-states of one whole processor run
    int m_pendingWord = -1;  // a paced word waiting for its tick
    int m_delayTicks = 0;
    bool m_bootRequest = false;
    int64_t m_sliceDeadline = 0;  // steady-clock end of this slice; 0 = none
    int m_processorBudget = 0;    // T-states left to the processor run under way
    bool m_hostRoutine = false;   // a routine started by a host word is under way
    bool m_hostRoutineYielded = false;  // it yielded (r.execx) and waits to go on
    bool m_decoderBehind = false; // the last run ended with its slice, words may wait
    bool m_pausing = false;       // a pause of the decoder is under way
    int64_t m_processorWakeAt = 0;  // steady-clock end of a resident sleep; 0 = none
    int64_t m_busySince = 0;        // steady clock: MicroTutor has run without yielding since; 0 = it yielded
    bool m_programBusy = false;     // ...for more than a second: it runs on the resume timer only
    std::deque<int> m_pausedSends;  // external data waiting for its pause

    // Outline font state.
    OutlineFont m_font;
    int m_fontCharWidth = 8;
    int m_fontCharHeight = 16;

    // ASCII protocol flags read by the send path.
    bool m_asciiPlainPhase = true;
    bool m_flowControl = false;
    bool m_featuresReported = false;

    // MicroTutor: the image's level (from its level bytes at each run) and
    // the local-boot switch (cleared by a wild jump).
    int m_mtutorLevel = 0;
    bool m_localBooted = false;

    // Keys to MicroTutor.
    uint16_t m_mtutorKey = 0xFFFF;
    int m_lastMtutorKey = -1;

    // GSW recording chosen with "Save GSW Audio": the file for the next GSW
    // run (empty = none; the host connection clears it when the run ends)
    // and its libsndfile major format (WAV 0x010000, AIFF 0x020000, AU 0x030000).
    std::string m_audioFile;
    int m_audioFormat = 0x010000;

    static constexpr int MetaDataLimit = ClassicDecoder::MetaDataLimit;

private:
    // The full-screen erase without a word to the host.
    void EraseScreen();
    void SendBytes(const unsigned char* data, int length);
    void SendAsciiKeyboardKey(int key, const KeyEncoding& encoding);
    void DeliverToMtutor(int key);
    void TraceAsciiKey(int key, const KeyBytes& bytes);
    // The driver loop's next unit: a typed character's local echo once the
    // host words that had arrived before the key are taken, else the host's.
    int NextInput();
    int TakeLocalEcho();
    void ReportConnectionFailure(int code);
    bool AltKey(int k, uint32_t s);
    bool ControlKey(int k, uint32_t s, bool shiftHeld);
    bool SpecialKey(int k, uint32_t s, bool controlHeld);
    void DecodeOrResume(bool fromTimer);
    void ResumeInSlice();
    void FollowBusyProgram();
    void SetProgramBusy(bool busy);
    int RunProcessorSlices();
    void EndHostRoutine();
    bool StillAsleep();
    void StartPause();
    bool EndPause();
    void FinishPauses();
    void ServeBootRequest();
    // Enters the routine of data mode 5, 6 or 7 (its vector in the terminal
    // registers) and starts it as a host routine.
    void CallResidentHandler(int mode, bool fresh);
    const uint16_t* GlyphFor(int memory, int code) const;

    // --- the decoders' context (DecoderContext) ------------------------------
    int& PositionX() override { return m_X; }
    int& PositionY() override { return m_Y; }
    void SetXorMode(bool on) override { m_xorMode = on; }
    uint32_t& MemoryAddress() override { return m_memoryAddress; }
    void TraceV(const char* format, va_list args) override;
    void ReplyEcho(int value) override;
    void ReportOperatingSystem() override;
    void ApplyControlCode(int code) override;
    void ClearSelection() override { m_host.ClearSelection(); }
    void CallHostRoutine(int mode, uint32_t word, bool fresh) override;
    void SetStation(const std::string& station) override;
    void SignOn(const std::u16string& metadata) override;
    void SetTouchEnabled(bool enabled) override { m_host.SetTouchEnabled(enabled); }
    void Beep() override;

    void StartClock(TerminalClock clock, int milliseconds, bool periodic);
    void StopClock(TerminalClock clock);
    bool ClockRunning(TerminalClock clock) const { return m_clocks.Running(clock); }
    // The clock's work, when OnDeadline serves it.
    void ServeClock(TerminalClock clock);
    bool MeasureFontChar(const OutlineFont& font, char32_t ch, int& width, int& height);

    TerminalHost& m_host;
    MtutorMachine m_machine{*this};
    TerminalClocks m_clocks;
    TerminalSettings m_settings;
    DisplayModel m_display;
    DecodePosition m_decodePosition;
    ClassicDecoder m_classic{*this, m_display, m_decodePosition};
    AsciiDecoder m_ascii{*this, m_display, m_classic};
    std::unique_ptr<ZemloConnection> m_connection;
    // Bytes typed in the ASCII plain-terminal phase, to be shown as if the
    // host had echoed them, each after the words that had arrived before
    // its key: `after` counts the words taken from the connection by then.
    struct LocalEcho {
        uint8_t byte;
        uint64_t after;
    };
    std::deque<LocalEcho> m_localEcho;
    uint64_t m_wordsTaken = 0;
    bool m_tracing = false;
    PasteEngine m_paste;

    // ===== ASCII protocol: the phase and flow-control flags are above ======
public:
    // Flood fill from the current position (pattern 0 = solid).
    void PaintFill(int pattern) override;
    void SetHostColour(bool background, const RgbColor& colour) override;

private:
    bool PlainPhase() const override { return m_asciiPlainPhase; }
    void EnterPlato() override;
    void LeavePlato() override;
    void EnableFlowControl() override;
    void NoteFeaturesReported() override { m_featuresReported = true; }

    // ===== MicroTutor: the resident, the machine's drives, local boot =========
    // (resident.cpp, local_boot.cpp; the ports are the machine's own)
public:
    // Boots MicroTutor from the image in drive 0 and starts it; returns the
    // T-states of its first run (0 when it did not boot).
    int BootMtutor();
    // The same in the window: the first run is one driver-loop slice, and
    // the program goes on from the window's events.
    void BootInSlice();
    // The 17 ms tick and the one-second tick, and
    // their start (if not running) when a processor run begins: a boot or
    // a host routine.
    void StartMtutorClocks();
    void OnMtutorTick();
    void OnSecondTick();
    // Opens drive 0 or 1 on an image file (false, after ShowFloppyError,
    // when it cannot be opened or is no regular file; false without a box
    // when FloppyImageAllowed refuses it), or closes it; a drive on the help
    // image keeps it. SyncFloppy does what the settings say for the drive.
    bool OpenFloppy(int drive, const std::string& path);
    void CloseFloppy(int drive);
    void SyncFloppy(int drive);
    // For the settings dialog: whether the drive can take the image file
    // (true on the help image); the "Floppy error" box when it is missing
    // or no regular file.
    bool CheckFloppyExists(int drive, const std::string& path);
    // A drive's settings changed (enabled, image file): the drive follows.
    void ApplyFloppySettings(int drive, bool enabled, const std::string& path);
    // Drive 0 reads the process's help image, topic chosen.
    void UseHelpImage(int topic);
    const FloppyDrive& Drive(int drive) const { return m_machine.Drive(drive); }
    // The window is closing: the processor is not resumed any more.
    void StopProcessor();
    // A watch over the processor's runs and resident calls (nullptr: none);
    // it must outlive the terminal or be taken away first.
    void SetProcessorWatch(ProcessorWatch* watch) { m_processorWatch = watch; }
    // Puts drive's image on a store of the caller's (the fuzz targets'
    // scratch disks), as the floppy settings would put a file there.
    void AttachFloppyStore(int drive, std::unique_ptr<FloppyImageStore> store)
    {
        m_machine.Drive(drive).Attach(std::move(store));
    }

private:
    // The machine's host (MtutorHost): the resident entries below 0x2000,
    // run on the display, and drive 1's setting.
    Z80Bus::ResidentResult ResidentCall(uint16_t address) override;
    bool SecondDriveEnabled() const override { return m_settings.FLOPPY1M; }

    void ReportFloppyOpenError(const std::string& path, const std::string& error);
    bool BootFloppyWhole(int level);
    void AbandonBoot();
    Z80Bus::ResidentResult WildJump(uint16_t address);
    void ResidentChars(uint16_t address);
    void ResidentSpecialFunction();
    void ResidentLoadCharacters();
    void ResidentTransmit();
    RgbColor ColourRecordAt(uint16_t address) const;
    RgbColor ColourBytesAt(uint16_t address) const;
    uint16_t WordAt(uint16_t address) const { return m_machine.ReadRAM16(address); }

    ProcessorWatch* m_processorWatch = nullptr;
    int m_ssfCycle = 0;
    bool m_processorStopped = false;
    bool m_residentTransmit = false;  // r.xmit is sending: the key goes to the host
};
