// Fonts and text: heights, extents, Chinese text, DrawTextW layout and DT_CALCRECT,
// alignment, background modes and the stock fonts.
#include "GdiCanvas.h"

#include "gdi/Font.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

using gditest::Canvas;
using gditest::kBlack;
using gditest::kWhite;

// Checks font creation, text measuring and text drawing against each other: an extent or metric is
// taken first, then the drawn pixels or the layout rectangle are compared with it. Expected values
// are mostly relations rather than fixed widths, which depend on the installed fonts. MakeFont and
// Extent serve the tests throughout. A font must be selected into the DC before it is measured,
// and deselected before it is deleted.
constexpr COLORREF kRed = RGB(255, 0, 0);

// The caller owns the returned font and deletes it. The structure starts zeroed and at most
// LF_FACESIZE - 1 characters are copied, so a long face name still ends in a zero.
HFONT MakeFont(LONG height, const wchar_t* face = L"Arial", LONG weight = FW_NORMAL)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// Passes the length explicitly, so an empty text is measured as zero characters. If the call
// fails, the test is marked as failed and the caller goes on with whatever the size holds, zero at
// first.
SIZE Extent(HDC dc, const std::wstring& text)
{
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s));
    return s;
}

// Members are initialised in order of declaration, so canvas and font must stand before old, which
// selects one into the other. A test that selects its own font selects this one again before
// deleting its own.
class Text : public testing::Test {
protected:
    Canvas canvas{200, 80};
    HFONT font = MakeFont(-16);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    ~Text() override
    {
        SelectObject(canvas.Dc(), old);
        DeleteObject(font);
    }
};

TEST_F(Text, HeightModesFollowTheSignOfLfHeight)
{
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.Dc(), &tm));
    EXPECT_GE(tm.tmHeight, 16) << "negative: the character height, leading comes on top";
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // The character height is the cell height less the internal leading, so -16 must give exactly
    // 16 here, whatever the leading is.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
    HFONT cell = MakeFont(16);
    SelectObject(canvas.Dc(), cell);
    ASSERT_TRUE(GetTextMetricsW(canvas.Dc(), &tm));
    // The cell may come out one pixel short of the request but not above it.
    EXPECT_LE(tm.tmHeight, 16) << "positive: the cell height";
    EXPECT_GE(tm.tmHeight, 15);
    SelectObject(canvas.Dc(), font);
    DeleteObject(cell);
}

TEST_F(Text, ExtentGrowsWithLengthAndFontSize)
{
    const SIZE one = Extent(canvas.Dc(), L"m"), three = Extent(canvas.Dc(), L"mmm");
    const SIZE longer = Extent(canvas.Dc(), L"measurement");
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(three.cx, 3 * one.cx) << "advances add up: no kerning";
    EXPECT_GT(longer.cx, three.cx);
    EXPECT_EQ(one.cy, three.cy);
    HFONT big = MakeFont(-32);
    SelectObject(canvas.Dc(), big);
    const SIZE bigger = Extent(canvas.Dc(), L"mmm");
    EXPECT_GT(bigger.cx, three.cx * 3 / 2);
    EXPECT_GT(bigger.cy, three.cy * 3 / 2);
    SelectObject(canvas.Dc(), font);
    DeleteObject(big);
    // An empty text has no width but still the height of a line, which callers can use for layout.
    const SIZE empty = Extent(canvas.Dc(), L"");
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, one.cy);
}

TEST_F(Text, ChineseTextIsMeasuredAndDrawn)
{
    HFONT song = MakeFont(-16, L"\u5b8b\u4f53");
    SelectObject(canvas.Dc(), song);
    const std::wstring text = L"\u6d4b\u91cf\u957f\u5ea6"; // four ideographs
    const SIZE size = Extent(canvas.Dc(), text);
    // Four ideographs at 16 pixels would be about 64 wide. The limit of 40 is loose but still
    // fails if glyphs are missing without any advance.
    EXPECT_GT(size.cx, 4 * 10);
    EXPECT_GT(size.cy, 10);
    SetTextColor(canvas.Dc(), kRed);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutW(canvas.Dc(), 10, 10, text.c_str(), static_cast<int>(text.size())));
    // Counts pure red only. Blended pixels at antialiased edges are not in the set, so the box
    // check below covers solid ink alone.
    const auto ink = canvas.PixelsOf(kRed);
    EXPECT_GT(ink.size(), 40u);
    for (auto [x, y] : ink)
        EXPECT_TRUE(x >= 10 && x < 10 + size.cx && y >= 10 && y < 10 + size.cy) << x << "," << y;
    // A Latin face falls back to the CJK family for ideographs.
    SelectObject(canvas.Dc(), font);
    EXPECT_GT(Extent(canvas.Dc(), text).cx, 4 * 10);
    DeleteObject(song);
}

