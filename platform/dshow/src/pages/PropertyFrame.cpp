// The modal property frame: a tab per page, the pages' dialogs inside the tab's display area,
// and OK, Cancel and Apply. OK and Apply apply the pages that changed (Apply stays open and is
// enabled while a page has changes); Cancel and closing apply nothing.
#include "PropertyPageBase.h"

#include "core/ComObject.h"
#include "dshow/PropertyPages.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/window.h"

#include <vector>

namespace platform::dshow {
namespace {

// Builds the pages from their class ids, runs them in one modal tab dialog and takes them down
// again. A FrameState on the stack of OleCreatePropertyFrame is shared by the dialog procedure,
// which receives it through the creation parameter, and by the site, through which pages report
// changes. Its window is set only while the dialog is up, which tells the site whether there is an
// Apply button to update. Titles and pages are filled in step, so tab i belongs to page i.
struct FrameState {
    std::vector<ComPtr<IPropertyPage>> pages;
    std::vector<std::wstring> titles;
    HWND window = nullptr;
};

// Tells the frame that a page's values changed, so that Apply follows.
class FrameSite final : public platform::core::ComObject<IPropertyPageSite> {
public:
    // Holds the frame by reference, so the frame must outlive every call a page makes to the site.
    explicit FrameSite(FrameState& frame) : m_frame(frame) {}

