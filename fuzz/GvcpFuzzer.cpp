// Fuzz target: GVCP datagrams as the network driver and the camera library read them:
// commands and their payloads (the camera's side), acknowledges judged against the command
// they should answer, and the acknowledge record the library takes from the driver.
#include "GigERecords.h"

#include "gigenet/GvcpCodec.h"

#include <cstdint>
#include <cstring>
#include <span>

using namespace gigenet;

namespace {

// The command the first bytes describe, as the host would have sent it.
GvcpExpectation Expectation(std::span<const uint8_t> bytes)
{
    static const uint16_t kCommands[] = {kGvcpDiscoveryCmd, kGvcpReadRegCmd, kGvcpWriteRegCmd,
                                         kGvcpReadMemCmd, kGvcpWriteMemCmd};
    GvcpExpectation expected;
    if (bytes.size() < 8)
        return expected;
    expected.command = kCommands[bytes[0] % std::size(kCommands)];
    std::memcpy(&expected.reqId, bytes.data() + 1, 2);
    expected.count = bytes[3];
    std::memcpy(&expected.address, bytes.data() + 4, 4);
    return expected;
}

void ReadCommand(std::span<const uint8_t> datagram)
{
    GvcpCommandHeader header;
    std::span<const uint8_t> payload;
    if (DecodeGvcpCommand(datagram, &header, &payload) != GvcpDecodeError::None)
        return;
    size_t count = 0;
    uint32_t address = 0;
    uint16_t words = 0;
    std::span<const uint8_t> data;
    DecodeReadRegPayload(payload, &count);
    DecodeWriteRegPayload(payload, &count);
    DecodeReadMemPayload(payload, &address, &words);
    if (DecodeWriteMemPayload(payload, &address, &data) &&
        (data.data() < payload.data() ||
         data.data() + data.size() > payload.data() + payload.size()))
        __builtin_trap(); // the data must lie in the payload
}

void ReadAck(std::span<const uint8_t> expectation, std::span<const uint8_t> datagram)
{
    GvcpAckHeader header;
    std::span<const uint8_t> payload;
    if (DecodeGvcpAck(datagram, &header, &payload) == GvcpDecodeError::None)
        MatchGvcpAck(header, payload, Expectation(expectation));
    netlynx::AckView ack;
    if (netlynx::ParseAck(datagram, &ack) &&
        (ack.data.size() != ack.length ||
         ack.data.data() + ack.data.size() > datagram.data() + datagram.size()))
        __builtin_trap(); // the acknowledge's data must be exactly its length, in what came
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    ReadCommand(bytes);
    if (size >= 8)
        ReadAck(bytes.first(8), bytes.subspan(8));
    GvcpAckCodeFor(size >= 2 ? static_cast<uint16_t>(data[0] << 8 | data[1]) : 0);
    return 0;
}
