// key_expectations: what the terminal must send for each key of the
// end-to-end keyboard tests, worked out by the terminal engine itself.
//
//   key_expectations classic|ascii CAPTURE_OUT [KEY=VALUE ...]
//   key_expectations classic|ascii --touch X Y
//   key_expectations classic|ascii CAPTURE_OUT --palette
//
// Writes CAPTURE_OUT, the host output that prepares the terminal (the ASCII
// protocol's switch to PLATO mode and its flow-control and features echo
// requests; touch input switched on), decodes the same output itself, and
// prints:
//   setup<TAB>HEX       the replies the terminal sends to that output
//   KEYS<TAB>HEX        per test key: the xdotool key names to press, and
//                       the bytes the terminal sends for them
// The KEY=VALUE arguments are the keyboard profile settings of the run
// (numpadArrows, ignoreCapLock, DisableShiftSpace, UseAccel; 0 or 1).
// With --touch it prints only the bytes of a touch at display dot (X, Y)
// after that setup. With --palette it prints, instead of the test keys, a
// line per key palette button and Shift state:
//   palette INDEX SHIFT<TAB>HEX   the bytes that typing the button's key
//                                 (its first PC key) sends
//
// Each key is played the way the window sees it: a key-down event, and,
// when the terminal passes that on, the character event the toolkit makes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/key_names.h"
#include "engine/key_tables.h"
#include "engine/keyboard.h"
#include "engine/zemlo_terminal.h"
#include "recording_host.h"

