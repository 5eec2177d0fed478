// CPageTabCtrl: the tab control of Lumivue's tabbed dialogs, whose pages are child dialogs
// over the area below the tab row. Its background erase covers the tab row and the 2-pixel
// line under it only, so a repaint of the control never paints over a page; with no tabs the
// whole control is erased as usual. The owning dialog inserts the tabs and shows its pages.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CCommonControls.h"

class CPageTabCtrl : public CTabCtrl {
    DECLARE_DYNAMIC(CPageTabCtrl)
public:
    CPageTabCtrl();
    ~CPageTabCtrl() override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
