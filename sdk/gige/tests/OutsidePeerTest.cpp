// Outside judges of the library's GVCP: the fake camera of Debian's aravis-tools as an
// independent GigE Vision peer, and tshark's GVCP dissector on the library's exchange.
#include "ChildProcess.h"
#include "NetlynxFixture.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace netlynx::testing {
namespace {

using namespace std::chrono_literals;
using camsim::WaitUntil;

bool Installed(const char* path)
{
    struct stat info {};
    return stat(path, &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

// Lines of text that contain word.
size_t LinesWith(const std::string& text, const std::string& word)
{
    std::istringstream lines(text);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find(word) != std::string::npos ? 1 : 0;
    }
    return count;
}

size_t CountOf(const std::string& text, const std::string& word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

constexpr const char* kFakeCamera = "/usr/bin/arv-fake-gv-camera-0.8";
constexpr const char* kTshark = "/usr/bin/tshark";

TEST_F(NetlynxFixture, TheIndependentFakeCameraIsFoundReadAndWritten)
{
    if (!Installed(kFakeCamera)) {
        GTEST_SKIP() << kFakeCamera << " is missing (Debian package aravis-tools)";
    }
    testsupport::TempDir folder;
    ChildProcess fake;
    ASSERT_TRUE(fake.Start({kFakeCamera, "-i", "127.0.0.1"}, (folder.Path() / "fake.log")));
    setenv("QMGE_CAMERAS", "127.0.0.1", 1);
    // The fake camera answers once its socket is up: initialise until it is found.
    int count = 0;
    const bool found = WaitUntil(
        [&] {
            QMGE_UnInitialize();
            return fake.Running() && QMGE_Initialize() == kOk &&
                   QMGE_GetCameraCount(&count) == kOk && count == 1;
        },
        10000ms);
    if (!found && !fake.Running()) {
        GTEST_SKIP() << "the fake camera did not start: " << fake.Output();
    }
    ASSERT_TRUE(found) << fake.Output();

    BYTE record[248] = {};
    ASSERT_EQ(QMGE_GetCameraInfo(0, record), kOk);
    DWORD ip = 0;
    std::memcpy(&ip, record + 36, 4);
    EXPECT_EQ(ip, 0x7F000001u);
    DWORD value = 0;
    ASSERT_EQ(QMGE_ReadRegister(0, htonl(0x0004), &value), kOk); // device mode
    ASSERT_EQ(QMGE_ReadRegister(0, htonl(0x0024), &value), kOk); // current IP
    EXPECT_EQ(value, 0x7F000001u);
    ASSERT_EQ(QMGE_ReadRegister(0, htonl(0x0068), &value), kOk); // model name, first word
    EXPECT_EQ(value >> 24, static_cast<DWORD>(record[104]));

    ASSERT_EQ(QMGE_WriterRegister(0, htonl(0x0A00), 2), kOk); // take control
    ASSERT_EQ(QMGE_WriterRegister(0, htonl(0x0D08), 1234), kOk);
    ASSERT_EQ(QMGE_ReadRegister(0, htonl(0x0D08), &value), kOk);
    EXPECT_EQ(value, 1234u);
    EXPECT_EQ(QMGE_WriterRegister(0, htonl(0x0A00), 0), kOk);

    // Opening the camera takes exclusive control (3) from a camera no host holds, and closing
    // it gives control back (0), as the independent camera keeps them. Its register map is not
    // the family's, so opening stops where the family's acquisition register is refused.
    ASSERT_EQ(QMGE_ReadRegister(0, htonl(0x0A00), &value), kOk);
    ASSERT_EQ(value, 0u);
    QMGE_InitCamera(0, nullptr);
    ASSERT_EQ(QMGE_ReadRegister(0, htonl(0x0A00), &value), kOk);
    EXPECT_EQ(value, 3u);
    EXPECT_TRUE(Camera(0)->ControlHeld());
    EXPECT_EQ(QMGE_UnInitCamera(0), kOk);
    ASSERT_EQ(QMGE_ReadRegister(0, htonl(0x0A00), &value), kOk);
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(Camera(0)->ControlHeld());
    QMGE_UnInitialize();
    fake.Stop(SIGTERM);
}

// A READREG of the version register from a socket of the test's own, answered by the camera.
class Prober {
public:
    explicit Prober(uint32_t camera) : m_camera(camera)
    {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local));
    }
    ~Prober() { close(m_fd); }

    void Send()
    {
        const uint8_t probe[12] = {
            0x42, 0x01, 0x00, 0x80, 0x00, 0x04, 0x00, static_cast<uint8_t>(++m_id), 0, 0, 0, 0};
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_addr.s_addr = m_camera;
        remote.sin_port = htons(3956);
        sendto(m_fd, probe, sizeof(probe), 0, reinterpret_cast<const sockaddr*>(&remote),
               sizeof(remote));
        ++m_sent;
    }
    size_t Sent() const { return m_sent; }

private:
    uint32_t m_camera;
    int m_fd = -1;
    uint8_t m_id = 0;
    size_t m_sent = 0;
};

// Whether tshark captures: the camera at probedIp, unknown to the library, answers probes
// until one shows in tshark's listing.
bool CaptureIsLive(ChildProcess& tshark, uint32_t probedIp)
{
    Prober prober(probedIp);
    const bool live = WaitUntil(
        [&] {
            if (!tshark.Running()) {
                return true;
            }
            prober.Send();
            std::this_thread::sleep_for(10ms);
            return CountOf(tshark.Output(), " GVCP ") > 0;
        },
        15000ms);
    return live && tshark.Running();
}

TEST_F(NetlynxFixture, TsharkDecodesEveryPacketOfTheExchangeAsGvcp)
{
    if (!Installed(kTshark)) {
        GTEST_SKIP() << kTshark << " is missing (Debian package tshark)";
    }
    StartCameras(1);
    const std::string camera = camsim::AddressText(cameras[0]->Model().Ip());
    // A second camera, unknown to the library, answers the probes that show the capture live.
    camsim::CamSimServer probed;
    const uint32_t probedIp = camsim::UniqueLoopbackAddress(30);
    ASSERT_TRUE(probed.Start(probedIp));
    testsupport::TempDir folder;
    ChildProcess tshark;
    ASSERT_TRUE(tshark.Start(
        {kTshark, "-i", "lo", "-l", "-f",
         "udp port 3956 and (host " + camera + " or host " + camsim::AddressText(probedIp) + ")"},
        (folder.Path() / "tshark.log").string()));
    if (!CaptureIsLive(tshark, probedIp)) {
        GTEST_SKIP() << "capture on lo is not possible here: " << tshark.Output();
    }

    ASSERT_EQ(QMGE_Initialize(), kOk);
    DWORD value = 0;
    ASSERT_EQ(QMGE_ReadRegister(0, htonl(0x0000), &value), kOk);
    ASSERT_EQ(QMGE_WriterRegister(0, htonl(0xF0001000), 7), kOk);
    IGigECamera* object = Camera(0);
    ASSERT_NE(object, nullptr);
    DWORD block[16];
    ASSERT_EQ(object->Adapter()->ReadBlock(object->Addressing(), htonl(0xF0007400), block, 16),
              kOk);
    const BYTE data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(object->Adapter()->WriteMemory(object->Addressing(), htonl(0x200), data, 8, 0), kOk);

    // Discovery, READREG, WRITEREG, the block READREG and WRITEMEM, each with its answer.
    const std::string exchange = " " + camera + " ";
    const bool complete =
        WaitUntil([&] { return CountOf(tshark.Output(), exchange) >= 10; }, 5000ms);
    tshark.Stop(SIGINT);
    const std::string listing = tshark.Output();
    ASSERT_TRUE(complete) << listing;
    EXPECT_EQ(CountOf(listing, exchange), 10u) << listing;
    // Every packet line, probes included, is decoded as GVCP.
    EXPECT_EQ(LinesWith(listing, " GVCP "), LinesWith(listing, "127.")) << listing;
    EXPECT_EQ(CountOf(listing, " UDP "), 0u) << listing; // nothing left undecoded
    EXPECT_EQ(CountOf(listing, "Malformed"), 0u) << listing;
    for (const char* kind : {"DISCOVERY_ACK", "READREG_ACK", "WRITEREG_ACK", "WRITEMEM_ACK"}) {
        EXPECT_NE(listing.find(kind), std::string::npos) << kind << "\n" << listing;
    }
}

// GVSP of a live run with free-running and triggered frames, written by tshark while it
// captures and then decoded with every field shown.
TEST_F(NetlynxFixture, TsharkDecodesTheGvspOfALiveRunWithoutMalformedPackets)
{
    if (!Installed(kTshark)) {
        GTEST_SKIP() << kTshark << " is missing (Debian package tshark)";
    }
    camsim::CamSimProfile profile;
    profile.sensorWidth = 128;
    profile.sensorHeight = 64;
    profile.frameIntervalMs = 20;
    StartCameras(1, profile);
    const std::string camera = camsim::AddressText(cameras[0]->Model().Ip());
    camsim::CamSimServer probed;
    const uint32_t probedIp = camsim::UniqueLoopbackAddress(31);
    ASSERT_TRUE(probed.Start(probedIp));
    testsupport::TempDir folder;
    const std::string capture = (folder.Path() / "live.pcap").string();
    ChildProcess tshark;
    ASSERT_TRUE(tshark.Start(
        {kTshark, "-i", "lo", "-l", "-P", "-w", capture, "-f",
         "udp and (host " + camera + " or host " + camsim::AddressText(probedIp) + ")"},
        (folder.Path() / "tshark.log").string()));
    if (!CaptureIsLive(tshark, probedIp)) {
        GTEST_SKIP() << "capture on lo is not possible here: " << tshark.Output();
    }

    OpenCamera(0);
    ASSERT_EQ(QMGE_SetTriggerState(0, 1, nullptr, nullptr), kOk);
    WORD port = 0;
    ASSERT_EQ(QMGE_GetCameraPort(0, &port), kOk);
    ASSERT_EQ(QMGE_LiveStart(0), kOk);
    ASSERT_TRUE(WaitUntil([&] { return cameras[0]->FramesSent() >= 10; }, 5000ms));
    cameras[0]->EmitFrame(true);
    cameras[0]->EmitFrame(true);
    ASSERT_EQ(QMGE_LiveStop(0), kOk);
    const uint32_t sent = cameras[0]->FramesSent();
    // Each frame is a leader, two payload packets and a trailer.
    ASSERT_TRUE(WaitUntil([&] { return LinesWith(tshark.Output(), " UDP ") >= 4 * sent; }, 5000ms))
        << tshark.Output();
    tshark.Stop(SIGINT);

    const testsupport::ToolResult decoded =
        testsupport::RunTool(std::string(kTshark) + " -r " + testsupport::Quoted(capture) +
                             " -V -d udp.port==" + std::to_string(port) + ",gvsp 2>&1");
    ASSERT_EQ(decoded.status, 0) << decoded.output;
    EXPECT_EQ(CountOf(decoded.output, "Malformed"), 0u);
    EXPECT_EQ(CountOf(decoded.output, "Expert Info"), 0u);
    EXPECT_GE(CountOf(decoded.output, "Format: LEADER"), sent);
    EXPECT_GE(CountOf(decoded.output, "Format: TRAILER"), sent);
    EXPECT_GE(CountOf(decoded.output, "Format: PAYLOAD"), 2 * sent);
    EXPECT_GE(CountOf(decoded.output, "Size X: 128"), sent);
}

} // namespace
} // namespace netlynx::testing
