// The camera tree in a frame window with an active view: roots and numbered items per kind,
// the default camera, and double-clicks (reflected NM_DBLCLK notifications) that tell the view.
#include "CameraTestSupport.h"

#include "CDeviceTree.h"
#include "LumivueMessages.h"

#include "core/StringConv.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"
#include "user/Application.h"
#include "win32/commctrl.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cameratest {
namespace {

// A view that counts the WM_DEVICECHOSEN messages it receives.
class CChoiceView : public CView {
public:
    // CView declares OnDraw pure virtual, so the class needs a body here even though nothing is
    // drawn.
    void OnDraw(CDC*) override {}
    // Counts the message before the base class sees it, so the count does not depend on a message
    // map entry.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_DEVICECHOSEN)
            ++m_nChosen;
        return CView::OnWndMsg(message, wParam, lParam, pResult);
    }
    int m_nChosen = 0;
};

// Turns the control's wide text into UTF-8, so that it can be compared with the narrow literals in
// the tests.
std::string Utf8(const CString& text)
{
    return platform::core::WideToUtf8(text.GetString());
}

// The index is the device's own number, which need not match its position in the tree; the tests
// give them different values to tell the two apart.
CameraDeviceEntry Entry(const wchar_t* pszName, int nIndex)
{
    return CameraDeviceEntry{.friendlyName = pszName, .deviceIndex = nIndex};
}

// Each test gets a real frame with the tree and a counting view as its children. The tree finds
// the view through the thread's main window and that frame's active view, so both are set up
// before a double-click can be checked.
class DeviceTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        // Creates an application object only if the program has none yet; the main window set
        // below is stored in the thread object that this provides.
        if (!AfxGetThread())
            m_pThreadApp = std::make_unique<CWinApp>(L"DeviceTreeTests");
        // The tree loads its captions from the string table in its constructor, so the language
        // has to be there first.
        ASSERT_TRUE(m_language.Loaded());
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(
            m_pFrame->Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        // Kept apart from the pointer, so that TearDown can ask whether the window still exists
        // without touching a frame that may have deleted itself.
        m_hFrame = m_pFrame->m_hWnd;
        m_pView = new CChoiceView; // deletes itself with its window
        ASSERT_TRUE(m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                    CRect(200, 0, 400, 300), m_pFrame, AFX_IDW_PANE_FIRST));
        m_pFrame->SetActiveView(m_pView, FALSE);
        m_pSavedMain = AfxGetThread()->m_pMainWnd;
        // OnDblClk reaches the frame through AfxGetMainWnd; without this line no choice would
        // reach the view.
        AfxGetThread()->m_pMainWnd = m_pFrame;
        m_pTree = std::make_unique<CDeviceTree>();
        ASSERT_TRUE(m_pTree->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), m_pFrame, 2));
    }

    // Runs even when an assertion has ended SetUp early, hence the checks. The tree goes first
    // because the test owns it, while the frame and the view delete themselves with their windows.
    // The application object goes last, after the windows that use it.
    void TearDown() override
    {
        if (CWinThread* pThread = AfxGetThread())
            pThread->m_pMainWnd = m_pSavedMain;
        m_pTree.reset();
        if (m_hFrame && ::IsWindow(m_hFrame))
            ::DestroyWindow(m_hFrame); // the frame deletes itself
        m_pThreadApp.reset();
    }

    // The roots and their items as "root/item", in tree order.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (HTREEITEM hRoot = m_pTree->GetRootItem(); hRoot;
             hRoot = m_pTree->GetNextSiblingItem(hRoot)) {
            const std::string root = Utf8(m_pTree->GetItemText(hRoot));
            items.push_back(root);
            for (HTREEITEM hItem = m_pTree->GetChildItem(hRoot); hItem;
                 hItem = m_pTree->GetNextSiblingItem(hItem))
                items.push_back(root + "/" + Utf8(m_pTree->GetItemText(hItem)));
        }
        return items;
    }

    // Finds a root by its caption; null if SelectDefaultDevice has removed it.
    HTREEITEM Root(const char* pszCaption) const
    {
        for (HTREEITEM hRoot = m_pTree->GetRootItem(); hRoot;
             hRoot = m_pTree->GetNextSiblingItem(hRoot))
            if (Utf8(m_pTree->GetItemText(hRoot)) == pszCaption)
                return hRoot;
        return nullptr;
    }

    // Positions count from 0, so Child(root, 1) is the item numbered "2.". A null root or a
    // position past the end gives null.
    HTREEITEM Child(HTREEITEM hRoot, int nPosition) const
    {
        HTREEITEM hItem = hRoot ? m_pTree->GetChildItem(hRoot) : nullptr;
        for (int i = 0; hItem && i < nPosition; ++i)
            hItem = m_pTree->GetNextSiblingItem(hItem);
        return hItem;
    }

    // Makes hItem the caret item and double-clicks the tree as its parent sees it; returns the
    // notification's result.
    LRESULT DoubleClick(HTREEITEM hItem)
    {
        // OnDblClk reads the caret item, so it is set first, as the first click of a real
        // double-click would do.
        m_pTree->SelectItem(hItem);
        NMHDR header{};
        header.hwndFrom = m_pTree->m_hWnd;
        header.idFrom = 2;
        header.code = NM_DBLCLK;
        // Goes to the parent, as a real notification does; the frame reflects it back to the tree.
        // The id 2 is the one the tree was created with in SetUp.
        return ::SendMessageW(m_hFrame, WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&header));
    }

    ScopedLanguage m_language{1};
    std::unique_ptr<CWinApp> m_pThreadApp;
    CFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    CWnd* m_pSavedMain = nullptr;
    CChoiceView* m_pView = nullptr;
    std::unique_ptr<CDeviceTree> m_pTree;
};

