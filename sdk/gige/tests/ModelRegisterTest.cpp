// The model families' register operations through the exports, judged by the simulated
// camera's access log: what each call writes (exactly, in order) and answers, on a camera of
// the family opened on the loopback interface, and what a stream start writes again.
#include "CcdModels.h"
#include "ModelSupport.h"
#include "NetlynxFixture.h"

#include <functional>

namespace netlynx::testing {
namespace {

using Write = std::pair<uint32_t, uint32_t>;

// Rows of a table share one open camera and nothing is reset between them, so a row can rely on
// what an earlier one stored and reordering rows can change the expected values.
struct RegisterCase {
    const char* name;
    std::vector<Write> preset; // registers as the camera holds them before the call
    // Run calls this once, after the presets are in place. The exports take the camera by index,
    // so the lambdas need no capture.
    std::function<int()> call;
    int result;
    // Compared whole and in order, so an extra, missing or swapped write fails the row. An empty
    // list demands that the call writes nothing, which is how refused arguments are shown to leave
    // the camera alone.
    std::vector<Write> writes;
};

// Open builds the camera, Run works through a table, and StreamStartWrites shows what the driver
// has stored by looking at what it sends when streaming begins. Tests usually call them in that
// order.
class ModelRegisterTest : public NetlynxFixture {
protected:
    void TearDown() override
    {
        // The hook captures this fixture, so it must be removed before the object is destroyed.
        models::SetModelSleepForTesting({});
        // Stream and camera are shut while the simulated camera still exists, since the base
        // TearDown destroys it. The results are ignored because several tests never start a stream
        // or have already closed the camera.
        QMGE_LiveStop(0);
        QMGE_UnInitCamera(0);
        NetlynxFixture::TearDown();
    }

    // One camera of the model, its sensor width x height, opened without a window.
    void Open(const char* model, uint32_t width, uint32_t height, const char* version = "V4.5.2.0")
    {
        camsim::CamSimProfile profile;
        profile.model = model;
        profile.version = version;
        profile.sensorWidth = width;
        profile.sensorHeight = height;
        profile.frameIntervalMs = 0;
        camsim::ApplyModelFamily(&profile);
        // Installed before the camera is opened so that waits during opening are recorded too; the
        // 120MG test counts one of them. The lambda just notes the time and returns at once.
        models::SetModelSleepForTesting([this](DWORD ms) { sleeps.push_back(ms); });
        StartCameras(1, profile);
        // This also sets the region to the sensor size, so a test begins with that region stored.
        // An ASSERT failing in here or in StartCameras leaves that helper alone, and the test body
        // still runs on.
        OpenCamera(0);
    }

    camsim::CamSimModel& Model() { return Sim(0).Model(); }

    // Uses EXPECT throughout, so one failing row does not hide the rows after it, though a row
    // that builds on it may then fail as well.
    void Run(const std::vector<RegisterCase>& cases)
    {
        for (const RegisterCase& c : cases) {
            for (const auto& [address, value] : c.preset) {
                Model().Poke(address, value);
            }
            // Cleared after the presets, so the log holds nothing but the accesses of the call
            // under test.
            Model().ClearAccessLog();
            EXPECT_EQ(c.call(), c.result) << c.name;
            EXPECT_EQ(Writes(Model()), c.writes) << c.name;
        }
    }

    // The camera-space writes of a stream start, up to acquisition on.
    std::vector<Write> StreamStartWrites()
    {
        // The log is cleared on entry but not on return, and the stream is left running. A caller
        // can therefore still search the log for reads and channel registers that the returned
        // list leaves out.
        Model().ClearAccessLog();
        EXPECT_EQ(QMGE_LiveStart(0), kOk);
        std::vector<Write> writes;
        for (const Write& write : Writes(Model())) {
            if (write.first == 0xF0F00614) {
                break;
            }
            // Drops the protocol's own registers, such as the stream channel port at 0x0D04, and
            // keeps the camera settings. The acquisition register lies above this limit too, but
            // the loop has ended by then.
            if (write.first >= 0xF0000000) {
                writes.push_back(write);
            }
        }
        return writes;
    }

