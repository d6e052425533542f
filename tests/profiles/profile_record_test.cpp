// The profile record itself: defaults, kinds, and the engine's settings taken
// from it.
#include <gtest/gtest.h>

#include <ostream>

#include "profiles/profile_settings.h"
#include "profiles/terminal_settings_from_profile.h"

namespace {

// SetDefaults is not the same as a fresh record: it resets the connection, the text colours and
// the state flags, but keeps the profile's name and its ship settings. The fields are changed
// first, so the checks can tell a reset value from a kept one.
TEST(ProfileRecordTest, SetDefaultsKeepsNameAndShipSettings) {
    ProfileSettings profile;
    ASSERT_TRUE(profile.SetName("mine"));
    profile.m_helpWindow = true;
    profile.m_valid = false;
    profile.termtype = 12;
    profile.port = 8005;
    profile.host = "";
    profile.foreground = RgbColor::Of(1, 1, 1);
    profile.noColorShips = true;
    profile.colorOrion = RgbColor::Of(9, 8, 7);

    profile.SetDefaults();

    EXPECT_FALSE(profile.m_helpWindow);
    EXPECT_TRUE(profile.m_valid);
    EXPECT_EQ(-1, profile.termtype);
    EXPECT_EQ(5004, profile.port);
    EXPECT_EQ("cyberserv.org", profile.host);
    EXPECT_TRUE(profile.foreground.SameRgb(RgbColor::Of(255, 144, 0)));
    EXPECT_EQ("mine", profile.m_profileName);
    // A fresh record has false here, as the next test shows, so true proves that the setting was
    // kept.
    EXPECT_TRUE(profile.noColorShips);
    EXPECT_TRUE(profile.colorOrion.set);
    EXPECT_TRUE(profile.colorOrion.SameRgb(RgbColor::Of(9, 8, 7)));
}

TEST(ProfileRecordTest, FreshRecordColoursShipsAndSearchesTheWeb) {
    const ProfileSettings profile;
    EXPECT_FALSE(profile.noColorShips);
    // Visible ships: every team colour set and unlike the ship background.
    for (const RgbColor* team : {&profile.colorRomulan, &profile.colorKlingon, &profile.colorFederation,
                                 &profile.colorOrion}) {
        EXPECT_TRUE(team->set);
        EXPECT_FALSE(team->SameRgb(profile.backgroundShip));
    }
    EXPECT_TRUE(profile.m_profileName.empty());
    EXPECT_FALSE(profile.m_profileFile.HasName());
    // The address ends in an open query parameter, so a search term can be appended directly.
    EXPECT_TRUE(profile.SearchURL.EndsWith("?q="));
}

// The change is a plain function pointer, so the lambdas in the table cannot capture anything.
// Each one edits a default record, which on its own is a ProfileHost.
struct KindCase {
    const char* what;
    void (*change)(ProfileSettings&);
    ProfileKind kind;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.what; }

class ProfileKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(ProfileKindTest, Kind) {
    ProfileSettings profile;
    GetParam().change(profile);
    EXPECT_EQ(GetParam().kind, profile.ProfileKind());
}

// A host profile needs a host name and a port other than 0. A local one needs MTUTORBOOT, FLOPPY0M
// and a file name together. An incomplete boot setup does not fall back to the host:
// BootWithoutFloppy still has the default host and port, yet it is ProfileInvalid.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProfileKindTest,
    testing::Values(
        KindCase{"Defaults", [](ProfileSettings&) {}, ProfileHost},
        KindCase{"PortZero", [](ProfileSettings& p) { p.port = 0; }, ProfileInvalid},
        KindCase{"NoHost", [](ProfileSettings& p) { p.host = ""; }, ProfileInvalid},
        KindCase{"NotValid", [](ProfileSettings& p) { p.m_valid = false; }, ProfileInvalid},
        KindCase{"BootWithoutFloppy", [](ProfileSettings& p) { p.MTUTORBOOT = true; }, ProfileInvalid},
        KindCase{"BootWithDriveOffButFile",
                 [](ProfileSettings& p) {
                     // A file name alone is not enough while FLOPPY0M is off.
                     p.MTUTORBOOT = true;
                     p.FLOPPY0NAM = "disk.mte";
                 },
                 ProfileInvalid},
        KindCase{"BootWithDriveOnNoFile",
                 [](ProfileSettings& p) {
                     // The reverse case: the drive is on, but there is no file to boot from.
                     p.MTUTORBOOT = true;
                     p.FLOPPY0M = true;
                 },
                 ProfileInvalid},
        KindCase{"Boot",
                 [](ProfileSettings& p) {
                     p.MTUTORBOOT = true;
                     p.FLOPPY0M = true;
                     p.FLOPPY0NAM = "disk.mte";
                     // Port 0 would make a host profile invalid. Here the kind stays ProfileLocal,
                     // so the port does not matter when booting from a floppy.
                     p.port = 0;
                 },
                 ProfileLocal},
        KindCase{"BootInvalidRecord",
                 [](ProfileSettings& p) {
                     p.MTUTORBOOT = true;
                     p.FLOPPY0M = true;
                     p.FLOPPY0NAM = "disk.mte";
                     // A cleared m_valid outweighs a complete boot setup.
                     p.m_valid = false;
                 },
                 ProfileInvalid}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.what); });