namespace {

using Bytes = std::vector<unsigned char>;

class ExpectationConnection : public ZemloConnection {
public:
    explicit ExpectationConnection(int mode) { m_connMode = mode; }
    int ConnType() override { return ConnTypeHost; }
    int NextWord() override { return WordNone; }
    int SendData(const unsigned char*, int length) override { return length; }
};

// One key as the window receives it.
struct KeyPress {
    int code;           // key-down code: PcKey, or the upper-case letter
    int character;      // the character event's code; 0 = none
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool capsLock = false;
};

struct KeyCase {
    std::string xdotoolKeys;
    KeyPress press;
};

KeyPress Plain(int code, int character = 0) { return {code, character}; }
KeyPress Shifted(int code, int character = 0)
{
    KeyPress p{code, character};
    p.shift = true;
    return p;
}
KeyPress WithControl(KeyPress p)
{
    p.control = true;
    return p;
}
KeyPress WithAlt(KeyPress p)
{
    p.alt = true;
    return p;
}

struct NamedCharacter {
    const char* keysym;
    char character;
    bool shifted;  // typed with Shift on a US keyboard
};

const NamedCharacter kPunctuation[] = {
    {"exclam", '!', true},       {"quotedbl", '"', true},     {"numbersign", '#', true},
    {"dollar", '$', true},       {"percent", '%', true},      {"ampersand", '&', true},
    {"apostrophe", '\'', false}, {"parenleft", '(', true},    {"parenright", ')', true},
    {"asterisk", '*', true},     {"plus", '+', true},         {"comma", ',', false},
    {"minus", '-', false},       {"period", '.', false},      {"slash", '/', false},
    {"colon", ':', true},        {"semicolon", ';', false},   {"less", '<', true},
    {"equal", '=', false},       {"greater", '>', true},      {"question", '?', true},
    {"at", '@', true},           {"bracketleft", '[', false}, {"backslash", '\\', false},
    {"bracketright", ']', false}, {"asciicircum", '^', true}, {"underscore", '_', true},
    {"grave", '`', false},       {"braceleft", '{', true},    {"bar", '|', true},
    {"braceright", '}', true},   {"asciitilde", '~', true},
};

struct NamedKey {
    const char* keysym;
    int pcKey;
};

// Keys Xvfb's keyboard has, with Num Lock off (the key pad's cursor keys).
const NamedKey kSpecialKeys[] = {
    {"BackSpace", PcKeyBack},         {"Tab", PcKeyTab},
    {"Return", PcKeyReturn},          {"KP_Enter", PcKeyNumpadEnter},
    {"Escape", PcKeyEscape},          {"space", PcKeySpace},
    {"Delete", PcKeyDelete},          {"KP_Delete", PcKeyNumpadDelete},
    {"KP_Multiply", PcKeyNumpadMultiply}, {"Insert", PcKeyInsert},
    {"KP_Insert", PcKeyNumpadInsert}, {"KP_Divide", PcKeyNumpadDivide},
    {"Pause", PcKeyPause},            {"Home", PcKeyHome},
    {"KP_Home", PcKeyNumpadHome},     {"End", PcKeyEnd},
    {"KP_End", PcKeyNumpadEnd},       {"Left", PcKeyLeft},
    {"KP_Left", PcKeyNumpadLeft},     {"Up", PcKeyUp},
    {"KP_Up", PcKeyNumpadUp},         {"Right", PcKeyRight},
    {"KP_Right", PcKeyNumpadRight},   {"Down", PcKeyDown},
    {"KP_Down", PcKeyNumpadDown},     {"Prior", PcKeyPageUp},
    {"KP_Prior", PcKeyNumpadPageUp},  {"Next", PcKeyPageDown},
    {"KP_Next", PcKeyNumpadPageDown}, {"KP_Add", PcKeyNumpadAdd},
    {"KP_Subtract", PcKeyNumpadSubtract}, {"F1", PcKeyF1},
    {"F2", PcKeyF2},                  {"F3", PcKeyF3},
    {"F4", PcKeyF4},                  {"F5", PcKeyF5},
    {"F6", PcKeyF6},                  {"F7", PcKeyF7},
    {"F8", PcKeyF8},                  {"F9", PcKeyF9},
    {"F10", PcKeyF10},                {"F11", PcKeyF11},
    {"F12", PcKeyF12},
};

std::vector<KeyCase> TestKeys()
{
    std::vector<KeyCase> keys;
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::string name(1, c);
        const int upper = c - 'a' + 'A';
        keys.push_back({name, Plain(upper, c)});
        keys.push_back({"shift+" + name, Shifted(upper, upper)});
        // Ctrl-W is left out: the toolkit gives the Close item its stock
        // accelerator even when the menus show none.
        if (c != 'w')
            keys.push_back({"ctrl+" + name, WithControl(Plain(upper, c))});
        // Ctrl-Shift with a letter the terminal has no key for goes on to
        // the toolkit, whose input method may start an entry of its own
        // (Ctrl-Shift-U: a character by its code).
        if (kCharacterKeys[upper & 0x1F] != kNoKeys)
            keys.push_back({"ctrl+shift+" + name, WithControl(Shifted(upper, upper))});
        keys.push_back({"alt+" + name, WithAlt(Plain(upper, c))});
        keys.push_back({"alt+shift+" + name, WithAlt(Shifted(upper, upper))});
    }
    for (char c = '0'; c <= '9'; ++c) {
        keys.push_back({std::string(1, c), Plain(c, c)});
        keys.push_back({"ctrl+" + std::string(1, c), WithControl(Plain(c, c))});
    }
    for (const NamedCharacter& p : kPunctuation) {
        // The toolkit reports the key, not the character, on key-down;
        // with the keyboard settings tested here only the character counts.
        const KeyPress press = p.shifted ? Shifted(p.character, p.character) : Plain(p.character, p.character);
        keys.push_back({p.keysym, press});
    }
    keys.push_back({"alt+equal", WithAlt(Plain('='))});
    keys.push_back({"alt+plus", WithAlt(Shifted('='))});
    keys.push_back({"alt+minus", WithAlt(Plain('-'))});
    keys.push_back({"ctrl+equal", WithControl(Plain('='))});
    keys.push_back({"ctrl+plus", WithControl(Shifted('='))});
    for (const NamedKey& k : kSpecialKeys) {
        keys.push_back({k.keysym, Plain(k.pcKey)});
        // Shift turns the key pad's cursor keys back into digits.
        if (std::strncmp(k.keysym, "KP_", 3) != 0)
            keys.push_back({std::string("shift+") + k.keysym, Shifted(k.pcKey)});
    }
    keys.push_back({"ctrl+Left", WithControl(Plain(PcKeyLeft))});
    keys.push_back({"alt+Left", WithAlt(Plain(PcKeyLeft))});
    keys.push_back({"ctrl+KP_Add", WithControl(Plain(PcKeyNumpadAdd))});
    keys.push_back({"ctrl+KP_Subtract", WithControl(Plain(PcKeyNumpadSubtract))});
    KeyPress capsQ = Plain('Q', 'Q');
    capsQ.capsLock = true;
    keys.push_back({"Caps_Lock q Caps_Lock", capsQ});
    KeyPress capsShiftQ = Shifted('Q', 'q');
    capsShiftQ.capsLock = true;
    keys.push_back({"Caps_Lock shift+q Caps_Lock", capsShiftQ});
    return keys;
}

void Press(ZemloTerminal& terminal, const KeyPress& p)
{
    KeyEvent event;
    event.code = p.code;
    event.shift = p.shift;
    event.control = p.control;
    event.alt = p.alt;
    event.capsLock = p.capsLock;
    if (terminal.HandleKeyDown(event) || p.character == 0)
        return;
    event.code = p.character;
    terminal.HandleKeyChar(event);
}

void PutWord(std::string& out, uint32_t word)
{
    out += char((word >> 12) & 0x7F);
    out += char(0x80 | ((word >> 6) & 0x3F));
    out += char(0xC0 | (word & 0x3F));
}

// A field of the ASCII protocol: three bytes of six bits, low bits first.
void PutAsciiField(std::string& out, char escape, int value)
{
    out += '\x1b';
    out += escape;
    for (int i = 0; i < 3; ++i)
        out += char(0x40 | ((value >> (6 * i)) & 0x3F));
}

constexpr int kTouchPanelSsf = (1 << 10) | (1 << 5);  // device 1, input on

