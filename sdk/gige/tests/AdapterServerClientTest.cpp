// QMGE_InitializeNew against the adapter server: the server of the outside stand-in started
// in-process (and as its program), and raw servers of the test's own that send what a server
// must not (crafted replies, a server of another user).
#include "NetlynxFixture.h"

#include "ChildProcess.h"
#include "CxNamedPipe.h"

#include "gigeserver/AdapterServer.h"
#include "gigeserver/AdapterServerProtocol.h"
#include "testsupport/TempDir.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

namespace netlynx::testing {
namespace {

using namespace gigeserver;
using namespace std::chrono_literals;

// Checks what QMGE_InitializeNew makes of an adapter server's answer: its result code, the
// adapters it builds and the descriptors it leaves open. The fixture points XDG_RUNTIME_DIR at a
// private folder, where a test puts a well-behaved AdapterServer, a RawServer with a crafted
// reply, a forked process of another user or the real server program. Descriptor leaks are found
// by comparing the process's open descriptor count before and after a call, so the place where a
// test takes the first count matters.
int LoopbackChannel(uint32_t address = htonl(INADDR_LOOPBACK))
{
    return camsim::BoundUdpSocket(address);
}

// Loopback channels with their records, the second one's channel (when wrongSecond) bound
// to another address than its record names.
std::vector<AdapterChannel> Channels(int count, bool wrongSecond = false)
{
    std::vector<AdapterChannel> channels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool wrong = wrongSecond && i == 1;
        channels[i].descriptor =
            LoopbackChannel(wrong ? htonl(0x7F000002) : htonl(INADDR_LOOPBACK));
        // Number, name, description and the last byte of the hardware address all follow i, which
        // keeps the records distinct.
        channels[i].record = MakeAdapterRecord(
            static_cast<uint32_t>(i), "lo-" + std::to_string(i), "loopback " + std::to_string(i),
            htonl(INADDR_LOOPBACK), htonl(0xFF000000), {2, 0, 0, 0, 0, static_cast<uint8_t>(i)});
    }
    return channels;
}

// Counts the entries of the process's descriptor folder. The two dot entries and the descriptor
// that opendir itself uses are in every count, so only differences between two counts mean
// anything.
int OpenDescriptors()
{
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    while (readdir(folder) != nullptr) {
        ++count;
    }
    closedir(folder);
    return count;
}

// Whether the process's open descriptors come back to count within a deadline. The adapter
// server of these tests runs on a thread of the test's process and closes its side of an
// answer (with the channels it made for it) only after the client has read it.
bool DescriptorsBackTo(int count)
{
    return camsim::WaitUntil([&] { return OpenDescriptors() == count; }, 2000ms);
}

class AdapterServerClientTest : public NetlynxFixture {
protected:
    void SetUp() override
    {
        NetlynxFixture::SetUp();
        // Both the library's client and the servers started by these tests meet in this folder, so
        // a server running elsewhere on the machine is not found.
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        // Up to 18 adapters each run a discovery: short ones.
        setenv("QMGE_DISCOVERY_WINDOW_MS", "50", 1);
        // The current timings are copied and only the discovery time is replaced; the others keep
        // their values.
        GvcpTimings timings = CNIC::Timings();
        timings.discovery = 200;
        CNIC::SetTimings(timings);
    }
    void TearDown() override
    {
        // The base class is torn down first, while the variable still names the private folder.
        NetlynxFixture::TearDown();
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Ends in a slash because the socket names are appended to it directly.
    std::string Folder() const { return runtime.Path().string() + "/"; }

    testsupport::TempDir runtime;
};

// One reply of the well-behaved server and what the client must make of it. The records field is
// what the server offers, the adapters field what the library keeps; the two differ when a record
// is dropped or the limit is reached.
struct ServerCase {
    const char* name;
    int records;
    bool wrongSecond;
    bool closeWithoutReply;
    int result;
    size_t adapters;
};

class ServerAnswers : public AdapterServerClientTest,
                      public ::testing::WithParamInterface<ServerCase> {};

TEST_P(ServerAnswers, GiveTheAdaptersOfTheirUsableRecords)
{
    const ServerCase& c = GetParam();
    // The server gets a function, not a list, so it can make new channels for an answer; the
    // lambda refers to c, which outlives the server.
    AdapterServer server([&] { return Channels(c.records, c.wrongSecond); });
    ASSERT_TRUE(server.Start(Folder()));
    server.SetCloseWithoutReply(c.closeWithoutReply);
    // Taken once the server is listening, so its own sockets are part of the baseline.
    const int before = OpenDescriptors();
    EXPECT_EQ(QMGE_InitializeNew(), c.result);
    if (c.result != kOk) {
        EXPECT_EQ(AdapterManager(), nullptr);
        // Only success marks the server as asked: the next call asks again.
        EXPECT_EQ(QMGE_InitializeNew(), c.result);
        // Two failed calls must have reached the server twice, which shows that a failure is not
        // remembered.
        EXPECT_EQ(server.Counters().requests, 2u);
        EXPECT_TRUE(DescriptorsBackTo(before)) << "every descriptor that came is closed";
        return;
    }
    ASSERT_NE(AdapterManager(), nullptr);
    ASSERT_EQ(AdapterManager()->AdapterCount(), c.adapters);
    for (size_t i = 0; i < c.adapters; ++i) {
        // Numbers run on without gaps even when a record in the middle was dropped: in the
        // wrongDescriptorSkipped case the third record becomes adapter 1.
        EXPECT_EQ(AdapterManager()->Adapter(i)->Number(), static_cast<int>(i));
        EXPECT_EQ(AdapterManager()->Adapter(i)->GetAdapterIp(), htonl(INADDR_LOOPBACK));
    }
    EXPECT_EQ(AdapterManager()->Nodes()[0].deviceName, L"\\DEVICE\\lo-0");
    EXPECT_EQ(AdapterManager()->Nodes()[0].description, L"\\DEVICE\\loopback 0");
    // Asked once: later calls answer at once, until the library is uninitialised.
    EXPECT_EQ(QMGE_InitializeNew(), kOk);
    // Still 1 after the second successful call, so that call was answered without asking the
    // server.
    EXPECT_EQ(server.Counters().requests, 1u);
    EXPECT_EQ(QMGE_Initialize(), kAlreadyInitialised);
}

// Nineteen records yield 18 adapters, the most the library takes. Three records with a mismatched
// second one yield two, so one bad record does not spoil the reply.
INSTANTIATE_TEST_SUITE_P(
    Replies, ServerAnswers,
    ::testing::Values(ServerCase{"none", 0, false, false, kServerNoAdapter, 0},
                      ServerCase{"two", 2, false, false, kOk, 2},
                      ServerCase{"nineteen", 19, false, false, kOk, 18},
                      ServerCase{"readFails", 2, false, true, kServerReadFailed, 0},
                      ServerCase{"wrongDescriptorSkipped", 3, true, false, kOk, 2}),
    [](const ::testing::TestParamInfo<ServerCase>& param) { return param.param.name; });

TEST_F(AdapterServerClientTest, WithoutAServerThereIsNoAdapterAndAnInitialisedLibraryAnswers24)
{
    // Called twice to show that a missing server leaves nothing behind that changes the next
    // answer.
    EXPECT_EQ(QMGE_InitializeNew(), kServerNoAdapter);
    EXPECT_EQ(QMGE_InitializeNew(), kServerNoAdapter);
    StartCameras(1);
    ASSERT_EQ(QMGE_Initialize(), kOk);
    AdapterServer server([] { return Channels(1); });
    ASSERT_TRUE(server.Start(Folder()));
    // Counted after the ordinary initialisation and the server's start, so that only what the
    // refused call might leave open shows up.
    const int before = OpenDescriptors();
    EXPECT_EQ(QMGE_InitializeNew(), kAlreadyInitialised);
    EXPECT_TRUE(DescriptorsBackTo(before));
}

// A server of the test's own that answers the next request with the bytes and descriptors
// given.
class RawServer {
public:
    // Takes ownership of the descriptors. Both sockets are listening before the thread starts, so
    // a client may connect as soon as the constructor returns.
    RawServer(const std::string& folder, std::vector<uint8_t> reply, std::vector<int> descriptors)
        : m_reply(std::move(reply)), m_descriptors(std::move(descriptors))
    {
        m_request = Listen(folder + kRequestSocketName);
        m_answer = Listen(folder + kReplySocketName);
        m_thread = std::thread([this] { Serve(); });
    }
    // Joining waits for Serve, which blocks until a client has connected to both sockets; a test
    // must therefore make its request while the server lives. The sockets are closed only after
    // the thread has stopped using them.
    ~RawServer()
    {
        m_thread.join();
        close(m_request);
        close(m_answer);
        for (int fd : m_descriptors) {
            close(fd);
        }
    }

private:
    static int Listen(const std::string& path)
    {
        // A sequenced-packet socket keeps message boundaries, so one sendmsg arrives as one
        // message, even when it is only three bytes long.
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure is zeroed and the copy stops one byte short, so the path is terminated
        // whatever its length.
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        listen(fd, 4);
        return fd;
    }

