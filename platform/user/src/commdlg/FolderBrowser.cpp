// SHBrowseForFolderW on Qt's directory dialog, and item id lists.
//
// The browser is a hidden window of the calling thread while it runs, so that the caller's
// callback can send it BFFM_SETSELECTIONW after BFFM_INITIALIZED as on Windows; the folder
// selected that way is where the dialog opens.
//
// An item id list here is a block of malloc'ed memory: a 32-bit mark and the folder's path.
#include "commdlg/CommonDialogSupport.h"
#include "commdlg/QtModal.h"

#include "controls/Control.h"

#include <QFileDialog>

#include <cstdlib>
#include <cstring>
#include <cwchar>

// A folder choice travels from the caller's root list, through a BrowserState that the callback
// may change, to the hook or Qt's directory dialog, and back as a newly allocated list. The
// browser window reaches the state through its user data, so the pointer must be stored before the
// callback runs and the window destroyed before the state goes out of scope. The list functions
// share one layout and check its mark before reading a path.
struct _ITEMIDLIST {
    uint32_t mark;
    // Declared with one element, but ILCreateFromPathW allocates enough memory after it for the
    // whole path and its terminator.
    WCHAR path[1];
};

namespace platform::user {

namespace {

constexpr uint32_t kListMark = 0x4C444950; // "PIDL"
const wchar_t kBrowserClass[] = L"PlatformUserFolderBrowser";
constexpr size_t kMaxPathChars = 32768;

struct BrowserState {
    // Starts as the path of pidlRoot and may be replaced by BFFM_SETSELECTIONW during the
    // callback.
    std::wstring selection;
    std::wstring status;
    bool okEnabled = true;
};

// A null list or one without the mark gives an empty path, so callers have a single failure value
// to test.
std::wstring PathOfList(PCIDLIST_ABSOLUTE list)
{
    if (!list || list->mark != kListMark)
        return {};
    return BoundedText(list->path, kMaxPathChars);
}

LRESULT CALLBACK BrowserProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // This is null for messages that arrive during window creation, before SHBrowseForFolderW
    // stores the pointer.
    auto* state = reinterpret_cast<BrowserState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case BFFM_SETSELECTIONW:
        // wParam tells what lParam holds: nonzero for a path string, zero for an item id list.
        if (state)
            state->selection = wParam
                                   ? BoundedText(reinterpret_cast<LPCWSTR>(lParam), kMaxPathChars)
                                   : PathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
        return TRUE;
    case BFFM_SETSTATUSTEXTW:
        if (state)
            state->status = BoundedText(reinterpret_cast<LPCWSTR>(lParam), 1024);
        return TRUE;
    case BFFM_ENABLEOK:
        if (state)
            state->okEnabled = lParam != 0;
        return TRUE;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void RegisterBrowserClass()
{
    static std::once_flag once;
    // The window class is registered once, even when several threads open their first browser
    // together.
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &BrowserProc;
        wc.lpszClassName = kBrowserClass;
        RegisterClassExW(&wc);
    });
}

CommonDialogResult RunQtFolderDialog(const std::wstring& title, const std::wstring& start,
                                     UINT flags)
{
    CommonDialogResult result = CommonDialogResult::Cancel();
    RunModalOnQtThread([&] {
        QFileDialog::Options options = QFileDialog::ShowDirsOnly;
        if (flags & BIF_BROWSEINCLUDEFILES)
            options = {};
        QString chosen =
            QFileDialog::getExistingDirectory(nullptr, ToQString(title), ToQString(start), options);
        // getExistingDirectory returns an empty string on cancel, which leaves result as Cancel.
        if (chosen.isEmpty())
            return;
        result.ok = true;
        result.folder = FromQString(chosen);
    });
    return result;
}

// Trailing slashes are removed first, so "/home/docs/" gives "docs" and not an empty name. The
// root "/" is kept whole.
std::wstring LastPart(std::wstring path)
{
    while (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

} // namespace

} // namespace platform::user

using namespace platform::user;

PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR pszPath)
{
    std::wstring path = BoundedText(pszPath, kMaxPathChars);
    if (path.empty())
        return nullptr;
    // The header before path plus the characters and their terminator: "/tmp" needs 4 bytes and
    // five WCHARs.
    size_t bytes = offsetof(ITEMIDLIST, path) + (path.size() + 1) * sizeof(WCHAR);
    auto* list = static_cast<ITEMIDLIST*>(std::malloc(bytes));
    if (!list)
        return nullptr;
    list->mark = kListMark;
    std::wmemcpy(list->path, path.c_str(), path.size() + 1);
    return list;
}

// Pairs with the malloc in ILCreateFromPathW; a null list is accepted, as free ignores it.
void ILFree(LPITEMIDLIST pidl)
{
    std::free(pidl);
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath)
{
    if (!pszPath)
        return FALSE;
    std::wstring path = PathOfList(pidl);
    // The caller's buffer is taken to hold MAX_PATH characters, so the longest path that fits is
    // one shorter. On failure the buffer is set to an empty string.
    if (path.empty() || path.size() >= MAX_PATH) {
        pszPath[0] = 0;
        return FALSE;
    }
    std::wmemcpy(pszPath, path.c_str(), path.size() + 1);
    return TRUE;
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW lpbi)
{
    if (!lpbi)
        return nullptr;
    RegisterBrowserClass();
    BrowserState state;
    state.selection = PathOfList(lpbi->pidlRoot);
    HWND browser =
        CreateWindowExW(0, kBrowserClass, BoundedText(lpbi->lpszTitle, 1024).c_str(), WS_POPUP, 0,
                        0, 0, 0, lpbi->hwndOwner, nullptr, nullptr, nullptr);
    if (browser)
        SetWindowLongPtrW(browser, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    // The callback runs before state.selection is read below, so a folder it selects reaches both
    // the record and the dialog.
    if (browser && lpbi->lpfn)
        lpbi->lpfn(browser, BFFM_INITIALIZED, 0, lpbi->lParam);
    ShownDialog record;
    record.kind = ShownKind::Folder;
    record.caption = BoundedText(lpbi->lpszTitle, 1024);
    record.flags = lpbi->ulFlags;
    record.initialPath = state.selection;
    CommonDialogResult result;
    if (AskCommonDialogHook(&record, &result) == HookOutcome::User) {
        result = RunQtFolderDialog(record.caption, state.selection, lpbi->ulFlags);
        record.result = result.ok ? TRUE : FALSE;
        RecordShown(record);
    }
    // This comes before the early return, so a cancel also destroys the window that still points
    // at the local state.
    if (browser)
        DestroyWindow(browser);
    if (!result.ok || result.folder.empty())
        return nullptr;
    if (lpbi->pszDisplayName)
        CopyTextOut(LastPart(result.folder), lpbi->pszDisplayName, MAX_PATH);
    // The caller owns the returned list and releases it with ILFree.
    return ILCreateFromPathW(result.folder.c_str());
}
