// The preferences dialog's model: the control table against the profile
// keys, every control's value through a saved file and back, validators,
// title and help rules.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <variant>

#include "profile_test_support.h"
#include "profiles/pref_dialog_model.h"
#include "profiles/profile_keys.h"

namespace {

template <class T>
bool Holds(const ProfileKey& key) {
    // A key's member is a variant of pointers into ProfileSettings, one pointer type per value
    // type, so the alternative held tells the type of the stored setting.
    return std::holds_alternative<T ProfileSettings::*>(key.member);
}

bool KindMatchesType(const PrefControl& control, const ProfileKey& key) {
    switch (control.kind) {
    case PrefControlKind::Check: return Holds<bool>(key);
    case PrefControlKind::Colour: return Holds<RgbColor>(key);
    case PrefControlKind::Text:
    case PrefControlKind::FloppyFile: return Holds<wxString>(key);
    case PrefControlKind::Number:
    // A number also needs a range, because checking typed text and storing it both depend on one.
    case PrefControlKind::NumberCombo: return Holds<long>(key) && FindProfileKeyRange(control.key);
    case PrefControlKind::Zoom: return Holds<double>(key);
    // A note has no key, so a note that reaches this point is an error in the table.
    case PrefControlKind::Note: return false;
    }
    return false;
}

TEST(PrefControlTableTest, EveryControlHoldsAStoredKeyOfItsType) {
    std::set<std::string> seen;
    for (const PrefControl& control : kPrefControls) {
        if (control.kind == PrefControlKind::Note) {
            EXPECT_EQ(nullptr, control.key) << control.label;
            continue;
        }
        // Fatal, as the lookup and the set below need a real string and not null.
        ASSERT_NE(nullptr, control.key) << control.label;
        const ProfileKey* key = FindProfileKey(control.key);
        ASSERT_NE(nullptr, key) << control.key;
        EXPECT_TRUE(KindMatchesType(control, *key)) << control.key;
        // insert reports false for a key it already holds, which catches two controls editing the
        // same setting.
        EXPECT_TRUE(seen.insert(control.key).second) << control.key << " twice";
    }
}

TEST(PrefControlTableTest, EveryStoredKeyButTheWindowsOwnHasAControl) {
    const std::set<std::string> notEdited = {"restorex", "restorey", "restorelock"};
    for (const ProfileKey& key : kProfileKeys) {
        // Compares both ways: a key without a control fails, and so does a key in notEdited that
        // has gained one.
        EXPECT_EQ(notEdited.count(key.name) == 0, FindPrefControl(key.name) != nullptr) << key.name;
    }
}

TEST(PrefControlTableTest, SessionSettingsShowNeitherFilesNorStartUpKeys) {
    for (const char* key : {"host", "port", "ShellFirst", "autoconnect", "ShowHost", "UseAccel", "scale", "menubar",
                            "statusbar", "MTUTORBOOT"}) {
        // The lookup is dereferenced unchecked, so each name in these lists must have a control in
        // the table.
        EXPECT_FALSE(ControlShown(*FindPrefControl(key), PrefUse::Session)) << key;
        EXPECT_TRUE(ControlShown(*FindPrefControl(key), PrefUse::Editor)) << key;
    }
    for (const char* key : {"noColor", "foreground", "charDelay", "FLOPPY1NAM", "color-orion"}) {
        EXPECT_TRUE(ControlShown(*FindPrefControl(key), PrefUse::Session)) << key;
    }
}

// Sets a value unlike the default through the control of `control.key`.
void ChangeThroughControl(PrefDialogModel& model, const PrefControl& control) {
    switch (control.kind) {
    case PrefControlKind::Check: model.SetCheck(control.key, !model.CheckValue(control.key)); break;
    case PrefControlKind::Colour: model.SetColour(control.key, RgbColor::Of(1, 2, 3)); break;
    case PrefControlKind::Text:
    case PrefControlKind::FloppyFile:
        // The space, the slash and the key's own name make a value that the file has to keep
        // intact and that differs from field to field.
        ASSERT_TRUE(model.SetFieldText(control.key, wxString("x y/") + control.key));
        break;
    case PrefControlKind::Number:
    case PrefControlKind::NumberCombo: {
        // The upper end of the range is sure to be accepted; the round trip test checks that it
        // also differs from the default.
        const long maximum = FindProfileKeyRange(control.key)->maximum;
        ASSERT_TRUE(model.SetFieldText(control.key, wxString::Format("%ld", maximum)));
        break;
    }
    case PrefControlKind::Zoom: model.SetZoomChoice(0); break;
    case PrefControlKind::Note: break;
    }
}

// Asks for all four kinds of value whatever the control's kind, so the model's getters must cope
// with a key of another type. A change that spilled over into another kind of value would show
// too.
void ExpectSameShown(const PrefDialogModel& a, const PrefDialogModel& b, const PrefControl& control) {
    EXPECT_EQ(a.CheckValue(control.key), b.CheckValue(control.key)) << control.key;
    EXPECT_EQ(a.FieldText(control.key), b.FieldText(control.key)) << control.key;
    EXPECT_TRUE(a.ColourValue(control.key).SameRgb(b.ColourValue(control.key))) << control.key;
    EXPECT_EQ(a.ZoomChoice(), b.ZoomChoice()) << control.key;
}

class PrefModelFileTest : public ProfileDirTest {};

TEST_F(PrefModelFileTest, EveryControlRoundTripsThroughTheProfileFile) {
    for (const PrefControl& control : kPrefControls) {
        if (!control.key) continue;
        // Each control gets a new profile, so a failure belongs to the key it names and not to an
        // earlier change.
        ProfileSettings fresh;
        ASSERT_TRUE(fresh.SetName("roundtrip"));
        PrefDialogModel edited(PrefUse::Editor, fresh);
        const PrefDialogModel untouched(PrefUse::Editor, fresh);
        ChangeThroughControl(edited, control);
        EXPECT_TRUE(edited.Modified()) << control.key;
        ASSERT_TRUE(edited.Profile().SaveProfile());

        // Reads the file back under the same name into an object that shares nothing with the
        // edited one.
        const ProfileSettings loaded("roundtrip", true);
        ASSERT_TRUE(loaded.m_valid);
        const PrefDialogModel reopened(PrefUse::Editor, loaded);
        ExpectSameShown(edited, reopened, control);
        // Without this check a control that changes nothing would pass, because the edited and
        // reopened models would both show the default.
        const bool changed = edited.CheckValue(control.key) != untouched.CheckValue(control.key) ||
                             edited.FieldText(control.key) != untouched.FieldText(control.key) ||
                             !edited.ColourValue(control.key).SameRgb(untouched.ColourValue(control.key)) ||
                             edited.ZoomChoice() != untouched.ZoomChoice();
        EXPECT_TRUE(changed) << control.key << " shows no change";
    }
}

struct NameCase {
    const char* name;
    bool valid;
};

class NewProfileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(NewProfileNameTest, Characters) {
    EXPECT_EQ(GetParam().valid, IsValidProfileName(wxString::FromUTF8(GetParam().name)));
}

// Spaces, hyphens, underscores, dots and parentheses are allowed. Path separators, the colon,
// control characters and letters outside ASCII are not; the last case is such a name written as
// UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(Names, NewProfileNameTest, testing::Values(
    NameCase{"Default Classic", true},
    NameCase{"my-profile_2.(old)", true},
    NameCase{"a/b", false},
    NameCase{"c:d", false},
    NameCase{"..\\up", false},
    NameCase{"tab\there", false},
    NameCase{"Gr\xc3\xbc\xc3\x9f", false}));

