// Lumivue end to end on the stand-in UVC library's simulated cameras and no USB camera: the
// cameras under the UVC root, one opened by a double-click, live video with the crossline and
// a resolution change, a snapshot, and the parameter dialog from the menu bar changing the
// format live with Cancel giving it back, the camera's own property page opened from it, with
// screenshots of both dialogs and the live picture.
#include "LumivueE2eFixture.h"

#include "CCompositeBar.h"
#include "CDeviceTree.h"
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "ClasslynxApi.h"
#include "uvc/CUvcCameraDevice.h"
#include "uvc/CUvcParamDlg.h"

#include "canvas/CImageCanvas.h"
#include "core/StringConv.h"
#include "testsupport/FrameCapture.h"
#include "testsupport/OutsideTools.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <QImage>

#include <cstdlib>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

// The device under test is whatever the view holds as its camera. Each test that needs it calls
// DoubleClickFirst and then checks Uvc(), since a failed ASSERT in that helper does not stop the
// test.
class LumivueUvc : public LumivueE2eFixture {
protected:
    LumivueUvc()
    {
        m_bWithCamera = false;
        // Two cameras, parted by the semicolon: the first has a size and is the one the tests
        // open, the second gives only type and rate. The closing 1 replaces a value already set.
        setenv("LUMIVUE_UVC_CAMERAS", "type=0x2001,size=800x600,fps=30;type=0x5001,fps=30", 1);
    }
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow; the destructor runs even when an ASSERT ended the test early.
    ~LumivueUvc() override { unsetenv("LUMIVUE_UVC_CAMERAS"); }

    // Null both when the view has no camera and when its camera is of another class.
    CUvcCameraDevice* Uvc() const { return dynamic_cast<CUvcCameraDevice*>(m_pView->m_pCamera); }
    CDeviceTree& Tree() const { return Frame()->GetCompositeBar()->GetDeviceTree(); }
    HTREEITEM UvcRoot() const
    {
        // The top-level items are siblings of one another; the root is found by its text, and null
        // comes back when none matches.
        for (HTREEITEM hRoot = Tree().GetRootItem(); hRoot != nullptr;
             hRoot = Tree().GetNextSiblingItem(hRoot))
            if (Tree().GetItemText(hRoot) == CString(L"UVC devices"))
                return hRoot;
        return nullptr;
    }
    void DoubleClickFirst()
    {
        // Laid down before the notification below, which is sent and does not return until it has
        // been handled, any message box included.
        platform::user::AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK), 1);
        HTREEITEM hItem = Tree().GetChildItem(UvcRoot());
        ASSERT_NE(hItem, nullptr);
        // The notification's header names only the control, not an item, so the item has to be
        // selected first.
        Tree().SelectItem(hItem);
        NMHDR header{};
        header.hwndFrom = Tree().m_hWnd;
        header.idFrom = static_cast<UINT_PTR>(Tree().GetDlgCtrlID());
        header.code = NM_DBLCLK;
        // A common control reports to its parent, with its own id in wParam, so the message goes
        // there and not to the tree.
        Tree().GetParent()->SendMessage(WM_NOTIFY, header.idFrom,
                                        reinterpret_cast<LPARAM>(&header));
        shelltest::PumpPending();
    }
};

TEST_F(LumivueUvc, TheCameraIsListedOpenedAndShowsItsCrosslineLive)
{
    HTREEITEM hRoot = UvcRoot();
    ASSERT_NE(hRoot, nullptr);
    HTREEITEM hFirst = Tree().GetChildItem(hRoot);
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(std::wstring(Tree().GetItemText(hFirst).GetString()), L"1. UNKNOWN");
    EXPECT_EQ(std::wstring(Tree().GetItemText(Tree().GetNextSiblingItem(hFirst)).GetString()),
              std::wstring(L"2. ") + kUvcFamilyModelName);
    DoubleClickFirst();
    ASSERT_NE(Uvc(), nullptr);
    ASSERT_TRUE(ChooseFromMenu(35000));
    ASSERT_EQ(Uvc()->IsPreviewing(), 1);
    ASSERT_TRUE(ChooseResolution(L"800 * 600"));
    EXPECT_EQ(Uvc()->GetResolution(), CSize(800, 600));
    // Waits for a measured rate above zero before the picture is examined.
    ASSERT_TRUE(PumpUntil([&] { return Uvc()->GetFrameRate() > 0.0f; }));
    Uvc()->SetStretch(0);
    Uvc()->EnableCrossLine(1, 400, 300);
    // Room for one whole 24-bit frame of 800 by 600, 1,440,000 bytes; the resolution must be
    // settled before the buffer is filled.
    std::vector<BYTE> frame(800 * 600 * 3);
    ASSERT_TRUE(PumpUntil([&] {
        // A result other than 0 gives no frame to look at, so the pump tries again.
        if (ClasslynxApi.QM_GetRgbFrame(Uvc()->GetHandle(), frame.data()) != 0)
            return false;
        // Pixel 400 of the first row in the buffer, at byte 1200. The vertical line at x = 400
        // crosses every row, so it shows here too, as pure red in blue, green, red order.
        const BYTE* p = &frame[400 * 3];
        return p[0] == 0 && p[1] == 0 && p[2] == 255;
    }));
    EXPECT_TRUE(ShowsCameraPicture(VideoImage())) << "the camera's picture, not a flat one";
    EXPECT_TRUE(ViewImage().save("lumivue-uvc-live.png"));
    if (testsupport::HavePil()) {
        Uvc()->SetImageType(2);
        ASSERT_TRUE(ChooseFromMenu(35004));
        // The snapshot counts as taken once the view holds its canvas, whose picturePath names the
        // file read next.
        ASSERT_TRUE(PumpUntil([&] { return m_pView->m_canvases.size() == 1; }));
        const auto picture = testsupport::ReadWithPil(
            platform::core::WideToUtf8(m_pView->m_canvases.back()->picturePath.GetString()));
        EXPECT_EQ(picture.format, "JPEG");
        EXPECT_EQ(picture.width, 800);
    }
}

