// The camera's register operations through the exports, judged by the simulated camera's
// access log: what each call writes (exactly, in order), what it answers, and what it reads
// back, on a camera opened on the loopback interface.
#include "NetlynxFixture.h"

#include "gigenet/GvcpCodec.h"

#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace netlynx::testing {
namespace {

using Write = std::pair<uint32_t, uint32_t>;

// The tests call the exported functions for camera 0 and check their answers, their outputs and
// the register writes that reach the simulated camera. SetUp starts two cameras with 320 by 240
// sensors and opens only the first; the second is there to hold a port. WritesOf empties the
// access log, runs one call and returns that call's writes, while Poke and SetParameterWord
// prepare what the camera will answer. The last test uses the base fixture because it needs a
// camera that has not been opened.
class CameraRegisterTest : public NetlynxFixture {
protected:
    void SetUp() override
    {
        NetlynxFixture::SetUp();
        camsim::CamSimProfile profile;
        profile.sensorWidth = 320;
        profile.sensorHeight = 240;
        profile.frameIntervalMs = 0;
        StartCameras(2, profile);
        OpenCamera(0);
    }
    // The stream is stopped and the camera closed before the base class takes its part down. The
    // results are ignored because a test may already have done either.
    void TearDown() override
    {
        QMGE_LiveStop(0);
        QMGE_UnInitCamera(0);
        NetlynxFixture::TearDown();
    }

    camsim::CamSimModel& Model() { return Sim(0).Model(); }

