// The demo's view: shapes and text, scrolled.
#include "DemoView.h"

#include "DemoIds.h"

#include "mfc/CCmdUI.h"
#include "mfc/CDC.h"

namespace uidemo {

namespace {

// Turns the document's state into a scrolled drawing and the shape commands into changes of that
// document. Fixed coordinates are scaled by a percentage, 100 being full size, so drawing,
// highlight and scroll range agree. No shape state is kept here: painting, toggling and the update
// handler ask the document each time. OnUpdate refreshes the scroll range and invalidates the
// view, which leads to OnDraw.
int Scaled(int value, int nScale)
{
    // Multiplying first keeps the precision: 160 at scale 75 gives 120, while 160 / 100 * 75 would
    // give 75.
    return value * nScale / 100;
}

Shape ShapeOfCommand(UINT nID)
{
    // Needs the shape command ids to be consecutive and in the order of the Shape values.
    return static_cast<Shape>(nID - ID_SHAPE_ELLIPSE);
}

} // namespace

CRect ShapeBounds(Shape shape, int nScale)
{
    // At scale 100, in document pixels.
    static const RECT kBounds[kShapeCount] = {
        {40, 40, 200, 160}, {240, 40, 400, 160}, {40, 200, 360, 260}, {40, 290, 400, 330}};
    // The shape's value is the row index, so the rows must stay in the order of Shape.
    const RECT& r = kBounds[static_cast<size_t>(shape)];
    return CRect(Scaled(r.left, nScale), Scaled(r.top, nScale), Scaled(r.right, nScale),
                 Scaled(r.bottom, nScale));
}

void LinePoints(int nScale, POINT (&points)[kLinePoints])
{
    // The zigzag fills the third row of kBounds exactly (x 40-360, y 200-260); change both
    // together or the highlight no longer fits the lines.
    static const POINT kPoints[kLinePoints] = {
        {40, 260}, {120, 200}, {200, 260}, {280, 200}, {360, 260}};
    for (int i = 0; i < kLinePoints; ++i)
        points[i] = {Scaled(kPoints[i].x, nScale), Scaled(kPoints[i].y, nScale)};
}

CSize DrawingSize(int nScale)
{
    return CSize(Scaled(1200, nScale), Scaled(900, nScale));
}

IMPLEMENT_DYNCREATE(CDemoView, CScrollView)

BEGIN_MESSAGE_MAP(CDemoView, CScrollView)
ON_WM_ERASEBKGND()
ON_COMMAND_RANGE(ID_SHAPE_ELLIPSE, ID_SHAPE_TEXT, &CDemoView::OnShape)
ON_UPDATE_COMMAND_UI_RANGE(ID_SHAPE_ELLIPSE, ID_SHAPE_TEXT, &CDemoView::OnUpdateShape)
ON_COMMAND(ID_SHAPE_RESET, &CDemoView::OnReset)
END_MESSAGE_MAP()

CDemoView::CDemoView() = default;

CDemoView::~CDemoView() = default;

CDemoDoc* CDemoView::GetDocument() const
{
    return DYNAMIC_DOWNCAST(CDemoDoc, CView::GetDocument());
}

void CDemoView::OnInitialUpdate()
{
    // The size is in tenths of a point, so this is 14 point. The base call below leads to
    // OnUpdate, which sets the first scroll sizes.
    m_font.CreatePointFont(140, L"Sans");
    CScrollView::OnInitialUpdate();
}

void CDemoView::OnUpdate(CView*, LPARAM, CObject*)
{
    // A changed scale changes the drawing's extent: at 50 it is 600 by 450 pixels.
    if (const CDemoDoc* pDoc = GetDocument())
        SetScrollSizes(MM_TEXT, DrawingSize(pDoc->GetScale()));
    Invalidate();
}

BOOL CDemoView::OnEraseBkgnd(CDC*)
{
    return TRUE; // OnDraw paints every pixel
}

void CDemoView::OnDraw(CDC* pDC)
{
    const CDemoDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    // Stands in for the skipped background erase, so it must come before the shapes.
    pDC->FillSolidRect(&rectClip, kPaperColor);
    if (pDoc->IsShown(Shape::Ellipse))
        DrawEllipse(pDC, *pDoc);
    if (pDoc->IsShown(Shape::Rectangle))
        DrawRectangle(pDC, *pDoc);
    if (pDoc->IsShown(Shape::Lines))
        DrawLines(pDC, *pDoc);
    if (pDoc->IsShown(Shape::Text))
        DrawText(pDC, *pDoc);
    // A negative highlight means none. The 6-pixel margin stays the same at every scale.
    if (pDoc->GetHighlight() >= 0) {
        CRect rect = ShapeBounds(static_cast<Shape>(pDoc->GetHighlight()), pDoc->GetScale());
        rect.InflateRect(6, 6);
        pDC->DrawFocusRect(&rect);
    }
}

void CDemoView::DrawEllipse(CDC* pDC, const CDemoDoc& doc)
{
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CBrush brush(doc.GetEllipseColor());
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Ellipse(ShapeBounds(Shape::Ellipse, doc.GetScale()));
    // The old objects go back before the local pen and brush are destroyed, since a GDI object
    // must not be deleted while selected.
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void CDemoView::DrawRectangle(CDC* pDC, const CDemoDoc& doc)
{
    // A dashed pen of this kind needs width 1; wider ones draw solid.
    CPen pen(PS_DASH, 1, RGB(0, 0, 0));
    CBrush brush(kRectangleColor);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(ShapeBounds(Shape::Rectangle, doc.GetScale()));
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void CDemoView::DrawLines(CDC* pDC, const CDemoDoc& doc)
{
    POINT points[kLinePoints];
    LinePoints(doc.GetScale(), points);
    CPen pen(PS_SOLID, 5, kLinesColor);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->Polyline(points, kLinePoints);
    pDC->SelectObject(pOldPen);
}

void CDemoView::DrawText(CDC* pDC, const CDemoDoc& doc)
{
    // Without a created font the device context keeps its current one, and the null pointer skips
    // the restore below.
    CFont* pOldFont = m_font.GetSafeHandle() ? pDC->SelectObject(&m_font) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kTextColor);
    const CRect rect = ShapeBounds(Shape::Text, doc.GetScale());
    const CString& strCaption = doc.GetCaption();
    pDC->TextOut(rect.left, rect.top, strCaption, strCaption.GetLength());
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CDemoView::OnShape(UINT nID)
{
    // Toggles the shape by passing the opposite of its present state.
    if (CDemoDoc* pDoc = GetDocument())
        pDoc->Show(ShapeOfCommand(nID), !pDoc->IsShown(ShapeOfCommand(nID)));
}

void CDemoView::OnUpdateShape(CCmdUI* pCmdUI)
{
    const CDemoDoc* pDoc = GetDocument();
    pCmdUI->Enable(pDoc != nullptr);
    pCmdUI->SetCheck(pDoc && pDoc->IsShown(ShapeOfCommand(pCmdUI->m_nID)));
}

void CDemoView::OnReset()
{
    if (CDemoDoc* pDoc = GetDocument())
        pDoc->Reset();
}

} // namespace uidemo
