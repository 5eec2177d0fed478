// CCLArrow: annotation arrow.
#include "CCLArrow.h"

#include "ArrowPicture.h"
#include "CLObjectType.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"

namespace {

constexpr int kDefaultSize = 30;
// Must agree with the default size: 30 / 120 = 0.25. Otherwise the tip of a new arrow would be
// drawn away from the clicked point until SetStyle is called.
constexpr float kDefaultScaleFactor = 0.25f;
constexpr COLORREF kDefaultColor = RGB(255, 0, 0);
// The side of the arrow pictures: the scale factor is width / 120.
constexpr float kPictureSide = 120.0f;

} // namespace

// Registered with schema number 1. The stored layout is the fixed field order in Serialize.
IMPLEMENT_SERIAL(CCLArrow, CCLObject, 1)

CCLArrow::CCLArrow()
    : m_nDirection(0),
      m_fScaleFactor(kDefaultScaleFactor), m_ptTip{0.0f, 0.0f}, m_ptOrigin{0.0f, 0.0f},
      m_nWidth(kDefaultSize), m_nHeight(kDefaultSize), m_crArrow(kDefaultColor)
{
    m_nType = CL_ARROW;
    m_bDragging = 0;
}

CCLArrow::CCLArrow(const CCLArrow& src)
    : CCLObject(src), m_nDirection(src.m_nDirection), m_fScaleFactor(src.m_fScaleFactor),
      m_ptTip(src.m_ptTip), m_ptOrigin(src.m_ptOrigin), m_nWidth(src.m_nWidth),
      m_nHeight(src.m_nHeight), m_crArrow(src.m_crArrow)
{}

// The base assignment copies the common state; the fields below must stay in step with the copy
// constructor's list.
CCLArrow& CCLArrow::operator=(const CCLArrow& src)
{
    CCLObject::operator=(src);
    m_nDirection = src.m_nDirection;
    m_fScaleFactor = src.m_fScaleFactor;
    m_ptTip = src.m_ptTip;
    m_ptOrigin = src.m_ptOrigin;
    m_nWidth = src.m_nWidth;
    m_nHeight = src.m_nHeight;
    m_crArrow = src.m_crArrow;
    return *this;
}

CCLArrow::~CCLArrow() = default;

void CCLArrow::SetStyle(int nDirection, int nWidth, int nHeight)
{
    m_nDirection = nDirection;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // The scale follows the width only, so a width of 60 gives 0.5 whatever the height. The origin
    // is not touched here; the next Draw or click recalculates it.
    m_fScaleFactor = static_cast<float>(nWidth) / kPictureSide;
}

// Finds the image position of the picture's top left corner that puts the arrow's tip on m_ptTip.
// With direction 0, scale 0.25, zoom 2 and tip (100, 50), the offset (60, 10) shrinks to (15,
// 2.5), and the origin is (185 / 2, 97.5 / 2) = (92.5, 48.75). fZoom must not be zero.
void CCLArrow::ComputeOrigin(int nDirection, float fScaleFactor, float fZoom)
{
    const POINT offset = measure::ArrowTipOffset(nDirection);
    const float ox = static_cast<float>(offset.x) * fScaleFactor;
    const float oy = static_cast<float>(offset.y) * fScaleFactor;
    m_ptOrigin.x = measure::ToStored(static_cast<double>(fZoom * m_ptTip.x - ox) / fZoom);
    m_ptOrigin.y = measure::ToStored(static_cast<double>(fZoom * m_ptTip.y - oy) / fZoom);
}

SIZE CCLArrow::GetSize() const
{
    return SIZE{m_nWidth, m_nHeight};
}

int CCLArrow::GetDirection() const
{
    return m_nDirection;
}

void CCLArrow::SetArrowColor(COLORREF crColor)
{
    m_crArrow = crColor;
}

COLORREF CCLArrow::GetArrowColor() const
{
    return m_crArrow;
}

