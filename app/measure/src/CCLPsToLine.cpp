// CCLPsToLine: perpendicular distances of points from a reference line.
#include "CCLPsToLine.h"

#include "CLObjectType.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"
#include "PolylineShape.h"
#include "SegmentShape.h"

#include "mfc/CArchive.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxPoints = clrecord::MAX_POINTS;
// Compared with each axis separately, in zoomed pixels, and strictly: a click 4 pixels off still
// finishes the set, one 5 pixels off does not.
constexpr double kFinishDistance = 5.0;

// The parts of an element that CCLDistance::SelectPart names.
constexpr int kPartNone = -1;
constexpr int kPartWhole = 0;
constexpr int kPartFoot = 2;

} // namespace

IMPLEMENT_SERIAL(CCLPsToLine, CCLObject, 1)

CCLPsToLine::CCLPsToLine() : m_fX(), m_fY(), m_nCount(0), m_fFootX(), m_fFootY()
{
    m_nType = CL_PSTOLINE;
    m_bDragging = 0;
}

CCLPsToLine::CCLPsToLine(const CCLPsToLine& src)
    : CCLObject(src), m_fX(), m_fY(), m_nCount(0), m_fFootX(), m_fFootY()
{
    CopyPoints(src);
}

CCLPsToLine& CCLPsToLine::operator=(const CCLPsToLine& src)
{
    // Self-assignment stops here, so CopyPoints never runs with the same object as source and
    // destination.
    if (this == &src)
        return *this;
    CCLObject::operator=(src);
    CopyPoints(src);
    return *this;
}

CCLPsToLine::~CCLPsToLine() = default;

// Copies the used part of the four coordinate arrays together with the elements, so that the
// pairing of points and elements also holds in the copy.
void CCLPsToLine::CopyPoints(const CCLPsToLine& src)
{
    m_nCount = src.m_nCount;
    std::copy(src.m_fX, src.m_fX + m_nCount, m_fX);
    std::copy(src.m_fY, src.m_fY + m_nCount, m_fY);
    std::copy(src.m_fFootX, src.m_fFootX + m_nCount, m_fFootX);
    std::copy(src.m_fFootY, src.m_fFootY + m_nCount, m_fFootY);
    m_elements.Copy(src.m_elements);
}

// Projects p onto the infinite line through p0 and p1, so the foot may lie beyond either end. For
// p0 (0,0), p1 (4,4) and p (4,0), n is 32 and both fx and fy come to 64 / 32 = 2, the foot (2,2).
CLPoint CCLPsToLine::FootOfPerpendicular(CLPoint p0, CLPoint p1, CLPoint p)
{
    // A line whose ends share a whole-pixel column counts as exactly vertical, even if it tilts
    // slightly. Two ends in the same pixel also return here, which keeps n from being zero below.
    if (measure::SaturateToInt(p0.x) == measure::SaturateToInt(p1.x))
        return CLPoint{p0.x, p.y};
    if (measure::SaturateToInt(p0.y) == measure::SaturateToInt(p1.y))
        return CLPoint{p.x, p0.y};
    // The ends differ in whole pixels in both axes, so n > 0; finite floats keep every
    // product below the double range.
    const double dx = static_cast<double>(p0.x) - p1.x;
    const double dy = static_cast<double>(p0.y) - p1.y;
    const double n = dx * dx + dy * dy;
    const double fx =
        (dx * (dy * (p.y - static_cast<double>(p1.y)) + dx * p.x) + p1.x * dy * dy) / n;
    const double fy =
        (dx * (dy * (p.x - static_cast<double>(p1.x)) + p1.y * dx) + p.y * dy * dy) / n;
    return CLPoint{measure::ToStored(fx), measure::ToStored(fy)};
}

// Points 0 and 1 are the ends of the reference line and every later point is measured, so element
// j belongs to point j + 2. The result is null for the two line ends and for a point without an
// element, which callers must check.
CCLDistance* CCLPsToLine::ElementOfPoint(int nPoint)
{
    const int j = nPoint - 2;
    return j >= 0 && j < m_elements.GetSize() ? &m_elements[j] : nullptr;
}

