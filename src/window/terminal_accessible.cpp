// The display canvas as assistive technology sees it; see
// terminal_accessible.h.
#include "window/terminal_accessible.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/utf8.h"
#include "engine/zemlo_terminal.h"

namespace {

// Gives one widget its own ATK object and answers text, caret and position queries from a tracked
// copy of the terminal's text. GTK's request for the accessible lands in GetAccessible, which
// finds the TerminalAccessible through data attached to the widget and returns its Object. Queries
// on that object go back through its owner pointer to Read, whose first call starts the tracking,
// and DisplayRefreshed later emits the differences as signals. The owner pointer is null before
// Object sets it and after the destructor clears it, so the callbacks that use it test it first.
GQuark OwnerQuark()
{
    static const GQuark quark = g_quark_from_static_string("zemlo-terminal-accessible");
    return quark;
}

TerminalAccessible* OwnerOf(GtkWidget* widget)
{
    // Null for a widget that no TerminalAccessible has registered, which is how GetAccessible
    // tells the canvas from other widgets of the same class.
    return static_cast<TerminalAccessible*>(g_object_get_qdata(G_OBJECT(widget), OwnerQuark()));
}

// --- the toolkit's get_accessible, taken over ------------------------------------

using GetAccessibleFunction = AtkObject* (*)(GtkWidget*);

std::map<GtkWidgetClass*, GetAccessibleFunction>& OriginalGetAccessible()
{
    // Keyed by class because get_accessible is a slot in the class structure, shared by every
    // widget of that class.
    static std::map<GtkWidgetClass*, GetAccessibleFunction> originals;
    return originals;
}

AtkObject* GetAccessible(GtkWidget* widget)
{
    if (TerminalAccessible* owner = OwnerOf(widget))
        return owner->Object();
    // A class derived from a taken-over one inherited this function.
    for (gpointer c = GTK_WIDGET_GET_CLASS(widget); c; c = g_type_class_peek_parent(c)) {
        // GObject copies the parent's class structure into a derived class, so a class first used
        // after the takeover has GetAccessible in its slot but no entry here. Its nearest ancestor
        // with an entry supplies the function.
        const auto original = OriginalGetAccessible().find(static_cast<GtkWidgetClass*>(c));
        if (original != OriginalGetAccessible().end())
            return original->second(widget);
    }
    return nullptr;
}

void TakeOverGetAccessible(GtkWidget* widget)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_GET_CLASS(widget);
    // A second takeover would record GetAccessible as its own original, and the lookup would then
    // call itself without end. This also covers a derived class that inherited the replacement.
    if (widgetClass->get_accessible == GetAccessible)
        return;
    // The original has to be saved before the slot is overwritten on the next line.
    OriginalGetAccessible()[widgetClass] = widgetClass->get_accessible;
    widgetClass->get_accessible = GetAccessible;
}

// --- the accessible object ---------------------------------------------------------

struct ZemloTerminalAtk {
    // Must stay the first member: GObject treats a pointer to this structure as a pointer to its
    // parent type, and the casts in this file rely on that.
    GtkWidgetAccessible parent;
    // Not owned. Null means there is no terminal behind the object, and queries then answer with
    // empty text or default values.
    TerminalAccessible* owner;
};

struct ZemloTerminalAtkClass {
    GtkWidgetAccessibleClass parent;
};

// Declared ahead because the type definition below names it, while the functions it installs come
// later.
void zemlo_terminal_atk_text_init(AtkTextIface* iface);

G_DEFINE_TYPE_WITH_CODE(ZemloTerminalAtk, zemlo_terminal_atk, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, zemlo_terminal_atk_text_init))

TerminalAccessible* OwnerOf(gpointer object)
{
    return reinterpret_cast<ZemloTerminalAtk*>(object)->owner;
}

// Asking for the text through here is enough to start following it. The reference belongs to the
// tracker, so use it before the next update; the static empty string lets the ownerless case
// return a reference too.
const std::u32string& TextOf(gpointer object)
{
    static const std::u32string none;
    TerminalAccessible* owner = OwnerOf(object);
    return owner ? owner->Read().Text() : none;
}

void zemlo_terminal_atk_init(ZemloTerminalAtk* self)
{
    self->owner = nullptr;
}

