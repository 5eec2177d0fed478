// CRulerSplitter: the main frame's client area, a static 2 x 2 splitter that frames the
// picture view with two rulers: the corner pane (0, 0), the horizontal ruler (0, 1), the
// vertical ruler (1, 0) and the document's view (1, 1). Shown, the rulers are 16 pixels thick
// with 3-pixel gaps; hidden, row 0 and column 0 have no size. The user's choice is the
// rulers-shown flag; while the picture is shown reduced the rulers are hidden without changing
// it. The bars between the panes cannot be dragged.
//
// ShowRulers and UpdateRulers only size row 0 and column 0; ApplyRulerLayout lays the panes
// out when those sizes differ from the ones the panes were last laid out at. The view hands
// the rulers their geometry from its size handler, so a layout from there would resize the
// view again: applying once, after the view has settled the rulers' state, ends that.
// Ownership: a member of the main frame; the panes delete themselves with their windows.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CRulerView.h"

#include "mfc/CSplitterWnd.h"

struct CCreateContext;

// What the view hands to the rulers, in this order (eleven 32-bit fields, passed by value).
struct RulerParams {
    int mode;             // 1 vertical ruler repaints, 2 horizontal ruler repaints, 3 marker moves
    int originX, originY; // top-left of the picture or video in the view, in view pixels
    int scrollX, scrollY; // the view's scroll position
    int markerX, markerY; // the mouse position for mode 3
    int width, height;    // picture or frame size in picture pixels
    float zoomX, zoomY;   // screen pixels per picture pixel
};
static_assert(sizeof(RulerParams) == 44, "eleven 32-bit fields");

class CRulerSplitter : public CSplitterWnd {
    DECLARE_DYNAMIC(CRulerSplitter)
public:
    // Thickness of a shown ruler and the gap between panes with rulers shown and hidden.
    static constexpr int kRulerSize = 16;
    static constexpr int kShownGap = 3;
    static constexpr int kHiddenGap = 1;

    CRulerSplitter();
    ~CRulerSplitter() override;

    // Creates the splitter in pParent and its four panes (the view's class from pContext);
    // nonzero on success. The rulers start hidden.
    BOOL CreateClient(CWnd* pParent, CCreateContext* pContext);
    // Sizes row 0 and column 0 for shown or hidden rulers; with bRemember the choice becomes
    // the rulers-shown flag.
    void ShowRulers(BOOL bShow, BOOL bRemember);
    // Lays the panes out when row 0 and column 0 are sized otherwise than at the last layout.
    void ApplyRulerLayout();
    void RecalcLayout() override;
    // Hands the geometry to both rulers; hides them while the picture is shown reduced, shows
    // them otherwise when the flag is set.
    void UpdateRulers(const RulerParams& params);

    BOOL AreRulersWanted() const { return m_bRulersShown; }
    // Whether row 0 and column 0 are sized for shown rulers.
    BOOL AreRulersVisible() const;
    CRulerView* GetRuler(int nOrientation) const;

protected:
    // The bars are fixed: presses and moves do nothing.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bRulersShown = FALSE;
    BOOL m_bLaidOutShown = FALSE; // the panes were last laid out with the rulers shown
};
