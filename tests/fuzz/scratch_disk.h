// The floppy target's second disk: an image in memory that takes sector
// writes and formats, as an image file would, and is blank again for every
// input. Only the bytes up to the highest one written since it was last
// blank are cleared, and a format clears what was written, so neither a
// blank disk nor a program formatting it over and over costs a pass over
// the whole image. Positions beyond the image fail like a full disk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "mtutor/floppy.h"

class ScratchDisk {
public:
    // Blank again (between inputs).
    void Clear() { ZeroUpTo(static_cast<long>(m_image.size())); }
    std::unique_ptr<FloppyImageStore> Store() { return std::make_unique<ScratchStore>(*this); }

private:
    class ScratchStore : public FloppyImageStore {
    public:
        explicit ScratchStore(ScratchDisk& disk) : m_disk(disk) {}
        bool Writable() const override { return true; }
        bool Seek(long offset) override { return offset >= 0; }
        ReadResult ReadAt(long offset, uint8_t& byte) override
        {
            if (!m_disk.Holds(offset))
                return ReadResult::End;
            byte = m_disk.m_image[size_t(offset)];
            return ReadResult::Byte;
        }
        long ReadRun(long offset, uint8_t* bytes, long length) override
        {
            if (!m_disk.Holds(offset))
                return 0;
            const long count = std::min(length, static_cast<long>(m_disk.m_image.size()) - offset);
            std::copy_n(m_disk.m_image.begin() + offset, count, bytes);
            return count;
        }
        bool WriteAt(long offset, uint8_t byte) override
        {
            if (!m_disk.Holds(offset))
                return false;
            m_disk.m_image[size_t(offset)] = byte;
            m_disk.m_written = std::max(m_disk.m_written, offset + 1);
            return true;
        }
        bool WriteZeros(long length) override
        {
            m_disk.ZeroUpTo(length);
            return true;
        }

    private:
        ScratchDisk& m_disk;
    };

    bool Holds(long offset) const { return offset >= 0 && offset < static_cast<long>(m_image.size()); }
    void ZeroUpTo(long length)
    {
        const long end = std::min(length, m_written);
        std::fill(m_image.begin(), m_image.begin() + std::max(end, 0L), 0);
        if (length >= m_written)
            m_written = 0;
    }

    std::vector<uint8_t> m_image = std::vector<uint8_t>(FloppyImageSize, 0);
    long m_written = 0;  // bytes from here on are zero
};
