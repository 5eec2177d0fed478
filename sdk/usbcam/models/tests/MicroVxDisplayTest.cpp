// The microscope cameras' display worker over simulated cameras of their types, fed frames of
// the tests' own: the halving of a 16-bit stream into the raw copy (and none of an 8-bit one,
// whose frame holds half the bytes the halving copies), the hidden status words, and the
// type-47 focus state reaching the AF-state and frame callbacks as its fields, also while the
// view is paused.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CMicroVX600C.h"
#include "models/MicroVxFrames.h"
#include "protocol/ByteOrder.h"
#include "protocol/DeviceTypes.h"

#include <numeric>
#include <vector>

namespace pixlynx::device::test {
namespace {

using models::test::ConfigOf;
namespace mvx = pixlynx::models::mvx;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class Micro600 : public CMicroVX600C {
public:
    using CMicroVX600C::m_bHalving;
    using CMicroVX600C::m_DisplayRgb;
    using CMicroVX600C::m_nBitCount;
};

struct Calls {
    static int CALLBACK OnState(int state, int value, void* context)
    {
        static_cast<Calls*>(context)->states.emplace_back(state, value);
        return 0;
    }
    static int CALLBACK OnFrame(BYTE* /*frame*/, int focus, void* context)
    {
        static_cast<Calls*>(context)->frames.push_back(focus);
        return 0;
    }
    std::vector<std::pair<int, int>> states;
    std::vector<int> frames;
};

class MicroVxDisplayTest : public DeviceFixture {
protected:
    std::unique_ptr<Micro600> OpenModel(int type, int position = 1)
    {
        camera = Plug(ConfigOf(type));
        int result = -100;
        auto device = Open<Micro600>(type, position, Record(kWidth, kHeight, 100, 32), &result);
        EXPECT_EQ(result, kOk);
        return device;
    }
    // The display picture of width x height output pixels (bits per pixel as the device has).
    static std::vector<BYTE> Shown(Micro600& device, int width, int height)
    {
        const BYTE* rgb = device.m_DisplayRgb.Data();
        return {rgb, rgb + static_cast<size_t>(width) * height * device.m_nBitCount / 8};
    }

