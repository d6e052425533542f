// Text of a screen region: overstrikes, "(©)", trimming, line ends, the
// URL form; and the accent tables against Unicode composition (ICU).
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "engine/accent_tables.h"
#include "engine/key_tables.h"
#include "engine/selection_text.h"
#include "engine_fixture.h"

namespace {
using namespace classic;

// Plots character codes on a recording terminal and compares the text read back from its display
// cells with what a copy or a URL should give. The fixture's helpers build on each other: At sets
// the writing position, Text and Codes plot from there, and Copy and Url read a region of the same
// display. The accent tests at the end need no terminal; they hold the tables against ICU's
// canonical composition and pin a few entries.
constexpr int kBackspace[] = {077, 010};
constexpr int kM1[] = {077, 021};
constexpr int kM0[] = {077, 020};

// Six-bit codes of M0 for the plain characters the screens use.
int M0Code(char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 1;
    switch (c) {
    case ' ': return 055;
    case '(': return 051;
    case ')': return 052;
    case '.': return 057;
    case '/': return 050;
    case ':': return 000;
    case '_': return 074;
    // A character without a code fails the test but still plots as a space, so what follows keeps
    // its columns.
    default: ADD_FAILURE() << "no M0 code for " << c; return 055;
    }
}

class SelectionTextTest : public ::testing::Test {
protected:
    RecordingTerminal t;

    // Starts writing at text cell (column, row) in write mode.
    void At(int column, int row, int writeMode = ZemloTerminal::ModeWrite)
    {
        // Cells are 8 dots wide and 16 high, and rows count up from the bottom: cell (2, 5) starts
        // at x 16, y 80, and row 31, the top one, at y 496.
        t.Words({LoadMode(writeMode, 3), LoadX(8 * column), LoadY(16 * row)});
    }
    void Codes(std::initializer_list<int> codes)
    {
        for (int c : codes)
            t->PlotCharCode(c);
    }
    // An array does not convert to an initializer_list, so the named sequences such as kM1 need
    // this overload.
    template <size_t N> void Codes(const int (&codes)[N])
    {
        for (int c : codes)
            t->PlotCharCode(c);
    }
    void Text(const std::string& text)
    {
        for (char c : text)
            t->PlotCharCode(M0Code(c));
    }
    // The letter, then the M1 accent written over it.
    void Accented(char letter, int accentCode)
    {
        Text(std::string(1, letter));
        Codes(kBackspace);
        Codes(kM1);
        Codes({accentCode});
        // Back to M0, or the next Text would take its codes from M1.
        Codes(kM0);
    }
    std::string Copy(SelectionRegion region, bool trimEnd = true)
    {
        return SelectionText(t->Display().Text(), region, TextForm::Copy, trimEnd);
    }
    std::string Url(SelectionRegion region) { return SelectionText(t->Display().Text(), region, TextForm::Url, true); }
};

constexpr int kAcute = 036, kTilde = 033, kCircumflex = 035;

TEST_F(SelectionTextTest, OverstruckAccentsCopyAsComposedLetters)
{
    At(0, 20);
    Accented('e', kAcute);
    Accented('n', kTilde);
    Accented('q', kAcute);  // no composed form: letter and combining mark
    Text("e");
    Codes(kBackspace);
    Text("x");  // a letter over a letter keeps its base
    Accented(' ', kCircumflex);
    EXPECT_EQ(Copy({0, 20, 1, 5}), "\u00e9\u00f1q\u0301e^");
}

TEST_F(SelectionTextTest, UnderscoresAndCBetweenParenthesesCopyAsCopyright)
{
    At(2, 5);
    Text("((_");
    // Each backspace returns to column 4, so both underscores and the c land in that one cell,
    // between the parentheses in columns 2, 3, 5 and 6.
    Codes(kBackspace);
    Text("_");
    Codes(kBackspace);
    Text("c))x");
    EXPECT_EQ(Copy({2, 5, 1, 6}), "\u00a9x");  // "((©))" collapses twice
    EXPECT_EQ(Copy({3, 5, 1, 3}), "\u00a9");
    EXPECT_EQ(Copy({2, 5, 1, 3}), "((\u00a9");  // no closing parenthesis yet
}

TEST_F(SelectionTextTest, TrimEndAndLineEnds)
{
    At(0, 31);
    Text("top line");
    At(0, 30);
    Text("lower");
    // A region is first column, lowest row, rows, columns, and its text runs from the top row
    // down. Cells not written to copy as spaces, so 12 columns of "top line" end in four of them
    // untrimmed. A single row gets no line end, two rows get one each, and a region without rows
    // or columns gives nothing, not even line ends.
    struct Case {
        SelectionRegion region;
        bool trimEnd;
        const char* expected;
    } cases[] = {
        {{0, 31, 1, 12}, true, "top line"},
        {{0, 31, 1, 12}, false, "top line    "},
        {{0, 30, 2, 10}, true, "top line\r\nlower\r\n"},
        {{0, 30, 2, 6}, false, "top li\r\nlower \r\n"},
        {{4, 30, 2, 0}, true, ""},
        {{4, 30, 0, 3}, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Copy(c.region, c.trimEnd), c.expected)
            << c.region.firstColumn << "," << c.region.firstRow << " " << c.region.rows << "x" << c.region.columns;
}

TEST_F(SelectionTextTest, EmptyCellsAddNothingAndRegionsWrapAroundTheScreen)
{
    // Column 63 is the last, so three columns from there are 63, 0 and 1 of the same row; the
    // zeroed cell at 0 adds no character, not even a space.
    t->Display().SetTextCell(63, 0, {u'z', 0, 0, 0});
    t->Display().SetTextCell(0, 0, {0, 0, 0, 0});
    t->Display().SetTextCell(1, 0, {u'a', 0, 0, 0});
    EXPECT_EQ(Copy({63, 0, 1, 3}), "za");
}

TEST_F(SelectionTextTest, UrlFormJoinsTrimmedRowsAndRebuildsTheUri)
{
    At(0, 11);
    Text("  http://ex");
    At(0, 10);
    Text(" ample.org/a b   ");
    // Row 11 lies above row 10 and so comes first. Blanks at both ends of each row go before
    // joining, which closes up "ex" and "ample"; the blank inside "a b" stays and becomes %20.
    EXPECT_EQ(Url({0, 10, 2, 20}), "http://example.org/a%20b");
}

TEST(RebuildUriTest, EscapesWhatEachPartCannotHoldAndKeepsEscapes)
{
    // A valid escape (%41) stays, while the % of %zz becomes %25. Only the first # opens a
    // fragment, so the second becomes %23, and an accented letter is escaped byte by byte, as
    // %C3%A9.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://example.org/path?q=1&r=a b#frag", "https://example.org/path?q=1&r=a%20b#frag"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"example.org/%41%zz", "example.org/%41%25zz"},
        {"http://h/p#a#b", "http://h/p#a%23b"},
        {"1http:x", "1http:x"},
        {"http://user@[::1]:80/x", "http://user@[::1]:80/x"},
        {"caf\xc3\xa9.example", "caf%C3%A9.example"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RebuildUri(c.in), c.out) << c.in;
}

// --- the accent tables against Unicode canonical composition --------------

std::u16string Nfc(std::u16string text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    EXPECT_TRUE(U_SUCCESS(status));
    const icu::UnicodeString composed =
        nfc->normalize(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())), status);
    EXPECT_TRUE(U_SUCCESS(status));
    // getBuffer promises no terminating zero, so the length sets the end.
    return std::u16string(composed.getBuffer(), composed.getBuffer() + composed.length());
}

