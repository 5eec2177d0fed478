// CCL_BiaoChi: scale bar.
#include "CCL_BiaoChi.h"

#include "CLObjectType.h"
#include "LengthUnit.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"
#include "mfc/CDC.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultTickHeight = 5;

// Half-open ranges [lo, hi) of the loop index i.
struct Range {
    int64_t lo;
    int64_t hi;
    bool Has(int64_t i) const { return i >= lo && i < hi; }
};

Range Intersect(Range a, int64_t lo, int64_t hi)
{
    return Range{std::max(a.lo, lo), std::min(a.hi, hi)};
}

// The extent of a text in the given font, measured on a memory DC compatible with pDC.
SIZE TextExtent(CDC* pDC, const CString& strText, const LOGFONTW& lf)
{
    CTextObject probe;
    probe.m_strText = strText;
    probe.MeasureText(pDC, lf);
    return SIZE{probe.m_nWidth, probe.m_nHeight};
}

// Whether a segment drawn with a pen of nWidth paints every pixel of the clip box: the box's
// corner pixels lie well within half the width of it (the painted band is convex).
bool CoversClip(POINT a, POINT b, int nWidth, const RECT& clip)
{
    const double radius = nWidth / 2.0 - 1.0;
    if (radius <= 0.0 || clip.left >= clip.right || clip.top >= clip.bottom)
        return false;
    const double corners[4][2] = {{static_cast<double>(clip.left), static_cast<double>(clip.top)},
                                  {clip.right - 1.0, static_cast<double>(clip.top)},
                                  {static_cast<double>(clip.left), clip.bottom - 1.0},
                                  {clip.right - 1.0, clip.bottom - 1.0}};
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    for (const auto& c : corners) {
        const double px = c[0] - a.x;
        const double py = c[1] - a.y;
        const double t = len2 > 0.0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
        const double ex = px - t * dx;
        const double ey = py - t * dy;
        if (ex * ex + ey * ey > radius * radius)
            return false;
    }
    return true;
}

// The lines of a bar at (sx, sy): ticks from top to bottom, rows from sx to barEnd, and the
// loop indices of each family whose line can reach the clip box with a pen of nPenWidth.
struct BarLines {
    Range left;
    Range right;
    Range rows;
    int top;
    int bottom;
    int barEnd;
};

BarLines VisibleBarLines(const RECT& clip, int sx, int sy, float fLength, int nThickness,
                         int nTickHeight, int nPenWidth)
{
    BarLines lines;
    lines.top = measure::AddSaturated(sy, -nTickHeight);
    lines.bottom = measure::AddSaturated(measure::AddSaturated(sy, nThickness), nTickHeight);
    lines.barEnd = measure::SaturateToInt(std::trunc(static_cast<double>(sx) + fLength));
    const int64_t margin = static_cast<int64_t>(std::max(nPenWidth, 0)) / 2 + 2;
    const int64_t length = measure::SaturateToInt(fLength);
    const Range all = {0, std::max(nThickness, 0)};
    const Range none = {0, 0};
    // A family lying outside the clip across its lines draws nothing at all.
    const bool bTicksReach = std::max(lines.top, lines.bottom) + margin >= clip.top &&
                             std::min(lines.top, lines.bottom) - margin < clip.bottom;
    const bool bRowsReach = std::max(sx, lines.barEnd) + margin >= clip.left &&
                            std::min(sx, lines.barEnd) - margin < clip.right;
    lines.left =
        bTicksReach ? Intersect(all, clip.left - margin - sx, clip.right + margin - sx) : none;
    lines.right = bTicksReach ? Intersect(all, clip.left - margin - sx - length - 1,
                                          clip.right + margin - sx - length + 1)
                              : none;
    lines.rows =
        bRowsReach ? Intersect(all, clip.top - margin - sy, clip.bottom + margin - sy) : none;
    return lines;
}

} // namespace

IMPLEMENT_SERIAL(CCL_BiaoChi, CCLObject, 1)

CCL_BiaoChi::CCL_BiaoChi()
    : m_ptPosition{0.0f, 0.0f}, m_nTickHeight(kDefaultTickHeight), m_fLength(0.0f), m_nThickness(0),
      m_bBackground(0)
{
    m_nType = CL_BIAOCHI;
    m_bDragging = 0;
}

CCL_BiaoChi::CCL_BiaoChi(const CCL_BiaoChi& src)
    : CCLObject(src), m_ptPosition(src.m_ptPosition), m_nTickHeight(src.m_nTickHeight),
      m_fLength(src.m_fLength), m_nThickness(src.m_nThickness), m_bBackground(src.m_bBackground),
      m_strBarUnit(src.m_strBarUnit)
{}

