// A terminal on an ASCII connection with a recording host, and
// helpers that encode ASCII protocol units the way a host sends them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"
#include "recording_host.h"
#include "test_files.h"

class AsciiTestConnection : public ZemloConnection {
public:
    AsciiTestConnection() { m_connMode = ConnModeAscii; }
    int ConnType() override { return ConnTypeHost; }
    int NextWord() override { return WordNone; }
    int PendingWords() override { return pending; }
    void ApplySettings(const ConnectionSettings& s) override { settings = s; }
    int pending = 0;
    ConnectionSettings settings;
};

// Hands bytes to decode as the connection frames them: ESC joins the next
// byte. Returns the result of the last.
template <typename Decode>
bool FeedUnits(const std::string& bytes, Decode decode)
{
    bool changed = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        int unit = static_cast<unsigned char>(bytes[i]);
        if (unit == 0x1B && i + 1 < bytes.size())
            unit = 0x1B00 | static_cast<unsigned char>(bytes[++i]);
        changed = decode(unit);
    }
    return changed;
}

// The fixture is the host; the terminal under test is reached with ->.
// Outline fonts come from a RecordingFonts renderer: every character is
// fonts.width by fonts.height, and drawing is recorded, not rasterised.
class AsciiTerminal : public RecordingHost {
public:
    explicit AsciiTerminal(const TerminalSettings& settings = TerminalSettings()) : terminal(*this, settings)
    {
        fontRenderer = &fonts;
        auto connection = std::make_unique<AsciiTestConnection>();
        link = connection.get();
        terminal.AdoptConnection(std::move(connection));
    }

    ZemloTerminal* operator->() { return &terminal; }
    const ZemloTerminal* operator->() const { return &terminal; }
    operator ZemloTerminal&() { return terminal; }
    operator const ZemloTerminal&() const { return terminal; }

    // Every byte sent, in order.
    std::vector<unsigned char> SentBytes() const
    {
        std::vector<unsigned char> bytes;
        for (const auto& send : sent)
            bytes.insert(bytes.end(), send.begin(), send.end());
        return bytes;
    }

    // Feeds bytes as the connection frames them: ESC joins the next byte.
    bool Feed(const std::string& bytes)
    {
        return FeedUnits(bytes, [this](int unit) { return terminal.DecodeWord(unit, true); });
    }
    // Leaves the plain-terminal phase.
    void Plato() { Feed("\x1b\x02"); }

    uint32_t Pixel(int x, int y) const { return terminal.Display().Pixel(x, y); }

    AsciiTestConnection* link = nullptr;
    RecordingFonts fonts;
    ZemloTerminal terminal;
};

namespace ascii {
inline std::string Esc(char c) { return std::string("\x1b") + c; }

// A full coordinate: high Y, low Y, high X, low X.
inline std::string Coord(int x, int y)
{
    return {static_cast<char>(0x20 | ((y >> 5) & 0x1F)), static_cast<char>(0x60 | (y & 0x1F)),
            static_cast<char>(0x20 | ((x >> 5) & 0x1F)), static_cast<char>(0x40 | (x & 0x1F))};
}

// A six-bit field of count bytes, least significant first.
inline std::string SixBits(int value, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(0x40 | ((value >> (6 * i)) & 0x3F));
    return bytes;
}

inline std::string MoveTo(int x, int y) { return Esc('2') + Coord(x, y); }
inline std::string Echo(int e) { return Esc('Y') + SixBits(e, 3); }
inline std::string Ssf(int v) { return Esc('Q') + SixBits(v, 3); }
inline std::string Ext(int v) { return Esc('R') + SixBits(v, 3); }
inline std::string Foreground(int rgb) { return Esc('a') + SixBits(rgb, 4); }
inline std::string Background(int rgb) { return Esc('b') + SixBits(rgb, 4); }
inline std::string Paint(int pattern) { return Esc('c') + SixBits(pattern, 2); }

// Bytes of a reply key as the ASCII send path encodes it.
inline std::vector<unsigned char> ReplyBytes(int key)
{
    return {0x1B, static_cast<unsigned char>(0x40 + (key & 0x3F)), static_cast<unsigned char>(0x60 + (key >> 6))};
}

// Traces to a temporary file for the life of the object.
class TraceCapture {
public:
    TraceCapture() : m_path(TestFilePath("trace.trc"))
    {
        TraceFile::Instance().Open(m_path);
    }
    ~TraceCapture()
    {
        TraceFile::Instance().Close();
        std::remove(m_path.c_str());
    }
    std::string Text()
    {
        TraceFile::Instance().Close();
        std::ifstream in(m_path);
        std::stringstream text;
        text << in.rdbuf();
        TraceFile::Instance().Open(m_path);
        return text.str();
    }

private:
    std::string m_path;
};
}  // namespace ascii