std::string SetupOutput(bool ascii)
{
    std::string out;
    if (!ascii) {
        PutWord(out, (5u << 15) | kTouchPanelSsf);
        return out;
    }
    out += "\x1b\x02";                  // PLATO mode
    PutAsciiField(out, 'Y', 0x52);      // enable flow control
    PutAsciiField(out, 'Y', 0x60);      // report features
    PutAsciiField(out, 'Q', kTouchPanelSsf);
    return out;
}

// The host output as the connection hands it to the decoder.
std::vector<int> Units(const std::string& output, bool ascii)
{
    std::vector<int> units;
    for (size_t i = 0; i < output.size();) {
        const auto byte = [&](size_t at) { return static_cast<unsigned char>(output[at]); };
        if (!ascii) {
            units.push_back((byte(i) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F));
            i += 3;
        } else if (byte(i) == 0x1B) {
            units.push_back(0x1B00 | byte(i + 1));
            i += 2;
        } else {
            units.push_back(byte(i));
            i += 1;
        }
    }
    return units;
}

std::string Hex(const Bytes& bytes)
{
    std::string out;
    char text[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(text, sizeof text, i ? " %02x" : "%02x", bytes[i]);
        out += text;
    }
    return out;
}

bool ApplySetting(TerminalSettings& settings, const char* assignment)
{
    const char* equals = std::strchr(assignment, '=');
    if (!equals || (std::strcmp(equals + 1, "0") != 0 && std::strcmp(equals + 1, "1") != 0))
        return false;
    const std::string name(assignment, equals);
    const bool on = equals[1] == '1';
    struct Flag {
        const char* name;
        bool TerminalSettings::*member;
    } const flags[] = {{"numpadArrows", &TerminalSettings::numpadArrows},
                       {"ignoreCapLock", &TerminalSettings::ignoreCapLock},
                       {"DisableShiftSpace", &TerminalSettings::DisableShiftSpace},
                       {"UseAccel", &TerminalSettings::UseAccel}};
    for (const Flag& flag : flags) {
        if (name == flag.name) {
            settings.*flag.member = on;
            return true;
        }
    }
    return false;
}

void PrintPaletteKeys(ZemloTerminal& terminal, RecordingHost& host)
{
    for (int shift = 0; shift < 2; ++shift)
        for (int i = 0; i < kPaletteKeyCount; ++i) {
            const PcKeyStroke stroke = PcKeyStrokesFor(PaletteKey(kPaletteKeys[i], shift != 0)).front();
            KeyPress press{stroke.pcKey, 0};
            press.shift = stroke.shift;
            press.control = stroke.control;
            press.alt = stroke.alt;
            Press(terminal, press);
            std::printf("palette %d %d\t%s\n", i, shift, Hex(host.TakeSentBytes()).c_str());
        }
}

int Usage()
{
    std::fprintf(stderr, "usage: key_expectations classic|ascii CAPTURE_OUT [KEY=VALUE ...]\n"
                         "       key_expectations classic|ascii --touch X Y\n"
                         "       key_expectations classic|ascii CAPTURE_OUT --palette\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "classic") != 0 && std::strcmp(argv[1], "ascii") != 0))
        return Usage();
    const bool ascii = std::strcmp(argv[1], "ascii") == 0;
    const bool touchOnly = std::strcmp(argv[2], "--touch") == 0;
    if (touchOnly && argc != 5)
        return Usage();

    const bool palette = argc == 4 && std::strcmp(argv[3], "--palette") == 0;
    TerminalSettings settings;
    for (int i = 3; !touchOnly && !palette && i < argc; ++i)
        if (!ApplySetting(settings, argv[i]))
            return Usage();
    RecordingHost host;
    ZemloTerminal terminal(host, settings);
    terminal.AdoptConnection(std::make_unique<ExpectationConnection>(ascii ? ConnModeAscii : ConnModeClassic));
    const std::string setup = SetupOutput(ascii);
    for (int unit : Units(setup, ascii))
        terminal.DecodeWord(unit, ascii);
    const Bytes replies = host.TakeSentBytes();

    if (touchOnly) {
        terminal.SendTouch(std::atoi(argv[3]), std::atoi(argv[4]));
        std::printf("%s\n", Hex(host.TakeSentBytes()).c_str());
        return 0;
    }
    FILE* capture = std::fopen(argv[2], "wb");
    if (!capture || std::fwrite(setup.data(), 1, setup.size(), capture) != setup.size() || std::fclose(capture) != 0) {
        std::fprintf(stderr, "key_expectations: cannot write %s\n", argv[2]);
        return 2;
    }
    std::printf("setup\t%s\n", Hex(replies).c_str());
    if (palette) {
        PrintPaletteKeys(terminal, host);
        return 0;
    }
    for (const KeyCase& key : TestKeys()) {
        Press(terminal, key.press);
        std::printf("%s\t%s\n", key.xdotoolKeys.c_str(), Hex(host.TakeSentBytes()).c_str());
    }
    return 0;
}
