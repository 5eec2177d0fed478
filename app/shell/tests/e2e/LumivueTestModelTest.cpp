// Lumivue end to end on a simulated test camera (type 18): the camera opens as its own model,
// which captures the whole sensor whatever size the program asks for, and the view shows its
// live picture frame after frame.
#include "LumivueE2eFixture.h"

namespace e2etest {
namespace {

class LumivueTestCamera : public LumivueE2eFixture {
protected:
    LumivueTestCamera()
    {
        m_productId = 0x0120;
        m_scene = usbsim::Scene::Chart;
    }
};

TEST_F(LumivueTestCamera, OpensTheCameraAndShowsItsLiveVideo)
{
    ASSERT_NE(Camera(), nullptr) << "the factory built no USB CMOS camera";
    StartLiveAtOwnSize();
    ExpectLiveVideo();
    // Whatever size the program asked for, the camera captures its whole sensor.
    EXPECT_EQ(CameraCapInfo().Width, 1360u);
    EXPECT_EQ(CameraCapInfo().Height, 1024u);
}

} // namespace
} // namespace e2etest
