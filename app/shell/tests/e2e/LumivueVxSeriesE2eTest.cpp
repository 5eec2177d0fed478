// Lumivue end to end on the simulated VX-series cameras (types 27 and 29) and the USB3 1000
// camera (type 38): the camera opens as its model, at the program's own settings, and the view
// shows its live picture frame after frame, in the colours of its sensor: before any white
// balance the green sites, which respond most, outweigh red and blue (a conversion in another
// Bayer order than the camera's gives a magenta picture).
#include "LumivueE2eFixture.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace e2etest {
namespace {

constexpr UINT kStretch = 35010;

// The mean red, green and blue of a picture.
std::array<double, 3> MeanColour(const QImage& image)
{
    std::array<double, 3> sum{};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            sum[0] += colour.red();
            sum[1] += colour.green();
            sum[2] += colour.blue();
        }
    }
    const double pixels = std::max(1.0, static_cast<double>(image.width()) * image.height());
    return {sum[0] / pixels, sum[1] / pixels, sum[2] / pixels};
}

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
    const std::array<double, 3> mean = MeanColour(VideoImage());
    EXPECT_GT(mean[1], mean[0]) << "red outweighs green";
    EXPECT_GT(mean[1], mean[2]) << "blue outweighs green";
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
