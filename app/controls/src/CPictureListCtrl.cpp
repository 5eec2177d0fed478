// The picture list: folder scan, items with thumbnails, opening, and the context menu.
#include "CPictureListCtrl.h"

#include "AppStrings.h"
#include "CMessageDlg.h"
#include "IniSettings.h"
#include "LumivueMessages.h"
#include "MainFrameAccess.h"
#include "ProgramFolders.h"

#include "guitk/GuiDrawLayer.h"

#include "cximage/CxImage.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CMenu.h"
#include "mfc/CView.h"
#include "mfc/CWaitCursor.h"
#include "mfc/CWindowDCs.h"

#include "win32/file.h"

#include <utility>

// Shows picture files as thumbnails and tells the main frame's active view which one to open. The
// paths, the list items and the image list run in parallel: item i shows image i and stands for
// path i, and AddFile and RemoveFile change all three together. ScanFolder only collects paths,
// and AddFile refuses a path already listed, so scanned paths must be cleared with ClearPaths
// before they are added as items. The current item is the opened picture, while the context item
// is the one the right-click menu works on, and each is kept as an index and a path.
IMPLEMENT_DYNAMIC(CPictureListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CPictureListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &CPictureListCtrl::OnItemChanged)
ON_NOTIFY_REFLECT(NM_DBLCLK, &CPictureListCtrl::OnDblClick)
ON_WM_RBUTTONDOWN()
ON_COMMAND(CPictureListCtrl::kSaveAsCommand, &CPictureListCtrl::OnSaveAs)
ON_COMMAND(CPictureListCtrl::kDeleteCommand, &CPictureListCtrl::OnDelete)
ON_COMMAND(CPictureListCtrl::kRenameCommand, &CPictureListCtrl::OnRename)
END_MESSAGE_MAP()

