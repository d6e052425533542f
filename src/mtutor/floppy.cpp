// Floppy drives, their image stores and the controller; see floppy.h.
#include "mtutor/floppy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Serves a terminal's floppy disks in three layers. A store reads and writes image bytes at
// explicit offsets, backed by a locked file or by the shared help image. The drive adds a position
// and counters that frame each sector as 128 data bytes and two check bytes. The controller pairs
// up command bytes, collects parameters, seeks the selected drive when the seventh parameter
// arrives, and then passes data one byte at a time. A transfer therefore needs command, parameters
// and data in that order.
constexpr int kRetries = 3;
constexpr int kCheckLow = 129;
constexpr int kCheckHigh = 130;

// The bit shifted out at the top comes back in at the bottom, so the running check loses nothing:
// 0x81 becomes 0x03.
uint8_t RotateLeft(uint8_t v)
{
    return static_cast<uint8_t>((v << 1) | (v >> 7));
}

uint8_t RotateRight(uint8_t v)
{
    return static_cast<uint8_t>((v >> 1) | (v << 7));
}

// An image file, locked so that no second drive writes it at the same time.
class FileImageStore : public FloppyImageStore {
public:
    explicit FileImageStore(int fd) : m_fd(fd) {}
    // The store owns the descriptor; closing it also gives up the flock taken when the image was
    // opened.
    ~FileImageStore() override { ::close(m_fd); }

    bool Writable() const override { return true; }
    bool Seek(long offset) override { return ::lseek(m_fd, offset, SEEK_SET) == offset; }
    ReadResult ReadAt(long offset, uint8_t& byte) override
    {
        const ssize_t n = ::pread(m_fd, &byte, 1, offset);
        if (n == 1)
            return ReadResult::Byte;
        return n == 0 ? ReadResult::End : ReadResult::Failed;
    }
    long ReadRun(long offset, uint8_t* bytes, long length) override
    {
        return ::pread(m_fd, bytes, static_cast<size_t>(length), offset);
    }
    bool WriteAt(long offset, uint8_t byte) override { return ::pwrite(m_fd, &byte, 1, offset) == 1; }
    bool WriteZeros(long length) override
    {
        // One track of zeros, 8192 bytes, is written per pass, so a full image of 0x134000 bytes
        // takes 154 passes. A short write counts as a failure.
        static const uint8_t zeros[FloppySectorSize * FloppySectorsPerTrack] = {};
        for (long done = 0; done < length;) {
            const long chunk = std::min<long>(sizeof zeros, length - done);
            if (::pwrite(m_fd, zeros, chunk, done) != chunk)
                return false;
            done += chunk;
        }
        return ::fsync(m_fd) == 0;
    }

private:
    int m_fd;
};

// Keeps a reference, not a copy: the vector must outlive the store, and later changes to it show
// up in the next read.
class MemoryImageStore : public FloppyImageStore {
public:
    explicit MemoryImageStore(const std::vector<uint8_t>& image) : m_image(image) {}

    bool Writable() const override { return false; }
    bool Seek(long) override { return true; }
    ReadResult ReadAt(long offset, uint8_t& byte) override
    {
        if (offset < 0 || offset >= static_cast<long>(m_image.size()))
            return ReadResult::End;
        byte = m_image[offset];
        return ReadResult::Byte;
    }
    long ReadRun(long offset, uint8_t* bytes, long length) override
    {
        const long size = static_cast<long>(m_image.size());
        if (offset < 0 || offset >= size)
            return 0;
        const long count = std::min(length, size - offset);
        std::copy(m_image.begin() + offset, m_image.begin() + offset + count, bytes);
        return count;
    }
    // Reports success while leaving the image alone; the drive turns writes away earlier, because
    // Writable() is false here.
    bool WriteAt(long, uint8_t) override { return true; }
    bool WriteZeros(long) override { return true; }

private:
    const std::vector<uint8_t>& m_image;
};

}  // namespace

bool IsFloppyImageFile(const std::string& path, std::string& error)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
        return false;
    }
    return true;
}

// The file is opened only when it is a regular file, and checked again once
// open: what the name led to may have changed in between. O_NONBLOCK and
// O_NOCTTY keep that opening from waiting on a FIFO or taking a terminal.
std::unique_ptr<FloppyImageStore> OpenFloppyImageFile(const std::string& path, std::string& error)
{
    if (!IsFloppyImageFile(path, error))
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    // A flock belongs to one opening of the file, so a second drive in this same process is
    // refused too. LOCK_NB makes that refusal immediate instead of a wait.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The text is taken before close, which may change errno.
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileImageStore>(fd);
}

