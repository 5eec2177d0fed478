// CWnd and its window: the handle maps, creation through the class library's classes (the
// object sees its creation messages), subclassing, destruction in both directions, and
// handlers that throw.
#include "WndTestSupport.h"

#include "mfc/CUserException.h"

#include <string>
#include <vector>

namespace mfc_test {
namespace {

// Small window, button and dialog classes write the messages and calls they receive to a log or a
// counter, and the tests compare these with the expected order. CCreateWnd is the main probe: its
// public fields let a test refuse creation, watch the destructor or have the object delete itself.
// The tests follow a handle from creation or attachment to its end, checking at each stage which
// object the handle maps give for it and whether the window still exists. Handles are copied
// before destruction, since the object's own m_hWnd is cleared by it.
class CCreateWnd : public CWnd {
public:
    std::vector<std::string> m_log;
    bool m_bAttachedAtNcCreate = false;
    // Any value other than 0 is returned from OnCreate without calling the base class; -1 makes
    // the creation fail.
    int m_nCreateResult = 0;
    LPVOID m_pCreateParams = nullptr;
    // Written by the destructor, so the flag it points to must outlive the object.
    bool* m_pDestroyed = nullptr;
    // Only for objects made with new, because PostNcDestroy then runs delete on this.
    bool m_bDeleteSelf = false;

    ~CCreateWnd() override
    {
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }

protected:
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct)
    {
        m_log.push_back("OnNcCreate");
        // FromHandlePermanent makes no temporary wrapper, so a match means this very object is
        // already in the map.
        m_bAttachedAtNcCreate = m_hWnd && FromHandlePermanent(m_hWnd) == this;
        return CWnd::OnNcCreate(lpCreateStruct);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        // Logged before the refusal below, so a refused creation leaves its entry too.
        m_log.push_back("OnCreate");
        m_pCreateParams = lpCreateStruct->lpCreateParams;
        if (m_nCreateResult != 0)
            return m_nCreateResult;
        return CWnd::OnCreate(lpCreateStruct);
    }
    afx_msg void OnDestroy()
    {
        m_log.push_back("OnDestroy");
        CWnd::OnDestroy();
    }
    // Leaves by exception every time, which is why there is no return value.
    afx_msg LRESULT OnThrow(WPARAM /*wParam*/, LPARAM /*lParam*/) { AfxThrowUserException(); }
    void PostNcDestroy() override
    {
        // The log is a member, so it has to be written before the object may delete itself.
        m_log.push_back("PostNcDestroy");
        if (m_bDeleteSelf)
            delete this;
    }
    DECLARE_MESSAGE_MAP()
};

constexpr UINT kThrowMessage = WM_APP + 9;

BEGIN_MESSAGE_MAP(CCreateWnd, CWnd)
ON_WM_NCCREATE()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(kThrowMessage, &CCreateWnd::OnThrow)
END_MESSAGE_MAP()

// A button that answers WM_GETTEXTLENGTH itself and leaves the rest to the button.
class CCountingButton : public CButton {
public:
    int m_nSeen = 0;

protected:
    afx_msg LRESULT OnGetTextLength(WPARAM /*wParam*/, LPARAM /*lParam*/)
    {
        ++m_nSeen;
        // A length no caption in these tests has, so a reader can tell this answer from the
        // button's own.
        return 99;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingButton, CButton)
ON_MESSAGE(WM_GETTEXTLENGTH, &CCountingButton::OnGetTextLength)
END_MESSAGE_MAP()

// A class with a procedure of its own, which logs the creation messages it is passed.
std::vector<UINT>& OwnProcedureLog()
{
    // Lives as long as the process, so a test has to clear it before it counts on the contents.
    static std::vector<UINT> log;
    return log;
}

LRESULT CALLBACK OwnClassProcedure(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NCCREATE || nMsg == WM_CREATE)
        OwnProcedureLog().push_back(nMsg);
    // The logged messages go on as well: WM_NCCREATE needs the default procedure's TRUE, or the
    // creation would stop there.
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

// A button and a dialog that log the creation messages their maps see.
class CCreateButton : public CButton {
public:
    std::vector<std::string> m_log;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        m_log.push_back("OnCreate");
        return CButton::OnCreate(lpCreateStruct);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreateButton, CButton)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CCreateDialog : public CDialog {
public:
    std::vector<std::string> m_log;
    BOOL OnInitDialog() override
    {
        m_log.push_back("OnInitDialog");
        return CDialog::OnInitDialog();
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        // The text itself records whether the object was attached, so comparing the log checks
        // both order and attachment.
        m_log.push_back(m_hWnd && FromHandlePermanent(m_hWnd) == this ? "OnCreate"
                                                                      : "OnCreate unattached");
        return CDialog::OnCreate(lpCreateStruct);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreateDialog, CDialog)
ON_WM_CREATE()
END_MESSAGE_MAP()

using WndLifetimeTest = WndTest;

TEST_F(WndLifetimeTest, CreateExRunsTheCreationMessagesThroughTheMap)
{
    CCreateWnd wnd;
    int param = 0;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"created", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                             100, nullptr, nullptr, &param));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(wnd.m_pCreateParams, &param);
    // Stops the test before the two index accesses below could read past the end of a short log.
    ASSERT_GE(wnd.m_log.size(), 2u);
    EXPECT_EQ(wnd.m_log[0], "OnNcCreate");
    EXPECT_EQ(wnd.m_log[1], "OnCreate");

