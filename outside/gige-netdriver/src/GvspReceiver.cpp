// Reassembly of one camera stream into whole frames.
#include "GvspReceiver.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"

#include <algorithm>
#include <cstring>

namespace gigenet {

// Turns the datagrams of one stream into whole images. OnPacket decodes each datagram and routes
// it by format: a leader opens a frame, payload packets fill it, and a trailer either hands it to
// the sink or drops it. m_active and m_blockId name the one frame being built, and anything else
// that is not a leader counts as stray. The owner must also call OnTimer, using NextDeadline to
// know when, because a frame whose trailer is lost otherwise stays open until the next leader.
GvspReceiver::GvspReceiver(StreamConfig config, std::chrono::milliseconds frameTimeout,
                           FrameSink sink)
    : m_config(config), m_frameTimeout(frameTimeout), m_sink(std::move(sink))
{}

void GvspReceiver::OnPacket(std::span<const uint8_t> datagram, Clock::time_point now)
{
    GvspPacket packet;
    if (!DecodeGvspPacket(datagram, &packet)) {
        m_counters.malformedPackets++;
        return;
    }
    if (packet.format == GvspFormat::Leader) {
        StartFrame(packet, now);
        return;
    }
    if (!m_active || packet.blockId != m_blockId) {
        m_counters.strayPackets++;
        return;
    }
    if (packet.format == GvspFormat::Payload) {
        AddPayload(packet);
    } else {
        FinishFrame(packet);
    }
}

// A repeated leader of the open frame changes nothing, not even the deadline. A leader with
// another block id first ends the open frame, so only one frame is ever under way.
void GvspReceiver::StartFrame(const GvspPacket& packet, Clock::time_point now)
{
    GvspImageLeader leader;
    if (!DecodeGvspLeader(packet, &leader)) {
        m_counters.malformedPackets++;
        return;
    }
    if (m_active) {
        if (packet.blockId == m_blockId) {
            m_counters.duplicatePackets++;
            return;
        }
        EndFrame(FrameStatus::MissingPackets);
    }
    m_active = true;
    m_blockId = packet.blockId;
    m_leader = leader;
    m_imageBytes = GvspImageBytes(leader);
    // An image of zero bytes or above the stream's limit still becomes the active frame. Its
    // packets are then skipped without counting as stray, and its trailer reports one size
    // mismatch.
    m_oversize = m_imageBytes == 0 || m_imageBytes > m_config.frameBytes;
    // Rounds up so that a short last packet counts: 480 image bytes at 100 per packet give (480 +
    // 99) / 100 = 5.
    m_packetCount =
        m_oversize ? 0 : (m_imageBytes + m_config.packetPayload - 1) / m_config.packetPayload;
    m_packetsReceived = 0;
    m_received.assign(m_packetCount, 0);
    if (!m_oversize) {
        // The header area in front is exactly one packet payload long. The resize is needed for
        // each frame because the sink may have swapped the vector's contents.
        m_frame.resize(m_config.packetPayload + m_imageBytes);
    }
    // Counted from the leader only; payload packets do not extend it.
    m_deadline = now + m_frameTimeout;
}

void GvspReceiver::AddPayload(const GvspPacket& packet)
{
    if (m_oversize) {
        return;
    }
    // Ids start at 1. An id of 0 wraps to the largest index and fails the range check, which must
    // come before m_imageBytes - offset so that the subtraction cannot wrap. With 480 bytes at 100
    // per packet, id 5 gives index 4 and offset 400, and must carry exactly 80 bytes.
    const uint32_t index = packet.packetId - 1;
    const uint64_t offset = static_cast<uint64_t>(index) * m_config.packetPayload;
    // Every packet but the last is full; the last carries the rest of the image.
    if (index >= m_packetCount ||
        packet.data.size() != std::min<uint64_t>(m_config.packetPayload, m_imageBytes - offset)) {
        m_oversize = true; // reported when the frame ends
        return;
    }
    // Only first arrivals raise m_packetsReceived, so a repeated packet cannot stand in for a lost
    // one when FinishFrame compares the counts.
    if (m_received[index] != 0) {
        m_counters.duplicatePackets++;
        return;
    }
    m_received[index] = 1;
    m_packetsReceived++;
    std::memcpy(m_frame.data() + m_config.packetPayload + offset, packet.data.data(),
                packet.data.size());
}

// A trailer that does not decode leaves the frame open, to be ended by a good trailer, the next
// leader or the timer.
void GvspReceiver::FinishFrame(const GvspPacket& packet)
{
    GvspTrailer trailer;
    if (!DecodeGvspTrailer(packet, &trailer)) {
        m_counters.malformedPackets++;
        return;
    }
    // Must come before the packet count: an oversize leader sets m_packetCount to 0, which would
    // equal the 0 packets received and pass as complete.
    if (m_oversize) {
        EndFrame(FrameStatus::SizeMismatch);
        return;
    }
    if (m_packetsReceived != m_packetCount) {
        EndFrame(FrameStatus::MissingPackets);
        return;
    }
    WriteHeader(trailer.reserved);
    m_counters.completed++;
    m_lastStatus = FrameStatus::Complete;
    // The frame is closed before the sink runs, so NextDeadline reports none if asked from there.
    m_active = false;
    m_sink(m_frame);
}

// Clears the whole area first, so bytes between the fields are zero and nothing of an earlier
// frame shows. Every field must lie within packetPayload bytes, since the image starts right
// after.
void GvspReceiver::WriteHeader(uint16_t markA)
{
    uint8_t* h = m_frame.data();
    std::memset(h, 0, m_config.packetPayload);
    StoreBe16(h + FRAME_HEADER_SIZE_OFFSET, static_cast<uint16_t>(m_config.packetPayload));
    StoreBe16(h + FRAME_BLOCK_ID_OFFSET, m_blockId);
    StoreBe32(h + FRAME_IMAGE_BYTES_OFFSET, m_imageBytes);
    StoreBe32(h + FRAME_PIXEL_FORMAT_OFFSET, m_leader.pixelFormat);
    StoreBe32(h + FRAME_WIDTH_OFFSET, m_leader.width);
    StoreBe32(h + FRAME_HEIGHT_OFFSET, m_leader.height);
    StoreBe32(h + FRAME_OFFSET_X_OFFSET, m_leader.offsetX);
    StoreBe32(h + FRAME_OFFSET_Y_OFFSET, m_leader.offsetY);
    // High word first, so the two stores form one 64-bit big-endian value.
    StoreBe32(h + FRAME_TIMESTAMP_OFFSET, static_cast<uint32_t>(m_leader.timestamp >> 32));
    StoreBe32(h + FRAME_TIMESTAMP_OFFSET + 4, static_cast<uint32_t>(m_leader.timestamp));
    StoreBe16(h + FRAME_STATUS_OFFSET, static_cast<uint16_t>(FrameStatus::Complete));
    StoreBe16(h + FRAME_MARK_B_OFFSET, m_leader.reserved);
    StoreBe16(h + FRAME_MARK_A_OFFSET, markA);
    StoreBe16(h + FRAME_PORT_OFFSET, m_config.port);
    // The leader and the trailer are counted too: 5 payload packets are stored as 7.
    StoreBe32(h + FRAME_PACKETS_OFFSET, m_packetsReceived + 2);
}

// Drops the open frame and counts why. Completed frames do not pass through here; FinishFrame does
// their bookkeeping itself.
void GvspReceiver::EndFrame(FrameStatus status)
{
    switch (status) {
    case FrameStatus::MissingPackets:
        m_counters.missingPackets++;
        break;
    case FrameStatus::SizeMismatch:
        m_counters.sizeMismatch++;
        break;
    case FrameStatus::Timeout:
        m_counters.timeout++;
        break;
    case FrameStatus::Complete:
        break;
    }
    m_lastStatus = status;
    m_active = false;
}

void GvspReceiver::OnTimer(Clock::time_point now)
{
    // The comparison includes equality, so a timer that fires exactly at NextDeadline ends the
    // frame.
    if (m_active && m_deadline <= now) {
        EndFrame(FrameStatus::Timeout);
    }
}

std::optional<GvspReceiver::Clock::time_point> GvspReceiver::NextDeadline() const
{
    if (!m_active) {
        return std::nullopt;
    }
    return m_deadline;
}

} // namespace gigenet