    // Handles one exchange: takes a request, ignores its content, then sends the prepared reply on
    // the second socket.
    void Serve()
    {
        const int request = accept(m_request, nullptr, nullptr);
        std::vector<uint8_t> message(kMessageSize);
        recv(request, message.data(), message.size(), 0);
        close(request);
        const int answer = accept(m_answer, nullptr, nullptr);
        iovec part{m_reply.data(), m_reply.size()};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        // The buffer has room for at least one descriptor, so it is never empty; without
        // descriptors no control data is attached at all.
        std::vector<uint8_t> control(
            CMSG_SPACE(sizeof(int) * std::max<size_t>(1, m_descriptors.size())));
        if (!m_descriptors.empty()) {
            header.msg_control = control.data();
            header.msg_controllen = control.size();
            cmsghdr* rights = CMSG_FIRSTHDR(&header);
            rights->cmsg_level = SOL_SOCKET;
            rights->cmsg_type = SCM_RIGHTS;
            // CMSG_LEN is the length without the final padding; the buffer itself was sized with
            // CMSG_SPACE, which includes it.
            rights->cmsg_len = CMSG_LEN(sizeof(int) * m_descriptors.size());
            std::memcpy(CMSG_DATA(rights), m_descriptors.data(),
                        sizeof(int) * m_descriptors.size());
        }
        // The kernel gives the receiver duplicates of the descriptors, so the originals stay open
        // here until the destructor. MSG_NOSIGNAL turns a client that has already gone into an
        // error instead of a SIGPIPE.
        sendmsg(answer, &header, MSG_NOSIGNAL);
        close(answer);
    }

