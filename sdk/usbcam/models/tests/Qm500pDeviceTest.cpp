// The 500P camera over a simulated camera: binning windows, exposure limit and report, the I/O
// bits, the software trigger block, the refused operations and the raw-to-RGB dispatch.
#include "DeviceFixture.h"

#include "models/CQM500P_Device.h"
#include "pipeline/BayerInterpolation.h"
#include "protocol/DeviceTypes.h"
#include "protocol/SettingsImage.h"

#include <vector>

namespace pixlynx::device::test {
namespace {

// Drives the 500P model against a simulated camera and judges it by its return codes and getters
// and by the settings blocks the camera received. The fixture opens the model on a 640 x 480
// window and discards the blocks of the opening, so a test starts with none pending. Reading the
// new blocks uses them up, which is why a set-up step is drained before the call under check. The
// last two tests call the conversions directly on small frames; the dispatch test first sets the
// mode fields made public here.
class Test500P : public CQM500P_Device {
public:
    using CQM500P_Device::m_nColorMode;
    using CQM500P_Device::m_nFlipMode;
    using CQM500P_Device::m_nMirrorLeft;
    using CQM500P_Device::m_nMirrorRight;
};

class Qm500pDeviceTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        camera = Plug();
        int result = -100;
        device = Open<Test500P>(protocol::kTypeQM500P, 1, Record(640, 480), &result);
        ASSERT_EQ(result, kOk);
        NewBlocks(camera);
    }
    void TearDown() override
    {
        // The model goes before the base fixture is torn down, so its destructor still runs with
        // the fixture in place.
        device.reset();
        DeviceFixture::TearDown();
    }
    // Decodes the last block sent since the previous read and uses up the others with it, so a
    // second call without a new send fails. ASSERT cannot be used in a function that returns a
    // value, hence the default image for an empty list.
    protocol::SettingsImage Sent()
    {
        auto blocks = NewBlocks(camera);
        EXPECT_FALSE(blocks.empty());
        return blocks.empty() ? protocol::SettingsImage{}
                              : protocol::GetSettingsImage(blocks.back());
    }
    int Apply(CapInfo info) { return device->SetCapInfo(device->GetDriverHandle(), &info); }

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<Test500P> device;
};

TEST_F(Qm500pDeviceTest, BinningStreams640WindowsUnbinned)
{
    EXPECT_EQ(device->m_nMirrorLeft, 1);
    EXPECT_EQ(device->m_nMirrorRight, 1);
    ASSERT_EQ(device->SetZoomMode(1), kOk);
    NewBlocks(camera);
    struct Case {
        DWORD width, height;
        uint32_t sentWidth, sentHeight;
        bool doubled;
    };
    // In zoom mode 1 the larger windows go out at half size with the double-window flag: 2560 x
    // 1944 becomes 1280 x 972. 640 x 480 goes out whole, without the flag.
    const Case cases[] = {
        {640, 480, 640, 480, false}, {1280, 960, 640, 480, true}, {2560, 1944, 1280, 972, true}};
    for (const Case& c : cases) {
        CapInfo info = Record(c.width, c.height);
        // Both flags go in set, so the checks below show the model clearing them: the
        // double-window flag for the 640 window, the other for all three.
        info.Control = CAPINFO_FLAG_BIT2 | CAPINFO_FLAG_DOUBLE_WINDOW;
        ASSERT_EQ(Apply(info), kOk) << c.width;
        const protocol::SettingsImage sent = Sent();
        EXPECT_EQ(sent.width, c.sentWidth);
        EXPECT_EQ(sent.height, c.sentHeight);
        EXPECT_EQ((sent.flags & CAPINFO_FLAG_DOUBLE_WINDOW) != 0, c.doubled) << c.width;
        EXPECT_EQ(sent.flags & CAPINFO_FLAG_BIT2, 0) << c.width;
        EXPECT_EQ(device->GetOutputWidth(), static_cast<int>(c.sentWidth));
    }
    // Zoom mode 0 brings the requested window back.
    ASSERT_EQ(device->SetZoomMode(0), kOk);
    // The loop's last request was 2560 x 1944, and SetZoomMode sends it again by itself, without a
    // new SetCapInfo.
    EXPECT_EQ(Sent().width, 2560u);
    EXPECT_EQ(device->GetOutputHeight(), 1944);
}

