// The driver against a simulated camera on the loopback interface: discovery, register and
// memory access, retransmission and expiry, the acknowledges it must ignore, and streams.
#include "DriverFixture.h"

#include "camsim/CamSimStream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace gigenet::testing {
namespace {

using namespace std::chrono_literals;
using camsim::WaitUntil;

// Only the first register value is read, right behind the 8-byte header. An empty or too short
// acknowledge gives 0, so a missing answer fails the comparisons below, which expect values other
// than 0.
uint32_t RegisterValue(const std::vector<uint8_t>& ack)
{
    return ack.size() >= GVCP_HEADER_SIZE + 4 ? LoadBe32(ack.data() + GVCP_HEADER_SIZE) : 0;
}

TEST_F(DriverFixture, DiscoveryFindsTheCameraByUnicastOnLoopback)
{
    const std::vector<uint8_t> request = Request(kGvcpDiscoveryCmd, {});
    ASSERT_TRUE(Control(IOCTL_GIGENET_SEND_COMMAND, request.data(), request.size()));
    // The signalled event says that an answer has been taken in. Reading the list before it could
    // find the list still empty.
    ASSERT_EQ(WaitForSingleObject(ackEvent, 2000), static_cast<DWORD>(WAIT_OBJECT_0));
    std::vector<uint8_t> list(4096);
    DWORD returned = 0;
    ASSERT_TRUE(Control(IOCTL_GIGENET_DISCOVERY_LIST, nullptr, 0, list.data(), 4096, &returned));
    // Exactly one record: a second camera, or the same one listed twice, would make this larger.
    ASSERT_EQ(returned, kDiscoveryRecordSize);
    EXPECT_STREQ(reinterpret_cast<const char*>(list.data() + DISCOVERY_MODEL_OFFSET), "SimCam");
    // The address is compared as raw bytes, so the record must hold it in the same byte order as
    // cameraIp.
    EXPECT_EQ(std::memcmp(list.data() + DISCOVERY_CURRENT_IP_OFFSET, &cameraIp, 4), 0);
}

TEST_F(DriverFixture, RegistersAndMemoryReadBackWhatWasWritten)
{
    // A register write is a list of address and value pairs, here a single pair.
    const std::vector<uint8_t> written = Exchange(kGvcpWriteRegCmd, Words({0xF0001230, 0xCAFE}));
    ASSERT_GE(written.size(), GVCP_HEADER_SIZE);
    EXPECT_EQ(LoadBe16(written.data() + GVCP_ACK_ANSWER_OFFSET), kGvcpWriteRegAck);
    EXPECT_EQ(RegisterValue(Exchange(kGvcpReadRegCmd, Words({0xF0001230}))), 0xCAFEu);
    EXPECT_EQ(RegisterValue(Exchange(kGvcpReadRegCmd, Words({kRegVersion}))), 0x00010002u);

    // Memory access reaches the camera's registers as words.
    std::vector<uint8_t> memory = Words({0xF0001240, 0x11223344, 0x55667788});
    ASSERT_FALSE(Exchange(kGvcpWriteMemCmd, memory).empty());
    // The request is the address 0xF0001240, two zero bytes and the byte count 8, high byte first.
    const std::vector<uint8_t> read =
        Exchange(kGvcpReadMemCmd, {0xF0, 0x00, 0x12, 0x40, 0, 0, 0, 8});
    // The answer repeats the 4-byte address before the 8 bytes of data, hence 12, and the data
    // starts 4 bytes into the payload.
    ASSERT_EQ(read.size(), GVCP_HEADER_SIZE + 12);
    EXPECT_EQ(LoadBe32(read.data() + GVCP_HEADER_SIZE + 4), 0x11223344u);
    EXPECT_EQ(LoadBe32(read.data() + GVCP_HEADER_SIZE + 8), 0x55667788u);
}

TEST_F(DriverFixture, ALostAcknowledgeIsRecoveredByRetransmissionWithoutRunningTwice)
{
    camsim::CamSimFaults faults;
    faults.dropAcks = 1;
    camera->SetFaults(faults);
    // The camera counts this write as a trigger, so running it twice would leave a visible trace,
    // unlike writing a plain value again.
    const std::vector<uint8_t> ack = Exchange(kGvcpWriteRegCmd, Words({0xF0005300, 1}));
    EXPECT_FALSE(ack.empty());
    EXPECT_GE(Counters().control.retransmitted, 1u);
    // The camera gets the command at least twice but may act on it once: the repeat must be
    // answered without being executed again.
    EXPECT_EQ(camera->Model().TriggersReceived(), 1u);
}

TEST_F(DriverFixture, ACommandWithoutAnswerExpiresAndItsLateAnswerIsIgnored)
{
    camsim::CamSimFaults faults;
    faults.ackDelayMs = 1500; // far past the three retransmissions 100 ms apart
    camera->SetFaults(faults);
    // The limit of 250 is far below the camera's delay of 1500 ms, so no answer can be there when
    // the exchange gives up.
    EXPECT_TRUE(Exchange(kGvcpReadRegCmd, Words({kRegVersion}), 250).empty());
    EXPECT_TRUE(WaitUntil([&] { return Counters().control.expired >= 1; }, 5000ms));
    // The four late answers arrive after expiry and are dropped.
    EXPECT_TRUE(WaitUntil([&] { return Counters().control.unexpected >= 4; }, 5000ms));
    std::vector<uint8_t> ack(kLastAckMaxSize);
    DWORD returned = 0;
    // None of the late answers may have been kept as the last acknowledge, so there is nothing to
    // fetch.
    EXPECT_FALSE(Control(IOCTL_GIGENET_LAST_ACK, nullptr, 0, ack.data(), 548, &returned));
    camera->SetFaults({});
    // With the delay gone, a new command gets its own answer, which shows that the expired one
    // does not block the handle.
    EXPECT_EQ(RegisterValue(Exchange(kGvcpReadRegCmd, Words({kRegStreamChannels}))), 1u);
}

TEST_F(DriverFixture, MalformedTruncatedOversizedAndForeignAcknowledgesAreIgnored)
{
    camsim::CamSimFaults faults;
    // The hook gets the real acknowledge and returns extra datagrams derived from it. The flag is
    // true just for the last one, whose contents fit the command and which the foreign counter
    // accounts for.
    faults.inject = [](std::span<const uint8_t>, std::span<const uint8_t> real) {
        std::vector<camsim::CamSimInjection> extra;
        const std::vector<uint8_t> good(real.begin(), real.end());
        auto variant = [&](auto change) {
            std::vector<uint8_t> copy = good;
            change(copy);
            return copy;
        };
        // Offset 8 is the register value of a read acknowledge. If one of the forged answers were
        // accepted, the read below would return 0xBAD instead of the version.
        const auto setValue = [](std::vector<uint8_t>& a) { StoreBe32(a.data() + 8, 0xBAD); };
        // Six bytes do not even fill the 8-byte header.
        extra.push_back({std::vector<uint8_t>(good.begin(), good.begin() + 6), false});
        // The header still announces 4 payload bytes but only 2 follow: 10 bytes instead of 12.
        extra.push_back({variant([](auto& a) { a.resize(a.size() - 2); }), false});
        extra.push_back({std::vector<uint8_t>(700, 0x42), false});
        // Well formed, but the id is one higher than the command's, so it answers nothing that is
        // outstanding.
        extra.push_back({variant([&](auto& a) {
                             setValue(a);
                             StoreBe16(a.data() + GVCP_ACK_ID_OFFSET, LoadBe16(a.data() + 6) + 1);
                         }),
                         false});
        // The id is right, but the answer code belongs to a register write while a read is
        // waiting.
        extra.push_back({variant([&](auto& a) {
                             setValue(a);
                             StoreBe16(a.data() + GVCP_ACK_ANSWER_OFFSET, kGvcpWriteRegAck);
                         }),
                         false});
        // Id, kind and length are all correct here, so nothing in the message itself gives it
        // away.
        extra.push_back({variant(setValue), true});
        return extra;
    };
    camera->SetFaults(faults);
    EXPECT_EQ(RegisterValue(Exchange(kGvcpReadRegCmd, Words({kRegVersion}))), 0x00010002u);
    const BindingCounters counters = Counters();
    // A slow answer may be asked again and come twice, with its extras: at least one of each.
    EXPECT_GE(counters.control.malformed, 3u);
    // The two are the wrong id and the wrong kind. The three malformed ones above are the 6-byte,
    // the shortened and the 700-byte message.
    EXPECT_GE(counters.control.unexpected, 2u);
    EXPECT_GE(counters.control.foreign, 1u);
    // This one is exact, unlike the lower bounds above: however often the real answer comes, one
    // command accepts one acknowledge.
    EXPECT_EQ(counters.control.accepted, 1u);
}

TEST_F(DriverFixture, RefusesCamerasOffTheAdapterAndAdaptersOutsideTheList)
{
    std::vector<uint8_t> request = Request(kGvcpReadRegCmd, Words({0}));
    const uint32_t elsewhere = htonl(0x0A000001); // 10.0.0.1, not on loopback
    std::memcpy(request.data() + CMDREQ_CAMERA_IP_OFFSET, &elsewhere, 4);
    EXPECT_FALSE(Control(IOCTL_GIGENET_SEND_COMMAND, request.data(), request.size()));
    // The refusal has to come before anything is sent, not as a command that later expires.
    EXPECT_EQ(Counters().control.sent, 0u);

    // The fixture's handle is already bound, so a fresh one is needed for the adapter's name to be
    // the reason of the refusal.
    HANDLE other = CreateFileW(GIGENET_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    for (const wchar_t* name : {L"\\DEVICE\\eth0", L"\\DEVICE\\ifb0", L"lo"}) {
        const std::string bytes = platform::core::WideToUtf16LeBytes(name);
        DWORD returned = 0;
        EXPECT_FALSE(
            DeviceIoControl(other, IOCTL_GIGENET_BIND_ADAPTER, const_cast<char*>(bytes.data()),
                            static_cast<DWORD>(bytes.size()), nullptr, 0, &returned, nullptr));
    }
    CloseHandle(other);
}

// Packs descriptor and address into the adopt request at their fixed offsets, the descriptor as
// exactly 32 bits. The address is expected in network byte order, as the callers pass it, and is
// copied unchanged.
bool Adopt(HANDLE handle, int fd, uint32_t ip)
{
    uint8_t request[ADOPT_SIZE] = {};
    const int32_t descriptor = fd;
    std::memcpy(request + ADOPT_DESCRIPTOR_OFFSET, &descriptor, 4);
    std::memcpy(request + ADOPT_IP_OFFSET, &ip, 4);
    DWORD returned = 0;
    return DeviceIoControl(handle, IOCTL_GIGENET_ADOPT_CHANNEL, request, sizeof(request), nullptr,
                           0, &returned, nullptr) != FALSE;
}

TEST_F(DriverFixture, AnAdoptedChannelBindsTheHandleToItsAdapter)
{
    HANDLE adopted = CreateFileW(GIGENET_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(adopted, INVALID_HANDLE_VALUE);
    const uint32_t loopback = htonl(INADDR_LOOPBACK);
    // Refused: not a UDP socket, bound to another address than the one named, or to an
    // address of no adapter the driver may use. The descriptor stays the caller's then.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int elsewhere = camsim::BoundUdpSocket(htonl(0x7F000002));
    struct Refused {
        int fd;
        uint32_t ip;
    };
    for (const Refused& refused : {Refused{pipeEnds[0], loopback}, Refused{elsewhere, loopback},
                                   Refused{elsewhere, htonl(0x7F000002)}, Refused{-1, loopback}}) {
        EXPECT_FALSE(Adopt(adopted, refused.fd, refused.ip)) << refused.fd;
        if (refused.fd >= 0) {
            // F_GETFD fails on a closed descriptor, so this shows that the refused request did not
            // close it.
            EXPECT_NE(fcntl(refused.fd, F_GETFD), -1) << "still open";
        }
    }
    for (int fd : {pipeEnds[0], pipeEnds[1], elsewhere}) {
        close(fd);
    }
    const int channel = camsim::BoundUdpSocket(loopback);
    // From here on the test does not close channel itself, in contrast to the refused descriptors
    // above.
    ASSERT_TRUE(Adopt(adopted, channel, loopback));
    EXPECT_FALSE(Adopt(adopted, camsim::BoundUdpSocket(loopback), loopback)) << "bound already";
    // The adopted handle is an ordinary bound handle: its commands reach the camera.
    HANDLE saved = driver;
    // Control and Exchange work on the member driver, so the adopted handle takes its place for a
    // while. The fixture's own handle must be back before the adopted one is closed.
    driver = adopted;
    const HANDLE event = ackEvent;
    // The request carries the event handle as a 32-bit value.
    const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event));
    ASSERT_TRUE(Control(IOCTL_GIGENET_SET_ACK_EVENT, &value, 4));
    EXPECT_EQ(RegisterValue(Exchange(kGvcpReadRegCmd, Words({kRegVersion}))), 0x00010002u);
    driver = saved;
    CloseHandle(adopted);
}

// Adds one stream of 64 x 20 frames to the bound handle and points the camera at its port. The
// driver's side comes first, so that the port is open before the camera learns of it.
class DriverStreamTest : public DriverFixture {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        // The stream's port is taken from the process id; another process on the machine may
        // hold it, so the next ones are tried before the set-up gives up.
        bool added = false;
        for (int attempt = 0; attempt < 16 && !added; ++attempt) {
            // The ports stay within 40000 to 59999. Process 25000 tries 45000 first, then 40000 +
            // 26237 % 20000 = 46237, and so on.
            port = static_cast<uint16_t>(40000 + (getpid() + attempt * 1237) % 20000);
            // The byte order is mixed: width 64 and height 20 are stored low byte first, the port
            // high byte first.
            const uint8_t request[STREAMREQ_SIZE] = {
                64,  0, 20, 0, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port),
                100, 0, 1,  0};
            added = Control(IOCTL_GIGENET_ADD_STREAM, request, sizeof(request));
        }
        ASSERT_TRUE(added);
        // Packets of 136 bytes carry 100 image bytes: a 64 x 20 frame takes 13 of them.
        ASSERT_FALSE(
            Exchange(kGvcpWriteRegCmd, Words({kRegStreamDestination0, 0x7F000001, kRegStreamPort0,
                                              port, kRegStreamPacketSize0, 136, 0xF0F00614, 1}))
                .empty());
    }

    // Polls until a read returns data or 2 seconds have passed, then cuts the buffer to the bytes
    // received. Without a frame the result is empty, which MatchesPattern refuses by its size.
    std::vector<uint8_t> ReadFrame()
    {
        std::vector<uint8_t> frame(4096);
        DWORD got = 0;
        WaitUntil(
            [&] {
                return ReadFile(driver, frame.data(), static_cast<DWORD>(frame.size()), &got,
                                nullptr) &&
                       got > 0;
            },
            2000ms);
        frame.resize(got);
        return frame;
    }

    // A frame is the 100-byte header and 1280 image bytes, 1380 in all. The size is checked first
    // because std::equal would otherwise run past the end of a short frame. The number is the
    // camera's own count, starting at 0.
    static bool MatchesPattern(const std::vector<uint8_t>& frame, uint32_t number)
    {
        if (frame.size() != 100 + 64 * 20) {
            return false;
        }
        const std::vector<uint8_t> expected = camsim::MakePattern(number, 64, 20, 1);
        return std::equal(expected.begin(), expected.end(), frame.begin() + 100);
    }

    // Kept in host byte order. The tests compare it with the frame header and derive a second port
    // from it.
    uint16_t port = 0;
};

