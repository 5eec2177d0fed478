// The server's channels: one UDP socket per adapter the network driver may use.
#include "gigeserver/AdapterServer.h"

#include "gigenet/AdapterRules.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace gigeserver {

namespace {

constexpr const char* kDevicePrefix = "\\DEVICE\\";

// UTF-16LE of the text with the prefix, cut to leave the terminator.
void PutText(uint8_t* field, const std::string& text)
{
    const std::string full = kDevicePrefix + text;
    // At most 127 characters fit; the prefix takes 8 of them, leaving 119 for the adapter's own
    // text. The terminator is not written here but comes from the zeroed record.
    const size_t characters = std::min(full.size(), RECORD_TEXT_SIZE / 2 - 1);
    for (size_t i = 0; i < characters; ++i) {
        field[2 * i] = static_cast<uint8_t>(full[i]);
        field[2 * i + 1] = 0;
    }
}

int BindChannel(uint32_t ip, bool broadcast)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    if (broadcast) {
        // Linux refuses sends to a broadcast address without this option. Its result is ignored,
        // so a failure here still yields a channel.
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    }
    // The port stays zero, so the kernel picks a free one; ip is already in network order and is
    // stored unswapped.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = ip;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::array<uint8_t, kAdapterRecordSize> MakeAdapterRecord(uint32_t index, const std::string& name,
                                                          const std::string& description,
                                                          uint32_t ip, uint32_t mask,
                                                          const std::array<uint8_t, 6>& mac)
{
    // Zero filling supplies the text terminators, the reserved bytes and the upper half of the
    // 8-byte handle field, of which the index fills only 4.
    std::array<uint8_t, kAdapterRecordSize> record{};
    std::memcpy(record.data() + RECORD_HANDLE_OFFSET, &index, sizeof(index));
    PutText(record.data() + RECORD_NAME_OFFSET, name);
    PutText(record.data() + RECORD_DESCRIPTION_OFFSET, description);
    std::memcpy(record.data() + RECORD_IP_OFFSET, &ip, sizeof(ip));
    std::memcpy(record.data() + RECORD_MASK_OFFSET, &mask, sizeof(mask));
    std::memcpy(record.data() + RECORD_MAC_OFFSET, mac.data(), mac.size());
    return record;
}

std::vector<AdapterChannel> BindAdapterChannels()
{
    std::vector<AdapterChannel> channels;
    for (const gigenet::AdapterInfo& adapter : gigenet::AllowedAdapters()) {
        // The limit counts bound channels, not adapters tried, so an adapter that fails to bind
        // takes no room in the reply.
        if (channels.size() == static_cast<size_t>(kMaxReplyRecords)) {
            break;
        }
        AdapterChannel channel;
        channel.descriptor = BindChannel(adapter.ip, !adapter.loopback);
        if (channel.descriptor < 0) {
            continue;
        }
        // The index is the channel's position in the list, read before the push: if the second of
        // three adapters fails to bind, the third gets index 1.
        channel.record =
            MakeAdapterRecord(static_cast<uint32_t>(channels.size()), adapter.name,
                              adapter.description, adapter.ip, adapter.mask, adapter.mac);
        // The copy shares the same descriptor number, and nothing closes it here; the caller takes
        // ownership, and SendReply closes it after sending.
        channels.push_back(channel);
    }
    return channels;
}

} // namespace gigeserver
