#include "net/test_connection.h"

#include <cstring>

namespace {
// Long enough for any decoder line; longer lines are read in pieces.
constexpr int kLineChunk = 198;
constexpr int kTimePrefixLength = 14;  // "12:34:56.789: "
}  // namespace

ZemloTestConnection::ZemloTestConnection(FILE* testFile) : m_testFile(testFile) {}

ZemloTestConnection::~ZemloTestConnection()
{
    if (m_testFile)
        std::fclose(m_testFile);
}

int ZemloTestConnection::NextWord()
{
    char line[kLineChunk + 1];
    while (m_testFile && std::fgets(line, sizeof line, m_testFile)) {
        const int word = WordFromLine(line);
        if (word != WordNone)
            return word;
    }
    return WordNone;
}

int ZemloTestConnection::WordFromLine(const char* line)
{
    if (m_connMode == ConnModeUnknown && (std::strstr(line, "ascii") || std::strstr(line, "ASCII")))
        m_connMode = ConnModeAscii;
    if (std::strlen(line) > 2 && line[2] == ':') {
        if (std::strlen(line) < static_cast<size_t>(kTimePrefixLength))
            return WordNone;
        line += kTimePrefixLength;
    }
    unsigned key = 0;
    if (line[0] == '\n' || line[0] == '\r' || line[0] == '\0' || std::sscanf(line, "key to plato %o", &key) == 1)
        return WordNone;

    unsigned word = 0;
    int seq = 0;
    if (std::sscanf(line, "%o seq %d", &word, &seq) != 2) {
        int matched = 0;
        if (std::sscanf(line, "%o  wc%n", &word, &matched) != 1 || matched == 0)
            return WordNone;
        seq = m_lastSeq ^ 1;
    }
    if (seq == m_lastSeq)
        return WordNone;
    m_lastSeq = seq;

    if (m_connMode == ConnModeUnknown && word > 2)
        m_connMode = (word <= 0xFF || (word >> 8) == 0x1B) ? ConnModeAscii : ConnModeClassic;
    return static_cast<int>(word);
}