struct NumberCase {
    const char* key;
    const char* text;
    // Differs from complete where a text is no value yet but may become one, such as the empty
    // port field.
    bool prefix;    // may stand while typing
    bool complete;  // a value the field stores
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.key << " \"" << c.text << "\""; }

class NumberFieldTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberFieldTest, TypingAndStoring) {
    const NumberCase& c = GetParam();
    const ProfileKeyRange& range = *FindProfileKeyRange(c.key);
    long value = -1;
    EXPECT_EQ(c.prefix, IsNumberPrefix(range, c.text));
    EXPECT_EQ(c.complete, ParseNumber(range, c.text, &value));

    PrefDialogModel model(PrefUse::Editor, ProfileSettings());
    const wxString before = model.FieldText(c.key);
    // The field takes a text exactly when ParseNumber does. A refused text leaves both the shown
    // value and the modified flag as they were.
    EXPECT_EQ(c.complete, model.SetFieldText(c.key, c.text));
    EXPECT_EQ(c.complete ? wxString(c.text) : before, model.FieldText(c.key));
    EXPECT_EQ(c.complete, model.Modified());
}

// Both ends of a range are tried, with the first value beyond: 65535 and 65536 for port, 1000 and
// 1001 for charDelay. Leading zeros are refused even if the value would fit, as in 0080, while a
// plain 0 is fine for autoLF, whose range includes it.
INSTANTIATE_TEST_SUITE_P(Ranges, NumberFieldTest, testing::Values(
    NumberCase{"port", "8005", true, true},
    NumberCase{"port", "65535", true, true},
    NumberCase{"port", "65536", false, false},
    NumberCase{"port", "0", false, false},
    NumberCase{"port", "", true, false},
    NumberCase{"port", "80a", false, false},
    NumberCase{"port", "-1", false, false},
    NumberCase{"port", "0080", false, false},
    NumberCase{"charDelay", "0", false, false},
    NumberCase{"charDelay", "1000", true, true},
    NumberCase{"charDelay", "1001", false, false},
    NumberCase{"lineDelay", "1", true, true},
    NumberCase{"autoLF", "0", true, true},
    NumberCase{"autoLF", "12", true, true},
    NumberCase{"autoLF", "121", false, false}));