// Needs points 0 and 1 in place. It changes only the foot arrays; the element keeps its old end
// until PlaceElement is called for the same point, so that call has to come second.
void CCLPsToLine::UpdateFoot(int nPoint)
{
    const CLPoint foot = FootOfPerpendicular(CLPoint{m_fX[0], m_fY[0]}, CLPoint{m_fX[1], m_fY[1]},
                                             CLPoint{m_fX[nPoint], m_fY[nPoint]});
    m_fFootX[nPoint] = foot.x;
    m_fFootY[nPoint] = foot.y;
}

// Puts the element of a point on the point and its foot exactly, and measures it.
void CCLPsToLine::PlaceElement(int nPoint)
{
    CCLDistance* pElement = ElementOfPoint(nPoint);
    if (pElement == nullptr)
        return;
    pElement->m_ptStart = CLPoint{m_fX[nPoint], m_fY[nPoint]};
    pElement->m_ptEnd = CLPoint{m_fFootX[nPoint], m_fFootY[nPoint]};
    measure::SegmentUpdateLength(
        measure::SegmentRef{*pElement, pElement->m_ptStart, pElement->m_ptEnd});
}

// The element of a new measured point, in the set's style, numbered after its point, from
// the point to its foot, with its label attached by the point.
void CCLPsToLine::AddMeasuredPoint(int nPoint)
{
    // The foot comes first because the element's end is read from the foot arrays below.
    UpdateFoot(nPoint);
    // The first measured point starts from an empty list; a leftover element would shift the
    // pairing of element j with point j + 2.
    if (nPoint == 2)
        m_elements.RemoveAll();
    CCLDistance style;
    style.m_fScale = m_fScale;
    style.m_label.m_bShowBackground = m_label.m_bShowBackground;
    style.m_strUnit = m_strUnit;
    style.m_crColor = m_crColor;
    style.m_font = m_font;
    style.m_nPenStyle = m_nPenStyle;
    style.m_nPenWidth = m_nPenWidth;
    style.m_nDecimals = m_nDecimals;
    style.m_crSelect = m_crSelect;
    style.m_label.m_crBack = m_label.m_crBack;
    style.m_nLabelMode = m_nLabelMode;
    // Numbers start at 1: point 2, the first measured one, gets index 1.
    style.m_nIndex = nPoint - 1;
    // The ends and the label are set on the stored element, not on the local one, because Attach
    // is given the element's address and the local object ends with this call.
    CCLDistance& element = m_elements[m_elements.Add(style)];
    element.m_ptStart = CLPoint{m_fX[nPoint], m_fY[nPoint]};
    element.m_ptEnd = CLPoint{m_fFootX[nPoint], m_fFootY[nPoint]};
    measure::SegmentUpdateLength(measure::SegmentRef{element, element.m_ptStart, element.m_ptEnd});
    element.m_label.Attach(&element, measure::Offset(element.m_ptStart.x, 5.0f),
                           measure::Offset(element.m_ptStart.y, 5.0f));
}

void CCLPsToLine::SelectElements(int nPart)
{
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SelectPart(nPart);
}

// The elements follow the set's selection: the whole set for the body, the foot handle of
// the element whose point is the selected handle.
void CCLPsToLine::MirrorSelection()
{
    // Handles are numbered from 1, so handle n is point n - 1: handle 4 is point 3, whose element
    // is 1. Handles 1 and 2 are the line's ends and have no element, so no foot is picked. Other
    // hit modes leave the elements as they are.
    if (m_nHitMode == 3) {
        SelectElements(kPartWhole);
    } else if (m_nHitMode == 1) {
        SelectElements(kPartWhole);
        if (CCLDistance* pElement = ElementOfPoint(m_nHandle - 1))
            pElement->SelectPart(kPartFoot);
    }
}

