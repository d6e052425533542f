// Run scripts: the line parser.
#include "script/run_script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/key_names.h"
#include "engine/key_tables.h"
#include "engine/paste_tables.h"

namespace {

constexpr int kHighestKeyCode = 0x3FF;
constexpr int kHighestLegendKey = 0177;
constexpr int kHighestDot = 511;
constexpr double kDefaultWaitSeconds = 10;

// One word with its quotes and escapes resolved. `secret` marks a text that took in an environment
// variable's value; the `type` command passes the mark on to its step.
struct Word {
    std::string text;
    bool secret = false;
};

// Thrown by the helpers without a line number; ParseScript catches it and adds the number.
struct Failure {
    std::string reason;
};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits one line in a forward pass over m_at. ParseScript runs it twice: first to learn the
// command, then over the arguments, because the command decides whether $NAME expands.
class LineReader {
public:
    // Both arguments are kept by reference and must outlive the reader.
    LineReader(const std::string& line, const EnvironmentLookup& environment)
        : m_line(line), m_environment(environment)
    {
    }

    // The words of the line; $NAME expands only where `expand` is set.
    std::vector<Word> Words(bool expand)
    {
        std::vector<Word> words;
        for (SkipSpaces(); m_at < m_line.size(); SkipSpaces())
            words.push_back(NextWord(expand));
        return words;
    }
    // Starts again after the first word (the command) once it is known.
    void RestartAfterCommand()
    {
        m_at = 0;
        SkipSpaces();
        while (m_at < m_line.size() && !std::isspace(static_cast<unsigned char>(m_line[m_at]))) ++m_at;
    }

private:
    void SkipSpaces()
    {
        while (m_at < m_line.size() && std::isspace(static_cast<unsigned char>(m_line[m_at]))) ++m_at;
    }

    // Needs m_at on a character that is no space, which Words ensures. A quote opens quoted text
    // only at the start of a word: in ab"c it is an ordinary character. "" gives an empty word.
    Word NextWord(bool expand)
    {
        Word word;
        if (m_line[m_at] != '"') {
            while (m_at < m_line.size() && !std::isspace(static_cast<unsigned char>(m_line[m_at])))
                TakeChar(word, expand);
            return word;
        }
        // TakeChar consumes an escape whole, so \" does not end this loop.
        ++m_at;
        while (m_at < m_line.size() && m_line[m_at] != '"') TakeChar(word, expand);
        if (m_at >= m_line.size()) throw Failure{"the quoted text has no closing \""};
        ++m_at;
        if (m_at < m_line.size() && !std::isspace(static_cast<unsigned char>(m_line[m_at])))
            throw Failure{"a space must follow the closing \""};
        return word;
    }

    void TakeChar(Word& word, bool expand)
    {
        const char c = m_line[m_at++];
        if (c == '\\') {
            word.text += Escape();
        } else if (c == '$' && expand) {
            Expand(word);
        } else {
            word.text += c;
        }
    }

    char Escape()
    {
        if (m_at >= m_line.size()) throw Failure{"the line ends in \\"};
        const char c = m_line[m_at++];
        switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case '"': case '\\': case '$': return c;
        default: throw Failure{std::string("unknown escape \\") + c};
        }
    }

    // Called with m_at just behind the $. The longest run of name characters is the name, so
    // $HOME/x looks up HOME. The value is appended as it is: spaces, quotes and backslashes in it
    // neither split the word nor start an escape.
    void Expand(Word& word)
    {
        const size_t start = m_at;
        while (m_at < m_line.size() && IsNameChar(m_line[m_at])) ++m_at;
        const std::string name = m_line.substr(start, m_at - start);
        if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
            throw Failure{"$ must be followed by the name of an environment variable (\\$ types a $)"};
        // Without a lookup function each variable counts as unset; one set to an empty text is
        // accepted.
        const char* value = m_environment ? m_environment(name) : nullptr;
        if (!value) throw Failure{"the environment variable " + name + " is not set"};
        word.text += value;
        word.secret = true;
    }

    const std::string& m_line;
    const EnvironmentLookup& m_environment;
    size_t m_at = 0;
};

// Reads a decimal number from 0 to `highest`. The text must be used up, so "12x" fails, as does an
// empty one. `what` completes the message after "not".
long WholeNumber(const std::string& text, long highest, const char* what)
{
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an older error
    // would fail a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno || value < 0 || value > highest)
        throw Failure{std::string("not ") + what + ": \"" + text + "\""};
    return value;
}

// Accepts fractions such as 0.5 but not zero, "inf" or "nan"; a number too large for a double
// arrives as infinity and fails too.
double Seconds(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(value) || value <= 0)
        throw Failure{"not a number of seconds: \"" + text + "\""};
    return value;
}

// Counts the words after the command. It must run before `words` is indexed, since the line may
// hold the command alone.
void NeedWords(const std::vector<Word>& words, size_t least, size_t most, const char* usage)
{
    if (words.size() < least || words.size() > most) throw Failure{std::string("usage: ") + usage};
}

// One day, 86,400,000 ms, which also fits a 32-bit long.
constexpr long kLongestMilliseconds = 24L * 3600 * 1000;

