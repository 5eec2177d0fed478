// Lumivue started as the program starts, on the simulated USB camera of the settings (the
// default camera, vendor 0x5343 product 0x0030, sending the transport test pattern unless a
// test asks for the test chart), with the real camera factory and the real Pixlynx. Commands
// reach the view through the main frame, as from a menu; the view's timers are driven by
// sending their ticks; every wait is on a condition with a deadline.
// Thread context: bound to the test's thread.
#pragma once

#include "StartupFixture.h"

#include "cmos/CCmosCameraDevice.h"

#include "usb/SimCamera.h"
#include "usbsim/RawFrames.h"

#include <QImage>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CImageCanvas;
class CxImage;
class CMainFrame;

namespace e2etest {

class LumivueE2eFixture : public shelltest::StartupFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    CMainFrame* Frame() const;
    // The view's camera object; null when the factory built none.
    CCmosCameraDevice* Camera() const;
    // Runs a command as a menu item does.
    void Command(UINT nID);
    // Opens the popup of the menu bar that holds the command and chooses it there, as the user
    // does; false when no popup holds it or the popup shows it greyed.
    bool ChooseFromMenu(UINT nID);
    // One tick of the view's timer.
    void Tick(UINT_PTR nTimer);
    std::wstring PaneText(int nPane) const;
    // Live video at the frame's own size, with a frame drawn.
    void StartLiveAtOwnSize();
    // The picture the view shows, and the part of it the video of the view's camera covers (as
    // far as it is shown).
    QImage ViewImage() const;
    QImage VideoImage() const;
    // The live view shows the camera's picture, frame after frame, at the sensor's size, and the
    // status bar its resolution ("Resolution: 2592*1944"); picture (when given) receives the
    // first one shown.
    void ExpectLivePicture(const wchar_t* resolution, QImage* picture = nullptr);
    // The video shows the camera's picture and then a second frame that differs from it.
    void ExpectLiveVideo() const;
    // Chooses the resolution-combo entry labelled text, as the tool bar does.
    bool ChooseResolution(const std::wstring& text);
    // The capture record Pixlynx holds for the camera now.
    CapInfo CameraCapInfo() const;
    // The simulated camera on the bus; null when none is plugged in.
    static std::shared_ptr<platform::usb::SimCamera> PluggedCamera();
    static void Unplug(const std::shared_ptr<platform::usb::SimCamera>& camera);
    // Plugs the default camera in again.
    static void PlugDefaultCamera();
    // The files of folder strFolder with the extension (".avi").
    static std::vector<std::wstring> FilesIn(const CString& strFolder, const wchar_t* pszExtension);
    // Saves the picture as a BMP of that name in the program's picture folder and opens it from
    // the picture list, as the user opens one; the view's shown canvas, or null.
    CImageCanvas* OpenPictureFile(CxImage& image, const wchar_t* pszName);

    CLumivueView* m_pView = nullptr;
    // Cleared by a test that starts Lumivue with no camera on the bus.
    bool m_bWithCamera = true;
    // What the camera shows: the transport test pattern, or the test chart through its sensor.
    usbsim::Scene m_scene = usbsim::Scene::Pattern;
    // The maker's product id of the camera (the default camera's unless a test sets another).
    uint16_t m_productId = 0x0030;

private:
};

// The mean grey level of the middle half of a picture; -1 for an empty one.
double MeanGrey(const QImage& image);

// The colour of picture pixel (x, y) of a canvas (rows from the top).
COLORREF PicturePixel(const CImageCanvas& canvas, int x, int y);

// True when the picture shows the simulated camera's frame pattern: its bytes depend on x + y
// only (the raw mosaic has the same colour phase at (x, y) and (x + 2, y - 2)), so the picture
// repeats along those diagonals away from the pattern's wrap-around and the frame's edges, and
// it brightens along x + y. at(x, y) gives a pixel of a w x h picture (rows from the top).
bool ShowsFramePattern(const std::function<QRgb(int, int)>& at, int w, int h);

// True when the shot of a dialog (captured with its client origin) shows each control of
// hHolder (the dialog, or a page on it) with an id in nIds where its window lies: the part of
// the shot it covers holds two colours or more (its frame, text, thumb or items on its face).
// A control hHolder lacks fails.
bool ShotShowsControls(const QImage& shot, CPoint clientOrigin, HWND hDlg, HWND hHolder,
                       std::initializer_list<int> nIds);
// The window under hParent (a page of a dialog) that holds control nId; null when none does.
HWND PageWith(HWND hParent, int nId);

struct SliderState {
    HWND hPage = nullptr;
    HWND hSlider = nullptr;
    int nMin = 0;
    int nMax = 0;
    int nPos = 0;
};

// The slider of the dialog's pages with its range and position; hSlider null when no page has
// it.
SliderState Slider(HWND hDlg, int nSliderId);
// Puts a slider at nTo as the user's drag ends there.
void SlideTo(const SliderState& slider, int nTo);
// Moves a slider of the dialog's pages away from its position, inside its range, as the user's
// drag ends there; false when no page has the slider.
bool MoveSlider(HWND hDlg, int nSliderId);

// True when a picture shows a camera's frame rather than a flat or missing one: at least
// nColours colours over a grid of its pixels.
bool ShowsCameraPicture(const QImage& picture, int nColours = 16);

} // namespace e2etest
