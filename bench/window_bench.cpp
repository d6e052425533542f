// Benchmarks of the terminal window's hot paths.
//
// DecoderRun5000: the driver-loop runs over 5000 queued classic words (text,
// lines and dots), each slice with the single display refresh it ends in,
// the copy of the engine's pixels into the window's bitmap memory. Goal:
// under 5 ms.
//
// PaintZoom3: one paint of the display at zoom 3 as the canvas does it
// (pixels into the bitmap, margins, nearest-neighbour enlargement) into a
// 1566 x 1566 memory drawing context. Needs an X display (run under
// xvfb-run); skipped without one. Goal: under 2 ms per frame.
//
// FloodOneMegabyte: 1 MB of classic host output (text, lines and dots)
// through the driver loop in its time slices, each ending in the window's
// refresh work (the changed rectangle found and copied into the paint
// surface), with a paint from the surface at most once per 60 Hz frame as
// the toolkit's frame clock allows. Counters: paint_share, the paints' time
// over the decoding time (goal: under 0.1), and the paints and slices
// made. Needs an X display.
//
// SaveScreenPng: Save Screen of a drawn display as a PNG file (bitmap to
// image, encoding, the temporary file and its rename). Needs an X display.
// Goal: under 20 ms.
//
// PrintPreviewOpen: the Print Preview window for the screen, from the
// preview object to the shown frame with its first page rendered, as the
// command opens it. Needs an X display. Goal: under 300 ms.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/print.h>
#include <wx/init.h>
#include <wx/rawbmp.h>
#include <unistd.h>

#include "engine/zemlo_terminal.h"
#include "recording_host.h"
#include "net/zemlo_connection.h"
#include "window/display_damage.h"
#include "window/display_painter.h"
#include "window/display_surface.h"
#include "window/pixel_copy.h"
#include "window/screen_image_writer.h"
#include "window/zemlo_printout.h"