CCL_BiaoChi& CCL_BiaoChi::operator=(const CCL_BiaoChi& src)
{
    CCLObject::operator=(src);
    m_ptPosition = src.m_ptPosition;
    m_nTickHeight = src.m_nTickHeight;
    m_fLength = src.m_fLength;
    m_nThickness = src.m_nThickness;
    m_bBackground = src.m_bBackground;
    m_strBarUnit = src.m_strBarUnit;
    return *this;
}

CCL_BiaoChi::~CCL_BiaoChi() = default;

CString CCL_BiaoChi::LabelText() const
{
    CString strText;
    strText.Format(L"%s %s", CTextObject::FormatNumber(m_nDecimals, m_fLength).GetString(),
                   m_strBarUnit.GetString());
    return strText;
}

// The bar's length in picture pixels: its length in the calibration's unit over the scale;
// 0 when the scale makes it infinite or undefined.
double CCL_BiaoChi::BarPixels() const
{
    const double pixels = ConvertLength(m_fLength, m_strBarUnit, m_strUnit) / m_fScale;
    return std::isfinite(pixels) ? pixels : 0.0;
}

float CCL_BiaoChi::BarLength(float fZoom) const
{
    return measure::ToStored(BarPixels() * fZoom);
}

void CCL_BiaoChi::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_ptPosition.x << m_ptPosition.y << m_nTickHeight << m_fLength << m_nThickness
           << m_bBackground << m_strBarUnit;
        return;
    }
    ar >> m_ptPosition.x >> m_ptPosition.y >> m_nTickHeight >> m_fLength >> m_nThickness >>
        m_bBackground >> m_strBarUnit;
    m_ptPosition.x = measure::FiniteOrZero(m_ptPosition.x);
    m_ptPosition.y = measure::FiniteOrZero(m_ptPosition.y);
    m_fLength = measure::FiniteOrZero(m_fLength);
}

// A stored thickness is drawn within the bounds the scale-bar dialog accepts (0 to 100 rows),
// so a damaged record cannot make the bar cover the picture.
int CCL_BiaoChi::DrawnThickness() const
{
    return std::clamp(m_nThickness, 0, kMaxThickness);
}

// The bar rows and the two end ticks, thickness pixels thick, with the selected pen (of
// nPenWidth). Only the rows and columns that can reach the DC's clip box are drawn, and once
// one of them covers the whole box with an opaque pen the rest can change no pixel; so a
// thickness or pen width from a crafted record costs no more than the visible area.
void CCL_BiaoChi::DrawBar(CDC* pDC, int sx, int sy, float fLength, int nPenWidth)
{
    CRect clip;
    pDC->GetClipBox(&clip);
    const bool bOpaque = pDC->GetROP2() == R2_COPYPEN;
    const BarLines lines =
        VisibleBarLines(clip, sx, sy, fLength, DrawnThickness(), m_nTickHeight, nPenWidth);
    auto draw = [&](POINT a, POINT b) {
        measure::DrawSegment(pDC, a, b);
        return bOpaque && CoversClip(a, b, nPenWidth, clip);
    };
    Range ranges[3] = {lines.left, lines.right, lines.rows};
    std::sort(std::begin(ranges), std::end(ranges),
              [](const Range& a, const Range& b) { return a.lo < b.lo; });
    int64_t next = 0;
    for (const Range& range : ranges) {
        for (int64_t i = std::max(next, range.lo); i < range.hi; ++i) {
            const int col = measure::SaturateToInt(static_cast<double>(sx) + i);
            const int rc =
                measure::SaturateToInt(std::trunc(static_cast<double>(sx) + i + fLength));
            const int row = measure::SaturateToInt(static_cast<double>(sy) + i);
            if ((lines.left.Has(i) && draw(POINT{col, lines.top}, POINT{col, lines.bottom})) ||
                (lines.right.Has(i) && draw(POINT{rc, lines.top}, POINT{rc, lines.bottom})) ||
                (lines.rows.Has(i) && draw(POINT{sx, row}, POINT{lines.barEnd, row})))
                return;
        }
        next = std::max(next, range.hi);
    }
}

