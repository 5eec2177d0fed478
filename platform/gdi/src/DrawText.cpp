// DrawTextW: line breaking, prefixes, ellipses and alignment of text in a rectangle. The
// layout is done in device pixels and converted back to logical units for the results.
#include "Drawing.h"
#include "FontEngine.h"

#include "win32/error.h"
#include "win32/gdi_text.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

using namespace platform::gdi;

namespace {

// Lays out text in a rectangle and then either measures or draws it. DrawTextW resolves the DC and
// font; LayoutBlock then splits the text into paragraphs, expands tabs, wraps words, strips
// prefixes and shortens rows, in that order, and records the rows in a Block. The DT_CALCRECT path
// turns that Block into a logical size, while the other hands it to DrawBlock, so measuring and
// drawing share one layout. Each Line keeps its final text, its width in device pixels and the
// index of its underlined character.
struct Line {
    QString text;
    int underline = -1; // index of the prefixed character, -1 when none
    double width = 0;
};

bool IsBreakableIdeograph(QChar c)
{
    // The test sees single UTF-16 units. Surrogates lie outside these ranges, so a pair is not
    // split here.
    const ushort u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

// Removes prefix characters: "&&" is one '&', "&x" marks x.
QString StripPrefixes(const QString& text, bool keep, int* marked)
{
    *marked = -1;
    if (keep)
        return text;
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            // The character is appended after this, so the current size is its index in the
            // result. A later mark replaces an earlier one: "&File && E&xit" becomes "File & Exit"
            // with 8 marked.
            if (text[i] != QLatin1Char('&'))
                *marked = static_cast<int>(out.size());
        } else if (text[i] == QLatin1Char('&')) {
            // A lone '&' at the very end is dropped.
            continue;
        }
        out += text[i];
    }
    return out;
}

QString ExpandTabs(const RealizedFont& font, const QString& text)
{
    const double stop = 8.0 * font.avgWidth;
    QString out;
    for (QChar c : text) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        const double width = font.Advance(out);
        // The next stop lies strictly past the current width, so a tab already on a stop moves on
        // by a full one: with stops every 56 pixels, a width of 56 leads to 112.
        const double next = (std::floor(width / stop) + 1) * stop;
        do {
            out += QLatin1Char(' ');
        } while (font.Advance(out) < next);
    }
    return out;
}