    HRESULT OnStatusChange(DWORD /*dwFlags*/) override
    {
        // Pages may report a change while they are being made or released, when no dialog exists.
        if (m_frame.window == nullptr)
            return S_OK;
        bool dirty = false;
        // Asks the pages in general, not just the one that reported, so Apply stays enabled while
        // another page still has changes.
        for (const ComPtr<IPropertyPage>& page : m_frame.pages)
            dirty = dirty || page->IsPageDirty() == S_OK;
        EnableWindow(GetDlgItem(m_frame.window, kPropertyFrameApply), dirty);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* pLocaleID) override
    {
        if (pLocaleID == nullptr)
            return E_POINTER;
        *pLocaleID = 0;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown** ppUnk) override
    {
        if (ppUnk != nullptr)
            *ppUnk = nullptr;
        return E_NOTIMPL;
    }
    // S_FALSE tells the page that the frame did not handle the key.
    HRESULT TranslateAccelerator(tagMSG* /*pMsg*/) override { return S_FALSE; }

private:
    FrameState& m_frame;
};

platform::user::DialogTemplate FrameTemplate(LPCOLESTR caption)
{
    platform::user::DialogTemplate dialog;
    dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    dialog.cx = 252;
    dialog.cy = 192;
    dialog.caption = caption != nullptr ? caption : L"";
    dialog.fontFace = L"MS Sans Serif";
    dialog.pointSize = 8;
    // The buttons are 50 wide with gaps of 6, and the last ends at 196 + 50 = 246, the right edge
    // of the tab (6 + 240). Apply starts disabled because nothing has changed yet.
    dialog.items = {
        Control(WC_TABCONTROLW, kPropertyFrameTab, L"", 6, 6, 240, 160, WS_TABSTOP),
        Control(L"BUTTON", IDOK, L"OK", 84, 172, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
        Control(L"BUTTON", IDCANCEL, L"Cancel", 140, 172, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
        Control(L"BUTTON", kPropertyFrameApply, L"Apply", 196, 172, 50, 14,
                BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED),
    };
    return dialog;
}

// An index that matches no page, such as the -1 of a tab control without a selection, hides them
// all.
void ShowPage(FrameState& frame, int index)
{
    for (size_t i = 0; i < frame.pages.size(); ++i)
        frame.pages[i]->Show(static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
}

void InitFrame(HWND dialog, FrameState& frame)
{
    // Set before the pages are activated, so that a change reported during Activate already
    // reaches the Apply button.
    frame.window = dialog;
    HWND tab = GetDlgItem(dialog, kPropertyFrameTab);
    for (size_t i = 0; i < frame.titles.size(); ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // The cast is needed because the field is not const; inserting a tab only reads the text.
        item.pszText = const_cast<LPWSTR>(frame.titles[i].c_str());
        SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    RECT area{};
    GetWindowRect(tab, &area);
    // The pages become children of the dialog, so the screen rectangle is converted to its client
    // coordinates, as two points. TCM_ADJUSTRECT with FALSE then shrinks it to the area below the
    // tabs.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // All pages are activated at once, and switching tabs later only shows and hides them, so
    // edits on a hidden page are kept.
    for (const ComPtr<IPropertyPage>& page : frame.pages)
        page->Activate(dialog, &area, TRUE);
    ShowPage(frame, 0);
}

// Applies the pages that changed; false when one refused its values.
bool ApplyPages(FrameState& frame)
{
    bool applied = true;
    for (const ComPtr<IPropertyPage>& page : frame.pages)
        if (page->IsPageDirty() == S_OK)
            applied = SUCCEEDED(page->Apply()) && applied;
    EnableWindow(GetDlgItem(frame.window, kPropertyFrameApply), FALSE);
    return applied;
}

void CloseFrame(FrameState& frame, INT_PTR result)
{
    // The pages' windows go while their parent dialog still exists.
    for (const ComPtr<IPropertyPage>& page : frame.pages)
        page->Deactivate();
    EndDialog(frame.window, result);
}

INT_PTR CALLBACK FrameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // Kept with the window so that later messages, which do not carry the pointer, can find
        // the frame.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitFrame(dialog, *reinterpret_cast<FrameState*>(lParam));
        return TRUE;
    }
    auto* frame = reinterpret_cast<FrameState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Some messages, WM_SETFONT for one, arrive before WM_INITDIALOG has stored the pointer.
    if (frame == nullptr)
        return FALSE;
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == static_cast<UINT_PTR>(kPropertyFrameTab) &&
            header->code == static_cast<UINT>(TCN_SELCHANGE))
            ShowPage(*frame, static_cast<int>(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return TRUE;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        ApplyPages(*frame);
        CloseFrame(*frame, IDOK);
        return TRUE;
    case IDCANCEL:
        CloseFrame(*frame, IDCANCEL);
        return TRUE;
    case kPropertyFrameApply:
        ApplyPages(*frame);
        return TRUE;
    default:
        return FALSE;
    }
}

// Makes each page, gives it the site and the objects and reads its title.
HRESULT MakePages(FrameState& frame, IPropertyPageSite* site, ULONG cObjects, LPUNKNOWN* ppUnk,
                  ULONG cPages, const CLSID* pages)
{
    // Stops at the first failure. Pages already added stay in the frame, and the caller passes it
    // to ReleasePages in either case.
    for (ULONG i = 0; i < cPages; ++i) {
        ComPtr<IPropertyPage> page;
        HRESULT hr =
            CoCreateInstance(pages[i], nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(page.Put()));
        if (SUCCEEDED(hr))
            hr = page->SetPageSite(site);
        if (SUCCEEDED(hr))
            hr = page->SetObjects(cObjects, ppUnk);
        PROPPAGEINFO info{};
        if (SUCCEEDED(hr))
            hr = page->GetPageInfo(&info);
        if (FAILED(hr))
            return hr;
        // The title is copied before its string is freed: the strings of GetPageInfo belong to the
        // caller, and CoTaskMemFree accepts null.
        frame.titles.emplace_back(info.pszTitle != nullptr ? info.pszTitle : L"");
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        CoTaskMemFree(info.pszHelpFile);
        frame.pages.push_back(std::move(page));
    }
    return S_OK;
}

void ReleasePages(FrameState& frame)
{
    for (const ComPtr<IPropertyPage>& page : frame.pages) {
        // After a normal close this is a second Deactivate, and after a failed MakePages the page
        // was never activated, so pages must accept the call in both states.
        page->Deactivate();
        page->SetObjects(0, nullptr);
        page->SetPageSite(nullptr);
    }
    frame.pages.clear();
}

} // namespace
} // namespace platform::dshow

HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT /*x*/, UINT /*y*/, LPCOLESTR lpszCaption,
                               ULONG cObjects, LPUNKNOWN* ppUnk, ULONG cPages, LPCLSID pPageClsID,
                               LCID /*lcid*/, DWORD /*dwReserved*/, LPVOID /*pvReserved*/)
{
    using namespace platform::dshow;
    if (cObjects == 0 || ppUnk == nullptr || cPages == 0 || pPageClsID == nullptr)
        return E_INVALIDARG;
    FrameState frame;
    auto* site = new FrameSite(frame);
    HRESULT hr = MakePages(frame, site, cObjects, ppUnk, cPages, pPageClsID);
    if (SUCCEEDED(hr)) {
        const INT_PTR result = platform::user::DialogBoxTemplate(
            nullptr, FrameTemplate(lpszCaption), kPropertyFrameTemplateId, hwndOwner, FrameProc,
            reinterpret_cast<LPARAM>(&frame));
        // -1 means that the dialog could not be run; OK and Cancel both count as success.
        hr = result == -1 ? E_FAIL : S_OK;
    }
    // The dialog is gone by now, so a change reported during the release must not look for its
    // Apply button.
    frame.window = nullptr;
    ReleasePages(frame);
    // Dropped only after ReleasePages has taken the site away from the pages, and while frame,
    // which the site refers to, is still alive.
    site->Release();
    return hr;
}