// The parent's initialize runs first, so a role it may set is replaced by the terminal role.
void Initialize(AtkObject* object, gpointer data)
{
    ATK_OBJECT_CLASS(zemlo_terminal_atk_parent_class)->initialize(object, data);
    atk_object_set_role(object, ATK_ROLE_TERMINAL);
}

// gtk_widget_get_toplevel returns the topmost ancestor even when that is not a window, as for a
// widget not yet placed in one, hence the type check.
GtkWindow* WindowOf(AtkObject* object)
{
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
    GtkWidget* toplevel = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    return toplevel && GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

// The window's title, unless someone named the object otherwise. Only a
// client reads it: the text is followed from then on.
const gchar* GetName(AtkObject* object)
{
    TerminalAccessible* owner = OwnerOf(object);
    if (owner)
        owner->Read();
    const gchar* name = ATK_OBJECT_CLASS(zemlo_terminal_atk_parent_class)->get_name(object);
    GtkWindow* window = WindowOf(object);
    // A name set on the object wins over the window title. Without an owner the parent's answer is
    // returned as it is, even when null.
    return name || !window || !owner ? name : gtk_window_get_title(window);
}

// Connected with the arguments swapped, so the accessible object arrives first instead of the
// window that sent the signal.
void WindowTitleChanged(AtkObject* object)
{
    g_object_notify(G_OBJECT(object), "accessible-name");
}

AtkStateSet* RefStateSet(AtkObject* object)
{
    AtkStateSet* states = ATK_OBJECT_CLASS(zemlo_terminal_atk_parent_class)->ref_state_set(object);
    // The parent returns a new reference, which passes on to the caller; the state is added only
    // while a terminal is attached.
    if (OwnerOf(object))
        atk_state_set_add_state(states, ATK_STATE_MULTI_LINE);
    return states;
}

void zemlo_terminal_atk_class_init(ZemloTerminalAtkClass* objectClass)
{
    AtkObjectClass* atkClass = ATK_OBJECT_CLASS(objectClass);
    atkClass->initialize = Initialize;
    atkClass->get_name = GetName;
    atkClass->ref_state_set = RefStateSet;
}

// --- the text interface ------------------------------------------------------------

int CharacterCount(AtkText* text)
{
    return static_cast<int>(TextOf(text).size());
}

// Offsets count characters, not UTF-8 bytes, and a negative end means the end of the text.
// Out-of-range values are clamped: with 10 characters, start 8 and end 3 become 8 and 8, giving an
// empty string. The caller frees the result with g_free.
gchar* CopyText(const std::u32string& text, int start, int end)
{
    const int length = static_cast<int>(text.size());
    start = std::clamp(start, 0, length);
    end = end < 0 ? length : std::clamp(end, start, length);
    return g_strdup(Utf8OfUtf32(text.substr(start, end - start)).c_str());
}

gchar* GetText(AtkText* text, gint start, gint end)
{
    return CopyText(TextOf(text), start, end);
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset)
{
    const std::u32string& all = TextOf(text);
    return offset >= 0 && offset < static_cast<int>(all.size()) ? all[offset] : 0;
}

gint GetCaretOffset(AtkText* text)
{
    TerminalAccessible* owner = OwnerOf(text);
    return owner ? owner->CaretOffset() : 0;
}

// The span of a boundary kind around an offset. Sentences and paragraphs
// are lines: PLATO text has no other marks of them.
ScreenTextTracker::Span SpanAt(const ScreenTextTracker& tracker, int offset, AtkTextBoundary boundary)
{
    const int length = static_cast<int>(tracker.Text().size());
    // The text length itself is a valid offset, the place after the last character; a character
    // span there is empty.
    offset = std::clamp(offset, 0, length);
    switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
        return {offset, std::min(offset + 1, length)};
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END:
        return tracker.WordAt(offset);
    case ATK_TEXT_BOUNDARY_LINE_END: {
        // From the line end before to the line's own.
        const ScreenTextTracker::Span line = tracker.LineAt(offset);
        return {std::max(line.start - 1, 0), line.end - 1};
    }
    default:
        return tracker.LineAt(offset);
    }
}

