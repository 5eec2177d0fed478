// CCLLine over the shared segment behaviour.
#include "CCLLine.h"

#include "CLObjectType.h"

// Keeps a line as two end points and hands its work to the shared segment functions, with
// Segment() giving them access to the object and both points. What sets the line apart here is its
// type code and the kLineMarks passed when it is created and drawn.
IMPLEMENT_SERIAL(CCLLine, CCLObject, 1)

CCLLine::CCLLine() : m_ptStart{0.0f, 0.0f}, m_ptEnd{0.0f, 0.0f}
{
    m_nType = CL_LINE;
    m_bDragging = 0;
}

CCLLine::CCLLine(const CCLLine& src)
    : CCLObject(src), m_ptStart(src.m_ptStart), m_ptEnd(src.m_ptEnd)
{}

CCLLine& CCLLine::operator=(const CCLLine& src)
{
    CCLObject::operator=(src);
    m_ptStart = src.m_ptStart;
    m_ptEnd = src.m_ptEnd;
    return *this;
}

CCLLine::~CCLLine() = default;

measure::SegmentRef CCLLine::Segment()
{
    // Start comes before end; swapping them would change the order in the stored record.
    return measure::SegmentRef{*this, m_ptStart, m_ptEnd};
}

void CCLLine::Serialize(CArchive& ar)
{
    // The base record comes first in the archive, so loading must read it before the end points.
    CCLObject::Serialize(ar);
    measure::SegmentSerialize(Segment(), ar);
}

int CCLLine::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                           int nScrollX, int nScrollY)
{
    // These marks must be the ones Draw uses, or the line would change its look when creation
    // ends.
    return measure::SegmentCreateByMouse(Segment(), measure::kLineMarks, pDC, x, y, pStep, bMoving,
                                         fZoom, nScrollX, nScrollY);
}

int CCLLine::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    return measure::SegmentDraw(Segment(), measure::kLineMarks, pDC, fZoom, nScrollX, nScrollY);
}

void CCLLine::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    measure::SegmentMoveHitPart(Segment(), x0, y0, x1, y1, fZoom);
}

int CCLLine::HitTestRect(RECT rect, float fZoom)
{
    return measure::SegmentHitTestRect(Segment(), rect, fZoom);
}

int CCLLine::HitTest(int x, int y, float fZoom)
{
    return measure::SegmentHitTest(Segment(), x, y, fZoom);
}

void CCLLine::NextHandle(int bForward)
{
    // Both ends are handles, so stepping goes through body, handle 1 and handle 2.
    CycleHandles(bForward, 2);
}
