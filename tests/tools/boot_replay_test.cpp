// zemlo-replay --boot on the help floppy, and the help texts' encoding.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "engine/key_tables.h"
#include "help_text.h"
#include "test_files.h"

namespace {

// Runs zemlo-replay --boot on the help image; returns the exit status and
// leaves the screen text in text.
int BootReplay(const std::string& args, std::string& text)
{
    // The names depend only on the running test, so each call within a test uses the same two
    // files.
    const std::string out = TestFilePath(".txt"), err = TestFilePath(".err");
    const std::string command = std::string(ZEMLO_REPLAY) + " --boot " + args + " --text " + out + " 2>" + err;
    const int status = std::system(command.c_str());
    text = ReadTestFile(out);
    // Without this, a later run that wrote no text could be judged by the screen of the run before
    // it.
    std::remove(out.c_str());
    std::remove(err.c_str());
    // A replay that did not exit normally gives -1, which matches neither the 0 nor the 2 that the
    // tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kImage = ZEMLO_HELP_IMAGE;

TEST(BootReplayTest, KeyboardTopicListsTheKeysOfTheKeyTables)
{
    std::string text;
    ASSERT_EQ(BootReplay(kImage + " --topic 1", text), 0);
    EXPECT_NE(text.find("The PLATO keyboard has keys a PC keyboard lacks."), std::string::npos) << text;
    // The expected text is built from the engine's key table, so the help page has to change along
    // with it. Octal 026 is the code of NEXT.
    EXPECT_NE(text.find("NEXT      " + PcKeysFor(026)), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1 of 2."), std::string::npos);
    EXPECT_EQ(text.find("ACCESS"), std::string::npos);  // on the second page
}

TEST(BootReplayTest, KeysPageAndChooseTopics)
{
    // Keys may be given in hexadecimal, octal or decimal: 0x16, 026 and 22 are all NEXT. Each case
    // starts a new replay, and its keys act in order, so NEXT then BACK returns to page 1.
    const struct {
        const char* args;
        const char* shown;
    } cases[] = {
        {" --topic 1 --key 0x16", "ACCESS    Shift with"},  // NEXT
        {" --topic 1 --key 026 --key 030", "Page 1 of 2."},  // NEXT, BACK (octal)
        {" --topic 1 --key 22 --key 22", "Page 2 of 2."},   // NEXT stops at the last page
        {" --topic 3 --key 0x15", "Press a letter to choose a topic."},  // HELP
        {" --topic 0 --key 0x49", "The connection dialog opens a new terminal window."},  // i
        {" --topic 200", "Press a letter to choose a topic."},  // unknown topic: the index
        {"", "Press a letter to choose a topic."},  // no topic bytes on the disk
    };
    for (const auto& c : cases) {
        std::string text;
        ASSERT_EQ(BootReplay(kImage + c.args, text), 0) << c.args;
        EXPECT_NE(text.find(c.shown), std::string::npos) << c.args << "\n" << text;
    }
}

TEST(BootReplayTest, RefusesMissingImagesAndBadKeys)
{
    std::string text;
    EXPECT_EQ(BootReplay(TestFilePath(".missing.mte"), text), 2);
    // The number has to be valid to its last character; a good start such as 0x16 is not enough.
    EXPECT_EQ(BootReplay(kImage + " --key 0x16x", text), 2);
    // 256 is one more than a byte can hold. Topic 200 is accepted in the test above and merely
    // shows the index.
    EXPECT_EQ(BootReplay(kImage + " --topic 256", text), 2);
}

TEST(HelpTextTest, CharactersBecomeCodesOfTheTwoMemories)
{
    // Each string ends with the pair 0x3F, 0x00. A zero alone cannot mark the end, because the
    // colon itself is coded 0x00: ": 0" becomes 0x00, 055 for the space and 033 for the digit,
    // then the pair.
    const struct {
        const char* text;
        std::vector<uint8_t> codes;
    } cases[] = {
        {"a", {0x01, 0x3F, 0x00}},
        {"A", {0x41, 0x3F, 0x00}},
        {": 0", {0x00, 055, 033, 0x3F, 0x00}},
        {"", {0x3F, 0x00}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_TRUE(EncodeHelpString(c.text, out)) << c.text;
        EXPECT_EQ(out, c.codes) << c.text;
    }
    std::vector<uint8_t> out;
    // These two bytes are a-umlaut in UTF-8, which has no code here, so the encoder reports
    // failure.
    EXPECT_FALSE(EncodeHelpString("\xC3\xA4", out));
}

TEST(HelpTextTest, MalformedTextsAreRefused)
{
    // In order: text with no topic to belong to, a topic number used twice, an index with no other
    // topic, and an unknown key name in braces.
    const char* cases[] = {
        "text before a topic\n",
        "= 0 Index\n= 0 Again\n",
        "= 0 Only the index\n",
        "= 0 Index\n{NOSUCHKEY}\n",
    };
    for (const char* text : cases) {
        std::vector<HelpTopic> topics;
        std::string error;
        EXPECT_FALSE(ParseHelpText(text, topics, error)) << text;
        // A refusal has to come with a message, not just the false result.
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
