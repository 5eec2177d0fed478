// CCL_Count: counting marks, their record, drawing and ring hit test.
#include "CCL_Count.h"

#include "CircleShape.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"
#include "mfc/CDC.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kDefaultSize = 15;
constexpr double kRingTolerance = 5.0;
constexpr int kMinCircle = 15;
constexpr int kMinSquareOrDiamond = 10;
constexpr int kMinHit = 10;
constexpr float kSquareHalfSide = 0.866f;
constexpr float kDiamondHalfDiagonal = 1.16f;
constexpr LPCWSTR kNumberFace = L"宋体";

int Clamp(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The top-left corner of the number, which the mark's size shifts so that the number stays
// centred in marks of any size (integer arithmetic, truncating divisions).
POINT NumberOrigin(POINT c, int g, int nNumber)
{
    const int64_t cx = c.x;
    const int64_t cy = c.y;
    const int64_t d = static_cast<int64_t>(g) - 15;
    int64_t x0 = 0;
    if (nNumber <= 9)
        x0 = cx - d / 4 - 4;
    else if (nNumber <= 99)
        x0 = cx - d / 2 - 8;
    else
        x0 = cx - 12 + (45 - 3 * static_cast<int64_t>(g)) / 4;
    return POINT{Clamp(x0), Clamp(cy - d / 2 - 7)};
}

} // namespace

IMPLEMENT_SERIAL(CCL_Count, CCLObject, 1)

CCL_Count::CCL_Count() : m_ptCentre{0.0f, 0.0f}, m_crMark(m_crColor), m_nSize(kDefaultSize)
{
    m_bDragging = 0;
}

CCL_Count::CCL_Count(const CCL_Count& src)
    : CCLObject(src), m_ptCentre(src.m_ptCentre), m_crMark(src.m_crMark), m_strName(src.m_strName),
      m_nSize(src.m_nSize)
{}

CCL_Count& CCL_Count::operator=(const CCL_Count& src)
{
    CCLObject::operator=(src);
    m_ptCentre = src.m_ptCentre;
    m_crMark = src.m_crMark;
    m_strName = src.m_strName;
    m_nSize = src.m_nSize;
    return *this;
}

CCL_Count::~CCL_Count() = default;

int CCL_Count::DrawnSize(int nSize, float fZoom, int nMinimum)
{
    const int g = measure::ToZoomed(static_cast<float>(nSize), fZoom);
    return fZoom != 1.0f ? std::max(g, nMinimum) : g;
}

void CCL_Count::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    CLPoint* const points[1] = {&m_ptCentre};
    measure::SerializePoints(ar, points, 1);
    if (ar.IsStoring()) {
        ar << static_cast<UINT>(m_crMark) << m_strName << m_nSize;
        return;
    }
    UINT crMark = 0;
    ar >> crMark >> m_strName >> m_nSize;
    m_crMark = crMark;
}

int CCL_Count::CreateByMouse(CDC* /*pDC*/, int x, int y, int* /*pStep*/, int bMoving, float fZoom,
                             int /*nScrollX*/, int /*nScrollY*/)
{
    m_bDragging = 0;
    if (bMoving)
        return 0;
    m_ptCentre = CLPoint{measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    return 1;
}

int CCL_Count::HitTestRect(RECT rect, float fZoom)
{
    if (measure::RectContains(rect, measure::ToZoomedPoint(m_ptCentre.x, m_ptCentre.y, fZoom)))
        return SelectAll();
    return 0;
}

int CCL_Count::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    const int g = DrawnSize(m_nSize, fZoom, kMinHit);
    if (!measure::HitsZoomedRing(x, y, m_ptCentre, fZoom, g, kRingTolerance))
        return 0;
    m_nHitMode = 3;
    return 1;
}

// The outline in the selected colour (pen one wider) while selected, else in the mark
// colour, then the number "%d" in a point font of 8 g tenths of a point.
int CCL_Count::DrawMark(CDC* pDC, float fZoom, int nScrollX, int nScrollY, Shape shape)
{
    if (!m_bVisible)
        return 0;
    const bool bSelected = m_nHitMode != 0;
    const COLORREF c = bSelected ? m_crSelect : m_crMark;
    const int g =
        DrawnSize(m_nSize, fZoom, shape == Shape::Circle ? kMinCircle : kMinSquareOrDiamond);
    const POINT centre =
        measure::ToScreenPoint(m_ptCentre.x, m_ptCentre.y, fZoom, nScrollX, nScrollY);
    const COLORREF crOldText = pDC->SetTextColor(c);
    {
        measure::ScopedPen pen(pDC, m_nPenStyle,
                               bSelected ? measure::AddSaturated(m_nPenWidth, 1) : m_nPenWidth, c);
        DrawOutline(pDC, centre, g, shape);
    }
    DrawNumber(pDC, centre, g);
    pDC->SetTextColor(crOldText);
    m_bDragging = 0;
    return 1;
}

// Circle: the full circle of radius g; square: half side trunc(0.866 g); diamond: half
// diagonal trunc(1.16 g); with the selected pen.
void CCL_Count::DrawOutline(CDC* pDC, POINT centre, int g, Shape shape)
{
    if (shape == Shape::Circle) {
        measure::DrawFullCircle(pDC, centre, g);
        return;
    }
    const bool bSquare = shape == Shape::Square;
    const int r = measure::SaturateToInt(static_cast<float>(g) *
                                         (bSquare ? kSquareHalfSide : kDiamondHalfDiagonal));
    auto at = [&](int dx, int dy) {
        return POINT{measure::AddSaturated(centre.x, dx), measure::AddSaturated(centre.y, dy)};
    };
    const POINT square[5] = {at(-r, -r), at(r, -r), at(r, r), at(-r, r), at(-r, -r)};
    const POINT diamond[5] = {at(-r, 0), at(0, -r), at(r, 0), at(0, r), at(-r, 0)};
    pDC->Polyline(bSquare ? square : diamond, 5);
}

// The mark's number, transparent, in the current text colour.
void CCL_Count::DrawNumber(CDC* pDC, POINT centre, int g)
{
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CFont font;
    font.CreatePointFont(measure::SaturateToInt(8.0 * g), kNumberFace, pDC);
    CFont* pOldFont = pDC->SelectObject(&font);
    CString strNumber;
    strNumber.Format(L"%d", m_nIndex);
    const POINT origin = NumberOrigin(centre, g, m_nIndex);
    pDC->TextOut(origin.x, origin.y, strNumber);
    pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
}