void CCLPsToLine::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    // Taken from the count before any loading, so it serves only the storing branch; the loading
    // branch works out the number again from the count it has read.
    const int nElements = [this] { return m_nCount >= 3 ? m_nCount - 2 : 0; }();
    if (ar.IsStoring()) {
        ar << m_nCount;
        for (int i = 0; i < m_nCount; ++i)
            ar << m_fX[i] << m_fY[i] << m_fFootX[i] << m_fFootY[i];
        // The number of elements is not stored; a reader derives it from the point count. Missing
        // elements are therefore written as blanks, so that the stream holds exactly m_nCount - 2
        // of them: 5 points are followed by 3 elements.
        CCLDistance blank;
        for (int j = 0; j < nElements; ++j)
            (j < m_elements.GetSize() ? m_elements[j] : blank).Serialize(ar);
        return;
    }
    m_elements.RemoveAll();
    measure::ReadPointCount(ar, &m_nCount);
    // The order of these arrays must match the order written above: x, y, foot x, foot y for each
    // point.
    float* const fields[4] = {m_fX, m_fY, m_fFootX, m_fFootY};
    for (int i = 0; i < m_nCount; ++i) {
        for (float* pField : fields) {
            ar >> pField[i];
            // FootOfPerpendicular relies on finite coordinates, so values are filtered as they
            // come in.
            pField[i] = measure::FiniteOrZero(pField[i]);
        }
    }
    // The elements must exist before they can be read, one for each point after the first two.
    m_elements.SetSize(m_nCount >= 3 ? m_nCount - 2 : 0);
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].Serialize(ar);
}

void CCLPsToLine::DrawElements(CDC* pDC, float fZoom, int nScrollX, int nScrollY, bool bHighlight)
{
    for (int j = 0; j < m_elements.GetSize(); ++j) {
        CCLDistance& element = m_elements[j];
        // A highlighted element that is not selected itself draws once in its selected
        // colour, so the whole set shows as selected.
        if (bHighlight && element.m_nHitMode == 0) {
            // The colour is swapped only for this one drawing and then restored, so the element's
            // own colour is still there after the set is deselected.
            const COLORREF crOld = element.m_crColor;
            element.m_crColor = element.m_crSelect;
            element.Draw(pDC, fZoom, nScrollX, nScrollY);
            element.m_crColor = crOld;
        } else {
            // An unhighlighted drawing also brings the element's label mode back in line with the
            // set's.
            if (!bHighlight)
                element.SetLabelMode(m_nLabelMode);
            element.Draw(pDC, fZoom, nScrollX, nScrollY);
        }
    }
}

// The reference line and every element's segment, with a pen of the set's style.
void CCLPsToLine::DrawLines(CDC* pDC, float fZoom, int nScrollX, int nScrollY, int nPenWidth,
                            COLORREF crPen)
{
    measure::ScopedPen pen(pDC, m_nPenStyle, nPenWidth, crPen);
    if (m_nCount >= 2)
        measure::DrawSegment(pDC,
                             measure::ToScreenPoint(m_fX[0], m_fY[0], fZoom, nScrollX, nScrollY),
                             measure::ToScreenPoint(m_fX[1], m_fY[1], fZoom, nScrollX, nScrollY));
    // The segments come from the set's own points and feet, not from the elements, so both copies
    // must agree for the two drawings to coincide.
    for (int i = 2; i < m_nCount; ++i)
        measure::DrawSegment(
            pDC, measure::ToScreenPoint(m_fX[i], m_fY[i], fZoom, nScrollX, nScrollY),
            measure::ToScreenPoint(m_fFootX[i], m_fFootY[i], fZoom, nScrollX, nScrollY));
}