TEST_F(DeviceTreeTest, RootsInKindOrderWithNumberedCameras)
{
    EXPECT_EQ(Items(), (std::vector<std::string>{"DShow 设备", "CMOS 设备", "CCD 设备", "GIGE 设备",
                                                 "UVC 设备"}));
    // The UVC camera is added first, yet its root stays last: the order comes from the roots, not
    // from the calls.
    m_pTree->AddDevice(Entry(L"Uvc", 0), CAMERA_KIND_UVC);
    m_pTree->AddDevice(Entry(L"Usb A", 1), CAMERA_KIND_CMOS);
    m_pTree->AddDevice(Entry(L"Usb B", 2), CAMERA_KIND_CMOS);
    // Kinds 0 and 6 lie just outside the listed range 1 to 5; neither may add an item or a root.
    m_pTree->AddDevice(Entry(L"None", 0), CAMERA_KIND_NONE);
    m_pTree->AddDevice(Entry(L"Beyond", 0), static_cast<CameraKind>(6));
    EXPECT_EQ(Items(), (std::vector<std::string>{"DShow 设备", "CMOS 设备", "CMOS 设备/1. Usb A",
                                                 "CMOS 设备/2. Usb B", "CCD 设备", "GIGE 设备",
                                                 "UVC 设备", "UVC 设备/1. Uvc"}));
    // Adding cameras selects nothing; only SelectDefaultDevice or a double-click does.
    EXPECT_EQ(m_pTree->GetSelectedKind(), CAMERA_KIND_NONE);

    m_pTree->SelectDefaultDevice();
    EXPECT_EQ(Items(),
              (std::vector<std::string>{"CMOS 设备", "CMOS 设备/1. Usb A", "CMOS 设备/2. Usb B",
                                        "UVC 设备", "UVC 设备/1. Uvc"}))
        << "the roots without cameras are gone";
    // CMOS wins over UVC by kind order, although the UVC camera was added earlier.
    EXPECT_EQ(m_pTree->GetSelectedKind(), CAMERA_KIND_CMOS);
    EXPECT_EQ(m_pTree->GetSelectedIndex(), 0);
    EXPECT_EQ(m_pTree->GetSelectedDevice().friendlyName, CString(L"Usb A"));
    EXPECT_TRUE(m_pTree->GetItemState(Root("CMOS 设备"), TVIS_EXPANDED) & TVIS_EXPANDED);
}