// offsetShift: 0 the span at the offset, -1 the one before it, 1 the one
// after it.
gchar* TextAround(AtkText* text, int offset, AtkTextBoundary boundary, int offsetShift, gint* start, gint* end)
{
    TerminalAccessible* owner = OwnerOf(text);
    // The out parameters are filled and a heap string returned even here, because the caller reads
    // the offsets and frees the text.
    if (!owner) {
        *start = *end = 0;
        return g_strdup("");
    }
    const ScreenTextTracker& tracker = owner->Read();
    const int length = static_cast<int>(tracker.Text().size());
    ScreenTextTracker::Span span = SpanAt(tracker, offset, boundary);
    // A neighbour is found by looking up a position just outside the current span. With line-start
    // boundaries and the text "ab", feed, "cd", feed, offset 4 lies in 3 to 6; the span before it
    // is looked up at 2 and is 0 to 3. At the edge of the text the result is an empty span.
    if (offsetShift < 0)
        span = span.start > 0 ? SpanAt(tracker, span.start - 1, boundary) : ScreenTextTracker::Span{0, 0};
    else if (offsetShift > 0)
        span = span.end < length ? SpanAt(tracker, span.end, boundary) : ScreenTextTracker::Span{length, length};
    *start = span.start;
    *end = span.end;
    return CopyText(tracker.Text(), span.start, span.end);
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    return TextAround(text, offset, boundary, 0, start, end);
}

gchar* GetTextBeforeOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    return TextAround(text, offset, boundary, -1, start, end);
}

gchar* GetTextAfterOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    return TextAround(text, offset, boundary, 1, start, end);
}

gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
    // Sentence, line and paragraph granularity all become a line here, in keeping with SpanAt.
    const AtkTextBoundary boundary = granularity == ATK_TEXT_GRANULARITY_CHAR   ? ATK_TEXT_BOUNDARY_CHAR
                                     : granularity == ATK_TEXT_GRANULARITY_WORD ? ATK_TEXT_BOUNDARY_WORD_START
                                                                                : ATK_TEXT_BOUNDARY_LINE_START;
    return TextAround(text, offset, boundary, 0, start, end);
}

// The origin of the widget's coordinates in the coordinates asked for.
void Origin(AtkText* text, AtkCoordType coords, int& x, int& y)
{
    // Zero stays the answer while the widget has no GDK window, that is, before it is realized.
    x = y = 0;
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(text));
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window)
        return;
    gdk_window_get_origin(window, &x, &y);
    // Both origins are in screen coordinates, so their difference is the position within the
    // toplevel: a canvas at 110, 240 in a toplevel at 100, 200 gives 10, 40.
    if (coords != ATK_XY_SCREEN) {
        int topX, topY;
        gdk_window_get_origin(gdk_window_get_toplevel(window), &topX, &topY);
        x -= topX;
        y -= topY;
    }
}

void GetCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords)
{
    TerminalAccessible* owner = OwnerOf(text);
    const ScreenRect cell = owner ? owner->CharacterRect(offset) : ScreenRect{};
    int originX, originY;
    Origin(text, coords, originX, originY);
    *x = originX + cell.x;
    *y = originY + cell.y;
    *width = cell.width;
    *height = cell.height;
}

// The bounds of the characters from start to end (the end not included).
void GetRangeExtents(AtkText* text, gint start, gint end, AtkCoordType coords, AtkTextRectangle* rect)
{
    *rect = AtkTextRectangle{0, 0, 0, 0};
    TerminalAccessible* owner = OwnerOf(text);
    // An empty or reversed range keeps the zero rectangle set above.
    if (!owner || end <= start)
        return;
    const ScreenTextTracker& tracker = owner->Read();
    // Each row's first character and its last one (or its line end).
    int left = 0, top = 0, right = 0, bottom = 0;
    // Until the first cell is seen the bounds hold no real value; merging with the initial zeros
    // would stretch the box to the widget's origin.
    bool any = false;
    for (int row = tracker.RowOfOffset(start); row <= tracker.RowOfOffset(end - 1); ++row) {
        // The first and last cells of a row bound everything between them. With "ab", feed, "cde",
        // feed and the range 1 to 5, row 0 contributes offsets 1 and 2 (the feed) and row 1
        // contributes 3 and 4.
        const int first = std::max(start, tracker.LineStart(row));
        const int last = std::min(end, tracker.LineStart(row + 1)) - 1;
        for (const int offset : {first, last}) {
            const ScreenRect cell = owner->CharacterRect(offset);
            left = any ? std::min(left, cell.x) : cell.x;
            top = any ? std::min(top, cell.y) : cell.y;
            right = any ? std::max(right, cell.x + cell.width) : cell.x + cell.width;
            bottom = any ? std::max(bottom, cell.y + cell.height) : cell.y + cell.height;
            any = true;
        }
    }
    int originX, originY;
    Origin(text, coords, originX, originY);
    *rect = AtkTextRectangle{originX + left, originY + top, right - left, bottom - top};
}