// Step 0 waits for the first click; step 1 collects points until a click lands on the last one
// again. The first two points make the reference line and each later one is measured. Only a
// finish with at least three points returns 1.
int CCLPsToLine::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                               int nScrollX, int nScrollY)
{
    m_bDragging = 0;
    const float px = measure::ToImage(x, fZoom);
    const float py = measure::ToImage(y, fZoom);
    // Step 1 without any points would make last equal to -1 and read before the arrays, so
    // creation starts over.
    if (*pStep == 1 && m_nCount <= 0)
        *pStep = 0;
    if (*pStep == 0) {
        if (!bMoving) {
            // A new set: the elements of the previous one go with it.
            m_elements.RemoveAll();
            m_nCount = 1;
            m_fX[0] = px;
            m_fY[0] = py;
            *pStep = 1;
        }
        return 0;
    }
    if (*pStep != 1)
        return 0;
    const int last = m_nCount - 1;
    // A click near the last fixed point ends the set and adds nothing. At zoom 2 with the last
    // point at (50,40), which shows at (100,80), a click at (104,77) finishes and one at (105,80)
    // does not.
    if (!bMoving && std::fabs(x - static_cast<double>(fZoom * m_fX[last])) < kFinishDistance &&
        std::fabs(y - static_cast<double>(fZoom * m_fY[last])) < kFinishDistance) {
        *pStep = 0;
        return m_nCount >= 3 ? 1 : 0;
    }
    // The mouse position goes into the slot after the last fixed point, and only a click makes it
    // count. When the arrays are full, further positions are ignored, but the finishing click
    // above still works.
    if (m_nCount < kMaxPoints) {
        m_fX[m_nCount] = px;
        m_fY[m_nCount] = py;
        if (!bMoving) {
            // Runs before the count goes up, because the new point is still at index m_nCount.
            if (m_nCount >= 2)
                AddMeasuredPoint(m_nCount);
            ++m_nCount;
        }
    }
    DrawElements(pDC, fZoom, nScrollX, nScrollY, false);
    // While only point 0 is fixed, point 1 is the mouse: the rubber band of the reference line.
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    measure::DrawSegment(pDC, measure::ToScreenPoint(m_fX[0], m_fY[0], fZoom, nScrollX, nScrollY),
                         measure::ToScreenPoint(m_fX[1], m_fY[1], fZoom, nScrollX, nScrollY));
    return 0;
}

int CCLPsToLine::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    POINT handles[clrecord::MAX_POINTS];
    for (int i = 0; i < m_nCount; ++i)
        handles[i] = measure::ToScreenPoint(m_fX[i], m_fY[i], fZoom, nScrollX, nScrollY);
    DrawHandles(pDC, handles, m_nCount);
    // Any selection of the set highlights the elements. The lines drawn next go over the elements'
    // own drawing, in the set's pen.
    DrawElements(pDC, fZoom, nScrollX, nScrollY, m_nHitMode != 0);
    DrawLines(pDC, fZoom, nScrollX, nScrollY, ShapePenWidth(), ShapeColor());
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CCLPsToLine::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    const float dx = measure::MoveDelta(x0, x1, fZoom);
    const float dy = measure::MoveDelta(y0, y1, fZoom);
    m_bDragging = 1;
    // Handle numbers start at 1 here, whereas in mode 2 m_nHandle is an element index that starts
    // at 0.
    if (m_nHitMode == 1 && m_nHandle >= 1 && m_nHandle <= m_nCount) {
        const int moved = m_nHandle - 1;
        m_fX[moved] = measure::Offset(m_fX[moved], dx);
        m_fY[moved] = measure::Offset(m_fY[moved], dy);
        // An end of the reference line moves every foot; a measured point only its own.
        const int first = moved < 2 ? 2 : moved;
        const int last = moved < 2 ? m_nCount - 1 : moved;
        // Each foot is recomputed before its element is placed on it. With only the two line ends
        // present, last is 1 and the loop does nothing.
        for (int i = first; i <= last && m_nCount >= 2; ++i) {
            UpdateFoot(i);
            PlaceElement(i);
            if (CCLDistance* pElement = ElementOfPoint(i)) {
                pElement->SelectPart(kPartWhole);
                pElement->InvalidateLabel();
            }
        }
        return;
    }
    // The move is passed to the one element that was hit; the set's own points and feet stay where
    // they are.
    if (m_nHitMode == 2) {
        if (m_nHandle >= 0 && m_nHandle < m_elements.GetSize())
            m_elements[m_nHandle].MoveHitPart(x0, y0, x1, y1, fZoom);
        return;
    }
    if (m_nHitMode != 3 && m_nHitMode != 4)
        return;
    // In mode 4 the label moves and so does the whole set, through the same code as mode 3.
    if (m_nHitMode == 4)
        m_label.Move(this, x0, y0, x1, y1, fZoom);
    // Shifting points and line by the same amount keeps every foot perpendicular, so the feet are
    // shifted too instead of being recomputed. Even entries of this array are x and take dx, odd
    // ones are y and take dy.
    float* const coords[4] = {m_fX, m_fY, m_fFootX, m_fFootY};
    for (int i = 0; i < m_nCount; ++i) {
        for (int k = 0; k < 4; ++k)
            coords[k][i] = measure::Offset(coords[k][i], k % 2 == 0 ? dx : dy);
    }
    for (int j = 0; j < m_elements.GetSize(); ++j) {
        // Each element is put in its whole state before the move, whatever part of it was selected
        // earlier.
        m_elements[j].SelectPart(kPartWhole);
        m_elements[j].MoveHitPart(x0, y0, x1, y1, fZoom);
    }
}