std::vector<uint8_t>& HelpImage()
{
    static std::vector<uint8_t> image(FloppyImageSize, 0);
    return image;
}

void LoadHelpImageOnce(const std::string& path)
{
    static bool loaded = false;
    if (loaded)
        return;
    // Set before the file is opened, so a failed opening is not tried again and the image stays
    // zero.
    loaded = true;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return;
    std::vector<uint8_t>& image = HelpImage();
    const size_t got = std::fread(image.data(), 1, image.size(), file);
    if (got < image.size()) {
        std::perror("help floppy image read");
        std::fprintf(stderr, "expected %ld bytes, got %d bytes\n", FloppyImageSize, static_cast<int>(got));
    }
    std::fclose(file);
}

std::unique_ptr<FloppyImageStore> HelpImageStore()
{
    return std::make_unique<MemoryImageStore>(HelpImage());
}

// --- drive -----------------------------------------------------------------

void FloppyDrive::Attach(std::unique_ptr<FloppyImageStore> store)
{
    // Replacing the store destroys the previous one, which closes its file. Position and counters
    // carry over until the next Seek.
    m_store = std::move(store);
}

bool FloppyDrive::Holds(long length)
{
    uint8_t byte = 0;
    // Probing the last byte is enough: for a length of 0x134000 that is offset 0x133FFF. A failed
    // read counts as not held.
    return m_store && (length <= 0 || m_store->ReadAt(length - 1, byte) == FloppyImageStore::ReadResult::Byte);
}

void FloppyDrive::Seek(long offset)
{
    if (!m_store)
        return;
    if (!m_store->Seek(offset))
        std::printf("Floppy seek error!  loc = %06lx\n", offset);
    // Both counters restart at the first data byte, so the offset has to be the start of a sector
    // or the check bytes would fall in the wrong place.
    m_readCount = 1;
    m_writeCount = 1;
    m_position = offset;
}

// Callers must have checked that a store is attached.
void FloppyDrive::Reposition()
{
    m_store->Seek(0);
    m_store->Seek(m_position);
}

uint8_t FloppyDrive::ReadByte()
{
    if (!m_store)
        return 0;
    // The check bytes come from m_checkWord, low byte first, and leave m_position alone, since the
    // image holds data bytes only.
    if (m_readCount == kCheckLow) {
        m_readCount = kCheckHigh;
        return static_cast<uint8_t>(m_checkWord);
    }
    if (m_readCount == kCheckHigh) {
        const auto high = static_cast<uint8_t>(m_checkWord >> 8);
        // Cleared so that the next sector's check starts from zero.
        m_checkWord = 0;
        m_readCount = 1;
        m_activity = "R ";
        return high;
    }
    uint8_t byte = 0;
    // A failing read is tried four times in all: the first attempt and kRetries more. The end of
    // the image is no error and ends the loop at once with a zero byte.
    for (int attempt = 0;; ++attempt) {
        const auto result = m_store->ReadAt(m_position, byte);
        if (result == FloppyImageStore::ReadResult::Byte)
            break;
        if (result == FloppyImageStore::ReadResult::End) {
            byte = 0;
            break;
        }
        if (attempt == kRetries) {
            std::printf("FATAL floppy read error!  position: %06lx\n", m_position);
            byte = 0;
            break;
        }
        std::printf("Floppy read error!  position: %06lx\n", m_position);
        Reposition();
    }
    // Advances even after a fatal error, which keeps the following bytes at their own offsets and
    // the sector at 128 bytes.
    ++m_position;
    ++m_readCount;
    const auto low = static_cast<uint8_t>(m_checkWord);
    const auto high = static_cast<uint8_t>(m_checkWord >> 8);
    // Each half takes in the byte and then rotates, the low half right and the high half left.
    // Starting from zero, a byte of 0x01 gives low 0x80 and high 0x02, so the word is 0x0280.
    m_checkWord = static_cast<uint16_t>(RotateRight(low ^ byte) | (RotateLeft(high ^ byte) << 8));
    return byte;
}

void FloppyDrive::ReadSector(uint8_t* data)
{
    // The single read is valid only at a sector start. If it comes back short or fails, the
    // position has not moved and the loop below fills all 128 bytes again, with zeros past the
    // end.
    if (m_store && m_readCount == 1 && m_store->ReadRun(m_position, data, FloppySectorSize) == FloppySectorSize) {
        m_position += FloppySectorSize;
        m_checkWord = 0;
        m_activity = "R ";
        return;
    }
    for (long i = 0; i < FloppySectorSize; ++i)
        data[i] = ReadByte();
    ReadByte();
    ReadByte();
}

