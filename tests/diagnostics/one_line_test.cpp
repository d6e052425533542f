// OneLine: outside values shown as one bounded line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/one_line.h"

namespace {

struct OneLineCase {
    const char* what;
    std::string text;
    // Counted in characters, the ellipsis included, not in bytes.
    size_t longest;
    std::string shown;
};

TEST(OneLineTest, Cases)
{
    // With a limit of 10, eleven letters keep six at the head and three at the tail around the
    // ellipsis; with 4, five two-byte characters keep two and one. Each control character becomes
    // its own blank, so \r\n gives two.
    const OneLineCase cases[] = {
        {"short text as it is", "cyberserv.org", 80, "cyberserv.org"},
        {"breaks and tabs become blanks", "a\r\nb\tc\x7f", 80, "a  b c "},
        {"exactly the limit", "abcdefghij", 10, "abcdefghij"},
        {"one more keeps head and tail", "abcdefghijk", 10, "abcdef\xE2\x80\xA6ijk"},
        {"characters, not bytes", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 4, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
        {"cut between characters", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA4", 4, "\xC3\xA4\xC3\xB6\xE2\x80\xA6\xC3\xA4"},
        {"no room", "abc", 0, ""},
    };
    for (const OneLineCase& c : cases)
        EXPECT_EQ(OneLine(c.text, c.longest), c.shown) << c.what;
}

TEST(OneLineTest, AHugeValueBecomesOneLineOfTheLimit)
{
    const std::string huge = std::string(10 << 20, 'h') + "\n" + "end.mte";
    const std::string shown = OneLine(huge);
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_EQ(shown.size(), kOneLineCharacters - 1 + 3);  // the ellipsis has three bytes
    // The tail survives the cut, so the end of a long file name stays readable.
    EXPECT_EQ(shown.substr(shown.size() - 7), "end.mte");
}

}  // namespace

struct WholeRowsCase {
    const char* what;
    std::string text;
    size_t width;
    size_t mostRows;
    // Empty when the text needs more than mostRows rows; an empty text gives one empty row
    // instead.
    std::vector<std::string> rows;
};

TEST(WholeRowsTest, Cases)
{
    // Thirteen letters at width 4 need a fourth row, and then nothing is shown rather than a
    // shortened text. In the case with \r\n the return becomes a blank in its row and the line
    // feed opens a last, empty row.
    const WholeRowsCase cases[] = {
        {"short text in one row", "ssh gate", 80, 3, {"ssh gate"}},
        {"nothing is one empty row", "", 80, 3, {""}},
        {"exactly a row", "abcd", 4, 3, {"abcd"}},
        {"one more starts a row", "abcde", 4, 3, {"abcd", "e"}},
        {"own line breaks start rows", "ls\nrm -r x", 80, 3, {"ls", "rm -r x"}},
        {"other controls become blanks", "a\tb\r\n", 80, 3, {"a b ", ""}},
        {"characters, not bytes", "\xC3\xA4\xC3\xB6\xC3\xBC", 2, 3, {"\xC3\xA4\xC3\xB6", "\xC3\xBC"}},
        {"exactly the most rows", "abcdefghijkl", 4, 3, {"abcd", "efgh", "ijkl"}},
        {"one row too many shows nothing", "abcdefghijklm", 4, 3, {}},
        {"too many lines show nothing", "a\nb\nc\nd", 80, 3, {}},
    };
    for (const WholeRowsCase& c : cases)
        EXPECT_EQ(WholeRows(c.text, c.width, c.mostRows), c.rows) << c.what;
}
