// The families of the settings-record cameras: the 36-series' GBRG frames, the RGB565 frames
// and the 16-bit samples, each chosen by the camera's ids.
#include "ModelTestSupport.h"

#include "protocol/CameraTypes.h"
#include "protocol/Sensor36Record.h"

namespace usbsim::test {
namespace {

// A settings command carrying a 36-series record of the window.
void ApplyRecord(CameraModel& model, uint32_t width, uint32_t height, uint16_t exposure,
                 uint8_t gain = 8)
{
    protocol::ControlBlock control;
    control.code = protocol::kCodeApply;
    control.runState = protocol::kRunStream;
    protocol::Block block = protocol::EncodeControl(control);
    protocol::Sensor36Record record;
    record.width = width;
    record.height = height;
    record.exposureLines = exposure;
    record.gain = {gain, gain, gain};
    record.gainCode = gain;
    record.hBlank = 100;
    record.vBlank = 45;
    protocol::PutSensor36Record(record, &block);
    Send(model, block);
}

TEST(ModelFamiliesTest, Series36ColourFramesAreGbrg)
{
    CameraModel colour{ConfigOf(0x00A0)};
    ApplyRecord(colour, 752, 480, 300);
    EXPECT_EQ(colour.Stream().frameBytes, 752u * 480u) << "the window comes from the record";
    const std::vector<uint8_t> frame = colour.RenderFrame(3);
    // On a grey step the sites answer by the sensor's response: green above red above blue.
    const ChartArea step = TestChart(752, 480).GreyStep(5);
    double sums[2][2] = {};
    int counts[2][2] = {};
    for (int y = step.top; y < step.bottom; ++y) {
        for (int x = step.left; x < step.right; ++x) {
            sums[y % 2][x % 2] += frame[size_t(y) * 752 + size_t(x)];
            ++counts[y % 2][x % 2];
        }
    }
    const double green = sums[0][0] / counts[0][0];
    const double blue = sums[0][1] / counts[0][1];
    const double red = sums[1][0] / counts[1][0];
    EXPECT_NEAR(sums[1][1] / counts[1][1], green, 1.0);
    EXPECT_GT(green, red + 5);
    EXPECT_GT(red, blue + 5);

    // The monochrome camera sends grey samples of the record's window.
    CameraModel mono{ConfigOf(0x00A1)};
    ApplyRecord(mono, 64, 32, 300);
    EXPECT_EQ(mono.RenderFrame(1).size(), 64u * 32u);
}

TEST(ModelFamiliesTest, Rgb565FramesCarryTheChartsColours)
{
    CameraModel model{ConfigOf(0x00E0)};
    ApplyRecord(model, 2 * 1024, 816, 400);
    ASSERT_EQ(model.Stream().frameBytes, 1024u * 816u * 2u);
    const std::vector<uint8_t> frame = model.RenderFrame(0);
    const TestChart chart(1024, 816);
    for (int patch = 0; patch < 3; ++patch) {
        const ChartArea area = chart.ColourPatch(patch);
        const size_t at =
            (size_t((area.top + area.bottom) / 2) * 1024 + size_t((area.left + area.right) / 2)) *
            2;
        const unsigned p = frame[at] | (frame[at + 1] << 8);
        // Five-bit levels of red, green (of six, halved) and blue.
        const int levels[3] = {int(p >> 11), int((p >> 6) & 0x1F), int(p & 0x1F)};
        for (int c = 0; c < 3; ++c) {
            if (c == patch) {
                EXPECT_GT(levels[c], 2 * levels[(c + 1) % 3]) << "patch " << patch;
            }
        }
    }
}

TEST(ModelFamiliesTest, SixteenBitSensorSendsTwoBytesASample)
{
    CameraModel model{ConfigOf(0x0090)};
    protocol::SettingsImage image = Window(320, 240, 500, 50);
    image.width = 2 * 320; // the camera reads its line length in bytes there
    Apply(model, image);
    const std::vector<uint8_t> frame = model.RenderFrame(0);
    ASSERT_EQ(frame.size(), 320u * 240u * 2u);
    bool wide = false;
    for (size_t i = 1; i < frame.size() && !wide; i += 2) {
        wide = frame[i] != 0 && frame[i - 1] != frame[i];
    }
    EXPECT_TRUE(wide) << "samples use both bytes";
}

} // namespace
} // namespace usbsim::test
