// The 36-series cameras over a simulated camera: the settings record each setter sends,
// blanking, gain codes, HDR, trigger times and the operations the camera does not have.
#include "DeviceFixture.h"

#include "models/CQM36CDevice.h"
#include "models/CQM36MDevice.h"
#include "pipeline/FrameRotation.h"
#include "protocol/DeviceTypes.h"
#include "protocol/Sensor36Record.h"
#include "testsupport/TempDir.h"

#include <filesystem>
#include <numeric>
#include <vector>

namespace pixlynx::device::test {
namespace {

using protocol::Sensor36Record;

// Republishes inherited members through using declarations, so the tests can read and set the
// stored blanking, mirror and HDR state directly. It adds no behaviour, so the calls under test
// run the real camera code.
class Test36M : public CQM36MDevice {
public:
    using CQM36MDevice::m_bHDR;
    using CQM36MDevice::m_nHBlank;
    using CQM36MDevice::m_nMirrorLeft;
    using CQM36MDevice::m_nMirrorRight;
};

// Does the same for the colour camera. The tests below build it directly, without opening it on a
// simulated camera, so they set up by hand whatever state a call needs.
class Test36C : public CQM36CDevice {
public:
    using CQM36CDevice::m_nFlipMode;
    using CQM36CDevice::m_RotationBuffers;
};

// Each test opens a simulated monochrome or colour-mode camera, makes one call and decodes the
// single settings block that call put on the wire. Blocks queued by an earlier call must be
// drained first, or Sent() counts them too.
class Series36DeviceTest : public DeviceFixture {
protected:
    void OpenCamera(CapInfo info = Record(640, 480), int mono = 1)
    {
        camera = Plug();
        // A starting value other than kOk, so an open that never writes its result fails the check
        // below.
        int result = -100;
        device = Open<Test36M>(protocol::kTypeQM36, 1, info, &result, mono);
        ASSERT_EQ(result, kOk);
        // Drops the blocks sent while opening, so the first Sent() of a test sees only what the
        // test itself caused.
        NewBlocks(camera);
    }
    void TearDown() override
    {
        // The device goes before the fixture is torn down. As a member of this class it would
        // otherwise outlive the base TearDown and be destroyed only with the test object.
        device.reset();
        DeviceFixture::TearDown();
    }
    // The record of the one settings block a call sent.
    Sensor36Record Sent()
    {
        auto blocks = NewBlocks(camera);
        // EXPECT and an explicit empty return are used here because ASSERT cannot be used in a
        // function that returns a value. The empty check keeps back() off an empty vector.
        EXPECT_EQ(blocks.size(), 1u);
        if (blocks.empty()) {
            return {};
        }
        EXPECT_EQ(blocks.back()[2], 14);
        return protocol::GetSensor36Record(blocks.back());
    }
    // Takes the record by value, so a test can pass a temporary and SetCapInfo still gets the
    // address of a real object.
    int Apply(CapInfo info) { return device->SetCapInfo(device->GetDriverHandle(), &info); }

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<Test36M> device;
};

// A line is 640 + 100 = 740 clocks and a frame 400 + 45 = 445 lines, which is where the numbers of
// the frame time below come from.
TEST_F(Series36DeviceTest, FirstApplyCarriesDefaultsAndTheWindow)
{
    // The sensor is 752 x 480.
    CapInfo info = Record(640, 400, 300, 20);
    info.HOff = 200; // past the sensor: limited to 752 - 640
    info.VOff = 30;
    OpenCamera();
    EXPECT_EQ(device->m_nMirrorRight, 1);
    EXPECT_EQ(device->m_nMirrorLeft, 0);
    ASSERT_EQ(Apply(info), kOk);
    const Sensor36Record sent = Sent();
    EXPECT_EQ(sent.width, 640u);
    EXPECT_EQ(sent.height, 400u);
    EXPECT_EQ(sent.xOffset, 112u);
    EXPECT_EQ(sent.yOffset, 30u);
    EXPECT_EQ(sent.exposureLines, 300);
    EXPECT_EQ(sent.hBlank, 100);
    EXPECT_EQ(sent.vBlank, 45);
    EXPECT_EQ(sent.reserved26, 0);
    // 300 lines = (740 x 301 - 255) / 27 us, frame 740 x 445 / 27 us: 20.4 ms.
    EXPECT_EQ(sent.frameTimeMs, 20);
}

TEST_F(Series36DeviceTest, BlankingSentAndStored)
{
    OpenCamera();
    // A stored blanking of 0 goes out as the default.
    device->m_nHBlank = 0;
    ASSERT_EQ(Apply(Record(640, 480)), kOk);
    EXPECT_EQ(Sent().hBlank, 100);
    // A line below 660 clocks is lengthened on the wire only.
    device->SetHBlank(100);
    // SetHBlank has sent a block of its own. Without this drain the next Sent() would find two.
    NewBlocks(camera);
    ASSERT_EQ(Apply(Record(500, 480)), kOk);
    // 660 - 500 = 160 clocks, while the record and the member keep the 100 that was asked for.
    EXPECT_EQ(Sent().hBlank, 160);
    EXPECT_EQ(device->Record().hBlank, 100);
    EXPECT_EQ(device->m_nHBlank, 100);

    // Pairs a setter with the record field it must change, both as member pointers, so one loop
    // covers range limits of three setters.
    struct Case {
        int (CQM36MDevice::*setter)(int);
        int value;
        uint16_t Sensor36Record::*field;
        int expected;
    };
    // The window is still 500 wide from the apply above, so a blanking of 5 goes out as 160. The
    // other rows show values below and above a range pulled to its ends, and 250 passing through
    // unchanged.
    const Case cases[] = {
        {&CQM36MDevice::SetHBlank, 5, &Sensor36Record::hBlank, 160},
        {&CQM36MDevice::SetHBlank, 5000, &Sensor36Record::hBlank, 1023},
        {&CQM36MDevice::SetVBlank, 0, &Sensor36Record::vBlank, 45},
        {&CQM36MDevice::SetVBlank, 2000, &Sensor36Record::vBlank, 1023},
        {&CQM36MDevice::SetTriggerCheckSignalTime, 0, &Sensor36Record::triggerCheckTime, 1},
        {&CQM36MDevice::SetTriggerCheckSignalTime, 5000, &Sensor36Record::triggerCheckTime, 1000},
        {&CQM36MDevice::SetTriggerCheckSignalTime, 250, &Sensor36Record::triggerCheckTime, 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(((*device).*c.setter)(c.value), kOk);
        EXPECT_EQ(Sent().*c.field, c.expected) << c.value;
    }
}

// The camera is opened with mono 0. Gain 70 gives code 102, which the per-channel bytes cannot
// follow beyond 63. Gain 5 gives code 8, and there the code and the bytes agree.
TEST_F(Series36DeviceTest, GainCodesByColourMode)
{
    OpenCamera(Record(640, 480), 0);
    ASSERT_EQ(Apply(Record(640, 480, 100, 70)), kOk);
    Sensor36Record sent = Sent();
    EXPECT_EQ(sent.gainCode, 102);
    EXPECT_EQ(sent.gain, (std::array<uint8_t, 3>{63, 63, 63}));
    // A re-send of the stored settings keeps the caller's gain, not the saturated byte.
    device->SetVBlank(50);
    EXPECT_EQ(Sent().gainCode, 102);
    ASSERT_EQ(Apply(Record(640, 480, 100, 5)), kOk);
    sent = Sent();
    EXPECT_EQ(sent.gainCode, 8);
    EXPECT_EQ(sent.gain, (std::array<uint8_t, 3>{8, 8, 8}));
}

TEST_F(Series36DeviceTest, HdrLimitsTheRefusedExposures)
{
    OpenCamera();
    ASSERT_EQ(device->SetHDR(1), kOk);
    EXPECT_NE(Sent().flags & CAPINFO_FLAG_BIT2, 0);
    // Of these values 512 and 520 drop to 511, while 511 and 525 go out unchanged, so only a band
    // above 511 is refused and longer exposures are still allowed.
    for (auto [lines, expected] : {std::pair{520, 511}, {525, 525}, {511, 511}, {512, 511}}) {
        ASSERT_EQ(Apply(Record(640, 480, lines)), kOk);
        const Sensor36Record sent = Sent();
        EXPECT_EQ(sent.exposureLines, expected) << lines;
        EXPECT_NE(sent.flags & CAPINFO_FLAG_BIT2, 0) << "HDR flag kept over the caller's";
    }
    // The colour camera's HDR switch is the base one: nothing is sent.
    auto colour = std::make_unique<CQM36CDevice>();
    EXPECT_EQ(colour->SetHDR(1), kOk);
}

// A source time of 0 leaves the computed frame time in place, and any other value tried here
// replaces it. By the formula of the first test the computed time is about 22 ms, so 500 cannot be
// mistaken for it.
TEST_F(Series36DeviceTest, TriggerFrameTime)
{
    OpenCamera();
    ASSERT_EQ(Apply(Record(640, 480, 300)), kOk);
    const int computed = Sent().frameTimeMs;
    ASSERT_EQ(device->SetTriggerSourceTime(0), kOk);
    EXPECT_EQ(Sent().frameTimeMs, computed);
    ASSERT_EQ(device->SetTriggerSourceTime(500), kOk);
    EXPECT_EQ(Sent().frameTimeMs, 500);
    ASSERT_EQ(device->SetTriggerSource(1), kOk);
    Sensor36Record sent = Sent();
    EXPECT_NE(sent.flags & 0x08, 0);
    // Switching the source on sets the flag but keeps the 500 ms set earlier.
    EXPECT_EQ(sent.frameTimeMs, 500);
    ASSERT_EQ(device->SetTriggerSource(0), kOk);
    EXPECT_EQ(Sent().flags & 0x08, 0);
}

TEST_F(Series36DeviceTest, ExposureFollowsTheLineAndTheUnsupportedAnswers)
{
    OpenCamera();
    // A line lasts 740 / 27 = 27.4 us. 10 us is shorter than one line and still gives 2, while
    // 1000 us gives 36.
    EXPECT_EQ(device->ExposureFromTime(10), 2);
    EXPECT_EQ(device->ExposureFromTime(1000), 36);
    // With the unit time, a new blanking keeps the time and changes the lines.
    ASSERT_EQ(device->SetExpouseUnit(1), kOk);
    ASSERT_EQ(Apply(Record(640, 480, 10000)), kOk);
    const int before = Sent().exposureLines;
    ASSERT_EQ(device->SetHBlank(200), kOk);
    // The line grows from 740 to 840 clocks, so the same 10000 us needs fewer lines.
    EXPECT_EQ(Sent().exposureLines, device->ExposureFromTime(10000));
    EXPECT_LT(device->ExposureFromTime(10000), before);
    EXPECT_EQ(device->SetSpeedMode(1), kNotSupported);
    EXPECT_TRUE(NewBlocks(camera).empty());
    // Unlike the speed mode, the refused zoom mode still sends one settings block, with the width
    // unchanged.
    EXPECT_EQ(device->SetZoomMode(1), kNotSupported);
    EXPECT_EQ(Sent().width, 640u);
}

TEST_F(Series36DeviceTest, TriggeredSnapshotsOnlyWhenArmedWithTheirOwnNumbers)
{
    OpenCamera();
    testsupport::TempDir dir;
    const std::wstring prefix = dir.WideFolder() + L"t";
    HANDLE handle = device->GetDriverHandle();
    ASSERT_EQ(device->GetTrigger(handle, 1, 0, prefix.c_str(), 80), kOk);
    device->SaveSnapshot(); // not in trigger mode: nothing
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    ASSERT_EQ(device->SetTriggerMode(1), kOk);
    device->SaveSnapshot();
    device->SaveSnapshot();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "t00001.bmp"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "t00002.bmp"));
    // Trigger mode stays on here, so the missing third file is due to the disarming alone.
    ASSERT_EQ(device->GetTrigger(handle, 0, 0, nullptr, 0), kOk);
    device->SaveSnapshot(); // disarmed: nothing more
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "t00003.bmp"));
}