TEST_F(Text, AlignmentPlacesTheReferencePointAndOpaqueFillsTheCell)
{
    const std::wstring text = L"Wide";
    const SIZE size = Extent(canvas.Dc(), text);
    SetBkColor(canvas.Dc(), kRed);
    // The point (150, 60) becomes the exclusive lower right corner of the cell. With a text 32
    // wide, the background would fill columns 118 to 149.
    SetTextAlign(canvas.Dc(), TA_RIGHT | TA_BOTTOM);
    ASSERT_TRUE(TextOutW(canvas.Dc(), 150, 60, text.c_str(), 4));
    int left, top, right, bottom;
    gditest::Bounds(canvas.PixelsOf(kRed), &left, &top, &right, &bottom);
    EXPECT_EQ(right, 149);
    EXPECT_EQ(bottom, 59);
    EXPECT_EQ(left, 150 - size.cx);
    EXPECT_EQ(top, 60 - size.cy);
    canvas.Fill(kWhite);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    SetTextAlign(canvas.Dc(), TA_CENTER | TA_TOP);
    TextOutW(canvas.Dc(), 100, 10, text.c_str(), 4);
    EXPECT_TRUE(canvas.PixelsOf(kRed).empty()) << "transparent: no background";
    gditest::Bounds(canvas.PixelsOf(kBlack), &left, &top, &right, &bottom);
    // Ink need not fill the cell evenly, as characters have blank space at their sides, so the
    // centre is allowed 3 pixels of play.
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
    EXPECT_GE(top, 10);
}

TEST_F(Text, EscapementTurnsTheTextCounterClockwise)
{
    LOGFONTW lf{};
    lf.lfHeight = -14;
    // Escapement is in tenths of a degree, so 900 is a quarter turn.
    lf.lfEscapement = 900;
    std::wcsncpy(lf.lfFaceName, L"Times New Roman", LF_FACESIZE - 1);
    HFONT turned = CreateFontIndirectW(&lf);
    SelectObject(canvas.Dc(), turned);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    // The extent is taken along the text's own baseline, not the screen. After the turn cx is
    // therefore the height on the canvas and cy the width.
    const SIZE size = Extent(canvas.Dc(), L"Ruler 100");
    ASSERT_TRUE(TextOutW(canvas.Dc(), 40, 75, L"Ruler 100", 9));
    int left, top, right, bottom;
    gditest::Bounds(canvas.PixelsOf(kBlack), &left, &top, &right, &bottom);
    EXPECT_GE(left, 40) << "the text's top faces left, so it lies right of the point";
    EXPECT_LE(right, 40 + size.cy);
    EXPECT_LE(bottom, 75);
    EXPECT_NEAR(top, 75 - size.cx, 3) << "and runs upwards";
    SelectObject(canvas.Dc(), font);
    DeleteObject(turned);
}

