// CCLDistance over the shared segment behaviour.
#include "CCLDistance.h"

#include "CLObjectType.h"

// Keeps two end points and leaves saving, creation, drawing, moving and hit testing to the shared
// segment functions, which reach the object through Segment(). Stepping through the handles uses
// the base class instead, and SelectPart lets a caller choose a part without a mouse hit.
IMPLEMENT_SERIAL(CCLDistance, CCLObject, 1)

CCLDistance::CCLDistance() : m_ptStart{0.0f, 0.0f}, m_ptEnd{0.0f, 0.0f}
{
    m_nType = CL_DISTANCE;
    m_bDragging = 0;
}

CCLDistance::CCLDistance(const CCLDistance& src)
    : CCLObject(src), m_ptStart(src.m_ptStart), m_ptEnd(src.m_ptEnd)
{}

CCLDistance& CCLDistance::operator=(const CCLDistance& src)
{
    CCLObject::operator=(src);
    m_ptStart = src.m_ptStart;
    m_ptEnd = src.m_ptEnd;
    return *this;
}

CCLDistance::~CCLDistance() = default;

measure::SegmentRef CCLDistance::Segment()
{
    // Start and end are passed in this order, on which the handle numbers and the stored record
    // depend.
    return measure::SegmentRef{*this, m_ptStart, m_ptEnd};
}

void CCLDistance::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    measure::SegmentSerialize(Segment(), ar);
}

int CCLDistance::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                               int nScrollX, int nScrollY)
{
    // Draw passes the same marks, so the preview during creation matches the finished object.
    return measure::SegmentCreateByMouse(Segment(), measure::kDistanceMarks, pDC, x, y, pStep,
                                         bMoving, fZoom, nScrollX, nScrollY);
}

int CCLDistance::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    return measure::SegmentDraw(Segment(), measure::kDistanceMarks, pDC, fZoom, nScrollX, nScrollY);
}

void CCLDistance::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    measure::SegmentMoveHitPart(Segment(), x0, y0, x1, y1, fZoom);
}

int CCLDistance::HitTestRect(RECT rect, float fZoom)
{
    return measure::SegmentHitTestRect(Segment(), rect, fZoom);
}

int CCLDistance::HitTest(int x, int y, float fZoom)
{
    return measure::SegmentHitTest(Segment(), x, y, fZoom);
}

void CCLDistance::NextHandle(int bForward)
{
    CycleHandles(bForward, 2);
}

void CCLDistance::SelectPart(int nPart)
{
    // Turns a part number into the selection state that mouse hits also use. Part 2 gives hit mode
    // 1 with handle 2, while part 0 selects the whole object in mode 4.
    switch (nPart) {
    case 0:
        m_nHitMode = 4;
        m_nHandle = 0;
        break;
    case 1:
    case 2:
        m_nHitMode = 1;
        m_nHandle = nPart;
        break;
    // Any other number, including a negative one, clears the selection.
    default:
        m_nHitMode = 0;
        m_nHandle = 0;
        break;
    }
}
