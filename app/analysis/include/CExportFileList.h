// CExportFileList: the list of exported Word and Excel files on the composite bar's third page,
// an icon-view list control over the export folder.
//
// The analysis and export features own this class; the composite bar holds one as a member
// and creates it as a child of its tab window (control id 4097). The view copies the scanned
// path list at its initial update and then empties it.
// Until the Office exports are built, lumivue_analysis lists no file: Rescan finds none and
// AddFile adds none.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CListCtrl.h"
#include "mfc/CString.h"

#include <vector>

class CExportFileList : public CListCtrl {
public:
    CExportFileList();
    ~CExportFileList() override;

    // An icon-view child with auto-arrange, show-selection-always and single selection and a
    // 40 x 40 24-bit image list, nothing selected.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Re-reads the export folder's files into the path list (sorted by file time) and empties
    // the shown items.
    void Rescan();
    // Adds the exported file at that position when it exists, is of a known kind and is not
    // listed yet; an empty caption shows the file name.
    void AddFile(CString strPath, int nPosition, CString strCaption);

    std::vector<CString> m_paths; // the scanned or listed paths
};