TEST_F(Qm500pDeviceTest, UnknownZoomModeChangesNothing)
{
    EXPECT_EQ(device->SetZoomMode(2), kNotSupported);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(device->GetOutputWidth(), 640);
    EXPECT_EQ(device->GetOutputHeight(), 480);
}

TEST_F(Qm500pDeviceTest, ExposureLimitedWhenSentAndReportedAsSet)
{
    ASSERT_EQ(Apply(Record(640, 480, 9000)), kOk);
    EXPECT_EQ(Sent().exposureLines, device->GetExposureLimit());
    CapInfo read;
    ASSERT_EQ(device->GetCapInfo(device->GetDriverHandle(), &read), kOk);
    EXPECT_EQ(read.Exposure, 9000u);
    // Width 640: a line of 1528 clocks at 48 MHz.
    EXPECT_EQ(device->ExposureFromTime(0), 1);
    EXPECT_EQ(device->ExposureToTime(1), 6);
}

TEST_F(Qm500pDeviceTest, IoBitsAndTheSoftwareTrigger)
{
    // The value lands in bits 6 and 7 of the flags: 3 << 6 is 0xC0. The mask keeps the other flags
    // out of the check.
    for (auto [value, bits] : {std::pair{2, 0x80}, {3, 0xC0}, {1, 0x40}, {0, 0x00}}) {
        ASSERT_EQ(device->SetIO(value), kOk);
        EXPECT_EQ(Sent().flags & 0xC0, bits) << value;
    }
    BYTE state = 0x5A;
    EXPECT_EQ(device->GetIO(&state), kBadArgument);
    EXPECT_EQ(state, 0x5A);
    // The trigger is the template with run state 5 and code 0, whatever else it held.
    Block expected = device->Template();
    // Byte 2 carries the code and byte 40 the run state; comparing whole blocks also holds the
    // other bytes to the template.
    expected[2] = 0;
    expected[40] = 5;
    ASSERT_EQ(device->SoftTrigger(), kOk);
    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], expected);
}

TEST_F(Qm500pDeviceTest, OperationsTheCameraDoesNotHave)
{
    BYTE data[256] = {};
    const WORD registers[2] = {1, 2};
    EXPECT_EQ(device->EEProm_Set(data), kNotSupported);
    EXPECT_EQ(device->EEProm_Get(data), kNotSupported);
    EXPECT_EQ(device->EEProm_SetByte(0, 4, data), kNotSupported);
    EXPECT_EQ(device->EEProm_GetByte(0, 4, data), kNotSupported);
    EXPECT_EQ(device->Write_Register(registers, registers, 2, 1), kNotSupported);
    EXPECT_EQ(device->SetHBlank(10), kNotSupported);
    EXPECT_EQ(device->SetVBlank(10), kNotSupported);
    EXPECT_EQ(device->SetSpeedMode(1), kNotSupported);
    EXPECT_EQ(device->SetExpouseDelayTime(1), kNotSupported);
    EXPECT_EQ(device->SetSensorRdMode(1), kNotSupported);
    EXPECT_TRUE(NewBlocks(camera).empty());
}