QStringList Paragraphs(const QString& text, bool singleLine)
{
    if (singleLine) {
        QString flat = text;
        // Line breaks are deleted, not turned into spaces, so "a\nb" becomes "ab".
        flat.remove(QLatin1Char('\r'));
        flat.remove(QLatin1Char('\n'));
        return QStringList{flat};
    }
    QString unified = text;
    // Pairs must be replaced before single '\r' characters, or each "\r\n" would count as two
    // breaks. The split keeps empty parts, so blank lines survive.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// Break opportunities: after a run of spaces, and around ideographs.
QStringList Tokens(const QString& text)
{
    // Spaces stay attached to the word before them and nothing is lost: "ab  cd" gives "ab  " and
    // "cd", and joining the tokens restores the text.
    QStringList tokens;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsBreakableIdeograph(c)) {
            if (!current.isEmpty())
                tokens << current;
            tokens << QString(c);
            current.clear();
            continue;
        }
        current += c;
        const bool endOfSpaces =
            c == QLatin1Char(' ') && (i + 1 == text.size() || text[i + 1] != QLatin1Char(' '));
        if (endOfSpaces) {
            tokens << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        tokens << current;
    return tokens;
}

QString TrimTrailingSpaces(QString s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

void WrapInto(const RealizedFont& font, const QString& paragraph, double width,
              std::vector<QString>* out)
{
    QString current;
    for (const QString& token : Tokens(paragraph)) {
        const QString candidate = current + token;
        // Trailing spaces are not measured, so they can't force a break. An empty row takes any
        // token, so a word wider than the rectangle gets a row of its own and is not split.
        if (current.isEmpty() || font.Advance(TrimTrailingSpaces(candidate)) <= width) {
            current = candidate;
            continue;
        }
        out->push_back(TrimTrailingSpaces(current));
        current = token;
    }
    // Runs even for an empty paragraph, which keeps a blank line in the output.
    out->push_back(TrimTrailingSpaces(current));
}

QString WithEndEllipsis(const RealizedFont& font, const QString& text, double width)
{
    if (font.Advance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    QString head = text;
    // With 10 pixels per character, "abcdefgh" in a width of 60 is cut to "abc...". If even the
    // dots are too wide, they are returned alone.
    while (!head.isEmpty() && font.Advance(head + dots) > width)
        head.chop(1);
    return head + dots;
}

std::vector<Line> Layout(const RealizedFont& font, const QString& text, UINT format, double width)
{
    std::vector<QString> rows;
    for (QString paragraph : Paragraphs(text, format & DT_SINGLELINE)) {
        if (format & DT_EXPANDTABS)
            paragraph = ExpandTabs(font, paragraph);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            WrapInto(font, paragraph, width, &rows);
        else
            rows.push_back(paragraph);
    }
    std::vector<Line> lines;
    for (const QString& row : rows) {
        Line line;
        // Stripped row by row after wrapping, so the index refers to the row that holds the
        // character.
        line.text = StripPrefixes(row, format & DT_NOPREFIX, &line.underline);
        if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
            const QString cut = WithEndEllipsis(font, line.text, width);
            // The last three characters of a cut row are the dots. In "abc..." a mark at index 3
            // or beyond has lost its character, so it is cleared.
            if (cut != line.text && line.underline >= static_cast<int>(cut.size()) - 3)
                line.underline = -1;
            line.text = cut;
        }
        line.width = font.Advance(line.text);
        lines.push_back(line);
    }
    return lines;
}

void DrawUnderline(DeviceContext& dc, const RealizedFont& font, const Line& line, double x, int top,
                   const RECT* clip)
{
    // The underline spans the difference between two text widths. With x at 100 and widths of 12.4
    // and 19.6, it runs from 112 to 120.
    const double before = font.Advance(line.text.left(line.underline));
    const double after = font.Advance(line.text.left(line.underline + 1));
    const int y = top + font.ascent + 1;
    SpanList spans;
    RECT area = dc.RasterClip();
    if (clip) {
        area = RECT{std::max(area.left, clip->left), std::max(area.top, clip->top),
                    std::min(area.right, clip->right), std::min(area.bottom, clip->bottom)};
    }
    RectFill(RECT{static_cast<LONG>(std::lround(x + before)), y,
                  static_cast<LONG>(std::lround(x + after)), y + 1},
             area, &spans);
    dc.PaintPattern(spans, RgbFromColorref(dc.State().textColor), Rop3Code(PATCOPY));
}

// The laid-out text of one DrawTextW call, in device pixels.
struct Block {
    std::vector<Line> lines;
    RECT box{};
    int lineHeight = 0;
    // Can lie above box.top when a centred or bottom-aligned line is taller than the box.
    int top = 0;
    int height = 0;
    double widest = 0;
};

Block LayoutBlock(const DeviceContext& dc, const RealizedFont& font, const QString& text,
                  const RECT& logical, UINT format)
{
    Block b;
    b.box = DeviceBox(dc, logical, false);
    b.lineHeight = font.Height() + ((format & DT_EXTERNALLEADING) ? font.externalLeading : 0);
    b.lines = Layout(font, text, format, b.box.right - b.box.left);
    b.height = b.lineHeight * static_cast<int>(b.lines.size());
    for (const Line& line : b.lines)
        b.widest = std::max(b.widest, line.width);
    b.top = b.box.top;
    // Vertical alignment applies to single lines only, and centring wins over DT_BOTTOM. In a box
    // 40 high, a line of 16 starts 12 or 24 below the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            b.top = b.box.top + (b.box.bottom - b.box.top - b.lineHeight) / 2;
        else if (format & DT_BOTTOM)
            b.top = b.box.bottom - b.lineHeight;
    }
    return b;
}

bool DrawBlock(DeviceContext& dc, const RealizedFont& font, const Block& b, UINT format)
{
    const DcState& s = dc.State();
    TextPaint paint;
    paint.align = TA_LEFT | TA_TOP;
    paint.opaque = s.bkMode == OPAQUE;
    paint.textRgb = RgbFromColorref(s.textColor);
    paint.bkRgb = RgbFromColorref(s.bkColor);
    paint.clipBox = (format & DT_NOCLIP) ? nullptr : &b.box;
    bool drawn = true;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const Line& line = b.lines[i];
        double x = b.box.left;
        if (format & DT_CENTER)
            x = b.box.left + (b.box.right - b.box.left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = b.box.right - line.width;
        const int y = b.top + b.lineHeight * static_cast<int>(i);
        paint.reference = POINT{static_cast<LONG>(std::lround(x)), y};
        double advance = 0;
        // PaintText stands before the && so that the remaining rows are still painted after one
        // fails.
        drawn = PaintText(dc, font, line.text, paint, &advance) && drawn;
        // Starts from the rounded x used for the text, so the two stay aligned.
        if (line.underline >= 0 && !(format & DT_HIDEPREFIX))
            DrawUnderline(dc, font, line, paint.reference.x, y, paint.clipBox);
    }
    return drawn;
}

} // namespace

int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    // Null text is accepted only with a count of 0, so wcslen below never receives a null pointer.
    if (!lprc || (!lpchText && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int count = cchText < 0 ? static_cast<int>(std::wcslen(lpchText)) : cchText;
    double scaleX = 1, scaleY = 1;
    auto font = SelectedFont(*dc, &scaleX, &scaleY);
    const Block b = LayoutBlock(*dc, *font, ToQString(lpchText, count), *lprc, format);
    const bool offsetResult = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
    // For aligned single lines the result runs from the top of the box to the bottom of the text:
    // an offset of 12 and a height of 16 give 28.
    const int resultDevice = offsetResult ? b.top - b.box.top + b.height : b.height;
    const int result = static_cast<int>(std::lround(resultDevice / scaleY));
    // Only measures: left and top stay, and right and bottom are moved to fit the text. A mirrored
    // axis needs a negative extent, so with m22 below 0 a height of 16 sets bottom to top - 16.
    if (format & DT_CALCRECT) {
        const LONG w = static_cast<LONG>(std::lround(b.widest / scaleX));
        const LONG h = static_cast<LONG>(std::lround(b.height / scaleY));
        const Affine map = dc->LogicalToDevice();
        lprc->right = lprc->left + (map.m11 < 0 ? -w : w);
        lprc->bottom = lprc->top + (map.m22 < 0 ? -h : h);
        return result;
    }
    if (!DrawBlock(*dc, *font, b, format)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return result;
}
