// CExportFileList: the composite bar's list of exported files.
#include "CExportFileList.h"

#include "AppStrings.h"
#include "CMessageDlg.h"
#include "IniSettings.h"
#include "OfficeVersion.h"
#include "ProgramFolders.h"

#include "mfc/CGdiObject.h"
#include "win32/commctrl.h"
#include "win32/file.h"
#include "win32/shellapi.h"
#include "win32/window.h"

#include <algorithm>
#include <filesystem>

// Keeps a list of exported Word and Excel files, shows them as icons and opens one on a
// double-click. ScanFolder collects the export folder's files, newest first, while AddFile checks
// a single file, puts its path at a position and updates the control if it exists. OpenFile
// records the chosen entry as the current one and hands it to the shell. The list created last is
// also reachable program-wide through ProgramList until it is destroyed.
BEGIN_MESSAGE_MAP(CExportFileList, CListCtrl)
ON_NOTIFY_REFLECT(NM_DBLCLK, &CExportFileList::OnDblClk)
END_MESSAGE_MAP()

namespace {

constexpr UINT kIdbWordIcon = 251;
constexpr UINT kIdbExcelIcon = 252;
constexpr UINT kIdsFileMissing = 47106;
constexpr UINT kIdsNoProgram = 47107;
constexpr UINT kIdsOpenFailed = 47108;
constexpr int kIconSize = 40;

// Returns a reference to the pointer, so that Create and the destructor can assign through the
// call.
CExportFileList*& ProgramListSlot()
{
    static CExportFileList* pList = nullptr;
    return pList;
}

bool EndsWithNoCase(const CString& str, LPCWSTR pszEnd)
{
    const int nLength = static_cast<int>(wcslen(pszEnd));
    return str.GetLength() >= nLength && str.Right(nLength).CompareNoCase(pszEnd) == 0;
}

// The last-write time; false when no file is there.
bool WriteTime(const CString& strPath, std::filesystem::file_time_type* pTime)
{
    // With an error_code, last_write_time reports a missing file here instead of throwing.
    std::error_code error;
    *pTime = std::filesystem::last_write_time(
        std::filesystem::path(std::wstring(strPath.GetString())), error);
    return !error;
}

void ShowSingleMessage(UINT nID)
{
    CMessageDlg dlg(appcore::LoadAppString(nID), L"Scopyra", FALSE);
    dlg.DoModal();
}

} // namespace

CExportFileList::CExportFileList()
{
    CIniSettings settings;
    m_strFolder = appcore::ExportFolder(settings);
}

CExportFileList::~CExportFileList()
{
    // Another list may have registered itself since, and its entry must survive this one's
    // destruction.
    if (ProgramListSlot() == this)
        ProgramListSlot() = nullptr;
}

CExportFileList* CExportFileList::ProgramList()
{
    return ProgramListSlot();
}

