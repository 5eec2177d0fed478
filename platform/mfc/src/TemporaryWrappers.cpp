// Temporary window wrappers of the control class that matches a window's class.
#include "WndInternal.h"

#include "mfc/CCommonControls.h"
#include "mfc/CControls.h"
#include "mfc/CListCtrl.h"
#include "mfc/CTreeCtrl.h"

namespace {

// A constructor has no address, so each instantiation supplies a plain function of one common
// signature for the table.
template <class T>
CWnd* Make()
{
    return new T;
}

struct WrapperKind {
    LPCWSTR className;
    CWnd* (*make)();
};

const WrapperKind kWrapperKinds[] = {
    {WC_BUTTONW, &Make<CButton>},
    {WC_EDITW, &Make<CEdit>},
    {WC_STATICW, &Make<CStatic>},
    {WC_COMBOBOXW, &Make<CComboBox>},
    {WC_LISTBOXW, &Make<CListBox>},
    {WC_SCROLLBARW, &Make<CScrollBar>},
    {WC_LISTVIEWW, &Make<CListCtrl>},
    {WC_TREEVIEWW, &Make<CTreeCtrl>},
    {TRACKBAR_CLASSW, &Make<CSliderCtrl>},
    {PROGRESS_CLASSW, &Make<CProgressCtrl>},
    {UPDOWN_CLASSW, &Make<CSpinButtonCtrl>},
    {WC_TABCONTROLW, &Make<CTabCtrl>},
    {TOOLTIPS_CLASSW, &Make<CToolTipCtrl>},
    {WC_HEADERW, &Make<CHeaderCtrl>},
};

} // namespace

// Folds only A to Z, so the result does not depend on the locale. The final comparison requires
// both names to end together: "Edit" against "EditBox" stops at the terminator and 'B', which
// differ.
bool platform::mfc::SameClassName(LPCWSTR a, LPCWSTR b)
{
    auto lower = [](WCHAR ch) { return ch >= L'A' && ch <= L'Z' ? ch - L'A' + L'a' : ch; };
    for (; *a && *b; ++a, ++b) {
        if (lower(*a) != lower(*b))
            return false;
    }
    return *a == *b;
}

// If the class name cannot be read or is not in the table, the result is a plain CWnd. The caller
// receives a new object that is not yet attached to hWnd.
CWnd* platform::mfc::NewTemporaryWrapper(HWND hWnd)
{
    WCHAR className[64] = {};
    if (::GetClassNameW(hWnd, className, static_cast<int>(std::size(className))) > 0) {
        for (const WrapperKind& kind : kWrapperKinds) {
            if (SameClassName(className, kind.className))
                return kind.make();
        }
    }
    return new CWnd;
}
