// Helpers of the sound tests: word sources, zero-crossing pitch and
// libsndfile read-back (files are named with TestFilePath).
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/gsw_sink.h"
#include "net/zemlo_connection.h"
#include "test_files.h"

// Plays a fixed list of words, then "no word" (or the end mark when asked
// at end); remembers every atEnd flag it was asked with.
class ListSource : public GswWordSource {
public:
    explicit ListSource(std::vector<int> words, int repeatLast = 0) : m_words(std::move(words)), m_repeat(repeatLast) {}
    int GswNextWord(bool atEnd) override
    {
        atEnds.push_back(atEnd);
        if (m_next < m_words.size()) return m_words[m_next++];
        if (m_repeat > 0 && !m_words.empty()) {
            m_repeat--;
            return m_words.back();
        }
        return atEnd ? WordGswEnd : WordNone;
    }
    std::vector<bool> atEnds;

private:
    std::vector<int> m_words;
    size_t m_next = 0;
    int m_repeat;
};

// Sign changes between successive non-zero samples.
inline int SignChanges(const int16_t* samples, size_t count)
{
    int changes = 0, previous = 0;
    for (size_t i = 0; i < count; ++i) {
        const int sign = samples[i] > 0 ? 1 : samples[i] < 0 ? -1 : 0;
        if (sign == 0) continue;
        if (previous != 0 && sign != previous) changes++;
        previous = sign;
    }
    return changes;
}

// The pitch a square wave at this divider sounds at.
inline double GswPitch(int divider) { return 3872000.0 / (4.0 * divider + 2.0); }

struct SoundFile {
    bool opened = false;
    SF_INFO info{};
    std::vector<int16_t> samples;
};

inline SoundFile ReadSoundFile(const std::string& path)
{
    SoundFile file;
    SNDFILE* handle = sf_open(path.c_str(), SFM_READ, &file.info);
    if (!handle) return file;
    file.opened = true;
    file.samples.resize(static_cast<size_t>(file.info.frames));
    file.samples.resize(static_cast<size_t>(sf_read_short(handle, file.samples.data(), file.info.frames)));
    sf_close(handle);
    return file;
}
