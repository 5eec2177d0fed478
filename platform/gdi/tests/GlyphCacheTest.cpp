// Text drawn from the per-font glyph run cache against text shaped anew for every character:
// a table of fonts, sizes, colours, background modes, alignments and clip boxes, drawn both
// ways over a patterned background, must give the same pixels.
#include "GdiCanvas.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

using gditest::Canvas;

// Draws the same table of text three times over the same gradient: with this variable unset, set,
// and unset again. The middle pass is the reference, and the other two must match it pixel for
// pixel. DrawTable walks the font table and varies the remaining settings with a running cell
// counter, so every pass makes the same calls in the same order.
constexpr char kEveryChar[] = "LUMIVUE_GDI_SHAPE_EVERY_CHAR";

struct FontCase {
    const wchar_t* face;
    // Negative values give the character height, positive ones the cell height, as in LOGFONTW.
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE quality;
    BYTE underline;
    // In tenths of a degree, so 300 slants the line by 30 degrees.
    LONG escapement;
};

constexpr FontCase kFonts[] = {
    {L"Arial", -13, FW_NORMAL, 0, DEFAULT_QUALITY, 0, 0},
    {L"Arial", -16, FW_BOLD, 0, ANTIALIASED_QUALITY, 0, 0},
    {L"Times New Roman", -21, FW_NORMAL, 1, CLEARTYPE_QUALITY, 0, 0},
    {L"Courier New", 15, FW_NORMAL, 0, ANTIALIASED_QUALITY, 0, 0},
    {L"SimSun", -14, FW_NORMAL, 0, ANTIALIASED_QUALITY, 0, 0},
    {L"Tahoma", -11, FW_NORMAL, 0, NONANTIALIASED_QUALITY, 0, 0},
    {L"Arial", -17, FW_NORMAL, 0, ANTIALIASED_QUALITY, 1, 0},
    {L"Arial", -15, FW_NORMAL, 0, ANTIALIASED_QUALITY, 0, 300},
};

// Includes pairs such as AV, which can be kerned, and ff and fi, which can join, so glyphs may
// depend on their neighbours.
constexpr const wchar_t* kTexts[] = {L"Ag 12.5 mm", L"WAVE ff fi |", L"\u00b5m 45\u00b0 \u00b2",
                                     L"\u957f\u5ea6 L=3.2"};

constexpr UINT kAligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM};

HFONT MakeFont(const FontCase& c)
{
    LOGFONTW lf{};
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    lf.lfItalic = c.italic;
    lf.lfUnderline = c.underline;
    lf.lfQuality = c.quality;
    lf.lfEscapement = c.escapement;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies at most one character less than the array holds; the zeroed struct supplies the
    // terminator.
    std::wcsncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// One row per font; each row cycles through texts, colours, background modes, alignments and
// clip boxes, through both ExtTextOutW and DrawTextW.
void DrawTable(Canvas& canvas)
{
    HDC dc = canvas.Dc();
    SetBkColor(dc, RGB(250, 240, 20));
    // Runs on across fonts. Texts repeat every 4 cells and alignments every 3, so 12 cells, or two
    // fonts, pair each text with each alignment.
    int cell = 0;
    for (size_t f = 0; f < std::size(kFonts); ++f) {
        HFONT font = MakeFont(kFonts[f]);
        HGDIOBJ old = SelectObject(dc, font);
        const int y = 20 + static_cast<int>(f) * 40;
        for (int col = 0; col < 6; ++col, ++cell) {
            const std::wstring text = kTexts[cell % std::size(kTexts)];
            const int x = 70 + col * 125;
            SetTextColor(dc, RGB((cell * 71) & 0xFF, (cell * 29) & 0xFF, (cell * 113) & 0xFF));
            SetBkMode(dc, cell % 2 ? OPAQUE : TRANSPARENT);
            SetTextAlign(dc, kAligns[cell % std::size(kAligns)]);
            const RECT clip{x - 20, y - 6, x + 60, y + 12};
            // Without ETO_CLIPPED or ETO_OPAQUE the rectangle passed below has no effect.
            const UINT options = cell % 3 == 0 ? ETO_CLIPPED : 0;
            ExtTextOutW(dc, x, y, options, &clip, text.c_str(), static_cast<UINT>(text.size()),
                        nullptr);
        }
        // The last cell of each row leaves TA_RIGHT | TA_BOTTOM set, which would shift what
        // DrawTextW places in its box.
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        RECT box{800, y - 10, 900, y + 20};
        DrawTextW(dc, kTexts[f % std::size(kTexts)], -1, &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

std::vector<COLORREF> Drawn(bool everyChar)
{
    if (everyChar)
        setenv(kEveryChar, "1", 1);
    else
        unsetenv(kEveryChar);
    Canvas canvas(920, 340);
    // Antialiased edges blend with what lies beneath, so each pass needs the same background for
    // its pixels to be comparable.
    canvas.PaintGradient();
    DrawTable(canvas);
    // Cleared again so that later drawing in this process is not affected.
    unsetenv(kEveryChar);
    return canvas.Pixels();
}

TEST(GlyphCache, CachedGlyphsDrawTheSamePixelsAsShapingEveryCharacter)
{
    Canvas background(920, 340);
    background.PaintGradient();
    const std::vector<COLORREF> fresh = Drawn(false); // fills the cache
    const std::vector<COLORREF> reference = Drawn(true);
    const std::vector<COLORREF> cached = Drawn(false);
    ASSERT_EQ(reference.size(), cached.size());
    // Guards against three equal results that are equal only because no text was drawn.
    EXPECT_NE(reference, background.Pixels()) << "the table draws text";
    size_t differing = 0;
    size_t first = reference.size();
    for (size_t i = 0; i < reference.size(); ++i) {
        // Checks the pass that fills the cache as well as the one that reuses it.
        if (reference[i] != cached[i] || reference[i] != fresh[i]) {
            ++differing;
            first = std::min(first, i);
        }
    }
    // Turns the index back into a position with the canvas width: index 1000 is x 80, y 1.
    EXPECT_EQ(differing, 0u) << "first at x " << first % 920 << " y " << first / 920;
}

} // namespace