TEST_F(LumivueUvc, TheParameterDialogChangesTheFormatLiveAndCancelGivesItBack)
{
    DoubleClickFirst();
    ASSERT_NE(Uvc(), nullptr);
    ASSERT_TRUE(ChooseFromMenu(35000));
    const HANDLE h = Uvc()->GetHandle();
    // Neither format is -1, so the check after the dialog fails if the answer never ran.
    int nFormatInside = -1;
    QImage shot;
    bool bShowsControls = false;
    platform::user::AnswerDialog(
        CUvcParamDlg::IDD,
        [&](HWND hDlg) {
            // The two formats are 0 and 1, so 1 - mode picks the other one, which also serves as
            // its index in the combo.
            const int nOther = 1 - Uvc()->GetColorMode();
            ::SendDlgItemMessageW(hDlg, CUvcParamDlg::IDC_FORMAT, CB_SETCURSEL, nOther, 0);
            ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(CUvcParamDlg::IDC_FORMAT, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, CUvcParamDlg::IDC_FORMAT)));
            // CB_SETCURSEL raises no CBN_SELCHANGE, so that was sent by hand. The format is read
            // while the dialog is still open, before Cancel can restore it.
            ClasslynxApi.QM_GetParam(h, CLASSLYNX_PARAM_VIDEO_FORMAT, &nFormatInside);
            CPoint origin;
            shot = testsupport::CaptureFrameImage(CWnd::FromHandle(hDlg), &origin);
            bShowsControls = ShotShowsControls(shot, origin, hDlg, hDlg,
                                               {IDOK, IDCANCEL, CUvcParamDlg::IDC_FORMAT});
            return IDCANCEL;
        },
        1);
    // Read before the menu opens the dialog, as the value both later checks compare with.
    const int nFormat = Uvc()->GetColorMode();
    ASSERT_TRUE(ChooseFromMenu(35014));
    EXPECT_EQ(nFormatInside, 1 - nFormat) << "the format changed at once";
    int nFormatAfter = -1;
    ClasslynxApi.QM_GetParam(h, CLASSLYNX_PARAM_VIDEO_FORMAT, &nFormatAfter);
    EXPECT_EQ(nFormatAfter, nFormat) << "Cancel gave it back";
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(bShowsControls) << "the buttons and the format combo are drawn where they lie";
    EXPECT_TRUE(shot.save("lumivue-uvc-params.png"));
}

TEST_F(LumivueUvc, TheCameraPropertyPageFromTheParameterDialogIsDrawnAndApplies)
{
    DoubleClickFirst();
    ASSERT_NE(Uvc(), nullptr);
    ASSERT_TRUE(ChooseFromMenu(35000));
    const HANDLE h = Uvc()->GetHandle();
    // The page's edit boxes are addressed as 1000 plus the parameter's number.
    constexpr int kBrightnessBox = 1000 + CLASSLYNX_PARAM_BRIGHTNESS;
    QImage shot;
    bool bShowsControls = false;
    // Both answers have to stand before the menu item is chosen, because the page opens from
    // inside the parameter dialog's answer.
    platform::user::AnswerDialog(
        0,
        [&](HWND hPage) {
            CPoint origin;
            // Taken before 90 is typed, so the screenshot shows the page as it opened.
            shot = testsupport::CaptureFrameImage(CWnd::FromHandle(hPage), &origin);
            bShowsControls =
                ShotShowsControls(shot, origin, hPage, hPage, {IDOK, IDCANCEL, kBrightnessBox});
            ::SetDlgItemTextW(hPage, kBrightnessBox, L"90");
            return IDOK;
        },
        1);
    platform::user::AnswerDialog(
        CUvcParamDlg::IDD,
        [](HWND hDlg) {
            ::SendMessageW(hDlg, WM_COMMAND,
                           MAKEWPARAM(CUvcParamDlg::IDC_PROPERTY_PAGES, BN_CLICKED), 0);
            return IDOK;
        },
        1);
    ASSERT_TRUE(ChooseFromMenu(35014));
    // Read back from the camera after both dialogs have closed with OK; -1 would show that the
    // call wrote nothing.
    int nBrightness = -1;
    ClasslynxApi.QM_GetParam(h, CLASSLYNX_PARAM_BRIGHTNESS, &nBrightness);
    EXPECT_EQ(nBrightness, 90);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(bShowsControls) << "the buttons and the brightness box are drawn where they lie";
    EXPECT_TRUE(shot.save("lumivue-uvc-property-page.png"));
}

} // namespace
} // namespace e2etest
