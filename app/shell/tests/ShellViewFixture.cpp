// The running program's view with a snapshot-writing camera.
#include "ShellViewFixture.h"

#include "CCrosshairPainter.h"
#include "CLumivueView.h"
#include "CMainFrame.h"

#include "canvas/CImageCanvas.h"
#include "cximage/CxImage.h"

#include <filesystem>

namespace shelltest {

// Puts a camera that writes real snapshot files behind the view of a started application, and
// gives tests ways to drive it and read the results. SetUp must succeed before the helpers are
// used, because they follow the frame and camera pointers unchecked. Commands go through the main
// frame, and the status pane, resolution combo and canvas pixels show what they did.
ShotCamera::ShotCamera(const CString& strPictureFolder) : FakeCameraDevice(CAMERA_KIND_CMOS)
{
    m_pictureFolder = strPictureFolder;
    m_imageType = 1;
    pictureFolder = strPictureFolder;
    imageType = 1;
    SetResolutions({{320, 240}, {640, 480}});
    resolution = CSize(640, 480);
}

void ShotCamera::TakeSnapshot()
{
    FakeCameraDevice::TakeSnapshot();
    m_nameType = nameType;
    m_snapshotFileName = snapshotFileName;
    // Cleared once copied, so a file name given for one snapshot is not reused for the next.
    snapshotFileName.Empty();
    if (!BuildSnapshotPath())
        return;
    if (!failWrites) {
        CxImage frame(static_cast<DWORD>(frameWidth), static_cast<DWORD>(frameHeight), 24,
                      CXIMAGE_FORMAT_BMP);
        // CxImage counts rows from the bottom, so y == frameHeight - 1 is the top row. The one
        // blue pixel marks the top left corner and would reveal a flipped picture.
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x)
                frame.SetPixelColor(x, y,
                                    x == 0 && y == frameHeight - 1 ? RGB(0, 0, 255) : frameColor);
        frame.Save(m_lastSnapshotPath, CXIMAGE_FORMAT_BMP);
    }
    // Recorded even with failWrites set, so an entry here does not prove that the file exists.
    written.push_back(m_lastSnapshotPath);
    lastSnapshotPath = m_lastSnapshotPath;
    ReportSnapshotSaved();
}

void ShotCamera::StartPreview(CWnd* pWnd)
{
    FakeCameraDevice::StartPreview(pWnd);
    if (failStart)
        previewing = 0;
}

void ShellViewFixture::SetUp()
{
    StartupFixture::SetUp();
    ASSERT_TRUE(Start(L""));
    m_pView = View();
    ASSERT_NE(m_pView, nullptr);
    const std::filesystem::path shots = m_dir.Path() / "shots";
    std::filesystem::create_directories(shots);
    m_pCamera = new ShotCamera(CString((shots.wstring() + L"/").c_str()));
    // The view owns its camera, so the one from start-up is deleted here and the replacement must
    // not be deleted by the test.
    delete m_pView->m_pCamera;
    m_pView->m_pCamera = m_pCamera;
    // The crosshair painter is given the camera separately and has to follow the swap, or it could
    // keep a pointer to the deleted one.
    if (m_pView->m_pCrosshair)
        m_pView->m_pCrosshair->SetCamera(m_pCamera);
}

CMainFrame* ShellViewFixture::Frame() const
{
    return DYNAMIC_DOWNCAST(CMainFrame, MainFrame());
}

void ShellViewFixture::Command(UINT nID)
{
    Frame()->SendMessage(WM_COMMAND, nID, 0);
    // SendMessage returns after the handler has run; pumping then also delivers what the handler
    // posted.
    PumpPending();
}

RecordingCmdUI ShellViewFixture::CommandState(UINT nID)
{
    RecordingCmdUI state;
    state.m_nID = nID;
    state.DoUpdate(Frame(), TRUE);
    return state;
}

std::wstring ShellViewFixture::PaneText(int nPane) const
{
    return std::wstring(Frame()->m_wndStatusBar.GetPaneText(nPane).GetString());
}

std::vector<std::wstring> ShellViewFixture::ResolutionTexts() const
{
    std::vector<std::wstring> texts;
    CResolutionCombo* pCombo = Frame()->GetResolutionCombo();
    for (int i = 0; i < pCombo->GetCount(); ++i) {
        CString strText;
        pCombo->GetLBText(i, strText);
        texts.emplace_back(strText.GetString());
    }
    return texts;
}

void ShellViewFixture::StartLive(bool bStretched)
{
    // Set before the command, so that the preview already starts in the wanted mode.
    m_pCamera->stretched = bStretched ? 1 : 0;
    Command(35000);
    ASSERT_TRUE(m_pCamera->previewing);
}

std::wstring ShellViewFixture::WritePicture(const std::string& name, int w, int h,
                                            COLORREF color) const
{
    const std::filesystem::path path = m_dir.Path() / "pictures" / name;
    std::filesystem::create_directories(path.parent_path());
    CxImage image(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, CXIMAGE_FORMAT_BMP);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelColor(x, y, color);
    image.Save(path.wstring().c_str(), CXIMAGE_FORMAT_BMP);
    return path.wstring();
}

COLORREF ShellViewFixture::PicturePixel(const CImageCanvas& canvas, int x, int y)
{
    // CLR_INVALID has its high byte set, so it cannot equal a colour made by RGB.
    if (!canvas.picture)
        return CLR_INVALID;
    // Turns a row counted from the top into CxImage's bottom-up row: with height 30, y = 0 reads
    // row 29.
    const long nRow = static_cast<long>(canvas.picture->GetHeight()) - 1 - y;
    const RGBQUAD quad = canvas.picture->GetPixelColor(x, nRow);
    return RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
}

} // namespace shelltest
