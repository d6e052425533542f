// Reading profile lines: malformed lines and values never stop a load; they
// are ignored or read as far as they go.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "profile_test_support.h"
#include "profiles/profile_ranges.h"
#include "profiles/profile_settings.h"

namespace {

// One file text and the record it has to load as. The expectation is an edit of a default record,
// so a case names just the fields that differ, and an empty lambda means the loaded record must be
// stored exactly as an untouched one.
struct LineCase {
    const char* what;
    const char* fileText;
    // Turns a default record into the expected one.
    std::function<void(ProfileSettings&)> expect;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

// The parameter comes in through WithParamInterface because ProfileDirTest is already a
// testing::Test; TestWithParam would add a second Test base.
class ProfileLinesTest : public ProfileDirTest, public testing::WithParamInterface<LineCase> {};

TEST_P(ProfileLinesTest, LoadsAsExpected) {
    // The text is passed as a C string, so a case cannot hold a NUL byte: the file would end
    // there.
    WriteBytes(ProfilePath("lines.ppf"), GetParam().fileText);
    ProfileSettings loaded("lines", true);
    // StoredText sets m_valid in its own copy, so the comparison below cannot notice a failed
    // load. This check has to do it.
    ASSERT_TRUE(loaded.m_valid);

    ProfileSettings expected;
    GetParam().expect(expected);
    // Both records are saved under the same scratch name, so the names cannot differ. Comparing
    // the whole text also catches a line that changed a key the case does not mention, but a field
    // that is not written to disk goes unnoticed.
    EXPECT_EQ(StoredText(expected), StoredText(loaded));
}

// Some cases set a value and then set it back: "ShowHost=0" followed by "ShowHost = 1 " gives the
// default again only if the blanks around key and value are dropped. Where several bad lines share
// a case, one of them taking effect is enough to fail it.
const LineCase kLineCases[] = {
    {"OnlyPort", "port=8005", [](ProfileSettings& p) { p.port = 8005; }},
    {"EmptyFile", "", [](ProfileSettings&) {}},
    {"BlanksAroundKeyAndValue", "ShowHost=0\nShowHost = 1 \n", [](ProfileSettings&) {}},
    {"KeyCaseMatters", "showhost=0\n", [](ProfileSettings&) {}},
    {"BoolOtherThanOneIsFalse", "ShowHost=yes\nbeep=true\ngswenable=01\n",
     [](ProfileSettings& p) { p.ShowHost = p.beep = p.gswenable = false; }},
    {"BoolOne", "FLOPPY0M=1 \r\nMTUTORBOOT=\t1\n", [](ProfileSettings& p) { p.FLOPPY0M = p.MTUTORBOOT = true; }},
    {"LineWithoutEquals", "port 8005\njunk\n\n", [](ProfileSettings&) {}},
    {"UnknownKeyAndEmptyKey", "portx=1\n=2\ntermtype=12\n", [](ProfileSettings&) {}},
    {"LaterLineWins", "port=1\nport=2\n", [](ProfileSettings& p) { p.port = 2; }},
    {"IntegerWithTrailingText", "port=12abc\n", [](ProfileSettings& p) { p.port = 12; }},
    {"IntegerSigns", "restorex=-7\nrestorey=+9\n", [](ProfileSettings& p) { p.restorex = -7; p.restorey = 9; }},
    {"NoIntegerLeavesValue", "port=abc\ncharDelay=\nlineDelay=+-3\n", [](ProfileSettings&) {}},
    {"IntegerOutOfRangeLeavesValue", "port=2147483648\nrestorex=-2147483649\nautoLF=99999999999999999999\n",
     [](ProfileSettings&) {}},
    {"IntegerAtRangeEnds", "restorex=-2147483648\nrestorey=2147483647\n",
     [](ProfileSettings& p) { p.restorex = -2147483648L; p.restorey = 2147483647L; }},
    {"DecimalWithTrailingText", "scale=1.5x\n", [](ProfileSettings& p) { p.scale = 1.5; }},
    {"DecimalStretchValue", "scale=-1\n", [](ProfileSettings& p) { p.scale = -1; }},
    {"NoDecimalLeavesValue", "scale=abc\nscale=,5\nscale=nan\nscale=inf\n", [](ProfileSettings&) {}},
    {"StringKeepsEqualsSigns", "host=a=b\nShellFirst=  run  this  \n",
     [](ProfileSettings& p) { p.host = "a=b"; p.ShellFirst = "run  this"; }},
    {"EmptyString", "host=\n", [](ProfileSettings& p) { p.host = ""; }},
    {"ColourComponentsModulo256", "foreground=300 10 20\nbackground=-1 256 511\n",
     [](ProfileSettings& p) {
         // Components wrap instead of being limited: 300 - 256 = 44, while 10 and 20 stay.
         p.foreground = RgbColor::Of(44, 10, 20);
         // Wrapping also works downwards: -1 becomes 255, 256 becomes 0 and 511 becomes 255.
         p.background = RgbColor::Of(255, 0, 255);
     }},
    {"ColourWithExtraBlanksAndTrailingText", "color-klingon=1\t 2  3 extra\n",
     [](ProfileSettings& p) { p.colorKlingon = RgbColor::Of(1, 2, 3); }},
    // A short colour does not borrow components from the line before it.
    {"ColourWithFewerThanThreeNumbersLeavesValue",
     "background=7 8 9\nforeground=1 2\ncolor-orion=5\nbackground-ship=\n",
     [](ProfileSettings& p) { p.background = RgbColor::Of(7, 8, 9); }},
    {"ColourOutOfRangeLeavesValue", "foreground=1 2 4294967296\n", [](ProfileSettings&) {}},
    // Numbers are kept within what the preferences dialog allows.
    {"NumbersAboveTheDialogRanges", "charDelay=2147483647\nlineDelay=1001\nautoLF=121\nport=65536\nscale=3.5\n",
     [](ProfileSettings& p) {
         // 2147483647 still fits the integer reader, so it is read and then lowered to 1000. One
         // more, as in IntegerOutOfRangeLeavesValue, is not read at all and leaves the default.
         p.charDelay = 1000;
         p.lineDelay = 1000;
         p.autoLF = 120;
         p.port = 65535;
         p.scale = 3;
     }},
    {"NumbersBelowTheDialogRanges", "charDelay=0\nlineDelay=-5\nautoLF=-1\nport=-3\nscale=-2\n",
     [](ProfileSettings& p) {
         p.charDelay = 1;
         p.lineDelay = 1;
         p.autoLF = 0;
         // A negative port is raised to 1, not to 0, because 0 has a meaning of its own, see
         // PortZeroStays.
         p.port = 1;
         p.scale = -1;
     }},
    // Port 0 names no port: it stays, and the profile cannot connect.
    {"PortZeroStays", "port=0\n", [](ProfileSettings& p) { p.port = 0; }},
    // Zooms the window cannot show are read as the nearest it can.
    {"TinyZoomIsTheSmallest", "scale=0.0000001\n", [](ProfileSettings& p) { p.scale = 0.5; }},
    {"ZoomOfAHalfStays", "scale=0.5\n", [](ProfileSettings& p) { p.scale = 0.5; }},
    {"NegativeNearStretchStretches", "scale=-0.75\n", [](ProfileSettings& p) { p.scale = -1; }},
    {"NegativeNearZeroKeepsAspect", "scale=-0.25\n", [](ProfileSettings& p) { p.scale = 0; }},
    {"NumbersAtTheDialogRangeEnds", "charDelay=1000\nlineDelay=1\nautoLF=120\nport=65535\nscale=-1\n",
     [](ProfileSettings& p) {
         // The bounds belong to the range: a value exactly on one loads unchanged.
         p.charDelay = 1000;
         p.lineDelay = 1;
         p.autoLF = 120;
         p.port = 65535;
         p.scale = -1;
     }},
    {"CrLfAndLoneCrLineEnds", "port=1\r\nautoLF=2\rlineDelay=3\n",
     [](ProfileSettings& p) { p.port = 1; p.autoLF = 2; p.lineDelay = 3; }},
};

// The case's text becomes the end of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ProfileLinesTest, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.what); });

// The lineDelay of 500 lies within its range. As the whole output is compared, the test also shows
// that a number in range causes no message.
TEST_F(ProfileDirTest, AKeptNumberIsReportedWithItsKey) {
    WriteBytes(ProfilePath("slow.ppf"), "charDelay=2147483647\nlineDelay=500\n");
    // Loading happens in the constructor, so the capture has to start before it. GoogleTest allows
    // one stdout capture at a time, and GetCapturedStdout ends it.
    testing::internal::CaptureStdout();
    ProfileSettings loaded("slow", true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1000, loaded.charDelay);
    EXPECT_EQ("profile " + ProfilePath("slow.ppf") + ": charDelay=2147483647 is outside 1 to 1000, 1000 used\n", out);
}

// 0.0000001 lies between the bounds -1 and 3, so this report is worded differently from the one
// for a number out of range. It quotes the value as the file spells it and prints the replacement
// with six decimals.
TEST_F(ProfileDirTest, AZoomTheWindowCannotShowIsReported) {
    WriteBytes(ProfilePath("tiny.ppf"), "scale=0.0000001\n");
    testing::internal::CaptureStdout();
    ProfileSettings loaded("tiny", true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("profile " + ProfilePath("tiny.ppf") + ": scale=0.0000001 is no value the program offers, 0.500000 used\n",
              out);
}

// Loading and being usable are separate: m_valid stays true, and ProfileKind is what rejects the
// port.
TEST_F(ProfileDirTest, PortZeroLoadsAsAnUnusableProfile) {
    WriteBytes(ProfilePath("nowhere.ppf"), "port=0\n");
    ProfileSettings loaded("nowhere", true);
    ASSERT_TRUE(loaded.m_valid);
    EXPECT_EQ(0, loaded.port);
    EXPECT_EQ(ProfileInvalid, loaded.ProfileKind());
}

// A hostile file's texts are cut when loaded (a host of 10 MB hung the
// connection-failed dialog), each cut reported once.
TEST_F(ProfileDirTest, LongTextsAreCutToTheirKeysLimits) {
    const std::string longHost(10 << 20, 'h');
    // One character over the limit is the shortest text that must be cut; longestImage, exactly at
    // the limit, must stay whole.
    const std::string longCommand(kLongestProfileText + 1, 'c');
    const std::string longestImage(kLongestProfileText, 'i');
    WriteBytes(ProfilePath("long.ppf"), "host=" + longHost + "\nShellFirst=" + longCommand + "\nFLOPPY0NAM=" +
                                            longestImage + "\nSearchURL=" + longCommand + "\n");
    testing::internal::CaptureStdout();
    ProfileSettings loaded("long", true);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded.m_valid);
    EXPECT_EQ(loaded.host, wxString(longHost.substr(0, kLongestHostName)));
    EXPECT_EQ(loaded.ShellFirst.length(), kLongestProfileText);
    EXPECT_EQ(loaded.FLOPPY0NAM, wxString(longestImage));
    EXPECT_EQ(loaded.SearchURL.length(), kLongestProfileText);
    const std::string file = "profile " + ProfilePath("long.ppf") + ": ";
    // The numbers are spelled out, so changing either limit fails here. 10 << 20 is 10485760, and
    // FLOPPY0NAM must be missing from the output because nothing was cut from it.
    EXPECT_EQ(file + "host has 10485760 characters, more than 253, the first 253 used\n" + file +
                  "ShellFirst has 4097 characters, more than 4096, the first 4096 used\n" + file +
                  "SearchURL has 4097 characters, more than 4096, the first 4096 used\n",
              out);
}

// Found by the fuzzer: a cut ending in blanks saved a value that loaded
// back without them.
TEST_F(ProfileDirTest, ACutTextLosesTheBlanksItEndsIn) {
    // The value is 252 letters, two blanks and an x, 255 characters in all. The first 253 are the
    // letters and one blank, and dropping that blank leaves 252.
    WriteBytes(ProfilePath("blanks.ppf"), "host=" + std::string(kLongestHostName - 1, 'h') + "  x\n");
    testing::internal::CaptureStdout();
    ProfileSettings loaded("blanks", true);
    // The report is not checked here, but the capture must still be ended or the next test could
    // not start one.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded.host, wxString(std::string(kLongestHostName - 1, 'h')));
}

// Black has all components zero, so the set flag is checked separately from the components.
TEST_F(ProfileDirTest, ColourReadFromFileIsSet) {
    WriteBytes(ProfilePath("ships.ppf"), "color-romulan=0 0 0\n");
    ProfileSettings loaded("ships", true);
    ASSERT_TRUE(loaded.m_valid);
    EXPECT_TRUE(loaded.colorRomulan.set);
    EXPECT_TRUE(loaded.colorRomulan.SameRgb(RgbColor::Of(0, 0, 0)));  // what the file says, even if dark
    EXPECT_TRUE(loaded.colorKlingon.SameRgb(kDefaultShipColors[1]));  // not in the file: the default
}

}  // namespace
