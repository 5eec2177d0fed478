// CExportFileList: the list of exported Word and Excel files on the composite bar's third page,
// an icon-view list control over the export folder, newest first.
//
// The analysis and export features own this class; the composite bar holds one as a member
// and creates it as a child of its tab window (control id 4097). The view copies the scanned
// path list at its initial update and then empties it, and re-adds the files from the oldest
// to the newest at position 0. Every Office export adds its saved file at the top of the
// program's list (the one created last, ProgramList). Items and paths stay parallel: the text
// and icon of item k belong to path k.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CImageList.h"
#include "mfc/CListCtrl.h"
#include "mfc/CString.h"

#include <vector>

class CExportFileList : public CListCtrl {
public:
    // The export folder from the settings; nothing listed.
    CExportFileList();
    ~CExportFileList() override;

    // An icon-view child with auto-arrange, show-selection-always and single selection and a
    // 40 x 40 24-bit image list, nothing opened; the given style is not used.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Re-reads the export folder's files into the path list (newest first) and empties the
    // shown items and images.
    void Rescan();
    // Adds the file at that position (appended when at or beyond the end) when it exists, is
    // of a listed kind and is not listed yet; an empty caption shows the file name. True when
    // an item was added.
    bool AddFile(CString strPath, int nPosition, CString strCaption);
    // Opens the file of the item with the desktop's program; an index beyond the end opens the
    // last. The shell's failures are told in a message.
    void OpenFile(int nIndex);
    // 1 for a Word document ("doc"), 2 or 3 for a workbook of the installed Excel's format
    // (".xls" for the versions up to "11.0", ".xlsx" after them), 0 for anything else.
    static int FileKind(const CString& strName);
    // The list the exports add to: the one created last and not yet destroyed; null if none.
    static CExportFileList* ProgramList();

    std::vector<CString> m_paths; // the scanned or listed paths
    int m_nCurrentIndex = -1;     // the item last opened
    CString m_strCurrentPath;     // the path last opened
    CString m_strFolder;          // the export folder, with its trailing '/'

protected:
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void ScanFolder();
    // False (nothing inserted) when the path is listed already.
    bool InsertPath(const CString& strPath, int nPosition);
    void SortByTime();
    void SetIcon(int nImage, int nKind);

    CImageList m_images;
    std::vector<int> m_kinds; // the file kind of each item, for its icon
};
