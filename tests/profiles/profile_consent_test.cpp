// Profile consent: an answer is kept for one profile file, one subject and
// one exact command or image path, in a real configuration file; images the
// user chose need none; the question shows every value as one short line.
#include <gtest/gtest.h>

#include <memory>

#include <wx/fileconf.h>

#include "profile_test_support.h"
#include "profiles/profile_consent.h"

namespace {

// Runs the consent functions against a real wxFileConfig in the test's own directory.
// RememberConsent and RememberChosenFloppies write answers, and StoredConsent turns them back into
// Yes, No or Ask. FloppyNeedsConsent decides from a ProfileSettings without a store, and
// ConsentQuestionOf builds the dialog text and says whether it may be agreed to at all. Tests that
// must prove an answer reached the disk call OpenStore a second time and query the new object.
class ProfileConsentTest : public ProfileDirTest {
protected:
    // Asks for the local file alone, so the answers come from zemlo.conf under the test's root and
    // from no system-wide configuration.
    std::unique_ptr<wxFileConfig> OpenStore()
    {
        return std::make_unique<wxFileConfig>("Zemlo", wxEmptyString, Root() + "/zemlo.conf", wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE);
    }
};

constexpr ConsentSubject kShellFirst = ConsentSubject::ShellFirst;
constexpr ConsentSubject kFloppy = ConsentSubject::FloppyImage;

// Three answers are stored under one file name, two of them for the same subject. Each case
// expecting Ask then differs from a stored answer in just one part, so a key that ignored the
// file, the subject or the value would show here.
TEST_F(ProfileConsentTest, AnAnswerHoldsForItsFileSubjectAndExactValueOnly)
{
    const wxString file = "/home/u/.local/share/zemlo/tunnel.ppf";
    const wxString command = "ssh -N -L 5004:plato:5004 gate";
    auto store = OpenStore();
    EXPECT_EQ(StoredConsent(store.get(), kShellFirst, file, command), ConsentAnswer::Ask);
    RememberConsent(store.get(), kShellFirst, file, command, true);
    // A second value for the same file and subject has to be added beside the first; the "allowed"
    // case fails if it overwrites it.
    RememberConsent(store.get(), kShellFirst, file, "rm -rf ~", false);
    RememberConsent(store.get(), kFloppy, file, "/home/u/disk.mte", true);

    // The new store reads the file before the assignment destroys the old one, so a flush in the
    // old store's destructor would come too late. RememberConsent itself has to have written the
    // answers out by now.
    store = OpenStore();  // read back from the file
    // One trailing blank is enough to lose an answer, which rules out trimming a value before it
    // is compared.
    struct Case {
        const char* what;
        ConsentSubject subject;
        wxString file;
        wxString value;
        ConsentAnswer answer;
    } cases[] = {
        {"allowed", kShellFirst, file, command, ConsentAnswer::Yes},
        {"refused", kShellFirst, file, "rm -rf ~", ConsentAnswer::No},
        {"command changed", kShellFirst, file, command + " ", ConsentAnswer::Ask},
        {"another file", kShellFirst, "/tmp/tunnel.ppf", command, ConsentAnswer::Ask},
        {"unnamed profile", kShellFirst, "", command, ConsentAnswer::Ask},
        {"image allowed", kFloppy, file, "/home/u/disk.mte", ConsentAnswer::Yes},
        {"image path changed", kFloppy, file, "/home/u/disk.mte ", ConsentAnswer::Ask},
        {"an image answer is no command answer", kShellFirst, file, "/home/u/disk.mte", ConsentAnswer::Ask},
        {"a command answer is no image answer", kFloppy, file, command, ConsentAnswer::Ask},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredConsent(store.get(), c.subject, c.file, c.value), c.answer) << c.what;
    }
    // Without a store the result is Ask, neither a crash nor a silent Yes.
    EXPECT_EQ(StoredConsent(nullptr, kShellFirst, file, command), ConsentAnswer::Ask);
}

// Yes comes first and No second, so a leftover of the earlier answer would show up as a
// permission.
TEST_F(ProfileConsentTest, ALaterAnswerReplacesTheEarlierOne)
{
    auto store = OpenStore();
    // Quotes, a backslash and a tab need escaping in a configuration file. If they came back
    // altered, the value would no longer match and the result would be Ask.
    const wxString command = "echo \"quoted\" \\ and\ttab";
    RememberConsent(store.get(), kShellFirst, "a.ppf", command, true);
    RememberConsent(store.get(), kShellFirst, "a.ppf", command, false);
    store = OpenStore();
    EXPECT_EQ(StoredConsent(store.get(), kShellFirst, "a.ppf", command), ConsentAnswer::No);
}

// Answers stores hold from before the floppy question keep their meaning.
TEST_F(ProfileConsentTest, ShellFirstAnswersKeepTheirStoredForm)
{
    // Group name and keys are spelled out by hand, so a change to how either is formed turns this
    // stored Yes into Ask.
    WriteBytes(Root() + "/zemlo.conf",
               "[ShellFirst/de7290e1679c3356]\nprofile=/p/t.ppf\ncommand=ssh gate\nrun=1\n");
    auto store = OpenStore();
    EXPECT_EQ(StoredConsent(store.get(), kShellFirst, "/p/t.ppf", "ssh gate"), ConsentAnswer::Yes);
}

