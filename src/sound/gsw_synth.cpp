// GswSynth: GSW words to samples (see gsw_synth.h).
#include "sound/gsw_synth.h"

#include <cstdio>

#include "net/zemlo_connection.h"

namespace {
// Fill draws a word whenever the last one's samples are used up, lets TakeWord change the voices,
// and makes samples from the voice state until the next word is due. That state lasts across
// buffers, so a word may begin in one buffer and end in another.
constexpr int kGswMask = 0xFFFF0000;
constexpr int kGswWords = 0x30000;
constexpr int kFrequencyBit = 0x8000;
constexpr int kHoldBit = 0x4000;
constexpr int kMinimumDivider = 2;
constexpr double kPhaseScale = 2147483648.0;  // 2^31: one cycle of the sign bit, bit 30
constexpr uint32_t kSignBit = 1u << 30;
constexpr double kFilterSeconds = 0.001;
constexpr int kSampleLimit = 32767;

// Volume 7 gives 8000, so four voices at full volume sum to 32000, within the limit when the
// silence value is 0.
int AmplitudeOf(int volume) { return 1000 * (volume + 1); }
}  // namespace

void GswSynth::Start(int sampleRate, int16_t silence)
{
    *this = GswSynth();
    m_sampleRate = sampleRate;
    m_silence = silence;
    m_samplesPerWord = sampleRate / WordsPerSecond;
    m_dividerScale = ClockHz / sampleRate;
    const double period = 1.0 / sampleRate;
    // At 22050 Hz this is about 0.043: each sample moves the output some 4% of the way to the new
    // sum.
    m_alpha = period / (period + kFilterSeconds);
}

void GswSynth::Fill(GswWordSource& source, int16_t* samples, int count)
{
    for (int i = 0; i < count; ++i) {
        if (m_samplesLeft == 0) {
            const int word = source.GswNextWord(m_underruns > EndAfterUnderruns);
            if (word == WordNone || word == WordGswEnd) {
                // Only a buffer that starts without a word counts; one that runs dry midway does
                // not.
                if (i == 0) m_underruns++;
                for (; i < count; ++i) samples[i] = m_silence;
                return;
            }
            m_samplesLeft = m_samplesPerWord;
            m_underruns = 0;
            TakeWord(word);
        }
        samples[i] = NextSample();
    }
}

void GswSynth::TakeWord(int word)
{
    if ((word & kGswMask) != kGswWords) return;
    if (word & kFrequencyBit)
        SetFrequency(word & 0x7FFF);
    else
        SetVoices(word);
}

void GswSynth::SetFrequency(int divider)
{
    int32_t increment = 0;
    if (divider >= kMinimumDivider) {
        // Cycles per sample: divider 2200 gives 3872000 / 8802, about 440 Hz, or 0.01995 at 22050
        // Hz. The limit of 0.5 keeps the increment at or below 2^30, which fits an int32_t.
        const double perSample = m_dividerScale / (4.0 * divider + 2.0);
        if (perSample <= 0.5) increment = static_cast<int32_t>(perSample * kPhaseScale);
    }
    m_increment[m_nextVoice] = increment;
    // With three voices the order is 2, 1, 0, 2; hold skips the decrement altogether.
    if (!m_holdVoice && --m_nextVoice < 0) m_nextVoice = m_lastVoice;
}

void GswSynth::SetVoices(int control)
{
    m_holdVoice = (control & kHoldBit) != 0;
    m_lastVoice = (control >> 12) & 3;
    m_nextVoice = m_lastVoice;
    for (int voice = 0; voice < Voices; ++voice) m_amplitude[voice] = AmplitudeOf((control >> (9 - 3 * voice)) & 7);
}

int16_t GswSynth::NextSample()
{
    int sum = m_silence;
    for (int voice = 0; voice < Voices; ++voice) {
        // A zero increment marks a silent voice; its phase stays where it was.
        if (m_increment[voice] == 0) continue;
        sum += (m_phase[voice] & kSignBit) ? -m_amplitude[voice] : m_amplitude[voice];
        m_phase[voice] += static_cast<uint32_t>(m_increment[voice]);
    }
    m_samplesLeft--;
    m_filtered = (1.0 - m_alpha) * m_filtered + m_alpha * sum;
    const int sample = static_cast<int>(m_filtered);
    if (sample < -kSampleLimit || sample > kSampleLimit) {
        std::printf("audio out of range: %d\n", sample);
        m_outOfRange++;
    }
    return static_cast<int16_t>(sample);
}
