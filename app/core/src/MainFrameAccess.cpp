// The main frame and its active view, found through the application's main window.
#include "MainFrameAccess.h"

#include "mfc/CFrameWnd.h"
#include "mfc/CView.h"
#include "mfc/CWinThread.h"

namespace appcore {

CFrameWnd* GetMainFrameWnd()
{
    return DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
}

CView* GetMainActiveView()
{
    CFrameWnd* pFrame = GetMainFrameWnd();
    return pFrame ? pFrame->GetActiveView() : nullptr;
}

} // namespace appcore
