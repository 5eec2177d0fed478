// CPictureListCtrl: the picture list of the composite bar: one 140 x 140 thumbnail per picture
// or measurement file that is open, in an icon-view list. Item n shows paths[n] (its display
// name and image n); no path occurs twice. The one exception is the time between Reset and
// ClearPaths, when the paths hold the scanned picture folder and the list is empty: the view
// takes them as the pictures to load at start-up.
//
// Opening an item makes it current and sends WM_OPENPICTURE to the main frame's active view,
// which reads GetCurrentPath. A double-click opens the item once; with the open-on-select flag
// (the image fusion dialog's) a plain selection opens it too. A right-click opens the context
// menu (menu 247) for the item under the selection mark: save as, delete, rename.
//
// Ownership: a member of its parent object (the composite bar, or a dialog); the image list
// is a member. Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CGeometry.h"
#include "mfc/CImageList.h"
#include "mfc/CListCtrl.h"
#include "mfc/CString.h"

#include <vector>

// The picture type of a path by its ending (case-insensitive): 1 "bmp", 2 "jpg" or "jpeg",
// 3 "tif" or "tiff", 0 otherwise.
int GetPictureFileType(const CString& strPath);

class CPictureListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CPictureListCtrl)
public:
    // Side of a thumbnail cell in pixels.
    static constexpr int kThumbSize = 140;
    // The context menu and its commands.
    static constexpr UINT kContextMenuId = 247;
    static constexpr UINT kSaveAsCommand = 32847;
    static constexpr UINT kDeleteCommand = 32848;
    static constexpr UINT kRenameCommand = 32849;

    // Where a picture of that size is drawn inside its thumbnail cell: the longer side fills
    // the cell, the other is scaled and centred.
    static CRect ThumbnailPlacement(int nWidth, int nHeight);

    // Empty paths, open-on-select off, the picture folder of the application.
    CPictureListCtrl();
    ~CPictureListCtrl() override;

    // Creates the list as a visible icon-view child of the parent (auto-arrange, show selection
    // always, single selection, empty rectangle; dwStyle and rect are not used) with a 140 x 140
    // 24-bit image list; the parent becomes the owner window.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetOpenOnSelect();
    // Turns the context menu off: its commands act on the view's own picture files, so a list
    // of other files (the fusion dialog's) must not offer them.
    void SetNoContextMenu() { m_bContextMenu = FALSE; }

    // Fills the paths from the picture folder: pictures and measurement files, newest first.
    void ScanFolder();
    // ScanFolder, then removes every thumbnail and every item.
    void Reset();
    // Empties the paths; items and thumbnails stay.
    void ClearPaths();
    // Adds the file at nPosition (appended when not smaller than the count) with its
    // thumbnail; FALSE when no file is at the path or it is listed already.
    BOOL AddFile(CString strPath, int nPosition, CString strDisplayName);
    // Removes the item of that path and opens the item that is current afterwards.
    void RemoveFile(CString strPath);
    // Makes item nIndex current (the last one when nIndex is larger) and tells the active
    // view; with no items or nIndex -1 nothing is current.
    void OpenItem(int nIndex);
    // Replaces the path of item nIndex (and the current path when it is current); the context
    // path becomes the new path.
    void RenameItem(int nIndex, CString strNewPath);

    const std::vector<CString>& GetPaths() const { return m_paths; }
    int GetCurrentIndex() const { return m_nCurrent; }
    CString GetCurrentPath() const { return m_strCurrentPath; }
    int GetContextIndex() const { return m_nContext; }
    CString GetContextPath() const { return m_strContextPath; }
    CString GetPictureFolder() const { return m_strPictureFolder; }
    void SetPictureFolder(const CString& strFolder) { m_strPictureFolder = strFolder; }
    CImageList& GetThumbnails() { return m_images; }

protected:
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSaveAs();
    afx_msg void OnDelete();
    afx_msg void OnRename();
    DECLARE_MESSAGE_MAP()

private:
    // Draws the thumbnail of the file into image nImage.
    void DrawThumbnail(const CString& strPath, int nImage);
    // Shifts the texts and images of items nFrom .. nTo - 1 up by one.
    void ShiftItemsUp(int nFrom, int nTo);
    void SortPathsNewestFirst();
    // Sends a command to the main frame's active view.
    void SendToActiveView(UINT nMessage, WPARAM wParam);

    BOOL m_bOpenOnSelect = FALSE;
    BOOL m_bContextMenu = TRUE;
    CImageList m_images;
    CWnd* m_pOwner = nullptr; // borrowed: the parent given to Create
    int m_nCurrent = -1;
    CString m_strCurrentPath;
    CString m_strPictureFolder;
    std::vector<CString> m_paths;
    int m_nContext = -1;
    CString m_strContextPath;
    BOOL m_bShifting = FALSE; // items move: their selection changes open nothing
};
