// The CCD 140 camera over a simulated camera of its type: the reopening's lists, the hardware
// white balance's steps and gain writes, the colour-type switch, the exposure arithmetic and the
// base's conversion.
#include "DeviceFixture.h"
#include "FpgaTestSupport.h"
#include "ModelTestSupport.h"

#include "device/DeviceInterfaces.h"
#include "models/CQMCCD140C.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaBlocks.h"

#include "usbsim/CameraModel.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace pixlynx::device::test {
namespace {

using protocol::FpgaRegisterEntry;
using Entries = std::vector<FpgaRegisterEntry>;
using models::test::ConfigOf;
using models::test::Counted;
using models::test::Exposed;

class TestCcd : public Exposed<CQMCCD140C> {
public:
    using CQMCCD140C::m_nGainB;
    using CQMCCD140C::m_nGainG;
    using CQMCCD140C::m_nGainR;
};

class Ccd140ModelTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        camera = Plug(ConfigOf(protocol::kTypeCcd140C));
        int result = -100;
        ccd = Open<TestCcd>(protocol::kTypeCcd140C, 1, Record(640, 480, 300, 40), &result);
        ASSERT_EQ(result, kOk);
        NewBlocks(camera);
        TakeWaits();
    }
    void TearDown() override
    {
        ccd.reset();
        DeviceFixture::TearDown();
    }
    // The pair lists of the command-16 blocks since the last call; every block's code in codes.
    std::vector<protocol::FpgaRegisterList> Lists(std::vector<uint8_t>* codes = nullptr)
    {
        return models::test::ListsOf(NewBlocks(camera), codes, &protocol::DecodeFpgaPairSettings);
    }
    // The pair after the counted ones: the last one again, or nothing.
    static FpgaRegisterEntry After(const protocol::FpgaRegisterList& list)
    {
        return list.entries[list.count];
    }
    static Entries Gains(uint16_t red, uint16_t green, uint16_t blue)
    {
        return Entries{{red, 8}, {green, 7}, {green, 10}, {blue, 9}};
    }

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<TestCcd> ccd;
};

// The lost camera reopened: the stream stopped, the ring allocated, the new-window command in
// place of the F-series' 1500 ms pause, then exposure and gains and the x offset in two lists,
// neither repeating its last pair.
TEST_F(Ccd140ModelTest, ReopeningRestoresExposureGainsAndOffset)
{
    CapInfo record = Record(640, 480, 300, 40);
    record.HOff = 100;
    record.VOff = 30;
    ASSERT_EQ(ccd->SetCapInfo(nullptr, &record), kOk);
    const std::wstring id = ccd->GetInstanceId();
    std::wstring path;
    for (const auto& entry : ListCameraInterfaces().value_or(std::vector<CameraInterface>{})) {
        if (SameInstanceId(entry.instanceId, id)) {
            path = entry.path;
        }
    }
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(ccd->OnDeviceRemoved(), kOk);
    NewBlocks(camera);
    TakeWaits();
    ASSERT_EQ(ccd->OnDeviceArrived(id, path), kOk);
    EXPECT_FALSE(ccd->IsLost());
    const auto waits = TakeWaits();
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 1500u), 0);
    std::vector<uint8_t> codes;
    const auto lists = Lists(&codes);
    EXPECT_EQ(codes, (std::vector<uint8_t>{254, 0, 16, 16}));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(Counted(lists[0]),
              (Entries{{0x2C, 0x3F}, {0x01, 0x3E}, {8, 8}, {8, 7}, {8, 10}, {8, 9}}));
    EXPECT_EQ(After(lists[0]), (FpgaRegisterEntry{}));
    EXPECT_EQ(Counted(lists[1]), (Entries{{0x10, 2}, {6, 3}}));
    EXPECT_EQ(After(lists[1]), (FpgaRegisterEntry{}));
    CapInfo stored;
    ASSERT_EQ(ccd->GetCapInfo(camera.get(), &stored), kOk);
    EXPECT_EQ(stored.VOff, 0u);
}

// Entering colour type 1 writes the hardware gains (red 40, green 45, blue 75 held to 70) XOR
// 0x20 with the last pair repeated; leaving it sends the capture gain (40, code 8) as the
// gain-list builder leaves it: four pairs, none repeated.
TEST_F(Ccd140ModelTest, ColourTypeSwitchWritesTheGainPairs)
{
    ccd->m_nGainR = 40;
    ccd->m_nGainG = 45;
    ccd->m_nGainB = 75;
    ASSERT_EQ(ccd->SetParamColor(1), kOk);
    auto lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), Gains(0x08, 0x0D, 0x66));
    EXPECT_EQ(After(lists[0]), (FpgaRegisterEntry{0x66, 9}));
    ASSERT_EQ(ccd->SetParamColor(0), kOk);
    lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), Gains(8, 8, 8));
    EXPECT_EQ(After(lists[0]), (FpgaRegisterEntry{}));
}

