// Lumivue started on the simulated USB camera, and the test's hands on its windows.
#include "LumivueE2eFixture.h"

#include "CLumivueView.h"
#include "CMainFrame.h"
#include "LumivueApp.h"
#include "LumivueMessages.h"
#include "PixlynxApi.h"

#include "canvas/CImageCanvas.h"
#include "core/StringConv.h"
#include "cximage/CxImage.h"
#include "mfc/CMenuBar.h"
#include "testsupport/FrameCapture.h"
#include "testsupport/TempDir.h"
#include "usb/SimBus.h"
#include "usbsim/CameraModel.h"
#include "user/DialogHook.h"
#include "user/WindowImage.h"
#include "wdm/KernelHost.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <set>

namespace e2etest {
namespace {

using namespace std::chrono_literals;

// The settings plug in the default camera, whatever the environment of the test run says;
// the kernel reads them when Lumivue first lists the cameras.
constexpr wchar_t kDefaultCamera[] = L"5343:0030,scene=pattern,fps=30";
// The initialiser runs during static initialisation, ahead of the tests, so a fixture can still
// put its own list in place before the program starts. The bool exists only to run the lambda.
const bool kDefaultCameraOnly = [] {
    setenv("LUMIVUE_USB_CAMERAS", platform::core::WideToUtf8(kDefaultCamera).c_str(), 1);
    setenv("LUMIVUE_DSHOW_CAMERAS", "", 1); // no DirectShow device unless a test plugs one
    return true;
}();
// The same camera showing the test chart through its sensor.
constexpr wchar_t kChartCamera[] = L"5343:0030,fps=30";
// Has to agree with the product id in both settings strings above, since CameraSettings returns
// those strings for it.
constexpr uint16_t kDefaultProductId = 0x0030;

// A camera without a model counts as not showing the scene, so SetUp replaces it.
bool Shows(const platform::usb::SimCamera& camera, usbsim::Scene scene, uint16_t productId)
{
    const auto model = usbsim::ModelOf(camera);
    return model && model->CurrentScene() == scene && model->Identity().productId == productId;
}

// The settings of the maker's camera of the product id showing the scene.
std::wstring CameraSettings(uint16_t productId, usbsim::Scene scene)
{
    if (productId == kDefaultProductId)
        return scene == usbsim::Scene::Chart ? kChartCamera : kDefaultCamera;
    // Product id 0x0031 with the pattern scene gives "5343:0031,scene=pattern,fps=30", 30
    // characters. A 16-bit id never needs more than four hex digits, so 64 is enough.
    wchar_t settings[64];
    std::swprintf(settings, 64, L"5343:%04x%ls,fps=30", productId,
                  scene == usbsim::Scene::Pattern ? L",scene=pattern" : L"");
    return settings;
}

// Expects settings for exactly one camera; a list of none or several fails before anything is
// plugged in.
void PlugCameraOf(const wchar_t* pszSettings)
{
    const auto configs = platform::usb::SimBus::ParseCameraList(pszSettings);
    ASSERT_EQ(configs.size(), 1u);
    ASSERT_NE(platform::usb::SimBus::Instance().Plug(configs[0]), nullptr);
}

} // namespace

// The order counts: the kernel must run before cameras are changed, and camera and folders must be
// in place before Start, so that the program finds them as it comes up. The view can be fetched
// only after that.
void LumivueE2eFixture::SetUp()
{
    StartupFixture::SetUp();
    // The kernel plugs in the cameras of the settings as it starts; a test that pulled the
    // camera out of an earlier start of the program, or that wants the other scene, plugs the
    // camera it runs on in again.
    platform::wdm::EnsureKernelStarted();
    // Each round pulls one camera and looks again, until the first plugged one is the wanted one
    // or none is left. Without m_bWithCamera every plugged camera goes.
    for (auto camera = PluggedCamera();
         camera && (!m_bWithCamera || !Shows(*camera, m_scene, m_productId));
         camera = PluggedCamera())
        Unplug(camera);
    // A fitting camera left from an earlier test is kept and not plugged in twice.
    if (m_bWithCamera && !PluggedCamera())
        PlugCameraOf(CameraSettings(m_productId, m_scene).c_str());
    // The folders an installed program folder holds for pictures, movies and parameter sets.
    for (const char* folder : {"Photos", "Video Capture", "Params/CMOSE"})
        std::filesystem::create_directories(ProgramDir() / folder);
    ASSERT_TRUE(Start(L""));
    m_pView = View();
    ASSERT_NE(m_pView, nullptr);
}

void LumivueE2eFixture::TearDown()
{
    StartupFixture::TearDown();
}

CMainFrame* LumivueE2eFixture::Frame() const
{
    return DYNAMIC_DOWNCAST(CMainFrame, MainFrame());
}

// Null when there is no view, no camera, or a camera of another class, so callers assert it before
// use.
CCmosCameraDevice* LumivueE2eFixture::Camera() const
{
    return m_pView ? dynamic_cast<CCmosCameraDevice*>(m_pView->m_pCamera) : nullptr;
}

// SendMessage returns after the handler has run; the pump then delivers what the handler posted.
// No menu is opened, unlike in ChooseFromMenu.
void LumivueE2eFixture::Command(UINT nID)
{
    Frame()->SendMessage(WM_COMMAND, nID, 0);
    shelltest::PumpPending();
}

// Finds the popup that holds the command, registers the answer, opens the popup and reads from the
// record of shown windows whether the command was chosen. False means either that no popup holds
// the command or that its item is greyed.
bool LumivueE2eFixture::ChooseFromMenu(UINT nID)
{
    CMenuBar* pBar = Frame()->GetMenuBar();
    HMENU hMenu = pBar->GetMenu();
    for (int i = 0; i < pBar->GetItemCount(); ++i) {
        HMENU hPopup = ::GetSubMenu(hMenu, i);
        // GetMenuState also searches nested submenus and returns -1 when the command isn't there.
        // A null popup is a top-level item without a menu.
        if (hPopup == nullptr || ::GetMenuState(hPopup, nID, MF_BYCOMMAND) == UINT(-1))
            continue;
        // The menu gives a greyed item no command: the showing then ends with none.
        platform::user::AnswerPopupMenu(platform::user::ChooseCommand(nID), 1);
        pBar->TrackItem(i);
        // Read before the pump below, whose messages may open further windows and so change which
        // entry is the last.
        const auto shown = platform::user::ShownDialogs();
        const bool bChosen = !shown.empty() &&
                             shown.back().kind == platform::user::ShownKind::PopupMenu &&
                             shown.back().result == static_cast<INT_PTR>(nID);
        shelltest::PumpPending();
        return bChosen;
    }
    return false;
}

// Runs the view's handler for this timer at once, so tests don't depend on real time.
void LumivueE2eFixture::Tick(UINT_PTR nTimer)
{
    m_pView->SendMessage(WM_TIMER, nTimer, 0);
    shelltest::PumpPending();
}

std::wstring LumivueE2eFixture::PaneText(int nPane) const
{
    return std::wstring(Frame()->m_wndStatusBar.GetPaneText(nPane).GetString());
}

void LumivueE2eFixture::StartLiveAtOwnSize()
{
    Command(35000);
    ASSERT_NE(Camera(), nullptr);
    ASSERT_EQ(Camera()->IsPreviewing(), 1);
    // The command is sent only when the picture is stretched, so the helper works from either
    // starting state.
    if (Camera()->IsStretched())
        Command(35010);
    ASSERT_EQ(Camera()->IsStretched(), 0);
    ASSERT_TRUE(shelltest::PumpUntil([&] { return Camera()->GetFrameRate() > 0.0f; }));
}

void LumivueE2eFixture::ExpectLivePicture(const wchar_t* resolution, QImage* picture)
{
    ASSERT_NE(Camera(), nullptr) << "the factory built no USB CMOS camera";
    StartLiveAtOwnSize();
    QImage first;
    ASSERT_TRUE(shelltest::PumpUntil([&] {
        first = VideoImage();
        // MeanGrey gives -1 for an image without samples, so both an empty and a nearly black view
        // keep the loop waiting.
        return !first.isNull() && MeanGrey(first) > 10;
    })) << "the view never shows the camera's picture";
    QImage next;
    ASSERT_TRUE(shelltest::PumpUntil([&] {
        // One picture could be a still; a capture that differs from the first shows that frames
        // keep coming.
        next = VideoImage();
        return next != first;
    })) << "the view shows no second frame (the sequence mark moves with every frame)";
    // Callers get the first picture, not the later one used for the comparison, and may pass null
    // if they want none.
    if (picture != nullptr) {
        *picture = first;
    }
    Tick(3);
    EXPECT_EQ(PaneText(3), resolution);
}

QImage LumivueE2eFixture::ViewImage() const
{
    return platform::user::CaptureWindowImage(m_pView->GetSafeHwnd());
}

QImage LumivueE2eFixture::VideoImage() const
{
    const CPoint origin = m_pView->m_pCamera->GetVideoOrigin();
    const CSize size = m_pView->m_pCamera->GetVideoSize();
    const QImage view = ViewImage();
    // Clipped to the view, so no filler pixels get in: a 640x480 video at the origin of a 500x400
    // view gives a 500x400 image.
    return view.copy(QRect(origin.x, origin.y, size.cx, size.cy).intersected(view.rect()));
}

bool LumivueE2eFixture::ChooseResolution(const std::wstring& text)
{
    CResolutionCombo* pCombo = Frame()->GetResolutionCombo();
    // Starting from -1 searches the whole list for the exact text.
    const int nIndex = pCombo->FindStringExact(-1, text.c_str());
    if (nIndex < 0)
        return false;
    pCombo->SetCurSel(nIndex);
    // SetCurSel sends no notification of its own, so the view is told by hand.
    m_pView->SendMessage(WM_RESOLUTIONCHOSEN, 0, 0);
    shelltest::PumpPending();
    return true;
}

// Expects live video to run already, and judges a picture by its number of colours instead of its
// brightness. The second capture must both show a picture and differ, so a blank view between
// frames doesn't count as a new frame.
void LumivueE2eFixture::ExpectLiveVideo() const
{
    QImage first;
    ASSERT_TRUE(shelltest::PumpUntil([&] {
        first = VideoImage();
        return ShowsCameraPicture(first);
    })) << "the view never shows the camera's picture";
    QImage next;
    ASSERT_TRUE(shelltest::PumpUntil([&] {
        next = VideoImage();
        return ShowsCameraPicture(next) && next != first;
    })) << "the view shows no second frame (the sequence mark moves with every frame)";
}

CapInfo LumivueE2eFixture::CameraCapInfo() const
{
    CapInfo info;
    // The query is skipped when the entry point is null. Otherwise a USB camera must be open, as
    // its handle is passed on.
    if (PixlynxApi.QM_GetCapInfo)
        PixlynxApi.QM_GetCapInfo(Camera()->GetHandle(), &info);
    return info;
}

std::shared_ptr<platform::usb::SimCamera> LumivueE2eFixture::PluggedCamera()
{
    // The bus can also list cameras that are no longer plugged in; the first that still is gets
    // returned.
    for (const auto& camera : platform::usb::SimBus::Instance().Cameras())
        if (camera->Plugged())
            return camera;
    return nullptr;
}

void LumivueE2eFixture::Unplug(const std::shared_ptr<platform::usb::SimCamera>& camera)
{
    platform::usb::SimBus::Instance().Unplug(camera);
    // Waits up to five seconds for the device to be removed, so that plugging in or starting the
    // program afterwards doesn't meet the old one.
    EXPECT_TRUE(platform::wdm::WaitForDeviceState(camera->Device(),
                                                  platform::wdm::DeviceState::Removed, 5s));
}

// Takes the default product and the pattern scene, whatever m_productId and m_scene say.
void LumivueE2eFixture::PlugDefaultCamera()
{
    PlugCameraOf(kDefaultCamera);
}

std::vector<std::wstring> LumivueE2eFixture::FilesIn(const CString& strFolder,
                                                     const wchar_t* pszExtension)
{
    return testsupport::FilesIn(strFolder.GetString(), pszExtension);
}

// Saves the image as a BMP among the program's photos, opens that file and then the first item of
// the picture list, which must happen before the view's current canvas is read. Null means that
// saving or opening failed.
CImageCanvas* LumivueE2eFixture::OpenPictureFile(CxImage& image, const wchar_t* pszName)
{
    const std::filesystem::path path = ProgramDir() / "Photos" / pszName;
    if (!image.Save(path.wstring().c_str(), CXIMAGE_FORMAT_BMP))
        return nullptr;
    if (!m_pView->OpenFileInNewCanvas(CString(path.wstring().c_str())))
        return nullptr;
    Frame()->GetCompositeBar()->GetPictureList().OpenItem(0);
    shelltest::PumpPending();
    return m_pView->m_pCanvas;
}

double MeanGrey(const QImage& image)
{
    double sum = 0;
    int count = 0;
    // Samples the middle half in both directions, every fourth pixel: 320x240 gives 40 columns by
    // 30 rows. Borders don't count.
    for (int y = image.height() / 4; y < image.height() * 3 / 4; y += 4) {
        for (int x = image.width() / 4; x < image.width() * 3 / 4; x += 4, ++count)
            sum += qGray(image.pixel(x, y));
    }
    return count == 0 ? -1.0 : sum / count;
}

COLORREF PicturePixel(const CImageCanvas& canvas, int x, int y)
{
    if (!canvas.picture)
        return CLR_INVALID;
    // The caller counts y from the top, while CxImage stores rows from the bottom up: in a picture
    // 240 high, y 0 is row 239.
    const long nRow = static_cast<long>(canvas.picture->GetHeight()) - 1 - y;
    const RGBQUAD quad = canvas.picture->GetPixelColor(x, nRow);
    return RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
}

// Of the 56 samples of a 320x240 frame, at least 51 must match along the diagonal and at least 28
// must get brighter to the right. With 28 rising, at most 6 may fall.
bool ShowsFramePattern(const std::function<QRgb(int, int)>& at, int w, int h)
{
    int nSame = 0;
    int nRising = 0;
    int nFalling = 0;
    int nChecked = 0;
    // The margins keep the neighbours at x + 8 and y - 2 inside the frame.
    for (int y = 8; y + 8 < h; y += 37) {
        for (int x = 8; x + 16 < w; x += 41) {
            const QRgb here = at(x, y);
            const int nStep = qGray(at(x + 8, y)) - qGray(here);
            ++nChecked;
            // Going 2 right and 2 up leaves x + y unchanged, so the pattern must have the very
            // same colour there.
            nSame += here == at(x + 2, y - 2) ? 1 : 0;
            nRising += nStep > 0 ? 1 : 0;
            nFalling += nStep < 0 ? 1 : 0;
        }
    }
    // The wrap-around of the pattern every 256 steps of x + y spoils a few of the samples, and
    // its darkest and brightest parts show as flat black and white.
    return nChecked > 0 && nSame * 10 >= nChecked * 9 && nRising > 4 * nFalling &&
           nRising * 2 >= nChecked;
}

// The ids are looked up in hHolder, which may be a page inside the dialog, while positions are
// taken relative to hDlg. One missing or blank control makes the whole answer false.
bool ShotShowsControls(const QImage& shot, CPoint clientOrigin, HWND hDlg, HWND hHolder,
                       std::initializer_list<int> nIds)
{
    CWnd* pDlg = CWnd::FromHandle(hDlg);
    for (const int nId : nIds) {
        HWND hControl = hHolder != nullptr ? ::GetDlgItem(hHolder, nId) : nullptr;
        CWnd* pControl = hControl != nullptr ? CWnd::FromHandle(hControl) : nullptr;
        if (pControl == nullptr || shot.isNull())
            return false;
        CRect rc = testsupport::RectInFrame(pDlg, pControl);
        rc.OffsetRect(clientOrigin);
        std::set<QRgb> colours;
        // Clipped to the image, so a control outside the shot collects no colours and fails the
        // test below.
        for (int y = std::max(rc.top, 0); y < std::min<int>(rc.bottom, shot.height()); ++y)
            for (int x = std::max(rc.left, 0); x < std::min<int>(rc.right, shot.width()); ++x)
                colours.insert(shot.pixel(x, y));
        // A control drawn in a single colour counts as not shown.
        if (colours.size() < 2)
            return false;
    }
    return true;
}

// Searches depth first and returns the direct parent of the control, since GetDlgItem looks only
// at immediate children. hParent itself is never the answer.
HWND PageWith(HWND hParent, int nId)
{
    for (HWND hChild = ::GetWindow(hParent, GW_CHILD); hChild;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (::GetDlgItem(hChild, nId))
            return hChild;
        if (HWND hPage = PageWith(hChild, nId))
            return hPage;
    }
    return nullptr;
}

SliderState Slider(HWND hDlg, int nSliderId)
{
    SliderState state;
    state.hPage = PageWith(hDlg, nSliderId);
    // Without such a page there is no slider to ask; MoveSlider tests hSlider for this case.
    if (!state.hPage)
        return state;
    state.hSlider = ::GetDlgItem(state.hPage, nSliderId);
    state.nMin = static_cast<int>(::SendMessageW(state.hSlider, TBM_GETRANGEMIN, 0, 0));
    state.nMax = static_cast<int>(::SendMessageW(state.hSlider, TBM_GETRANGEMAX, 0, 0));
    state.nPos = static_cast<int>(::SendMessageW(state.hSlider, TBM_GETPOS, 0, 0));
    return state;
}

// TBM_SETPOS moves the thumb without telling the parent, so the page gets WM_HSCROLL by hand, as
// after a drag. The position travels in the high word and so has 16 bits.
void SlideTo(const SliderState& slider, int nTo)
{
    ::SendMessageW(slider.hSlider, TBM_SETPOS, TRUE, nTo);
    ::SendMessageW(slider.hPage, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nTo),
                   reinterpret_cast<LPARAM>(slider.hSlider));
}

bool MoveSlider(HWND hDlg, int nSliderId)
{
    const SliderState slider = Slider(hDlg, nSliderId);
    if (!slider.hSlider)
        return false;
    const int nMin = slider.nMin;
    const int nMax = slider.nMax;
    const int nPos = slider.nPos;
    // Goes halfway towards the farther end, which keeps the target in range: from 0 to 100,
    // position 80 moves to 40 and position 20 to 60.
    SlideTo(slider,
            nPos - nMin > nMax - nPos ? nMin + (nPos - nMin) / 2 : nPos + (nMax - nPos) / 2);
    return true;
}

bool ShowsCameraPicture(const QImage& picture, int nColours)
{
    if (picture.isNull())
        return false;
    std::set<QRgb> colours;
    // Takes about 40 rows and 40 columns: steps of 6 and 8 for 320x240. Below 40 pixels the
    // division gives 0, and the minimum of 1 keeps the loops from running forever.
    for (int y = 0; y < picture.height(); y += std::max(1, picture.height() / 40))
        for (int x = 0; x < picture.width(); x += std::max(1, picture.width() / 40))
            colours.insert(picture.pixel(x, y));
    return static_cast<int>(colours.size()) >= nColours;
}

} // namespace e2etest
