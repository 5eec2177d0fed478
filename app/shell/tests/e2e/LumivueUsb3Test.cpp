// Lumivue end to end on the simulated USB3 cameras, one of each type: the camera opens as its
// model and the view shows its live picture frame after frame. The USB3 1000 camera (type 38)
// is tested with the VX-series cameras (LumivueVxSeriesE2eTest.cpp).
#include "LumivueE2eFixture.h"

#include <cstdint>
#include <string>

namespace e2etest {
namespace {

constexpr UINT kStretch = 35010;

struct Usb3Camera {
    const char* name;
    uint16_t productId;
};

class LumivueUsb3 : public LumivueE2eFixture, public testing::WithParamInterface<Usb3Camera> {
protected:
    LumivueUsb3()
    {
        m_productId = GetParam().productId;
        m_scene = usbsim::Scene::Chart;
    }
};

TEST_P(LumivueUsb3, OpensTheCameraAndShowsItsLiveVideo)
{
    ASSERT_NE(Camera(), nullptr) << "the factory built no USB CMOS camera";
    StartLiveAtOwnSize();
    // The whole frame fitted into the view: at their own size these sensors show only a corner
    // of the chart.
    Command(kStretch);
    ASSERT_EQ(Camera()->IsStretched(), 1);
    ExpectLiveVideo();
}

INSTANTIATE_TEST_SUITE_P(
    Types, LumivueUsb3,
    testing::Values(Usb3Camera{"U3120C", 0x0240}, Usb3Camera{"U31400C", 0x0270},
                    Usb3Camera{"U31400CII", 0x0220}, Usb3Camera{"U3500C", 0x0250},
                    Usb3Camera{"UL200MFG", 0x0170}),
    [](const testing::TestParamInfo<Usb3Camera>& param) { return std::string(param.param.name); });

} // namespace
} // namespace e2etest