// With every list empty all five roots are deleted, and the selected device comes back as an empty
// entry.
TEST_F(DeviceTreeTest, NoCameraLeavesNoRootAndNoSelection)
{
    m_pTree->SelectDefaultDevice();
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(m_pTree->GetSelectedKind(), CAMERA_KIND_NONE);
    EXPECT_EQ(m_pTree->GetSelectedIndex(), -1);
    EXPECT_TRUE(m_pTree->GetSelectedDevice().friendlyName.IsEmpty());
}

// One sequence on one tree: each step starts from the choice the previous one left, and the
// counter runs on, so the order of the steps matters.
TEST_F(DeviceTreeTest, DoubleClickingANewCameraTellsTheViewOnce)
{
    m_pTree->AddDevice(Entry(L"Usb A", 1), CAMERA_KIND_CMOS);
    m_pTree->AddDevice(Entry(L"Usb B", 2), CAMERA_KIND_CMOS);
    m_pTree->AddDevice(Entry(L"Uvc", 0), CAMERA_KIND_UVC);
    m_pTree->SelectDefaultDevice();

    DoubleClick(Child(Root("CMOS 设备"), 0));
    EXPECT_EQ(m_pView->m_nChosen, 0) << "the default camera is chosen already";

    DoubleClick(Child(Root("CMOS 设备"), 1));
    EXPECT_EQ(m_pView->m_nChosen, 1);
    EXPECT_EQ(m_pTree->GetSelectedKind(), CAMERA_KIND_CMOS);
    // The item at position 1 carries device number 2, which shows that the entry is looked up by
    // position and returned whole.
    EXPECT_EQ(m_pTree->GetSelectedDevice().deviceIndex, 2);
    DoubleClick(Child(Root("CMOS 设备"), 1));
    EXPECT_EQ(m_pView->m_nChosen, 1) << "the same camera again";

    DoubleClick(Root("UVC 设备"));
    EXPECT_EQ(m_pView->m_nChosen, 1) << "a root is no camera";
    // A root has no parent item, so the double-click ends before the stored choice is touched.
    EXPECT_EQ(m_pTree->GetSelectedKind(), CAMERA_KIND_CMOS);

    // The first camera of another kind has the same position as before: still a new choice.
    DoubleClick(Child(Root("UVC 设备"), 0));
    EXPECT_EQ(m_pView->m_nChosen, 2);
    EXPECT_EQ(m_pTree->GetSelectedKind(), CAMERA_KIND_UVC);
    EXPECT_EQ(m_pTree->GetSelectedDevice().friendlyName, CString(L"Uvc"));
}

TEST_F(DeviceTreeTest, MovingTheTreeKeepsTheChosenCameraAsCaret)
{
    m_pTree->AddDevice(Entry(L"Ccd A", 1), CAMERA_KIND_CCD);
    m_pTree->AddDevice(Entry(L"Ccd B", 2), CAMERA_KIND_CCD);
    m_pTree->SelectDefaultDevice();
    DoubleClick(Child(Root("CCD 设备"), 1));
    // Moves the caret away without a double-click, so the chosen camera stays stored while the
    // tree shows something else.
    m_pTree->SelectItem(Root("CCD 设备"));

    // The new size makes the control receive WM_WINDOWPOSCHANGED, whose handler restores the caret
    // and takes the focus.
    m_pTree->SetWindowPos(nullptr, 0, 0, 180, 280, SWP_NOZORDER | SWP_NOACTIVATE);
    // Checks the second camera on purpose: a handler that went back to the first child would fail
    // here.
    EXPECT_EQ(m_pTree->GetSelectedItem(), Child(Root("CCD 设备"), 1));
    EXPECT_EQ(::GetFocus(), m_pTree->m_hWnd);
}

} // namespace
} // namespace cameratest