TEST_F(Text, DrawTextCalcRectMeasuresLinesWithoutDrawing)
{
    const SIZE bb = Extent(canvas.Dc(), L"bbbb"), a = Extent(canvas.Dc(), L"a");
    RECT r{0, 0, 0, 0};
    const std::wstring twoLines = L"a\nbbbb";
    EXPECT_EQ(DrawTextW(canvas.Dc(), twoLines.c_str(), -1, &r, DT_CALCRECT), 2 * bb.cy);
    EXPECT_EQ(r.right, bb.cx);
    EXPECT_EQ(r.bottom, 2 * bb.cy);
    EXPECT_TRUE(canvas.PixelsNot(kWhite).empty());
    r = RECT{5, 5, 5, 5};
    // DT_SINGLELINE keeps the carriage return and line feed from breaking the line, and the next
    // check shows that they add no width either.
    EXPECT_EQ(DrawTextW(canvas.Dc(), L"a\r\nbbbb", -1, &r, DT_CALCRECT | DT_SINGLELINE), a.cy);
    EXPECT_EQ(r.right - r.left, Extent(canvas.Dc(), L"abbbb").cx);
    r = RECT{0, 0, 0, 0};
    DrawTextW(canvas.Dc(), L"&File", -1, &r, DT_CALCRECT);
    EXPECT_EQ(r.right, Extent(canvas.Dc(), L"File").cx) << "the prefix is not measured";
    const std::wstring words = L"one two three four";
    // On input the width is the limit for wrapping, and the call then sets the bottom. The limit
    // fits "one two" exactly, and "three four" is too wide for it, so three lines result.
    r = RECT{0, 0, Extent(canvas.Dc(), L"one two").cx, 0};
    DrawTextW(canvas.Dc(), words.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(r.bottom, 3 * a.cy) << "one two / three / four";
}

TEST_F(Text, DrawTextAlignsAndClipsToItsRectangle)
{
    SetTextColor(canvas.Dc(), kRed);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    RECT r{20, 10, 180, 70};
    const int height =
        DrawTextW(canvas.Dc(), L"Hi", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int left, top, right, bottom;
    gditest::Bounds(canvas.PixelsOf(kRed), &left, &top, &right, &bottom);
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 40, 4);
    EXPECT_GT(height, 30) << "offset from the top to the bottom of the text";
    canvas.Fill(kWhite);
    RECT small{10, 10, 30, 20};
    // The flags do not include DT_NOCLIP, so ink outside the small rectangle must be cut off
    // although the text is longer and higher.
    DrawTextW(canvas.Dc(), L"clipped text", -1, &small, 0);
    for (auto [x, y] : canvas.PixelsOf(kRed))
        EXPECT_TRUE(x >= 10 && x < 30 && y >= 10 && y < 20) << x << "," << y;
    // Without this the loop above would also pass if nothing had been drawn.
    EXPECT_FALSE(canvas.PixelsOf(kRed).empty());
}

TEST(StockFonts, SystemFontHasItsFixedLogfont)
{
    LOGFONTW lf{};
    // GetObjectW returns the number of bytes it stored, so this also checks that the whole
    // structure was filled.
    ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf),
              static_cast<int>(sizeof(lf)));
    EXPECT_EQ(lf.lfHeight, 16);
    EXPECT_EQ(lf.lfWidth, 7);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, L"System");
    ASSERT_TRUE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf));
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_STREQ(lf.lfFaceName, L"MS Shell Dlg");
    // A new DC draws with the system font.
    Canvas canvas(10, 10);
    EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.Dc(), &tm);
    EXPECT_LE(tm.tmHeight, 16);
    EXPECT_GE(tm.tmHeight, 15);
}

TEST(StockFonts, PointFontsUseTheLogicalResolution)
{
    // The size is in tenths of a point: 90 is 9 points, and 9 * 96 / 72 = 12 pixels. The result is
    // negative because it is a character height.
    HFONT f = platform::gdi::CreatePointFont(90, L"Arial", nullptr);
    LOGFONTW lf{};
    GetObjectW(f, sizeof(lf), &lf);
    EXPECT_EQ(lf.lfHeight, -12) << "9 points at 96 pixels per inch";
    DeleteObject(f);
    Canvas canvas(10, 10);
    SetMapMode(canvas.Dc(), MM_LOMETRIC);
    // With a DC the height is in its logical units. 720 is 72 points or one inch, which
    // MM_LOMETRIC counts as 254 units, so the mapping mode has to be set first.
    f = platform::gdi::CreatePointFont(720, L"Arial", canvas.Dc());
    GetObjectW(f, sizeof(lf), &lf);
    EXPECT_EQ(lf.lfHeight, -254) << "one inch in tenths of a millimetre";
    DeleteObject(f);
}

} // namespace

