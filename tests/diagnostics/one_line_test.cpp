// OneLine: outside values shown as one bounded line.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/one_line.h"

namespace {

struct OneLineCase {
    const char* what;
    std::string text;
    size_t longest;
    std::string shown;
};

TEST(OneLineTest, Cases)
{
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
    EXPECT_EQ(shown.substr(shown.size() - 7), "end.mte");
}

}  // namespace