    // Milliseconds of the waits asked for, oldest first, from opening onwards. A test interested
    // in later waits clears it first.
    std::vector<DWORD> sleeps;
};

TEST_F(ModelRegisterTest, GenericMapOfTheDefaultCamera)
{
    Open("SimCam", 320, 240);
    // These rows set the base behaviour the other models depart from. Global gain 900 passes
    // through unchanged, whereas the models below hold it to a range, and speed mode 2 writes
    // divider 4, that is 1 << 2. Offset 33 becomes 32 because offsets are made even.
    Run({
        {"red gain written, nothing stored, success is 0",
         {},
         [] { return QMGE_SetGainR(0, 10); },
         kOk,
         {{0xF0000350, 10}}},
        {"green and blue share the HDR reference",
         {},
         [] { return QMGE_SetGainB(0, 7); },
         kOk,
         {{0xF00002C0, 7}}},
        {"global gain unclamped",
         {},
         [] { return QMGE_SetGain_A(0, 900); },
         kOk,
         {{0xF0000350, 900}}},
        {"zoom half",
         {},
         [] { return QMGE_SetZoomMode(0, 1); },
         kOk,
         {{0xF0000220, 1}, {0xF0000230, 1}}},
        {"zoom out of range", {}, [] { return QMGE_SetZoomMode(0, 3); }, kOutOfRange, {}},
        {"flip above 5 stores nothing", {}, [] { return QMGE_SetFlipMode(0, 6); }, kOutOfRange, {}},
        {"offset even, limited by the region",
         {},
         [] { return QMGE_SetOffsetH(0, 33); },
         kOk,
         {{0xF0000010, 32}}},
        {"automatic exposure and gain in one register",
         {},
         [] { return QMGE_EnableAG(0, 1); },
         kOk,
         {{0xF0000AF0, 3}}},
        {"snapshot chip control",
         {},
         [] { return QMGE_SetCapMode(0, 2); },
         kOk,
         {{0xF0000070, 0x398}}},
        {"speed divider, exposure again",
         {},
         [] { return QMGE_SetSpeedMode(0, 2); },
         kOk,
         {{0xF0005000, 4}, {0xF00000B0, 1000}}},
        {"strobe on at level 0",
         {},
         [] { return QMGE_SetFlashState(0, 1, 0); },
         kOk,
         {{0xF00001B0, 2}}},
        {"no exposure mode", {}, [] { return QMGE_SetExpMode(0, 1); }, kNotSupported, {}},
        {"no blanking", {}, [] { return QMGE_SetHBlank(0, 1); }, kNotSupported, {}},
    });
    // The refused flip 6 in the table must not have moved the phase from its start value, which
    // makes 3 the baseline for the mirror checked next.
    EXPECT_EQ(Camera(0)->Algorithm().DemosaicPhase(), 3);
    ASSERT_EQ(QMGE_SetFlipMode(0, 1), kOk);
    EXPECT_EQ(Camera(0)->Algorithm().DemosaicPhase(), 4) << "mirror at start phase 3";
    // The table changed gains, zoom, offset and exposure, yet the start sends a single setting.
    // Later models replay theirs, so this separates the default camera from them.
    EXPECT_EQ(StreamStartWrites(), (std::vector<Write>{{0xF0000200, 0x3D5}}))
        << "the default camera writes nothing again";
}

TEST_F(ModelRegisterTest, GenericSensorModelFlipsBinsAndSwitchesHdrInTheSensor)
{
    Open("QM-CMOS36M", 752, 480);
    // Global gain is held to 1..63 here, so 0 is raised to 1 and 100 is cut to 63. For the
    // exposure, 10000 us at 24 MHz is 240000 clocks, and 283 lines make that about 848 clocks a
    // line.
    Run({
        {"sensor flip with zoom 0",
         {},
         [] { return QMGE_SetFlipMode(0, 3); },
         kOk,
         {{0xF00000D0, 0x330}}},
        {"flip above 5", {}, [] { return QMGE_SetFlipMode(0, 6); }, kOutOfRange, {}},
        {"colour gains guarded 17", {}, [] { return QMGE_SetGainR(0, 3); }, kNotSupported, {}},
        {"global gain 0 becomes 1",
         {},
         [] { return QMGE_SetGain_A(0, 0); },
         kOk,
         {{0xF0000350, 1}}},
        {"global gain above 63",
         {},
         [] { return QMGE_SetGain_A(0, 100); },
         kOk,
         {{0xF0000350, 63}}},
        {"HDR 2 refused", {}, [] { return QMGE_HDR_Enable(0, 2); }, kOutOfRange, {}},
        {"HDR on",
         {},
         [] { return QMGE_HDR_Enable(0, 1); },
         kOk,
         {{0xF00001C0, 3},
          {0xF00000F0, 81},
          {0xF00002C0, 7},
          {0xF0000470, 0x8071},
          {0xF0000480, 50}}},
        {"no zoom", {}, [] { return QMGE_SetZoomMode(0, 1); }, kNotSupported, {}},
        {"exposure at 24 MHz",
         {},
         [] { return QMGE_SetExposure(0, 10000); },
         kOk,
         {{0xF00000B0, 283}}},
    });
    // Planted behind the driver's back, since the zoom export is refused on this model. The region
    // is then set again: 753 x 481 is rounded down to 752 x 480, and the output comes out at half
    // of that, 376 x 240. The start below still writes the full 752 x 480.
    Model().Poke(0xF00000D0, 0x304);
    ASSERT_EQ(QMGE_SetResolution(0, 753, 481), kOk);
    EXPECT_EQ(Camera(0)->OutputWidth(), 376);
    EXPECT_EQ(Camera(0)->OutputHeight(), 240);
    const std::vector<Write> start = StreamStartWrites();
    // An ASSERT, because the checks below index into the list and would read past the end of a
    // shorter one.
    ASSERT_GE(start.size(), 8u);
    EXPECT_EQ(start.front(), (Write{0xF0000350, 63})) << "global gain first";
    EXPECT_EQ(start[1], (Write{0xF0000040, 752}));
    EXPECT_EQ(start[2], (Write{0xF0000030, 480}));
    EXPECT_EQ(start.back(), (Write{0xF0000200, 0x3D5}));
    // 0xF0000480 is the last of the five writes in the HDR row above, so finding it just before
    // the closing 0xF0000200 shows that HDR is replayed after gain and region.
    EXPECT_EQ(start[start.size() - 2], (Write{0xF0000480, 50})) << "the HDR switch last";
}

TEST_F(ModelRegisterTest, GenericSensorModelLeavesAHeldCameraAndAnswersItsPrivilege)
{
    Open("QM-CMOS36M", 752, 480);
    // Closed first so that OpenControl below starts from a camera this host does not control.
    ASSERT_EQ(QMGE_UnInitCamera(0), kOk);
    Model().Poke(0x0A00, 2); // another host holds the control channel
    Model().ClearAccessLog();
    // The answer is the privilege value planted above, not one of the library's error codes. The
    // two checks after it make sure that the driver neither wrote to the held camera nor believes
    // it has control.
    EXPECT_EQ(Camera(0)->OpenControl(), 2);
    EXPECT_TRUE(Writes(Model()).empty());
    EXPECT_FALSE(Camera(0)->ControlHeld());
}

TEST_F(ModelRegisterTest, CcdColourGainsFollowTheCaptureMode)
{
    Open("QM-CCD140C", 640, 480);
    // The gain rows depend on the capture mode rows between them: in mode 3 green 21 is kept but
    // not sent, and the stream start below has to deliver it. The mode register looks inverted,
    // with mode 3 writing 0 and mode 0 writing 1. Exposure is a division by the line time: 10000 /
    // 74.58 = 134.08, written as 134.
    Run({
        {"red 0 becomes 1", {}, [] { return QMGE_SetGainR(0, 0); }, kOk, {{0xF00000A0, 1}}},
        {"red above 63", {}, [] { return QMGE_SetGainR(0, 200); }, kOk, {{0xF00000A0, 63}}},
        {"green to two registers",
         {},
         [] { return QMGE_SetGainG(0, 20); },
         kOk,
         {{0xF0000090, 20}, {0xF0000080, 20}}},
        {"capture mode 3", {}, [] { return QMGE_SetCapMode(0, 3); }, kOk, {{0xF0000010, 0}}},
        {"a gain in mode 3 is stored only", {}, [] { return QMGE_SetGainG(0, 21); }, kOk, {}},
        {"capture mode 0", {}, [] { return QMGE_SetCapMode(0, 0); }, kOk, {{0xF0000010, 1}}},
        {"global gain 0 becomes 1",
         {},
         [] { return QMGE_SetGain_A(0, 0); },
         kOk,
         {{0xF0000020, 1}}},
        {"strobe level 0", {}, [] { return QMGE_SetFlashState(0, 1, 0); }, kOk, {{0xF0000060, 3}}},
        {"exposure 74.58 us a line",
         {},
         [] { return QMGE_SetExposure(0, 10000); },
         kOk,
         {{0xF0000160, 134}}},
        {"odd region rounded down, exposure again",
         {},
         [] { return QMGE_SetResolution(0, 641, 301); },
         kOk,
         {{0xF0000040, 640}, {0xF0000030, 300}, {0xF0000160, 134}}},
        {"flip 6 refused", {}, [] { return QMGE_SetFlipMode(0, 6); }, kOutOfRange, {}},
        {"no offsets", {}, [] { return QMGE_SetOffsetH(0, 2); }, kNotSupported, {}},
        {"no valid bits", {}, [] { return QMGE_SetValidBitsOff(0, 1); }, kNotSupported, {}},
    });
    EXPECT_EQ(QMGE_SetFlipMode(0, 1), kOk);
    EXPECT_EQ(Camera(0)->Algorithm().DemosaicPhase(), 3);
    const std::vector<Write> start = StreamStartWrites();
    // Red 63 is the clamped value, not the 200 asked for, and green 21 is the one stored in mode 3
    // without being sent. 0xF0000070 carries 8, a gain no row has set. The flip just made adds no
    // write; it shows in the demosaic phase alone.
    EXPECT_EQ(start, (std::vector<Write>{{0xF0000010, 1},
                                         {0xF00000A0, 63},
                                         {0xF0000090, 21},
                                         {0xF0000080, 21},
                                         {0xF0000070, 8},
                                         {0xF0000020, 1},
                                         {0xF0000040, 640},
                                         {0xF0000030, 300},
                                         {0xF0000160, 134}}))
        << "capture mode, gains, global gain, region, exposure";
}

TEST_F(ModelRegisterTest, CcdTwoHundredPlacesGainsByModeAndScalesByRegionWidth)
{
    Open("QM-CCD200C", 1000, 600);
    // The mode comes first because it decides which registers the gains go to: red lands in
    // 0xF0000080 here, a register that takes green on the 140C. The last row's time nearly fills
    // an int, so scaling it in 32 bits would overflow; in 64 bits it ends at the limit 32767.
    Run({
        {"capture mode 1", {}, [] { return QMGE_SetCapMode(0, 1); }, kOk, {{0xF0000010, 0}}},
        {"red in capture mode 1", {}, [] { return QMGE_SetGainR(0, 10); }, kOk, {{0xF0000080, 10}}},
        {"green in capture mode 1",
         {},
         [] { return QMGE_SetGainG(0, 11); },
         kOk,
         {{0xF0000070, 11}, {0xF00000A0, 11}}},
        {"region 801 x 601 gives 800 x 600 and divisor 2070",
         {},
         [] { return QMGE_SetResolution(0, 801, 601); },
         kOk,
         {{0xF0000040, 800}, {0xF0000030, 600}, {0xF0000160, 17}}},
        {"a long time in 64 bits",
         {},
         [] { return QMGE_SetExposure(0, 2000000000); },
         kOk,
         {{0xF0000160, 32767}}},
    });
    EXPECT_EQ(QMGE_SetFlipMode(0, 3), kOk);
    EXPECT_EQ(Camera(0)->Algorithm().DemosaicPhase(), 1);
}

TEST_F(ModelRegisterTest, CcdHundredSeriesValidBitsAndPixelCorrection)
{
    Open("QM-CCD100DM", 512, 512);
    // Valid bits 3 is written as 2, which fits 16 >> 3, and the grey mode row writes the same 2
    // because the setting was stored. Exposure 1000 / 15.6 = 64.1 gives 64 lines. The automatic
    // correction row must come while no stream runs, as it expects the call to fail.
    Run({
        {"valid bits without control check",
         {},
         [] { return QMGE_SetValidBitsOff(0, 3); },
         kOk,
         {{0xF0005400, 2}}},
        {"grey 8-bit mode writes the window again",
         {},
         [] { return QMGE_SetColorMode(0, 2); },
         kOk,
         {{0xF0005400, 2}}},
        {"colour mode 0 refused", {}, [] { return QMGE_SetColorMode(0, 0); }, kNotSupported, {}},
        {"global gain up to 250",
         {},
         [] { return QMGE_SetGain_A(0, 255); },
         kOk,
         {{0xF0000020, 250}}},
        {"no colour gains", {}, [] { return QMGE_SetGainR(0, 5); }, kNotSupported, {}},
        {"correction on a stopped camera",
         {},
         [] { return QMGE_SetDoAutoCorrection(0); },
         kFailed,
         {}},
        {"correcting on", {}, [] { return QMGE_SetDoCorrecting(0, 1); }, kOk, {{0xF0005500, 2}}},
        {"exposure 15.6 us a line",
         {},
         [] { return QMGE_SetExposure(0, 1000); },
         kOk,
         {{0xF0000160, 64}}},
    });
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    // Cleared after the start so that the settings replayed by it are not counted. The automatic
    // correction then writes 1 to the register where switching correction on wrote 2.
    Model().ClearAccessLog();
    EXPECT_EQ(QMGE_SetDoAutoCorrection(0), kOk);
    EXPECT_EQ(Writes(Model()), (std::vector<Write>{{0xF0005500, 1}}));
}

// A time in microseconds and the register value expected for it.
struct ExposureCase {
    int time;
    int lines;
};

TEST(ModelExposure, CcdFiveHundredShiftsAndHoldsTheRange)
{
    // Declared before the camera, so it is destroyed after it, and the counter is reset once the
    // camera is gone. Being a destructor, it runs however the test ends, and later tests start
    // from a reset counter.
    struct CounterReset {
        ~CounterReset() { ResetCameraCounter(); }
    } reset;
    const std::array<BYTE, kDiscoveryRecordSize> record{};
    // Built directly with no adapter and an all-zero record, which is enough because the
    // conversions tested here need no network.
    CQMGige_CCD500C camera(nullptr, record);
    // One line is 32 us, a shift by 5: 3200 >> 5 = 100 and 40 >> 5 = 1. 3000000 >> 5 = 93750 is
    // over the range and held at 65535. A negative time also ends at the top of the range, not at
    // the bottom.
    for (const ExposureCase c : {ExposureCase{40, 1}, {3000000, 65535}, {3200, 100}, {-1, 65535}}) {
        EXPECT_EQ(camera.ExposureToRegister(c.time), c.lines) << c.time;
    }
    EXPECT_EQ(camera.RegisterToExposure(100), 3200);
}

TEST_F(ModelRegisterTest, CmosRootMapOffsetsCaptureModeAndStrobe)
{
    Open("QM-CMOS300", 2048, 1536);
    // The offset row writes 32 for a reason other than rounding 33: a full-width region leaves
    // room for offset 0, and a margin of 32 is added. Rows with a preset change single bits of a
    // shared register: 0x11 | 0x08 = 0x19 for the mode, 0x08 | 0x14 = 0x1C for the strobe.
    Run({
        {"exposure speed 0 zoom 0 width 2048",
         {},
         [] { return QMGE_SetExposure(0, 10000); },
         kOk,
         {{0xF0000090, 187}}},
        {"offset of a full-width region",
         {},
         [] { return QMGE_SetOffsetH(0, 33); },
         kOk,
         {{0xF0000020, 32}}},
        {"capture mode 0 sets bit 3",
         {{0xF0005100, 0x11}},
         [] { return QMGE_SetCapMode(0, 0); },
         kOk,
         {{0xF0005100, 0x19}}},
        {"capture mode 2 refused", {}, [] { return QMGE_SetCapMode(0, 2); }, kNotSupported, {}},
        {"capture mode 7 out of range", {}, [] { return QMGE_SetCapMode(0, 7); }, kOutOfRange, {}},
        {"strobe on, polarity 0 sets bit 2",
         {{0xF0005100, 0x08}},
         [] { return QMGE_SetFlashState(0, 1, 0); },
         kOk,
         {{0xF0005100, 0x1C}}},
        {"speed writes the divider and the exposure",
         {},
         [] { return QMGE_SetSpeedMode(0, 3); },
         kOk,
         {{0xF0005000, 8}, {0xF0000090, 187}}},
        {"global gain guarded 17 on a colour class",
         {},
         [] { return QMGE_SetGain_A(0, 5); },
         kNotSupported,
         {}},
        {"no blanking", {}, [] { return QMGE_SetHBlank(0, 5); }, kNotSupported, {}},
    });
    ASSERT_EQ(QMGE_SetSpeedMode(0, 0), kOk);
    ASSERT_EQ(QMGE_SetResolution(0, 1024, 1536), kOk);
    Model().ClearAccessLog();
    EXPECT_EQ(QMGE_SetOffsetH(0, -2), kOk);
    // The room is 2048 - 1024 = 1024, and the margin of 32 makes 1056. A negative offset thus goes
    // to the upper limit rather than to 0.
    EXPECT_EQ(Writes(Model()), (std::vector<Write>{{0xF0000020, 1056}})) << "limit 1024";
    ASSERT_EQ(QMGE_SetResolution(0, 2048, 1536), kOk);
    Model().ClearAccessLog();
    EXPECT_EQ(QMGE_SetZoomMode(0, 1), kOk);
    EXPECT_EQ(Writes(Model()), (std::vector<Write>{{0xF0000220, 1}, {0xF0000230, 1}}));
    // The same 10000 us took 187 lines at zoom 0. Half zoom shortens the line, so the conversion
    // has to use the current zoom.
    EXPECT_EQ(Camera(0)->ExposureToRegister(10000), 312);
    EXPECT_TRUE(sleeps.empty()) << "parameter word 27 is 0: no wait";

    const std::vector<Write> start = StreamStartWrites();
    ASSERT_GE(start.size(), 11u);
    EXPECT_EQ(start[0].first, 0xF00002D0u) << "red gain first";
    // Index 3 because three gain writes come first, red leading.
    EXPECT_EQ(start[3], (Write{0xF0000040, 2048}));
    EXPECT_EQ(start.back(), (Write{0xF0000230, 1})) << "zoom last";
    bool readBeforeChannel = false;
    // StreamStartWrites left the log in place. The walk ends at the first write to 0x0D04, so a
    // read that comes after the channel is set up does not count.
    for (const camsim::RegisterAccess& access : Model().AccessLog()) {
        if (!access.write && access.address == 0xF0005A00) {
            readBeforeChannel = true;
        }
        if (access.write && access.address == 0x0D04) {
            break;
        }
    }
    EXPECT_TRUE(readBeforeChannel) << "the frame-rate register is read before the channel";
}

TEST_F(ModelRegisterTest, CmosRootReadModifyWritesWriteNothingAfterAFailedRead)
{
    Open("QM-CMOS300", 640, 480);
    camsim::CamSimFaults faults;
    // Must match the retry count of 2 set in the fixture's SetUp: one try and two repeats make
    // three. The faults are set after opening, which would otherwise use them up.
    faults.dropAcks = 3; // the read and both of its repeats go unanswered
    Sim(0).SetFaults(faults);
    Model().ClearAccessLog();
    // The mode shares its register with other bits, so without the old value there is nothing
    // correct to write. The call has to give up and leave both the camera and the stored mode as
    // they were.
    EXPECT_EQ(QMGE_SetCapMode(0, 0), kFailed);
    EXPECT_TRUE(Writes(Model()).empty());
    EXPECT_EQ(Camera(0)->CaptureModeWord(), 1) << "the mode is stored only when written";
    ASSERT_EQ(QMGE_UnInitCamera(0), kOk);
    EXPECT_EQ(Camera(0)->CloseControl(), kNoControl) << "the CMOS family without control";
}

TEST_F(ModelRegisterTest, CmosFourteenHundredBranchBinsInItsOwnRegisterAndKeepsQuartersEven)
{
    Open("QM-CMOS1400", 4608, 3288);
    // The zoom row comes first because the region rows depend on it: 4604 / 4 = 1151 is odd, so
    // the region shrinks to 4600 and the quarter is 1150. Blanking is held to 0..59000, with
    // negative values going to 0. 0xF0000200 is written again after each region or blanking change
    // and falls from 40 to 2 when the blanking is long.
    Run({
        {"quarter zoom", {}, [] { return QMGE_SetZoomMode(0, 2); }, kOk, {{0xF0000400, 3}}},
        {"an even quarter",
         {},
         [] { return QMGE_SetResolution(0, 4606, 3288); },
         kOk,
         {{0xF0000040, 4606}, {0xF0000030, 3288}, {0xF0000400, 3}, {0xF0000200, 40}}},
        {"an odd quarter takes four pixels off the region",
         {},
         [] { return QMGE_SetResolution(0, 4604, 3288); },
         kOk,
         {{0xF0000040, 4600}, {0xF0000030, 3288}, {0xF0000400, 3}, {0xF0000200, 40}}},
        {"blanking",
         {},
         [] { return QMGE_SetHBlank(0, 70000); },
         kOk,
         {{0xF0000050, 59000}, {0xF0000200, 2}}},
        {"negative blanking",
         {},
         [] { return QMGE_SetHBlank(0, -5); },
         kOk,
         {{0xF0000050, 0}, {0xF0000200, 40}}},
        {"colour gains in the branch's registers",
         {},
         [] { return QMGE_SetGainB(0, 70); },
         kOk,
         {{0xF00000A0, 63}}},
    });
    // The region stored by the last resolution row, 4600 x 3288, divided by 4 both ways.
    EXPECT_EQ(Camera(0)->OutputWidth(), 1150);
    EXPECT_EQ(Camera(0)->OutputHeight(), 822);
}

TEST_F(ModelRegisterTest, CmosOneTwentyGHasNoBinningAndStartsTheRegionAtTheMargins)
{
    Open("QM-CMOS120MG", 1280, 960);
    // The order differs from the other models, with height before width. No offset has been set,
    // so 4 and 6 are the margins by themselves. A global gain of 300 is cut to 255 and sent to
    // three colour registers, since the model has no single one.
    Run({
        {"region: height, width, then the bare margins",
         {},
         [] { return QMGE_SetResolution(0, 1001, 801); },
         kOk,
         {{0xF0000030, 800},
          {0xF0000040, 1000},
          {0xF0000020, 4},
          {0xF0000010, 6},
          {0xF0000120, 44}}},
        {"global gain to red, green, blue",
         {},
         [] { return QMGE_SetGain_A(0, 300); },
         kOk,
         {{0xF00005A0, 255}, {0xF0000560, 255}, {0xF0000580, 255}}},
        {"colour gains guarded 17", {}, [] { return QMGE_SetGainR(0, 3); }, kNotSupported, {}},
        {"no zoom", {}, [] { return QMGE_SetZoomMode(0, 1); }, kNotSupported, {}},
    });
    // The gain row and the refused calls add no wait of their own.
    EXPECT_EQ(sleeps, (std::vector<DWORD>{100, 100})) << "opening and the region above settle";
}

TEST_F(ModelRegisterTest, CmosOneThirtyMReadsOutHalfAndSendsWidePixelsOnNewFirmware)
{
    // This version and the one in the next test differ by one in the last place, so together they
    // pin down where wide pixels begin.
    Open("QM-CMOS130M", 1280, 1024, "V4.5.2.5");
    // The two switches run in opposite order: going to 16 bits writes the window before the pixel
    // format, going back writes the format first. The return to 8 bits sends 4 again, the stored
    // valid bits 2 as 16 >> 2.
    Run({
        {"half read-out", {}, [] { return QMGE_SetZoomMode(0, 1); }, kOk, {{0xF0000200, 0x111C}}},
        {"zoom 2 refused", {}, [] { return QMGE_SetZoomMode(0, 2); }, kOutOfRange, {}},
        {"global gain 0 becomes 1",
         {},
         [] { return QMGE_SetGain_A(0, 0); },
         kOk,
         {{0xF0000350, 1}}},
        {"valid bits", {}, [] { return QMGE_SetValidBitsOff(0, 2); }, kOk, {{0xF0005400, 4}}},
        {"16-bit pixels",
         {},
         [] { return QMGE_SetColorMode(0, 4); },
         kOk,
         {{0xF0005400, 32}, {0xF0000000, 0x01100005}}},
        {"back to 8 bits",
         {},
         [] { return QMGE_SetColorMode(0, 2); },
         kOk,
         {{0xF0000000, 0x01080001}, {0xF0005400, 4}}},
        {"colour mode 0 refused", {}, [] { return QMGE_SetColorMode(0, 0); }, kNotSupported, {}},
    });
}

TEST_F(ModelRegisterTest, CmosOneThirtyMWithoutWidePixels)
{
    Open("QM-CMOS130M", 640, 480, "V4.5.2.4");
    // The calls that worked on the newer firmware must now be refused without touching the camera.
    Run({
        {"no 16-bit mode", {}, [] { return QMGE_SetColorMode(0, 4); }, kNotSupported, {}},
        {"no valid bits", {}, [] { return QMGE_SetValidBitsOff(0, 1); }, kNotSupported, {}},
    });
}

TEST_F(ModelRegisterTest, CmosTwoHundredLineLengthFollowsBlankingExposureAndMode)
{
    Open("QM-CMOS200CG", 1600, 1200);
    // At 114 MHz 10000 us is 1140000 clocks: / 1792 = 636, / 1888 = 603 and / 3584 = 318. At
    // 2000000 us a line of 1792 would need 127232 lines, so the line is stretched to 9504 and
    // 23989 lines suffice. The length is written before the exposure computed from it. Automatic
    // trigger appears twice, as it is refused until triggered capture is set.
    Run({
        {"exposure at line length 1792",
         {},
         [] { return QMGE_SetExposure(0, 10000); },
         kOk,
         {{0xF0000090, 636}}},
        {"a long exposure rewrites the line length first",
         {},
         [] { return QMGE_SetExposure(0, 2000000); },
         kOk,
         {{0xF0000050, 9504}, {0xF0000090, 23989}}},
        {"and back",
         {},
         [] { return QMGE_SetExposure(0, 10000); },
         kOk,
         {{0xF0000050, 1792}, {0xF0000090, 636}}},
        {"blanking 100 uses 96",
         {},
         [] { return QMGE_SetHBlank(0, 100); },
         kOk,
         {{0xF0000050, 1888}, {0xF0000090, 603}}},
        {"blanking 40000 uses 30000",
         {},
         [] { return QMGE_SetHBlank(0, 40000); },
         kOk,
         {{0xF0000050, 31792}, {0xF0000090, 35}}},
        {"blanking 0",
         {},
         [] { return QMGE_SetHBlank(0, 0); },
         kOk,
         {{0xF0000050, 1792}, {0xF0000090, 636}}},
        {"automatic trigger in continuous capture",
         {},
         [] { return QMGE_SetAutoTrigger(0, 1); },
         kNotSupported,
         {}},
        {"red 0 becomes 1", {}, [] { return QMGE_SetGainR(0, 0); }, kOk, {{0xF00002D0, 1}}},
        {"green above 511", {}, [] { return QMGE_SetGainG(0, 600); }, kOk, {{0xF00002B0, 511}}},
        {"no global gain", {}, [] { return QMGE_SetGain_A(0, 5); }, kNotSupported, {}},
        {"colour mode 0 leaves the pixel format",
         {},
         [] { return QMGE_SetColorMode(0, 0); },
         kOk,
         {{0xF0000050, 1792}, {0xF0000090, 636}, {0xF0005400, 16}}},
        {"colour mode 4 adds the wide-mode extra",
         {},
         [] { return QMGE_SetColorMode(0, 4); },
         kOk,
         {{0xF0000050, 3584}, {0xF0000090, 318}, {0xF0005400, 32}, {0xF0000000, 0x01100005}}},
        {"no valid bits in mode 4",
         {},
         [] { return QMGE_SetValidBitsOff(0, 1); },
         kNotSupported,
         {}},
        {"HDR level up to 3", {}, [] { return QMGE_SetHDR(0, 9); }, kOk, {{0xF0005B00, 3}}},
        {"contrast up to 63",
         {},
         [] { return QMGE_SetHardContrast(0, 100); },
         kOk,
         {{0xF0005C00, 63}}},
        {"analog gain with global gain 0",
         {},
         [] { return QMGE_SetAnalogGain(0, 9); },
         kOk,
         {{0xF0000FF0, 0x910500}}},
        {"zoom 2 refused", {}, [] { return QMGE_SetZoomMode(0, 2); }, kOutOfRange, {}},
        {"triggered capture",
         {{0xF0005100, 0}},
         [] { return QMGE_SetCapMode(0, 0); },
         kOk,
         {{0xF0005100, 0x08}}},
        {"automatic trigger in triggered capture",
         {},
         [] { return QMGE_SetAutoTrigger(0, 1); },
         kOk,
         {{0xF0005100, 0x108}}},
    });
    ASSERT_EQ(QMGE_SetFlipMode(0, 1), kOk);
    EXPECT_EQ(Camera(0)->Algorithm().DemosaicPhase(), 2);
}

TEST_F(ModelRegisterTest, CmosTwoHundredWaitsOnLongExposuresAndStartsWithTheColourMode)
{
    Open("QM-CMOS200MG", 1600, 1200);
    // The gain row must come first: 200 is 0xC8, and it reappears as the low byte of the analog
    // gain word, which ended in 00 when no global gain was set.
    Run({
        {"global gain", {}, [] { return QMGE_SetGain_A(0, 200); }, kOk, {{0xF0000350, 200}}},
        {"analog gain carries it",
         {},
         [] { return QMGE_SetAnalogGain(0, 9); },
         kOk,
         {{0xF0000FF0, 0x9105C8}}},
    });
    ASSERT_EQ(QMGE_SetExposure(0, 2000000), kOk);
    // Drops the waits from opening and from the exposure change, leaving the two calls below.
    sleeps.clear();
    ASSERT_EQ(QMGE_SetResolution(0, 800, 600), kOk);
    // 23989 x 9504 / 114 = 1999925 us. After taking off 150000 us, the region change waits half of
    // the rest, 924 ms, and the zoom change all of it, 1849 ms.
    ASSERT_EQ(QMGE_SetZoomMode(0, 1), kOk);
    // The realised exposure: 23989 lines of 9504 at 114 MHz.
    EXPECT_EQ(sleeps, (std::vector<DWORD>{(1999925 - 150000) / 2000, (1999925 - 150000) / 1000}));
    ASSERT_EQ(QMGE_SetZoomMode(0, 0), kOk);
    ASSERT_EQ(QMGE_SetExposure(0, 10000), kOk);
    ASSERT_EQ(QMGE_SetColorMode(0, 4), kOk);
    const std::vector<Write> start = StreamStartWrites();
    ASSERT_GE(start.size(), 6u);
    EXPECT_EQ(start[0].first, 0xF00002D0u) << "red gain first";
    EXPECT_EQ(start[3], (Write{0xF0000040, 800}));
    // The pixel format is the final write of a change to colour mode 4, so the whole mode sequence
    // is replayed after gains and region.
    EXPECT_EQ(start.back(), (Write{0xF0000000, 0x01100005})) << "the colour mode last";
}

} // namespace
} // namespace netlynx::testing