// Sets the step's kind and only the fields its command uses. The messages that quote a word belong
// to commands whose words are not expanded, so they show no environment value; a new command that
// expands must keep its words out of its messages.
void ParseArguments(const std::string& command, const std::vector<Word>& words, ScriptStep& step)
{
    if (command == "wait" || command == "wait-gone") {
        step.kind = command == "wait" ? StepKind::Wait : StepKind::WaitGone;
        NeedWords(words, 1, 2, command == "wait" ? "wait TEXT [SECONDS]" : "wait-gone TEXT [SECONDS]");
        if (words[0].text.empty()) throw Failure{"the text to wait for is empty"};
        step.text = words[0].text;
        step.seconds = words.size() > 1 ? Seconds(words[1].text) : kDefaultWaitSeconds;
    } else if (command == "quiet") {
        step.kind = StepKind::Quiet;
        NeedWords(words, 1, 2, "quiet MS [SECONDS]");
        step.milliseconds = WholeNumber(words[0].text, kLongestMilliseconds, "a number of milliseconds");
        step.seconds = words.size() > 1 ? Seconds(words[1].text) : kDefaultWaitSeconds;
    } else if (command == "type") {
        step.kind = StepKind::Type;
        NeedWords(words, 1, 1, "type TEXT");
        step.text = words[0].text;
        step.secret = words[0].secret;
    } else if (command == "key") {
        step.kind = StepKind::Key;
        NeedWords(words, 1, SIZE_MAX, "key NAME...");
        for (const Word& word : words) {
            const int key = PlatoKeyForName(word.text);
            if (key < 0) throw Failure{"unknown key \"" + word.text + "\""};
            step.keys.push_back(key);
        }
    } else if (command == "touch") {
        step.kind = StepKind::Touch;
        NeedWords(words, 2, 2, "touch X Y");
        step.x = int(WholeNumber(words[0].text, kHighestDot, "a dot from 0 to 511"));
        step.y = int(WholeNumber(words[1].text, kHighestDot, "a dot from 0 to 511"));
    } else if (command == "sleep") {
        step.kind = StepKind::Sleep;
        NeedWords(words, 1, 1, "sleep MS");
        step.milliseconds = WholeNumber(words[0].text, kLongestMilliseconds, "a number of milliseconds");
    } else {
        static const struct {
            const char* name;
            StepKind kind;
            const char* usage;
        } kFileCommands[] = {{"snap", StepKind::Snap, "snap FILE.png"},
                             {"text", StepKind::Text, "text FILE.txt"},
                             {"trace", StepKind::Trace, "trace FILE.trc"},
                             {"sent", StepKind::Sent, "sent FILE.hex"}};
        // A match returns from inside the loop, so getting past it means the command is unknown.
        for (const auto& file : kFileCommands) {
            if (command != file.name) continue;
            step.kind = file.kind;
            NeedWords(words, 1, 1, file.usage);
            if (words[0].text.empty()) throw Failure{"the file name is empty"};
            step.text = words[0].text;
            return;
        }
        throw Failure{"unknown command \"" + command + "\""};
    }
}

// "\r" is trimmed because std::getline splits at "\n" only and leaves it on the lines of a CRLF
// script.
std::string Trimmed(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// Tries the legends, then a single letter, then a number, and returns -1 if none fits. The order
// matters: a legend that is itself a letter or a digit wins over the later readings.
int PlatoKeyForName(const std::string& name)
{
    // The lowest key wins if two share a legend.
    for (int key = 0; key <= kHighestLegendKey; ++key)
        if (!name.empty() && PlatoKeyLegend(key) == name) return key;
    // Letters are their own legends: the key that types the letter.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        // Only a table entry that is a single key can be given as one code, its low byte.
        const uint32_t packed = PlainPasteTable()[static_cast<unsigned char>(name[0])];
        return IsSingleKey(packed) ? int(packed & 0xFF) : -1;
    }
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) return -1;
    char* end = nullptr;
    errno = 0;
    // Base 0 takes the C prefixes: "31", "0x1F" and "037" all give 31. "08" fails, since octal
    // reading stops at the 8, and "1024" is above the highest code.
    const long code = std::strtol(name.c_str(), &end, 0);
    return *end || errno || code > kHighestKeyCode ? -1 : int(code);
}

// Stops at the first bad line, leaving the steps before it in `steps`. On success `error` is not
// touched.
bool ParseScript(const std::string& script, const EnvironmentLookup& environment, std::vector<ScriptStep>& steps,
                 ScriptError& error)
{
    steps.clear();
    std::istringstream lines(script);
    std::string line;
    // Blank and comment lines are counted too, so the number is the line's place in the script.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string source = Trimmed(line);
        if (source.empty() || source[0] == '#') continue;
        try {
            LineReader reader(source, environment);
            // This pass reads the whole line, so a bad escape or an open quote fails here, before
            // the command is looked at.
            const std::string command = reader.Words(false).front().text;
            reader.RestartAfterCommand();
            ScriptStep step;
            step.line = number;
            // The line as written, with $NAME still unexpanded.
            step.source = source;
            ParseArguments(command, reader.Words(command == "type"), step);
            steps.push_back(std::move(step));
        } catch (const Failure& failure) {
            error = {number, failure.reason};
            return false;
        }
    }
    return true;
}

// Decodes strictly. Each byte that starts no valid sequence becomes one U+FFFD and decoding
// resumes at the next byte, so C0 80 gives two.
std::u16string Utf16Of(const std::string& utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length, 0 for a byte that cannot lead. E2 82
        // AC has length 3: the lead leaves 2, and the next bytes make it 0x82, then 0x20AC.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t ch = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool good = length > 0 && i + length <= utf8.size();
        for (int k = 1; good && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            good = (next >> 6) == 2;
            ch = (ch << 6) | (next & 0x3F);
        }
        // The least code point each length may carry, indexed by length; a smaller one is an
        // overlong form.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        good = good && ch >= kLeast[length] && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
        if (!good) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (ch >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
            out += char16_t(0xD800 + ((ch - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF));
        } else {
            out += char16_t(ch);
        }
        i += length;
    }
    return out;
}