// Components are compared one by one, so a failure shows which of them is wrong, and the remaining
// checks still run.
void ExpectColor(const RgbColor& color, int r, int g, int b) {
    EXPECT_TRUE(color.set);
    EXPECT_EQ(r, color.red);
    EXPECT_EQ(g, color.green);
    EXPECT_EQ(b, color.blue);
}

// The seven colours all differ in their red component, so two that were swapped on the way would
// be noticed. A new engine setting needs a line in both halves of this test.
TEST(TerminalSettingsFromProfileTest, CarriesEngineSettingsAndShipColoursByTeam) {
    ProfileSettings profile;
    profile.foreground = RgbColor::Of(1, 2, 3);
    profile.background = RgbColor::Of(4, 5, 6);
    profile.beep = false;
    profile.charDelay = 33;
    profile.termtype = 12;
    profile.classicSpeed = true;
    profile.gswenable = false;
    profile.noColor = true;
    profile.numpadArrows = false;
    profile.ignoreCapLock = true;
    profile.platoKeyboard = true;
    profile.DisableShiftSpace = true;
    profile.UseAccel = true;
    profile.noColorShips = true;
    profile.colorRomulan = RgbColor::Of(10, 0, 0);
    profile.colorKlingon = RgbColor::Of(20, 0, 0);
    profile.colorFederation = RgbColor::Of(30, 0, 0);
    profile.colorOrion = RgbColor::Of(40, 0, 0);
    profile.backgroundShip = RgbColor::Of(50, 0, 0);

    const TerminalSettings settings = ToTerminalSettings(profile);

    ExpectColor(settings.foreground, 1, 2, 3);
    ExpectColor(settings.background, 4, 5, 6);
    EXPECT_FALSE(settings.beep);
    EXPECT_EQ(33, settings.charDelay);
    EXPECT_EQ(12, settings.termtype);
    EXPECT_TRUE(settings.classicSpeed);
    EXPECT_FALSE(settings.gswenable);
    EXPECT_TRUE(settings.noColor);
    EXPECT_FALSE(settings.numpadArrows);
    EXPECT_TRUE(settings.ignoreCapLock);
    EXPECT_TRUE(settings.platoKeyboard);
    EXPECT_TRUE(settings.DisableShiftSpace);
    EXPECT_TRUE(settings.UseAccel);
    EXPECT_TRUE(settings.noColorShips);
    // The engine holds ship colours by index where the profile has named fields. The order is
    // Romulan 0, Klingon 1, Federation 2, Orion 3, and reordering either side would paint the
    // wrong team.
    ExpectColor(settings.shipColor[0], 10, 0, 0);
    ExpectColor(settings.shipColor[1], 20, 0, 0);
    ExpectColor(settings.shipColor[2], 30, 0, 0);
    ExpectColor(settings.shipColor[3], 40, 0, 0);
    ExpectColor(settings.backgroundShip, 50, 0, 0);
}

// ProfileSettings and TerminalSettings each come with defaults, and this test keeps the two in
// step. Changing a default compared here in one type means changing it in the other as well.
TEST(TerminalSettingsFromProfileTest, DefaultProfileGivesDefaultTerminal) {
    const TerminalSettings fromProfile = ToTerminalSettings(ProfileSettings());
    const TerminalSettings plain;
    EXPECT_TRUE(fromProfile.foreground.SameRgb(plain.foreground));
    EXPECT_TRUE(fromProfile.background.SameRgb(plain.background));
    EXPECT_EQ(plain.charDelay, fromProfile.charDelay);
    EXPECT_EQ(plain.termtype, fromProfile.termtype);
    EXPECT_EQ(plain.numpadArrows, fromProfile.numpadArrows);
    EXPECT_EQ(plain.gswenable, fromProfile.gswenable);
    EXPECT_EQ(plain.beep, fromProfile.beep);
    EXPECT_EQ(plain.noColorShips, fromProfile.noColorShips);
    for (int team = 0; team < 4; ++team)
        EXPECT_TRUE(fromProfile.shipColor[team].SameRgb(plain.shipColor[team])) << team;
    EXPECT_TRUE(fromProfile.backgroundShip.SameRgb(plain.backgroundShip));
}

}  // namespace
