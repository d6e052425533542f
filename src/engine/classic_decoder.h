// ClassicDecoder: the classic protocol's 19-bit output words, commands and
// data modes.
//
// Bit 18 marks a data word, handled by the data mode the mode byte selects;
// otherwise bits 15-17 select the command. Every word is complete in
// itself; the only multi-word sequences are block-erase pairs and metadata
// strings. The data modes also draw the ASCII protocol's assembled data.
//
// Owns: the data-word count and the first corner of a block erase, the
// metadata string being collected, and the pacing skip a block erase asks
// of the driver loop. Draws on the DisplayModel it is given, reaches the
// terminal's registers and services through its DecoderContext, and keeps
// the word count of the DecodePosition. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/decode_position.h"
#include "engine/decoder_context.h"
#include "engine/display_model.h"

class ClassicDecoder {
public:
    static constexpr int MetaDataLimit = 1000;

    ClassicDecoder(DecoderContext& context, DisplayModel& display, DecodePosition& position)
        : m_context(context), m_display(display), m_position(position)
    {
    }
    ClassicDecoder(const ClassicDecoder&) = delete;
    ClassicDecoder& operator=(const ClassicDecoder&) = delete;

    // One word (19 bits); true when the display changed.
    bool Decode(uint32_t word);

    // A data word in data mode 0-7, as bit 18 words are decoded.
    bool DataWord(int mode, uint32_t word);
    // A block-erase word counted as a data word; true when it completed a
    // pair. The count restarts with a load-mode word, or here.
    bool BlockEraseWord(uint32_t word);
    void RestartDataWords() { m_dataWordCount = 0; }
    int DataWordCount() const { return m_dataWordCount; }

    // A block erase asks the driver loop not to pause for the paced words
    // right behind it; the driver loop clears the request before each word.
    bool SkipsPacing() const { return m_skipPacing; }
    void ClearPacingSkip() { m_skipPacing = false; }

    bool CollectingMetaData() const { return m_metaCollecting; }
    const std::u16string& MetaDataText() const { return m_metaDataText; }

private:
    void NopWord(uint32_t word);
    bool AddMetaChar(int code);
    void LoadMode(uint32_t word, bool& changed);
    void LoadCoordinate(uint32_t word);
    void LoadEcho(uint32_t word);
    void Dot(uint32_t word);
    void Line(uint32_t word);
    void Chars(uint32_t word);
    void BlockErase(uint32_t word);
    void HostRoutine(int mode, uint32_t word);

    DecoderContext& m_context;
    DisplayModel& m_display;
    DecodePosition& m_position;
    int m_dataWordCount = 0;
    uint32_t m_blockEraseFirst = 0;
    bool m_metaCollecting = false;
    std::u16string m_metaDataText;
    bool m_skipPacing = false;
};