namespace {

// Equal fonts share one realisation; fonts differing in one field must not get each other's.
struct FontVariant {
    const char* name;
    // Changes one field of a copy of the base font, so a failure names the field that was mixed
    // up.
    void (*change)(LOGFONTW*);
    // Takes the base's results first and the variant's second. Several variants also test the
    // base's value, so a flag set in both fonts does not pass.
    bool (*differs)(const TEXTMETRICW& base, const TEXTMETRICW& variant, SIZE baseExtent,
                    SIZE variantExtent);
};

// Measures base, variant and base again for each field. The first two must differ in the way the
// variant describes, and the third must equal the first, so neither font may be given the other's
// realisation.
TEST(FontRealisation, FontsDifferingInOneFieldMeasureApart)
{
    const FontVariant variants[] = {
        {"Height", [](LOGFONTW* lf) { lf->lfHeight = -24; },
         [](const TEXTMETRICW& a, const TEXTMETRICW& b, SIZE, SIZE) {
             return b.tmHeight > a.tmHeight;
         }},
        {"CellHeight", [](LOGFONTW* lf) { lf->lfHeight = 16; },
         [](const TEXTMETRICW& a, const TEXTMETRICW& b, SIZE, SIZE) {
             // Both heights have the size 16, but here it includes the internal leading, so the
             // cell is lower than the base's, where the leading is added.
             return b.tmHeight < a.tmHeight;
         }},
        {"Width", [](LOGFONTW* lf) { lf->lfWidth = 20; },
         [](const TEXTMETRICW& a, const TEXTMETRICW& b, SIZE, SIZE) {
             return b.tmAveCharWidth > a.tmAveCharWidth;
         }},
        {"Weight", [](LOGFONTW* lf) { lf->lfWeight = FW_BOLD; },
         [](const TEXTMETRICW& a, const TEXTMETRICW& b, SIZE, SIZE) {
             return a.tmWeight == FW_NORMAL && b.tmWeight == FW_BOLD;
         }},
        {"Italic", [](LOGFONTW* lf) { lf->lfItalic = TRUE; },
         [](const TEXTMETRICW& a, const TEXTMETRICW& b, SIZE, SIZE) {
             return !a.tmItalic && b.tmItalic;
         }},
        {"Underline", [](LOGFONTW* lf) { lf->lfUnderline = TRUE; },
         [](const TEXTMETRICW& a, const TEXTMETRICW& b, SIZE, SIZE) {
             return !a.tmUnderlined && b.tmUnderlined;
         }},
        {"Face", [](LOGFONTW* lf) { std::wcsncpy(lf->lfFaceName, L"Courier New", LF_FACESIZE); },
         [](const TEXTMETRICW&, const TEXTMETRICW&, SIZE a, SIZE b) { return a.cx != b.cx; }},
        {"CharSet", [](LOGFONTW* lf) { lf->lfCharSet = SHIFTJIS_CHARSET; },
         [](const TEXTMETRICW& a, const TEXTMETRICW& b, SIZE, SIZE) {
             return a.tmCharSet == DEFAULT_CHARSET && b.tmCharSet == SHIFTJIS_CHARSET;
         }},
    };
    Canvas canvas(40, 40);
    LOGFONTW base{};
    base.lfHeight = -16;
    base.lfWeight = FW_NORMAL;
    base.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(base.lfFaceName, L"Arial", LF_FACESIZE);
    // Creates and deletes a font on each call, so the second measuring of the base starts from a
    // new handle with equal fields. The sample mixes narrow and wide letters, whose sum differs
    // between a proportional and a fixed-pitch face.
    auto measure = [&](const LOGFONTW& lf, TEXTMETRICW* tm, SIZE* extent) {
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(canvas.Dc(), font);
        EXPECT_TRUE(GetTextMetricsW(canvas.Dc(), tm));
        *extent = Extent(canvas.Dc(), L"iiiiW");
        SelectObject(canvas.Dc(), old);
        DeleteObject(font);
    };
    for (const FontVariant& v : variants) {
        LOGFONTW changed = base;
        v.change(&changed);
        TEXTMETRICW tmBase{}, tmVariant{}, tmAgain{};
        SIZE baseExtent{}, variantExtent{}, againExtent{};
        measure(base, &tmBase, &baseExtent);
        measure(changed, &tmVariant, &variantExtent);
        measure(base, &tmAgain, &againExtent);
        EXPECT_TRUE(v.differs(tmBase, tmVariant, baseExtent, variantExtent)) << v.name;
        EXPECT_EQ(std::memcmp(&tmBase, &tmAgain, sizeof(tmBase)), 0) << v.name;
        EXPECT_EQ(baseExtent.cx, againExtent.cx) << v.name;
    }
}

} // namespace

namespace {

// A text's extent is the sum of its characters' extents, a surrogate pair counting as one
// character and a lone surrogate as one of its own.
TEST(TextExtent, IsTheSumOfItsCharacters)
{
    Canvas canvas(40, 40);
    HFONT font = MakeFont(-15);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    // Built from two code units, so it is two elements long even where wchar_t has 32 bits and
    // could hold the character in one.
    const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    const std::wstring lone = {static_cast<wchar_t>(0xD800)};
    // The order matters: the lone high surrogate is followed by an ideograph, which is no low
    // surrogate, so joining the pieces creates no new pair and the sum stays valid.
    const std::vector<std::wstring> characters = {L"W", pair, L"i", lone, L"\u957f", L"7"};
    std::wstring text;
    LONG sum = 0;
    for (const std::wstring& c : characters) {
        text += c;
        sum += Extent(canvas.Dc(), c).cx;
    }
    EXPECT_EQ(Extent(canvas.Dc(), text).cx, sum);
    EXPECT_EQ(Extent(canvas.Dc(), text + text).cx, 2 * sum) << "measured again from the cache";
    // Equal widths for all characters would satisfy the sums above, so this shows that the
    // advances really differ.
    EXPECT_GT(Extent(canvas.Dc(), L"WW").cx, Extent(canvas.Dc(), L"ii").cx);
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
}

} // namespace
