// Fuzz target: the host connection's framing of received bytes into words
// (protocol detection, classic resynchronisation, ASCII escapes), fed in
// chunks of fuzz-chosen sizes through a receive ring, against a
// straightforward reference framing of the same chunks.
//
// Input: records of one length byte (the chunk size, 1 to 255) followed by
// that many bytes. After each chunk the connection frames what it has and
// the words are taken with NextWord, as the driver loop takes them.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "net/host_connection.h"
#include "ring_link.h"

namespace {

// What the connection must make of the chunks: words and status codes in
// the order NextWord returns them.
class ReferenceFraming {
public:
    void Add(const uint8_t* bytes, size_t count)
    {
        m_stream.insert(m_stream.end(), bytes, bytes + count);
        std::vector<int> pass;  // the words of one framing pass
        if (m_mode == ConnModeUnknown && m_stream.size() >= 3) {
            const bool classic = !(m_stream[0] & 0x80) && (m_stream[1] & 0xC0) == 0x80 && (m_stream[2] & 0xC0) == 0xC0;
            m_mode = classic ? ConnModeClassic : ConnModeAscii;
            pass.push_back(WordConnected);
        }
        if (m_mode == ConnModeClassic)
            ClassicPass(pass);
        else if (m_mode == ConnModeAscii)
            AsciiPass(pass);
        for (int word : pass)
            m_words.push_back(word == 1 ? (word | WordPaced) : word);
    }
    const std::vector<int>& Words() const { return m_words; }

private:
    void ClassicPass(std::vector<int>& pass)
    {
        while (m_next + 3 <= m_stream.size()) {
            const uint8_t b0 = m_stream[m_next], b1 = m_stream[m_next + 1], b2 = m_stream[m_next + 2];
            if (b0 & 0x80) {
                m_next += 1;
            } else if ((b1 & 0xC0) != 0x80) {
                m_next += (b1 & 0x80) ? 2 : 1;
            } else if ((b2 & 0xC0) != 0xC0) {
                m_next += (b2 & 0x80) ? 3 : 2;
            } else {
                const int word = b0 << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
                m_next += 3;
                if (word == ZemloHostConnection::ClassicDiscardWord)
                    pass.clear();  // the words not yet taken go
                pass.push_back(word);
            }
        }
    }
    void AsciiPass(std::vector<int>& pass)
    {
        for (; m_next < m_stream.size(); ++m_next) {
            const int c = m_stream[m_next];
            if (m_escape == 0 && c == 0xFF) {
                m_escape = 0xFF;
                continue;
            }
            const int c7 = c & 0x7F;
            if (c7 == 0x1B) {
                m_escape = 0x1B;
                continue;
            }
            const int previous = m_escape;
            m_escape = 0;
            pass.push_back(previous == 0x1B ? 0x1B00 + c7 : c7 == 0 ? WordPaced : c7);
        }
    }

    std::vector<uint8_t> m_stream;
    size_t m_next = 0;
    int m_mode = ConnModeUnknown;
    int m_escape = 0;
    std::vector<int> m_words;
};

void TakeAll(ZemloConnection& connection, std::vector<int>& words)
{
    for (int word = connection.NextWord(); word != WordNone; word = connection.NextWord())
        words.push_back(word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZemloHostConnection connection("fuzz.invalid", 5004);  // never connected: the ring is its only input
    RingLink ring;
    ReferenceFraming reference;
    std::vector<int> words;
    for (size_t i = 0; i < size;) {
        const size_t length = std::min<size_t>(data[i] ? data[i] : 1, size - i - 1);
        ++i;
        ring.Write(data + i, length);
        reference.Add(data + i, length);
        i += length;
        connection.FrameReceivedBytes(&ring.link);
        TakeAll(connection, words);
    }
    if (words != reference.Words())
        std::abort();
    return 0;
}