TEST_F(Qm500pDeviceTest, DispatchByColourAndFlipMode)
{
    constexpr int w = 16;
    constexpr int h = 12;
    std::vector<BYTE> raw(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < raw.size(); ++i) {
        // 17 is odd, so the 192 samples all differ modulo 256 (sample 15 is 258, stored as 2),
        // which helps to tell the variants apart.
        raw[i] = static_cast<BYTE>(3 + 17 * i);
    }
    using Variant = void (*)(int, int, BYTE*, const BYTE*);
    struct Case {
        int mode, flip;
        Variant variant;
        int bytesPerPixel;
    };
    // Flip 4 shares the variant of flip 0, and the mode 5 row takes the flip 2 place in mode 0's
    // series 11, 10, 9, 8. Mode 3 writes one byte a pixel, which shortens the rows compared below.
    const Case cases[] = {
        {0, 0, pipeline::InterpolateBayer11, 3}, {0, 1, pipeline::InterpolateBayer10, 3},
        {5, 2, pipeline::InterpolateBayer9, 3},  {0, 3, pipeline::InterpolateBayer8, 3},
        {0, 4, pipeline::InterpolateBayer11, 3}, {2, 0, pipeline::InterpolateBayer7, 3},
        {2, 1, pipeline::InterpolateBayer5, 3},  {2, 2, pipeline::InterpolateBayer6, 3},
        {2, 3, pipeline::InterpolateBayer4, 3},  {3, 0, pipeline::InterpolateBayer3, 1},
        {3, 1, pipeline::InterpolateBayer1, 1},  {3, 2, pipeline::InterpolateBayer2, 1},
        {3, 3, pipeline::InterpolateBayer0, 1},
    };
    for (const Case& c : cases) {
        device->m_nColorMode = c.mode;
        device->m_nFlipMode = c.flip;
        // The conversion gets its own copy, so raw stays the same input for each case.
        std::vector<BYTE> frame = raw;
        std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
        std::vector<BYTE> expected(rgb.size());
        c.variant(w, h, expected.data(), raw.data());
        ASSERT_EQ(device->RawToRgb(w, h, rgb.data(), frame.data(), 16, 0), kOk);
        // Inside the edges the dispatch's output is the variant's.
        const size_t row = static_cast<size_t>(w) * c.bytesPerPixel;
        for (int y = 2; y < h - 2; ++y) {
            // Three pixels are left out at each side: a colour row of 48 bytes is compared from
            // byte 9 to 38, a mode 3 row of 16 from byte 3 to 12.
            for (size_t i = 3 * c.bytesPerPixel; i < row - 3 * c.bytesPerPixel; ++i) {
                ASSERT_EQ(rgb[y * row + i], expected[y * row + i])
                    << "mode " << c.mode << " flip " << c.flip << " row " << y << " byte " << i;
            }
        }
    }
    // Mode 4 copies the raw frame; modes past 5 write nothing.
    device->m_nColorMode = 4;
    // Mode 4 copies one byte a pixel, so only the first 192 of these 576 bytes are compared.
    std::vector<BYTE> copy(raw.size() * 3, 0);
    ASSERT_EQ(device->RawToRgb(w, h, copy.data(), raw.data(), 16, 0), kOk);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), copy.begin()));
    device->m_nColorMode = 6;
    std::vector<BYTE> untouched(raw.size() * 3, 0x77);
    ASSERT_EQ(device->RawToRgb(w, h, untouched.data(), raw.data(), 16, 0), kOk);
    EXPECT_EQ(untouched, std::vector<BYTE>(raw.size() * 3, 0x77));
}

TEST_F(Qm500pDeviceTest, RawFrameToRgbFillsItsEdges)
{
    constexpr int w = 12;
    constexpr int h = 10;
    std::vector<BYTE> raw(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < raw.size(); ++i) {
        // Neighbouring rows differ by 11 x 12 = 132 and columns by 11, so the equal pixels checked
        // below do not come from a flat input.
        raw[i] = static_cast<BYTE>(11 * i);
    }
    std::vector<BYTE> rgb(raw.size() * 3, 0);
    // Height comes before width here, the reverse of RawToRgb.
    EXPECT_EQ(device->RawFrameToRgb(h, w, 0, 0, nullptr, rgb.data()), kBadArgument);
    EXPECT_EQ(device->RawFrameToRgb(h, w, 0, 0, raw.data(), nullptr), kBadArgument);
    ASSERT_EQ(device->RawFrameToRgb(h, w, 0, 0, raw.data(), rgb.data()), kOk);
    const size_t row = static_cast<size_t>(w) * 3;
    auto at = [&](int y, int x) {
        return std::vector<BYTE>(&rgb[y * row + 3 * x], &rgb[y * row + 3 * x + 3]);
    };
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(at(y, 5), at(4, 5)) << y;
    }
    // Rows 8 and 9 both repeat row 7, checked as a chain.
    EXPECT_EQ(at(h - 1, 6), at(h - 2, 6));
    EXPECT_EQ(at(h - 2, 6), at(h - 3, 6));
    EXPECT_EQ(at(5, 0), at(5, 2));
    EXPECT_EQ(at(5, 1), at(5, 2));
}

} // namespace
} // namespace pixlynx::device::test
