// The counting dialogs as the program links them.
#include "CountDialogs.h"

#include "CCountGridDlg.h"
#include "CCountRegionDlg.h"
#include "CCountResultDlg.h"
#include "CManualCountDlg.h"

#include "ProgramFolders.h"

#include "mfc/CWinThread.h"

#include "win32/dialog.h"

// Builds each counting dialog as a local object over the main window, hands it the caller's data
// before DoModal, and returns once the user has closed it. The counter and pictures are passed as
// bare pointers, so the caller must keep them alive during the run. A null pointer argument ends a
// run before a dialog opens, with IDCANCEL where there is a result.
INT_PTR countdialogs::RunManualThreshold(CIMGCount* pCounter, CxImage* pPicture,
                                         CxImage* pSavedCopy, const std::function<void()>& redraw)
{
    if (!pCounter || !pPicture || !pSavedCopy)
        return IDCANCEL;
    CManualCountDlg dialog(AfxGetMainWnd());
    dialog.m_pCounter = pCounter;
    dialog.m_pPicture = pPicture;
    dialog.m_pSavedCopy = pSavedCopy;
    dialog.m_redraw = redraw;
    return dialog.DoModal();
}

INT_PTR countdialogs::RunCountRegion(CIMGCount* pCounter, RegionChoice* pChoice)
{
    if (!pCounter || !pChoice)
        return IDCANCEL;
    CCountRegionDlg dialog(pCounter, AfxGetMainWnd());
    const INT_PTR nResult = dialog.DoModal();
    // The model is read while the dialog object still exists; on any result but IDOK, *pChoice
    // keeps what the caller put there.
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

INT_PTR countdialogs::RunCountGrid(int nCalibration)
{
    CCountGridDlg dialog(appcore::ProgramFolder() + L"scale.ini", nCalibration, AfxGetMainWnd());
    return dialog.DoModal();
}