    // The writes one call makes.
    std::vector<Write> WritesOf(const std::function<int()>& call, int* result)
    {
        // Clearing here keeps the writes of SetUp and of earlier calls out of the comparison.
        Model().ClearAccessLog();
        *result = call();
        return Writes(Model());
    }
};

// An empty preset leaves the registers as the preceding cases left them. An empty list of writes
// means that the call must not write at all.
struct SetterCase {
    const char* name;
    std::vector<Write> preset; // registers as the camera holds them before the call
    std::function<int()> call;
    int result;
    std::vector<Write> writes;
};

// The trigger, flash and bulb setters share register 0xF0005100 and must keep each other's bits.
// Trigger modes 0, 1 and 2 become the low bits 00, 11 and 01, so mode 2 turns 0x43 into 0x41 and
// leaves 0x40 alone. Flash is bit 0x40 and bulb is bit 0x20, where an argument of 5 counts as on.
// The watchdog works the same way in its own register, with the top bit as its switch.
TEST_F(CameraRegisterTest, SettersWriteExactlyTheirRegistersInOrder)
{
    // In this order on one camera: the output lines and the video mode carry over.
    const std::vector<SetterCase> cases = {
        {"triggerModeOff",
         {{0xF0005100, 0x43}},
         [] { return QMGE_SetTriggerMode(0, 0); },
         kOk,
         {{0xF0005100, 0x40}}},
        {"triggerModeOn",
         {{0xF0005100, 0x40}},
         [] { return QMGE_SetTriggerMode(0, 1); },
         kOk,
         {{0xF0005100, 0x43}}},
        {"triggerModeTwo",
         {{0xF0005100, 0x43}},
         [] { return QMGE_SetTriggerMode(0, 2); },
         kOk,
         {{0xF0005100, 0x41}}},
        {"triggerModeThree", {}, [] { return QMGE_SetTriggerMode(0, 3); }, kOutOfRange, {}},
        {"flashOn",
         {{0xF0005100, 0x01}},
         [] { return QMGE_SetFlashMode(0, 1); },
         kOk,
         {{0xF0005100, 0x41}}},
        {"flashOff",
         {{0xF0005100, 0x41}},
         [] { return QMGE_SetFlashMode(0, 0); },
         kOk,
         {{0xF0005100, 0x01}}},
        {"flashTwo", {}, [] { return QMGE_SetFlashMode(0, 2); }, kOutOfRange, {}},
        {"bulbOn",
         {{0xF0005100, 0x00}},
         [] { return QMGE_SetBULBMode(0, 5); },
         kOk,
         {{0xF0005100, 0x20}}},
        {"bulbOff",
         {{0xF0005100, 0x21}},
         [] { return QMGE_SetBULBMode(0, 0); },
         kOk,
         {{0xF0005100, 0x01}}},
        {"triggerDelay",
         {},
         [] { return QMGE_SetTriggerDelayTime(0, 0.5f); },
         kOk,
         {{0xF0005200, 31250}}},
        {"softTrigger", {}, [] { return QMGE_SoftTrigger(0); }, kOk, {{0xF0005300, 1}}},
        {"ditherAtVideoMode16",
         {},
         [] { return QMGE_SetTriggerDitherTime(0, 100); },
         kOk,
         {{0xF0005900, 6250}}},
        {"lineZeroUp", {}, [] { return QMGE_SetIO(0, 0, 1); }, kOk, {{0xF0005700, 1}}},
        {"lineTwoUp", {}, [] { return QMGE_SetIO(0, 2, 1); }, kOk, {{0xF0005700, 5}}},
        {"lineZeroDown", {}, [] { return QMGE_SetIO(0, 0, 0); }, kOk, {{0xF0005700, 4}}},
        {"lineThree", {}, [] { return QMGE_SetIO(0, 3, 1); }, kOutOfRange, {}},
        {"levelTwo", {}, [] { return QMGE_SetIO(0, 0, 2); }, kOutOfRange, {}},
        {"watchdogOn",
         {{0x0954, 0x1}},
         [] { return QMGE_SetWatchdogState(0, 1); },
         kOk,
         {{0x0954, 0x80000001}}},
        {"watchdogOff",
         {{0x0954, 0x80000001}},
         [] { return QMGE_SetWatchdogState(0, 0); },
         kOk,
         {{0x0954, 0x1}}},
        {"negativePacketDelay",
         {},
         [] { return QMGE_SetPackageDelayTime(0, -1); },
         kOutOfRange,
         {}},
        {"packetDelay", {}, [] { return QMGE_SetPackageDelayTime(0, 77); }, kOk, {{0x0D08, 77}}},
        {"frameRateLimit",
         {},
         [] { return QMGE_EnableAcquisitionFrameRate(0, 1); },
         kOk,
         {{0xF0005B00, 1}}},
        {"frameRateAtVideoMode16",
         {},
         [] { return QMGE_SetAcquisitionFrameRate(0, 25.0f); },
         kOk,
         {{0xF0005A00, 2500000}}},
        {"videoMode13", {}, [] { return QMGE_SetVideoMode(0, 13); }, kOk, {{0xF0006300, 13}}},
        {"frameRateAtVideoMode13",
         {},
         [] { return QMGE_SetAcquisitionFrameRate(0, 25.0f); },
         kOk,
         {{0xF0005A00, 3000000}}},
        {"settingsStored", {}, [] { return QMGE_SaveAllArgs(0); }, kOk, {{0xF0007700, 0}}},
        {"persistentAddress",
         {},
         [] { return QMGE_SetCameraIP(0, 0xC0A80164, 0xFFFFFF00, 0xC0A80101); },
         kOk,
         {{0x064C, 0xC0A80164}, {0x065C, 0xFFFFFF00}, {0x066C, 0xC0A80101}}},
        {"ipConfigSet", {}, [] { return QMGE_IPConfig(0, 1); }, kOk, {{0xF0004000, 1}}},
        {"ipConfigClear", {}, [] { return QMGE_IPConfig(0, 0); }, kOk, {{0xF0004000, 0xFF}}},
        {"macGuarded", {}, [] { return QMGE_SetMacAddr(0, 0x12345678, 7); }, kOk, {}},
        {"mac",
         {},
         [] { return QMGE_SetMacAddr(0, 0x12345678, QMGE_MAC_WRITE_GUARD); },
         kOk,
         {{0xF0004100, 0x12345678}}},
        {"dhcpOn", {}, [] { return QMGE_SetDhcpEnable(0, 1); }, kOk, {{0x0014, 3}}},
        {"dhcpOff", {}, [] { return QMGE_SetDhcpEnable(0, 0); }, kOk, {{0x0014, 5}}},
        {"retakeControl", {}, [] { return QMGE_SetDither(0, 1); }, kOk, {{0x0A00, 0}, {0x0A00, 3}}},
        {"noRetake", {}, [] { return QMGE_SetDither(0, 0); }, kOk, {}},
        {"exposure", {}, [] { return QMGE_SetExposure(0, 5000); }, kOk, {{0xF00000B0, 5000}}},
        {"region",
         {},
         [] { return QMGE_SetResolution(0, 200, 101); },
         kOk,
         {{0xF0000040, 200}, {0xF0000030, 100}, {0xF00000B0, 5000}}},
    };
    // Times and rates are written as tick counts. A dither time of 100 becomes 100 * 62.5 = 6250,
    // and a delay of 0.5 becomes 0.5 * 62500 = 31250. A frame rate is written as a period:
    // 62500000 / 25 = 2500000 at first, but 75000000 / 25 = 3000000 once the videoMode13 case has
    // run, so moving that case changes the expected value.
    for (const SetterCase& c : cases) {
        for (const Write& preset : c.preset) {
            Model().Poke(preset.first, preset.second);
        }
        int result = 0;
        // The comparison covers order and repeats, so retakeControl has to write 0 before 3 to the
        // same register. The result alone would not be enough: macGuarded answers kOk although the
        // wrong guard value keeps the call from writing.
        EXPECT_EQ(WritesOf(c.call, &result), c.writes) << c.name;
        // WritesOf fills result, so this check has to follow it.
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// The value is what the caller's variable must hold after the call, also when the call fails.
struct GetterCase {
    const char* name;
    std::vector<Write> preset;
    std::function<int(int*)> call;
    int result;
    int value;
};

TEST_F(CameraRegisterTest, ReadersAnswerWhatTheCameraHolds)
{
    const std::vector<GetterCase> cases = {
        {"triggerBits0",
         {{0xF0005100, 0x40}},
         [](int* v) { return QMGE_GetTriggerMode(0, v); },
         kOk,
         0},
        {"triggerBits1",
         {{0xF0005100, 0x41}},
         [](int* v) { return QMGE_GetTriggerMode(0, v); },
         kOk,
         2},
        {"triggerBits3",
         {{0xF0005100, 0x43}},
         [](int* v) { return QMGE_GetTriggerMode(0, v); },
         kOk,
         1},
        {"triggerBits2",
         {{0xF0005100, 0x42}},
         [](int* v) { return QMGE_GetTriggerMode(0, v); },
         kOutOfRange,
         -7},
        {"lineZero", {{0xF0005800, 2}}, [](int* v) { return QMGE_GetIO(0, 0, v); }, kOk, 0},
        {"lineOne", {{0xF0005800, 2}}, [](int* v) { return QMGE_GetIO(0, 1, v); }, kOk, 1},
        {"lineTwo", {}, [](int* v) { return QMGE_GetIO(0, 2, v); }, kOutOfRange, -7},
        {"watchdog",
         {{0x0954, 0x80000000}},
         [](int* v) { return QMGE_GetWatchdogState(0, v); },
         kOk,
         1},
        {"packetDelay",
         {{0x0D08, 123}},
         [](int* v) { return QMGE_GetPackageDelayTime(0, v); },
         kOk,
         123},
        {"videoMode", {{0xF0007600, 13}}, [](int* v) { return QMGE_GetVideoMode(0, v); }, kOk, 13},
    };
    for (const GetterCase& c : cases) {
        for (const Write& preset : c.preset) {
            Model().Poke(preset.first, preset.second);
        }
        // No successful case expects -7, so finding it afterwards shows that a failing reader left
        // the variable untouched.
        int value = -7;
        Model().ClearAccessLog();
        EXPECT_EQ(c.call(&value), c.result) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_TRUE(Writes(Model()).empty()) << c.name;
        // This runs for the failing cases too: a null pointer is answered with kNullPointer even
        // where the line number is out of range as well.
        EXPECT_EQ(c.call(nullptr), kNullPointer) << c.name;
    }
}

// These setters read the register first to keep the bits they do not own. Without an answer the
// old bits are unknown, and a write based on a guess could, for example, switch the flash bit 0x40
// off while setting the trigger mode.
TEST_F(CameraRegisterTest, AReadModifyWriteWhoseReadFailsWritesNothing)
{
    camsim::CamSimFaults faults;
    faults.dropAcks = 1000;
    Sim(0).SetFaults(faults);
    int result = 0;
    for (const auto& call : std::vector<std::function<int()>>{
             [] { return QMGE_SetTriggerMode(0, 1); }, [] { return QMGE_SetFlashMode(0, 1); },
             [] { return QMGE_SetWatchdogState(0, 1); }}) {
        EXPECT_TRUE(WritesOf(call, &result).empty());
        EXPECT_EQ(result, kFailed);
    }
    // TearDown still talks to this camera, so it has to acknowledge again.
    Sim(0).SetFaults({});
}

TEST_F(CameraRegisterTest, StreamingProgramsTheStreamChannelAndStopsAcquisition)
{
    WORD port = 0;
    ASSERT_EQ(QMGE_GetCameraPort(0, &port), kOk);
    int result = 0;
    // The destination is programmed before acquisition starts: the packet size 8000 with the
    // do-not-fragment bit 0x40000000, the loopback address 0x7F000001, then the receiving port.
    // Acquisition comes last, because frames sent earlier would have no valid destination.
    EXPECT_EQ(WritesOf([] { return QMGE_LiveStart(0); }, &result),
              (std::vector<Write>{{0xF0000200, 0x3D5},
                                  {0x0D04, 0x40000000 | 8000},
                                  {0x0D18, 0x7F000001},
                                  {0x0D00, port},
                                  {0xF0F00614, 1}}));
    EXPECT_EQ(result, kOk);
    EXPECT_EQ(QMGE_LiveStart(0), kOk) << "streaming already";
    // The running stream receives on the current port, so a change is refused until the stream
    // stops.
    EXPECT_EQ(QMGE_ResetCameraPort(0, 40000), kStreaming);
    EXPECT_EQ(QMGE_SetPackageSize(0, 1500), kOk);
    // The new size reaches the camera with the stream start it causes.
    EXPECT_EQ(Model().Peek(0x0D04), 0x40000000u | 1500);
    // The size change left the stream running, so this stop has something to end and writes one
    // register.
    EXPECT_EQ(WritesOf([] { return QMGE_LiveStop(0); }, &result),
              (std::vector<Write>{{0xF0F00614, 0}}));
    EXPECT_EQ(result, kOk);
    // Stopping again is allowed, but with no stream left it does not even repeat the stop write.
    EXPECT_EQ(WritesOf([] { return QMGE_LiveStop(0); }, &result), std::vector<Write>{});

    // Ports: a port another camera holds is refused with the manager's answer.
    WORD other = 0;
    ASSERT_EQ(QMGE_GetCameraPort(1, &other), kOk);
    EXPECT_EQ(QMGE_ResetCameraPort(0, other), 9);
    // A camera may ask for the port it already holds; this is not a conflict with itself.
    EXPECT_EQ(QMGE_ResetCameraPort(0, port), kOk);
    EXPECT_EQ(QMGE_ResetCameraPort(0, static_cast<WORD>(port + 100)), kOk);
    ASSERT_EQ(QMGE_GetCameraPort(0, &other), kOk);
    EXPECT_EQ(other, port + 100);

    // Closing gives up control by writing 0 to 0x0A00. From then on setters and stream starts
    // answer kNoControl.
    EXPECT_EQ(WritesOf([] { return QMGE_UnInitCamera(0); }, &result),
              (std::vector<Write>{{0x0A00, 0}}));
    EXPECT_EQ(result, kOk);
    EXPECT_EQ(QMGE_SetTriggerMode(0, 1), kNoControl);
    EXPECT_EQ(QMGE_LiveStart(0), kNoControl);
    // Opening again takes control first and then writes an acquisition stop, so a camera that was
    // still acquiring does not go on sending.
    EXPECT_EQ(WritesOf([] { return QMGE_InitCamera(0, nullptr); }, &result),
              (std::vector<Write>{{0x0A00, 3}, {0xF0F00614, 0}}));
    EXPECT_EQ(result, kOk);
}

TEST_F(CameraRegisterTest, AStreamThatCannotBeRegisteredStartsNoAcquisition)
{
    WORD port = 0;
    ASSERT_EQ(QMGE_GetCameraPort(0, &port), kOk);
    // Someone else holds the stream port on the adapter's address.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(port);
    // An ordinary UDP socket on the same address and port is enough to keep the library from
    // receiving there.
    const int taken = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(taken, reinterpret_cast<const sockaddr*>(&local), sizeof(local)), 0);
    int result = 0;
    // Only the first write of the normal start sequence goes out. The failure comes before the
    // stream channel registers and the acquisition start, so the camera is never told to send.
    EXPECT_EQ(WritesOf([] { return QMGE_LiveStart(0); }, &result),
              (std::vector<Write>{{0xF0000200, 0x3D5}}));
    EXPECT_EQ(result, kFailed);
    // Neither flag may stay set after the failure, or a later start could take the stream for a
    // running one and skip opening it.
    EXPECT_FALSE(Camera(0)->Streaming());
    EXPECT_FALSE(Camera(0)->Live());
    close(taken);
    // With the port free again the same call succeeds without reopening the camera.
    EXPECT_EQ(QMGE_LiveStart(0), kOk);
    EXPECT_TRUE(Camera(0)->Live());
}

// The readers answer from the block that LoadValue fetched. They give zeros before the first load,
// and after a word changes in the camera the block has to be loaded again.
TEST_F(CameraRegisterTest, TheParameterBlockReadersAnswerItsWords)
{
    int value = -1;
    EXPECT_EQ(QMGE_GetCurWidth(0, &value), kOk);
    EXPECT_EQ(value, 0) << "zeros before LoadValue";
    // The expected answer differs from the raw word only where a reader converts ticks: word 23
    // gives 6250 / 62.5 = 100 and word 28 gives 125000000 / 62500 = 2000. Two rows use index 9
    // because the red and green gain readers share that word; they need equal values, since the
    // second row overwrites the first.
    struct Word {
        int index;
        uint32_t value;
        std::function<int(int*)> reader;
        int expected;
    };
    const std::vector<Word> words = {
        {1, 640, [](int* v) { return QMGE_GetCurWidth(0, v); }, 640},
        {2, 480, [](int* v) { return QMGE_GetCurHeight(0, v); }, 480},
        {3, 1, [](int* v) { return QMGE_GetZoomMode(0, v); }, 1},
        {5, 16, [](int* v) { return QMGE_GetHOffset(0, v); }, 16},
        {6, 54, [](int* v) { return QMGE_GetVOffset(0, v); }, 54},
        {9, 12, [](int* v) { return QMGE_GetRGain(0, v); }, 12},
        {9, 12, [](int* v) { return QMGE_GetGGain(0, v); }, 12},
        {10, 14, [](int* v) { return QMGE_GetBGain(0, v); }, 14},
        {11, 40, [](int* v) { return QMGE_GetAllGain(0, v); }, 40},
        {12, 3, [](int* v) { return QMGE_GetAnalogGainDecorated(0, v); }, 3},
        {15, 1, [](int* v) { return QMGE_GetAWB(0, v); }, 1},
        {16, 2, [](int* v) { return QMGE_GetHDR(0, v); }, 2},
        {17, 1, [](int* v) { return QMGE_GetAE(0, v); }, 1},
        {18, 30, [](int* v) { return QMGE_GetContrast(0, v); }, 30},
        {19, 3, [](int* v) { return QMGE_GetFlipMode(0, v); }, 3},
        {20, 5, [](int* v) { return QMGE_GetColorMode(0, v); }, 5},
        {21, 1, [](int* v) { return QMGE_GetSensorTriggerState(0, v); }, 1},
        {23, 6250, [](int* v) { return QMGE_GetSensorTriggerDitherTime(0, v); }, 100},
        {24, 9, [](int* v) { return QMGE_GetSensorTriggerTime(0, v); }, 9},
        {25, 2, [](int* v) { return QMGE_GetSensorSpeedMode(0, v); }, 2},
        {27, 1, [](int* v) { return QMGE_GetTriggerAuto(0, v); }, 1},
        {28, 125000000, [](int* v) { return QMGE_GetTriggerDelayTime(0, v); }, 2000},
    };
    for (const Word& word : words) {
        Model().SetParameterWord(static_cast<uint32_t>(word.index), word.value);
    }
    // Word 26 is kept out of the table because its reader fills a float. It holds a frame period,
    // so the rate is 62500000 / 2500000 = 25.
    Model().SetParameterWord(26, 2500000);
    ASSERT_EQ(QMGE_LoadValue(0), kOk);
    for (const Word& word : words) {
        // Resetting the variable keeps the previous row's answer from passing for this one.
        value = -1;
        EXPECT_EQ(word.reader(&value), kOk) << word.index;
        EXPECT_EQ(value, word.expected) << word.index;
        EXPECT_EQ(word.reader(nullptr), kNullPointer) << word.index;
    }
    float rate = 0.0f;
    ASSERT_EQ(QMGE_GetSaveTriggerTime(0, &rate), kOk);
    EXPECT_FLOAT_EQ(rate, 25.0f);
    // No ticks: no rate, instead of a division by zero.
    Model().SetParameterWord(26, 0);
    ASSERT_EQ(QMGE_LoadValue(0), kOk);
    ASSERT_EQ(QMGE_GetSaveTriggerTime(0, &rate), kOk);
    // The variable still held 25 from the earlier read, so an exact zero must come from this call.
    EXPECT_EQ(rate, 0.0f);
}

TEST_F(CameraRegisterTest, TheCropRegionIsCheckedAgainstTheOutputFrame)
{
    // A region without width is refused, and the read below shows that the whole 320 by 240 frame
    // stays selected.
    EXPECT_EQ(QMGE_SetMCResolution(0, 10, 20, 0, 50), kOutOfRange);
    int x = -1, y = -1, width = -1, height = -1;
    ASSERT_EQ(QMGE_GetMCResolution(0, &x, &y, &width, &height), kOk);
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({0, 0, 320, 240}));
    // 300 + 21 = 321 passes the right edge by one pixel. The next call ends at 300 + 20 = 320 and
    // 230 + 10 = 240, exactly on both edges, which is allowed.
    EXPECT_EQ(QMGE_SetMCResolution(0, 300, 0, 21, 10), kOutOfRange);
    EXPECT_EQ(QMGE_SetMCResolution(0, 300, 230, 20, 10), kOk);
    ASSERT_EQ(QMGE_GetMCResolution(0, &x, &y, &width, &height), kOk);
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({300, 230, 20, 10}));
    // One missing output is enough to refuse the whole call.
    EXPECT_EQ(QMGE_GetMCResolution(0, &x, nullptr, &width, &height), kNullPointer);
    int on = -1;
    EXPECT_EQ(QMGE_MCResolutionShow(0, 1), kOk);
    EXPECT_EQ(QMGE_IsMCResolutionShow(0, &on), kOk);
    EXPECT_EQ(on, 1);
    // A smaller frame keeps no region that no longer fits.
    EXPECT_EQ(QMGE_SetResolution(0, 160, 120), kOk);
    ASSERT_EQ(QMGE_GetMCResolution(0, &x, &y, &width, &height), kOk);
    // The old region started at 300, 230, outside the new frame. It is replaced by the whole
    // frame, not clipped.
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({0, 0, 160, 120}));
}

