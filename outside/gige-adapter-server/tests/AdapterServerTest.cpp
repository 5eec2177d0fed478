// The adapter server against a raw client of the test's own: what a reply carries, and which
// peers it refuses.
#include "gigeserver/AdapterServer.h"

#include "camsim/CamSimTesting.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace gigeserver {
namespace {

// Returns a connected descriptor the caller must close, or -1 when the connection fails.
// SOCK_SEQPACKET keeps message boundaries, so one send or receive here carries one whole message.
int Connect(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short of the field, so the path stays
    // terminated; a longer path would be cut and name another socket.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True means only that the whole message was queued on the socket, not that the server accepted
// it; a refusal shows in the later reply or in the counters.
bool SendRequest(const std::string& folder, int32_t pid)
{
    const int fd = Connect(folder + kRequestSocketName);
    if (fd < 0) {
        return false;
    }
    // The pid sits in host order in the first four bytes and the rest of the message stays zero.
    std::vector<uint8_t> message(kMessageSize, 0);
    std::memcpy(message.data(), &pid, sizeof(pid));
    // MSG_NOSIGNAL turns a connection the server already closed into a failed send; SIGPIPE would
    // end the whole test program.
    const bool sent = send(fd, message.data(), message.size(), MSG_NOSIGNAL) ==
                      static_cast<ssize_t>(message.size());
    close(fd);
    return sent;
}

// Owns the descriptors received with a reply and closes them at the end of its scope. A copy would
// close them twice, so it is handed on by pointer.
struct Reply {
    bool answered = false;
    std::vector<uint8_t> message;
    std::vector<int> descriptors;
    ~Reply()
    {
        for (int fd : descriptors) {
            close(fd);
        }
    }
};

// Fills an out parameter because ASSERT_GE returns without a value and so needs a void function.
void ReadReply(const std::string& folder, Reply* reply)
{
    const int fd = Connect(folder + kReplySocketName);
    ASSERT_GE(fd, 0);
    reply->message.assign(kMessageSize, 0);
    // Room for 32 descriptors; the kernel drops those that do not fit.
    std::vector<uint8_t> control(CMSG_SPACE(sizeof(int) * 32));
    iovec part{reply->message.data(), reply->message.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    const ssize_t got = recvmsg(fd, &header, MSG_CMSG_CLOEXEC);
    close(fd);
    // A server that closes without answering gives a length of 0, which leaves this false.
    reply->answered = got == static_cast<ssize_t>(kMessageSize);
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
        // The control length includes its header: with a 16-byte header, a length of 24 leaves 8
        // bytes, which is two descriptors.
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int descriptor = -1;
            std::memcpy(&descriptor, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            reply->descriptors.push_back(descriptor);
        }
    }
}

// The local port in host order. The address starts zeroed, so a failed lookup gives 0.
uint16_t BoundPort(int fd)
{
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

int LoopbackChannel()
{
    return camsim::BoundUdpSocket(htonl(INADDR_LOOPBACK));
}

class AdapterServerTest : public ::testing::Test {
protected:
    // Ends in a slash because the socket names are appended to it directly.
    std::string Folder() const { return folder.Path().string() + "/"; }

    testsupport::TempDir folder;
};

TEST_F(AdapterServerTest, TheReplyCarriesTheRecordsAndTheirChannelsInRecordOrder)
{
    // Filled by the server's callback through a reference, so it is declared before the server and
    // compared only after the reply has come.
    std::vector<uint16_t> ports;
    AdapterServer server([&] {
        std::vector<AdapterChannel> channels(2);
        for (size_t i = 0; i < channels.size(); ++i) {
            channels[i].descriptor = LoopbackChannel();
            ports.push_back(BoundPort(channels[i].descriptor));
            channels[i].record =
                MakeAdapterRecord(static_cast<uint32_t>(i), "lo" + std::to_string(i), "loopback",
                                  htonl(INADDR_LOOPBACK), htonl(0xFF000000), {2, 0, 0, 0, 0, 1});
        }
        return channels;
    });
    ASSERT_TRUE(server.Start(Folder()));
    struct stat info {};
    ASSERT_EQ(stat((Folder() + kReplySocketName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_TRUE(SendRequest(Folder(), getpid()));
    Reply reply;
    ReadReply(Folder(), &reply);
    ASSERT_TRUE(reply.answered);
    int32_t count = 0;
    std::memcpy(&count, reply.message.data(), 4);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(reply.descriptors.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // A passed descriptor gets a new number but refers to the same socket, so the port, not
        // the number, shows that descriptor i belongs to record i.
        EXPECT_EQ(BoundPort(reply.descriptors[i]), ports[i]) << i;
        const uint8_t* record =
            reply.message.data() + REPLY_RECORDS_OFFSET + i * kAdapterRecordSize;
        EXPECT_EQ(record[RECORD_NAME_OFFSET], '\\');
        // The name is UTF-16LE and its prefix has 8 characters of 2 bytes each, so the adapter's
        // own name starts at byte 16.
        EXPECT_EQ(record[RECORD_NAME_OFFSET + 2 * 8], 'l') << "\\DEVICE\\ comes first";
        uint32_t ip = 0;
        std::memcpy(&ip, record + RECORD_IP_OFFSET, 4);
        EXPECT_EQ(ip, htonl(INADDR_LOOPBACK));
    }
    EXPECT_EQ(server.Counters().replies, 1u);
}

TEST_F(AdapterServerTest, RefusesAReplyWithoutARequestAndARequestForAnotherProcess)
{
    // Counts runs of the callback, to show that refused peers cause no channels to be opened.
    int bound = 0;
    AdapterServer server([&] {
        ++bound;
        return std::vector<AdapterChannel>{};
    });
    ASSERT_TRUE(server.Start(Folder()));
    Reply unasked;
    ReadReply(Folder(), &unasked);
    EXPECT_FALSE(unasked.answered);

    // The message names a process other than its sender, so the request is refused and the reply
    // connection after it finds nothing to collect.
    ASSERT_TRUE(SendRequest(Folder(), getpid() + 1));
    Reply foreign;
    ReadReply(Folder(), &foreign);
    EXPECT_FALSE(foreign.answered);
    EXPECT_EQ(bound, 0);
    // The three are the unasked reply, the request with the wrong pid and the reply connection
    // that followed it.
    EXPECT_EQ(server.Counters().refused, 3u);

    // One request, one answer: a second reply connection of the same process is refused.
    ASSERT_TRUE(SendRequest(Folder(), getpid()));
    Reply first;
    ReadReply(Folder(), &first);
    Reply second;
    ReadReply(Folder(), &second);
    EXPECT_TRUE(first.answered);
    EXPECT_FALSE(second.answered);
}

TEST_F(AdapterServerTest, RefusesAPeerOfAnotherUser)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "making a peer of another user needs root";
    }
    AdapterServer server([] { return std::vector<AdapterChannel>{}; });
    ASSERT_TRUE(server.Start(Folder()));
    // Let the other user reach the sockets, so that the server's own check is what refuses.
    chmod(folder.Path().c_str(), 0777);
    for (const char* name : {kRequestSocketName, kReplySocketName}) {
        chmod((Folder() + name).c_str(), 0666);
    }
    // The child has only the forking thread, so its connections are served by the parent's server,
    // whose counters are checked below.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(3);
        }
        SendRequest(Folder(), getpid());
        std::vector<uint8_t> message(kMessageSize, 0);
        const int fd = Connect(Folder() + kReplySocketName);
        const bool answered = fd >= 0 && recv(fd, message.data(), kMessageSize, 0) > 0;
        // _exit skips destructors and the test framework's exit work, which would otherwise run in
        // the child too and act on the folder the parent still uses.
        _exit(answered ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 3: no other user";
    // Both connections reached the server, which refused them for their user.
    EXPECT_EQ(server.Counters().otherUser, 2u);
    EXPECT_EQ(server.Counters().requests, 0u);
}

TEST_F(AdapterServerTest, BindsOneChannelPerAllowedAdapterOnItsAddress)
{
    // The setting stays in the environment after this test, so later tests in the same process see
    // it as well.
    setenv("QMGE_ADAPTERS", "lo", 1);
    std::vector<AdapterChannel> channels = BindAdapterChannels();
    ASSERT_EQ(channels.size(), 1u);
    uint32_t ip = 0;
    std::memcpy(&ip, channels[0].record.data() + RECORD_IP_OFFSET, 4);
    EXPECT_EQ(ip, htonl(INADDR_LOOPBACK));
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    ASSERT_EQ(getsockname(channels[0].descriptor, reinterpret_cast<sockaddr*>(&local), &length), 0);
    EXPECT_EQ(local.sin_addr.s_addr, ip);
    // A port other than 0 shows that the socket is really bound.
    EXPECT_NE(local.sin_port, 0);
    // No server takes this channel over, so the test closes it itself.
    close(channels[0].descriptor);
}

} // namespace
} // namespace gigeserver