// The hardware balance: gains 32 on the first working call, red 5 and blue 10 up at the first
// point, then one secant step (red, whose mean did not move, back to 32; blue to
// 42 - 10 + trunc(0.5 + 10 x 20 / 10) = 52), every tenth call, each pass's gains written XOR 0x20
// by the gain writer.
TEST_F(Ccd140ModelTest, HardwareWhiteBalanceStepsAndWritesTheGains)
{
    ASSERT_EQ(ccd->SetParamColor(1), kOk);
    ASSERT_EQ(ccd->SetDoAWB(1, nullptr, nullptr), kOk);
    Lists();
    constexpr int kW = 64;
    constexpr int kH = 48;
    auto frame = [](BYTE blue, BYTE green, BYTE red) {
        std::vector<BYTE> rgb(kW * kH * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = blue;
            rgb[i + 1] = green;
            rgb[i + 2] = red;
        }
        return rgb;
    };
    struct Pass {
        std::vector<BYTE> rgb;
        Entries gains;
    };
    const Pass passes[] = {{frame(90, 120, 130), Gains(32 ^ 0x20, 32 ^ 0x20, 32 ^ 0x20)},
                           {frame(100, 120, 130), Gains(37 ^ 0x20, 32 ^ 0x20, 42 ^ 0x20)},
                           {frame(110, 120, 130), Gains(32 ^ 0x20, 32 ^ 0x20, 52 ^ 0x20)}};
    for (const Pass& pass : passes) {
        std::vector<BYTE> rgb = pass.rgb;
        EXPECT_FALSE(ccd->DoHardwareWhiteBalance(rgb.data(), kW, kH, ccd->GetMaxGain()));
        ccd->DrainWritesForTesting();
        const auto lists = Lists();
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(Counted(lists[0]), pass.gains);
        for (int i = 0; i < 9; ++i) {
            ccd->DoHardwareWhiteBalance(rgb.data(), kW, kH, ccd->GetMaxGain());
        }
        ccd->DrainWritesForTesting();
        EXPECT_TRUE(Lists().empty()) << "only every tenth call works";
    }
}

TEST_F(Ccd140ModelTest, ExposureArithmetic)
{
    struct Case {
        bool toTime;
        int in;
        int out;
    };
    const Case cases[] = {
        {false, 1000, 18}, {true, 18, 1007},        {true, 300, 16781}, {false, 0, 1},
        {false, -5, 1},    {false, INT_MAX, 65535}, {true, 0, 0},       {true, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.toTime ? "to time " : "from time ") << c.in);
        EXPECT_EQ(c.toTime ? ccd->ExposureToTime(c.in) : ccd->ExposureFromTime(c.in), c.out);
    }
}

// The conversion is the base device's, in the base's Bayer order, for every colour type and
// flip mode; a null buffer is refused.
TEST_F(Ccd140ModelTest, ConversionIsTheBasesOwn)
{
    const int w = 32;
    const int h = 24;
    const auto raw = models::test::RandomBytes(static_cast<size_t>(w) * h, 5);
    for (int mode : {0, 2, 3, 5}) {
        for (int flip = 0; flip <= 3; ++flip) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " flip " << flip);
            Exposed<CBaseDevice> base;
            base.m_nColorMode = ccd->m_nColorMode = mode;
            base.m_nFlipMode = ccd->m_nFlipMode = flip;
            std::vector<BYTE> rawBase = raw;
            std::vector<BYTE> rawCcd = raw;
            std::vector<BYTE> rgbBase(static_cast<size_t>(w) * h * 3 + 64, 1);
            std::vector<BYTE> rgbCcd(rgbBase.size(), 2);
            ASSERT_EQ(base.RawToRgb(w, h, rgbBase.data(), rawBase.data(), 16, 0), kOk);
            ASSERT_EQ(ccd->RawToRgb(w, h, rgbCcd.data(), rawCcd.data(), 16, 0), kOk);
            const size_t bytes = static_cast<size_t>(w) * h * (mode == 3 ? 1 : 3);
            EXPECT_TRUE(std::equal(rgbBase.begin(), rgbBase.begin() + static_cast<long>(bytes),
                                   rgbCcd.begin()));
        }
    }
    std::vector<BYTE> rawFrame = raw;
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3 + 64);
    EXPECT_EQ(ccd->RawFrameToRgb(h, w, 0, 0, nullptr, rgb.data()), kBadArgument);
    EXPECT_EQ(ccd->RawFrameToRgb(h, w, 0, 0, rawFrame.data(), nullptr), kBadArgument);
    EXPECT_EQ(ccd->RawFrameToRgb(h, w, 0, 0, rawFrame.data(), rgb.data()), kOk);
}

} // namespace
} // namespace pixlynx::device::test
