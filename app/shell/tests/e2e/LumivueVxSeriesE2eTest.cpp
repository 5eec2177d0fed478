// Lumivue end to end on the simulated VX-series cameras (types 27 and 29) and the USB3 1000
// camera (type 38): the camera opens as its model, at the program's own settings, and the view
// shows its live picture frame after frame.
#include "LumivueE2eFixture.h"

#include <cstdint>
#include <string>

namespace e2etest {
namespace {

constexpr UINT kStretch = 35010;

struct VxCamera {
    const char* name;
    uint16_t productId;
};

class LumivueVxSeries : public LumivueE2eFixture, public testing::WithParamInterface<VxCamera> {
protected:
    LumivueVxSeries()
    {
        m_productId = GetParam().productId;
        m_scene = usbsim::Scene::Chart;
    }
};

TEST_P(LumivueVxSeries, OpensTheCameraAndShowsItsLiveVideo)
{
    ASSERT_NE(Camera(), nullptr) << "the factory built no USB CMOS camera";
    StartLiveAtOwnSize();
    Command(kStretch);
    ASSERT_EQ(Camera()->IsStretched(), 1);
    ExpectLiveVideo();
}

INSTANTIATE_TEST_SUITE_P(Types, LumivueVxSeries,
                         testing::Values(VxCamera{"SuperVX500", 0x01B0},
                                         VxCamera{"SuperVX130", 0x01D0},
                                         VxCamera{"U31000C", 0x0260}),
                         [](const testing::TestParamInfo<VxCamera>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace e2etest
