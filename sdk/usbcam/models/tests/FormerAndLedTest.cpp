// The former cameras' settings block and gain limits, their missing operations, and the LED
// camera's light command.
#include "ModelTestSupport.h"

#include "models/CFormerDevice.h"
#include "models/CQM300_LED.h"

#include <gtest/gtest.h>

namespace pixlynx::models::test {
namespace {

// Checks one 64-byte block at a time: a test sets up a camera object, runs one operation on it,
// then reads what that operation left in the object's sent list. No camera is plugged in, so the
// list length also proves that a refused operation sends nothing. Multi-byte fields are read back
// low byte first, which is the order the blocks carry them in.
uint32_t U32At(const Frame& block, size_t at)
{
    // The top byte is widened to unsigned first, because shifting a promoted int by 24 could reach
    // its sign bit.
    return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | uint32_t(block[at + 3]) << 24;
}

TEST(CFormerDeviceTest, SettingsBlockIsTheRecordWithTheTemplatesKeptBytes)
{
    // Each template byte gets its own value, so a byte copied from the wrong place shows up.
    Exposed<CFormerDevice> device;
    device.m_Template[40] = 0xA0;
    for (size_t i = 44; i < 48; ++i) {
        device.m_Template[i] = static_cast<BYTE>(0xA4 + i - 44);
    }
    CapInfo record;
    record.Height = 480;
    record.Width = 640;
    record.HOff = 8;
    record.VOff = 6;
    record.Exposure = 0x00012345;
    record.Gain[0] = 20;
    record.Gain[1] = 30;
    record.Gain[2] = 40;
    record.Control = 0x33;
    for (int i = 0; i < 8; ++i) {
        // Only Reserved[1] to Reserved[3] reach the block, at bytes 41 to 43; byte 40 comes from
        // the template, not from Reserved[0].
        record.Reserved[i] = static_cast<BYTE>(0xB0 + i);
    }
    device.ApplyCaptureSettings(record);
    ASSERT_EQ(device.sent.size(), 1u);
    const Frame& block = device.sent.back();
    EXPECT_EQ(block[2], 14) << "the apply code";
    EXPECT_EQ(U32At(block, 16), 480u);
    EXPECT_EQ(U32At(block, 20), 640u);
    EXPECT_EQ(U32At(block, 24), 8u);
    EXPECT_EQ(U32At(block, 28), 6u);
    EXPECT_EQ(U32At(block, 32), 0x00012345u);
    EXPECT_EQ((Frame{block[36], block[37], block[38], block[39]}), (Frame{20, 20, 20, 0}))
        << "green and blue take red; the flags are 0";
    EXPECT_EQ(block[40], 0xA0) << "the run state is the template's";
    EXPECT_EQ((Frame{block[41], block[42], block[43]}), (Frame{0xB1, 0xB2, 0xB3}));
    EXPECT_EQ((Frame(block.begin() + 44, block.begin() + 48)), (Frame{0xA4, 0xA5, 0xA6, 0xA7}));
    EXPECT_EQ(device.m_CapInfo.Control, 0);
    EXPECT_EQ(device.m_CapInfo.Height, 480u);
}

TEST(CFormerDeviceTest, GainIsLimitedToTheCamerasRange)
{
    // Pairs of given and sent gain: the range is 8 to 63, so 100 becomes 63, 2 becomes 8, and both
    // ends pass unchanged.
    const std::pair<BYTE, BYTE> gains[] = {{100, 63}, {2, 8}, {8, 8}, {63, 63}, {30, 30}};
    for (auto [given, sent] : gains) {
        Exposed<CFormerDevice> device;
        CapInfo record;
        record.Width = 64;
        record.Height = 32;
        record.Gain[0] = given;
        device.ApplyCaptureSettings(record);
        ASSERT_EQ(device.sent.size(), 1u);
        const Frame& block = device.sent.back();
        EXPECT_EQ((Frame{block[36], block[37], block[38]}), (Frame{sent, sent, sent}))
            << int(given);
    }
}

TEST(CFormerDeviceTest, OperationsTheCameraLacksAnswerTen)
{
    Exposed<CFormerDevice> device;
    ExpectNoSensorAccess(device);
    EXPECT_TRUE(device.sent.empty());
}

// Each case on a camera just constructed: the result, the stored state and the light command.
TEST(CQM300LedTest, LightCommandOfEachCase)
{
    struct Case {
        int index;
        int value;
        int result;
        CQM300_LED::LightState state;
    };
    const Case cases[] = {
        {2, 200, 0, {0x10, 0, 127, 0}}, {1, -5, 0, {0x10, 0, 0, 0}},  {0, 3, 0, {0x13, 0, 0, 0}},
        {3, 64, 0, {0x10, 0, 0, 64}},   {4, 10, -1, {0x10, 0, 0, 0}}, {-1, 10, -1, {0x10, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << ", " << c.value);
        Exposed<CQM300_LED> device;
        EXPECT_EQ(device.SetCameraLED(c.index, c.value), c.result);
        EXPECT_EQ(device.GetLightState(), c.state);
        // A refused index leaves the constructed state 0x10, 0, 0, 0, and stopping here keeps
        // sent.back() off an empty list.
        if (c.result != 0) {
            EXPECT_TRUE(device.sent.empty()) << "a refused index sends nothing";
            continue;
        }
        ASSERT_EQ(device.sent.size(), 1u);
        // Comparing all 64 bytes also proves that those outside the code, byte 2 and the state at
        // 4 to 7 are zero.
        Frame expected(64, 0);
        expected[0] = 0x2C;
        expected[2] = 6;
        std::copy(c.state.begin(), c.state.end(), expected.begin() + 4);
        EXPECT_EQ(device.sent.back(), expected);
    }
}

} // namespace
} // namespace pixlynx::models::test
