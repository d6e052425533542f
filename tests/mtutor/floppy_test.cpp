// Floppy drives, the controller and local boot, on scratch image files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "mtutor/floppy.h"
#include "mtutor_fixture.h"
#include "test_files.h"

namespace {

// A scratch image file of the running test.
class ScratchImage {
public:
    // The tag makes the path, so two images alive in one test need different tags or they would
    // share a file.
    explicit ScratchImage(const std::string& tag, std::vector<uint8_t> bytes) : m_path(TestFilePath(tag + ".mte"))
    {
        Write(bytes);
    }
    ~ScratchImage() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }
    // Opening the stream truncates the file, so the new bytes replace the old content whole, also
    // when they are fewer. The temporary stream closes at the end of the statement, and the bytes
    // are in the file when the method returns.
    void Write(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // This reads the file itself, not through a drive, so it shows what a drive's writes have
    // really put on disk. Stream buffer iterators keep whitespace bytes, which formatted reading
    // would skip.
    std::vector<uint8_t> Read() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

// Within a block of 256 bytes the values are all different, because 7 is odd, and each further
// block is shifted by one: byte 0 is 0 and byte 256 is 1792 + 1, which is 1 after the cast. Data
// read from a wrong offset therefore shows up.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    return bytes;
}

// The check word a drive computes over bytes, returned low byte first.
std::pair<uint8_t, uint8_t> CheckBytes(const uint8_t* bytes, int count, uint16_t start = 0)
{
    uint8_t low = static_cast<uint8_t>(start), high = static_cast<uint8_t>(start >> 8);
    for (int i = 0; i < count; ++i) {
        // Both halves take in the same byte but rotate in opposite directions, the low one right
        // and the high one left. From a start of 0, the byte 0x01 gives low 0x80 and high 0x02.
        // Zero bytes leave a zero word at zero.
        const uint8_t l = low ^ bytes[i], h = high ^ bytes[i];
        low = static_cast<uint8_t>((l >> 1) | (l << 7));
        high = static_cast<uint8_t>((h << 1) | (h >> 7));
    }
    return {low, high};
}

// A failed open marks the test as failed with the reason but still returns the null store. The
// caller owns the result and hands it on to a drive.
std::unique_ptr<FloppyImageStore> OpenStore(const ScratchImage& image)
{
    std::string error;
    auto store = OpenFloppyImageFile(image.Path(), error);
    EXPECT_TRUE(store) << error;
    return store;
}

TEST(FloppyDriveTest, SectorReadsEndWithTheCheckBytes)
{
    const std::vector<uint8_t> bytes = Pattern(4 * FloppySectorSize);
    ScratchImage image("a", bytes);
    FloppyDrive drive;
    drive.Attach(OpenStore(image));
    drive.Seek(FloppySectorSize);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(drive.ReadByte(), bytes[128 + i]) << i;
    const auto check = CheckBytes(&bytes[128], 128);
    EXPECT_EQ(drive.ReadByte(), check.first);
    // The sector counts as read only with its second check byte, the 130th read; after 129 the
    // activity text is still blank.
    EXPECT_EQ(drive.ActivityText(), "  ");
    EXPECT_EQ(drive.ReadByte(), check.second);
    EXPECT_EQ(drive.ActivityText(), "R ");
    // The next sector follows with a fresh check word.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(drive.ReadByte(), bytes[256 + i]) << i;
    EXPECT_EQ(drive.ReadByte(), CheckBytes(&bytes[256], 128).first);
}

// A whole-sector read leaves the drive as 130 byte reads do: whole sectors,
// one begun by byte reads, and one cut short by the end of the image.
TEST(FloppyDriveTest, SectorReadsMatchByteReads)
{
    // This makes 344 bytes: two whole sectors and 88 bytes of a third, whose last 40 bytes must
    // read as zeros.
    const std::vector<uint8_t> bytes = Pattern(3 * FloppySectorSize - 40);
    ScratchImage image("a", bytes);
    FloppyDrive bySector, byByte;
    bySector.Attach(OpenStore(image));
    // An image file in use cannot be opened a second time, so the byte-wise drive reads the same
    // data from the help image in memory.
    byByte.Attach(HelpImageStore());
    std::copy(bytes.begin(), bytes.end(), HelpImage().begin());
    // One byte is read ahead on both drives, so the first sector read begins inside a sector. Its
    // 128 values are then 127 data bytes and the first check byte.
    for (FloppyDrive* d : {&bySector, &byByte}) {
        d->Seek(0);
        d->ReadByte();
    }
    std::vector<uint8_t> expected(FloppySectorSize), got(FloppySectorSize);
    for (int sector = 0; sector < 3; ++sector) {
        bySector.ReadSector(got.data());
        for (long i = 0; i < FloppySectorSize; ++i)
            expected[i] = byByte.ReadByte();
        // The two extra reads bring the byte-wise drive to 130, the number of reads that one
        // ReadSector stands for.
        byByte.ReadByte();
        byByte.ReadByte();
        EXPECT_EQ(got, expected) << sector;
        EXPECT_EQ(bySector.ActivityText(), byByte.ActivityText());
        // After the start inside a sector both drives stand one byte into the next one. The seek
        // takes them back to its beginning, so the two remaining rounds start on a sector
        // boundary.
        if (sector == 0)
            for (FloppyDrive* d : {&bySector, &byByte})
                d->Seek(FloppySectorSize);
    }
    EXPECT_EQ(bySector.ReadByte(), byByte.ReadByte());
    // The help image is shared by the whole test program, so the bytes copied into it are cleared
    // for the tests that follow.
    std::fill(HelpImage().begin(), HelpImage().begin() + long(bytes.size()), 0);
}

TEST(FloppyDriveTest, ASeekInsideASectorKeepsThePartialCheckWord)
{
    const std::vector<uint8_t> bytes = Pattern(2 * FloppySectorSize);
    ScratchImage image("a", bytes);
    FloppyDrive drive;
    drive.Attach(OpenStore(image));
    drive.Seek(0);
    for (int i = 0; i < 10; ++i)
        drive.ReadByte();
    const auto partial = CheckBytes(bytes.data(), 10);
    drive.Seek(0);
    for (int i = 0; i < 128; ++i)
        drive.ReadByte();
    // The seek restarts the count of data bytes, as 128 more reads come before the check bytes,
    // but not the check word. The expected word therefore starts from the one left by the first
    // ten bytes, put together with its low byte first.
    const auto check = CheckBytes(bytes.data(), 128, static_cast<uint16_t>(partial.first | partial.second << 8));
    EXPECT_EQ(drive.ReadByte(), check.first);
    EXPECT_EQ(drive.ReadByte(), check.second);
}

TEST(FloppyDriveTest, ZeroSectorsHaveZeroCheckBytesAndReadsPastTheEndGiveZero)
{
    // The 130 reads cover 64 zeros from the file, 64 bytes past its end and the two check bytes.
    ScratchImage image("a", std::vector<uint8_t>(64, 0));
    FloppyDrive drive;
    drive.Attach(OpenStore(image));
    drive.Seek(0);
    for (int i = 0; i < 130; ++i)
        ASSERT_EQ(drive.ReadByte(), 0) << i;
}

TEST(FloppyDriveTest, SectorWritesStore128BytesAndDropTheCheckBytes)
{
    ScratchImage image("a", std::vector<uint8_t>(4 * FloppySectorSize, 0xEE));
    FloppyDrive drive;
    drive.Attach(OpenStore(image));
    drive.Seek(FloppySectorSize);
    // Each round writes 128 data bytes and two check bytes. If the check bytes 128 and 129 of the
    // first round were stored, the second sector would begin 128, 129, 128 instead of 128, 129,
    // 130, and the comparison at its third byte would fail.
    for (int sector = 0; sector < 2; ++sector)
        for (int i = 0; i < 130; ++i)
            drive.WriteByte(static_cast<uint8_t>(sector * 128 + i));
    EXPECT_EQ(drive.ActivityText(), "W ");
    // The drive still has the image attached here, so written sectors must reach the file without
    // waiting for the drive to let go of it.
    const std::vector<uint8_t> after = image.Read();
    ASSERT_EQ(after.size(), 4 * 128u);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(after[i], 0xEE);
        EXPECT_EQ(after[128 + i], static_cast<uint8_t>(i));
        EXPECT_EQ(after[256 + i], static_cast<uint8_t>(128 + i));
        EXPECT_EQ(after[384 + i], 0xEE);
    }
}

