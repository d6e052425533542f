#include "net/test_connection.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diagnostics/diagnostic_limit.h"

namespace {
// Long enough for any decoder line; longer lines are read in pieces.
constexpr int kLineChunk = 198;
constexpr int kTimePrefixLength = 14;  // "12:34:56.789: "
constexpr long long kLargestWord = 0x7FFFF;  // 19 bits; above that the pacing bit and status codes
}  // namespace

ZemloTestConnection::ZemloTestConnection(FILE* testFile) : m_testFile(testFile) {}

ZemloTestConnection::~ZemloTestConnection()
{
    if (m_testFile)
        std::fclose(m_testFile);
}

int ZemloTestConnection::NextWord()
{
    return ReadWord(nullptr);
}

namespace {
// A line as a message shows it: without its line end, control characters
// as "?", cut to `limit` bytes.
std::string ShownLine(const char* line, size_t limit)
{
    std::string shown(line, std::min(std::strlen(line), limit));
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return shown;
}

bool IsBlank(const char* line)
{
    return std::all_of(line, line + std::strlen(line), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}
}  // namespace

int ZemloTestConnection::ReadWord(std::string* firstLine)
{
    char line[kLineChunk + 1];
    while (m_testFile && std::fgets(line, sizeof line, m_testFile)) {
        const bool starts = m_lineStarts;
        if (starts)
            ++m_lineNumber;
        const size_t length = std::strlen(line);
        m_lineStarts = length > 0 && line[length - 1] == '\n';
        const int word = WordFromLine(line);
        if (word != WordNone)
            return word;
        if (firstLine && firstLine->empty() && starts && !IsBlank(line))
            *firstLine = ShownLine(line, kShownLineLength);
    }
    return WordNone;
}

bool ZemloTestConnection::HasWords(std::string& firstUnreadLine)
{
    firstUnreadLine.clear();
    if (!m_testFile || std::ftell(m_testFile) < 0)
        return true;
    m_quiet = true;
    const bool found = ReadWord(&firstUnreadLine) != WordNone;
    m_quiet = false;
    Restart();
    if (found)
        firstUnreadLine.clear();
    return found;
}

void ZemloTestConnection::Restart()
{
    std::clearerr(m_testFile);
    std::rewind(m_testFile);
    m_lastSeq = -1;
    m_lineNumber = 0;
    m_lineStarts = true;
    m_connMode = ConnModeUnknown;
}

namespace {

// Reads a whole number in `base` at the start of text as the C library's
// readers do (leading blanks, a sign), and advances past it. False when
// there is none; a number too large for a long long saturates.
bool ReadNumber(const char*& text, int base, long long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, base);
    if (end == text)
        return false;
    text = end;
    return true;
}

// Skips blanks, then `literal`; false when it is not there.
bool Literal(const char*& text, const char* literal)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const size_t length = std::strlen(literal);
    if (std::strncmp(text, literal, length) != 0)
        return false;
    text += length;
    return true;
}

DiagnosticLimit& SkippedLines()
{
    static DiagnosticLimit limit("test data lines out of range");
    return limit;
}

}  // namespace

int ZemloTestConnection::WordFromLine(const char* line)
{
    if (m_connMode == ConnModeUnknown && (std::strstr(line, "ascii") || std::strstr(line, "ASCII")))
        m_connMode = ConnModeAscii;
    if (std::strlen(line) > 2 && line[2] == ':') {
        if (std::strlen(line) < static_cast<size_t>(kTimePrefixLength))
            return WordNone;
        line += kTimePrefixLength;
    }
    if (line[0] == '\n' || line[0] == '\r' || line[0] == '\0' || std::strncmp(line, "key to plato ", 13) == 0)
        return WordNone;

    // "%o seq %d", or "%o  wc" with the sequence number implied.
    const char* rest = line;
    long long word = 0;
    long long seq = 0;
    if (!ReadNumber(rest, 8, word))
        return WordNone;
    const std::string wordText(line, static_cast<size_t>(rest - line));
    if (Literal(rest, "seq") && ReadNumber(rest, 10, seq)) {
        seq = std::clamp<long long>(seq, INT_MIN, INT_MAX);
    } else if (Literal(rest, "wc")) {
        seq = m_lastSeq ^ 1;
    } else {
        return WordNone;
    }
    if (word < 0 || word > kLargestWord) {
        if (!m_quiet)
            SkippedLines().Print("test data line %ld skipped: word %s out of range\n", m_lineNumber, wordText.c_str());
        return WordNone;
    }
    if (seq == m_lastSeq)
        return WordNone;
    m_lastSeq = static_cast<int>(seq);

    if (m_connMode == ConnModeUnknown && word > 2)
        m_connMode = (word <= 0xFF || (word >> 8) == 0x1B) ? ConnModeAscii : ConnModeClassic;
    return static_cast<int>(word);
}