TEST(PrefModelTest, PortInEditorRefusesLettersButKeepsTheLastNumber) {
    PrefDialogModel model(PrefUse::Editor, ProfileSettings());
    ASSERT_TRUE(model.SetFieldText("port", "8005"));
    // Clearing the field is allowed while typing but stores nothing, so the profile still holds
    // the last complete number.
    EXPECT_FALSE(model.SetFieldText("port", ""));
    EXPECT_EQ(8005, model.Profile().port);
}

struct TitleCase {
    const char* mode;
    bool modified;
    const char* name;
    const char* title;
};

class DialogTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(DialogTitleTest, Title) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(wxString(c.title), ComposeDialogTitle(c.mode, c.modified, c.name));
}

// An empty name drops the colon along with the name, and unsaved changes put a star and a space in
// front of either form.
INSTANTIATE_TEST_SUITE_P(Titles, DialogTitleTest, testing::Values(
    TitleCase{"Session settings", false, "cyber", "Session settings: cyber"},
    TitleCase{"Session settings", true, "cyber", "* Session settings: cyber"},
    TitleCase{"Profile editor", false, "", "Profile editor"},
    TitleCase{"Profile editor", true, "", "* Profile editor"}));

struct HelpCase {
    PrefUse use;
    std::vector<int> pages;  // Help pressed on these pages in turn
    int topic;               // the topic of the last request
};

class HelpTopicTest : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpTopicTest, TopicOfThePage) {
    PrefDialogModel model(GetParam().use, ProfileSettings());
    int topic = -1;
    // One model gets all the requests, because it remembers the last topic and a page without its
    // own falls back on it.
    for (int page : GetParam().pages) topic = model.RequestHelp(page);
    EXPECT_EQ(GetParam().topic, topic);
}

// Editor pages 0 to 6 map to the page plus 2, session pages 0 to 3 to the page plus 5. The page
// after those has no topic: editor page 7 gives 0 when asked first, but 4 after page 2.
INSTANTIATE_TEST_SUITE_P(Topics, HelpTopicTest, testing::Values(
    HelpCase{PrefUse::Editor, {0}, 2},
    HelpCase{PrefUse::Editor, {6}, 8},
    HelpCase{PrefUse::Editor, {7}, 0},
    HelpCase{PrefUse::Editor, {2, 7}, 4},
    HelpCase{PrefUse::Session, {0}, 5},
    HelpCase{PrefUse::Session, {3}, 8},
    HelpCase{PrefUse::Session, {1, 4}, 6}));

TEST(PrefModelTest, FloppyFlagsFollowTheirDrive) {
    PrefDialogModel model(PrefUse::Session, ProfileSettings());
    EXPECT_FALSE(model.FloppyChanged(0));
    // Changing a setting of drive 1 through its key marks that drive alone as changed.
    model.SetCheck("FLOPPY1M", true);
    EXPECT_FALSE(model.FloppyChanged(0));
    EXPECT_TRUE(model.FloppyChanged(1));
    // Choosing a file marks drive 0 and also stores the path in the profile.
    model.SetFloppyFile(0, "/tmp/disk.mte");
    EXPECT_TRUE(model.FloppyChanged(0));
    EXPECT_EQ("/tmp/disk.mte", model.Profile().FLOPPY0NAM);
}