TEST_F(DriverStreamTest, WholeFramesArriveWithTheirHeader)
{
    ASSERT_TRUE(camera->EmitFrame(true));
    const std::vector<uint8_t> frame = ReadFrame();
    // An assertion rather than an expectation, because the header reads below need a frame of full
    // size.
    ASSERT_TRUE(MatchesPattern(frame, 0));
    EXPECT_EQ(LoadBe16(frame.data() + FRAME_HEADER_SIZE_OFFSET), 100);
    EXPECT_EQ(LoadBe16(frame.data() + FRAME_PORT_OFFSET), port);
    EXPECT_EQ(LoadBe16(frame.data() + FRAME_MARK_A_OFFSET), camsim::kTriggerMarkTrailer);
    EXPECT_EQ(LoadBe16(frame.data() + FRAME_MARK_B_OFFSET), camsim::kTriggerMarkLeader);
    EXPECT_EQ(LoadBe32(frame.data() + FRAME_WIDTH_OFFSET), 64u);
    EXPECT_EQ(LoadBe32(frame.data() + FRAME_IMAGE_BYTES_OFFSET), 1280u);

    ASSERT_TRUE(camera->EmitFrame(false));
    const std::vector<uint8_t> second = ReadFrame();
    EXPECT_TRUE(MatchesPattern(second, 1));
    EXPECT_EQ(LoadBe16(second.data() + FRAME_MARK_B_OFFSET), 0);
    // A reader's buffer too small for the frame gets nothing, and nothing is overrun.
    ASSERT_TRUE(camera->EmitFrame(false));
    // The frame must already be queued, or the failing read below could just mean that there was
    // nothing to read.
    ASSERT_TRUE(WaitUntil([&] { return Counters().framesQueued >= 3; }, 2000ms));
    // The buffer is larger than the 100 bytes the read is told of, so byte 100 is the first one
    // the driver may not touch.
    std::vector<uint8_t> small(200, 0xEE);
    DWORD got = 0;
    EXPECT_FALSE(ReadFile(driver, small.data(), 100, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(small[100], 0xEE);
}

TEST_F(DriverStreamTest, AReadWaitsAWhileForAFrame)
{
    // The variable is set just while the handle is opened, so the wait has to be taken over at
    // that moment. The fixture's own handle was opened earlier, without it.
    setenv("QMGE_READ_WAIT_MS", "2000", 1);
    HANDLE waiting = CreateFileW(GIGENET_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    unsetenv("QMGE_READ_WAIT_MS");
    ASSERT_NE(waiting, INVALID_HANDLE_VALUE);
    // Control, Exchange and the read below now use the new handle, which starts unbound and needs
    // its own adapter, event and stream.
    std::swap(driver, waiting);
    const std::string name = platform::core::WideToUtf16LeBytes(L"\\DEVICE\\lo");
    ASSERT_TRUE(Control(IOCTL_GIGENET_BIND_ADAPTER, name.data(), name.size()));
    const uint32_t event = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ackEvent));
    ASSERT_TRUE(Control(IOCTL_GIGENET_SET_ACK_EVENT, &event, 4));
    // The stream of the fixture's handle still occupies port, so this one takes the next.
    const uint16_t other = static_cast<uint16_t>(port + 1);
    const uint8_t request[STREAMREQ_SIZE] = {
        64, 0, 20, 0, static_cast<uint8_t>(other >> 8), static_cast<uint8_t>(other), 100, 0, 1, 0};
    ASSERT_TRUE(Control(IOCTL_GIGENET_ADD_STREAM, request, sizeof(request)));
    // Only the port changes; the destination address and packet size written in SetUp stay in
    // force.
    ASSERT_FALSE(Exchange(kGvcpWriteRegCmd, Words({kRegStreamPort0, other})).empty());
    // One read, started before the frame is sent, returns it.
    std::thread sender([&] { camera->EmitFrame(false); });
    std::vector<uint8_t> frame(4096);
    DWORD got = 0;
    // A single read on purpose: ReadFrame repeats its reads and would hide a driver that does not
    // wait.
    ASSERT_TRUE(ReadFile(driver, frame.data(), 4096, &got, nullptr));
    sender.join();
    EXPECT_EQ(got, 100u + 64 * 20);
    std::swap(driver, waiting);
    CloseHandle(waiting);
}

TEST_F(DriverStreamTest, LostPacketsDropTheFrameAndRepeatedOnesAreIgnored)
{
    camsim::CamSimFaults faults;
    // With 13 image packets to a frame, a loss of 3% spares about 0.97^13 = 0.67 of the frames, so
    // both dropped and whole frames are to be expected among the 20.
    faults.packetDropRate = 0.03;
    faults.packetDuplicateRate = 0.3;
    // A fixed seed keeps the choice of lost and repeated packets from varying between runs.
    faults.seed = 7;
    camera->SetFaults(faults);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(camera->EmitFrame(false));
    }
    // A clean last frame (block 21) marks the end of what was sent.
    camera->SetFaults({});
    ASSERT_TRUE(camera->EmitFrame(false));
    std::vector<uint8_t> buffer(4096);
    int handed = 0;
    uint32_t block = 0;
    // Every frame handed over is whole and exactly the frame its block id names.
    ASSERT_TRUE(WaitUntil(
        [&] {
            DWORD got = 0;
            // Takes every frame queued so far before block is looked at again.
            while (ReadFile(driver, buffer.data(), 4096, &got, nullptr) && got > 0) {
                const std::vector<uint8_t> frame(buffer.begin(), buffer.begin() + got);
                // Block ids start at 1 and pattern numbers at 0, so block 5 must show pattern 4.
                block = LoadBe16(frame.data() + FRAME_BLOCK_ID_OFFSET);
                EXPECT_TRUE(MatchesPattern(frame, block - 1)) << "block " << block;
                ++handed;
            }
            return block == 21;
        },
        3000ms));
    const BindingCounters counters = Counters();
    // A loss can show in different ways, depending on which packet is missing and when the next
    // ones come, so one of the three counters is enough.
    EXPECT_GT(counters.streams.missingPackets + counters.streams.timeout +
                  counters.streams.strayPackets,
              0u);
    EXPECT_GT(counters.streams.duplicatePackets, 0u);
    EXPECT_LT(counters.streams.completed, 21u);
    // More than the clean last frame must have come through.
    EXPECT_GT(handed, 1);
}

} // namespace
} // namespace gigenet::testing
