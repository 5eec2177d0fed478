// The camera tree of the composite bar in the started program: it lists the cameras of the
// kinds whose backends are bound, and a double-click on a camera reaches the view, which asks
// before it re-points or replaces the camera object (the question answered through the
// dialog hook).
#include "CCompositeBar.h"
#include "CCrosshairPainter.h"
#include "CDeviceTree.h"
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "CameraBackendLoaders.h"
#include "CameraFactoryDouble.h"
#include "StartupFixture.h"

#include "core/StringConv.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using testdoubles::CameraFactoryLog;
using testdoubles::FactoryScript;
using testdoubles::FakeCameraDevice;
using testdoubles::LiveCameras;

std::string Utf8(const CString& text)
{
    return platform::core::WideToUtf8(text.GetString());
}

bool Called(const FakeCameraDevice& camera, const std::string& call)
{
    return std::find(camera.calls.begin(), camera.calls.end(), call) != camera.calls.end();
}

// Whether the camera received these calls in this order (others may come between).
bool InOrder(const FakeCameraDevice& camera, const std::vector<std::string>& expected)
{
    // The search for a call starts behind the match of the one before: with the record A, X, B the
    // list {A, B} passes and {B, A} fails.
    auto it = camera.calls.begin();
    for (const std::string& call : expected) {
        it = std::find(it, camera.calls.end(), call);
        if (it == camera.calls.end())
            return false;
        ++it;
    }
    return true;
}

// Runs the started program against fake cameras, two of the DSHOW kind and one of the UVC kind,
// which makes them items 0, 1 and 2 of the tree.
class DeviceChosenTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // The shared factory state is cleared and scripted before Start(), because the tests
        // expect a filled tree and an opened camera as soon as it returns.
        testdoubles::ResetCameraFactory();
        FactoryScript().devices[CAMERA_KIND_DSHOW] = {
            {.friendlyName = L"Webcam A"}, {.friendlyName = L"Webcam B", .deviceIndex = 1}};
        FactoryScript().devices[CAMERA_KIND_UVC] = {{.friendlyName = L"Uvc"}};
        // The UVC backend is bound for the test: the stand-in library in the program folder.
        m_pUvcBackend = std::make_unique<CClasslynxLoader>(L"Classlynx.dll");
        ASSERT_TRUE(CClasslynxLoader::IsLoaded());
        ASSERT_TRUE(Start(L""));
        auto* pFrame = DYNAMIC_DOWNCAST(CMainFrame, MainFrame());
        ASSERT_NE(pFrame, nullptr);
        m_pTree = &pFrame->GetCompositeBar()->GetDeviceTree();
        ASSERT_NE(View(), nullptr);
    }

    void TearDown() override
    {
        // Undoes SetUp() in reverse: the program stops while the UVC backend is still bound and
        // the fakes' state is still in place, and then those two go.
        StartupFixture::TearDown();
        m_pUvcBackend.reset();
        testdoubles::ResetCameraFactory();
    }

    // The cast is unchecked and holds because the cameras here come from the factory double. The
    // pointer is stale once another object has replaced the camera.
    FakeCameraDevice* Camera() const { return static_cast<FakeCameraDevice*>(View()->m_pCamera); }

    // The roots and their items as "root/item", in tree order.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (HTREEITEM hRoot = m_pTree->GetRootItem(); hRoot;
             hRoot = m_pTree->GetNextSiblingItem(hRoot)) {
            const std::string root = Utf8(m_pTree->GetItemText(hRoot));
            for (HTREEITEM hItem = m_pTree->GetChildItem(hRoot); hItem;
                 hItem = m_pTree->GetNextSiblingItem(hItem))
                items.push_back(root + "/" + Utf8(m_pTree->GetItemText(hItem)));
        }
        return items;
    }

    // Double-clicks item n (0-based, in tree order) as the tree's parent hears of it; the
    // confirmation is answered with nButton.
    void DoubleClick(int nItem, int nButton)
    {
        // The answer is set up before the click, since the dialog comes up inside the
        // SendMessage() call below.
        platform::user::AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(nButton), 1);
        // n runs on across the roots, so with this fixture's cameras index 2 passes both webcams
        // and lands on the first item of the next root.
        HTREEITEM hFound = nullptr;
        int n = 0;
        for (HTREEITEM hRoot = m_pTree->GetRootItem(); hRoot && !hFound;
             hRoot = m_pTree->GetNextSiblingItem(hRoot))
            for (HTREEITEM hItem = m_pTree->GetChildItem(hRoot); hItem && !hFound;
                 hItem = m_pTree->GetNextSiblingItem(hItem))
                if (n++ == nItem)
                    hFound = hItem;
        ASSERT_NE(hFound, nullptr);
        // NMHDR carries the control and the event but no item, so the selection marks the chosen
        // camera.
        m_pTree->SelectItem(hFound);
        NMHDR header{};
        header.hwndFrom = m_pTree->m_hWnd;
        header.idFrom = static_cast<UINT_PTR>(m_pTree->GetDlgCtrlID());
        header.code = NM_DBLCLK;
        m_pTree->GetParent()->SendMessage(WM_NOTIFY, header.idFrom,
                                          reinterpret_cast<LPARAM>(&header));
    }

    std::unique_ptr<CClasslynxLoader> m_pUvcBackend;
    CDeviceTree* m_pTree = nullptr;
};

