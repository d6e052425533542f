// Saving and loading profile files: the exact file text, a round trip of
// every stored key, file names, encodings and failed saves.
#include <gtest/gtest.h>

#include <ostream>

#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <wx/debug.h>
#include <wx/log.h>

#include "profile_test_support.h"
#include "profiles/profile_directory.h"
#include "profiles/profile_settings.h"

namespace {

// Exercises ProfileSettings against real files in a profiles directory made for the test. SetName
// turns a name into the path of a .ppf file, SaveProfile writes it, and the loading constructor,
// LoadProfile or LoadProfileFrom reads it back. Tests either compare raw bytes on disk or load a
// second record and compare fields, so saving and loading are checked apart as well as together.
// Failure tests change process-wide state such as resource limits, a signal's handling and the
// toolkit's assertion handler, and put it back afterwards. The text below is the exact expected
// output, key order and number formats included.
const char kDefaultProfileText[] =
    "autoconnect=0\n"
    "ShellFirst=\n"
    "host=cyberserv.org\n"
    "port=5004\n"
    "ShowSignon=0\n"
    "ShowSysName=0\n"
    "ShowHost=1\n"
    "ShowStation=1\n"
    "classicSpeed=0\n"
    "gswenable=1\n"
    "numpadArrows=1\n"
    "ignoreCapLock=0\n"
    "platoKeyboard=0\n"
    "UseAccel=0\n"
    "beep=1\n"
    "DisableShiftSpace=0\n"
    "DisableMouseDrag=0\n"
    "fancyscale=0\n"
    "scale=1.000000\n"
    "statusbar=1\n"
    "menubar=1\n"
    "restorex=50\n"
    "restorey=50\n"
    "restorelock=0\n"
    "noColor=0\n"
    "foreground=255 144 0\n"
    "background=0 0 0\n"
    "charDelay=165\n"
    "lineDelay=500\n"
    "autoLF=0\n"
    "smartPaste=0\n"
    "convDot7=0\n"
    "conv8Sp=0\n"
    "TutorColor=0\n"
    "TrimEnd=1\n"
    "SearchURL=https://duckduckgo.com/?q=\n"
    "MTUTORBOOT=0\n"
    "FLOPPY0M=0\n"
    "FLOPPY1M=0\n"
    "FLOPPY0NAM=\n"
    "FLOPPY1NAM=\n"
    "no-color-ships=0\n"
    "color-romulan=0 200 0\n"
    "color-klingon=255 64 64\n"
    "color-federation=64 160 255\n"
    "color-orion=255 220 0\n"
    "background-ship=0 0 0\n";

// Every stored setting away from its default.
ProfileSettings CustomProfile() {
    // A field left at its default would pass the round trip even if its key were never written or
    // read. A new stored key therefore needs a line here, one in kDefaultProfileText and one in
    // ExpectSameStoredSettings.
    ProfileSettings p;
    p.autoconnect = true;
    // The equals sign inside the value checks that a line is split at its first one only, and the
    // last character takes three bytes in UTF-8.
    p.ShellFirst = wxString::FromUTF8("xterm -e 'echo a=b' \xE2\x86\x92");
    p.host = wxString::FromUTF8("pl\xC3\xA1to.example");
    p.port = 8005;
    p.ShowSignon = true;
    p.ShowSysName = true;
    p.ShowHost = false;
    p.ShowStation = false;
    p.classicSpeed = true;
    p.gswenable = false;
    p.numpadArrows = false;
    p.ignoreCapLock = true;
    p.platoKeyboard = true;
    p.UseAccel = true;
    p.beep = false;
    p.DisableShiftSpace = true;
    p.DisableMouseDrag = true;
    p.fancyscale = true;
    // 2.25 is exact in binary and in six decimals, so it can be compared with EXPECT_EQ after
    // passing through the text "2.250000".
    p.scale = 2.25;
    p.statusbar = false;
    p.menubar = false;
    // Window positions may be negative, and the next value is the largest a signed 32-bit integer
    // holds.
    p.restorex = -120;
    p.restorey = 2147483647;
    p.restorelock = true;
    p.noColor = true;
    // The three parts differ in every colour here, so swapped channels or mixed-up keys are
    // noticed.
    p.foreground = RgbColor::Of(1, 2, 3);
    p.background = RgbColor::Of(250, 251, 252);
    p.charDelay = 7;
    p.lineDelay = 3;
    // Unlike the switches around it this is a number; written as a flag it would come back as 1
    // instead of 72.
    p.autoLF = 72;
    p.smartPaste = true;
    p.convDot7 = true;
    p.conv8Sp = true;
    p.TutorColor = true;
    p.TrimEnd = false;
    p.SearchURL = "https://search.example/find?q=";
    p.MTUTORBOOT = true;
    p.FLOPPY0M = true;
    p.FLOPPY1M = true;
    p.FLOPPY0NAM = wxString::FromUTF8("/home/u/disks/m\xC3\xBCtor.mte");
    // The stored path has single backslashes, which must pass through unchanged and not be taken
    // for escapes.
    p.FLOPPY1NAM = "C:\\disks\\data two.mte";
    p.noColorShips = true;
    p.colorRomulan = RgbColor::Of(10, 11, 12);
    p.colorKlingon = RgbColor::Of(20, 21, 22);
    p.colorFederation = RgbColor::Of(30, 31, 32);
    p.colorOrion = RgbColor::Of(40, 41, 42);
    p.backgroundShip = RgbColor::Of(50, 51, 52);
    return p;
}

// The trace names the colour, since a failure would otherwise point only at these shared lines.
// The set flag is compared too, because an unset colour and a black one can have the same three
// numbers.
void ExpectSameColor(const RgbColor& expected, const RgbColor& actual, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(expected.red, actual.red);
    EXPECT_EQ(expected.green, actual.green);
    EXPECT_EQ(expected.blue, actual.blue);
    EXPECT_EQ(expected.set, actual.set);
}

// Covers what the file stores and leaves out name, path and validity. EXPECT is used throughout,
// so one run reports every field that differs.
void ExpectSameStoredSettings(const ProfileSettings& e, const ProfileSettings& a) {
    EXPECT_EQ(e.autoconnect, a.autoconnect);
    EXPECT_EQ(e.ShellFirst, a.ShellFirst);
    EXPECT_EQ(e.host, a.host);
    EXPECT_EQ(e.port, a.port);
    EXPECT_EQ(e.ShowSignon, a.ShowSignon);
    EXPECT_EQ(e.ShowSysName, a.ShowSysName);
    EXPECT_EQ(e.ShowHost, a.ShowHost);
    EXPECT_EQ(e.ShowStation, a.ShowStation);
    EXPECT_EQ(e.classicSpeed, a.classicSpeed);
    EXPECT_EQ(e.gswenable, a.gswenable);
    EXPECT_EQ(e.numpadArrows, a.numpadArrows);
    EXPECT_EQ(e.ignoreCapLock, a.ignoreCapLock);
    EXPECT_EQ(e.platoKeyboard, a.platoKeyboard);
    EXPECT_EQ(e.UseAccel, a.UseAccel);
    EXPECT_EQ(e.beep, a.beep);
    EXPECT_EQ(e.DisableShiftSpace, a.DisableShiftSpace);
    EXPECT_EQ(e.DisableMouseDrag, a.DisableMouseDrag);
    EXPECT_EQ(e.fancyscale, a.fancyscale);
    EXPECT_EQ(e.scale, a.scale);
    EXPECT_EQ(e.statusbar, a.statusbar);
    EXPECT_EQ(e.menubar, a.menubar);
    EXPECT_EQ(e.restorex, a.restorex);
    EXPECT_EQ(e.restorey, a.restorey);
    EXPECT_EQ(e.restorelock, a.restorelock);
    EXPECT_EQ(e.noColor, a.noColor);
    ExpectSameColor(e.foreground, a.foreground, "foreground");
    ExpectSameColor(e.background, a.background, "background");
    EXPECT_EQ(e.charDelay, a.charDelay);
    EXPECT_EQ(e.lineDelay, a.lineDelay);
    EXPECT_EQ(e.autoLF, a.autoLF);
    EXPECT_EQ(e.smartPaste, a.smartPaste);
    EXPECT_EQ(e.convDot7, a.convDot7);
    EXPECT_EQ(e.conv8Sp, a.conv8Sp);
    EXPECT_EQ(e.TutorColor, a.TutorColor);
    EXPECT_EQ(e.TrimEnd, a.TrimEnd);
    EXPECT_EQ(e.SearchURL, a.SearchURL);
    EXPECT_EQ(e.MTUTORBOOT, a.MTUTORBOOT);
    EXPECT_EQ(e.FLOPPY0M, a.FLOPPY0M);
    EXPECT_EQ(e.FLOPPY1M, a.FLOPPY1M);
    EXPECT_EQ(e.FLOPPY0NAM, a.FLOPPY0NAM);
    EXPECT_EQ(e.FLOPPY1NAM, a.FLOPPY1NAM);
    EXPECT_EQ(e.noColorShips, a.noColorShips);
    ExpectSameColor(e.colorRomulan, a.colorRomulan, "color-romulan");
    ExpectSameColor(e.colorKlingon, a.colorKlingon, "color-klingon");
    ExpectSameColor(e.colorFederation, a.colorFederation, "color-federation");
    ExpectSameColor(e.colorOrion, a.colorOrion, "color-orion");
    ExpectSameColor(e.backgroundShip, a.backgroundShip, "background-ship");
}

using ProfileFileTest = ProfileDirTest;

TEST_F(ProfileFileTest, SavedDefaultsAreTheFortySevenLinesInUtf8ReplacingTheOldFile) {
    // An older file in another encoding, with keys no longer stored.
    WriteBytes(ProfilePath("test.ppf"), Utf16WithBom("custom=1\r\nport=1\r\n", false));
    // This record is not loaded from the old file; SetName only works out the path. The old port=1
    // therefore has no way into the saved text.
    ProfileSettings profile;
    ASSERT_TRUE(profile.SetName("test"));
    EXPECT_EQ(wxString::FromUTF8(ProfilePath("test.ppf")), profile.m_profileFile.GetFullPath());

    ASSERT_TRUE(profile.SaveProfile());

    EXPECT_EQ(kDefaultProfileText, ReadBytes(ProfilePath("test.ppf")));
    // The listing also shows that the save left no scratch file behind.
    EXPECT_EQ(std::vector<std::string>{"test.ppf"}, ProfileDirEntries());
}

TEST_F(ProfileFileTest, EveryStoredKeySurvivesSaveAndLoad) {
    ProfileSettings saved = CustomProfile();
    ASSERT_TRUE(saved.SetName("round trip"));
    ASSERT_TRUE(saved.SaveProfile());

    const std::string text = ReadBytes(ProfilePath("round trip.ppf"));
    // The line breaks on both sides make each search match a whole line. That works because none
    // of these keys is the first in the file.
    EXPECT_NE(text.find("\nscale=2.250000\n"), std::string::npos);
    EXPECT_NE(text.find("\nrestorex=-120\n"), std::string::npos);
    EXPECT_NE(text.find("\ncolor-federation=30 31 32\n"), std::string::npos);
    EXPECT_NE(text.find("\nhost=pl\xC3\xA1to.example\n"), std::string::npos);

    ProfileSettings loaded("round trip", true);
    EXPECT_TRUE(loaded.m_valid);
    EXPECT_EQ("round trip", loaded.m_profileName);
    ExpectSameStoredSettings(saved, loaded);
}

// The file holds only three numbers for a colour, with no form for "unset". After one save and
// load the flag equals that of a real black, so code that relies on unset ship colours cannot
// expect them to last.
TEST_F(ProfileFileTest, UnsetShipColoursComeBackSetToBlack) {
    ProfileSettings saved;
    ASSERT_TRUE(saved.SetName("ships"));
    for (RgbColor* color : {&saved.colorRomulan, &saved.colorKlingon, &saved.colorFederation, &saved.colorOrion,
                            &saved.backgroundShip}) {
        *color = RgbColor();
    }
    ASSERT_TRUE(saved.SaveProfile());

    ProfileSettings loaded("ships", true);
    ASSERT_TRUE(loaded.m_valid);
    for (const RgbColor* color : {&loaded.colorRomulan, &loaded.colorKlingon, &loaded.colorFederation,
                                  &loaded.colorOrion, &loaded.backgroundShip}) {
        ExpectSameColor(RgbColor::Of(0, 0, 0), *color, "ship colour");
    }
}



TEST_F(ProfileFileTest, LineBreaksInStringsCannotForgeOtherKeys) {
    ProfileSettings saved;
    ASSERT_TRUE(saved.SetName("forged"));
    // Written as it stands, the second half would be a line of its own and load as a ShellFirst
    // command.
    saved.host = "plato.example\nShellFirst=rm -rf ~";
    saved.FLOPPY0NAM = "disk\r\nMTUTORBOOT=1.mte";
    ASSERT_TRUE(saved.SaveProfile());

    ProfileSettings loaded("forged", true);
    ASSERT_TRUE(loaded.m_valid);
    EXPECT_EQ("", loaded.ShellFirst);
    EXPECT_FALSE(loaded.MTUTORBOOT);
    EXPECT_EQ("plato.example ShellFirst=rm -rf ~", loaded.host);
    // Each control character becomes one blank, so the CR and LF pair leaves two here, where the
    // lone LF in the host left one.
    EXPECT_EQ("disk  MTUTORBOOT=1.mte", loaded.FLOPPY0NAM);
}

TEST_F(ProfileFileTest, MissingOrUnnamedProfileDoesNotLoad) {
    // A failed load still leaves the name and the defaults in place; only m_valid tells that
    // nothing was read.
    ProfileSettings missing("nowhere", true);
    EXPECT_FALSE(missing.m_valid);
    EXPECT_EQ("nowhere", missing.m_profileName);
    EXPECT_EQ(ProfileInvalid, missing.ProfileKind());
    EXPECT_EQ(5004, missing.port);
    // Saving this record would create a file of plain defaults under the missing profile's name.
    const ProfileSaveResult refused = missing.SaveProfile();
    EXPECT_EQ(ProfileSaveResult::NotSavable, refused.outcome) << "an invalid record is never saved";
    EXPECT_FALSE(refused.Message().empty());
    EXPECT_FALSE(FileExists(ProfilePath("nowhere.ppf")));

    ProfileSettings unnamed;
    EXPECT_FALSE(unnamed.LoadProfile());
    // Validity is forced so that the missing name alone is the reason for the refusal.
    unnamed.m_valid = true;
    EXPECT_FALSE(unnamed.SaveProfile());
    EXPECT_TRUE(ProfileDirEntries().empty());
}

// Only a regular file (or a link to one) is read: a directory or a pipe under
// a profile's name neither loads nor holds the load up.
TEST_F(ProfileFileTest, OnlyARegularFileLoads) {
    ASSERT_EQ(0, mkdir(ProfilePath("folder.ppf").c_str(), 0700));
    // Nobody writes to this pipe, so a plain blocking open for reading would wait forever: if the
    // file type were not checked, the test would hang instead of failing.
    ASSERT_EQ(0, mkfifo(ProfilePath("pipe.ppf").c_str(), 0600));
    WriteBytes(ProfilePath("real.ppf"), "port=8005\n");
    // The link counts by what it points to, so the file type has to be taken after following it.
    ASSERT_EQ(0, symlink(ProfilePath("real.ppf").c_str(), ProfilePath("link.ppf").c_str()));
    EXPECT_FALSE(ProfileSettings("folder", true).m_valid);
    EXPECT_FALSE(ProfileSettings("pipe", true).m_valid);
    const ProfileSettings linked("link", true);
    EXPECT_TRUE(linked.m_valid);
    EXPECT_EQ(8005, linked.port);
}

TEST_F(ProfileFileTest, SaveIntoMissingDirectoryReportsOpenError) {
    SetProfileDirectory(wxString::FromUTF8(Root() + "/absent"));
    ProfileSettings profile;
    ASSERT_TRUE(profile.SetName("test"));

    // The save also prints its failure; capturing starts just before it so that the text can be
    // compared exactly.
    testing::internal::CaptureStdout();
    const ProfileSaveResult saved = profile.SaveProfile();
    EXPECT_EQ("profile save failed, open error\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(ProfileSaveResult::OpenError, saved.outcome);
    EXPECT_EQ(ENOENT, saved.error);
    // The reason a dialog shows: what failed, on which file, and why.
    EXPECT_NE(wxNOT_FOUND, saved.Message().Find(wxString::FromUTF8(Root() + "/absent/test.ppf")));
    EXPECT_NE(wxNOT_FOUND, saved.Message().Find(wxSysErrorMsgStr(ENOENT)));
    // A save does not create the missing directory; that is left to CreateProfileDirectory.
    EXPECT_FALSE(FileExists(Root() + "/absent"));
}

// File names: the name part only, periods kept.

struct NameCase {
    // A leading "ROOT" stands for the test's directory, whose path is not known when the table is
    // written.
    const char* name;
    const char* fileName;  // in the profiles directory
    const char* profileName;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ProfileNameTest : public ProfileDirTest, public testing::WithParamInterface<NameCase> {};

TEST_P(ProfileNameTest, NameOnlyReachesItsFileInTheProfilesDirectory) {
    const NameCase& c = GetParam();
    // The directory must exist, or a save that wrongly followed the given path would fail for lack
    // of it and the passwd.ppf check below would prove nothing.
    std::filesystem::create_directories(Root() + "/etc");
    // "ROOT/etc/passwd" loses its first four characters and becomes Root() + "/etc/passwd", an
    // absolute path into the test's directory.
    const std::string name = std::string(c.name).find("ROOT") == 0 ? Root() + (c.name + 4) : c.name;

    ProfileSettings saved;
    ASSERT_TRUE(saved.SetName(wxString::FromUTF8(name)));
    EXPECT_EQ(c.profileName, saved.m_profileName);
    EXPECT_EQ(wxString::FromUTF8(ProfilePath(c.fileName)), saved.m_profileFile.GetFullPath());
    saved.port = 6000;
    ASSERT_TRUE(saved.SaveProfile());
    EXPECT_EQ(std::vector<std::string>{c.fileName}, ProfileDirEntries());
    EXPECT_FALSE(FileExists(Root() + "/x.ppf"));
    EXPECT_FALSE(FileExists(Root() + "/etc/passwd.ppf"));

    // Loading and deleting get the same raw name as SetName and must reduce it in the same way, or
    // they would miss the file just saved.
    ProfileSettings loaded(wxString::FromUTF8(name), true);
    EXPECT_TRUE(loaded.m_valid);
    EXPECT_EQ(6000, loaded.port);

    EXPECT_TRUE(ProfileSettings::DeleteProfileFile(wxString::FromUTF8(name)));
    EXPECT_TRUE(ProfileDirEntries().empty());
    // The file is gone by now, and deleting nothing counts as failure.
    EXPECT_FALSE(ProfileSettings::DeleteProfileFile(wxString::FromUTF8(name)));
}

// Both slash and backslash separate parts, and the last part is kept whole. The extension is
// appended, not swapped in: "a.b" gives "a.b.ppf", and ".." gives "...ppf", an ordinary file name
// that no longer points to the parent.
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileNameTest,
    testing::Values(NameCase{"test", "test.ppf", "test"},
                    NameCase{"a.b", "a.b.ppf", "a.b"},
                    NameCase{"My Profile (2)-x_y", "My Profile (2)-x_y.ppf", "My Profile (2)-x_y"},
                    NameCase{"../x", "x.ppf", "x"},
                    NameCase{"ROOT/etc/passwd", "passwd.ppf", "passwd"},
                    NameCase{"C:\\x\\work", "work.ppf", "work"},
                    NameCase{"..", "...ppf", ".."}));

TEST_F(ProfileFileTest, NameWithoutFilePartIsRefused) {
    ProfileSettings profile;
    ASSERT_TRUE(profile.SetName("kept"));
    // Each of these is empty or ends in a separator, so no last part remains. A refused SetName
    // must leave the earlier name in force.
    for (const char* name : {"", "sub/", "..\\", "/"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(profile.SetName(name));
        EXPECT_EQ("kept", profile.m_profileName);
        EXPECT_FALSE(ProfileSettings::DeleteProfileFile(name));
        EXPECT_FALSE(ProfileSettings::ProfileFileName(name).HasName());
    }
}

TEST_F(ProfileFileTest, DeleteRemovesOnlyTheProfilesOwnFile) {
    // Files named x.ppf exist in both places, so following "../x" literally would delete the wrong
    // one and still report success.
    WriteBytes(Root() + "/x.ppf", "port=1\n");
    WriteBytes(ProfilePath("x.ppf"), "port=2\n");
    EXPECT_TRUE(ProfileSettings::DeleteProfileFile("../x"));
    EXPECT_FALSE(FileExists(ProfilePath("x.ppf")));
    EXPECT_TRUE(FileExists(Root() + "/x.ppf"));
}

// Encodings: detected from the byte-order mark, UTF-8 without one, 8-bit
// text as the fallback.

struct EncodingCase {
    const char* what;
    // Called when the test runs, after kEncodedLines has been constructed.
    std::function<std::string()> bytes;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.what; }

class ProfileEncodingTest : public ProfileDirTest, public testing::WithParamInterface<EncodingCase> {};

// The lines mix CRLF and LF endings. The host has a character outside Latin-1, so reading it as
// 8-bit text cannot give the right result, and ShowHost differs from its default to prove the last
// line is read.
const wxString kEncodedLines = wxString::FromUTF8("host=h\xC3\xB6st\xE2\x82\xAC\r\nport=8005\r\nShowHost=0\n");

TEST_P(ProfileEncodingTest, ReadsHostAndPort) {
    WriteBytes(ProfilePath("enc.ppf"), GetParam().bytes());
    ProfileSettings loaded("enc", true);
    ASSERT_TRUE(loaded.m_valid);
    EXPECT_EQ(wxString::FromUTF8("h\xC3\xB6st\xE2\x82\xAC"), loaded.host);
    EXPECT_EQ(8005, loaded.port);
    EXPECT_FALSE(loaded.ShowHost);
}

// The UTF-32 little-endian mark, FF FE 00 00, begins with the UTF-16 one, FF FE, so the longer
// mark has to be tried first. Host is the first key in the text, so a mark that was not stripped
// would stick to it and lose the setting.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ProfileEncodingTest,
    testing::Values(
        EncodingCase{"Utf8", [] { return std::string(kEncodedLines.utf8_str()); }},
        EncodingCase{"Utf8Bom", [] { return "\xEF\xBB\xBF" + std::string(kEncodedLines.utf8_str()); }},
        EncodingCase{"Utf16LeBom", [] { return Utf16WithBom(kEncodedLines, false); }},
        EncodingCase{"Utf16BeBom", [] { return Utf16WithBom(kEncodedLines, true); }},
        EncodingCase{"Utf32LeBom", [] { return Utf32LeWithBom(kEncodedLines); }}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.what); });

TEST_F(ProfileFileTest, TextThatIsNotUtf8IsReadAsEightBit) {
    // F6 followed by "s" is not valid UTF-8, so the text is read as 8-bit, where F6 is the o with
    // two dots.
    WriteBytes(ProfilePath("latin.ppf"), "host=h\xF6st\nport=8005\n");
    ProfileSettings loaded("latin", true);
    ASSERT_TRUE(loaded.m_valid);
    EXPECT_EQ(wxString::FromUTF8("h\xC3\xB6st"), loaded.host);
    EXPECT_EQ(8005, loaded.port);
}

// A byte-order mark promises UTF-8; an invalid byte after it must not make
// the whole file read as empty (its next save would lose everything in it).
TEST_F(ProfileFileTest, InvalidUtf8AfterAByteOrderMarkKeepsTheRest) {
    WriteBytes(ProfilePath("marked.ppf"), "\xEF\xBB\xBFhost=h\xC3\xB6st\xFF\nport=8005\n");
    ProfileSettings loaded("marked", true);
    ASSERT_TRUE(loaded.m_valid);
    // The valid two-byte character is still read as UTF-8 and only the FF byte turns into U+FFFD.
    // Falling back to 8-bit text would have garbled both.
    EXPECT_EQ(wxString::FromUTF8("h\xC3\xB6st\xEF\xBF\xBD"), loaded.host);
    EXPECT_EQ(8005, loaded.port);
}

// Failed saves: the old file stays as it was and no partial file is left.

// Applies a resource limit for the lifetime of the object.
class ScopedLimit {
public:
    // Only the soft limit is lowered. The hard limit stays, which is what lets an unprivileged
    // process raise the soft one again in the destructor.
    ScopedLimit(int resource, rlim_t soft) : m_resource(resource) {
        getrlimit(resource, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = soft;
        EXPECT_EQ(0, setrlimit(resource, &limit));
    }
    ~ScopedLimit() { setrlimit(m_resource, &m_saved); }

private:
    int m_resource;
    rlimit m_saved;
};

// open returns the lowest free number, and RLIMIT_NOFILE is one more than the highest number
// allowed. If it returns 3, a limit of 3 leaves only 0 to 2, all in use, so the next open fails
// with EMFILE.
rlim_t LowestFreeDescriptor() {
    const int fd = open("/dev/null", O_RDONLY);
    close(fd);
    return rlim_t(fd);
}

struct FailureCase {
    const char* what;
    int resource;
    // A function, because the lowest free descriptor has to be looked up right before the limit is
    // applied.
    std::function<rlim_t()> limit;
    ProfileSaveResult::Outcome outcome;
    int error;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class ProfileSaveFailureTest : public ProfileDirTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ProfileSaveFailureTest, OldFileSurvives) {
    ProfileSettings profile = CustomProfile();
    ASSERT_TRUE(profile.SetName("keep"));
    ASSERT_TRUE(profile.SaveProfile());
    const std::string before = ReadBytes(ProfilePath("keep.ppf"));
    // Without a change the new text would equal the old, and a save that went through would look
    // like one that failed.
    profile.host = "changed.example";

    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with EFBIG, which the save can report.
    signal(SIGXFSZ, SIG_IGN);
    ProfileSaveResult saved;
    {
        // The inner block lifts the limit before the checks, since ReadBytes needs a descriptor of
        // its own.
        ScopedLimit limit(GetParam().resource, GetParam().limit());
        saved = profile.SaveProfile();
    }
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(GetParam().outcome, saved.outcome);
    EXPECT_EQ(GetParam().error, saved.error);
    EXPECT_EQ(before, ReadBytes(ProfilePath("keep.ppf")));
    EXPECT_EQ(std::vector<std::string>{"keep.ppf"}, ProfileDirEntries());
}

// The saved text is far longer than 100 bytes, so the first case breaks off in the middle of
// writing; the second fails before a byte is written. The error numbers must reach the caller
// unchanged by any cleanup in between.
INSTANTIATE_TEST_SUITE_P(
    Failures, ProfileSaveFailureTest,
    testing::Values(FailureCase{"WriteFailsHalfway", RLIMIT_FSIZE, [] { return rlim_t(100); },
                                ProfileSaveResult::WriteError, EFBIG},
                    FailureCase{"TemporaryFileCannotBeCreated", RLIMIT_NOFILE, LowestFreeDescriptor,
                                ProfileSaveResult::OpenError, EMFILE}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

TEST_F(ProfileFileTest, SaveKeepsThePermissionsOfTheReplacedFile) {
    ProfileSettings profile;
    ASSERT_TRUE(profile.SetName("shared"));
    ASSERT_TRUE(profile.SaveProfile());
    // 0640 is neither the 0600 that mkstemp gives a scratch file nor the 0644 usual for new files,
    // so it remains only if the save carries the old mode over.
    ASSERT_EQ(0, chmod(ProfilePath("shared.ppf").c_str(), 0640));
    ASSERT_TRUE(profile.SaveProfile());
    EXPECT_EQ(std::filesystem::perms(0640),
              std::filesystem::status(ProfilePath("shared.ppf")).permissions());
}

// Text that the toolkit's decoding lets through but no encoder takes back
// loads as U+FFFD and saves as its UTF-8 form, without a toolkit assertion.
struct UnencodableCase {
    const char* what;
    const char* bytes;
};

void PrintTo(const UnencodableCase& c, std::ostream* os) { *os << c.what; }

class ProfileUnencodableTest : public ProfileDirTest, public testing::WithParamInterface<UnencodableCase> {
protected:
    void SetUp() override {
        ProfileDirTest::SetUp();
        // The count is shared by all cases of this suite, so each one starts it from zero.
        s_assertions = 0;
        m_previous = wxSetAssertHandler(CountAssertion);
    }
    void TearDown() override {
        // Put back before the base class cleans up, so an assertion raised there goes to the usual
        // handler again.
        wxSetAssertHandler(m_previous);
        ProfileDirTest::TearDown();
    }
    // Static because the toolkit takes a plain function as its handler, which has no object to
    // count in.
    static int s_assertions;

private:
    static void CountAssertion(const wxString&, int, const wxString&, const wxString&, const wxString&) {
        ++s_assertions;
    }
    wxAssertHandler_t m_previous = nullptr;
};

int ProfileUnencodableTest::s_assertions = 0;

TEST_P(ProfileUnencodableTest, LoadsAndSavesAsReplacementCharacter) {
    // The "z" after the odd bytes shows that they become exactly one U+FFFD and swallow nothing
    // that follows.
    WriteBytes(ProfilePath("odd.ppf"), std::string("host=a") + GetParam().bytes + "z\nport=8005\n");
    ProfileSettings loaded("odd", true);
    ASSERT_TRUE(loaded.m_valid);
    EXPECT_EQ(wxString::FromUTF8("a\xEF\xBF\xBDz"), loaded.host);
    EXPECT_EQ(8005, loaded.port);

    ASSERT_TRUE(loaded.SaveProfile());
    const std::string saved = ReadBytes(ProfilePath("odd.ppf"));
    EXPECT_NE(std::string::npos, saved.find("\nhost=a\xEF\xBF\xBDz\n")) << saved;
    // The handler only counts and lets the program go on, so an assertion during load or save
    // shows up here and nowhere else.
    EXPECT_EQ(0, s_assertions);
}

TEST_P(ProfileUnencodableTest, NameIsRefused) {
    const wxString name = wxString::FromUTF8(std::string("a") + GetParam().bytes);
    // Two characters mean that the odd bytes were decoded into one. Had decoding failed and left
    // the name empty, the refusal below would happen for a different reason.
    ASSERT_EQ(2u, name.length());
    ProfileSettings profile;
    EXPECT_FALSE(profile.SetName(name));
    EXPECT_FALSE(ProfileSettings::DeleteProfileFile(name));
    EXPECT_EQ(0, s_assertions);
}

// The first sequence has the form of a four-byte character but lies above U+10FFFF. The other two
// encode U+D800 and U+DFFF, the first and last surrogates, which are not characters on their own.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileUnencodableTest,
    testing::Values(UnencodableCase{"AboveTheLastCodePoint", "\xF4\x9C\x90\x93"},
                    UnencodableCase{"LoneHighSurrogate", "\xED\xA0\x80"},
                    UnencodableCase{"LoneLowSurrogate", "\xED\xBF\xBF"}),
    [](const testing::TestParamInfo<UnencodableCase>& info) { return std::string(info.param.what); });

// A profile whose file name is near the system's 255-byte limit saves like
// any other: the scratch file of the save has a short name of its own.
TEST_F(ProfileFileTest, ProfileWithNameNearTheLimitSaves) {
    // With ".ppf" the name takes 254 bytes, one below the limit, so a scratch name made by adding
    // two or more characters to it could not be created.
    const std::string name(250, 'n');
    WriteBytes(ProfilePath(name + ".ppf"), "host=old.example\n");
    ProfileSettings profile(wxString::FromUTF8(name), true);
    ASSERT_TRUE(profile.m_valid);
    profile.host = "new.example";

    const ProfileSaveResult saved = profile.SaveProfile();
    ASSERT_TRUE(saved) << saved.Message();
    EXPECT_EQ(std::vector<std::string>{name + ".ppf"}, ProfileDirEntries());
    EXPECT_EQ("new.example", ProfileSettings(wxString::FromUTF8(name), true).host);
}

}  // namespace

TEST_F(ProfileFileTest, AProfileFromElsewhereIsReadThereAndSavedAmongTheProfiles) {
    const std::string mail = Root() + "/My Host.ppf";
    const std::string received = "host=mail.example\nport=8005\n";
    WriteBytes(mail, received);
    // False sets the name, and with it the path to save to, without reading a file.
    ProfileSettings profile("My Host", false);
    ASSERT_TRUE(profile.LoadProfileFrom(wxString::FromUTF8(mail)));
    EXPECT_EQ("mail.example", profile.host);
    EXPECT_EQ(8005, profile.port);
    EXPECT_TRUE(profile.IsFromElsewhere());
    EXPECT_EQ(wxString::FromUTF8(mail), profile.SourceFile().GetFullPath());
    // Two paths are kept apart: SourceFile is where the settings were read, m_profileFile is where
    // a save goes.
    EXPECT_EQ(wxString::FromUTF8(ProfilePath("My Host.ppf")), profile.m_profileFile.GetFullPath());
    EXPECT_TRUE(ProfileSettings(profile).IsFromElsewhere()) << "a copy (Connect Again) keeps where it came from";

    profile.host = "changed.example";
    ASSERT_TRUE(profile.SaveProfile());
    EXPECT_EQ(received, ReadBytes(mail)) << "the file elsewhere was written";
    ProfileSettings own("My Host", true);
    EXPECT_EQ("changed.example", own.host);
    // Once saved, the settings live in the profile's own file, so the record drops its link to the
    // mail file and both paths agree.
    EXPECT_FALSE(profile.IsFromElsewhere());
    EXPECT_EQ(profile.m_profileFile.GetFullPath(), profile.SourceFile().GetFullPath());
}

TEST_F(ProfileFileTest, ThePathOfTheProfilesOwnFileIsNoFileFromElsewhere) {
    WriteBytes(ProfilePath("work.ppf"), "port=8005\n");
    ProfileSettings profile("work", false);
    // The path takes a detour through the parent directory, so it differs as text from the
    // profile's own path. Only a comparison of normalised paths sees that both name one file.
    ASSERT_TRUE(profile.LoadProfileFrom(wxString::FromUTF8(Profiles() + "/../profiles/work.ppf")));
    EXPECT_EQ(8005, profile.port);
    EXPECT_FALSE(profile.IsFromElsewhere());

    ProfileSettings missing("work", false);
    EXPECT_FALSE(missing.LoadProfileFrom(wxString::FromUTF8(Root() + "/absent.ppf")));
    EXPECT_FALSE(missing.m_valid);
    // A failed load from elsewhere does not spoil the record: the profile's own file, written at
    // the top of this test, still loads.
    EXPECT_TRUE(missing.LoadProfile());
    EXPECT_FALSE(missing.IsFromElsewhere()) << "loading the own file forgets the other";
}