TEST_F(CameraRegisterTest, ColourModesAndSoftwareSettingsKeepTheirRanges)
{
    // The supported modes have a gap: 4 is refused although 5 is accepted.
    EXPECT_EQ(QMGE_SetColorMode(0, 4), kNotSupported);
    EXPECT_EQ(QMGE_SetColorMode(0, 6), kNotSupported);
    for (int mode : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(QMGE_SetColorMode(0, mode), kOk) << mode;
    }
    int value = 0;
    // Saturation outside 1 to 16 is clamped and still answers kOk, so 0 becomes 1 and 99 becomes
    // 16.
    for (const auto& [set, expected] : {std::pair{0, 1}, {7, 7}, {99, 16}}) {
        EXPECT_EQ(QMGE_SetSaturation(0, set), kOk);
        EXPECT_EQ(QMGE_GetSaturation(0, &value), kOk);
        EXPECT_EQ(value, expected) << set;
    }
    // Sharpness is clamped in the same way, but to 1 to 8.
    for (const auto& [set, expected] : {std::pair{-3, 1}, {4, 4}, {20, 8}}) {
        EXPECT_EQ(QMGE_SetSharpness(0, set), kOk);
        EXPECT_EQ(QMGE_GetSharpness(0, &value), kOk);
        EXPECT_EQ(value, expected) << set;
    }
    // Gamma is not clamped: a value beyond its range is refused.
    EXPECT_EQ(QMGE_SetGamma(0, 33), kOutOfRange);
    EXPECT_EQ(QMGE_SetGamma(0, 20), kOk);
    EXPECT_EQ(QMGE_GetGamma(0, &value), kOk);
    EXPECT_EQ(value, 20);
    EXPECT_EQ(QMGE_SetContrast(0, 64), kOk);
    EXPECT_EQ(QMGE_HDR_Enable(0, 1), kOk);
    EXPECT_EQ(QMGE_ReSetAWBVal(0, 100, 120, 140), kOk);
    int r = 0, g = 0, b = 0;
    EXPECT_EQ(QMGE_GetAWBVal(0, &r, &g, &b), kOk);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({100, 120, 140}));
    EXPECT_EQ(QMGE_GetAWBVal(0, &r, nullptr, &b), kNullPointer);
    EXPECT_EQ(QMGE_GetExposure(0, nullptr), kNullPointer);
    EXPECT_EQ(QMGE_GetHBlank(0, nullptr), kNullPointer);
    EXPECT_EQ(QMGE_GetNicPackageSize(0, &value), kOk);
    // This is the packet size that a stream start announces to the camera when no other size was
    // set.
    EXPECT_EQ(value, 8000);
    EXPECT_EQ(QMGE_SetAutoTrigger(0, 1), kNotSupported) << "an optional operation of the models";
}

TEST_F(NetlynxFixture, ARegisterSetterBeforeTheCameraIsOpenedAnswers48AndWritesNothing)
{
    StartCameras(1);
    ASSERT_EQ(QMGE_Initialize(), kOk);
    // Clearing after QMGE_Initialize leaves only the calls below to be judged.
    cameras[0]->Model().ClearAccessLog();
    for (const auto& call : std::vector<std::function<int()>>{
             [] { return QMGE_SetTriggerMode(0, 1); }, [] { return QMGE_SetIO(0, 0, 1); },
             [] { return QMGE_SetExposure(0, 100); }, [] { return QMGE_SetResolution(0, 64, 64); },
             [] { return QMGE_SoftTrigger(0); }, [] { return QMGE_SetCameraIP(0, 1, 2, 3); },
             [] { return QMGE_LiveStart(0); }}) {
        EXPECT_EQ(call(), kNoControl);
    }
    EXPECT_EQ(QMGE_IPConfig(0, 1), kFailed) << "the generic map answers -1";
    // The log is checked once at the end, so it covers the refused setters and the failed
    // QMGE_IPConfig together.
    EXPECT_TRUE(Writes(cameras[0]->Model()).empty());
}

} // namespace
} // namespace netlynx::testing