int CCL_BiaoChi::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                               int nScrollX, int nScrollY)
{
    m_bDragging = 0;
    const float fLength = BarLength(fZoom);
    if (*pStep != 0)
        return 0;
    m_ptPosition = CLPoint{measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    if (bMoving) {
        measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
        DrawBar(pDC, measure::ToScreen(m_ptPosition.x, fZoom, nScrollX),
                measure::ToScreen(m_ptPosition.y, fZoom, nScrollY), fLength, m_nPenWidth);
        return 0;
    }
    const SIZE text = TextExtent(nullptr, LabelText(), m_font);
    const double zoom = fZoom;
    const double lx = static_cast<double>(m_ptPosition.x) +
                      measure::SaturateToInt(fLength) / zoom / 2.0 - text.cx / zoom / 2.0;
    const double ly = static_cast<double>(m_ptPosition.y) - (text.cy + 2) / zoom;
    m_label.Attach(this, measure::ToStored(lx), measure::ToStored(ly));
    return 1;
}

int CCL_BiaoChi::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    InvalidateLabel();
    const float fLength = BarLength(fZoom);
    const int sx = measure::ToScreen(m_ptPosition.x, fZoom, nScrollX);
    const int sy = measure::ToScreen(m_ptPosition.y, fZoom, nScrollY);
    m_label.m_crText = ShapeColor();
    m_label.m_font = m_font;
    if (m_nHitMode != 0) {
        m_label.m_font.lfWeight = FW_BOLD;
        m_label.m_font.lfItalic = FALSE;
        m_label.m_font.lfUnderline = FALSE;
    }
    const SIZE text = TextExtent(pDC, LabelText(), m_label.m_font);
    if (m_bBackground)
        DrawBackground(pDC, sx, sy, fLength, text);
    {
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        DrawBar(pDC, sx, sy, fLength, ShapePenWidth());
    }
    // Centred above the bar, in whole picture pixels.
    const double zoom = fZoom;
    m_label.m_fX = static_cast<float>(measure::SaturateToInt(
        static_cast<double>(m_ptPosition.x) + fLength / zoom / 2.0 - text.cx / zoom / 2.0));
    m_label.m_fY = static_cast<float>(
        measure::SaturateToInt(static_cast<double>(m_ptPosition.y) - (text.cy + 2) / zoom));
    m_label.Draw(pDC, this, fZoom, nScrollX, nScrollY);
    m_bDragging = 0;
    return 1;
}

// The box behind bar and label in the label's background colour: as wide as the text or the
// bar, centred on the bar, from 5 pixels above the text to two tick heights below the bar.
void CCL_BiaoChi::DrawBackground(CDC* pDC, int sx, int sy, float fLength, SIZE text)
{
    const int nLength = measure::SaturateToInt(fLength);
    const int w = std::max<int>(
        text.cx, measure::SaturateToInt(static_cast<double>(DrawnThickness()) + fLength));
    const int64_t left = static_cast<int64_t>(sx) - (static_cast<int64_t>(w) + 5 - nLength) / 2 - 5;
    const int64_t right = left + w + 15;
    CRect box(measure::SaturateToInt(static_cast<double>(left)),
              measure::AddSaturated(measure::AddSaturated(sy, -text.cy), -5),
              measure::SaturateToInt(static_cast<double>(right)),
              measure::AddSaturated(sy, measure::AddSaturated(m_nTickHeight, m_nTickHeight)));
    CBrush brush(m_label.m_crBack);
    pDC->FillRect(&box, &brush);
}

void CCL_BiaoChi::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    m_bDragging = 1;
    if (m_nHitMode == 0)
        return;
    m_label.Move(this, x0, y0, x1, y1, fZoom);
    m_ptPosition.x = measure::Offset(m_ptPosition.x, measure::MoveDelta(x0, x1, fZoom));
    m_ptPosition.y = measure::Offset(m_ptPosition.y, measure::MoveDelta(y0, y1, fZoom));
}

int CCL_BiaoChi::HitTestRect(RECT rect, float fZoom)
{
    if (measure::RectContains(rect, measure::ToZoomedPoint(m_ptPosition.x, m_ptPosition.y, fZoom)))
        return SelectAll();
    return 0;
}

int CCL_BiaoChi::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    if (m_label.HitTest(x, y, fZoom)) {
        m_nHitMode = 2;
        m_nHandle = 0;
        return 1;
    }
    const int l = measure::ToZoomed(m_ptPosition.x, fZoom);
    const int r =
        measure::SaturateToInt(static_cast<double>(fZoom) * (BarPixels() + m_ptPosition.x));
    const int yb = measure::ToZoomed(m_ptPosition.y, fZoom);
    if (measure::HitsSegment(POINT{x, y}, POINT{l, yb}, POINT{r, yb}))
        return SelectBody();
    return 0;
}
