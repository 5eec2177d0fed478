// Live measurement on the simulated USB camera, through the view's own commands and mouse
// messages: a line drawn over the live video in frame pixels, the composite of the video and
// the layered overlay window, snapshots that take the overlay's objects, and the overlay
// cleared when the resolution changes; the DXF import settings over the live video take the
// camera's frame size.
#include "LumivueE2eFixture.h"

#include "CLumivueView.h"
#include "CMainFrame.h"

#include "CDxfImportDlg.h"
#include "canvas/COverlayCanvas.h"
#include "core/StringConv.h"
#include "testsupport/OutsideTools.h"
#include "user/DialogHook.h"
#include "user/WindowImage.h"
#include "win32/commctrl.h"
#include "win32/input.h"
#include "win32/window.h"

#include <filesystem>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

constexpr UINT kLineTool = 32782;
constexpr UINT kSnapshot = 35004;
constexpr UINT kObjectSnapshot = 35026;
constexpr UINT kStretch = 35010;

class LumivueOverlay : public LumivueE2eFixture {
protected:
    void Mouse(UINT nMessage, UINT nFlags, int x, int y)
    {
        m_pView->SendMessage(nMessage, nFlags, MAKELPARAM(x, y));
    }
    // A line tool press at p0 and at p1, with the moves between, as the mouse sends them.
    void DrawLine(int x0, int y0, int x1, int y1)
    {
        Command(kLineTool);
        for (const POINT& pt : {POINT{x0, y0}, POINT{x1, y1}}) {
            Mouse(WM_MOUSEMOVE, 0, pt.x, pt.y);
            Mouse(WM_LBUTTONDOWN, MK_LBUTTON, pt.x, pt.y);
            Mouse(WM_LBUTTONUP, 0, pt.x, pt.y);
        }
    }
    // The screen inside the view's client area: the video with the overlay window on top.
    QImage Composite() const
    {
        RECT rect{};
        ::GetClientRect(m_pView->GetSafeHwnd(), &rect);
        POINT origin{0, 0};
        ::ClientToScreen(m_pView->GetSafeHwnd(), &origin);
        ::OffsetRect(&rect, origin.x, origin.y);
        return platform::user::CaptureScreenImage(rect);
    }
    COverlayCanvas* Overlay() const { return m_pView->m_pOverlay; }
};

TEST_F(LumivueOverlay, ALineOverLiveVideoIsMeasuredInFramePixelsAndShownOverThePattern)
{
    StartLiveAtOwnSize();
    ASSERT_EQ(m_pView->GetActiveCanvas(), Overlay());
    EXPECT_EQ(Overlay()->GetFrameSize(), std::make_pair(1280, 1024));
    Overlay()->SetCalibration(0.5f, L"mm");
    DrawLine(20, 30, 220, 30);
    ASSERT_EQ(Overlay()->objects.GetCount(), 1);
    auto* pLine = dynamic_cast<CCLLine*>(Overlay()->objects.GetHead());
    ASSERT_NE(pLine, nullptr);
    const float fZoom = Overlay()->zoom;
    EXPECT_NEAR(pLine->m_ptStart.x, 20.0f / fZoom, 1.0f);
    EXPECT_NEAR(pLine->m_ptEnd.x, 220.0f / fZoom, 1.0f);
    CString strValue;
    strValue.Format(L"%.2f", 0.5 * (pLine->m_ptEnd.x - pLine->m_ptStart.x));
    pLine->m_label.BuildText(pLine);
    EXPECT_NE(pLine->m_label.m_strText.Find(strValue), -1)
        << platform::core::WideToUtf8(pLine->m_label.m_strText.GetString());

    // The overlay window lets the video through wherever it holds the key colour.
    QImage screen;
    ASSERT_TRUE(PumpUntil([&] {
        screen = Composite();
        const QImage below = screen.copy(0, 120, 300, 200);
        return ShowsFramePattern([&](int x, int y) { return below.pixel(x, y); }, below.width(),
                                 below.height());
    })) << "the key colour does not show the camera's pattern";
    int nBlack = 0;
    for (int x = 40; x < 200; ++x)
        nBlack += (screen.pixel(x, 30) & 0xFFFFFF) == 0;
    EXPECT_GT(nBlack, 20) << "the line is not on top of the video";

    // A click on the key colour reaches the view, not the overlay window.
    POINT pt{150, 200};
    ::ClientToScreen(m_pView->GetSafeHwnd(), &pt);
    EXPECT_EQ(::WindowFromPoint(pt), m_pView->GetSafeHwnd());
}