void FloppyDrive::WriteByte(uint8_t byte)
{
    if (InMemory())
        return;
    // The second check byte is dropped here and completes the sector; neither check byte moves
    // m_position, so the next data byte follows the last one directly.
    if (m_writeCount >= kCheckHigh) {
        m_writeCount = 1;
        m_activity = "W ";
        return;
    }
    if (m_writeCount == kCheckLow) {
        m_writeCount = kCheckHigh;
        return;
    }
    if (!m_store)
        return;
    for (int attempt = 0; !m_store->WriteAt(m_position, byte); ++attempt) {
        if (attempt == kRetries) {
            std::printf("FATAL floppy write error!  position: %06lx\n", m_position);
            break;
        }
        std::printf("floppy write error!  data:  %02x  position: %06lx\n", byte, m_position);
        Reposition();
    }
    if (++m_writeCount > kCheckHigh) {
        m_writeCount = 1;
        m_activity = "W ";
    }
    ++m_position;
}

void FloppyDrive::Format()
{
    if (!m_store || InMemory())
        return;
    m_activity = "W ";
    Seek(0);
    if (!m_store->WriteZeros(FloppyImageSize))
        std::printf("FATAL floppy write error!  position: %06lx\n", 0L);
}

void FloppyDrive::ResetReadState()
{
    m_readCount = 1;
    m_checkWord = 0;
    m_activity = "R ";
}

// --- controller --------------------------------------------------------------

void FloppyController::WriteCommand(uint8_t value, bool drive1Enabled)
{
    // A byte that does not complement the one before it becomes the new first half. Read is sent
    // as 0x00 then 0xFF, DriveStatus as 0x04 then 0xFB.
    if ((value ^ 0xFF) != m_previous) {
        m_previous = value;
        m_status = 0x48;
        return;
    }
    m_command = m_previous;
    // Forgetting the finished pair keeps a repeated second byte from issuing the command again.
    m_previous = 0xCB;
    m_parameterCounter = 1;
    switch (m_command) {
    case Read:
    case Write:
    case FormatDisk:
    case Clock:
        m_status = 0x4A;
        m_clockToggle = true;
        break;
    case DriveStatus:
        m_status = 0x4A;
        m_response = drive1Enabled ? 0x82 : 0x02;
        break;
    case Command8:
        m_status = 0x50;
        break;
    default:
        m_response = 0x02;
        break;
    }
}

uint8_t FloppyController::ReadStatus()
{
    const uint8_t status = m_status;
    // The status set by the command is seen once; later reads get 0x50. Other commands keep
    // theirs.
    if (m_command == Read || m_command == Write || m_command == Clock)
        m_status = 0x50;
    return status;
}

void FloppyController::WriteData(uint8_t value)
{
    const int k = m_parameterCounter;
    switch (m_command) {
    case Read:
    case Write:
        m_parameterCounter = k + 1;
        if (k >= 1 && k <= 7) {
            m_parameters[k - 1] = value;
            if (k == 7) {
                // Track 2, sector 3 gives (2 * 64 + 3) * 128 - 128 = 16640. Track 0, sector 0
                // gives -128, and the drive is then left where it was.
                m_position = (m_parameters[1] * FloppySectorsPerTrack + m_parameters[2]) * FloppySectorSize -
                             FloppySectorSize;
                if (m_position >= 0)
                    SelectedDrive().Seek(m_position);
            }
        } else if (k >= 8) {
            SelectedDrive().WriteByte(value);
            m_status = 0x50;
        }
        break;
    case FormatDisk:
        m_parameterCounter = k + 1;
        if (k >= 1 && k <= 5)
            m_parameters[k - 1] = value;
        if (k >= 5)
            SelectedDrive().Format();
        break;
    default:
        break;
    }
}

uint8_t FloppyController::ReadData(uint16_t secondTicks)
{
    switch (m_command) {
    case Read:
        return SelectedDrive().ReadByte();
    case DriveStatus:
        return m_response;
    case Clock: {
        // WriteCommand sets the toggle, so the first read gives the low byte of the counter and
        // the next gives 0, in turn: 0x0123 reads as 0x23, then 0.
        const uint8_t value = m_clockToggle ? static_cast<uint8_t>(secondTicks) : 0;
        m_clockToggle = !m_clockToggle;
        return value;
    }
    default:
        return 0;
    }
}
