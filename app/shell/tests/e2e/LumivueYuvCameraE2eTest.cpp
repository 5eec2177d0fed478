// Lumivue on a simulated YUV camera (device type 15, two bytes a pixel in YUV 4:2:2): the program
// opens it as a USB CMOS camera with its own default gain and shows a live picture a person can
// see, in colour, frame after frame at the sensor's size.
#include "LumivueE2eFixture.h"

#include "usbsim/CameraModel.h"

#include <gtest/gtest.h>

namespace e2etest {
namespace {

class LumivueYuvCamera : public LumivueE2eFixture {
protected:
    LumivueYuvCamera()
    {
        m_productId = 0x00F0;
        m_scene = usbsim::Scene::Chart;
    }
};

constexpr UINT kStretch = 35010;

TEST_F(LumivueYuvCamera, ShowsAVisibleLivePictureInColour)
{
    const auto camera = PluggedCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(usbsim::ModelOf(*camera)->Sensor().bytesPerSample, 2u) << "two bytes a pixel";
    QImage first;
    ExpectLivePicture(L"Resolution: 1280*1024", &first);
    EXPECT_EQ(Camera()->GetDeviceType(), 15);
    // The program's default first gain byte is 0, which the camera takes as its lowest gain.
    EXPECT_EQ(CameraCapInfo().Gain[0], 0);
    EXPECT_GT(MeanGrey(first), 60.0) << "a picture a person sees, not a nearly black one";
    // The whole chart fitted into the view: its steps, patches and lines, neither dark nor
    // washed out.
    Command(kStretch);
    ASSERT_EQ(Camera()->IsStretched(), 1);
    QImage whole;
    EXPECT_TRUE(shelltest::PumpUntil([&] {
        whole = VideoImage();
        return ShowsCameraPicture(whole);
    })) << "the chart, not a flat picture";
    EXPECT_GT(MeanGrey(whole), 60.0);
    EXPECT_LT(MeanGrey(whole), 200.0);
    ExpectLiveVideo();
}

} // namespace
} // namespace e2etest