TEST_F(ProfileConsentTest, OnlyImagesAProfileFileNamesNeedConsent)
{
    ProfileSettings unnamed;
    unnamed.FLOPPY0NAM = "/x/disk.mte";
    EXPECT_FALSE(FloppyNeedsConsent(unnamed, 0, "/x/disk.mte")) << "no file: the user's own command line";

    ProfileSettings named("received", false);
    named.FLOPPY0NAM = "/x/disk.mte";
    named.FLOPPY1NAM = "/x/other.mte";
    EXPECT_TRUE(FloppyNeedsConsent(named, 0, "/x/disk.mte"));
    // The choice is kept by drive index and compared by path: it frees /x/other.mte in drive 1,
    // but neither drive 0 nor a different image in drive 1.
    named.m_chosenFloppy[1] = "/x/other.mte";
    EXPECT_TRUE(FloppyNeedsConsent(named, 0, "/x/disk.mte")) << "the choice is per drive";
    EXPECT_FALSE(FloppyNeedsConsent(named, 1, "/x/other.mte"));
    EXPECT_TRUE(FloppyNeedsConsent(named, 1, "/x/third.mte"));

    // A profile read from a file elsewhere (a mail attachment) is named by
    // that file.
    WriteBytes(Root() + "/received.ppf", "MTUTORBOOT=1\nFLOPPY0M=1\nFLOPPY0NAM=/x/disk.mte\n");
    // No name is set here; loading from a file must by itself be enough to make its image need
    // consent.
    ProfileSettings received;
    ASSERT_TRUE(received.LoadProfileFrom(wxString::FromUTF8(Root() + "/received.ppf")));
    EXPECT_TRUE(FloppyNeedsConsent(received, 0, "/x/disk.mte"));
}

TEST_F(ProfileConsentTest, ChosenImagesAreAllowedForTheFileTheyWereSavedTo)
{
    ProfileSettings profile("mine", false);
    profile.FLOPPY0NAM = "/x/picked.mte";
    profile.m_chosenFloppy[0] = "/x/picked.mte";
    // Drive 1 gets an image but no entry in m_chosenFloppy, so saving the choices must leave it
    // unanswered.
    profile.FLOPPY1NAM = "/x/from-file.mte";
    auto store = OpenStore();
    RememberChosenFloppies(store.get(), profile);
    const wxString file = profile.m_profileFile.GetFullPath();
    EXPECT_EQ(StoredConsent(store.get(), kFloppy, file, "/x/picked.mte"), ConsentAnswer::Yes);
    EXPECT_EQ(StoredConsent(store.get(), kFloppy, file, "/x/from-file.mte"), ConsentAnswer::Ask);
}

// What is asked about is shown whole, in rows of a dialog line; what
// cannot be shown whole cannot be agreed to.
TEST(ConsentQuestionTest, ShowsTheImagePathWholeInShortRows)
{
    // The path has 8 + 700 + 6 = 714 characters and no blank to break at, so rows of at most 200
    // need at least four.
    const wxString image = "/home/u/" + wxString(wxUniChar('d'), 700) + "/x.mte";
    const ConsentQuestion q = ConsentQuestionOf(kFloppy, "received", "/home/u/received.ppf", image);
    EXPECT_TRUE(q.answerable);
    EXPECT_EQ(q.caption, "Use the profile's floppy image?");
    EXPECT_NE(q.message.Find("/home/u/received.ppf"), wxNOT_FOUND) << q.message;
    // The rows are joined with nothing between them, so the path is found again only if wrapping
    // neither drops nor adds a character inside it.
    wxString rejoined;
    for (const wxString& line : wxSplit(q.message, '\n')) {
        EXPECT_LE(line.length(), 200u) << line;
        rejoined += line;
    }
    EXPECT_NE(rejoined.Find(image), wxNOT_FOUND) << q.message;
    EXPECT_EQ(ConsentQuestionOf(kShellFirst, "t", "/p/t.ppf", "ssh gate").caption, "Run the profile's command?");
}

TEST(ConsentQuestionTest, AValueTooLongToShowWholeCannotBeAgreedTo)
{
    // The blanks push the second command far out of sight. The value is 8 + 2000 + 9 = 2017
    // characters long, and the message must give that number while leaving the tail out.
    const wxString hidden = "echo ok " + wxString(wxUniChar(' '), 2000) + "; rm -r ~";
    for (const ConsentSubject subject : {kShellFirst, kFloppy}) {
        const ConsentQuestion q = ConsentQuestionOf(subject, "received", "/home/u/received.ppf", hidden);
        EXPECT_FALSE(q.answerable);
        EXPECT_NE(q.message.Find(wxString::Format("%zu", hidden.length())), wxNOT_FOUND) << q.message;
        EXPECT_EQ(q.message.Find("rm -r"), wxNOT_FOUND) << q.message;
    }
    // Thirteen rows of one letter are refused although the text is only 25 characters long.
    // Dropping the last two characters, the line break and "m", leaves twelve rows, which are
    // accepted.
    const wxString lines = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm";
    EXPECT_FALSE(ConsentQuestionOf(kShellFirst, "t", "/p/t.ppf", lines).answerable);
    EXPECT_TRUE(ConsentQuestionOf(kShellFirst, "t", "/p/t.ppf", lines.Left(lines.length() - 2)).answerable);
}

}  // namespace