namespace {

constexpr int kWords = 5000;

// Serves the same prepared words on every run.
class QueuedWords : public ZemloConnection {
public:
    explicit QueuedWords(std::vector<int> words) : m_words(std::move(words)) { m_connMode = ConnModeClassic; }
    int ConnType() override { return ConnTypeHost; }
    int NextWord() override { return m_next < m_words.size() ? m_words[m_next++] : WordNone; }
    int PendingWords() override { return static_cast<int>(m_words.size() - m_next); }
    void Rewind() { m_next = 0; }

private:
    std::vector<int> m_words;
    size_t m_next = 0;
};

constexpr int kSide = ZemloTerminal::ScreenSize;

// A terminal whose host's refresh does what the window's does before
// painting.
class RefreshingTerminal : public RecordingHost {
public:
    RefreshingTerminal() : m_bitmapMemory(kSide * kSide * 4), terminal(*this) {}
    void RefreshDisplay() override
    {
        CopyPixels(terminal.Display().Pixels(), kSide, kSide, m_bitmapMemory.data(), kSide * 4);
        RecordingHost::RefreshDisplay();
    }

private:
    std::vector<uint8_t> m_bitmapMemory;

public:
    ZemloTerminal terminal;
};

std::vector<int> MixedClassicWords()
{
    auto data = [](int v) { return (1 << 18) | v; };
    std::vector<int> words;
    while (static_cast<int>(words.size()) < kWords) {
        words.push_back(0100036);  // text, write mode
        for (int i = 0; i < 40 && static_cast<int>(words.size()) < kWords; ++i)
            words.push_back(data((1 << 12) | (2 << 6) | 3));  // "abc"
        words.push_back(0100016);  // lines, write mode
        for (int i = 0; i < 20 && static_cast<int>(words.size()) < kWords; ++i)
            words.push_back(data(((i * 25) << 9) | (511 - i * 25)));
        words.push_back(0100006);  // dots, write mode
        for (int i = 0; i < 20 && static_cast<int>(words.size()) < kWords; ++i)
            words.push_back(data(((i * 13) << 9) | (i * 17)));
    }
    words.resize(kWords);
    return words;
}

void DecoderRun5000(benchmark::State& state)
{
    RefreshingTerminal refreshing;
    ZemloTerminal& terminal = refreshing.terminal;
    auto connection = std::make_unique<QueuedWords>(MixedClassicWords());
    QueuedWords* words = connection.get();
    terminal.AdoptConnection(std::move(connection));
    long runs = 0;
    for (auto _ : state) {
        words->Rewind();
        while (words->PendingWords() > 0) {
            terminal.RunDecoder();
            ++runs;
        }
    }
    if (refreshing.refreshes != runs)
        state.SkipWithError("expected one refresh per run");
    state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(DecoderRun5000)->Unit(benchmark::kMillisecond);

bool g_haveDisplay = false;

// A terminal whose display holds a fan of lines.
struct LinedTerminal {
    LinedTerminal()
    {
        for (int i = 0; i < 512; i += 7)
            terminal.Display().PlotLine(0, i, 511, 511 - i, terminal.CurrentPen());
    }
    RecordingHost host;
    ZemloTerminal terminal{host};
};

void PaintZoom3(benchmark::State& state)
{
    if (!g_haveDisplay) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    LinedTerminal lined;
    ZemloTerminal& terminal = lined.terminal;
    wxBitmap display(512, 512, 32);
    const DisplayGeometry geometry = ComputeDisplayGeometry(3.0, false, 1566, 1566);
    wxBitmap target(geometry.virtualWidth, geometry.virtualHeight, 32);
    wxMemoryDC dc(target);
    for (auto _ : state) {
        {
            wxAlphaPixelData data(display);
            wxAlphaPixelData::Iterator p(data);
            CopyPixels(terminal.Display().Pixels(), 512, 512, reinterpret_cast<uint8_t*>(&p.Data()), data.GetRowStride());
        }
        PaintMargins(dc, geometry, wxSize(1566, 1566), *wxBLACK);
        PaintScaled(dc, display, geometry, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintZoom3)->Unit(benchmark::kMillisecond);

// A terminal whose host's refresh does the window's work: the damage
// gathered, and painted in one go at the end of a frame.
class SurfaceTerminal : public RecordingHost {
public:
    void RefreshDisplay() override { damage = Union(damage, DamageOf(terminal.Display().TakeUnshownArea())); }
    void Paint(wxDC& dc, const DisplayGeometry& geometry)
    {
        cairo_t* cr = DisplaySurface::ContextOf(dc);
        const ScreenRect area = DeviceArea(damage, geometry);
        cairo_save(cr);
        cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        cairo_clip(cr);
        const DisplayModel& display = terminal.Display();
        surface.PaintOnto(cr, geometry, DisplayPixels{display.Pixels(), display.Layout()});
        cairo_restore(cr);
        damage = DamageRect{};
    }
    DisplaySurface surface;
    DamageRect damage;
    ZemloTerminal terminal{*this};
};

void FloodOneMegabyte(benchmark::State& state)
{
    if (!g_haveDisplay) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    constexpr int kFloodWords = (1 << 20) / 3;
    constexpr auto kFrame = std::chrono::nanoseconds(16666667);
    const std::vector<int> pattern = MixedClassicWords();
    std::vector<int> flood;
    while (static_cast<int>(flood.size()) < kFloodWords)
        flood.insert(flood.end(), pattern.begin(), pattern.end());
    flood.resize(kFloodWords);
    const DisplayGeometry geometry = ComputeDisplayGeometry(1.0, false, 522, 522);
    wxBitmap target(geometry.virtualWidth, geometry.virtualHeight, 32);
    wxMemoryDC dc(target);
    using Clock = std::chrono::steady_clock;
    Clock::duration decoding{}, painting{};
    long paints = 0, slices = 0;
    for (auto _ : state) {
        SurfaceTerminal surfaced;
        ZemloTerminal& terminal = surfaced.terminal;
        surfaced.surface.MakeLike(cairo_get_target(DisplaySurface::ContextOf(dc)));
        auto connection = std::make_unique<QueuedWords>(flood);
        QueuedWords* words = connection.get();
        terminal.AdoptConnection(std::move(connection));
        Clock::time_point lastPaint = Clock::now() - kFrame;
        while (words->PendingWords() > 0) {
            const Clock::time_point start = Clock::now();
            terminal.RunDecoder();
            const Clock::time_point decoded = Clock::now();
            decoding += decoded - start;
            ++slices;
            if (decoded - lastPaint >= kFrame || words->PendingWords() == 0) {
                surfaced.Paint(dc, geometry);
                lastPaint = Clock::now();
                painting += lastPaint - decoded;
                ++paints;
            }
        }
    }
    state.counters["paint_share"] = std::chrono::duration<double>(painting) / std::chrono::duration<double>(decoding);
    state.counters["paints"] = benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
    state.counters["slices"] = benchmark::Counter(static_cast<double>(slices), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FloodOneMegabyte)->Unit(benchmark::kMillisecond);

// A change of the whole display (an erase in another colour each time)
// painted onto a shown window at a zoom, to the display server's having
// drawn it.
void PaintWholeDisplayOnAWindow(benchmark::State& state)
{
    if (!g_haveDisplay) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    LinedTerminal lined;
    ZemloTerminal& terminal = lined.terminal;
    const int zoom = static_cast<int>(state.range(0));
    const DisplayGeometry geometry = ComputeDisplayGeometry(zoom, false, 522 * zoom, 522 * zoom);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "paint", wxDefaultPosition, wxSize(522 * zoom, 522 * zoom));
    frame->Show();
    wxYield();
    GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
    DisplaySurface surface;
    DisplayModel& display = terminal.Display();
    int erases = 0;
    for (auto _ : state) {
        display.SetColours(RgbColor::Of(0, 0, 0), RgbColor::Of(0, 0, ++erases & 0xFF));
        display.EraseScreen();
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        cairo_t* cr = gdk_cairo_create(window);
        G_GNUC_END_IGNORE_DEPRECATIONS
        surface.MakeLike(cairo_get_target(cr));
        surface.PaintOnto(cr, geometry, DisplayPixels{display.Pixels(), display.Layout()});
        cairo_destroy(cr);
        gdk_display_sync(gdk_window_get_display(window));
    }
    frame->Destroy();
    wxYield();
}
BENCHMARK(PaintWholeDisplayOnAWindow)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void SaveScreenPng(benchmark::State& state)
{
    if (!g_haveDisplay) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    RefreshingTerminal refreshing;
    ZemloTerminal& terminal = refreshing.terminal;
    terminal.AdoptConnection(std::make_unique<QueuedWords>(MixedClassicWords()));
    terminal.RunDecoder();
    wxBitmap display(512, 512, 32);
    {
        wxAlphaPixelData data(display);
        wxAlphaPixelData::Iterator p(data);
        CopyPixels(terminal.Display().Pixels(), 512, 512, reinterpret_cast<uint8_t*>(&p.Data()), data.GetRowStride());
    }
    const wxString path = wxFileName::GetTempDir() + wxString::Format("/save_screen_bench_%d.png", getpid());
    for (auto _ : state) {
        wxString error;
        if (!WriteScreenImage(display.ConvertToImage(), path, error))
            state.SkipWithError(error.utf8_str());
    }
    wxRemoveFile(path);
}
BENCHMARK(SaveScreenPng)->Unit(benchmark::kMillisecond);

void PrintPreviewOpen(benchmark::State& state)
{
    if (!g_haveDisplay) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    parent->Show();
    const wxImage paper(512, 512);
    for (auto _ : state) {
        wxPrintDialogData data;
        auto* preview = new wxPrintPreview(new ZemloPrintout([&] { return paper; }),
                                           new ZemloPrintout([&] { return paper; }), &data);
        auto* frame = new wxPreviewFrame(preview, parent, "preview", wxPoint(100, 100), wxSize(600, 650));
        frame->Centre(wxBOTH);
        frame->Initialize();
        frame->Show();
        frame->Update();
        wxYield();
        state.PauseTiming();
        frame->Destroy();
        wxYield();
        state.ResumeTiming();
    }
    parent->Destroy();
}
BENCHMARK(PrintPreviewOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY")) {
        wxApp::SetInstance(new wxApp);
        g_haveDisplay = wxEntryStart(argc, argv);
        if (g_haveDisplay)
            wxInitAllImageHandlers();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_haveDisplay)
        wxEntryCleanup();
    return 0;
}