// A width of 0 and a height of 5000 must both be refused before anything is sent or stored, so the
// output width remains that of the opening.
TEST_F(Series36DeviceTest, RefusedWindowChangesNothing)
{
    OpenCamera();
    EXPECT_EQ(Apply(Record(0, 480)), kBadArgument);
    EXPECT_EQ(Apply(Record(640, 5000)), kBadArgument);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(device->GetOutputWidth(), 640);
}

// Collects what the callback was given. The count lets the test tell one report from none or
// several.
struct AwbCall {
    int count = 0;
    int value1 = 0;
    int value2 = 0;
};

int CALLBACK RecordAwb(int value1, int value2, void* context)
{
    auto* call = static_cast<AwbCall*>(context);
    ++call->count;
    call->value1 = value1;
    call->value2 = value2;
    return 0;
}

// The colour camera's white balance reads GBRG sites (row 0 G B, row 1 R G): each table lifts
// its channel's mean to the largest, and the callback reports red high and green low.
TEST(Series36ColourTest, WhiteBalanceStatisticsReadGbrgSites)
{
    constexpr int kW = 16;
    constexpr int kH = 8;
    std::vector<BYTE> raw(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Green sites are those where x and y are both even or both odd. The rest are blue on
            // even rows and red on odd ones.
            const bool green = (x % 2 == 0) == (y % 2 == 0);
            raw[size_t(y) * kW + x] = green ? 200 : (y % 2 == 0 ? 50 : 100); // G, B, R
        }
    }
    Test36C device;
    AwbCall call;
    ASSERT_EQ(device.SetDoAWB(1, RecordAwb, &call), kOk);
    device.ComputeRegionStatistics(raw.data(), kW, kH);
    EXPECT_EQ(device.GainTable(0)[100], 200) << "red 100 lifted to green's 200";
    EXPECT_EQ(device.GainTable(1)[100], 100) << "green keeps its table";
    EXPECT_EQ(device.GainTable(2)[50], 200) << "blue 50 lifted to 200";
    ASSERT_EQ(call.count, 1);
    int red = 0;
    int green = 0;
    ASSERT_EQ(device.GetGainR(&red), kOk);
    ASSERT_EQ(device.GetGainG(&green), kOk);
    // The expected word is built from the device's own gain getters, so the callback and the
    // getters must agree.
    EXPECT_EQ(call.value1, (red << 16) | green);
}

