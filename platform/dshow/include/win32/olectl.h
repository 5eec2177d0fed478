// Property pages: the pages an object offers (ISpecifyPropertyPages), the page objects and the
// modal property frame that shows them.
#pragma once

#include "win32/com.h"
#include "win32/rect.h"
#include "win32/uuids.h"

typedef struct HWND__* HWND;
typedef DWORD LCID;
struct tagMSG;

typedef struct tagCAUUID {
    ULONG cElems;
    GUID* pElems; // task memory
} CAUUID;

struct ISpecifyPropertyPages : IUnknown {
    virtual HRESULT GetPages(CAUUID* pPages) = 0;
};
PLATFORM_COM_INTERFACE(ISpecifyPropertyPages, IUnknown, IID_ISpecifyPropertyPages);

typedef struct tagPROPPAGEINFO {
    ULONG cb;
    LPOLESTR pszTitle; // task memory
    SIZE size;         // pixels
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
} PROPPAGEINFO;

#define PROPPAGESTATUS_DIRTY 0x1u
#define PROPPAGESTATUS_VALIDATE 0x2u
#define PROPPAGESTATUS_CLEAN 0x4u

struct IPropertyPageSite : IUnknown {
    virtual HRESULT OnStatusChange(DWORD dwFlags) = 0;
    virtual HRESULT GetLocaleID(LCID* pLocaleID) = 0;
    virtual HRESULT GetPageContainer(IUnknown** ppUnk) = 0;
    virtual HRESULT TranslateAccelerator(tagMSG* pMsg) = 0;
};
PLATFORM_COM_INTERFACE(IPropertyPageSite, IUnknown, IID_IPropertyPageSite);

struct IPropertyPage : IUnknown {
    virtual HRESULT SetPageSite(IPropertyPageSite* pPageSite) = 0;
    // Creates the page's window as a child of hWndParent at pRect.
    virtual HRESULT Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) = 0;
    // The objects whose properties the page shows (cObjects 0: none).
    virtual HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) = 0;
    virtual HRESULT Show(UINT nCmdShow) = 0;
    virtual HRESULT Move(LPCRECT pRect) = 0;
    // S_OK when the page holds changes not applied yet, S_FALSE otherwise.
    virtual HRESULT IsPageDirty() = 0;
    // Gives the page's values to its objects.
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(LPCOLESTR pszHelpDir) = 0;
    virtual HRESULT TranslateAccelerator(tagMSG* pMsg) = 0;
};
PLATFORM_COM_INTERFACE(IPropertyPage, IUnknown, IID_IPropertyPage);

// Shows the pages for the objects in a modal dialog owned by hwndOwner, captioned
// lpszCaption, and returns when the user closes it: OK applies the pages that changed,
// Apply applies them and stays, Cancel applies nothing. E_INVALIDARG without objects or
// pages; the error of a page that cannot be created. The dialog's template id is
// platform::dshow::kPropertyFrameTemplateId (dshow/PropertyPages.h).
HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCOLESTR lpszCaption,
                               ULONG cObjects, LPUNKNOWN* ppUnk, ULONG cPages, LPCLSID pPageClsID,
                               LCID lcid, DWORD dwReserved, LPVOID pvReserved);
