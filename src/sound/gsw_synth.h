// GswSynth: the GSW tone generator of the classic terminal, in software.
//
// Four square-wave voices, each a 32-bit phase accumulator whose bit 30
// gives the sign, summed with the voices' amplitudes and smoothed by a
// first-order low-pass filter with a 1 ms time constant. Every word taken
// from the source lasts one word period (1/60 s); GSW words (0x30000 to
// 0x3FFFF) change the voices:
//   voice control (bit 15 clear): bit 14 hold voice, bits 12-13 number of
//     voices - 1, bits 9-11 / 6-8 / 3-5 / 0-2 the volumes v of voices 0-3
//     (amplitude 1000 x (v + 1));
//   frequency (bit 15 set): divider n in bits 0-14 for the next voice, which
//     then sounds at 3,872,000 / (4n + 2) Hz (silent for n < 2 or above half
//     the sample rate). The voices are set from the last one down, wrapping,
//     unless the hold bit keeps them all on one voice.
// Any other word changes nothing. When the source has no word, the rest of
// the buffer is silence; after more than five buffers in a row that began
// without a word the synthesiser asks the source with "at end" set.
//
// Words in, signed 16-bit samples out: no threads, no devices, no
// allocation. Fill runs on whatever thread drives it (the audio callback).
#pragma once

#include <cstdint>

#include "net/gsw_sink.h"

class GswSynth {
public:
    static constexpr int Voices = 4;
    static constexpr double ClockHz = 3872000.0;
    static constexpr int WordsPerSecond = 60;
    static constexpr int EndAfterUnderruns = 5;  // more buffers than this without a word end GSW

    // Clears every voice, counter and the filter for a new run at the
    // device's sample rate and silence value.
    void Start(int sampleRate, int16_t silence = 0);

    // Fills count samples, taking words from source as they are due.
    void Fill(GswWordSource& source, int16_t* samples, int count);

    // Applies one word taken from the source.
    void TakeWord(int word);

    int SampleRate() const { return m_sampleRate; }
    int SamplesPerWord() const { return m_samplesPerWord; }
    int Underruns() const { return m_underruns; }
    int32_t Increment(int voice) const { return m_increment[voice]; }
    int Amplitude(int voice) const { return m_amplitude[voice]; }
    int NextVoice() const { return m_nextVoice; }
    int LastVoice() const { return m_lastVoice; }
    bool HoldVoice() const { return m_holdVoice; }
    // Samples that were out of the 16-bit range since Start.
    int OutOfRange() const { return m_outOfRange; }

private:
    void SetFrequency(int divider);
    void SetVoices(int control);
    int16_t NextSample();

    int m_sampleRate = 22050;
    int16_t m_silence = 0;
    double m_dividerScale = ClockHz / 22050;
    uint32_t m_phase[Voices] = {};
    int32_t m_increment[Voices] = {};
    int m_amplitude[Voices] = {};
    int m_lastVoice = 0;
    int m_nextVoice = 0;
    bool m_holdVoice = false;
    int m_samplesLeft = 0;
    int m_samplesPerWord = 22050 / WordsPerSecond;
    int m_underruns = 0;
    double m_alpha = 0;
    double m_filtered = 0;
    int m_outOfRange = 0;
};
