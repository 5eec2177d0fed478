// Lumivue end to end on the simulated CCD 140 camera (type 22) and the simulated trigger device
// (type 25) of the settings: the CCD camera's live picture in the view; on the trigger device,
// which takes no capture, the refused start of live video leaves the view in its picture state
// and the program goes on working.
#include "LumivueE2eFixture.h"

#include "CLumivueView.h"
#include "CMainFrame.h"

#include "canvas/CImageCanvas.h"
#include "cximage/CxImage.h"

namespace e2etest {
namespace {

constexpr uint16_t kCcd140 = 0x0160;
constexpr uint16_t kTriggerDevice = 0x0190;

class LumivueOnCamera : public LumivueE2eFixture {
protected:
    explicit LumivueOnCamera(uint16_t productId)
    {
        m_productId = productId;
        m_scene = usbsim::Scene::Chart;
    }
};

class LumivueCcd140 : public LumivueOnCamera {
protected:
    LumivueCcd140() : LumivueOnCamera(kCcd140) {}
};

TEST_F(LumivueCcd140, ShowsTheLivePictureOfTheCamera)
{
    ExpectLivePicture(L"Resolution: 1360*1024");
    Command(35001);
    EXPECT_EQ(Camera()->IsPreviewing(), 0);
}

class LumivueTriggerDevice : public LumivueOnCamera {
protected:
    LumivueTriggerDevice() : LumivueOnCamera(kTriggerDevice) {}
};

TEST_F(LumivueTriggerDevice, RefusedStartLeavesThePictureStateAndTheProgramUsable)
{
    ASSERT_NE(Camera(), nullptr) << "the factory built no USB CMOS camera";
    CMainFrame* pFrame = Frame();
    for (int nTry = 0; nTry < 2; ++nTry) {
        SCOPED_TRACE(nTry);
        m_pView->m_bFitNextPicture = 0;
        Command(35000);
        EXPECT_EQ(Camera()->IsPreviewing(), 0);
        EXPECT_EQ(Camera()->IsRecording(), 0);
        // The picture state: fit the next picture, the view focused, the picture tool bar still
        // shown and no resolution offered.
        EXPECT_EQ(m_pView->m_bFitNextPicture, 1);
        EXPECT_EQ(::GetFocus(), m_pView->GetSafeHwnd());
        EXPECT_TRUE(::IsWindowVisible(pFrame->GetPictureBar()->GetSafeHwnd()));
        EXPECT_EQ(pFrame->GetResolutionCombo()->GetCount(), 0);
        Tick(3);
        EXPECT_EQ(PaneText(3), L"");
    }
    // A recording cannot start either, and the program goes on: a picture opens and shows.
    Command(35002);
    EXPECT_EQ(Camera()->IsRecording(), 0);
    CxImage image;
    ASSERT_TRUE(image.Create(64, 48, 24));
    for (long y = 0; y < 48; ++y)
        for (long x = 0; x < 64; ++x)
            image.SetPixelColor(x, y, RGB(x * 4, y * 5, 128));
    CImageCanvas* pCanvas = OpenPictureFile(image, L"after-refused-start.bmp");
    ASSERT_NE(pCanvas, nullptr);
    EXPECT_EQ(PicturePixel(*pCanvas, 10, 47 - 20), RGB(40, 100, 128));
}

} // namespace
} // namespace e2etest