// The caller's style and rectangle are ignored. The window starts with no size, so its owner has
// to move it before anything shows.
BOOL CExportFileList::Create(DWORD /*dwStyle*/, const RECT& /*rect*/, CWnd* pParentWnd, UINT nID)
{
    if (!CListCtrl::Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS |
                               LVS_SINGLESEL,
                           CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    m_images.Create(kIconSize, kIconSize, ILC_COLOR24, 0, 1);
    SetImageList(&m_images, LVSIL_NORMAL);
    m_nCurrentIndex = -1;
    m_strCurrentPath.Empty();
    ProgramListSlot() = this;
    return TRUE;
}

// Returns 1 for Word, 2 for xls, 3 for xlsx and 0 for a file the list doesn't take. Only the
// workbook format of the detected Excel version counts: with an old version, "a.xlsx" gives 0.
int CExportFileList::FileKind(const CString& strName)
{
    if (EndsWithNoCase(strName, L"doc"))
        return 1;
    // One rule for the workbook format, the one the exports name their files by.
    const bool bOld = analysis::IsOldExcelVersion(analysis::CachedExcelVersion());
    if (bOld && EndsWithNoCase(strName, L"xls"))
        return 2;
    if (!bOld && EndsWithNoCase(strName, L"xlsx"))
        return 3;
    return 0;
}

void CExportFileList::ScanFolder()
{
    m_paths.clear();
    WIN32_FIND_DATAW data{};
    // The pattern and the file names are appended directly, so m_strFolder must end with a
    // separator.
    HANDLE hFind = ::FindFirstFileW(m_strFolder + L"*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        // Also drops the "." and ".." entries that the search returns.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            m_paths.push_back(m_strFolder + data.cFileName);
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
    SortByTime();
}

// A bubble sort, newest first; it stops where it is when a file has gone.
void CExportFileList::SortByTime()
{
    size_t nBound = m_paths.size();
    while (nBound > 1) {
        size_t nLastSwap = 0;
        for (size_t i = 0; i + 1 < nBound; ++i) {
            std::filesystem::file_time_type tFirst, tSecond;
            if (!WriteTime(m_paths[i], &tFirst) || !WriteTime(m_paths[i + 1], &tSecond))
                return;
            // Strictly older, so files with equal times keep their order and cause no further
            // passes.
            if (tFirst < tSecond) {
                std::swap(m_paths[i], m_paths[i + 1]);
                nLastSwap = i + 1;
            }
        }
        // Everything from the last swap onwards is already in order, so the next pass stops there;
        // a pass without a swap gives 0 and ends the loop.
        nBound = nLastSwap;
    }
}

void CExportFileList::Rescan()
{
    ScanFolder();
    m_kinds.clear();
    // Both checks let this run before Create has made the image list and the window.
    if (m_images.GetSafeHandle())
        m_images.SetImageCount(0);
    if (m_hWnd)
        DeleteAllItems();
}

// Refuses a path that is already listed, by exact comparison including case. A negative position
// becomes 0 and one past the end appends.
bool CExportFileList::InsertPath(const CString& strPath, int nPosition)
{
    if (std::find(m_paths.begin(), m_paths.end(), strPath) != m_paths.end())
        return false;
    const size_t nAt = std::min(static_cast<size_t>(std::max(nPosition, 0)), m_paths.size());
    m_paths.insert(m_paths.begin() + static_cast<long>(nAt), strPath);
    return true;
}

void CExportFileList::SetIcon(int nImage, int nKind)
{
    CBitmap bitmap;
    // Both workbook kinds share one icon. Replace copies the bitmap into the image list, so the
    // local object may go afterwards.
    if (bitmap.LoadBitmap(nKind == 1 ? kIdbWordIcon : kIdbExcelIcon))
        m_images.Replace(nImage, &bitmap, nullptr);
}

bool CExportFileList::AddFile(CString strPath, int nPosition, CString strCaption)
{
    const DWORD dwAttributes = ::GetFileAttributesW(strPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Without a backslash ReverseFind gives -1, so Mid(0) keeps the whole string.
    const CString strName = strPath.Mid(strPath.ReverseFind(L'/') + 1);
    const int nKind = FileKind(strName);
    if (nKind == 0)
        return false;
    // Taken before the insertion, so n is both the old count and the index of the new last item.
    const int n = static_cast<int>(m_paths.size());
    if (!InsertPath(strPath, nPosition))
        return false;
    // The same limits as in InsertPath, so the kind goes to the position the path got.
    const int nAt = std::clamp(nPosition, 0, n);
    m_kinds.insert(m_kinds.begin() + nAt, nKind);
    if (m_hWnd) {
        m_images.SetImageCount(static_cast<UINT>(n + 1));
        // The new item is added at the end and the contents move, so item i keeps image i. With n
        // = 3 and nAt = 1, item 3 takes the text of 2, item 2 that of 1, and then item 1 gets the
        // new file. Counting down is needed, or a text would be overwritten before it is copied.
        InsertItem(n, L"", n);
        for (int k = n; k > nAt; --k) {
            SetItemText(k, 0, GetItemText(k - 1, 0));
            SetIcon(k, m_kinds[static_cast<size_t>(k)]);
        }
        SetItemText(nAt, 0, strCaption.IsEmpty() ? strName : strCaption);
        SetIcon(nAt, nKind);
        RedrawItems(nAt, n);
    }
    return true;
}

void CExportFileList::OpenFile(int nIndex)
{
    // Index -1 or an empty list clears the current file and opens nothing.
    if (m_paths.empty() || nIndex == -1) {
        m_nCurrentIndex = -1;
        m_strCurrentPath.Empty();
        return;
    }
    const int nLast = static_cast<int>(m_paths.size()) - 1;
    // Other indexes out of range fall to the last file: with 5 paths, 9 becomes 4.
    m_nCurrentIndex = nIndex > nLast || nIndex < 0 ? nLast : nIndex;
    m_strCurrentPath = m_paths[static_cast<size_t>(m_nCurrentIndex)];
    const INT_PTR nResult = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", m_strCurrentPath, nullptr, nullptr, SW_RESTORE));
    // ShellExecuteW reports success with a value above 32. The two specific codes lie below that,
    // so they are tested before the general case.
    if (nResult == SE_ERR_FNF)
        ShowSingleMessage(kIdsFileMissing);
    else if (nResult == SE_ERR_NOASSOC)
        ShowSingleMessage(kIdsNoProgram);
    else if (nResult <= 32)
        ShowSingleMessage(kIdsOpenFailed);
}

// Every double-click opens its item once, as the picture list does.
void CExportFileList::OnDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pInfo = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    // A double-click on empty space reports -1, which would make OpenFile clear the current file.
    if (pInfo->iItem >= 0)
        OpenFile(pInfo->iItem);
    *pResult = 0;
}
