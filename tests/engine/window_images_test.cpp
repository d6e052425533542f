// Window images (the ASCII protocol's saved screen regions) under a host
// that saves and restores them over and over: the storage they hold stays
// at one image per slot saved at one time, and once that storage exists,
// further saves and restores allocate nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/zemlo_terminal.h"
#include "recording_host.h"

namespace {
constexpr size_t kImageBytes = size_t(ZemloTerminal::ScreenSize) * ZemloTerminal::ScreenSize * sizeof(uint32_t);
std::atomic<long> g_imageSizedAllocations{0};
}  // namespace

// Counts the allocations of a window image's size in this test program.
void* operator new(size_t size)
{
    if (size >= kImageBytes)
        ++g_imageSizedAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// A lesson's pattern: every slot saved, then some restored, in a shuffled
// order, many times over.
void SaveAndRestore(ZemloTerminal& terminal, int rounds, int slots)
{
    std::mt19937 random(7);
    std::vector<int> order(static_cast<size_t>(slots));
    for (int i = 0; i < slots; ++i)
        order[static_cast<size_t>(i)] = i;
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (int slot : order)
            terminal.Ascii().SaveWindowImage(slot);
        std::shuffle(order.begin(), order.end(), random);
        const int restored = std::uniform_int_distribution<int>(0, slots)(random);
        for (int i = 0; i < restored; ++i)
            terminal.Ascii().RestoreWindowImage(order[static_cast<size_t>(i)]);
    }
}

TEST(WindowImages, StorageStaysAtOneImagePerSlotSavedAtOnce)
{
    const struct {
        int slots;
    } cases[] = {{1}, {3}, {AsciiDecoder::WindowSlotCount}};
    for (const auto& c : cases) {
        RecordingHost host;
        ZemloTerminal terminal(host);
        SaveAndRestore(terminal, 1000, c.slots);
        EXPECT_EQ(terminal.Display().WindowImageStorage(), size_t(c.slots) * kImageBytes) << c.slots << " slots";
    }
}

TEST(WindowImages, SavesAndRestoresReuseTheStorage)
{
    RecordingHost host;
    ZemloTerminal terminal(host);
    SaveAndRestore(terminal, 1, AsciiDecoder::WindowSlotCount);
    const long before = g_imageSizedAllocations.load();
    SaveAndRestore(terminal, 1000, AsciiDecoder::WindowSlotCount);
    EXPECT_EQ(g_imageSizedAllocations.load() - before, 0);
}

// A restore still brings the saved pixels back from reused storage.
TEST(WindowImages, AReusedImageRestoresTheNewSave)
{
    RecordingHost host;
    ZemloTerminal terminal(host);
    terminal.Ascii().SetWindowRegion(4, {0, 511, 511, 0});
    terminal.Ascii().SaveWindowImage(4);
    terminal.Ascii().RestoreWindowImage(4);
    terminal.SetColors(RgbColor::Of(1, 2, 3), RgbColor::Of(9, 8, 7));
    terminal.FullScreenErase();
    const uint32_t saved = terminal.Display().Pixel(100, 100);
    terminal.Ascii().SaveWindowImage(4);
    terminal.SetColors(RgbColor::Of(1, 2, 3), RgbColor::Of(0, 0, 0));
    terminal.FullScreenErase();
    ASSERT_NE(terminal.Display().Pixel(100, 100), saved);
    terminal.Ascii().RestoreWindowImage(4);
    EXPECT_EQ(terminal.Display().Pixel(100, 100), saved);
}

}  // namespace
