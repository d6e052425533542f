// Test connection: replaying trace files as host output.
#include <cstdio>
#include <memory>

#include "engine_fixture.h"
#include "net/test_connection.h"

namespace {

std::unique_ptr<ZemloTestConnection> FromText(const std::string& text)
{
    FILE* file = tmpfile();
    std::fputs(text.c_str(), file);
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
    EXPECT_EQ(AllWords(*connection), (std::vector<int>{0100036, 01000012, 0200005, 0200006}));
    EXPECT_EQ(connection->m_connMode, ConnModeClassic);
    EXPECT_EQ(connection->NextWord(), WordNone);
}

TEST(TestConnectionTest, DetectsTheProtocolFromTheFirstWordAboveTwo)
{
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
    std::string longLine = "0100036 seq 7 wc 1 " + std::string(500, 'x') + "\n";
    auto connection = FromText(longLine + "0100037 seq 8 wc 2\n");
    EXPECT_EQ(AllWords(*connection), (std::vector<int>{0100036, 0100037}));
}

TEST(LocalConnectionTest, NeverDeliversWords)
{
    ZemloLocalConnection local;
    EXPECT_EQ(local.NextWord(), WordNone);
    EXPECT_EQ(local.ConnType(), ConnTypeLocal);
}

}  // namespace
