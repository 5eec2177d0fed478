// Lumivue end to end on the simulated USB3 microscope cameras, one of each type: the camera
// opens as its model and the view shows its live picture (the camera's YUV frames converted by
// the family's display worker) frame after frame.
#include "LumivueE2eFixture.h"

#include <cstdint>
#include <string>

namespace e2etest {
namespace {

constexpr UINT kStretch = 35010;

struct MicroscopeCamera {
    const char* name;
    uint16_t productId;
};

class LumivueMicroscope : public LumivueE2eFixture,
                          public testing::WithParamInterface<MicroscopeCamera> {
protected:
    LumivueMicroscope()
    {
        m_productId = GetParam().productId;
        m_scene = usbsim::Scene::Chart;
    }
};

TEST_P(LumivueMicroscope, OpensTheCameraAndShowsItsLiveVideo)
{
    ASSERT_NE(Camera(), nullptr) << "the factory built no USB CMOS camera";
    StartLiveAtOwnSize();
    // The whole frame fitted into the view.
    Command(kStretch);
    ASSERT_EQ(Camera()->IsStretched(), 1);
    ExpectLiveVideo();
}

INSTANTIATE_TEST_SUITE_P(Types, LumivueMicroscope,
                         testing::Values(MicroscopeCamera{"MicroVX1200C", 0x0180},
                                         MicroscopeCamera{"MicroVX300C", 0x01C0},
                                         MicroscopeCamera{"MicroVX600C", 0x01A0},
                                         MicroscopeCamera{"MicroVX600CFocus", 0x02F0}),
                         [](const testing::TestParamInfo<MicroscopeCamera>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace e2etest
