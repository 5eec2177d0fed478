// The records the library exchanges with the GigE network driver.
#include "GigERecords.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"
#include "gigenet/GvcpCodec.h"

#include <algorithm>
#include <cstring>

namespace netlynx {

using namespace gigenet;

// Translates between plain values and the byte layouts of the driver's records, keeping no state
// between calls. The header made here once per camera is the template that BuildCommandRequest
// copies and completes, with a payload from one of the payload builders. ParseAck and
// ParseFrameHeader go the other way and check the size before they read a field. Byte order is
// mixed: command codes and stream ports are converted here, while register addresses and values
// are copied as given.
AddressingHeader AddressingHeaderFromRecord(std::span<const BYTE, kDiscoveryRecordSize> record)
{
    AddressingHeader header{};
    std::memcpy(header.data() + CMDREQ_CAMERA_MAC_OFFSET, record.data() + DISCOVERY_MAC_OFFSET, 6);
    std::memcpy(header.data() + CMDREQ_CAMERA_IP_OFFSET,
                record.data() + DISCOVERY_CURRENT_IP_OFFSET, 4);
    return header;
}

std::vector<BYTE> BuildCommandRequest(const AddressingHeader& header, WORD command, DWORD adapterIp,
                                      DWORD adapterMask, std::span<const BYTE> payload)
{
    static_assert(kAddressingHeaderSize <= CMDREQ_HEADER_SIZE);
    // The header first, then the payload: one vector sized by the sum makes GCC 12 at -O3
    // report a write beyond an empty vector (for a sum that wrapped around).
    std::vector<BYTE> request(CMDREQ_HEADER_SIZE);
    // The template goes in first, because the command code and the adapter fields are then written
    // over the same header.
    std::memcpy(request.data(), header.data(), header.size());
    StoreBe16(request.data() + CMDREQ_COMMAND_OFFSET, command);
    std::memcpy(request.data() + CMDREQ_ADAPTER_IP_OFFSET, &adapterIp, 4);
    std::memcpy(request.data() + CMDREQ_ADAPTER_MASK_OFFSET, &adapterMask, 4);
    request.resize(CMDREQ_PAYLOAD_OFFSET + payload.size());
    std::copy(payload.begin(), payload.end(), request.begin() + CMDREQ_PAYLOAD_OFFSET);
    return request;
}

std::vector<BYTE> ReadRegPayload(DWORD address)
{
    std::vector<BYTE> payload(4);
    std::memcpy(payload.data(), &address, 4);
    return payload;
}

std::vector<BYTE> WriteRegPayload(const DWORD* addresses, const DWORD* values, int count)
{
    // Each pair takes 8 bytes, address first: three pairs make 24 bytes, with the second address
    // at byte 8 and its value at byte 12. A negative count would turn into a huge size in the
    // cast.
    std::vector<BYTE> payload(static_cast<size_t>(count) * 8);
    for (int i = 0; i < count; ++i) {
        std::memcpy(payload.data() + 8 * i, &addresses[i], 4);
        std::memcpy(payload.data() + 8 * i + 4, &values[i], 4);
    }
    return payload;
}

std::vector<BYTE> WriteMemPayload(DWORD address, std::span<const BYTE> data)
{
    std::vector<BYTE> payload(4 + data.size());
    std::memcpy(payload.data(), &address, 4);
    std::memcpy(payload.data() + 4, data.data(), data.size());
    return payload;
}

bool ParseAck(std::span<const BYTE> bytes, AckView* ack)
{
    *ack = {};
    if (bytes.size() < GVCP_HEADER_SIZE) {
        return false;
    }
    ack->status = LoadBe16(bytes.data() + GVCP_ACK_STATUS_OFFSET);
    ack->answer = LoadBe16(bytes.data() + GVCP_ACK_ANSWER_OFFSET);
    ack->length = LoadBe16(bytes.data() + GVCP_ACK_LENGTH_OFFSET);
    // The subtraction cannot wrap after the size check above. With 12 bytes received, a length of
    // 4 passes and 5 fails; on that failure the three header fields stay filled and data stays
    // empty.
    if (ack->length > bytes.size() - GVCP_HEADER_SIZE) {
        return false;
    }
    // The data is a view into the caller's bytes, which must outlive it; bytes past the stated
    // length are left out.
    ack->data = bytes.subspan(GVCP_HEADER_SIZE, ack->length);
    return true;
}

std::array<BYTE, 10> BuildStreamRequest(WORD width, WORD height, WORD port, WORD payload, WORD flag)
{
    std::array<BYTE, 10> request{};
    std::memcpy(request.data() + STREAMREQ_WIDTH_OFFSET, &width, 2);
    std::memcpy(request.data() + STREAMREQ_HEIGHT_OFFSET, &height, 2);
    // Only the port is stored big-endian; the other four fields keep the host's byte order.
    StoreBe16(request.data() + STREAMREQ_PORT_OFFSET, port);
    std::memcpy(request.data() + STREAMREQ_PAYLOAD_OFFSET, &payload, 2);
    std::memcpy(request.data() + STREAMREQ_FLAG_OFFSET, &flag, 2);
    return request;
}

bool ParseFrameHeader(std::span<const BYTE> frame, FrameHeaderView* view)
{
    *view = {};
    if (frame.size() < FRAME_HEADER_MIN_SIZE) {
        return false;
    }
    view->port = LoadBe16(frame.data() + FRAME_PORT_OFFSET);
    view->markA = LoadBe16(frame.data() + FRAME_MARK_A_OFFSET);
    view->markB = LoadBe16(frame.data() + FRAME_MARK_B_OFFSET);
    return true;
}

} // namespace netlynx
