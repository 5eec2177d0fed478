// The adapter's GVCP exchanges, its read thread and its frame dispatch, against simulated
// cameras on the loopback interface.
#include "NetlynxFixture.h"

#include "CDefaultCamera.h"
#include "CameraFactory.h"
#include "GigERecords.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"

#include <unistd.h>

#include <atomic>

namespace netlynx::testing {
namespace {

using namespace std::chrono_literals;
using camsim::WaitUntil;

// A camera that records what the adapter's dispatch hands it.
class RecordingCamera : public CDefaultCamera {
public:
    RecordingCamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
        : CDefaultCamera(adapter, record)
    {
        // 64 KiB lies well above the 1380 bytes of the largest frame the stream test expects (100
        // of header area plus 64 x 20 pixels).
        m_frameReadSize = 64 * 1024;
        m_dispatchReady = true;
    }

    int ApplyStartupRegisters() override { return kOk; }
    // Runs on whichever thread dispatches the frame. The port is taken from the frame's own
    // header, not from the camera, so a test can compare it with the port it configured.
    int PushLiveFrame(BYTE* frame, DWORD size) override
    {
        lastSize = size;
        lastPort = gigenet::LoadBe16(frame + gigenet::FRAME_PORT_OFFSET);
        // Counted last: a test that waits for live to reach a value then finds the size and port
        // of that same frame already stored.
        live++;
        return kOk;
    }
    // The stream test reads this count as soon as live reaches 2, so it relies on the trigger path
    // being called before PushLiveFrame for the same frame.
    int PushTriggerFrame(const BYTE*, DWORD) override
    {
        triggered++;
        return kOk;
    }
    void SetTrigger(int state) { m_triggerState = state; }

    // Atomic because the test thread polls these while the adapter's read thread writes them.
    std::atomic<int> live{0};
    std::atomic<int> triggered{0};
    std::atomic<DWORD> lastSize{0};
    std::atomic<WORD> lastPort{0};
};

// Hands a raw pointer to the caller, which takes over the object; no test here deletes it.
IGigECamera* CreateRecordingCamera(CNIC* adapter,
                                   std::span<const BYTE, kDiscoveryRecordSize> record)
{
    return new RecordingCamera(adapter, record);
}

class CNICTest : public NetlynxFixture {
protected:
    void SetUp() override
    {
        NetlynxFixture::SetUp();
        camsim::CamSimProfile profile;
        profile.version = "V4.5.2.0"; // acknowledges WRITEMEM with the checksum echo
        profile.sensorWidth = 64;
        profile.sensorHeight = 20;
        profile.frameIntervalMs = 0;
        // The simulator has to be up before QMGE_Initialize, since Camera(0) is expected to exist
        // right after it.
        StartCameras(1, profile);
        ASSERT_EQ(QMGE_Initialize(), kOk);
        camera = Camera(0);
        ASSERT_NE(camera, nullptr);
        nic = camera->Adapter();
    }

    const AddressingHeader& Header() const { return camera->Addressing(); }
    camsim::CamSimServer& Sim() { return *cameras[0]; }

