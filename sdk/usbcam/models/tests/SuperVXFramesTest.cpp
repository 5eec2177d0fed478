// The VX-series frame path over simulated VX cameras: the conversion of both sensors with the
// border repair, the base camera's turn, the live frame request of a stalled view on the injected
// clock, and the contrast the view start sends.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CSuperVX500.h"
#include "pipeline/FrameRotation.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace pixlynx::device::test {
namespace {

using models::test::ConfigOf;
using Frame = std::vector<BYTE>;

class VxDevice : public CSuperVX500 {
public:
    using CSuperVX500::m_bFrameReady;
    using CSuperVX500::m_bSnapshotArmed;
    using CSuperVX500::m_bViewing;
    using CSuperVX500::m_DisplayRgb;
    using CSuperVX500::m_nColorMode;
    using CSuperVX500::m_nFlipMode;
    using CSuperVX500::m_RotationBuffers;
};

class SuperVXFramesTest : public DeviceFixture {
protected:
    std::unique_ptr<VxDevice> OpenVx(int variant, DWORD width = 640, DWORD height = 480)
    {
        camera = Plug(ConfigOf(protocol::kTypeSuperVX500));
        int result = -100;
        auto device = Open<VxDevice>(protocol::kTypeSuperVX500, 1, Record(width, height), &result,
                                     0, variant);
        EXPECT_EQ(result, kOk);
        NewBlocks(camera);
        TakeWaits();
        return device;
    }
    std::shared_ptr<platform::usb::SimCamera> camera;
};

// The monochrome sensor (sub-type 1) in 8-bit grey, flip mode 1: the raw frame reversed byte for
// byte, then samples 0 and 1 of every row repeat sample 2 and the first and last two rows repeat
// their inner neighbours. In 24-bit grey, flip mode 2, the rows stay in order with each sample in
// blue, green and red, and the rows and the last three pixels repeat as the repair table says.
TEST_F(SuperVXFramesTest, MonochromeSensorConvertsThroughItsOwnSlotsAndRepairsTheBorders)
{
    auto device = OpenVx(1);
    constexpr int kW = 6;
    constexpr int kH = 6;
    Frame raw(kW * kH);
    std::iota(raw.begin(), raw.end(), 1);
    const auto rawAt = [&](int row, int column) { return raw[row * kW + column]; };

    device->m_nColorMode = 3;
    device->m_nFlipMode = 1;
    Frame out(kW * kH, 0xEE);
    Frame rawCopy = raw;
    ASSERT_EQ(device->RawToRgb(kW, kH, out.data(), rawCopy.data(), 16, 0), kOk);
    const int kRowsFrom[kH] = {2, 2, 2, 3, 3, 3};
    for (int r = 0; r < kH; ++r) {
        for (int c = 0; c < kW; ++c) {
            const int from = kRowsFrom[r];
            const int column = std::max(c, 2);
            // Memory row m, sample x hold raw row h-1-m, column w-1-x.
            EXPECT_EQ(out[r * kW + c], rawAt(kH - 1 - from, kW - 1 - column)) << r << "," << c;
        }
    }

    device->m_nColorMode = 2;
    device->m_nFlipMode = 2;
    Frame rgb(kW * kH * 3, 0xEE);
    rawCopy = raw;
    ASSERT_EQ(device->RawToRgb(kW, kH, rgb.data(), rawCopy.data(), 16, 0), kOk);
    for (int r = 0; r < kH; ++r) {
        for (int c = 0; c < kW; ++c) {
            const BYTE want = rawAt(kRowsFrom[r], std::min(c, kW - 4));
            for (int b = 0; b < 3; ++b) {
                EXPECT_EQ(rgb[(r * kW + c) * 3 + b], want) << r << "," << c << "," << b;
            }
        }
    }
}

// The colour sensor converts in the base camera's Bayer order (red at even rows and columns), so
// a frame whose every site reads its channel's level comes out in those colours to its last
// border pixel, in every flip mode that keeps the frame's size.
TEST_F(SuperVXFramesTest, ColourSensorConvertsInTheBaseOrderToTheBorders)
{
    auto device = OpenVx(0);
    constexpr int kW = 16;
    constexpr int kH = 12;
    constexpr BYTE kRed = 200;
    constexpr BYTE kGreen = 120;
    constexpr BYTE kBlue = 40;
    Frame raw(kW * kH);
    for (int r = 0; r < kH; ++r) {
        for (int c = 0; c < kW; ++c) {
            if (r % 2 == 0 && c % 2 == 0) {
                raw[r * kW + c] = kRed;
            } else if (r % 2 == 1 && c % 2 == 1) {
                raw[r * kW + c] = kBlue;
            } else {
                raw[r * kW + c] = kGreen;
            }
        }
    }
    device->m_nColorMode = 0;
    for (int flip : {0, 1, 2, 3}) {
        SCOPED_TRACE(flip);
        device->m_nFlipMode = flip;
        Frame rgb(kW * kH * 3, 0xEE);
        Frame rawCopy = raw;
        ASSERT_EQ(device->RawToRgb(kW, kH, rgb.data(), rawCopy.data(), 16, 0), kOk);
        int wrong = 0;
        for (size_t i = 0; i < rgb.size(); i += 3) {
            wrong += std::abs(rgb[i] - kBlue) > 1 || std::abs(rgb[i + 1] - kGreen) > 1 ||
                     std::abs(rgb[i + 2] - kRed) > 1;
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(device->RawToRgb(kW, kH, nullptr, raw.data(), 16, 0), kBadArgument);
}

// Flip modes 4 and 5 turn the raw frame as the base camera does, not as the FPGA family does.
TEST_F(SuperVXFramesTest, TurnsTheFrameAsTheBaseCamera)
{
    auto device = OpenVx(0);
    constexpr int kW = 8;
    constexpr int kH = 6;
    for (int flip : {4, 5}) {
        SCOPED_TRACE(flip);
        device->m_nFlipMode = flip;
        Frame raw(kW * kH);
        std::iota(raw.begin(), raw.end(), 0);
        Frame expected = raw;
        Frame scratch(raw.size());
        int width = kW;
        int height = kH;
        device->RotateFrame(width, height, device->m_RotationBuffers[1].Data(), raw.data());
        int expectedWidth = kW;
        int expectedHeight = kH;
        ASSERT_TRUE(pipeline::RotateRawFrame(pipeline::RotationForm::Base, flip, expectedWidth,
                                             expectedHeight, scratch.data(), scratch.size(),
                                             expected.data()));
        EXPECT_EQ(width, kH);
        EXPECT_EQ(height, kW);
        EXPECT_EQ(raw, expected);
    }
}

// A frame request while the view runs and the capture brings nothing waits 200 x 5 ms on the
// device's clock and then hands over the last displayed picture; a displayed frame already marked
// is taken at once. With a display snapshot armed the picture goes through luma and chroma and
// back without the chroma smoothing.
TEST_F(SuperVXFramesTest, StalledViewHandsOverTheLastPictureAfterOneSecond)
{
    constexpr int kW = 64;
    constexpr int kH = 48;
    auto device = OpenVx(0, kW, kH);
    const HANDLE handle = device->GetDriverHandle();
    const size_t bytes = static_cast<size_t>(kW) * kH * 3;
    ASSERT_GE(device->m_DisplayRgb.Size(), bytes);
    // Left half grey, right half strongly red: the chroma smoothing blurs the edge.
    for (size_t i = 0; i < bytes; i += 3) {
        const bool right = (i / 3) % kW >= kW / 2;
        device->m_DisplayRgb.Data()[i] = right ? 20 : 100;
        device->m_DisplayRgb.Data()[i + 1] = right ? 20 : 100;
        device->m_DisplayRgb.Data()[i + 2] = right ? 230 : 100;
    }
    device->m_bViewing = TRUE;
    Frame raw(static_cast<size_t>(kW) * kH);
    BYTE* rawPointer = raw.data();
    ASSERT_EQ(device->GetFrame(handle, &rawPointer, 1), kOk);
    const std::vector<DWORD> waits = TakeWaits();
    EXPECT_EQ(waits, std::vector<DWORD>(200, 5));
    const Frame smoothed(device->OutputRgb(), device->OutputRgb() + bytes);

    device->m_bSnapshotArmed = 1;
    device->m_bFrameReady = TRUE;
    ASSERT_EQ(device->GetFrame(handle, &rawPointer, 1), kOk);
    EXPECT_TRUE(TakeWaits().empty());
    const Frame plain(device->OutputRgb(), device->OutputRgb() + bytes);
    int far = 0;
    for (size_t i = 0; i < bytes; ++i) {
        far += std::abs(plain[i] - device->m_DisplayRgb.Data()[i]) > 3;
    }
    EXPECT_EQ(far, 0) << "without smoothing the round trip keeps the picture";
    EXPECT_NE(plain, smoothed);
    device->m_bSnapshotArmed = 0;
    device->m_bViewing = FALSE;
}

// The view start applies the stored settings, sends the contrast's parameter block (command
// 0x27, bytes 4-5 = 32) and only then starts the capture; both view starts do.
TEST_F(SuperVXFramesTest, ViewStartSendsTheParameterBlockBeforeTheCapture)
{
    auto device = OpenVx(0);
    for (bool withCallback : {false, true}) {
        SCOPED_TRACE(withCallback);
        NewBlocks(camera);
        const int started =
            withCallback
                ? device->StartViewWithCallback(
                      device->GetDriverHandle(), [](BYTE*, int, void*) { return 0; }, nullptr)
                : device->StartView(device->GetDriverHandle(), nullptr, 0, 0, 640, 480);
        ASSERT_EQ(started, kOk);
        const std::vector<Block> blocks = NewBlocks(camera);
        const auto parameters =
            std::find_if(blocks.begin(), blocks.end(), [](const Block& b) { return b[0] == 0x27; });
        ASSERT_NE(parameters, blocks.end());
        EXPECT_EQ((*parameters)[1 + 4], 32);
        EXPECT_EQ((*parameters)[1 + 5], 0);
        const auto settings = std::find_if(blocks.begin(), blocks.end(), [](const Block& b) {
            return b[0] == protocol::kFpgaSettings;
        });
        EXPECT_LT(settings - blocks.begin(), parameters - blocks.begin());
        const auto run = std::find_if(blocks.begin(), blocks.end(), [](const Block& b) {
            return b[0] == protocol::kFpgaStreamStart;
        });
        ASSERT_NE(run, blocks.end());
        EXPECT_LT(parameters - blocks.begin(), run - blocks.begin())
            << "the capture starts after the parameter block";
        ASSERT_EQ(device->StopView(device->GetDriverHandle()), kOk);
    }
}

} // namespace
} // namespace pixlynx::device::test
