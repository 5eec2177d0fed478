// Lumivue end to end on a simulated test camera (type 18): the camera opens as its own model,
// which captures the whole sensor whatever size the program asks for, and the view shows its
// live picture frame after frame.
#include "LumivueE2eFixture.h"

#include <QImage>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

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
    QImage first;
    ASSERT_TRUE(PumpUntil([&] {
        first = VideoImage();
        return ShowsCameraPicture(first);
    })) << "the view never shows the camera's picture";
    QImage next;
    ASSERT_TRUE(PumpUntil([&] {
        next = VideoImage();
        return ShowsCameraPicture(next) && next != first;
    })) << "the view shows no second frame (the sequence mark moves with every frame)";
    // Whatever size the program asked for, the camera captures its whole sensor.
    EXPECT_EQ(CameraCapInfo().Width, 1360u);
    EXPECT_EQ(CameraCapInfo().Height, 1024u);
}

} // namespace
} // namespace e2etest
