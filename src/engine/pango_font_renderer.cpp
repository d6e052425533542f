/*
 * Measures and draws single characters with Pango and cairo, straight into the terminal's 512 x
 * 512 pixel buffer. Measure and Draw share one State, made on first use, which keeps a layout and
 * the font last applied to it. Both lay the character out through Extent, so measured and drawn
 * sizes agree. Draw renders the layout into a coverage mask and then combines that mask with the
 * buffer pixel by pixel, as the request's xor and opaque flags say. The sanitizer hooks at the end
 * are independent of the drawing.
 */
#include "engine/pango_font_renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

#include "engine/glyph_tables.h"
#include "engine/utf8.h"

namespace {
constexpr int kSide = 512;  // the display buffer's side
// Dots per inch by which Pango turns points into pixels. Use sets an absolute size, which this
// does not scale.
constexpr double kResolution = 96.0;
// Xor drawing cannot blend, so coverage from here up counts as text and anything lower as
// background.
constexpr int kHalfCoverage = 128;

// The fallback behind the face name; Teletype and unlisted families end up as monospace.
const char* GenericFamily(int family)
{
    switch (static_cast<FontFamily>(family)) {
    case FontFamily::Roman: return "serif";
    case FontFamily::Script: return "cursive";
    case FontFamily::Swiss:
    case FontFamily::Decorative: return "sans-serif";
    default: return "monospace";
    }
}

// A NUL measures and draws as nothing.
std::string TextOf(char32_t ch)
{
    return ch == 0 ? std::string() : Utf8Of(ch);
}

// Must compare each field that Use applies to the layout: a field left out here could change
// without the layout following.
bool SameFont(const OutlineFont& a, const OutlineFont& b)
{
    return a.faceName == b.faceName && a.family == b.family && a.size == b.size && a.italic == b.italic &&
           a.bold == b.bold && a.strikeThrough == b.strikeThrough && a.underlined == b.underlined;
}

// Byte indices count from the least significant byte, so a red of 0x80 with redByte 2 gives
// 0x00800000. The alpha bits are set because PaintFill treats a pixel without them as marked.
uint32_t PixelOf(const RgbColor& c, const PixelLayout& layout)
{
    return layout.alphaMask | (uint32_t(c.red) << (8 * layout.redByte)) |
           (uint32_t(c.green) << (8 * layout.greenByte)) | (uint32_t(c.blue) << (8 * layout.blueByte));
}

// text over base, weighted by coverage 0-255, channel by channel.
uint32_t Blend(uint32_t base, const RgbColor& text, int coverage, const PixelLayout& layout)
{
    auto channel = [&](int byteIndex, int value) {
        const int old = (base >> (8 * byteIndex)) & 0xFF;
        // Adding 127 rounds to the nearest value. For value 10, old 0 and coverage 50, 500 + 127
        // over 255 gives 2, where plain division would give 1.
        return uint32_t((value * coverage + old * (255 - coverage) + 127) / 255) << (8 * byteIndex);
    };
    return layout.alphaMask | channel(layout.redByte, text.red) | channel(layout.greenByte, text.green) |
           channel(layout.blueByte, text.blue);
}
}  // namespace

// Owns one reference to each of its three Pango objects. The layout remembers its font and text
// between calls, so font must match what was last applied; fontChosen is false until there is such
// a font.
struct PangoFontRenderer::State {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    OutlineFont font;
    bool fontChosen = false;

    // Each object is made from the one before. Without a font map the layout stays null, which is
    // what Ready reports.
    State()
    {
        fontMap = pango_cairo_font_map_new();
        if (!fontMap)
            return;
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), kResolution);
        context = pango_font_map_create_context(fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        // Gray antialiasing yields one coverage value per pixel, which is all an A8 mask can hold.
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        layout = pango_layout_new(context);
    }

    // The null checks are for a constructor that returned early, since g_object_unref does not
    // accept null.
    ~State()
    {
        if (layout)
            g_object_unref(layout);
        if (context)
            g_object_unref(context);
        if (fontMap)
            g_object_unref(fontMap);
    }

    bool Ready() const { return layout != nullptr; }

    // Applies a font to the layout, skipping the work when it is the one already there, as in a
    // run of characters of one style.
    void Use(const OutlineFont& wanted)
    {
        if (fontChosen && SameFont(font, wanted))
            return;
        font = wanted;
        fontChosen = true;
        // Pango takes a comma-separated list and tries the families in order, so a missing face
        // falls back to the generic one.
        const std::string families = wanted.faceName + "," + GenericFamily(wanted.family);
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, families.c_str());
        pango_font_description_set_weight(description, wanted.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(description, wanted.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        // The size is in Pango units, 1024 to a pixel: 16 becomes 16384. Zero and negative sizes
        // are raised to one pixel.
        pango_font_description_set_absolute_size(description, double(wanted.size < 1 ? 1 : wanted.size) * PANGO_SCALE);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);

        // A new list replaces the old one whole, so an underline of the previous font does not
        // linger. The list takes over the inserted attributes, and the layout holds its own
        // reference to the list.
        PangoAttrList* attributes = pango_attr_list_new();
        if (wanted.underlined)
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (wanted.strikeThrough)
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }

    // Lays out one character; its logical extent in pixels.
    PangoRectangle Extent(const OutlineFont& wanted, char32_t ch)
    {
        // Leaves the character in the layout, where Draw relies on finding it.
        Use(wanted);
        const std::string text = TextOf(ch);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        PangoRectangle logical{};
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        return logical;
    }
};

