/*
 * Checks how selected text is turned into a mail address, a web address or a search query, and
 * which key codes the colorization commands hold. The text conversions compare input with the
 * exact expected string. The web conversion also reports whether it accepts the text at all, while
 * the mail conversion returns its result directly, even for text it could not rewrite.
 */
#include "window/selection_commands.h"

#include <gtest/gtest.h>

namespace {

TEST(MailAddress, RewritesTheCommonDisguises)
{
    // The disguises are matched in lower case only, so NOSPAM and AT stay as they are. Blanks and
    // line ends around the text are dropped, but a line break inside it stays and keeps the "at"
    // before it from being replaced.
    const std::pair<const char*, const char*> cases[] = {
        {"jane at example dot org", "mailto:jane@example.org"},
        {"jane(at)example[dot]org", "mailto:jane@example.org"},
        {"jane[at]example(dot)org", "mailto:jane@example.org"},
        {"jane/example dot org", "mailto:jane@example.org"},
        {"janenospam@example,org", "mailto:jane@example.org"},
        {"jane*@*example.org", "mailto:jane@example.org"},
        {"janeNOSPAM@example.org", "mailto:janeNOSPAM@example.org"},
        {"jane AT example.org", "mailto:jane AT example.org"},
        {"jane at\r\nexample.org\r\n", "mailto:jane at\r\nexample.org"},
        {" jane@example.org  ", "mailto:jane@example.org"},
        {"  jane at example dot org\r\n", "mailto:jane@example.org"},
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(MailAddressFromSelection(text), address) << text;
}

TEST(WebAddress, OpensOnlyWebAndMailAddresses)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.org/a?b=c", "http://example.org/a?b=c"},
        {"HTTPS://example.org", "HTTPS://example.org"},
        {"mailto:jane@example.org", "mailto:jane@example.org"},
        {"www.example.org/lesson", "http://www.example.org/lesson"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"/etc/passwd", nullptr},
        {"ssh://host", nullptr},
        {"example", nullptr},
        {"", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        wxString address;
        // The address is compared only after acceptance; its content after a refusal is left open.
        EXPECT_EQ(WebAddressFromSelection(text, address), expected != nullptr) << text;
        if (expected) {
            EXPECT_EQ(address, expected);
        }
    }
}

TEST(SearchAddress, TextIsPercentEncodedIntoTheQuery)
{
    EXPECT_EQ(SearchAddress("https://search.example/?q=", "plato & tutor"),
              "https://search.example/?q=plato%20%26%20tutor");
    EXPECT_EQ(SearchAddress("https://search.example/?q=", "a=b#c?d/e+f"),
              "https://search.example/?q=a%3Db%23c%3Fd%2Fe%2Bf");
    // The URL form of "plato & tutor", and a lone percent sign.
    EXPECT_EQ(SearchAddress("https://search.example/?q=", "plato%20&%20tutor"),
              "https://search.example/?q=plato%20%26%20tutor");
    // A percent sign without two hex digits after it is literal and becomes %25, so "%4" turns
    // into "%254". A complete escape such as the %20 above is decoded first and does not end up as
    // %2520.
    EXPECT_EQ(SearchAddress("https://search.example/?q=", "100% %4"), "https://search.example/?q=100%25%20%254");
    // Encoding works on UTF-8 bytes, so the accented letter gives two escapes, while - _ . and ~
    // pass unchanged.
    EXPECT_EQ(SearchAddress("https://search.example/?q=", wxString::FromUTF8("caf\xc3\xa9 x-y_z.~")),
              "https://search.example/?q=caf%C3%A9%20x-y_z.~");
}

TEST(Colorization, KeySequences)
{
    const auto& commands = ColorizationCommands();
    // Stops the test on a wrong count, since the fixed indexes below reach 9 and the label loop
    // relies on ten entries.
    ASSERT_EQ(commands.size(), 10u);
    // The codes are octal because of the leading zero: 024 is 20 and 0103 is 67. The two sequences
    // differ in three codes only.
    const std::vector<int> czcKeys = {024, 000, 0103, 0137, 0132, 0103, 0136, 0113, 0105, 0131, 0123, 024, 001};
    const std::vector<int> czcText = {024, 000, 0103, 0137, 0132, 0103, 0136, 0124, 0105, 0130, 0124, 024, 001};
    EXPECT_EQ(commands[0].keys, std::vector<int>(8, 034));
    EXPECT_EQ(commands[3].keys, czcKeys);
    EXPECT_EQ(commands[4].keys, czcText);
    const std::vector<int> colorErrf = {0103, 0117, 0114, 0117, 0122, 0100, 0100, 0100, 0104, 0111, 0123, 0120,
                                        0114, 0101, 0131, 0134, 0132, 0103, 0136, 0105, 0122, 0122, 0106};
    EXPECT_EQ(commands[5].keys, colorErrf);
    // The last command joins the codes of commands 0, 3 and 4 with two more 034 before the last
    // part: 8 + 13 + 2 + 13 = 36 codes.
    std::vector<int> menu(8, 034);
    menu.insert(menu.end(), czcKeys.begin(), czcKeys.end());
    menu.insert(menu.end(), {034, 034});
    menu.insert(menu.end(), czcText.begin(), czcText.end());
    EXPECT_EQ(commands[9].keys, menu);
    const char* labels[] = {"Box 8x", "<c,zc.errf>", "<c,zc.info>", "<c,zc.keys>", "<c,zc.text>",
                            "color zc.errf", "color zc.info", "color zc.keys", "color zc.text", "Menu colorization"};
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_STREQ(commands[i].label, labels[i]);
}

}  // namespace