gint GetOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coords)
{
    TerminalAccessible* owner = OwnerOf(text);
    if (!owner)
        return -1;
    int originX, originY;
    // OffsetAt expects widget coordinates, so the origin that the extents functions add is
    // subtracted here.
    Origin(text, coords, originX, originY);
    return owner->OffsetAt(x - originX, y - originY);
}

gint GetNSelections(AtkText*)
{
    // The user's screen selection is not exposed through this interface.
    return 0;
}

void zemlo_terminal_atk_text_init(AtkTextIface* iface)
{
    // set_caret_offset is not filled in, so a client can read the caret but cannot move it.
    iface->get_text = GetText;
    iface->get_character_at_offset = GetCharacterAtOffset;
    iface->get_character_count = CharacterCount;
    iface->get_caret_offset = GetCaretOffset;
    iface->get_text_at_offset = GetTextAtOffset;
    iface->get_text_before_offset = GetTextBeforeOffset;
    iface->get_text_after_offset = GetTextAfterOffset;
    iface->get_string_at_offset = GetStringAtOffset;
    iface->get_n_selections = GetNSelections;
    iface->get_character_extents = GetCharacterExtents;
    iface->get_range_extents = GetRangeExtents;
    iface->get_offset_at_point = GetOffsetAtPoint;
}

}  // namespace

// --- TerminalAccessible ---------------------------------------------------------------

TerminalAccessible::TerminalAccessible(GtkWidget* widget, ZemloTerminal& terminal, CellRectFunction cellRect)
    : m_widget(widget), m_terminal(terminal), m_cellRect(std::move(cellRect))
{
    // The class slot is changed for good and is not restored by the destructor; only the data
    // attached to the widget below is per terminal.
    TakeOverGetAccessible(widget);
    g_object_set_qdata(G_OBJECT(widget), OwnerQuark(), this);
}

TerminalAccessible::~TerminalAccessible()
{
    // From here GetAccessible no longer finds this object and falls back to the toolkit's
    // function.
    g_object_set_qdata(G_OBJECT(m_widget), OwnerQuark(), nullptr);
    // The listener is the tracker inside this object, so it must be detached before the members
    // go; it was attached only if following began.
    if (m_following)
        m_terminal.Display().SetTextListener(nullptr);
    if (!m_object)
        return;
    // The owner is cleared before the widget is cut off, so a query arriving while that happens
    // finds no terminal instead of one being destroyed.
    reinterpret_cast<ZemloTerminalAtk*>(m_object)->owner = nullptr;
    gtk_accessible_set_widget(GTK_ACCESSIBLE(m_object), nullptr);
    // Gives up only this class's reference; the object lives on while a client holds another.
    g_object_unref(m_object);
}

const ScreenTextTracker& TerminalAccessible::Read()
{
    if (!m_following) {
        m_following = true;
        // The tracker needs its starting text before CaretNow can turn a cell into an offset, and
        // the listener is attached last so that it hears only later changes.
        m_tracker.Start(m_terminal.Display().Text(), m_terminal.Settings().TrimEnd);
        m_caretOffset = CaretNow();
        m_terminal.Display().SetTextListener(&m_tracker);
    }
    return m_tracker;
}

int TerminalAccessible::CaretOffset()
{
    // The call is for its side effect: the first one computes m_caretOffset. Afterwards the value
    // is the one last announced, not the terminal's position at this moment.
    Read();
    return m_caretOffset;
}

