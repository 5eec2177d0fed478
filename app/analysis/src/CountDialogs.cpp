// The counting dialogs as the program links them. The manual threshold dialog is not built yet
// and refuses: IDCANCEL and nothing changed.
#include "CountDialogs.h"

#include "CCountRegionDlg.h"
#include "CCountResultDlg.h"

#include "mfc/CWinThread.h"

#include "win32/dialog.h"

INT_PTR countdialogs::RunManualThreshold(CIMGCount* /*pCounter*/, CxImage* /*pPicture*/,
                                         CxImage* /*pSavedCopy*/,
                                         const std::function<void()>& /*redraw*/)
{
    return IDCANCEL;
}

INT_PTR countdialogs::RunCountRegion(CIMGCount* pCounter, RegionChoice* pChoice)
{
    if (!pCounter || !pChoice)
        return IDCANCEL;
    CCountRegionDlg dialog(pCounter, AfxGetMainWnd());
    const INT_PTR nResult = dialog.DoModal();
    if (nResult == IDOK)
        *pChoice = RegionChoice{dialog.m_model.mode, dialog.m_model.x, dialog.m_model.y,
                                dialog.m_model.width, dialog.m_model.height};
    return nResult;
}

void countdialogs::RunCountResults(int nWidth, int nHeight, CIMGCount* pCounter, float fScale,
                                   int nDecimals, const CString& strUnit)
{
    if (!pCounter)
        return;
    CCountResultDlg dialog(AfxGetMainWnd());
    dialog.SetPictureSize(nWidth, nHeight);
    dialog.SetCounter(pCounter);
    dialog.SetCalibration(fScale, nDecimals, strUnit);
    dialog.DoModal();
}
