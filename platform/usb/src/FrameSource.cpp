// The frame stream of a simulated device.
#include "FrameSource.h"

#include <algorithm>

namespace platform::usb {

// Splits frames into the transfers a reader asks for and decides when a new frame may start. The
// owner asks Ready, then calls Plan, which starts a frame if none is active and advances the
// offset, and finally Copy, which works from the plan alone. A frame in progress is not paced: the
// trigger, credit and period checks apply to frame starts. AbandonFrame drops a partial frame
// without counting it as finished.
SimFrame::~SimFrame() = default;
SimFunction::~SimFunction() = default;

bool SimFunction::RefusesCommand(std::span<const uint8_t> /*data*/)
{
    return false;
}

// Plan divides by the packet size, so zero is replaced with 512.
FrameSource::FrameSource(USHORT maxPacket, FramePacing pacing, std::chrono::nanoseconds interval)
    : m_maxPacket(maxPacket == 0 ? 512 : maxPacket), m_pacing(pacing), m_interval(interval)
{}

void FrameSource::SetPacing(FramePacing pacing, std::chrono::nanoseconds interval,
                            std::chrono::nanoseconds now)
{
    m_pacing = pacing;
    m_interval = interval;
    m_nextDue = now;
}

std::chrono::nanoseconds FrameSource::PacedPeriod() const
{
    if (m_stream.triggered) {
        return std::chrono::nanoseconds(0); // a triggered frame starts when its trigger comes
    }
    switch (m_pacing) {
    case FramePacing::Device:
        return m_stream.period;
    case FramePacing::Interval:
        return m_interval;
    case FramePacing::FreeRun:
    case FramePacing::Manual:
        break;
    }
    return std::chrono::nanoseconds(0);
}

bool FrameSource::StartAllowed(std::chrono::nanoseconds now) const
{
    if (!m_stream.running || m_stream.frameBytes == 0 || m_stream.frameBytes > kMaxFrameBytes) {
        return false;
    }
    if (m_stream.triggered && m_stream.triggers == 0) {
        return false;
    }
    if (m_pacing == FramePacing::Manual && m_credits == 0) {
        return false;
    }
    return PacedPeriod().count() == 0 || now >= m_nextDue;
}

bool FrameSource::Ready(std::chrono::nanoseconds now, std::chrono::nanoseconds* retryAt) const
{
    if (m_active) {
        return true;
    }
    if (StartAllowed(now)) {
        return true;
    }
    // A missing trigger or credit has no due time, so retryAt is left alone and the owner must
    // look again when that state changes.
    if (m_stream.running && PacedPeriod().count() != 0 && now < m_nextDue) {
        *retryAt = std::min(*retryAt, m_nextDue);
    }
    return false;
}

bool FrameSource::StartFrame(std::chrono::nanoseconds now, SimFunction& function)
{
    std::shared_ptr<const SimFrame> frame = function.StartFrame(m_sequence + 1);
    // The stream state is read again once the function has been asked for a frame, since making
    // one may change it. The sequence number advances further down, only when a frame exists.
    m_stream = function.Stream();
    if (!frame) {
        return false;
    }
    m_frame = std::move(frame);
    if (m_pacing == FramePacing::Manual && m_credits > 0) {
        --m_credits;
    }
    // With a due time of 100 ms, a period of 40 ms and a start at 130 ms, the next frame is due at
    // 170 ms.
    if (const auto period = PacedPeriod(); period.count() != 0) {
        // The next frame is due a period after this one was; a device whose reads come late
        // does not send the frames it missed.
        m_nextDue = std::max(m_nextDue, now) + period;
    }
    m_active = true;
    m_zeroLengthPending = false;
    m_offset = 0;
    ++m_sequence;
    ++m_framesStarted;
    return true;
}

void FrameSource::EndFrame()
{
    m_active = false;
    m_zeroLengthPending = false;
    ++m_framesFinished;
}

TransferPlan FrameSource::Plan(ULONG length, std::chrono::nanoseconds now, const ULONG* cutBytes,
                               SimFunction& function)
{
    if (!m_active && !StartFrame(now, function)) {
        return {}; // the function had no frame after all: the transfer carries nothing
    }
    TransferPlan plan{m_frame, m_offset, 0};
    if (m_zeroLengthPending) {
        EndFrame();
        return plan;
    }
    const size_t frameBytes = m_frame->Bytes();
    size_t remaining = frameBytes - m_offset;
    size_t bytes = std::min<size_t>(remaining, length);
    // The cut applies only if it is shorter than what the transfer would carry anyway. The rest of
    // the frame is dropped, yet the frame counts as finished.
    if (cutBytes != nullptr && *cutBytes < bytes) {
        plan.bytes = *cutBytes;
        EndFrame();
        return plan;
    }
    plan.bytes = static_cast<ULONG>(bytes);
    m_offset += bytes;
    // With 512-byte packets, a 1024-byte frame read with length 1024 leaves the empty packet
    // pending; with length 4096 the frame ends at once. A 1000-byte frame read with length 1000
    // also ends, as its last packet is short.
    if (m_offset == frameBytes) {
        // A transfer that is filled exactly by the last full packets leaves the zero-length
        // packet that ends the frame for the next transfer.
        bool endsOnPacket = frameBytes % m_maxPacket == 0;
        if (bytes == length && endsOnPacket) {
            m_zeroLengthPending = true;
        } else {
            EndFrame();
        }
    }
    return plan;
}

void FrameSource::Copy(const TransferPlan& plan, uint8_t* destination)
{
    if (plan.bytes == 0 || !plan.frame) {
        return;
    }
    plan.frame->Read(plan.offset, destination, plan.bytes);
}

void FrameSource::AbandonFrame()
{
    if (m_active) {
        m_active = false;
        m_zeroLengthPending = false;
    }
}

} // namespace platform::usb
