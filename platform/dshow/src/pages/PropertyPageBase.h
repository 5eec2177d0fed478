// The base of the layer's property pages: the page object with its site and objects, and its
// child dialog built from a template held in code. A page marks itself dirty when the user
// changes one of its controls; Apply gives the values to its objects.
//
// The page's dialog carries the page's template id as its control id, so that a test answering
// the property frame finds it with GetDlgItem (dshow/PropertyPages.h).
// Thread context: bound to the thread that shows the property frame.
#pragma once

#include "core/ComObject.h"
#include "win32/olectl.h"
#include "win32/resource.h"

#include <string>
#include <vector>

namespace platform::dshow {

using platform::core::ComPtr;

// Controls of a template in dialog units; every control is a visible child.
platform::user::DialogItemTemplate Control(const wchar_t* className, int id, const wchar_t* text,
                                           short x, short y, short cx, short cy, DWORD style = 0);
// The template of a page: a control-parent child dialog of the frame's font.
platform::user::DialogTemplate PageTemplate(short cx, short cy,
                                            std::vector<platform::user::DialogItemTemplate> items);

class PropertyPageBase : public platform::core::ComObject<IPropertyPage> {
public:
    HRESULT SetPageSite(IPropertyPageSite* pPageSite) override;
    HRESULT Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) override;
    HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
    HRESULT Show(UINT nCmdShow) override;
    HRESULT Move(LPCRECT pRect) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;
    HRESULT Help(LPCOLESTR /*pszHelpDir*/) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(tagMSG* /*pMsg*/) override { return S_FALSE; }

protected:
    PropertyPageBase(std::wstring title, int templateId, platform::user::DialogTemplate dialog);
    ~PropertyPageBase() override;

    // The first object that answers Interface; null when none does.
    template <typename Interface>
    ComPtr<Interface> Object() const
    {
        for (const ComPtr<IUnknown>& object : m_objects) {
            ComPtr<Interface> found;
            if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(found.Put()))))
                return found;
        }
        return nullptr;
    }
    HWND Window() const { return m_window; }
    // Fills the controls from the objects once the dialog exists.
    virtual void OnActivate() = 0;
    // Gives the controls' values to the objects.
    virtual HRESULT OnApply() = 0;
    // Whether a command of a control changes a value (edits, lists, check boxes).
    virtual bool ChangesValue(int id, int code);

private:
    static INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void SetDirty(bool dirty);

    std::wstring m_title;
    int m_templateId;
    platform::user::DialogTemplate m_template;
    ComPtr<IPropertyPageSite> m_site;
    std::vector<ComPtr<IUnknown>> m_objects;
    HWND m_window = nullptr;
    bool m_dirty = false;
    bool m_filling = false; // the page is setting its own controls
};

} // namespace platform::dshow