void CCLArrow::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    if (ar.IsStoring()) {
        // Height goes before width, and the loading branch must read the fields in exactly this
        // order.
        ar << m_nHeight << m_nWidth << m_ptOrigin.x << m_ptOrigin.y << m_fScaleFactor
           << m_nDirection << m_ptTip.x << m_ptTip.y << static_cast<UINT>(m_crArrow);
        return;
    }
    // The colour travels as a UINT, so it is read into a local of that type first.
    UINT crArrow = 0;
    ar >> m_nHeight >> m_nWidth >> m_ptOrigin.x >> m_ptOrigin.y >> m_fScaleFactor >> m_nDirection >>
        m_ptTip.x >> m_ptTip.y >> crArrow;
    m_crArrow = crArrow;
    // Only the floating-point fields need this filter. A direction outside 0..7 is kept as loaded,
    // and Draw then shows nothing.
    float* const floats[5] = {&m_ptOrigin.x, &m_ptOrigin.y, &m_fScaleFactor, &m_ptTip.x,
                              &m_ptTip.y};
    for (float* f : floats)
        *f = measure::FiniteOrZero(*f);
}

int CCLArrow::CreateByMouse(CDC* /*pDC*/, int x, int y, int* /*pStep*/, int bMoving, float fZoom,
                            int /*nScrollX*/, int /*nScrollY*/)
{
    m_bDragging = 0;
    // A single click completes the arrow, so there is no step to track and no preview for moves.
    if (bMoving)
        return 0;
    m_ptTip = CLPoint{measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    // Sets the origin at once, so that hit tests work even before the first Draw.
    ComputeOrigin(m_nDirection, m_fScaleFactor, fZoom);
    return 1;
}

int CCLArrow::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible || m_nDirection < 0 || m_nDirection >= measure::kArrowDirections)
        return 0;
    // The arrow keeps its pixel size at any zoom, so its origin in image coordinates shifts when
    // the zoom changes. The hit tests read the origin stored here.
    ComputeOrigin(m_nDirection, m_fScaleFactor, fZoom);
    // A fresh black picture for each call, because Recolour only finds dark pixels and couldn't
    // reliably change an already coloured arrow.
    measure::ArrowPicture picture(m_nDirection);
    picture.Recolour(m_crArrow);
    const POINT at = measure::ToScreenPoint(m_ptOrigin.x, m_ptOrigin.y, fZoom, nScrollX, nScrollY);
    picture.DrawTo(pDC, at.x, at.y, m_nWidth, m_nHeight);
    if (m_nHitMode != 0) {
        // The selection frame lies one pixel outside the picture: x 100 and width 30 give edges at
        // 99 and 131. The first corner is repeated at the end because Polyline doesn't close the
        // figure.
        const int left = measure::AddSaturated(at.x, -1);
        const int top = measure::AddSaturated(at.y, -1);
        const int right = measure::AddSaturated(measure::AddSaturated(at.x, m_nWidth), 1);
        const int bottom = measure::AddSaturated(measure::AddSaturated(at.y, m_nHeight), 1);
        const POINT frame[5] = {
            {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crSelect);
        pDC->Polyline(frame, 5);
    }
    m_bDragging = 0;
    return 1;
}

int CCLArrow::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    const POINT at = measure::ToZoomedPoint(m_ptOrigin.x, m_ptOrigin.y, fZoom);
    // Subtracted in 64 bits, because the difference of two extreme int values would overflow.
    const int64_t dx = static_cast<int64_t>(x) - at.x;
    const int64_t dy = static_cast<int64_t>(y) - at.y;
    // The right and bottom edges are excluded, so a width of 30 accepts dx 0 to 29. The whole
    // rectangle counts, including the transparent ground around the arrow.
    if (dx >= 0 && dx < m_nWidth && dy >= 0 && dy < m_nHeight) {
        m_nHitMode = 3;
        return 1;
    }
    return 0;
}

int CCLArrow::HitTestRect(RECT rect, float fZoom)
{
    const POINT at = measure::ToZoomedPoint(m_ptOrigin.x, m_ptOrigin.y, fZoom);
    const POINT corner = {measure::AddSaturated(at.x, m_nWidth),
                          measure::AddSaturated(at.y, m_nHeight)};
    // Either the top left or the bottom right corner inside the rectangle is enough. The other two
    // corners aren't tested.
    if (measure::RectContains(rect, corner) || measure::RectContains(rect, at))
        return SelectAll();
    return 0;
}
