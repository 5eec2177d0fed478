// Lumivue on a simulated 16-bit sensor camera (device type 9, two bytes a sample): the program
// opens it as a USB CMOS camera and shows its live picture, reduced to 8 bits, frame after
// frame at the sensor's size.
#include "LumivueE2eFixture.h"

#include "usbsim/CameraModel.h"

#include <gtest/gtest.h>

namespace e2etest {
namespace {

class LumivueNewChip : public LumivueE2eFixture {
protected:
    LumivueNewChip()
    {
        m_productId = 0x0090;
        m_scene = usbsim::Scene::Chart;
    }
};

TEST_F(LumivueNewChip, ShowsTheLivePictureOfTheSixteenBitCamera)
{
    const auto camera = PluggedCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(usbsim::ModelOf(*camera)->Sensor().bytesPerSample, 2u) << "two bytes a sample";
    QImage first;
    ExpectLivePicture(L"Resolution: 1280*1024", &first);
    EXPECT_EQ(Camera()->GetDeviceType(), 9);
    EXPECT_TRUE(ShowsCameraPicture(first)) << "the chart, not a flat picture";
}

} // namespace
} // namespace e2etest
