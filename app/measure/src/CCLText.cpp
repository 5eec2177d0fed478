// CCLText: free text annotation.
#include "CCLText.h"

#include "CLObjectType.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"

// Keeps a text annotation as a string with one anchor point and leaves painting, moving and hit
// testing of the visible text to m_label. One CreateByMouse call sets the anchor and attaches the
// label there. Draw refreshes the label's colour and font before painting it, and a move shifts
// label and anchor by the same mouse step so that they stay together.
IMPLEMENT_SERIAL(CCLText, CCLObject, 1)

CCLText::CCLText() : m_ptPosition{0.0f, 0.0f}
{
    m_nType = CL_TEXT;
    m_bDragging = 0;
}

CCLText::CCLText(const CCLText& src)
    : CCLObject(src), m_ptPosition(src.m_ptPosition), m_strText(src.m_strText)
{}

CCLText& CCLText::operator=(const CCLText& src)
{
    CCLObject::operator=(src);
    m_ptPosition = src.m_ptPosition;
    m_strText = src.m_strText;
    return *this;
}

CCLText::~CCLText() = default;

void CCLText::SetText(CString strText)
{
    m_strText = strText;
}

void CCLText::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    CLPoint* const points[1] = {&m_ptPosition};
    // Position comes before text in the record, and loading must read them in the order storing
    // wrote them.
    measure::SerializePoints(ar, points, 1);
    if (ar.IsStoring())
        ar << m_strText;
    else
        ar >> m_strText;
}

int CCLText::CreateByMouse(CDC* /*pDC*/, int x, int y, int* pStep, int /*bMoving*/, float fZoom,
                           int /*nScrollX*/, int /*nScrollY*/)
{
    // One call completes the object, whatever the step or moving flag says.
    m_bDragging = 0;
    m_ptPosition = CLPoint{measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    m_label.Attach(this, m_ptPosition.x, m_ptPosition.y);
    *pStep = 0;
    return 1;
}

int CCLText::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    m_label.m_crText = ShapeColor();
    m_label.m_font = m_font;
    const int nResult = m_label.Draw(pDC, this, fZoom, nScrollX, nScrollY);
    m_bDragging = 0;
    return nResult;
}

void CCLText::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    m_label.Move(this, x0, y0, x1, y1, fZoom);
    m_ptPosition.x = measure::Offset(m_ptPosition.x, measure::MoveDelta(x0, x1, fZoom));
    m_ptPosition.y = measure::Offset(m_ptPosition.y, measure::MoveDelta(y0, y1, fZoom));
    m_bDragging = 1;
}

int CCLText::HitTestRect(RECT rect, float fZoom)
{
    // Only the anchor point is tested, not the extent of the text.
    const CLPoint* const points[1] = {&m_ptPosition};
    return measure::HitTestRectPoints(*this, rect, fZoom, points, 1);
}

int CCLText::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible || !m_label.HitTest(x, y, fZoom))
        return 0;
    // Text has no handles, so a hit selects mode 2 with handle 0.
    m_nHitMode = 2;
    m_nHandle = 0;
    return 1;
}

void CCLText::NextHandle(int /*bForward*/)
{
    m_nHitMode = 2;
}