TEST(FloppyDriveTest, TheHelpImageIsReadOnly)
{
    HelpImage()[7] = 0x42;
    FloppyDrive drive;
    drive.Attach(HelpImageStore());
    EXPECT_TRUE(drive.InMemory());
    drive.Seek(7);
    // Neither the write nor the format may change the image, and neither reports anything. The
    // byte read back must still be the 0x42 placed there directly.
    drive.WriteByte(1);
    drive.Format();
    drive.Seek(7);
    EXPECT_EQ(drive.ReadByte(), 0x42);
    HelpImage()[7] = 0;
}

TEST(FloppyDriveTest, AnImageInUseCannotBeOpenedTwice)
{
    ScratchImage image("a", std::vector<uint8_t>(16, 0));
    std::string error;
    // The first store has to stay alive through the next open, because holding it is what keeps
    // the image in use.
    auto first = OpenFloppyImageFile(image.Path(), error);
    ASSERT_TRUE(first);
    EXPECT_FALSE(OpenFloppyImageFile(image.Path(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(OpenFloppyImageFile(image.Path() + ".missing", error));
}

// A profile can name any path as an image: only a regular file, or a link
// to one, is ever opened; a FIFO, a device or a directory is refused before
// any open, with the reason in the error text.
TEST(FloppyDriveTest, OnlyRegularFilesAreOpened)
{
    ScratchImage image("regular", std::vector<uint8_t>(16, 0x5A));
    const std::string fifo = TestFilePath("fifo");
    const std::string directory = TestFilePath("directory");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    const auto link = [](const std::string& target, const std::string& tag) {
        const std::string path = TestFilePath(tag);
        EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
        return path;
    };
    // A link is judged by what it leads to, so each refused kind is paired with a link where that
    // matters. Opening a FIFO for reading normally waits for a writer, so a missed refusal could
    // hang the test instead of failing it.
    const struct {
        const char* what;
        std::string path;
        bool opens;
    } cases[] = {
        {"regular file", image.Path(), true},
        {"link to a regular file", link(image.Path(), "to-regular"), true},
        {"FIFO", fifo, false},
        {"link to a FIFO", link(fifo, "to-fifo"), false},
        {"directory", directory, false},
        {"character device", "/dev/null", false},
        {"link to a device", link("/dev/zero", "to-device"), false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(IsFloppyImageFile(c.path, error), c.opens) << c.what;
        // The store is released at the end of each round. The regular file is opened again through
        // its link in the next round, which would be refused as in use if the first store were
        // still held.
        auto store = OpenFloppyImageFile(c.path, error);
        EXPECT_EQ(store != nullptr, c.opens) << c.what;
        if (!c.opens) {
            EXPECT_EQ(error, "not a regular file") << c.what;
        }
    }
    // Checking and opening the file, directly and through the link, must leave its content as it
    // was.
    EXPECT_EQ(image.Read(), std::vector<uint8_t>(16, 0x5A));
}

// The controller's command pairing, sector addressing and answers.
TEST(FloppyControllerTest, CommandPairsParametersAndAnswers)
{
    struct Step {
        char port;       // 'c' command out, 'd' data out, 's' status in, 'r' data in
        uint8_t value;   // written, or expected
    };
    struct Case {
        const char* name;
        bool drive1Enabled;
        std::vector<Step> steps;
    };
    // A command is a byte followed by its complement, such as 0x04 and 0xFB, and the status is
    // 0x48 while the second half is awaited. Reads and sector seeks then take seven parameter
    // bytes, the third of which is the sector in these cases. Status reads are steps of their own
    // because they can change the answer: after a full pair the first gives 0x4A and the next
    // 0x50.
    const std::vector<Case> cases = {
        {"byte and complement", false, {{'c', 0x00}, {'s', 0x48}, {'c', 0xFF}, {'s', 0x4A}, {'s', 0x50}}},
        {"two equal bytes restart the pair", false,
         {{'c', 0x00}, {'c', 0x00}, {'s', 0x48}, {'c', 0xFF}, {'s', 0x4A}}},
        {"drive status, drive 1 off", false, {{'c', 0x04}, {'c', 0xFB}, {'r', 0x02}, {'s', 0x4A}, {'s', 0x4A}}},
        {"drive status, drive 1 on", true, {{'c', 0x04}, {'c', 0xFB}, {'r', 0x82}}},
        {"clock alternates with 0", false,
         {{'c', 0x0B}, {'c', 0xF4}, {'r', 9}, {'r', 0}, {'r', 9}, {'r', 0}}},
        {"command 8", false, {{'c', 0x08}, {'c', 0xF7}, {'s', 0x50}}},
        {"track 0 sector 0 does not seek", false,
         {{'c', 0x00}, {'c', 0xFF}, {'d', 0}, {'d', 0}, {'d', 0}, {'d', 0}, {'d', 0}, {'d', 0}, {'d', 0},
          {'r', 0x11}, {'r', 0x12}}},
        {"track 0 sector 1 reads from the start", false,
         {{'c', 0x00}, {'c', 0xFF}, {'d', 0}, {'d', 0}, {'d', 1}, {'d', 0}, {'d', 0}, {'d', 0}, {'d', 0},
          {'r', 0x00}, {'r', 0x01}}},
        {"other commands read 0", false, {{'c', 0x05}, {'c', 0xFA}, {'r', 0}, {'s', 0x48}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(256);
        // Each byte holds its own offset, so a value read back tells where the drive stood: 0x11
        // means that the seek below still holds, 0x00 that the command moved the drive to the
        // start.
        for (int i = 0; i < 256; ++i)
            bytes[i] = static_cast<uint8_t>(i);
        ScratchImage image("a", bytes);
        std::array<FloppyDrive, 2> drives;
        drives[0].Attach(OpenStore(image));
        drives[0].Seek(0x11);  // where a read starts unless a sector seek moves it
        FloppyController controller(drives);
        int index = 0;
        for (const Step& s : c.steps) {
            // A failure deep in the loop names its case and the step, counted from 0.
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(index++));
            switch (s.port) {
            case 'c': controller.WriteCommand(s.value, c.drive1Enabled); break;
            case 'd': controller.WriteData(s.value); break;
            case 's': EXPECT_EQ(controller.ReadStatus(), s.value); break;
            // This is the 'r' port. The argument 9 is the value that the clock command is expected
            // to hand back, in turn with 0.
            default: EXPECT_EQ(controller.ReadData(9), s.value); break;
            }
        }
    }
}

// A Z80 program drives the controller through the ports.
TEST(FloppyControllerTest, ExerciserProgramReadsWritesFormatsAndAsks)
{
    const std::vector<uint8_t> bytes = Pattern(3 * FloppySectorsPerTrack * FloppySectorSize);
    ScratchImage disk0("d0", bytes);
    // The second disk starts short and filled with 0xFF, so that the format has to change both its
    // length and its content.
    ScratchImage disk1("d1", std::vector<uint8_t>(1000, 0xFF));
    TerminalSettings settings;
    settings.FLOPPY0M = settings.FLOPPY1M = true;
    settings.FLOPPY0NAM = disk0.Path();
    settings.FLOPPY1NAM = disk1.Path();
    MtutorTerminal t(settings);
    t->SyncFloppy(0);
    t->SyncFloppy(1);
    // The seconds are counted up to 0x1234 so that the two bytes differ. The program's clock reads
    // must give the low byte 0x34 and then 0.
    for (int second = 0; second < 0x1234; ++second)
        t->OnSecondTick();
    t.RunProgram("exerciser");

    EXPECT_EQ(t->Machine().ReadRAM(0x4000), 0x82);
    EXPECT_EQ(t->Machine().ReadRAM(0x4001), 0x4A);
    EXPECT_EQ(t->Machine().ReadRAM(0x4002), 0x34);
    EXPECT_EQ(t->Machine().ReadRAM(0x4003), 0x00);
    EXPECT_EQ(t->Machine().ReadRAM(0x4004), 0x50);
    // The program leaves the sector it read at 0x4100 and the two check bytes right behind it, at
    // 0x4100 + 128 = 0x4180.
    const long read = FloppySectorOffset(1, 2);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(t->Machine().ReadRAM(0x4100 + i), bytes[read + i]) << i;
    const auto check = CheckBytes(&bytes[read], 128);
    EXPECT_EQ(t->Machine().ReadRAM(0x4180), check.first);
    EXPECT_EQ(t->Machine().ReadRAM(0x4181), check.second);

    const std::vector<uint8_t> after0 = disk0.Read();
    const long written = FloppySectorOffset(2, 1);
    ASSERT_EQ(after0.size(), bytes.size());
    for (long i = 0; i < static_cast<long>(bytes.size()); ++i) {
        // The program fills its sector with multiples of 3, cut to a byte: at offset 100 the value
        // is 300 - 256 = 44. Outside that sector the disk must be unchanged, so a write at a wrong
        // place fails too.
        const bool inSector = i >= written && i < written + 128;
        ASSERT_EQ(after0[i], inSector ? static_cast<uint8_t>(3 * (i - written)) : bytes[i]) << i;
    }
    const std::vector<uint8_t> after1 = disk1.Read();
    // The format leaves a full-size image of zeros, although the file had only 1000 bytes before.
    EXPECT_EQ(after1, std::vector<uint8_t>(FloppyImageSize, 0));
    EXPECT_EQ(t->Drive(1).ActivityText(), "W ");
}

TEST(LocalBootTest, TicksCountAndClearTheFloppyActivityEverySixth)
{
    ScratchImage image("a", Pattern(256));
    TerminalSettings settings;
    settings.FLOPPY0M = true;
    settings.FLOPPY0NAM = image.Path();
    MtutorTerminal t(settings);
    t->SyncFloppy(0);
    // The tick counter is two bytes, low byte first, so this sets it to 0xFFFE. The first tick
    // gives 65535, which leaves 3 when divided by 6, and the activity stays; the second wraps to 0
    // and clears it.
    t->Machine().WriteRAM(TerminalRegisters::AddrTickCounter, 0xFE);
    t->Machine().WriteRAM(TerminalRegisters::AddrTickCounter + 1, 0xFF);
    t->Machine().OutPort(0xAF, 0x00);  // read track 0 sector 1 to its end
    t->Machine().OutPort(0xAF, 0xFF);
    for (uint8_t parameter : {0, 0, 1, 0, 0, 0, 0})
        t->Machine().OutPort(0xAE, parameter);
    // The 128 data bytes and both check bytes are read, as the activity appears only once the
    // sector is finished.
    for (int i = 0; i < 130; ++i)
        t->Machine().InPort(0xAE);
    ASSERT_EQ(t->Drive(0).ActivityText(), "R ");
    const struct {
        uint16_t counter;
        const char* activity;
    } ticks[] = {{0xFFFF, "R "}, {0x0000, "  "}};  // 0 is a multiple of 6
    for (const auto& tick : ticks) {
        t->OnMtutorTick();
        EXPECT_EQ(t->Machine().ReadRAM16(TerminalRegisters::AddrTickCounter), tick.counter);
        EXPECT_EQ(t->Drive(0).ActivityText(), tick.activity) << tick.counter;
    }
    t->OnSecondTick();
    t->OnSecondTick();
    EXPECT_EQ(t->Machine().SecondTicks(), 2);
}

// A bootable image: router byte, level byte and a program at 0x5306 that
// stores a marker and halts.
std::vector<uint8_t> BootImage(uint8_t router, uint8_t level)
{
    // File offset 0x5400 is loaded to address 0x5300, so the program goes to offset 0x5406 to end
    // up at 0x5306. The filler is not zero and runs one sector past the 82 that are loaded at most
    // here, so a sector too many would show in memory.
    std::vector<uint8_t> image(0x5400 + 82 * 128 + 128, 0xA5);
    image[25] = router;
    image[36] = level;
    const uint8_t program[] = {0x3E, 0x42, 0x32, 0x00, 0x40, 0x76};  // LD A,0x42; LD (0x4000),A; HALT
    std::copy(std::begin(program), std::end(program), image.begin() + 0x5406);
    // The HALT lands on the level byte 0x530B: no level, no patches.
    return image;
}

TEST(LocalBootTest, DrivesFollowTheirSettings)
{
    ScratchImage image("a", std::vector<uint8_t>(256, 0x11));
    MtutorTerminal t;
    t->ApplyFloppySettings(1, true, image.Path());
    EXPECT_TRUE(t->Drive(1).HasImage());
    t->ApplyFloppySettings(1, false, image.Path());
    EXPECT_FALSE(t->Drive(1).HasImage());
    t->ApplyFloppySettings(1, true, "");
    EXPECT_FALSE(t->Drive(1).HasImage());
    EXPECT_TRUE(t->CheckFloppyExists(1, image.Path()));
    EXPECT_TRUE(t.floppyErrors.empty());
    EXPECT_FALSE(t->CheckFloppyExists(1, image.Path() + ".missing"));
    ASSERT_EQ(t.floppyErrors.size(), 1u);
    // The one expected error is cleared, so that the last check speaks for the help image steps
    // alone.
    t.floppyErrors.clear();
    // From here on drive 0 is tied to the help image: a missing file is no error for it, and
    // settings that name a real file do not replace it. The number passed ends up in byte 125 of
    // the image.
    t->UseHelpImage(3);
    EXPECT_TRUE(t->CheckFloppyExists(0, image.Path() + ".missing"));
    t->ApplyFloppySettings(0, true, image.Path());
    EXPECT_TRUE(t->Drive(0).InMemory());  // the help window's drive keeps the help image
    EXPECT_EQ(HelpImage()[125], 3);
    EXPECT_TRUE(t.floppyErrors.empty());
}

// A terminal whose window refuses every image it is asked about.
class RefusingTerminal : public MtutorTerminal {
public:
    RefusingTerminal() { floppyImagesAllowed = false; }
};

TEST(LocalBootTest, AnImageTheWindowRefusesIsNeitherOpenedNorReported)
{
    ScratchImage image("refused", std::vector<uint8_t>(16, 0x11));
    RefusingTerminal t;
    // The capture spans just this one call, so the text compared below is the whole of what it
    // prints.
    testing::internal::CaptureStdout();
    t->ApplyFloppySettings(1, true, image.Path());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(t->Drive(1).HasImage());
    EXPECT_TRUE(t.floppyErrors.empty());
    ASSERT_EQ(t.floppyImagesAsked.size(), 1u);
    EXPECT_EQ(t.floppyImagesAsked[0], std::make_pair(1, image.Path()));
    EXPECT_EQ(out, "floppy 1: image " + image.Path() + " not opened, the user did not allow it\n");
    // What is no image is refused before the window is asked about it.
    t->ApplyFloppySettings(0, true, "/dev/null");
    // The number of questions has not grown, so the file check came first. Unlike a refusal by the
    // window, this one is reported as an error.
    EXPECT_EQ(t.floppyImagesAsked.size(), 1u);
    ASSERT_EQ(t.floppyErrors.size(), 1u);
    EXPECT_NE(t.floppyErrors[0].find("/dev/null:\nnot a regular file"), std::string::npos) << t.floppyErrors[0];
}

// Settings that boot the image file.
TerminalSettings BootFrom(const std::string& path)
{
    TerminalSettings settings;
    // The boot reads drive 0, so that drive is switched on too. These settings alone start
    // nothing; the tests call BootMtutor themselves.
    settings.MTUTORBOOT = settings.FLOPPY0M = true;
    settings.FLOPPY0NAM = path;
    return settings;
}

TEST(LocalBootTest, BootLoadsTheLevelsSectorsAndStartsAt5306)
{
    const struct {
        uint8_t level;
        int sectors;
    } cases[] = {{2, 80}, {3, 81}, {4, 82}, {6, 82}};
    for (const auto& c : cases) {
        ScratchImage image("boot", BootImage(1, c.level));
        MtutorTerminal t(BootFrom(image.Path()));
        t->BootMtutor();
        EXPECT_TRUE(t->m_localBooted);
        EXPECT_EQ(t->Machine().ReadRAM(0x4000), 0x42) << int(c.level);
        // This is the first address after the loaded sectors: for level 2 it is 0x5300 + 80 * 128
        // = 0x7B00, for level 4 it is 0x7C00. The byte before it must be the image's filler and
        // the byte at it still zero, which pins the sector count from both sides.
        const int end = 0x5300 + c.sectors * 128;
        EXPECT_EQ(t->Machine().ReadRAM(end - 1), 0xA5) << int(c.level);
        EXPECT_EQ(t->Machine().ReadRAM(end), 0x00) << int(c.level);
        EXPECT_TRUE(t.errors.empty());
    }
}

// The 17 ms tick and the one-second counter run from the boot on, keys
// or no keys; a boot that fails starts neither.
TEST(LocalBootTest, BootStartsTheMicroTutorClocks)
{
    ScratchImage image("clocks", BootImage(1, 4));
    MtutorTerminal t(BootFrom(image.Path()));
    // No clock may be waiting before the boot, or the timers found below would not prove that the
    // boot started them.
    EXPECT_TRUE(t->Clocks().Next() == std::nullopt);
    t->BootMtutor();
    EXPECT_EQ(t.TimerMs(TerminalClock::MtutorTick), 17);
    EXPECT_EQ(t.TimerMs(TerminalClock::Second), 1000);

    ScratchImage unbootable("noclocks", BootImage(0, 4));
    MtutorTerminal u(BootFrom(unbootable.Path()));
    u->BootMtutor();
    EXPECT_FALSE(u.TimerRunning(TerminalClock::MtutorTick));
    EXPECT_FALSE(u.TimerRunning(TerminalClock::Second));
}

TEST(LocalBootTest, ALevelSevenImageStartsInWhateverMemoryHolds)
{
    ScratchImage image("boot", BootImage(1, 7));
    MtutorTerminal t(BootFrom(image.Path()));
    // For level 7 no program sectors are loaded, so this HALT, placed in memory beforehand, is
    // what runs. The marker at 0x4000 stays 0 because the image's program never arrives, and the
    // program counter stops just after the one-byte HALT.
    t->Machine().WriteRAM(0x5306, 0x76);  // HALT
    t->BootMtutor();
    EXPECT_EQ(t->Machine().ReadRAM(0x4000), 0x00);
    EXPECT_EQ(t->Cpu().PC(), 0x5307);
    EXPECT_TRUE(t->m_localBooted);
}

TEST(LocalBootTest, ImagesThatCannotBootSayWhy)
{
    ScratchImage image("boot", BootImage(0, 4));
    MtutorTerminal t(BootFrom(image.Path()));
    t->BootMtutor();
    EXPECT_FALSE(t->m_localBooted);
    EXPECT_FALSE(t->Cpu().RunActive());
    EXPECT_EQ(t.errors, std::vector<std::string>{"Cannot Boot - no router set"});

    // A reset after a program ran: the failed boot leaves nothing to resume.
    ScratchImage good("good", BootImage(1, 4));
    MtutorTerminal r(BootFrom(good.Path()));
    r->BootMtutor();
    ASSERT_TRUE(r->Cpu().RunActive());
    // The same file now has router byte 0, so the second boot of this terminal fails where the
    // first one worked. The processor must be stopped with its program counter at 0, and an idle
    // call must not set the earlier program going again.
    good.Write(BootImage(0, 4));
    r->BootMtutor();
    EXPECT_FALSE(r->Cpu().RunActive());
    EXPECT_EQ(r->Cpu().PC(), 0);
    r->Machine().WriteRAM(0x4000, 0);
    EXPECT_FALSE(r->OnIdle());
    EXPECT_EQ(r->Cpu().PC(), 0);

    const std::string missing = image.Path() + ".missing";
    MtutorTerminal m(BootFrom(missing));
    m->BootMtutor();
    ASSERT_EQ(m.floppyErrors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message and leaves the reason after it open. The two escapes are the UTF-8
    // bytes of the micro sign.
    EXPECT_EQ(m.floppyErrors[0].rfind("Error opening \xC2\xB5Tutor floppy file " + missing + ":\n", 0), 0u);
    // The boot still goes on to the router check after the failed open, and ends with the same
    // message as for an image whose router byte is 0.
    EXPECT_EQ(m.errors, std::vector<std::string>{"Cannot Boot - no router set"});
}

// A file that ends before the MicroTutor program its level names is not a
// boot floppy: the "Floppy error" box says so and nothing runs. One byte
// more and the level 4 program boots.
TEST(LocalBootTest, AnImageThatEndsBeforeItsProgramIsRefused)
{
    // The level 4 program ends at 21504 + 82 * 128 = 32000 bytes. The cut image has 31999 and must
    // be refused; the whole one has exactly 32000 and must boot, without the spare sector of
    // BootImage.
    const long level4End = 0x5400 + 82 * 128;
    std::vector<uint8_t> cut = BootImage(1, 4);
    cut.resize(level4End - 1);
    std::vector<uint8_t> whole = BootImage(1, 4);
    whole.resize(level4End);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool boots;
    } cases[] = {
        {"1 KB of bytes, router set, level 252", Pattern(1024), false},
        {"a level 4 program one byte short", cut, false},
        {"a level 4 program just whole", whole, true},
    };
    for (const auto& c : cases) {
        ScratchImage image("boot", c.bytes);
        MtutorTerminal t(BootFrom(image.Path()));
        t->BootMtutor();
        EXPECT_EQ(t->m_localBooted, c.boots) << c.what;
        EXPECT_EQ(t->Cpu().RunActive(), c.boots) << c.what;
        // These images have a router byte that is not 0, even the plain pattern with 175 at byte
        // 25, so the router message must not appear. The refusal comes through the floppy errors
        // instead.
        EXPECT_TRUE(t.errors.empty()) << c.what;
        if (c.boots) {
            EXPECT_TRUE(t.floppyErrors.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(t.floppyErrors.size(), 1u) << c.what;
        EXPECT_EQ(t.floppyErrors[0].rfind("The \xC2\xB5Tutor floppy file " + image.Path() + " is not a boot floppy:\n", 0),
                  0u) << t.floppyErrors[0];
        EXPECT_EQ(t->Cpu().PC(), 0) << c.what;
    }
}

}  // namespace