int CCLPsToLine::HitTestRect(RECT rect, float fZoom)
{
    // Only the points are tested; a rectangle that holds just a foot or crosses a segment does not
    // select the set.
    for (int i = 0; i < m_nCount; ++i) {
        if (measure::RectContains(rect, measure::ToZoomedPoint(m_fX[i], m_fY[i], fZoom)))
            return SelectAll();
    }
    return 0;
}

// Tests the elements first, then the point handles, then the reference line, and the first hit
// wins. Where they overlap, an element hit in mode 2 therefore takes precedence over a handle.
int CCLPsToLine::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    if (m_nCount >= 2) {
        for (int j = 0; j < m_elements.GetSize(); ++j) {
            CCLDistance& element = m_elements[j];
            // Clears the result of an earlier click, so the mode checked next comes from this test
            // alone. An element hit in any other mode is passed over, and the set's own tests
            // decide.
            element.Deselect();
            if (element.HitTest(x, y, fZoom) && element.m_nHitMode == 2) {
                m_nHitMode = 2;
                m_nHandle = j;
                return 1;
            }
        }
    }
    for (int i = 0; i < m_nCount; ++i) {
        if (measure::InHandleBox(x, y, measure::ToZoomedPoint(m_fX[i], m_fY[i], fZoom))) {
            m_nHitMode = 1;
            m_nHandle = i + 1;
            MirrorSelection();
            return 1;
        }
    }
    if (m_nCount >= 2 &&
        measure::HitsSegment(POINT{x, y}, measure::ToZoomedPoint(m_fX[0], m_fY[0], fZoom),
                             measure::ToZoomedPoint(m_fX[1], m_fY[1], fZoom))) {
        SelectBody();
        MirrorSelection();
        return 1;
    }
    // The loop above has deselected the elements, so after a miss their state is set again from
    // the set's own mode, which a miss does not change.
    if (m_nHitMode == 0)
        SelectElements(kPartNone);
    else if (m_nHitMode == 3)
        SelectElements(kPartWhole);
    return 0;
}

void CCLPsToLine::NextHandle(int bForward)
{
    CycleHandles(bForward, m_nCount);
    MirrorSelection();
}

void CCLPsToLine::InvalidateLabel()
{
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].InvalidateLabel();
}

int CCLPsToLine::Deselect()
{
    InvalidateLabel();
    m_nHitMode = 0;
    m_nHandle = 0;
    for (int j = 0; j < m_elements.GetSize(); ++j) {
        m_elements[j].SelectPart(kPartNone);
        m_elements[j].Deselect();
    }
    return 0;
}

