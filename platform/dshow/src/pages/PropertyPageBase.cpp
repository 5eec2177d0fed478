// The property page base.
#include "PropertyPageBase.h"

#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/window.h"

#include <cstring>

namespace platform::dshow {

// Builds property pages as child dialogs from templates held in memory and runs each through the
// property frame's calls. The frame hands over a site and objects, activates the page in a parent
// window, then shows, moves and applies it. Activate creates the dialog with a pointer to the
// page, and PageProc uses that pointer to turn control notifications into the dirty flag. Derived
// pages fill the controls in OnActivate and write them back in OnApply. Show and Move need an
// activated page and answer E_UNEXPECTED without one.
platform::user::DialogItemTemplate Control(const wchar_t* className, int id, const wchar_t* text,
                                           short x, short y, short cx, short cy, DWORD style)
{
    platform::user::DialogItemTemplate item;
    item.className = className;
    item.id = id;
    item.text = text;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

// DS_SETFONT makes the font face and size below count, and DS_CONTROL lets the Tab key move
// between this page's controls and those of the frame around it.
platform::user::DialogTemplate PageTemplate(short cx, short cy,
                                            std::vector<platform::user::DialogItemTemplate> items)
{
    platform::user::DialogTemplate dialog;
    dialog.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.fontFace = L"MS Sans Serif";
    dialog.pointSize = 8;
    dialog.items = std::move(items);
    return dialog;
}

PropertyPageBase::PropertyPageBase(std::wstring title, int templateId,
                                   platform::user::DialogTemplate dialog)
    : m_title(std::move(title)), m_templateId(templateId), m_template(std::move(dialog))
{}

// The dialog holds a raw pointer to this page, so the window has to go before the object does.
PropertyPageBase::~PropertyPageBase()
{
    Deactivate();
}

HRESULT PropertyPageBase::SetPageSite(IPropertyPageSite* pPageSite)
{
    m_site = pPageSite;
    return S_OK;
}

// The rectangle is checked before the window is created, so a null one leaves nothing behind. A
// page that already has a window is refused rather than given a second one.
HRESULT PropertyPageBase::Activate(HWND hWndParent, LPCRECT pRect, BOOL /*bModal*/)
{
    if (pRect == nullptr)
        return E_POINTER;
    if (m_window != nullptr)
        return E_UNEXPECTED;
    m_window = platform::user::CreateDialogTemplate(nullptr, m_template, m_templateId, hWndParent,
                                                    PageProc, reinterpret_cast<LPARAM>(this));
    if (m_window == nullptr)
        return E_FAIL;
    SetWindowLongPtrW(m_window, GWLP_ID, m_templateId);
    Move(pRect);
    // Setting an edit's text sends EN_CHANGE to PageProc at once. The flag keeps such changes from
    // marking a freshly opened page dirty.
    m_filling = true;
    OnActivate();
    m_filling = false;
    return S_OK;
}

// May be called repeatedly, also on a page that was never activated. The objects and the dirty
// flag stay as they are.
HRESULT PropertyPageBase::Deactivate()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
    m_window = nullptr;
    return S_OK;
}

// The title is a task memory copy that the caller frees. On E_OUTOFMEMORY the structure holds only
// its size, the rest being zero.
HRESULT PropertyPageBase::GetPageInfo(PROPPAGEINFO* pPageInfo)
{
    if (pPageInfo == nullptr)
        return E_POINTER;
    *pPageInfo = PROPPAGEINFO{};
    pPageInfo->cb = sizeof(PROPPAGEINFO);
    const size_t bytes = (m_title.size() + 1) * sizeof(OLECHAR);
    pPageInfo->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (pPageInfo->pszTitle == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(pPageInfo->pszTitle, m_title.c_str(), bytes);
    // Dialog units are a quarter of the base width and an eighth of the base height. With base
    // units of 8 by 16, a 230 by 120 page reports 460 by 240 pixels.
    const LONG units = GetDialogBaseUnits();
    pPageInfo->size.cx = m_template.cx * LOWORD(units) / 4;
    pPageInfo->size.cy = m_template.cy * HIWORD(units) / 8;
    return S_OK;
}

// Replaces the earlier objects rather than adding to them. A count of zero just empties the list,
// and null entries are left out, so Object can call each entry unchecked.
HRESULT PropertyPageBase::SetObjects(ULONG cObjects, IUnknown** ppUnk)
{
    if (cObjects != 0 && ppUnk == nullptr)
        return E_POINTER;
    m_objects.clear();
    for (ULONG i = 0; i < cObjects; ++i)
        if (ppUnk[i] != nullptr)
            m_objects.emplace_back(ppUnk[i]);
    return S_OK;
}

HRESULT PropertyPageBase::Show(UINT nCmdShow)
{
    if (m_window == nullptr)
        return E_UNEXPECTED;
    // A shown page lies above the frame's tab control.
    if (nCmdShow != SW_HIDE)
        SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(m_window, static_cast<int>(nCmdShow));
    return S_OK;
}

HRESULT PropertyPageBase::Move(LPCRECT pRect)
{
    if (pRect == nullptr)
        return E_POINTER;
    if (m_window == nullptr)
        return E_UNEXPECTED;
    // MoveWindow takes a width and height, not corners: left 10 and right 240 give a width of 230.
    MoveWindow(m_window, pRect->left, pRect->top, pRect->right - pRect->left,
               pRect->bottom - pRect->top, TRUE);
    return S_OK;
}

HRESULT PropertyPageBase::IsPageDirty()
{
    return m_dirty ? S_OK : S_FALSE;
}

// A clean page succeeds without calling OnApply. When OnApply fails the page stays dirty, so the
// same values can be applied again.
HRESULT PropertyPageBase::Apply()
{
    if (!m_dirty)
        return S_OK;
    const HRESULT hr = OnApply();
    if (SUCCEEDED(hr))
        SetDirty(false);
    return hr;
}

// Only the notification code decides here; the id is there for overrides that treat controls
// differently.
bool PropertyPageBase::ChangesValue(int /*id*/, int code)
{
    return code == EN_CHANGE || code == CBN_SELCHANGE || code == BN_CLICKED;
}

void PropertyPageBase::SetDirty(bool dirty)
{
    m_dirty = dirty;
    if (m_site)
        m_site->OnStatusChange(dirty ? PROPPAGESTATUS_DIRTY : PROPPAGESTATUS_CLEAN);
}

// Messages that arrive before WM_INITDIALOG find no page pointer and get the default handling.
INT_PTR CALLBACK PropertyPageBase::PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    auto* page = reinterpret_cast<PropertyPageBase*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (page == nullptr || message != WM_COMMAND)
        return FALSE;
    if (!page->m_filling && page->ChangesValue(LOWORD(wParam), HIWORD(wParam)))
        page->SetDirty(true);
    return TRUE;
}

} // namespace platform::dshow
