// The help floppy's texts; see help_text.h.
#include "help_text.h"

#include <cctype>
#include <sstream>

#include "engine/glyph_tables.h"
#include "engine/key_tables.h"
#include "engine/keyboard.h"

namespace {

// The bit that tells a shifted PLATO key code from its unshifted one: 052 is the shifted form of
// 012.
constexpr int kShifted = 040;
// Topics are numbered 0 to 9, and ParseHelpText demands every one of them.
constexpr int kTopicCount = 10;

struct PcKeyLabel {
    int pcKey;
    const char* label;
};

// The PC keys of the special-key table worth naming; the key pad's
// duplicates of the main keys are left out.
const PcKeyLabel kPcKeyLabels[] = {
    {PcKeyBack, "Backspace"}, {PcKeyTab, "Tab"},           {PcKeyReturn, "Enter"},  {PcKeyEscape, "Esc"},
    {PcKeyDelete, "Delete"},  {PcKeyInsert, "Insert"},     {PcKeyPause, "Pause"},   {PcKeyHome, "Home"},
    {PcKeyPageUp, "Page Up"}, {PcKeyPageDown, "Page Down"}, {PcKeyLeft, "Left"},  {PcKeyMultiply, "Keypad *"},
    {PcKeyDivide, "Keypad /"}, {PcKeyAdd, "Keypad +"},     {PcKeySubtract, "Keypad -"},
    {PcKeyF1, "F1"},          {PcKeyF2, "F2"},             {PcKeyF3, "F3"},         {PcKeyF4, "F4"},
    {PcKeyF5, "F5"},          {PcKeyF6, "F6"},             {PcKeyF7, "F7"},         {PcKeyF8, "F8"},
    {PcKeyF9, "F9"},          {PcKeyF10, "F10"},           {PcKeyF11, "F11"},       {PcKeyF12, "F12"},
};

// Returns null for a PC key without a label, which keeps that key out of the help.
const char* LabelOf(int pcKey)
{
    for (const PcKeyLabel& l : kPcKeyLabels)
        if (l.pcKey == pcKey)
            return l.label;
    return nullptr;
}

void Add(std::string& list, const std::string& key)
{
    if (!list.empty())
        list += ", ";
    list += key;
}

// Cuts only the end of the line, since leading blanks are layout. Removing the carriage return
// lets files with CRLF line ends parse alike.
std::string Trimmed(const std::string& s)
{
    const size_t end = s.find_last_not_of(" \t\r");
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

int KeyNamed(const std::string& name)
{
    for (const PlatoKeyName& k : kPlatoKeyNames)
        if (name == k.name)
            return k.platoKey;
    return -1;
}

// Replaces every {NAME} by the PC keys of that PLATO key.
bool ExpandKeyNames(std::string& line, std::string& error)
{
    // Each pass replaces the first brace pair left in the line. An opening brace without a closing
    // one counts as an unknown name, and a PLATO key without PC keys is replaced by nothing.
    for (size_t open; (open = line.find('{')) != std::string::npos;) {
        const size_t close = line.find('}', open);
        const int key = close == std::string::npos ? -1 : KeyNamed(line.substr(open + 1, close - open - 1));
        if (key < 0) {
            error = "unknown key name in: " + line;
            return false;
        }
        line.replace(open, close - open + 1, PcKeysFor(key));
    }
    return true;
}

std::string Footer(int topic, int page, int pages)
{
    if (topic == 0)
        return "Press a letter to choose a topic.";
    std::ostringstream footer;
    footer << "Page " << page << " of " << pages << ".   NEXT, BACK: pages.   HELP: index";
    return footer.str();
}

}  // namespace

// Collects strokes table by table, so the order here is the order in which the help names them:
// labelled keys, Ctrl, Alt, then typed characters. The Shift fallback comes last because it
// applies only if the list is still empty.
std::vector<HelpKeyStroke> HelpKeyStrokesFor(int platoKey)
{
    std::vector<HelpKeyStroke> strokes;
    auto press = [&strokes](std::string name, int pcKey, bool control, bool alt) {
        HelpKeyStroke stroke;
        stroke.name = std::move(name);
        stroke.event.code = pcKey;
        stroke.event.control = control;
        stroke.event.alt = alt;
        strokes.push_back(stroke);
    };
    for (const KeyMapping& m : kSpecialKeys)
        if (m.platoKey == platoKey)
            if (const char* label = LabelOf(m.pcKey))
                press(label, m.pcKey, false, false);
    if (platoKey == kModifiedAssignKey.platoKey) {
        // A std::string cannot be built from null, so the PC key of kModifiedAssignKey must keep
        // its row in kPcKeyLabels.
        const std::string arrow = LabelOf(kModifiedAssignKey.pcKey);
        press("Ctrl-" + arrow, kModifiedAssignKey.pcKey, true, false);
        press("Alt-" + arrow, kModifiedAssignKey.pcKey, false, true);
    }
    // Entries 1 to 26 are the control codes of Ctrl-A to Ctrl-Z; entry 8, for instance, gives 'A'
    // + 7 = 'H'.
    for (int c = 1; c <= 26; ++c)
        if (kCharacterKeys[c] == SingleKey(platoKey))
            press(std::string("Ctrl-") + static_cast<char>('A' + c - 1), 'A' + c - 1, true, false);
    for (const KeyMapping& m : kAltKeys)
        if (m.platoKey == platoKey)
            press(std::string("Alt-") + static_cast<char>(std::toupper(m.pcKey)), std::toupper(m.pcKey), false, true);
    // Runs over printable ASCII without the space; letters and digits are left out of the list.
    for (int c = 33; c < 127; ++c)
        if (kCharacterKeys[c] == SingleKey(platoKey) && !std::isalnum(c)) {
            HelpKeyStroke stroke;
            stroke.name = std::string("the ") + static_cast<char>(c) + " key";
            stroke.event.code = c;
            stroke.typed = true;
            strokes.push_back(stroke);
        }
    if (strokes.empty() && (platoKey & kShifted) != 0) {
        // Subtracting the shift bit clears it, so the call nests one level at most: 052 asks for
        // 012. The names stay unshifted, and KeyboardLines puts "Shift with " in front.
        for (HelpKeyStroke& stroke : HelpKeyStrokesFor(platoKey - kShifted))
            if (!stroke.typed) {
                stroke.event.shift = true;
                strokes.push_back(stroke);
            }
    }
    return strokes;
}

std::string PcKeysFor(int platoKey)
{
    std::string keys;
    for (const HelpKeyStroke& stroke : HelpKeyStrokesFor(platoKey))
        Add(keys, stroke.name);
    return keys;
}

std::vector<HelpArrowKey> KeypadArrowKeys()
{
    std::vector<HelpArrowKey> keys;
    for (int digit = 1; digit <= 9; ++digit) {
        const int pcKey = PcKeyNumpad0 + digit;
        // A negative result means the digit types no arrow key, so the list can be shorter than
        // nine.
        const int platoKey = LookUpKey(kNumpadArrowKeys, kNumpadArrowKeyCount, pcKey);
        if (platoKey >= 0)
            keys.push_back({digit, pcKey, platoKey});
    }
    return keys;
}

std::vector<std::string> KeyboardLines()
{
    std::vector<std::string> lines;
    for (const PlatoKeyName& k : kPlatoKeyNames) {
        std::string name = k.name;
        // Pads short names, and cuts long ones, to ten characters so that the PC keys line up in a
        // column.
        name.resize(10, ' ');
        const std::vector<HelpKeyStroke> strokes = HelpKeyStrokesFor(k.platoKey);
        // Looking at the first stroke is enough: the fallback fills only an empty list, so either
        // all strokes carry Shift or none does.
        const bool shifted = !strokes.empty() && strokes.front().event.shift;
        lines.push_back(name + (shifted ? "Shift with " : "") + PcKeysFor(k.platoKey));
    }
    // The arrows as the key pad lays them out: 7 8 9 on top.
    std::string pad[3], typed[3];
    for (int digit = 1; digit <= 9; ++digit) {
        // Digits 7 to 9 go to row 0 and 1 to 3 to row 2; for 7, 2 - 6 / 3 = 0.
        const int row = 2 - (digit - 1) / 3;
        pad[row] += (pad[row].empty() ? "" : " ");
        typed[row] += (typed[row].empty() ? "" : " ");
        // Every digit first gets a blank, which is overwritten if it types an arrow. A digit
        // without one thus still holds its place, and both pictures stay aligned.
        pad[row] += ' ';
        typed[row] += ' ';
        for (const HelpArrowKey& key : KeypadArrowKeys())
            if (key.digit == digit) {
                pad[row].back() = static_cast<char>('0' + digit);
                typed[row].back() = static_cast<char>(kKeyToAscii[key.platoKey]);
            }
    }
    lines.push_back("");
    lines.push_back("While \"Enable numeric keypad for arrow operation\" is");
    lines.push_back("on, the key pad's digits type the PLATO arrow keys:");
    for (int row = 0; row < 3; ++row)
        lines.push_back("  Keypad " + pad[row] + "    " + typed[row]);
    return lines;
}

bool ParseHelpText(const std::string& text, std::vector<HelpTopic>& topics, std::string& error)
{
    // The caller's topics are replaced before anything is read, so after a failure they hold ten
    // empty topics.
    topics.assign(kTopicCount, HelpTopic());
    std::vector<std::string> titles(kTopicCount);
    std::vector<std::vector<std::vector<std::string>>> pages(kTopicCount);
    int topic = -1;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = Trimmed(line);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!line.empty() && line[0] == '#')
            continue;
        if (line.compare(0, 2, "= ") == 0) {
            std::istringstream head(line.substr(2));
            head >> topic;
            // Topics may come in any order. One that already has pages has been seen before, hence
            // a repeat.
            if (!head || topic < 0 || topic >= kTopicCount || !pages[topic].empty()) {
                error = where + "bad or repeated topic number";
                return false;
            }
            std::getline(head >> std::ws, titles[topic]);
            // Opening the first page here marks the topic as seen and makes the back() calls below
            // valid.
            pages[topic].emplace_back();
            continue;
        }
        if (topic < 0) {
            if (line.empty())
                continue;
            error = where + "text before the first topic";
            return false;
        }
        if (line == "----") {
            pages[topic].emplace_back();
            continue;
        }
        std::vector<std::string> added = {line};
        // The generated keyboard lines skip name expansion but still pass the length and page
        // checks below.
        if (line == "@keyboard")
            added = KeyboardLines();
        else if (!ExpandKeyNames(added[0], error))
            return false;
        for (const std::string& l : added) {
            // Measured after expansion, because a short {NAME} can grow into a long list of keys.
            if (l.size() > static_cast<size_t>(kHelpLineLength)) {
                error = where + "longer than " + std::to_string(kHelpLineLength) + " characters: " + l;
                return false;
            }
            // A full page continues on a new one without a "----": the 23rd line of a page opens
            // the next.
            if (pages[topic].back().size() == static_cast<size_t>(kHelpPageLines))
                pages[topic].emplace_back();
            pages[topic].back().push_back(l);
        }
    }
    for (int t = 0; t < kTopicCount; ++t) {
        if (pages[t].empty()) {
            error = "topic " + std::to_string(t) + " is missing";
            return false;
        }
        // Pages are built only now because each footer states the topic's total, which is unknown
        // until all the text is read.
        const int count = static_cast<int>(pages[t].size());
        for (int p = 0; p < count; ++p) {
            std::vector<std::string>& body = pages[t][p];
            // Drops blank lines at the end of a page. A page of nothing but blank lines remains,
            // empty, and still counts in the footer.
            while (!body.empty() && body.back().empty())
                body.pop_back();
            topics[t].pages.push_back({titles[t], Footer(t, p + 1, count), body});
        }
    }
    return true;
}

// Appends to out without clearing it. On failure the codes of the characters before the bad one
// stay there.
bool EncodeHelpString(const std::string& text, std::vector<uint8_t>& out)
{
    constexpr int kMemoryCodes = 64;
    constexpr int kUncoverCode = 077;
    for (unsigned char c : text) {
        int code = -1;
        // Takes the lowest matching code: 0 to 63 are the first memory, 64 to 127 the second.
        // Position 077 is skipped in both because 0x3F, the same value, begins the end mark.
        for (int i = 0; i < 2 * kMemoryCodes && code < 0; ++i)
            if (i % kMemoryCodes != kUncoverCode && kGlyphUnicode[i] == c)
                code = i;
        if (code < 0 || c >= 0x80)
            return false;
        out.push_back(static_cast<uint8_t>(code));
    }
    out.push_back(0x3F);
    out.push_back(0x00);
    return true;
}