TEST_F(DeviceChosenTest, TheTreeListsTheBoundKindsAndTheViewOpensTheDefault)
{
    const std::string dshow = Utf8(m_pTree->GetRootCaption(CAMERA_KIND_DSHOW));
    const std::string uvc = Utf8(m_pTree->GetRootCaption(CAMERA_KIND_UVC));
    ASSERT_FALSE(dshow.empty());
    // Numbering restarts at 1 under each root, whereas the device index counts from 0: "1. Webcam
    // A" is the camera opened with SelectDevice(0).
    EXPECT_EQ(Items(), (std::vector<std::string>{dshow + "/1. Webcam A", dshow + "/2. Webcam B",
                                                 uvc + "/1. Uvc"}));
    ASSERT_EQ(LiveCameras().size(), 1u);
    EXPECT_EQ(Camera()->GetKind(), CAMERA_KIND_DSHOW);
    EXPECT_TRUE(Called(*Camera(), "SelectDevice(0)"));
}

TEST_F(DeviceChosenTest, ACameraOfTheSameKindIsSelectedOnTheSameObject)
{
    FakeCameraDevice* pCamera = Camera();
    pCamera->previewing = 1;
    pCamera->recording = 1;
    pCamera->calls.clear();
    CameraFactoryLog().clear();

    DoubleClick(1, IDOK);
    const std::vector<platform::user::ShownDialog> shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].templateId, CMessageDlg::IDD);
    EXPECT_EQ(shown[0].caption, L"Scopyra");
    EXPECT_EQ(Camera(), pCamera);
    // An equal address could also come from a new object in the freed place; the empty factory log
    // rules that out.
    EXPECT_TRUE(CameraFactoryLog().empty());
    EXPECT_TRUE(InOrder(*pCamera, {"StopRecording(view)", "StopPreview()", "SelectDevice(1)"}));
    EXPECT_FALSE(pCamera->IsPreviewing()) << "live video stays off";
}

TEST_F(DeviceChosenTest, ACameraOfAnotherKindReplacesTheObject)
{
    CameraFactoryLog().clear();
    DoubleClick(2, IDOK);
    EXPECT_EQ(CameraFactoryLog(), std::vector<std::string>{"Create(5,0)"});
    ASSERT_EQ(LiveCameras().size(), 1u) << "the old object is deleted";
    EXPECT_EQ(Camera()->GetKind(), CAMERA_KIND_UVC);
    // The crosshair painter has a camera pointer of its own, which would point at the deleted
    // object if it did not follow the swap.
    EXPECT_EQ(View()->m_pCrosshair->GetCamera(), View()->m_pCamera);
}

TEST_F(DeviceChosenTest, CancellingKeepsTheCamera)
{
    FakeCameraDevice* pCamera = Camera();
    pCamera->previewing = 1;
    pCamera->calls.clear();
    CameraFactoryLog().clear();

    // Item 2 is of another kind, so a confirmed click would replace the object. Preview is on, so
    // that stopping it before the question would leave a trace in the calls.
    DoubleClick(2, IDCANCEL);
    // Proves that the question was asked; otherwise an untouched camera could also mean a lost
    // click.
    ASSERT_EQ(platform::user::ShownDialogs().size(), 1u);
    EXPECT_EQ(Camera(), pCamera);
    EXPECT_TRUE(pCamera->calls.empty());
    EXPECT_TRUE(CameraFactoryLog().empty());
}

} // namespace
} // namespace shelltest