    std::shared_ptr<platform::usb::SimCamera> camera;
};

// A 600 frame as the camera sends it: the leading word, then the picture.
std::vector<BYTE> Delivered(const std::vector<BYTE>& picture)
{
    std::vector<BYTE> frame(picture.size());
    std::copy(picture.begin(), picture.end() - 4, frame.begin() + 4);
    return frame;
}

// The status words read and hidden (the leading word dropped), as the worker does first.
std::vector<BYTE> AsRead(std::vector<BYTE> frame, int sampleBits, int format)
{
    mvx::ReadFrameStatus({frame.data(), frame.size(), sampleBits, format, kWidth, kHeight},
                         mvx::kStatusWords600);
    return frame;
}

TEST_F(MicroVxDisplayTest, HalvesSixteenBitFramesOnlyIntoTheRawCopy)
{
    auto device = OpenModel(protocol::kTypeMicroVX600C);
    ASSERT_EQ(device->SetParamColor(mvx::kFormatYuv), kOk);
    device->m_bHalving = 1;
    std::vector<BYTE> picture(size_t{kWidth} * kHeight * 2);
    std::iota(picture.begin(), picture.end(), BYTE{0});
    std::vector<BYTE> frame = Delivered(picture);
    const std::vector<BYTE> untouched = frame;

    // Expected: the read frame halved, then converted at half the size.
    std::vector<BYTE> halved = AsRead(frame, 16, mvx::kFormatYuv);
    ASSERT_EQ(mvx::HalveFrame16(kWidth, kHeight, halved.data()), 0);
    std::vector<BYTE> expected(size_t{kWidth} * kHeight * 3);
    int w = kWidth / 2;
    int h = kHeight / 2;
    ASSERT_TRUE(mvx::ConvertRawToRgb(device->Yuv(), mvx::DefaultGreyConversions(), w, h,
                                     expected.data(), halved.data(), 0, mvx::kFormatYuv));
    expected.resize(static_cast<size_t>(w) * h * 3);

    device->DisplayFrame(frame.data(), kWidth, kHeight, 0);
    EXPECT_EQ(Shown(*device, kWidth / 2, kHeight / 2), expected);
    EXPECT_EQ(frame, AsRead(untouched, 16, mvx::kFormatYuv))
        << "the frame itself keeps its size; only the raw copy is halved";

    // The 8-bit stream is not halved: its frame has no 16-bit samples to keep.
    ASSERT_EQ(device->SetParamColor(mvx::kFormatBayerRgb), kOk);
    device->m_bHalving = 1;
    std::vector<BYTE> bayer =
        Delivered(std::vector<BYTE>(picture.begin(), picture.begin() + kWidth * kHeight));
    std::vector<BYTE> read = AsRead(bayer, 8, mvx::kFormatBayerRgb);
    std::vector<BYTE> whole(size_t{kWidth} * kHeight * 3);
    w = kWidth;
    h = kHeight;
    ASSERT_TRUE(mvx::ConvertRawToRgb(device->Yuv(), mvx::DefaultGreyConversions(), w, h,
                                     whole.data(), read.data(), 0, mvx::kFormatBayerRgb));
    device->DisplayFrame(bayer.data(), kWidth, kHeight, 0);
    EXPECT_EQ(Shown(*device, kWidth, kHeight), whole);
}

// The focus state of a type-47 frame (bytes 13-19) reaches the AF-state callback as (state byte
// | u16 << 8, 24-bit value) and the frame callback as the value; type 26 reads none.
TEST_F(MicroVxDisplayTest, TheFocusStateReachesTheCallbacksAsItsFields)
{
    std::vector<std::unique_ptr<Micro600>> devices;
    for (const int type : {protocol::kTypeMicroVX600C2, protocol::kTypeMicroVX600C}) {
        SCOPED_TRACE(type);
        devices.push_back(OpenModel(type, static_cast<int>(devices.size()) + 1));
        Micro600* device = devices.back().get();
        Calls calls;
        device->SetAFStateCallBack(Calls::OnState, &calls);
        device->SetFrameCallBack(Calls::OnFrame, &calls);
        std::vector<BYTE> frame(size_t{kWidth} * kHeight * 2, 90);
        frame[13] = 0x56;
        frame[14] = 0x34;
        frame[15] = 0x12;
        frame[16] = 2;
        protocol::PutU16(frame.data(), 18, 0x0789);
        device->DisplayFrame(frame.data(), kWidth, kHeight, 0);
        if (type == protocol::kTypeMicroVX600C) {
            EXPECT_TRUE(calls.states.empty());
            EXPECT_EQ(calls.frames, std::vector<int>{0});
            continue;
        }
        EXPECT_EQ(calls.states, (std::vector<std::pair<int, int>>{{2 | 0x0789 << 8, 0x123456}}));
        EXPECT_EQ(calls.frames, std::vector<int>{0x123456});
        // Paused, the state is still read and reported; the picture stays as it was.
        const std::vector<BYTE> shown = Shown(*device, kWidth, kHeight);
        device->VideoPause(1);
        std::fill(frame.begin(), frame.end(), BYTE{200}); // the last frame moved in place
        frame[13] = 0x11;
        frame[14] = 0x34;
        frame[15] = 0x12;
        device->DisplayFrame(frame.data(), kWidth, kHeight, 0);
        ASSERT_EQ(calls.states.size(), 2u);
        EXPECT_EQ(calls.states.back().second, 0x123411);
        EXPECT_EQ(Shown(*device, kWidth, kHeight), shown);
    }
}

} // namespace
} // namespace pixlynx::device::test