PangoFontRenderer::PangoFontRenderer() = default;

// The font map and layout are made at the first outline character: most
// windows never show one, and each window would otherwise pay for them at
// start.
PangoFontRenderer::State& PangoFontRenderer::Started()
{
    if (!m_state)
        m_state = std::make_unique<State>();
    return *m_state;
}

// Defined after State, because destroying m_state needs the complete type.
PangoFontRenderer::~PangoFontRenderer() = default;

bool PangoFontRenderer::Measure(const OutlineFont& font, char32_t ch, int& width, int& height)
{
    // Zeroed first so that a failure leaves no stale extent: DrawFontChar ignores the result and
    // advances by width.
    width = height = 0;
    State& state = Started();
    if (!state.Ready())
        return false;
    const PangoRectangle extent = state.Extent(font, ch);
    width = extent.width;
    height = extent.height;
    return true;
}

void PangoFontRenderer::Draw(const FontDrawRequest& request, uint32_t* pixels, const PixelLayout& layout)
{
    State& state = Started();
    if (!state.Ready() || !request.font)
        return;
    const PangoRectangle extent = state.Extent(*request.font, request.character);
    // A NUL has no width and ends here, before an empty mask is made.
    if (extent.width <= 0 || extent.height <= 0)
        return;

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, extent.width, extent.height);
    // On failure cairo returns an error surface rather than null, and that too must be destroyed.
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_t* cr = cairo_create(mask);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // Moves the logical rectangle's top-left corner to the mask's origin, so mask (0, 0)
    // corresponds to (column, topRow).
    cairo_move_to(cr, -extent.x, -extent.y);
    pango_cairo_show_layout(cr, state.layout);
    cairo_destroy(cr);
    // Pending drawing must be flushed before the mask's bytes are read directly.
    cairo_surface_flush(mask);

    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    // Rows are padded, so a mask 10 pixels wide has a stride of 12; indexing by width would skew
    // the character.
    const int stride = cairo_image_surface_get_stride(mask);
    const uint32_t textPixel = PixelOf(request.text, layout);
    const uint32_t backPixel = PixelOf(request.back, layout);
    for (int r = 0; r < extent.height; ++r) {
        const int row = request.topRow + r;
        // Clips to the buffer: from topRow 505 a character 20 high shows only its first 7 rows.
        if (row < 0 || row >= kSide)
            continue;
        uint32_t* line = pixels + row * kSide;
        for (int c = 0; c < extent.width; ++c) {
            const int column = request.column + c;
            if (column < 0 || column >= kSide)
                continue;
            const int a = coverage[r * stride + c];
            uint32_t& pixel = line[column];
            if (request.xorMode) {
                // Xoring the same character twice restores the pixels beneath. The alpha bits
                // cancel in the xor and have to be set again.
                if (a >= kHalfCoverage)
                    pixel = (pixel ^ textPixel) | layout.alphaMask;
                else if (request.opaque)
                    pixel = (pixel ^ backPixel) | layout.alphaMask;
            } else if (a > 0 || request.opaque) {
                // An opaque character blends over the background colour, not the old pixel, so
                // coverage 0 gives pure background.
                pixel = Blend(request.opaque ? backPixel : pixel, request.text, a, layout);
            }
        }
    }
    // Only now, since coverage points into the mask's memory.
    cairo_surface_destroy(mask);
}

// Sanitizer builds: fontconfig, cairo and Pango keep caches for the life of
// the process, and Pango matches fonts on its own thread, synchronised
// through glib's futex locks, which the race detector cannot see. Reports
// from inside those libraries are not this program's; every program that
// draws with this renderer gets these suppressions.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZEMLO_FONT_SUPPRESSIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Nested because a preprocessor without __has_feature could not parse the call in the same
// condition.
#define ZEMLO_FONT_SUPPRESSIONS 1
#endif
#endif

#ifdef ZEMLO_FONT_SUPPRESSIONS
// The leak checker's runtime looks this function up by name, hence the C linkage. Each line
// suppresses leaks whose stack matches the library.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n";
}

// The same kind of hook for the race detector, with its own list of libraries.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libcairo.so\n"
           "race:libfreetype.so\n";
}
#endif