// Elements hold their own copy of each style value, so this setter and those below store it in the
// set and pass it on. The set's copy matters too, since AddMeasuredPoint styles later elements
// from it; a value stored in only one place would make old and new elements differ.
void CCLPsToLine::SetColor(COLORREF crColor)
{
    m_crColor = crColor;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetColor(crColor);
}

void CCLPsToLine::SetSelectColor(COLORREF crColor)
{
    m_crSelect = crColor;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetSelectColor(crColor);
}

void CCLPsToLine::SetPenStyle(int nStyle)
{
    m_nPenStyle = nStyle;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetPenStyle(nStyle);
}

void CCLPsToLine::SetVisible(int bVisible)
{
    m_bVisible = bVisible;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetVisible(bVisible);
}

void CCLPsToLine::SetFont(LOGFONTW lf)
{
    m_font = lf;
    // The set's label keeps a font of its own besides m_font, so both are updated.
    m_label.m_font = lf;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetFont(lf);
    InvalidateLabel();
}

void CCLPsToLine::SetPrecision(int nDecimals)
{
    m_nDecimals = nDecimals;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetPrecision(nDecimals);
}

void CCLPsToLine::SetLabelMode(int nMode)
{
    m_nLabelMode = nMode;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetLabelMode(nMode);
}

void CCLPsToLine::SetPenWidth(int nWidth)
{
    m_nPenWidth = nWidth;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetPenWidth(nWidth);
}

void CCLPsToLine::SetScale(float fScale)
{
    m_fScale = fScale;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetScale(fScale);
}

void CCLPsToLine::SetLabelBackColor(COLORREF crColor)
{
    m_label.m_crBack = crColor;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetLabelBackColor(crColor);
    InvalidateLabel();
}

void CCLPsToLine::ShowLabelBackground(int bShow)
{
    m_label.m_bShowBackground = bShow;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].ShowLabelBackground(bShow);
    InvalidateLabel();
}

void CCLPsToLine::SetUnit(CString strUnit)
{
    m_strUnit = strUnit;
    for (int j = 0; j < m_elements.GetSize(); ++j)
        m_elements[j].SetUnit(strUnit);
    InvalidateLabel();
}

// Returns the previous mode. Mode 1 reads m_nHandle, so the handle has to be set before this call;
// mode 2 leaves the elements untouched. Unlike MirrorSelection, mode 3 clears the elements' own
// selection, yet DrawElements still shows an element with hit mode 0 in its selected colour while
// the set is selected.
int CCLPsToLine::SetHitMode(int nMode)
{
    const int nOld = m_nHitMode;
    m_nHitMode = nMode;
    if (nMode == 0 || nMode == 3 || nMode == 4) {
        SelectElements(kPartNone);
    } else if (nMode == 1) {
        SelectElements(kPartWhole);
        if (CCLDistance* pElement = ElementOfPoint(m_nHandle - 1))
            pElement->SelectPart(kPartFoot);
    }
    return nOld;
}

int CCLPsToLine::DeleteSelectedParts()
{
    if (m_nCount < 3)
        return 0;
    int nRemoved = 0;
    float* const coords[4] = {m_fX, m_fY, m_fFootX, m_fFootY};
    // Runs from the end, so removing an element does not shift the ones still to be visited.
    for (int j = m_elements.GetSize() - 1; j >= 0; --j) {
        if (m_elements[j].m_nHitMode != 2)
            continue;
        const int point = j + 2;
        if (point >= m_nCount)
            continue;
        // The element and its point go together, or the pairing of element j with point j + 2
        // would break. With 5 points and element 1 selected, point 3 goes: entry 4 moves to 3,
        // entry 4 is zeroed, and the old element 2 becomes element 1, which again matches point 3.
        m_elements.RemoveAt(j);
        for (float* pCoord : coords) {
            std::copy(pCoord + point + 1, pCoord + m_nCount, pCoord + point);
            pCoord[m_nCount - 1] = 0.0f;
        }
        // Lowered only after all four arrays are closed up, because each of them needs the old
        // count.
        --m_nCount;
        ++nRemoved;
    }
    return nRemoved;
}
