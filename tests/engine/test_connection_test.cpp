// Test connection: replaying trace files as host output.
#include <cstdio>
#include <memory>

#include "engine_fixture.h"
#include "net/test_connection.h"

namespace {

// Feeds small trace texts to a test connection through a temporary file and checks which words
// come back, which protocol is settled on and what is reported about skipped lines. FromText
// builds the connection and AllWords drains it. The protocol is worked out while words are read,
// so a test drains the connection before expecting one in m_connMode. HasWords looks ahead in the
// same file without using up its words.
std::unique_ptr<ZemloTestConnection> FromText(const std::string& text)
{
    FILE* file = tmpfile();
    std::fputs(text.c_str(), file);
    // After fputs the file position is at the end, and the C standard wants a repositioning
    // between writing and reading.
    std::rewind(file);
    return std::make_unique<ZemloTestConnection>(file);
}

std::vector<int> AllWords(ZemloConnection& connection)
{
    std::vector<int> words;
    for (int w = connection.NextWord(); w != WordNone; w = connection.NextWord())
        words.push_back(w);
    return words;
}

TEST(TestConnectionTest, ReadsWordsSkippingDuplicatesKeysAndNoise)
{
    auto connection = FromText(
        "09:41:07.250: 0100036 seq      5 wc   1 load mode 15 screen 0\n"
        "09:41:07.250: 0100036 seq      5 wc   1 load mode 15 screen 0\n"
        "09:41:07.251: key to plato 026\n"
        "\n"
        "09:41:07.252: Trace on, Classic terminal\n"
        "1000012 seq 6 wc 2 dot 0 10\n"
        "0200005  wc 3\n"
        "0200006  wc 4\n");
    // The repeated line with seq 5 counts once. Words are octal, with or without a time in front,
    // and the last two, which have no seq, both count.
    EXPECT_EQ(AllWords(*connection), (std::vector<int>{0100036, 01000012, 0200005, 0200006}));
    EXPECT_EQ(connection->m_connMode, ConnModeClassic);
    EXPECT_EQ(connection->NextWord(), WordNone);
}

TEST(TestConnectionTest, AFileWithoutWordsIsFoundOutWithItsFirstLine)
{
    // The \x7f literal is split because a hex escape would take the following E as another digit.
    // Unprintable characters are shown as ?, and leading blank lines and the carriage return are
    // dropped.
    struct Case {
        const char* text;
        const char* firstLine;
    } cases[] = {
        {"", ""},
        {"\n  \n\r\n", ""},
        {"\n\x7f" "ELF\x01\x02 binary\r\nmore\n", "?ELF?? binary"},
        {"10:00:00.000: Trace on, Classic terminal\n10:00:00.001: key to plato 026\n",
         "10:00:00.000: Trace on, Classic terminal"},
        {"9999999 seq 1 wc 1\n", "9999999 seq 1 wc 1"},  // out of range: no word
    };
    for (const Case& c : cases) {
        auto connection = FromText(c.text);
        // The leftover value shows that HasWords sets the line even when there is nothing to show.
        std::string firstLine = "stale";
        EXPECT_FALSE(connection->HasWords(firstLine)) << c.text;
        EXPECT_EQ(firstLine, c.firstLine) << c.text;
    }
    std::string firstLine;
    auto longLine = FromText(std::string(500, 'x') + "\n");
    EXPECT_FALSE(longLine->HasWords(firstLine));
    EXPECT_EQ(firstLine, std::string(ZemloTestConnection::kShownLineLength, 'x'));
}

TEST(TestConnectionTest, AFileWithWordsReplaysFromItsStartAfterTheLook)
{
    auto connection = FromText(
        "10:00:00.000: Trace on, ASCII terminal\n"
        "garbage\n"
        "0000101 seq 1 wc 1\n"
        "0000102 seq 2 wc 1\n");
    std::string firstLine = "stale";
    EXPECT_TRUE(connection->HasWords(firstLine));
    EXPECT_EQ(firstLine, "");
    // The look ahead leaves the mode open although it has passed the banner; the replay then sets
    // it to ASCII.
    EXPECT_EQ(connection->m_connMode, ConnModeUnknown);
    EXPECT_EQ(AllWords(*connection), (std::vector<int>{0101, 0102}));
    EXPECT_EQ(connection->m_connMode, ConnModeAscii);
}

TEST(TestConnectionTest, DetectsTheProtocolFromTheFirstWordAboveTwo)
{
    // A word of 1 decides nothing, so the 0101 behind it does. In the last case the banner comes
    // first and holds, though 0100036 alone would mean Classic.
    struct Case {
        const char* text;
        int mode;
    } cases[] = {
        {"0000001 seq 1 wc 1\n0000101 seq 2 wc 1\n", ConnModeAscii},
        {"0015433 seq 1 wc 1\n", ConnModeAscii},   // 0x1B1B: an escape pair
        {"0100036 seq 1 wc 1\n", ConnModeClassic},
        {"0215433 seq 1 wc 1\n", ConnModeClassic},  // 0x11B1B is no escape pair
        {"10:00:00.000: Trace on, ASCII terminal\n0100036 seq 1 wc 1\n", ConnModeAscii},
    };
    for (const Case& c : cases) {
        auto connection = FromText(c.text);
        AllWords(*connection);
        EXPECT_EQ(connection->m_connMode, c.mode) << c.text;
    }
}

TEST(TestConnectionTest, LongLinesAreReadInPieces)
{
    // The tail of x's must not pass for a line of its own, and the next line must still be found
    // at its start.
    std::string longLine = "0100036 seq 7 wc 1 " + std::string(500, 'x') + "\n";
    auto connection = FromText(longLine + "0100037 seq 8 wc 2\n");
    EXPECT_EQ(AllWords(*connection), (std::vector<int>{0100036, 0100037}));
}

// A word outside 19 bits would come back as a status code or with the
// pacing bit: the line is skipped with a message naming it.
TEST(TestConnectionTest, WordsOutsideNineteenBitsAreSkippedWithTheLineNumber)
{
    // Octal 37777777775 is 2^32 - 3, which cut to 32 bits is -3; 2000000 is 2^19, the first value
    // too large; the 25 sevens overflow even 64 bits.
    auto connection = FromText(
        "09:41:07.250: 0100036 seq      4 wc   1 load mode 15 screen 0\n"
        "09:41:07.251: 37777777775 seq      5 wc   2\n"                   // would read as WordConnLost
        "2000000 seq 6 wc 3\n"                                            // 0x80000, the pacing bit
        "-3 seq 7 wc 4\n"
        "7777777777777777777777777 seq 8 wc 5\n"
        "1777777 seq 9 wc 6\n");                                          // 0x7FFFF, the largest word
    testing::internal::CaptureStdout();
    const std::vector<int> words = AllWords(*connection);
    const std::string messages = testing::internal::GetCapturedStdout();
    EXPECT_EQ(words, (std::vector<int>{0100036, 0x7FFFF}));
    // Lines count from 1, and the word is quoted as written, so one too large for an integer is
    // still named correctly.
    EXPECT_EQ(messages,
              "test data line 2 skipped: word 37777777775 out of range\n"
              "test data line 3 skipped: word 2000000 out of range\n"
              "test data line 4 skipped: word -3 out of range\n"
              "test data line 5 skipped: word 7777777777777777777777777 out of range\n");
}

TEST(LocalConnectionTest, NeverDeliversWords)
{
    ZemloLocalConnection local;
    EXPECT_EQ(local.NextWord(), WordNone);
    EXPECT_EQ(local.ConnType(), ConnTypeLocal);
}

}  // namespace