// Flip modes 4 and 5 turn the frame in the FPGA family's form, not the base one (the two refill
// different edge lines).
TEST(Series36ColourTest, QuarterTurnsTakeTheFpgaForm)
{
    constexpr int kW = 6;
    constexpr int kH = 4;
    // Counts the flips where the two forms give different frames. If they never differed, matching
    // the FPGA form would prove nothing about which form ran.
    int formsDiffer = 0;
    for (int flip : {4, 5}) {
        std::vector<BYTE> raw(size_t(kW) * kH);
        // The values 1 to 24 are all different, so a misplaced sample shows up.
        std::iota(raw.begin(), raw.end(), BYTE{1});
        std::vector<BYTE> expected = raw;
        std::vector<BYTE> base = raw;
        std::vector<BYTE> scratch(raw.size());
        int ew = kW;
        int eh = kH;
        ASSERT_TRUE(pipeline::RotateRawFrame(pipeline::RotationForm::Fpga, flip, ew, eh,
                                             scratch.data(), scratch.size(), expected.data()));
        int bw = kW;
        int bh = kH;
        pipeline::RotateRawFrame(pipeline::RotationForm::Base, flip, bw, bh, scratch.data(),
                                 scratch.size(), base.data());
        formsDiffer += expected != base ? 1 : 0;

        Test36C device;
        device.m_nFlipMode = flip;
        // The device was not opened, so the scratch buffer handed to RotateFrame has to be
        // allocated here first.
        ASSERT_TRUE(device.m_RotationBuffers[1].Allocate(raw.size(), true));
        int width = kW;
        int height = kH;
        device.RotateFrame(width, height, device.m_RotationBuffers[1].Data(), raw.data());
        // RotateFrame swaps the caller's width and height and leaves the turned frame in raw.
        EXPECT_EQ(width, kH);
        EXPECT_EQ(height, kW);
        EXPECT_EQ(raw, expected) << "flip " << flip;
    }
    EXPECT_GT(formsDiffer, 0) << "the frame tells the forms apart";
}

} // namespace
} // namespace pixlynx::device::test