    IGigECamera* camera = nullptr;
    CNIC* nic = nullptr;
};

TEST_F(CNICTest, AReadWithoutAnswerFailsAndNeverReturnsAnEarlierValue)
{
    DWORD value = 0;
    // Addresses and values go in as network order, but ReadRegister returns host order: htonl(5)
    // is written and plain 5 is read back.
    ASSERT_EQ(nic->WriteRegister(Header(), htonl(0xF0001000), htonl(5)), kOk);
    ASSERT_EQ(nic->ReadRegister(Header(), htonl(0xF0001000), &value, 4), kOk);
    ASSERT_EQ(value, 5u);
    camsim::CamSimFaults faults;
    faults.dropAcks = 100;
    Sim().SetFaults(faults);
    // The seed differs from both 0 and the earlier 5, so the 0 checked below proves that the
    // failed read cleared the output, neither leaving it untouched nor repeating the old value.
    value = 0xFFFFFFFF;
    EXPECT_EQ(nic->ReadRegister(Header(), htonl(0xF0001000), &value, 4), kFailed);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(nic->WriteRegister(Header(), htonl(0xF0001000), htonl(6)), kFailed);
    DWORD block[16];
    EXPECT_EQ(nic->ReadBlock(Header(), htonl(0xF0007400), block, 16), kFailed);
    Sim().SetFaults({});
    EXPECT_EQ(nic->ReadRegister(Header(), htonl(0xF0001000), &value, 4), kOk);
    EXPECT_EQ(value, 6u); // the unanswered write still reached the camera
}

// The camera answers long after the 20 ms the trigger write waits, so that a waiting thread
// that a loaded machine wakes late still finds no answer; every other write waits long enough.
TEST_F(CNICTest, ASoftTriggerAnsweredLateFailsThoughTheCameraTriggered)
{
    // Starts from the current timings so that only the two waits change. The 500 ms answer delay
    // falls between them: the 20 ms wait runs out, the 10000 ms wait does not.
    GvcpTimings timings = CNIC::Timings();
    timings.triggerWrite = 20;
    timings.write = 10000;
    CNIC::SetTimings(timings);
    camsim::CamSimFaults faults;
    faults.ackDelayMs = 500;
    Sim().SetFaults(faults);
    EXPECT_EQ(nic->WriteRegister(Header(), htonl(0xF0005300), htonl(1)), kFailed);
    EXPECT_TRUE(WaitUntil([&] { return Sim().Model().TriggersReceived() == 1; }, 1000ms));
    // Any other register gets the long wait and succeeds with the same delay.
    EXPECT_EQ(nic->WriteRegister(Header(), htonl(0xF0001000), htonl(1)), kOk);
}

TEST_F(CNICTest, MultiRegisterWritesCheckTheirListsAndGoOutAsOneRequest)
{
    const DWORD addresses[2] = {htonl(0xF0002000), htonl(0xF0002004)};
    const DWORD values[2] = {htonl(10), htonl(20)};
    // The count must stay put across the two refused calls, which shows that the lists are checked
    // before anything is sent. It then grows by one, not two, for the accepted pair.
    const uint32_t before = Sim().Model().CommandsHandled();
    EXPECT_EQ(nic->WriteRegisters(Header(), addresses, values, 0), kOutOfRange);
    EXPECT_EQ(nic->WriteRegisters(Header(), nullptr, values, 2), kOutOfRange);
    EXPECT_EQ(Sim().Model().CommandsHandled(), before);
    EXPECT_EQ(nic->WriteRegisters(Header(), addresses, values, 2), kOk);
    EXPECT_EQ(Sim().Model().CommandsHandled(), before + 1);
    EXPECT_EQ(Sim().Model().Peek(0xF0002004), 20u);
}

TEST_F(CNICTest, TheParameterBlockComesUnconvertedAndNeverPastTheOutput)
{
    Sim().Model().Poke(0xF0000040, 0x01020304);
    DWORD store = 0;
    ASSERT_EQ(nic->WriteRegister(Header(), htonl(0xF0007700), 0), kOk);
    BYTE block[260];
    // The fill leaves four guard bytes after the 256 requested; block[256] still reading 0xEE
    // shows that the copy stopped in time.
    std::memset(block, 0xEE, sizeof(block));
    ASSERT_EQ(nic->ReadRegister(Header(), htonl(0xF0007700), block, 256), kOk);
    // Word 1 as it came off the wire: the camera sends its own little-endian image.
    EXPECT_EQ(block[4], 0x04);
    EXPECT_EQ(block[7], 0x01);
    EXPECT_EQ(block[256], 0xEE);
    // A caller that passes one word gets one word of the block.
    BYTE word[8];
    std::memset(word, 0xEE, sizeof(word));
    ASSERT_EQ(nic->ReadRegister(Header(), htonl(0xF0007700), word, 4), kOk);
    EXPECT_EQ(word[4], 0xEE);
    // Address 0 is the GigE Vision version register: major 1 in the high half, minor 2 in the low
    // half.
    EXPECT_EQ(nic->ReadRegister(Header(), htonl(0x0000), &store, 4), kOk);
    EXPECT_EQ(store, 0x00010002u); // any other register in host order
}

TEST_F(CNICTest, BlockReadsGiveWordsInHostOrder)
{
    DWORD addresses[16], values[16];
    for (int i = 0; i < 16; ++i) {
        // All sixteen words go to one address and come back in the order written, so this address
        // acts as a queue and not as a single cell. The read asks for 20 words, and word 16, past
        // the last one written, is 0.
        addresses[i] = htonl(0xF0007400);
        values[i] = htonl(0x10203000u + static_cast<DWORD>(i));
    }
    ASSERT_EQ(nic->WriteRegisters(Header(), addresses, values, 16), kOk);
    DWORD block[20] = {};
    ASSERT_EQ(nic->ReadBlock(Header(), htonl(0xF0007400), block, 20), kOk);
    EXPECT_EQ(block[0], 0x10203000u);
    EXPECT_EQ(block[15], 0x1020300Fu);
    EXPECT_EQ(block[16], 0u);
    EXPECT_EQ(nic->ReadBlock(Header(), 0, block, 20), kOutOfRange);
}

TEST_F(CNICTest, MemoryWritesAreJudgedByTheirVersionClass)
{
    const BYTE data[4] = {0x10, 0x20, 0x30, 0x45};
    EXPECT_EQ(nic->WriteMemory(Header(), htonl(0x100), data, 4, 2), kOk);
    EXPECT_EQ(Sim().Model().Flash(0x100, 4), std::vector<BYTE>(data, data + 4));
    // The same echo fails a camera of class 0, which must answer status 0.
    EXPECT_EQ(nic->WriteMemory(Header(), htonl(0x100), data, 4, 0), kFailed);
    // Bad arguments (null data, length 0, 513 bytes) give kOutOfRange, distinct from the kFailed
    // of an answer that was judged wrong.
    EXPECT_EQ(nic->WriteMemory(Header(), htonl(0x100), nullptr, 4, 2), kOutOfRange);
    EXPECT_EQ(nic->WriteMemory(Header(), htonl(0x100), data, 0, 2), kOutOfRange);
    std::vector<BYTE> large(513, 1);
    EXPECT_EQ(nic->WriteMemory(Header(), htonl(0x100), large.data(), 513, 2), kOutOfRange);
}

// Stream users are counted: the first one starts the thread, and only the removal of the last one
// stops it.
TEST_F(CNICTest, OneReadThreadServesAllStreamUsers)
{
    EXPECT_FALSE(nic->ReadThreadStarted());
    nic->AddStreamUser();
    EXPECT_TRUE(nic->ReadThreadStarted());
    nic->AddStreamUser();
    nic->RemoveStreamUser();
    EXPECT_TRUE(nic->ReadThreadStarted());
    nic->RemoveStreamUser();
    EXPECT_FALSE(nic->ReadThreadStarted());
}

TEST_F(CNICTest, FramesForAPortNobodyHoldsAreDropped)
{
    std::vector<BYTE> frame(200, 0);
    gigenet::StoreBe16(frame.data() + gigenet::FRAME_PORT_OFFSET, 1234);
    EXPECT_EQ(nic->DispatchFrame(frame.data(), static_cast<DWORD>(frame.size())), kPortUnknown);
    EXPECT_EQ(nic->DispatchFrame(frame.data(), 20), kPortUnknown); // shorter than the header
    // Only the port field of the same buffer changes, so the port alone turns kPortUnknown into
    // kOk.
    gigenet::StoreBe16(frame.data() + gigenet::FRAME_PORT_OFFSET, camera->StreamPort());
    EXPECT_EQ(nic->DispatchFrame(frame.data(), static_cast<DWORD>(frame.size())), kOk);
}

// Kept apart from CNICTest, whose SetUp already initializes the SDK; here the camera class must be
// registered before that happens.
class CNICStreamTest : public NetlynxFixture {};

TEST_F(CNICStreamTest, StreamedFramesReachTheCameraOnTheirPortAndTriggerMarksTheTriggerPath)
{
    RegisterCameraClass(0, &CreateRecordingCamera);
    camsim::CamSimProfile profile;
    profile.sensorWidth = 64;
    profile.sensorHeight = 20;
    profile.frameIntervalMs = 0;
    StartCameras(1, profile);
    ASSERT_EQ(QMGE_Initialize(), kOk);
    // Undoes the registration once the camera exists, so that later tests in this process don't
    // get a RecordingCamera.
    RegisterCameraClass(0, nullptr);
    auto* camera = dynamic_cast<RecordingCamera*>(Camera(0));
    ASSERT_NE(camera, nullptr);
    // Gives 40001 to 60000, which fits a WORD, and makes test processes running side by side
    // unlikely to share a port: process id 12345 gives 52346.
    const WORD port = static_cast<WORD>(40000 + getpid() % 20000 + 1);
    ASSERT_EQ(QMGE_ResetCameraPort(0, port), kOk);
    ASSERT_EQ(camera->StreamPort(), port);

    CNIC* nic = camera->Adapter();
    ASSERT_EQ(nic->AddStream(BuildStreamRequest(64, 20, port, 100, 1)), kOk);
    // The first three are the GigE Vision stream channel's destination address, host port and
    // packet size. The packet size of 136 is the 100 payload bytes of the stream request plus 36
    // for the IP (20), UDP (8) and GVSP (8) headers.
    const DWORD addresses[4] = {htonl(0x0D18), htonl(0x0D00), htonl(0x0D04), htonl(0xF0F00614)};
    const DWORD values[4] = {htonl(0x7F000001), htonl(port), htonl(136), htonl(1)};
    ASSERT_EQ(nic->WriteRegisters(camera->Addressing(), addresses, values, 4), kOk);
    nic->AddStreamUser();
    // Set for both frames, yet the first, emitted without the trigger mark, must leave triggered
    // at 0: the state alone does not select the trigger path.
    camera->SetTrigger(1);
    ASSERT_TRUE(cameras[0]->EmitFrame(false));
    ASSERT_TRUE(WaitUntil([&] { return camera->live == 1; }, 2000ms));
    EXPECT_EQ(camera->lastPort, port);
    EXPECT_EQ(camera->lastSize, 100u + 64 * 20);
    EXPECT_EQ(camera->triggered, 0);
    ASSERT_TRUE(cameras[0]->EmitFrame(true));
    ASSERT_TRUE(WaitUntil([&] { return camera->live == 2; }, 2000ms));
    EXPECT_EQ(camera->triggered, 1);
    // The read thread ends before its stream is deleted, and the deletion repeats the request that
    // AddStream was given.
    nic->RemoveStreamUser();
    EXPECT_EQ(nic->DeleteStream(BuildStreamRequest(64, 20, port, 100, 1)), kOk);
}

} // namespace
} // namespace netlynx::testing
