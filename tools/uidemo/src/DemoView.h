// CDemoView: the scroll view of the demo. It draws the document's shapes in document
// coordinates (pixels at scale 100), handles the shape commands and checks them in their update
// handlers. Bound to the user-interface thread.
#pragma once

#include "DemoDoc.h"

#include "mfc/CGdiObject.h"
#include "mfc/CScrollView.h"

namespace uidemo {

// Where the view draws, at the document's scale.
CRect ShapeBounds(Shape shape, int nScale);
// The lines' corner points (kLinePoints of them).
constexpr int kLinePoints = 5;
void LinePoints(int nScale, POINT (&points)[kLinePoints]);
// The size of the whole drawing, scrolled when it does not fit.
CSize DrawingSize(int nScale);

constexpr COLORREF kRectangleColor = RGB(40, 80, 220);
constexpr COLORREF kLinesColor = RGB(30, 160, 60);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kPaperColor = RGB(255, 255, 255);

class CDemoView : public CScrollView {
    DECLARE_DYNCREATE(CDemoView)
public:
    CDemoView();
    ~CDemoView() override;

    CDemoDoc* GetDocument() const;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnShape(UINT nID);
    afx_msg void OnUpdateShape(CCmdUI* pCmdUI);
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

private:
    void DrawEllipse(CDC* pDC, const CDemoDoc& doc);
    void DrawRectangle(CDC* pDC, const CDemoDoc& doc);
    void DrawLines(CDC* pDC, const CDemoDoc& doc);
    void DrawText(CDC* pDC, const CDemoDoc& doc);

    CFont m_font;
};

} // namespace uidemo