    std::vector<uint8_t> m_reply;
    std::vector<int> m_descriptors;
    int m_request = -1;
    int m_answer = -1;
    std::thread m_thread;
};

// One malformed or unusual reply. Message size, claimed count, records written and channels sent
// are set independently, so they can contradict each other.
struct CraftedCase {
    const char* name;
    size_t bytes;     // of the message
    int32_t count;    // in the message
    int records;      // whole records written into it
    int descriptors;  // loopback channels sent with it
    bool endlessName; // the first record's name without a terminator
    int result;
    size_t adapters;
};

class CraftedReplies : public AdapterServerClientTest,
                       public ::testing::WithParamInterface<CraftedCase> {};

TEST_P(CraftedReplies, AreReadInsideWhatCameAndCloseWhatIsNotUsed)
{
    const CraftedCase& c = GetParam();
    std::vector<uint8_t> reply(c.bytes, 0);
    // The three-byte reply is too short to hold the count.
    if (reply.size() >= 4) {
        std::memcpy(reply.data(), &c.count, 4);
    }
    const std::vector<AdapterChannel> records = Channels(c.records);
    for (int i = 0; i < c.records; ++i) {
        // Only the record bytes are needed here; the channels that go with the reply are made
        // separately below, in a number of their own.
        close(records[i].descriptor);
        const size_t at = REPLY_RECORDS_OFFSET + i * kAdapterRecordSize;
        // Copies no more of a record than the message holds, and nothing when the record would
        // start at or past its end.
        const size_t fit = std::min(kAdapterRecordSize, reply.size() > at ? reply.size() - at : 0);
        std::memcpy(reply.data() + at, records[i].record.data(), fit);
    }
    if (c.endlessName) {
        // Fills the whole name field, so no zero is left in it to end the text.
        std::memset(reply.data() + REPLY_RECORDS_OFFSET + RECORD_NAME_OFFSET, 'A',
                    RECORD_TEXT_SIZE);
    }
    std::vector<int> descriptors;
    for (int i = 0; i < c.descriptors; ++i) {
        descriptors.push_back(LoopbackChannel());
    }
    // Counted with the channels to be sent already open and the server not yet started; the final
    // comparison depends on this.
    const int before = OpenDescriptors();
    {
        // The inner scope ends the server before the final count, which joins its thread and
        // closes its sockets and channels.
        RawServer server(Folder(), reply, descriptors);
        EXPECT_EQ(QMGE_InitializeNew(), c.result);
    }
    const size_t adapters = AdapterManager() != nullptr ? AdapterManager()->AdapterCount() : 0;
    EXPECT_EQ(adapters, c.adapters);
    if (c.endlessName && adapters > 0) {
        // Two bytes of 'A' (0x41) read as one 16-bit character give 0x4141, and the name is cut at
        // 127 of them.
        EXPECT_EQ(AdapterManager()->Nodes()[0].deviceName, std::wstring(127, L'\u4141'));
    }
    QMGE_UnInitialize();
    // What the server sent is closed in the library: only the server's own copies went.
    EXPECT_EQ(OpenDescriptors(), before - c.descriptors);
}

// The count is not taken at its word: 0x7FFFFFFF in a message with room for two records gives two
// adapters, and -5 gives none. A record without a channel gives none either.
INSTANTIATE_TEST_SUITE_P(
    Crafted, CraftedReplies,
    ::testing::Values(
        CraftedCase{"threeBytes", 3, 0, 0, 0, false, kServerNoAdapter, 0},
        CraftedCase{"negativeCount", kMessageSize, -5, 1, 1, false, kServerNoAdapter, 0},
        CraftedCase{"countPastTheMessage", 4 + 2 * kAdapterRecordSize + 100, 0x7FFFFFFF, 2, 2,
                    false, kOk, 2},
        CraftedCase{"recordsWithoutChannels", kMessageSize, 2, 2, 0, false, kServerNoAdapter, 0},
        CraftedCase{"moreChannelsThanRecords", kMessageSize, 1, 1, 5, false, kOk, 1},
        CraftedCase{"nameWithoutTerminator", kMessageSize, 1, 1, 1, true, kOk, 1}),
    [](const ::testing::TestParamInfo<CraftedCase>& param) { return param.param.name; });

TEST_F(AdapterServerClientTest, AServerOfAnotherUserIsNotAsked)
{
    // Only a privileged process may switch to another user id, so the test is skipped elsewhere.
    if (geteuid() != 0) {
        GTEST_SKIP() << "making a server of another user needs root";
    }
    // The child binds the sockets in the private folder and then listens as another user,
    // which is the user a client sees at the other end.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path, so it does not run the test framework's or the
    // fixture's clean-up a second time.
    if (child == 0) {
        int sockets[2];
        const std::string paths[2] = {CxNamedPipe::SocketPath(kRequestPipeName),
                                      CxNamedPipe::SocketPath(kReplyPipeName)};
        for (int i = 0; i < 2; ++i) {
            sockets[i] = socket(AF_UNIX, SOCK_SEQPACKET, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, paths[i].c_str(), sizeof(address.sun_path) - 1);
            bind(sockets[i], reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        }
        // Sets the real, effective and saved ids together, before listen, since the credentials a
        // client sees are those held when listen is called.
        if (setresuid(65534, 65534, 65534) != 0) {
            _exit(3);
        }
        listen(sockets[0], 4);
        listen(sockets[1], 4);
        const char ready = 'r';
        // Sent only after both sockets listen, so the parent's connection attempt cannot come too
        // early.
        [[maybe_unused]] ssize_t written = write(report[1], &ready, 1);
        // Whatever connects sends nothing.
        const int request = accept(sockets[0], nullptr, nullptr);
        std::vector<uint8_t> message(kMessageSize);
        // recv gives 0 when the client closes without sending, which is the wanted outcome;
        // received bytes make the exit status 1.
        const ssize_t got = recv(request, message.data(), message.size(), 0);
        _exit(got > 0 ? 1 : 0);
    }
    char ready = 0;
    // Waits for the child's ready byte before asking the library.
    ASSERT_EQ(read(report[0], &ready, 1), 1);
    EXPECT_EQ(QMGE_InitializeNew(), kServerNoAdapter);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the request was sent, 3: no other user";
    close(report[0]);
    close(report[1]);
}

TEST_F(AdapterServerClientTest, TheServerProgramHandsOverTheLoopbackAdapterWithItsCamera)
{
    char self[4096] = {};
    // readlink adds no terminator; the zeroed array and the size less one provide it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // The server program is expected in the same folder as the test's own executable.
    const std::string program =
        std::filesystem::path(self).parent_path().string() + "/gige-adapter-server";
    StartCameras(1);
    ChildProcess server;
    ASSERT_TRUE(server.Start({program}, (runtime.Path() / "server.log").string()));
    // Also stops waiting when the program has exited, so a failed start shows at once with its
    // output instead of after five seconds.
    const bool listening = camsim::WaitUntil(
        [&] { return std::filesystem::exists(Folder() + kReplySocketName) || !server.Running(); },
        5000ms);
    ASSERT_TRUE(listening && server.Running()) << server.Output();
    ASSERT_EQ(QMGE_InitializeNew(), kOk) << server.Output();
    ASSERT_EQ(AdapterManager()->AdapterCount(), 1u);
    EXPECT_EQ(AdapterManager()->Nodes()[0].deviceName, L"\\DEVICE\\lo");
    int count = 0;
    ASSERT_EQ(QMGE_GetCameraCount(&count), kOk);
    EXPECT_EQ(count, 1);
    DWORD value = 0;
    // Goes beyond discovery: the camera has to answer a register read, with the address passed in
    // network byte order.
    EXPECT_EQ(QMGE_ReadRegister(0, htonl(0x0000), &value), kOk);
    EXPECT_EQ(value, 0x00010002u);
}

} // namespace
} // namespace netlynx::testing
