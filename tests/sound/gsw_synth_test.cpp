// The GSW synthesiser on its own: voice order, hold, dividers, word
// periods, range, the end of a run and the pitch of rendered notes.
#include <algorithm>
#include <cstdlib>

#include "sound/gsw_synth.h"
#include "sound_test_support.h"

namespace {

constexpr int kRate = 22050;
constexpr int kPerWord = kRate / 60;
constexpr int kFourVoicesLoud = 0x33FFF;  // bits 0-13 set: four voices, volume 7 each
constexpr int kHoldFourVoices = 0x37FFF;  // the same with the hold bit
constexpr int kOneVoiceLoud = 0x30E00;    // one voice, voice 0 at volume 7

int Frequency(int divider) { return 0x38000 | divider; }

// Phase step per sample of a voice at the divider's pitch (bit 30 of the
// phase gives the sign, so a cycle is 2^31).
int32_t IncrementFor(int divider) { return int32_t(GswPitch(divider) / kRate * 2147483648.0); }

GswSynth Started()
{
    GswSynth synth;
    synth.Start(kRate);
    return synth;
}

TEST(GswSynth, ControlWordSetsVoicesAndFrequencyWordsFollowTheVoiceOrder)
{
    GswSynth synth = Started();
    synth.TakeWord(kFourVoicesLoud);
    EXPECT_EQ(synth.LastVoice(), 3);
    EXPECT_EQ(synth.NextVoice(), 3);
    EXPECT_FALSE(synth.HoldVoice());
    for (int voice = 0; voice < 4; ++voice) EXPECT_EQ(synth.Amplitude(voice), 8000);

    const int expectedVoice[] = {3, 2, 1, 0, 3};
    for (int i = 0; i < 5; ++i) {
        const int divider = 1000 + 100 * i;
        synth.TakeWord(Frequency(divider));
        EXPECT_EQ(synth.Increment(expectedVoice[i]), IncrementFor(divider)) << "word " << i;
    }
    EXPECT_EQ(synth.Increment(2), IncrementFor(1100));  // not touched by the fifth

    synth.TakeWord(0x30000 | (1 << 12) | (2 << 9) | (5 << 6) | (0 << 3) | 7);
    EXPECT_EQ(synth.LastVoice(), 1);
    EXPECT_EQ(synth.Amplitude(0), 3000);
    EXPECT_EQ(synth.Amplitude(1), 6000);
    EXPECT_EQ(synth.Amplitude(2), 1000);
    EXPECT_EQ(synth.Amplitude(3), 8000);
    synth.TakeWord(Frequency(500));
    synth.TakeWord(Frequency(600));
    synth.TakeWord(Frequency(700));  // two voices: 1, 0, then 1 again
    EXPECT_EQ(synth.NextVoice(), 0);
}

TEST(GswSynth, HoldVoiceKeepsEveryFrequencyOnTheLastVoice)
{
    GswSynth synth = Started();
    synth.TakeWord(kHoldFourVoices);
    EXPECT_TRUE(synth.HoldVoice());
    for (int divider : {1000, 2000, 3000}) {
        synth.TakeWord(Frequency(divider));
        EXPECT_EQ(synth.NextVoice(), 3);
        EXPECT_NE(synth.Increment(3), 0);
        for (int voice = 0; voice < 3; ++voice) EXPECT_EQ(synth.Increment(voice), 0);
    }
}

TEST(GswSynth, DividersTooSmallOrAboveHalfTheRateSilenceTheVoice)
{
    const struct {
        int divider;
        bool sounds;
    } cases[] = {{0, false}, {1, false}, {2, false}, {87, false}, {88, true}, {0x7FFF, true}};
    for (const auto& c : cases) {
        GswSynth synth = Started();
        synth.TakeWord(kOneVoiceLoud);
        synth.TakeWord(Frequency(1000));
        ASSERT_NE(synth.Increment(0), 0);
        synth.TakeWord(Frequency(c.divider));
        EXPECT_EQ(synth.Increment(0) != 0, c.sounds) << "n = " << c.divider;
    }
    // n = 88 sounds at about 10,938 Hz: the increment is nearly half a cycle.
    GswSynth synth = Started();
    synth.TakeWord(Frequency(88));
    EXPECT_NEAR(synth.Increment(0) * double(kRate) / 2147483648.0, 3872000.0 / 354, 1.0);
}

TEST(GswSynth, EveryWordLastsOneWordPeriodAndAShortageIsSilence)
{
    GswSynth synth = Started();
    // A character data word in the music changes nothing but takes its 1/60 s.
    ListSource source({kOneVoiceLoud, Frequency(1000), 0x41234, Frequency(1000)});
    std::vector<int16_t> samples(5 * kPerWord, 1);
    synth.Fill(source, samples.data(), kPerWord);
    EXPECT_EQ(source.atEnds.size(), 1u);
    synth.Fill(source, samples.data(), 1);
    EXPECT_EQ(source.atEnds.size(), 2u);  // the next word was due
    synth.Fill(source, samples.data() + 1, 3 * kPerWord - 11);
    EXPECT_EQ(source.atEnds.size(), 4u);  // 10 samples of the fourth word are left
    EXPECT_NE(std::count_if(samples.begin() + kPerWord, samples.begin() + 3 * kPerWord,
                            [](int16_t s) { return s != 0; }),
              0);
    // The fifth word is missing: the rest of the buffer is silence, and the
    // buffer began with a word, so it is no underrun.
    std::vector<int16_t> rest(2 * kPerWord, 1);
    synth.Fill(source, rest.data(), kPerWord + 10);
    EXPECT_NE(rest[9], 0);
    EXPECT_TRUE(std::all_of(rest.begin() + 10, rest.begin() + kPerWord + 10, [](int16_t s) { return s == 0; }));
    EXPECT_EQ(synth.Underruns(), 0);
    synth.Fill(source, rest.data(), 10);
    EXPECT_EQ(synth.Underruns(), 1);
}

TEST(GswSynth, MoreThanFiveEmptyBuffersAskForTheEnd)
{
    GswSynth synth = Started();
    ListSource source({});
    std::vector<int16_t> buffer(4096);
    for (int i = 0; i < 7; ++i) synth.Fill(source, buffer.data(), 4096);
    EXPECT_EQ(source.atEnds, (std::vector<bool>{false, false, false, false, false, false, true}));
    EXPECT_EQ(synth.Underruns(), 7);
}

TEST(GswSynth, FourLoudVoicesStayInRange)
{
    GswSynth synth = Started();
    // Low notes, so that the filter lets the sum through.
    ListSource source({kFourVoicesLoud, Frequency(16133), Frequency(13828), Frequency(12100), Frequency(10755)}, 60);
    std::vector<int16_t> second(kRate);
    synth.Fill(source, second.data(), kRate);
    const auto [low, high] = std::minmax_element(second.begin(), second.end());
    EXPECT_GE(*low, -32000);
    EXPECT_LE(*high, 32000);
    EXPECT_GT(*high, 24000);  // more than three voices could give
    EXPECT_EQ(synth.OutOfRange(), 0);
}

TEST(GswSynth, ARenderedNoteSoundsAtTheDividersPitch)
{
    for (int divider : {2199, 500}) {
        GswSynth synth = Started();
        ListSource source({kOneVoiceLoud, Frequency(divider)}, 70);
        std::vector<int16_t> samples(kPerWord + kRate);
        synth.Fill(source, samples.data(), static_cast<int>(samples.size()));
        const double measured = SignChanges(samples.data() + kPerWord, kRate) / 2.0;
        EXPECT_NEAR(measured, GswPitch(divider), 1.0) << "n = " << divider;
    }
}

}  // namespace
