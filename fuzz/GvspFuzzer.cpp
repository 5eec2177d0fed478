// Fuzz target: a GVSP stream as the network driver reassembles it. The input is a stream
// configuration (within what the driver accepts) and then datagrams, each behind a two-byte
// length; every datagram goes to the decoders and to one receiver, whose clock moves a little
// each time. A whole frame is its header area and an image no larger than the stream's frames.
#include "GvspReceiver.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

using namespace gigenet;

namespace {

constexpr size_t kConfigBytes = 8;
constexpr uint32_t kMostFrameBytes = 1u << 20;

StreamConfig ConfigOf(const uint8_t* data)
{
    StreamConfig config;
    uint32_t frameBytes = 0;
    uint16_t packet = 0;
    std::memcpy(&frameBytes, data, 4);
    std::memcpy(&packet, data + 4, 2);
    std::memcpy(&config.flag, data + 6, 2);
    config.port = 0x3456;
    config.frameBytes = 1 + frameBytes % kMostFrameBytes;
    config.packetPayload = static_cast<uint32_t>(
        kStreamMinPayload + packet % (kStreamMaxPayload - kStreamMinPayload + 1));
    return config;
}

void Decode(std::span<const uint8_t> datagram)
{
    GvspPacket packet;
    if (!DecodeGvspPacket(datagram, &packet))
        return;
    GvspImageLeader leader;
    GvspTrailer trailer;
    if (DecodeGvspLeader(packet, &leader))
        GvspImageBytes(leader);
    DecodeGvspTrailer(packet, &trailer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kConfigBytes)
        return 0;
    const StreamConfig config = ConfigOf(data);
    size_t frames = 0;
    GvspReceiver receiver(config, std::chrono::milliseconds(50), [&](std::vector<uint8_t>& frame) {
        const uint32_t image = LoadBe32(frame.data() + FRAME_IMAGE_BYTES_OFFSET);
        if (image == 0 || image > config.frameBytes || frame.size() != config.packetPayload + image)
            __builtin_trap();
        ++frames;
    });
    auto now = GvspReceiver::Clock::time_point{};
    size_t at = kConfigBytes;
    while (at + 2 <= size) {
        const size_t length =
            std::min<size_t>(size_t{data[at]} | size_t{data[at + 1]} << 8, size - at - 2);
        const std::span<const uint8_t> datagram(data + at + 2, length);
        Decode(datagram);
        receiver.OnPacket(datagram, now);
        now += std::chrono::milliseconds(7);
        if (auto deadline = receiver.NextDeadline(); deadline && *deadline <= now)
            receiver.OnTimer(now);
        at += 2 + length;
    }
    receiver.OnTimer(now + std::chrono::seconds(1));
    return 0;
}