    // Kept aside because DestroyWindow clears m_hWnd, and the checks afterwards need the old
    // value.
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_EQ(wnd.m_log.back(), "PostNcDestroy");
}

TEST_F(WndLifetimeTest, RefusedCreationFailsAndCleansUp)
{
    CCreateWnd wnd;
    // A -1 answer to WM_CREATE makes the system destroy the half-made window, and CreateEx then
    // reports failure.
    wnd.m_nCreateResult = -1;
    EXPECT_FALSE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // The final cleanup call arrives for a failed creation as well, not just for a window that was
    // once usable.
    EXPECT_EQ(wnd.m_log.back(), "PostNcDestroy");
}

TEST_F(WndLifetimeTest, ClassWithTheDefaultProcedureStillReachesTheObject)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MfcWndTestPlainClass";
    ASSERT_TRUE(AfxRegisterClass(&wc));
    CCreateWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, L"MfcWndTestPlainClass", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Index 1 follows OnNcCreate at index 0; at() throws on a short log instead of reading past
    // it.
    EXPECT_EQ(wnd.m_log.at(1), "OnCreate");
    // A window of the class without an object behaves as with the default procedure.
    HWND hPlain = ::CreateWindowExW(0, L"MfcWndTestPlainClass", L"plain", WS_POPUP, 0, 0, 10, 10,
                                    nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hPlain, nullptr);
    WCHAR text[16] = {};
    ::GetWindowTextW(hPlain, text, 16);
    // The caption is stored by default handling during creation, so reading it back shows that the
    // window without an object still gets that handling.
    EXPECT_STREQ(text, L"plain");
    ::DestroyWindow(hPlain);
    wnd.DestroyWindow();
}

