// The USB3 microscope cameras: the stream blocks' geometry, YUV and Bayer frames with the status
// words at their end (and the 600 cameras' leading word), the camera's own auto exposure and
// one-push balance, trigger mode, the version reply and the type-47 focus sweep.
#include "ModelTestSupport.h"

#include "protocol/FocusTag.h"
#include "protocol/MicroVxBlocks.h"

namespace usbsim::test {
namespace {

constexpr uint16_t k1200C = 0x0180;
constexpr uint16_t k300C = 0x01C0;
constexpr uint16_t k600C = 0x01A0;
constexpr uint16_t k600CFocus = 0x02F0;

using Entries = protocol::MicroVxParams;

Entries Defaults()
{
    Entries entries{};
    entries[protocol::kMvxRed] = 128;
    entries[protocol::kMvxBlue] = 128;
    entries[protocol::kMvxStreamMode] = protocol::kMvxModeYuv;
    entries[protocol::kMvxAutoExposure] = 180 << 8;
    entries[protocol::kMvxExposureLimit] = 2140;
    entries[protocol::kMvxExposureLow] = 100;
    return entries;
}

void SendEntries(CameraModel& model, const Entries& entries)
{
    Send(model, protocol::EncodeMicroVxParams(entries));
}

void SendStream(CameraModel& model, uint8_t code, uint16_t width, uint16_t height)
{
    protocol::Block block{};
    block[0] = code;
    block[4] = static_cast<uint8_t>(width);
    block[5] = static_cast<uint8_t>(width >> 8);
    block[6] = static_cast<uint8_t>(height);
    block[7] = static_cast<uint8_t>(height >> 8);
    Send(model, block);
}

uint32_t WordFromEnd(const std::vector<uint8_t>& frame, size_t n)
{
    const size_t at = frame.size() - 4 * n;
    return frame[at] | frame[at + 1] << 8 | frame[at + 2] << 16 |
           static_cast<uint32_t>(frame[at + 3]) << 24;
}

struct Type {
    const char* name;
    uint16_t productId;
    bool is600;
};

class MicroVxCameraTest : public testing::TestWithParam<Type> {};

// The stream block's geometry sizes the frame of the chosen format; every frame ends with its
// status words, and the 600 cameras' frames start with their sequence number.
TEST_P(MicroVxCameraTest, FramesFollowTheStreamBlockAndEndInStatusWords)
{
    CameraModel model{ConfigOf(GetParam().productId)};
    Entries entries = Defaults();
    entries[protocol::kMvxExposureLow] = 0x5678;
    entries[protocol::kMvxExposureHigh] = 1;
    entries[protocol::kMvxGlobalGain] = 9;
    SendEntries(model, entries);
    SendStream(model, protocol::kMicroVxStreamStart, 640, 480);
    ASSERT_TRUE(model.Stream().running);
    EXPECT_EQ(model.Stream().frameBytes, 640u * 480u * 2u) << "YUV: two bytes a pixel";

    std::vector<uint8_t> frame = model.RenderFrame(7);
    ASSERT_EQ(frame.size(), 640u * 480u * 2u);
    EXPECT_EQ(WordFromEnd(frame, 1), 0x15678u);
    EXPECT_EQ(WordFromEnd(frame, 2), (128u << 16) | 128u);
    const uint32_t status = WordFromEnd(frame, 3);
    EXPECT_NE(status, 0u);
    if (GetParam().is600) {
        EXPECT_EQ(WordFromEnd(frame, 4), 9u);
        EXPECT_EQ(frame[0], 7) << "the leading word";
    }

    entries[protocol::kMvxStreamMode] = protocol::kMvxModeBayer;
    SendEntries(model, entries);
    EXPECT_EQ(model.Stream().frameBytes, 640u * 480u) << "Bayer: a byte a pixel";
    frame = model.RenderFrame(8);
    EXPECT_EQ(WordFromEnd(frame, 3), status);

    SendStream(model, protocol::kMicroVxStreamStop, 640, 480);
    EXPECT_FALSE(model.Stream().running);
    // A stream block without a size streams nothing and renders an empty frame.
    SendStream(model, protocol::kMicroVxStreamStart, 0, 0);
    EXPECT_FALSE(model.Stream().running);
    EXPECT_TRUE(model.RenderFrame(9).empty());
}

INSTANTIATE_TEST_SUITE_P(Types, MicroVxCameraTest,
                         testing::Values(Type{"MicroVX1200C", k1200C, false},
                                         Type{"MicroVX300C", k300C, false},
                                         Type{"MicroVX600C", k600C, true},
                                         Type{"MicroVX600CFocus", k600CFocus, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// V, Y, U, Y per pixel pair: on the red patch V is high and U low, on the blue one the reverse;
// luma is in the odd bytes. The 4000 x 3000 Bayer stream of the 2000-wide formats is RGGB. Both
// come bottom row first.
TEST(MicroVxCameraFrames, YuvPairsAreVYUYAndBayerFramesRggb)
{
    CameraModel model{ConfigOf(k1200C)};
    Entries entries = Defaults();
    entries[protocol::kMvxExposureLow] = 100;
    SendEntries(model, entries);
    SendStream(model, protocol::kMicroVxStreamStart, 4000, 3000);
    const std::vector<uint8_t> yuv = model.RenderFrame(0);
    const TestChart chart(4000, 3000);
    // The camera sends the picture bottom row first: chart row y is frame row 2999 - y.
    const auto centre = [](const ChartArea& a) {
        return std::pair(size_t((a.left + a.right) / 2) & ~size_t{1},
                         size_t(2999 - (a.top + a.bottom) / 2) & ~size_t{1});
    };
    const auto [rx, ry] = centre(chart.ColourPatch(0));
    const uint8_t* red = yuv.data() + (ry * 4000 + rx) * 2;
    EXPECT_GT(red[0], 150) << "V";
    EXPECT_LT(red[2], 120) << "U";
    const auto [bx, by] = centre(chart.ColourPatch(2));
    const uint8_t* blue = yuv.data() + (by * 4000 + bx) * 2;
    EXPECT_LT(blue[0], 128);
    EXPECT_GT(blue[2], 140);
    const auto [dx, dy] = centre(chart.GreyStep(0));
    const auto [wx, wy] = centre(chart.GreyStep(7));
    EXPECT_GT(yuv[(wy * 4000 + wx) * 2 + 1], yuv[(dy * 4000 + dx) * 2 + 1] + 100);

    entries[protocol::kMvxStreamMode] = protocol::kMvxModeBayer;
    SendEntries(model, entries);
    ASSERT_EQ(model.Stream().frameBytes, 4000u * 3000u);
    const std::vector<uint8_t> bayer = model.RenderFrame(1);
    const size_t at = ry * 4000 + rx; // an even row and column: a red site
    EXPECT_GT(bayer[at], bayer[at + 1] + 40) << "R beside G";
    EXPECT_GT(bayer[at], bayer[at + 4001] + 40) << "R above-left of B";
}

// Auto exposure reports the camera's own exposure, limited by entry 13; a one-push balance shows
// bit 31 for a few frames, then gains that even out the sensor.
TEST(MicroVxCameraFrames, AutoExposureAndOnePushBalanceReportTheirResults)
{
    CameraModel model{ConfigOf(k1200C)};
    Entries entries = Defaults();
    SendStream(model, protocol::kMicroVxStreamStart, 640, 480);
    entries[protocol::kMvxAutoExposure] = (180 << 8) | 1;
    entries[protocol::kMvxExposureLimit] = 60000;
    SendEntries(model, entries);
    const uint32_t bright = WordFromEnd(model.RenderFrame(0), 1);
    entries[protocol::kMvxAutoExposure] = (90 << 8) | 1;
    SendEntries(model, entries);
    const uint32_t dim = WordFromEnd(model.RenderFrame(1), 1);
    EXPECT_NE(bright, 100u) << "not entries 6-7";
    EXPECT_GT(bright, dim + dim / 2);
    entries[protocol::kMvxExposureLimit] = 50;
    SendEntries(model, entries);
    EXPECT_EQ(WordFromEnd(model.RenderFrame(2), 1), 50u);

    entries[protocol::kMvxOnePushBalance] = 1;
    SendEntries(model, entries);
    entries[protocol::kMvxOnePushBalance] = 0;
    SendEntries(model, entries); // the library keeps entry 12 at 0 after the request
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(WordFromEnd(model.RenderFrame(3 + n), 2) & protocol::kMvxBalanceRunning,
                  protocol::kMvxBalanceRunning)
            << n;
    }
    const uint32_t result = WordFromEnd(model.RenderFrame(6), 2);
    EXPECT_EQ(result, (160u << 16) | 183u) << "128 over the red and blue response";
    EXPECT_DOUBLE_EQ(model.CurrentSensorSettings().gain[kRed], 160.0 / 128.0);
}

TEST(MicroVxCameraFrames, TriggerModeSendsAFramePerSoftwareTrigger)
{
    CameraModel model{ConfigOf(k300C)};
    Entries entries = Defaults();
    entries[protocol::kMvxStreamMode] = protocol::kMvxModeTrigger;
    SendEntries(model, entries);
    SendStream(model, protocol::kMicroVxStreamStart, 640, 480);
    EXPECT_TRUE(model.Stream().triggered);
    EXPECT_EQ(model.StartFrame(0), nullptr);
    SendStream(model, protocol::kMicroVxSoftTrigger, 640, 480);
    EXPECT_EQ(model.Stream().triggers, 1u);
    EXPECT_NE(model.StartFrame(1), nullptr);
    EXPECT_EQ(model.StartFrame(2), nullptr);
    EXPECT_EQ(model.Stream().frameBytes, 640u * 480u * 2u) << "the format stays YUV";

    entries[protocol::kMvxStreamMode] = protocol::kMvxModeFreeRun;
    SendEntries(model, entries);
    EXPECT_FALSE(model.Stream().triggered);

    protocol::Block version{};
    version[0] = protocol::kMicroVxVersion;
    const auto reply = Send(model, version);
    ASSERT_TRUE(reply.has_value());
    const auto firmware = model.State().firmwareVersion;
    EXPECT_TRUE(std::equal(firmware.begin(), firmware.end(), reply->begin() + 2));
}

// A scan block of mode 1 sweeps 100, 150, ..., 300: one tagged frame a position behind the
// leading word, the focus state in bytes 13-19, then untagged frames. The 600 camera without
// focus (type 26) sends no tags.
TEST(MicroVxCameraFrames, TheFocusCameraSweepsOnAScanBlock)
{
    for (const uint16_t product : {k600CFocus, k600C}) {
        SCOPED_TRACE(product);
        CameraModel model{ConfigOf(product)};
        SendEntries(model, Defaults());
        SendStream(model, protocol::kMicroVxStreamStart, 640, 480);
        Send(model, protocol::EncodeFocusScan({1, 100, 300, 50, 0}));
        for (uint32_t i = 0; i < 6; ++i) {
            const std::vector<uint8_t> frame = model.RenderFrame(i);
            const uint8_t* picture = frame.data() + protocol::MICROVX_LEAD_BYTES;
            const bool tagged = protocol::IsFocusTagged(picture, frame.size() - 4);
            if (product == k600C) {
                EXPECT_FALSE(tagged);
                continue;
            }
            const uint32_t value = frame[13] | frame[14] << 8 | frame[15] << 16;
            const int frames = frame[18] | frame[19] << 8;
            if (i < 5) {
                ASSERT_TRUE(tagged) << i;
                EXPECT_EQ(protocol::GetFocusTag(picture), (protocol::FocusTag{1, 100 + 50 * i}));
                EXPECT_EQ(value, 100 + 50 * i);
                EXPECT_EQ(frame[16], 1);
                EXPECT_EQ(frames, static_cast<int>(i + 1));
            } else {
                EXPECT_FALSE(tagged) << "the sweep has ended";
                EXPECT_EQ(value, 300u);
                EXPECT_EQ(frame[16], 0);
            }
        }
    }
}

} // namespace
} // namespace usbsim::test