TEST(AccentTableTest, ComposedLettersAreExactlyTheNfcPairsBothWays)
{
    std::u16string bases = u"\u03b1\u03c9";
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        bases += c;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        bases += c;
    int composedPairs = 0;
    for (char16_t base : bases) {
        for (const Accent& accent : kAccents) {
            const std::u16string nfc = Nfc({base, accent.mark});
            const char16_t copied = LookUpOverstrike({base, accent.mark, 0, 0});
            // A pair that ICU leaves as two characters must be missing from the table too: q with
            // an acute has to look up as 0.
            if (nfc.size() != 1) {
                EXPECT_EQ(copied, 0) << std::hex << base << " " << accent.mark;
                continue;
            }
            ++composedPairs;
            EXPECT_EQ(copied, nfc[0]) << std::hex << base << " " << accent.mark;
            const uint32_t baseKeys = base < 128 ? kCharacterKeys[base] : UnicodePasteKeys(base);
            // An accented letter is typed as its base, then 074 and the accent's key, so e with an
            // acute is 0105, 074, 0105.
            EXPECT_EQ(UnicodePasteKeys(nfc[0]), AppendKeys(baseKeys, {074, accent.platoKey}))
                << std::hex << nfc[0];
        }
    }
    // The loops above would not notice a table entry outside the bases and accents they try; the
    // count does.
    EXPECT_EQ(composedPairs, kComposedLetterCount);
    for (const ComposedLetter& letter : kComposedLetters)
        EXPECT_EQ(Nfc({letter.base, letter.mark}), std::u16string(1, letter.composed));
}

TEST(AccentTableTest, TableSizesAndSamplePasteKeys)
{
    EXPECT_EQ(OverstrikeTable().size(), 190u);
    EXPECT_EQ(UnicodePasteTable().size(), 223u);
    const struct {
        char16_t character;
        uint32_t keys;
    } cases[] = {
        {u'\u00e9', PackKeys(0105, 074, 0105)},
        {u'\u00d1', PackKeys(0156, 074, 0116)},
        {u'\u1f71', kNoKeys},  // not a PLATO letter
        {u'\u03ac', PackKeys(074, 0101, 074, 0105)},  // alpha with acute
        {u'\u0301', PackKeys(074, 0105)},
        {u'\u2994', PackKeys(074, 001)},
        {char16_t(0xD83D), kNoKeys},  // half of a surrogate pair
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodePasteKeys(c.character), c.keys) << std::hex << c.character;
}

}  // namespace
