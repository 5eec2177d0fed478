// CExportFileList while the Office exports are not built: no exported file exists, so the list
// shows none.
#include "CExportFileList.h"

#include "win32/commctrl.h"

BOOL CExportFileList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CListCtrl::Create(dwStyle | LVS_ICON | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS |
                                 LVS_SINGLESEL,
                             rect, pParentWnd, nID);
}

void CExportFileList::Rescan()
{
    m_paths.clear();
    if (m_hWnd)
        DeleteAllItems();
}

void CExportFileList::AddFile(CString /*strPath*/, int /*nPosition*/, CString /*strCaption*/) {}