TEST_F(LumivueOverlay, SnapshotsTakeTheOverlaysObjectsAndAResolutionChangeClearsThem)
{
    StartLiveAtOwnSize();
    Command(kStretch); // the video fits the view: displayed size below the frame size
    ASSERT_EQ(Camera()->IsStretched(), 1);
    const CSize shown = Camera()->GetVideoSize();
    ASSERT_LT(shown.cx, 1280);
    DrawLine(10, 10, 200, 10);
    ASSERT_EQ(Overlay()->objects.GetCount(), 1);

    Command(kSnapshot);
    ASSERT_TRUE(PumpUntil([&] { return m_pView->m_canvases.size() == 1; }));
    EXPECT_EQ(m_pView->m_canvases[0]->objects.GetCount(), 1) << "copies of the overlay's objects";
    EXPECT_NE(m_pView->m_canvases[0]->objects.GetHead(), Overlay()->objects.GetHead());

    Command(kObjectSnapshot);
    ASSERT_TRUE(PumpUntil([&] { return m_pView->m_canvases.size() == 2; }));
    EXPECT_EQ(Frame()->m_bObjectSnapshotPending, 0);
    const CImageCanvas& drawn = *m_pView->m_canvases[1];
    EXPECT_EQ(drawn.objects.GetCount(), 0) << "the objects are in the file itself";
    if (!testsupport::HavePil())
        GTEST_SKIP() << "Debian's python3 with PIL is missing";
    const testsupport::PilPicture picture =
        testsupport::ReadWithPil(platform::core::WideToUtf8(drawn.picturePath.GetString()));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, static_cast<int>(1280 * Overlay()->zoom));
    EXPECT_EQ(picture.height, static_cast<int>(1024 * Overlay()->zoom));
    const std::filesystem::path folder =
        std::filesystem::path(drawn.picturePath.GetString()).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

    ASSERT_TRUE(ChooseResolution(L"640 * 480"));
    EXPECT_EQ(Overlay()->objects.GetCount(), 0);
    EXPECT_EQ(Overlay()->GetFrameSize(), std::make_pair(640, 480));
}

// Without a picture the import settings span the live video's frame: with a drawing imported
// whose extents start at 0 and whose scale is 1, the offset sliders reach the frame's width and
// height, and they follow a change of resolution.
TEST_F(LumivueOverlay, TheDxfSettingsOverLiveVideoSpanTheCamerasFrame)
{
    platform::user::DialogHookScope hook;
    const std::wstring drawing = m_dir.WriteFile(
        "frame.dxf", "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n9\n$DIMALTF\n40\n1\n9\n"
                     "$EXTMIN\n10\n0\n20\n0\n9\n$EXTMAX\n10\n100\n20\n80\n0\nENDSEC\n0\n"
                     "SECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n10\n21\n10\n0\n"
                     "ENDSEC\n0\nEOF\n");
    StartLiveAtOwnSize();
    for (const auto& [text, size] : {std::make_pair(L"1280 * 1024", CSize(1280, 1024)),
                                     std::make_pair(L"640 * 480", CSize(640, 480))}) {
        SCOPED_TRACE(size.cx);
        ASSERT_TRUE(ChooseResolution(text));
        CSize reach(-1, -1);
        platform::user::AnswerDialog(
            CDxfImportDlg::IDD,
            [&](HWND hDialog) {
                if (::GetDlgItemTextW(hDialog, CDxfImportDlg::IDC_PATH, nullptr, 0) == 0) {
                    ::SetDlgItemTextW(hDialog, CDxfImportDlg::IDC_PATH, drawing.c_str());
                    ::SendMessageW(
                        hDialog, WM_COMMAND, MAKEWPARAM(CDxfImportDlg::IDC_IMPORT, BN_CLICKED),
                        reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, CDxfImportDlg::IDC_IMPORT)));
                }
                reach.cx = static_cast<LONG>(::SendDlgItemMessageW(
                    hDialog, CDxfImportDlg::IDC_HORIZONTAL, TBM_GETRANGEMAX, 0, 0));
                reach.cy = static_cast<LONG>(::SendDlgItemMessageW(
                    hDialog, CDxfImportDlg::IDC_VERTICAL, TBM_GETRANGEMAX, 0, 0));
                return IDOK;
            },
            1);
        Command(32863);
        EXPECT_EQ(reach, size);
    }
}

} // namespace
} // namespace e2etest