AtkObject* TerminalAccessible::Object()
{
    // The same object is returned for the life of this instance; callers borrow it and m_object
    // keeps the reference.
    if (m_object)
        return m_object;
    m_object = ATK_OBJECT(g_object_new(zemlo_terminal_atk_get_type(), "widget", m_widget, nullptr));
    // Set before initialization, so whatever runs from there on can already reach the terminal.
    reinterpret_cast<ZemloTerminalAtk*>(m_object)->owner = this;
    atk_object_initialize(m_object, m_widget);
    // The title is followed only if the widget is already inside a window now. The connection ends
    // by itself when either the window or the object is destroyed.
    if (GtkWindow* window = WindowOf(m_object))
        g_signal_connect_object(window, "notify::title", G_CALLBACK(WindowTitleChanged), m_object, G_CONNECT_SWAPPED);
    return m_object;
}

ScreenRect TerminalAccessible::CharacterRect(int offset)
{
    const ScreenTextTracker& tracker = Read();
    // An offset at the end of the text is shown at the last character. For empty text the upper
    // bound would be -1, so it is raised to 0 to keep the clamp valid.
    offset = std::clamp(offset, 0, std::max(static_cast<int>(tracker.Text().size()) - 1, 0));
    return m_cellRect(tracker.ColumnOfOffset(m_terminal.Display().Text(), offset), tracker.RowOfOffset(offset));
}

int TerminalAccessible::OffsetAt(int x, int y)
{
    const ScreenTextTracker& tracker = Read();
    const ScreenRect first = m_cellRect(0, 0);
    // This test must precede the divisions. A zero cell size would divide by zero, and integer
    // division rounds toward zero, so a point 3 pixels left of the first cell would count as
    // column 0.
    if (first.width <= 0 || first.height <= 0 || x < first.x || y < first.y)
        return -1;
    // Takes all cells to be the size of the first. With 8 by 16 cells starting at 5, 5, the point
    // 30, 40 falls in column 3, row 2.
    const int column = (x - first.x) / first.width, row = (y - first.y) / first.height;
    if (column >= ZemloTerminal::ShadowColumns || row >= ZemloTerminal::ShadowRows)
        return -1;
    return tracker.OffsetOfCell(m_terminal.Display().Text(), column, row);
}

int TerminalAccessible::CaretNow() const
{
    // The masks wrap the position into the screen, which needs ScreenSize to be a power of two;
    // the shifts divide by a cell of 8 by 16 dots. Tracker rows count from the top, so the row is
    // flipped: with 32 rows, an m_Y of 496 gives row 0 and 0 gives row 31.
    const int column = (m_terminal.m_X & (ZemloTerminal::ScreenSize - 1)) >> 3;
    const int row = ZemloTerminal::ShadowRows - 1 - ((m_terminal.m_Y & (ZemloTerminal::ScreenSize - 1)) >> 4);
    return m_tracker.OffsetOfCell(m_terminal.Display().Text(), column, row);
}

void TerminalAccessible::DisplayRefreshed()
{
    // Past this point m_object is used unchecked, so following must begin only after Object has
    // made it.
    if (!m_following)
        return;
    for (const ScreenTextTracker::Edit& edit : m_tracker.Update(m_terminal.Display().Text(), m_terminal.Settings().TrimEnd)) {
        // The signal carries a length in characters, not bytes: a single accented letter counts 1
        // though its UTF-8 form takes 2. The temporary string lives until the synchronous emission
        // returns.
        if (!edit.removed.empty())
            g_signal_emit_by_name(m_object, "text-remove", edit.offset, static_cast<int>(edit.removed.size()),
                                  Utf8OfUtf32(edit.removed).c_str());
        if (!edit.inserted.empty())
            g_signal_emit_by_name(m_object, "text-insert", edit.offset, static_cast<int>(edit.inserted.size()),
                                  Utf8OfUtf32(edit.inserted).c_str());
    }
    // Computed after the update, since it is an offset into the new text. It can change with the
    // cursor standing still: a line above that grows by 3 characters moves it from 20 to 23.
    const int caret = CaretNow();
    if (caret != m_caretOffset) {
        // Stored before the signal, so a client that asks for the caret from its handler gets the
        // new value.
        m_caretOffset = caret;
        g_signal_emit_by_name(m_object, "text-caret-moved", caret);
    }
}