namespace {

constexpr UINT kIdsConfirmDelete = 47034; // 确定要删除当前的图片文件吗？
constexpr WCHAR kCaption[] = L"Scopyra";

bool EndsWithNoCase(const CString& str, LPCWSTR lpszEnd)
{
    const int nLength = static_cast<int>(wcslen(lpszEnd));
    return str.GetLength() >= nLength && str.Right(nLength).CompareNoCase(lpszEnd) == 0;
}

// Measurement files and pictures: the picture types, and PNG, which the program opens too (a
// GigE camera's snapshots may be PNG).
bool IsListedFile(const CString& strPath)
{
    return EndsWithNoCase(strPath, L"qmmk") || GetPictureFileType(strPath) != 0 ||
           EndsWithNoCase(strPath, L".png");
}

// The last-write time of a file; false when it cannot be read (the file is gone).
bool LastWriteTime(const CString& strPath, ULONGLONG* pTime)
{
    // The directory entry is read instead of opening the file, so this also works on a file
    // another program holds locked.
    WIN32_FIND_DATAW data{};
    HANDLE hFind = FindFirstFileW(strPath, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    *pTime = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
             data.ftLastWriteTime.dwLowDateTime;
    return true;
}

bool FileExists(const CString& strPath)
{
    WIN32_FIND_DATAW data{};
    HANDLE hFind = FindFirstFileW(strPath, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    return true;
}

CString FileNameOf(const CString& strPath)
{
    // ReverseFind gives -1 when there is no slash; the + 1 makes that 0, so a bare name comes back
    // whole.
    return strPath.Mid(strPath.ReverseFind(L'/') + 1);
}

} // namespace

int GetPictureFileType(const CString& strPath)
{
    // The suffixes carry no dot, and case does not matter. The result 0 means "none of these
    // types", which a PNG gets too, so IsListedFile has to test for PNG separately.
    if (EndsWithNoCase(strPath, L"bmp"))
        return CXIMAGE_FORMAT_BMP;
    if (EndsWithNoCase(strPath, L"jpg") || EndsWithNoCase(strPath, L"jpeg"))
        return CXIMAGE_FORMAT_JPG;
    if (EndsWithNoCase(strPath, L"tif") || EndsWithNoCase(strPath, L"tiff"))
        return CXIMAGE_FORMAT_TIF;
    return 0;
}

CRect CPictureListCtrl::ThumbnailPlacement(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return CRect(0, 0, 0, 0);
    // The longer side fills the cell and the other is scaled and centred. A 400 x 200 picture has
    // r = 0.5, so it takes the full width, half of kThumbSize in height, and starts a quarter of
    // the way down.
    const float r = static_cast<float>(nHeight) / static_cast<float>(nWidth);
    if (r > 1.0f) {
        const int cx = static_cast<int>(static_cast<float>(kThumbSize) / r);
        const int x = (kThumbSize - cx) / 2;
        return CRect(x, 0, x + cx, kThumbSize);
    }
    const int cy = static_cast<int>(r * static_cast<float>(kThumbSize));
    const int y = (kThumbSize - cy) / 2;
    return CRect(0, y, kThumbSize, y + cy);
}

namespace {

CString ProgramPictureFolder()
{
    CIniSettings settings;
    return appcore::PictureFolder(settings);
}

} // namespace

// The folder is taken from the settings once, when the control is constructed.
CPictureListCtrl::CPictureListCtrl() : m_strPictureFolder(ProgramPictureFolder()) {}

CPictureListCtrl::~CPictureListCtrl() = default;

BOOL CPictureListCtrl::Create(DWORD /*dwStyle*/, const RECT& /*rect*/, CWnd* pParentWnd, UINT nID)
{
    // The caller's style and rectangle are ignored. The control starts with size zero, so it has
    // to be moved into place before anything can be seen.
    const DWORD dwStyle =
        WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
    if (!CListCtrl::Create(dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // The images are 24-bit without a mask, which is why the Replace calls pass no mask bitmap.
    if (!m_images.Create(kThumbSize, kThumbSize, ILC_COLOR24, 0, 1))
        return FALSE;
    SetImageList(&m_images, LVSIL_NORMAL);
    m_pOwner = pParentWnd;
    m_nCurrent = m_nContext = -1;
    m_strCurrentPath.Empty();
    m_strContextPath.Empty();
    return TRUE;
}

void CPictureListCtrl::SetOpenOnSelect()
{
    m_bOpenOnSelect = TRUE;
}

// --- Folder scan ---

void CPictureListCtrl::ScanFolder()
{
    // Clearing comes first, so a folder that cannot be read leaves an empty list and not the old
    // one.
    m_paths.clear();
    WIN32_FIND_DATAW data{};
    // The pattern and the file names are appended directly, so the folder string must end with a
    // separator.
    HANDLE hFind = FindFirstFileW(m_strPictureFolder + L"*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString strName(data.cFileName);
        if (strName == L"." || strName == L".." ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        if (IsListedFile(strName))
            m_paths.push_back(m_strPictureFolder + strName);
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
    SortPathsNewestFirst();
}

// A bubble sort that keeps equal times in their order; a file whose time cannot be read (it is
// gone) stops the sort where it is.
void CPictureListCtrl::SortPathsNewestFirst()
{
    // Nothing after the last swap of a pass is out of order, so the next pass ends there. Times 1,
    // 3, 2 become 3, 2, 1 in the first pass with the last swap at 2; the second pass compares one
    // pair, swaps nothing, and nEnd = 0 ends the loop.
    size_t nEnd = m_paths.size();
    while (nEnd > 1) {
        size_t nLastSwap = 0;
        for (size_t i = 1; i < nEnd; ++i) {
            ULONGLONG first = 0;
            ULONGLONG second = 0;
            // Both times are read from the disk for each comparison, so a long list costs many
            // file lookups.
            if (!LastWriteTime(m_paths[i - 1], &first) || !LastWriteTime(m_paths[i], &second))
                return;
            if (first < second) {
                std::swap(m_paths[i - 1], m_paths[i]);
                nLastSwap = i;
            }
        }
        nEnd = nLastSwap;
    }
}

void CPictureListCtrl::Reset()
{
    // Afterwards the paths hold the scan's result while the control has no items, so indices into
    // the two do not match until the list is filled again.
    ScanFolder();
    m_images.SetImageCount(0);
    DeleteAllItems();
}

void CPictureListCtrl::ClearPaths()
{
    m_paths.clear();
}

// --- Items ---

BOOL CPictureListCtrl::AddFile(CString strPath, int nPosition, CString strDisplayName)
{
    if (!FileExists(strPath))
        return FALSE;
    // The comparison is case-sensitive, so the same file spelled with other capitals counts as a
    // new path.
    for (const CString& strListed : m_paths)
        if (strListed == strPath)
            return FALSE;
    const int nCount = static_cast<int>(m_paths.size());
    // A negative position or one past the end appends. With 3 paths and position 1, nAt is 1: a
    // fourth item is added at index 3, items 1 and 2 are copied to 2 and 3, and item 1 is then
    // filled with the new file.
    const int nAt = (nPosition < 0 || nPosition >= nCount) ? nCount : nPosition;
    m_paths.insert(m_paths.begin() + nAt, strPath);

    m_images.SetImageCount(static_cast<UINT>(nCount + 1));
    // The new item always goes to the end with the image of the same index. Contents are moved
    // between the items instead, which keeps item i on image i.
    InsertItem(nCount, L"", nCount);
    ShiftItemsUp(nAt, nCount);
    // The current and context items stay with their files.
    if (m_nCurrent >= nAt)
        ++m_nCurrent;
    if (m_nContext >= nAt)
        ++m_nContext;
    SetItemText(nAt, 0, strDisplayName.IsEmpty() ? FileNameOf(strPath) : strDisplayName);
    DrawThumbnail(strPath, nAt);
    // Replacing a picture inside the image list does not repaint the items that use it, so they
    // are redrawn explicitly.
    RedrawItems(0, nCount);
    return TRUE;
}

// The selection and focus move with the items, so a highlighted thumbnail stays the picture
// it was (no item is opened by the move).
void CPictureListCtrl::ShiftItemsUp(int nFrom, int nTo)
{
    constexpr UINT kStates = LVIS_SELECTED | LVIS_FOCUSED;
    CClientDC dcScreen(this);
    // Moving the selection raises item-changed notifications like a click does; the flag makes
    // OnItemChanged ignore them.
    m_bShifting = TRUE;
    // The loop runs from the end downwards, so each item is read before its lower neighbour is
    // copied over it.
    for (int i = nTo - 1; i >= nFrom; --i) {
        SetItemState(i + 1, GetItemState(i, kStates), kStates);
        SetItemText(i + 1, 0, GetItemText(i, 0));
        CDC dc;
        CBitmap bitmap;
        dc.CreateCompatibleDC(&dcScreen);
        // The bitmap is made from the window's DC because a fresh memory DC holds a monochrome
        // bitmap, and one compatible with it would be monochrome too.
        bitmap.CreateCompatibleBitmap(&dcScreen, kThumbSize, kThumbSize);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        m_images.Draw(&dc, i, CPoint(0, 0), ILD_NORMAL);
        // The bitmap must be out of the DC before the image list can take it in Replace.
        dc.SelectObject(pOld);
        m_images.Replace(i + 1, &bitmap, nullptr);
    }
    // The new item starts unselected.
    if (nFrom < nTo)
        SetItemState(nFrom, 0, kStates);
    m_bShifting = FALSE;
}

// Draws the picture centred on a white cell with a grey frame and stores it as image nImage, which
// must exist already. A file that cannot be loaded still gets the white framed cell, so AddFile
// succeeds for it.
void CPictureListCtrl::DrawThumbnail(const CString& strPath, int nImage)
{
    CClientDC dcScreen(this);
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(&dcScreen);
    bitmap.CreateCompatibleBitmap(&dcScreen, kThumbSize, kThumbSize);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    const CRect rectCell(0, 0, kThumbSize, kThumbSize);
    dc.FillSolidRect(&rectCell, GuiDrawLayer::GetRGBColorWhite());
    CxImage picture;
    // For a type of 0, as PNG has, CxImage finds the format out from the file itself.
    if (picture.Load(strPath, static_cast<DWORD>(GetPictureFileType(strPath))) &&
        picture.IsValid()) {
        const CRect rect = ThumbnailPlacement(static_cast<int>(picture.GetWidth()),
                                              static_cast<int>(picture.GetHeight()));
        picture.Stretch(dc.GetSafeHdc(), rect.left, rect.top, rect.Width(), rect.Height(), SRCCOPY);
    }
    CBrush brush(GuiDrawLayer::GetRGBColorGrayText());
    dc.FrameRect(&rectCell, &brush);
    dc.SelectObject(pOld);
    m_images.Replace(nImage, &bitmap, nullptr);
}

// After the removal the same picture stays current when an earlier item went; when the current
// item itself went, the one that took its place (or the new last one) becomes current.
void CPictureListCtrl::RemoveFile(CString strPath)
{
    int nRemoved = -1;
    for (int i = 0; i < static_cast<int>(m_paths.size()); ++i)
        if (m_paths[static_cast<size_t>(i)] == strPath)
            nRemoved = i;
    // An unlisted path changes nothing and opens nothing.
    if (nRemoved < 0)
        return;
    const int nOldCount = GetItemCount();
    // Removing an image moves the later ones down by one, so the items keep their image indices
    // and only the labels must be copied. With 4 items and index 1 removed, labels 2 and 3 go to 1
    // and 2, and the now surplus item 3 is deleted.
    m_images.Remove(nRemoved);
    for (int i = nRemoved; i + 1 < nOldCount; ++i)
        SetItemText(i, 0, GetItemText(i + 1, 0));
    DeleteItem(nOldCount - 1);
    m_paths.erase(m_paths.begin() + nRemoved);

    const int nCount = static_cast<int>(m_paths.size());
    // If the last of 4 items was current and is removed, nCount is 3 and the current index goes
    // from 3 to 2. If the only item goes, the index stays 0 and OpenItem resets it to -1 because
    // the list is empty.
    if (m_nCurrent > nRemoved)
        --m_nCurrent;
    else if (m_nCurrent >= nCount && m_nCurrent > 0)
        m_nCurrent = nCount - 1;
    // This runs even if another item was removed, so the view is sent the current picture again.
    OpenItem(m_nCurrent);
}

void CPictureListCtrl::OpenItem(int nIndex)
{
    // Clearing the current item sends no message to the view. An index past the end opens the last
    // picture, and -1 is the only negative index allowed.
    if (m_paths.empty() || nIndex == -1) {
        m_nCurrent = -1;
        m_strCurrentPath.Empty();
        return;
    }
    const int nCount = static_cast<int>(m_paths.size());
    m_nCurrent = nIndex >= nCount ? nCount - 1 : nIndex;
    m_strCurrentPath = m_paths[static_cast<size_t>(m_nCurrent)];
    // The message carries no path, so index and path must be set before it is sent.
    SendToActiveView(WM_OPENPICTURE, 0);
}

void CPictureListCtrl::RenameItem(int nIndex, CString strNewPath)
{
    // Only the stored paths change here; the file on the disk is not touched.
    if (nIndex >= 0 && nIndex < static_cast<int>(m_paths.size())) {
        m_paths[static_cast<size_t>(nIndex)] = strNewPath;
        if (nIndex == m_nCurrent)
            m_strCurrentPath = strNewPath;
    }
    m_strContextPath = strNewPath;
}

void CPictureListCtrl::SendToActiveView(UINT nMessage, WPARAM wParam)
{
    // Without an active view the message is dropped. SendMessage returns only after the view has
    // handled it, which OnDelete relies on.
    if (CView* pView = appcore::GetMainActiveView())
        pView->SendMessage(nMessage, wParam, 0);
}

// --- Mouse and context menu ---

void CPictureListCtrl::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* pInfo = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // Only the change from unselected to selected opens a picture; focus changes and deselection
    // are ignored.
    if (m_bOpenOnSelect && !m_bShifting && (pInfo->uChanged & LVIF_STATE) &&
        (pInfo->uNewState & LVIS_SELECTED) && !(pInfo->uOldState & LVIS_SELECTED))
        OpenItem(pInfo->iItem);
    *pResult = 0;
}

// One notification per double-click, and one opening for it.
void CPictureListCtrl::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMITEMACTIVATE* pInfo = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    // A double-click beside the items reports index -1, which OpenItem would take as a request to
    // clear the current picture.
    if (pInfo->iItem >= 0)
        OpenItem(pInfo->iItem);
    *pResult = 0;
}

// The menu is for the item under the pointer, which becomes the selection mark; a press
// beside the items takes the selection mark as it is.
void CPictureListCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bContextMenu) {
        CListCtrl::OnRButtonDown(nFlags, point);
        return;
    }
    if (const int nHit = HitTest(point); nHit >= 0) {
        // With opening on selection enabled, selecting a new item here also opens it, through
        // OnItemChanged.
        SetItemState(nHit, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SetSelectionMark(nHit);
    }
    const int nItem = GetSelectionMark();
    if (nItem >= 0 && nItem < static_cast<int>(m_paths.size())) {
        // The context item is stored before the menu appears, because the chosen command reaches
        // its handler as a separate message and works from these members.
        m_nContext = nItem;
        m_strContextPath = m_paths[static_cast<size_t>(nItem)];
        CMenu menu;
        if (menu.LoadMenu(kContextMenuId)) {
            if (CMenu* pPopup = menu.GetSubMenu(0)) {
                CPoint ptScreen = point;
                ClientToScreen(&ptScreen);
                pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y,
                                       this);
            }
        }
    }
    CListCtrl::OnRButtonDown(nFlags, point);
}

// Save-as and rename are the view's commands on the context file.
void CPictureListCtrl::OnSaveAs()
{
    SendToActiveView(WM_COMMAND, kSaveAsCommand);
}

void CPictureListCtrl::OnRename()
{
    // Any mouse capture still held is given up before the view takes over.
    ReleaseCapture();
    SendToActiveView(WM_COMMAND, kRenameCommand);
}

void CPictureListCtrl::OnDelete()
{
    ReleaseCapture();
    CMessageDlg dlg(appcore::LoadAppString(kIdsConfirmDelete), kCaption, TRUE, this);
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    // RemoveFile first opens the neighbouring picture if the deleted one was current, and only
    // then does the view get the delete command. The context path stays set until the view has
    // returned and is cleared last.
    const CString strPath = m_strContextPath;
    RemoveFile(strPath);
    SendToActiveView(WM_COMMAND, kDeleteCommand);
    m_nContext = -1;
    m_strContextPath.Empty();
}
