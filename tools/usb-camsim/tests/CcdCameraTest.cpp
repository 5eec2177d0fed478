// The CCD 140 camera: its pair list sets the sensor through the CCD front end's registers, the
// other list forms are refused, and a line lasts 1790 / 32 microseconds at any window width.
#include "ModelTestSupport.h"

#include "protocol/FpgaBlocks.h"

namespace usbsim::test {
namespace {

constexpr uint16_t kCcd = 0x0160;

protocol::FpgaRegisterList PairList(uint16_t width, uint16_t height,
                                    std::initializer_list<protocol::FpgaRegisterEntry> pairs)
{
    protocol::FpgaRegisterList list;
    list.width = width;
    list.height = height;
    for (const protocol::FpgaRegisterEntry& pair : pairs) {
        list.entries[list.count++] = pair;
    }
    list.entries[list.count] = list.entries[list.count - 1u];
    return list;
}

TEST(CcdCameraTest, ThePairListSetsTheSensor)
{
    CameraModel model{ConfigOf(kCcd)};
    // x offset 300 = 18 x 16 + 12: register 3 holds 18, register 2 holds 12 shifted left by 2;
    // exposure 0x012C lines; red 64 (0x60 on the wire), green 32 (0), blue 48 (0x10).
    Send(model,
         protocol::EncodeFpgaPairSettings(PairList(
             640, 480,
             {{0x30, 2}, {18, 3}, {0x2C, 0x3F}, {0x01, 0x3E}, {0x60, 8}, {0x00, 7}, {0x10, 9}})));
    const SensorSettings settings = model.CurrentSensorSettings();
    EXPECT_EQ(settings.width, 640u);
    EXPECT_EQ(settings.height, 480u);
    EXPECT_EQ(settings.xOffset, 300u);
    EXPECT_EQ(settings.yOffset, 0u);
    EXPECT_EQ(settings.exposureLines, 300u);
    EXPECT_DOUBLE_EQ(settings.gain[kRed], 2.0);
    EXPECT_DOUBLE_EQ(settings.gain[kGreen], 1.0);
    EXPECT_DOUBLE_EQ(settings.gain[kBlue], 1.5);
    EXPECT_EQ(model.State().refusedBlocks, 0u);

    // The core's window list in three-byte entries reaches past byte 26: not a pair list,
    // refused whole.
    Send(model, protocol::EncodeFpgaSettings(PairList(
                    320, 240, {{319, 4}, {239, 3}, {0, 34}, {0, 35}, {32, 2}, {20, 1}, {20, 1}})));
    EXPECT_EQ(model.State().refusedBlocks, 1u);
    EXPECT_EQ(model.CurrentSensorSettings().width, 640u);
}

TEST(CcdCameraTest, TheLineLastsAsLongAtAnyWidth)
{
    for (uint16_t width : {1360, 640, 8}) {
        SCOPED_TRACE(width);
        CameraModel model{ConfigOf(kCcd)};
        Send(model, protocol::EncodeFpgaPairSettings(PairList(width, 16, {{0, 0x3E}})));
        EXPECT_DOUBLE_EQ(LineMicroseconds(model.Sensor(), model.CurrentSensorSettings()),
                         1790.0 / 32.0);
    }
}

} // namespace
} // namespace usbsim::test