TEST(PrefModelTest, ZoomChoiceIsScalePlusOne) {
    ProfileSettings profile;
    for (int item = 0; item < 5; ++item) {
        PrefDialogModel model(PrefUse::Editor, profile);
        model.SetZoomChoice(item);
        // Item 0 stores -1 and item 4 stores 3; a second model built from the stored profile must
        // lead back to the same item.
        EXPECT_DOUBLE_EQ(item - 1, model.Profile().scale);
        EXPECT_EQ(item, PrefDialogModel(PrefUse::Editor, model.Profile()).ZoomChoice());
    }
    // Scale 9 would be item 10, beyond the list, so the choice stops at the last item, 4.
    profile.scale = 9;
    EXPECT_EQ(4, PrefDialogModel(PrefUse::Editor, profile).ZoomChoice());
}

TEST(PrefModelTest, DefaultsInSessionSettingsKeepWhatTheyDoNotShow) {
    ProfileSettings window;
    ASSERT_TRUE(window.SetName("mine"));
    window.host = "plato.example";
    window.port = 8005;
    window.menubar = false;
    // No control edits this one in the session settings, so it must survive the reset like the
    // host, the port and the menu bar.
    window.m_helpWindow = true;
    window.charDelay = 20;
    window.foreground = RgbColor::Of(0, 255, 0);

    PrefDialogModel session(PrefUse::Session, window);
    session.ResetToDefaults();
    EXPECT_TRUE(session.Modified());
    EXPECT_EQ("plato.example", session.Profile().host);
    EXPECT_EQ(8005, session.Profile().port);
    EXPECT_FALSE(session.Profile().menubar);
    EXPECT_TRUE(session.Profile().m_helpWindow);
    // charDelay and foreground are shown in the session settings, so they do go back to their
    // defaults, from 20 to 165 and from green to 255, 144, 0.
    EXPECT_EQ(165, session.Profile().charDelay);
    EXPECT_TRUE(session.Profile().foreground.SameRgb(RgbColor::Of(255, 144, 0)));

    PrefDialogModel editor(PrefUse::Editor, window);
    editor.ResetToDefaults();
    // The editor shows the port, so here it is reset as well. The profile's name is no setting and
    // stays, or the next save would go to another file.
    EXPECT_EQ(5004, editor.Profile().port);
    EXPECT_EQ("mine", editor.Profile().m_profileName);
}

}  // namespace

namespace {

TEST(PrefModelTest, ApplyingSessionSettingsCopiesOnlyWhatTheyShow) {
    ProfileSettings window;
    window.menubar = false;
    window.scale = 2;
    ProfileSettings edited;
    edited.host = "elsewhere.example";
    edited.foreground = RgbColor::Of(1, 2, 3);
    edited.FLOPPY1NAM = "/tmp/b.mte";
    // Copies from the edited profile into the window's. The edited host differs but is not shown
    // in session settings, so the window keeps its own, along with its menu bar and scale.
    CopyKeys(edited, window, PrefUse::Session, true);
    EXPECT_TRUE(window.foreground.SameRgb(RgbColor::Of(1, 2, 3)));
    EXPECT_EQ("/tmp/b.mte", window.FLOPPY1NAM);
    EXPECT_EQ(kDefaultProfileHost, window.host);
    EXPECT_FALSE(window.menubar);
    EXPECT_DOUBLE_EQ(2, window.scale);
}

}  // namespace

using OutsideProfileTest = ProfileDirTest;

TEST_F(OutsideProfileTest, AProfileFromElsewhereIsUnsavedWithANoteUntilSaved) {
    // Lies outside the directory that ProfilePath points into, so loading it does not make it one
    // of the user's profiles.
    const std::string mail = Root() + "/My Host.ppf";
    WriteBytes(mail, "host=mail.example\n");
    ProfileSettings received("My Host", false);
    ASSERT_TRUE(received.LoadProfileFrom(wxString::FromUTF8(mail)));
    PrefDialogModel model(PrefUse::Editor, received);
    // Modified from the start, with nothing edited, because the profile does not yet exist among
    // the user's own.
    EXPECT_TRUE(model.Modified());
    EXPECT_EQ(wxString::FromUTF8("Read from " + mail + ". Save adds it to your profiles as 'My Host'."),
              OutsideProfileNote(model.Profile()));
    // A profile of that name now exists, so the same model gives the other note. The text
    // therefore depends on the files present when it is composed, not when the profile was read.
    WriteBytes(ProfilePath("My Host.ppf"), "host=own.example\n");
    EXPECT_EQ(wxString::FromUTF8("Read from " + mail + ". Save replaces your profile 'My Host' with it."),
              OutsideProfileNote(model.Profile()));

    ASSERT_TRUE(model.Profile().SaveProfile());
    // Saving goes through the profile, so the model has to be told separately before it counts as
    // unmodified.
    model.MarkSaved();
    EXPECT_FALSE(model.Modified());
}
