// The numeric key ranges: every ranged key is a stored key of the right type,
// and the bounds hold as the dialog offers them.
#include <gtest/gtest.h>

#include <ostream>
#include <variant>

#include "profiles/profile_keys.h"
#include "profiles/profile_ranges.h"

namespace {

// The range table names its keys as text, so a misspelt key would still compile. This test finds
// it by looking up each entry among the stored keys.
TEST(ProfileRangesTest, EveryRangedKeyIsANumericStoredKey) {
    for (const ProfileKeyRange& range : kProfileKeyRanges) {
        const ProfileKey* key = FindProfileKey(range.key);
        ASSERT_NE(nullptr, key) << range.key;
        // A key's member is a variant of pointers to ProfileSettings members. Bounds make sense
        // for the long and double ones, so a range on a text or a switch fails here.
        const bool numeric = std::holds_alternative<long ProfileSettings::*>(key->member) ||
                             std::holds_alternative<double ProfileSettings::*>(key->member);
        EXPECT_TRUE(numeric) << range.key;
        EXPECT_LT(range.minimum, range.maximum) << range.key;
    }
}

// The value is a long, so fractional scales have their own tests below.
struct RangeCase {
    const char* key;
    long value;
    bool inside;
    long clamped;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.key << "=" << c.value; }

class ProfileRangeCaseTest : public testing::TestWithParam<RangeCase> {};

// Contains and Clamp are checked separately because they need not agree: port 0 is outside the
// range, yet Clamp returns it unchanged, while -1 becomes 1.
TEST_P(ProfileRangeCaseTest, ContainsAndClamp) {
    const RangeCase& c = GetParam();
    const ProfileKeyRange* range = FindProfileKeyRange(c.key);
    ASSERT_NE(nullptr, range);
    EXPECT_EQ(c.inside, range->Contains(c.value));
    EXPECT_EQ(c.clamped, range->Clamp(c.value));
}

INSTANTIATE_TEST_SUITE_P(Bounds, ProfileRangeCaseTest, testing::Values(
    RangeCase{"port", 0, false, 0},
    RangeCase{"port", -1, false, 1},
    RangeCase{"port", 1, true, 1},
    RangeCase{"port", 65535, true, 65535},
    RangeCase{"port", 65536, false, 65535},
    RangeCase{"charDelay", 0, false, 1},
    RangeCase{"charDelay", 1000, true, 1000},
    RangeCase{"lineDelay", 1001, false, 1000},
    RangeCase{"lineDelay", -5, false, 1},
    RangeCase{"autoLF", 0, true, 0},
    RangeCase{"autoLF", 121, false, 120},
    RangeCase{"scale", -2, false, -1},
    RangeCase{"scale", 3, true, 3}));

TEST(ProfileRangesTest, ScaleClampsAsADouble) {
    const ProfileKeyRange* scale = FindProfileKeyRange("scale");
    ASSERT_NE(nullptr, scale);
    EXPECT_DOUBLE_EQ(2.5, scale->Clamp(2.5));
    EXPECT_DOUBLE_EQ(3.0, scale->Clamp(7.25));
    EXPECT_DOUBLE_EQ(-1.0, scale->Clamp(-1e9));
}

// Being inside -1 to 3 is not enough for a scale. Negative values go to -1 or 0, with -0.5 itself
// going to 0 and -0.51 to -1. Values between 0 and 0.5 rise to 0.5, but 0 stays.
TEST(ProfileRangesTest, ScaleStandsForAZoomTheWindowShows) {
    const ProfileKeyRange* scale = FindProfileKeyRange("scale");
    ASSERT_NE(nullptr, scale);
    const struct {
        double read;
        double shown;
    } cases[] = {{-1, -1}, {-0.51, -1}, {-0.5, 0}, {-1e-9, 0}, {0, 0}, {1e-7, 0.5}, {0.49, 0.5},
                 {0.5, 0.5}, {1.5, 1.5}, {3, 3}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.shown, scale->Clamp(c.read)) << c.read;
    }
}

// The lookup returns null for a number without bounds, a key in the wrong case and a text key, so
// callers must check the result.
TEST(ProfileRangesTest, KeysWithoutARange) {
    EXPECT_EQ(nullptr, FindProfileKeyRange("restorex"));
    EXPECT_EQ(nullptr, FindProfileKeyRange("Port"));
    EXPECT_EQ(nullptr, FindProfileKeyRange("host"));
}

}  // namespace