TEST_F(WndLifetimeTest, ClassWithItsOwnProcedureGetsTheCreationMessagesThroughTheMapFirst)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = &OwnClassProcedure;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MfcWndTestOwnProcedure";
    // A registered class stays for the life of the process, so a repeated run in the same process
    // finds it there and that counts as success.
    ASSERT_TRUE(::RegisterClassW(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    OwnProcedureLog().clear();

    CCreateWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, L"MfcWndTestOwnProcedure", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.m_log, (std::vector<std::string>{"OnNcCreate", "OnCreate"}));
    EXPECT_TRUE(wnd.m_bAttachedAtNcCreate) << "the object was not attached before WM_NCCREATE";
    // The map's handlers passed the messages on to the class's procedure.
    EXPECT_EQ(OwnProcedureLog(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    // After creation the window's procedure is AfxWndProc, no longer the one the class was
    // registered with; OwnClassProcedure is reached through it.
    EXPECT_EQ(::GetWindowLongPtrW(wnd.m_hWnd, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&AfxWndProc));
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_log.back(), "PostNcDestroy");
}

TEST_F(WndLifetimeTest, ControlAndDialogObjectsSeeTheirOwnCreation)
{
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    CCreateButton button;
    ASSERT_TRUE(button.Create(L"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                              CRect(0, 0, 80, 20), &parent, 31));
    // A single entry means the map saw WM_CREATE exactly once.
    EXPECT_EQ(button.m_log, std::vector<std::string>{"OnCreate"});
    button.SetCheck(BST_CHECKED); // the button's own procedure made its state at creation
    EXPECT_EQ(button.GetCheck(), BST_CHECKED);

    // Has to come before Create, which looks up dialog 301 in the resource module set here.
    UseTestResources();
    CCreateDialog dialog;
    ASSERT_TRUE(dialog.Create(301, &parent));
    // Creation comes before initialization, and the plain "OnCreate" says the dialog object was
    // already attached.
    EXPECT_EQ(dialog.m_log, (std::vector<std::string>{"OnCreate", "OnInitDialog"}));
    dialog.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(WndLifetimeTest, DestroyingTheObjectDestroysItsWindowAndSelfDeletionWorks)
{
    // Declared outside the block so that the handle can still be tested once the object is gone.
    HWND hWnd = nullptr;
    {
        CCreateWnd wnd;
        ASSERT_TRUE(
            wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        hWnd = wnd.m_hWnd;
    }
    // Nothing destroyed the window explicitly; the end of the block ran the object's destructor,
    // and that did it.
    EXPECT_FALSE(::IsWindow(hWnd));

    bool destroyed = false;
    auto* pWnd = new CCreateWnd;
    pWnd->m_pDestroyed = &destroyed;
    pWnd->m_bDeleteSelf = true;
    ASSERT_TRUE(
        pWnd->CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The last use of pWnd: destroying the window reaches PostNcDestroy, which deletes the object,
    // so only the flag and the handle are read afterwards.
    hWnd = pWnd->m_hWnd;
    ::DestroyWindow(hWnd);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST_F(WndLifetimeTest, TemporaryWrappersHaveTheControlsClassAndNeverDestroy)
{
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    HWND hEdit = ::CreateWindowExW(0, L"EDIT", L"x", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                   parent.m_hWnd, reinterpret_cast<HMENU>(11), nullptr, nullptr);
    HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE, 0, 30, 50, 50,
                                   parent.m_hWnd, reinterpret_cast<HMENU>(12), nullptr, nullptr);
    ASSERT_NE(hEdit, nullptr);
    ASSERT_NE(hList, nullptr);

    CWnd* pEdit = parent.GetDlgItem(11);
    // The wrapper's type follows the window's class: EDIT gives a CEdit, the list view class a
    // CListCtrl.
    EXPECT_NE(dynamic_cast<CEdit*>(pEdit), nullptr);
    EXPECT_NE(dynamic_cast<CListCtrl*>(parent.GetDlgItem(12)), nullptr);
    EXPECT_EQ(CWnd::FromHandle(hEdit), pEdit); // one wrapper per window and thread
    // A temporary wrapper is kept out of the permanent map.
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);

    // pEdit must not be used after this, as the wrapper it points to is gone; the window is not
    // owned by the wrapper and stays.
    CWnd::DeleteTempMap();
    EXPECT_TRUE(::IsWindow(hEdit));

    // An attached object is what FromHandle gives from then on; detached, the window stays.
    CEdit edit;
    ASSERT_TRUE(edit.Attach(hEdit));
    EXPECT_EQ(CWnd::FromHandle(hEdit), &edit);
    // Detaching also keeps the destructor of edit from destroying the window.
    EXPECT_EQ(edit.Detach(), hEdit);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    EXPECT_TRUE(::IsWindow(hEdit));
    parent.DestroyWindow();
}

TEST_F(WndLifetimeTest, SubclassedControlKeepsItsOwnBehaviour)
{
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    HWND hButton =
        ::CreateWindowExW(0, L"BUTTON", L"Check", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 80, 20,
                          parent.m_hWnd, reinterpret_cast<HMENU>(21), nullptr, nullptr);
    // Read before subclassing, to check later that the same procedure is put back.
    const LONG_PTR originalProc = ::GetWindowLongPtrW(hButton, GWLP_WNDPROC);

    CCountingButton button;
    // Finds the control by its id 21 among the parent's children and attaches this object to it.
    ASSERT_TRUE(button.SubclassDlgItem(21, &parent));
    EXPECT_EQ(button.m_hWnd, hButton);
    EXPECT_EQ(::SendMessageW(hButton, WM_GETTEXTLENGTH, 0, 0), 99); // the map's handler
    EXPECT_EQ(button.m_nSeen, 1);
    button.SetCheck(BST_CHECKED); // the button's own procedure
    EXPECT_EQ(button.GetCheck(), BST_CHECKED);

    EXPECT_EQ(button.UnsubclassWindow(), hButton);
    EXPECT_EQ(::GetWindowLongPtrW(hButton, GWLP_WNDPROC), originalProc);
    // With the map out of the way the button counts its caption itself: "Check" has 5 characters.
    EXPECT_EQ(::SendMessageW(hButton, WM_GETTEXTLENGTH, 0, 0), 5);
    parent.DestroyWindow();
}

TEST_F(WndLifetimeTest, ExceptionOfAHandlerStaysInsideTheWindowProcedure)
{
    CCreateWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The exception is caught before it reaches the sender, which sees a plain 0.
    EXPECT_EQ(wnd.SendMessage(kThrowMessage), 0);
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
    wnd.DestroyWindow();
}

TEST_F(WndLifetimeTest, WindowDCsTakeTheWindowObject)
{
    CWnd wnd;
    ASSERT_TRUE(CreateTopLevel(wnd, 40, 30));
    {
        // Both DCs end with this block, so they are released while their window still exists.
        CClientDC client(&wnd);
        EXPECT_NE(client.GetSafeHdc(), nullptr);
        EXPECT_EQ(::WindowFromDC(client.GetSafeHdc()), wnd.m_hWnd);
        CWindowDC window(&wnd);
        EXPECT_NE(window.GetSafeHdc(), nullptr);
    }
    wnd.DestroyWindow();
}

} // namespace
} // namespace mfc_test
