// The frame stream of a simulated camera.
#include "FrameSource.h"

#include "CameraModel.h"
#include "usb/FramePattern.h"

#include <algorithm>
#include <cstring>

namespace platform::usb {
namespace {

std::shared_ptr<const FrameImage> BuildImage(uint32_t lineBytes, size_t frameBytes,
                                             bool wholeFrames)
{
    auto image = std::make_shared<FrameImage>();
    image->lineBytes = lineBytes;
    image->frameBytes = frameBytes;
    image->lineSource.resize(size_t{lineBytes} + 256);
    for (size_t i = 0; i < image->lineSource.size(); ++i) {
        image->lineSource[i] = static_cast<uint8_t>(i);
    }
    if (wholeFrames) {
        image->wholeFrames.resize(frameBytes * FramePattern::kVariants);
        for (uint32_t variant = 0; variant < FramePattern::kVariants; ++variant) {
            FramePattern::Fill(variant, lineBytes, 0,
                               image->wholeFrames.data() + variant * frameBytes, frameBytes);
        }
    }
    return image;
}

} // namespace

FrameSource::FrameSource(uint32_t bytesPerPixel, USHORT maxPacket, FramePacing pacing,
                         std::chrono::nanoseconds interval, bool wholeFrames)
    : m_bytesPerPixel(bytesPerPixel == 0 ? 1 : bytesPerPixel),
      m_maxPacket(maxPacket == 0 ? 512 : maxPacket), m_wholeFrames(wholeFrames), m_pacing(pacing),
      m_interval(interval)
{}

void FrameSource::SetGeometry(uint32_t width, uint32_t height, bool running)
{
    m_width = width;
    m_height = height;
    m_running = running;
}

void FrameSource::SetPacing(FramePacing pacing, std::chrono::nanoseconds interval,
                            std::chrono::nanoseconds now)
{
    m_pacing = pacing;
    m_interval = interval;
    m_nextDue = now;
}

bool FrameSource::StartAllowed(std::chrono::nanoseconds now) const
{
    uint64_t frameBytes = uint64_t{m_width} * m_height * m_bytesPerPixel;
    if (!m_running || frameBytes == 0 || frameBytes > CameraModel::kMaxFrameBytes) {
        return false;
    }
    switch (m_pacing) {
    case FramePacing::FreeRun:
        return true;
    case FramePacing::Manual:
        return m_credits > 0;
    case FramePacing::Interval:
        return now >= m_nextDue;
    }
    return false;
}

bool FrameSource::Ready(std::chrono::nanoseconds now, std::chrono::nanoseconds* retryAt) const
{
    if (m_active) {
        return true;
    }
    if (StartAllowed(now)) {
        return true;
    }
    if (m_pacing == FramePacing::Interval && m_running) {
        *retryAt = m_nextDue;
    }
    return false;
}

void FrameSource::StartFrame(std::chrono::nanoseconds now)
{
    uint32_t lineBytes = m_width * m_bytesPerPixel;
    size_t frameBytes = size_t{lineBytes} * m_height;
    if (!m_image || m_image->lineBytes != lineBytes || m_image->frameBytes != frameBytes) {
        m_image = BuildImage(lineBytes, frameBytes, m_wholeFrames);
    }
    if (m_pacing == FramePacing::Manual && m_credits > 0) {
        --m_credits;
    }
    if (m_pacing == FramePacing::Interval) {
        // A camera whose reads come late does not send the frames it missed.
        m_nextDue = std::max(m_nextDue + m_interval, now);
    }
    m_active = true;
    m_zeroLengthPending = false;
    m_offset = 0;
    ++m_sequence;
    ++m_framesStarted;
}

void FrameSource::EndFrame()
{
    m_active = false;
    m_zeroLengthPending = false;
    ++m_framesFinished;
}

TransferPlan FrameSource::Plan(ULONG length, std::chrono::nanoseconds now, const ULONG* cutBytes)
{
    if (!m_active) {
        StartFrame(now);
    }
    TransferPlan plan{m_image, m_sequence, m_offset, 0};
    if (m_zeroLengthPending) {
        EndFrame();
        return plan;
    }
    size_t remaining = m_image->frameBytes - m_offset;
    size_t bytes = std::min<size_t>(remaining, length);
    if (cutBytes != nullptr && *cutBytes < bytes) {
        plan.bytes = *cutBytes;
        EndFrame();
        return plan;
    }
    plan.bytes = static_cast<ULONG>(bytes);
    m_offset += bytes;
    if (m_offset == m_image->frameBytes) {
        // A transfer that is filled exactly by the last full packets leaves the zero-length
        // packet that ends the frame for the next transfer.
        bool endsOnPacket = m_image->frameBytes % m_maxPacket == 0;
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
    if (plan.bytes == 0) {
        return;
    }
    const FrameImage& image = *plan.image;
    const uint8_t* source = image.lineSource.data();
    size_t shift = 16 * (plan.sequence % FramePattern::kVariants);
    size_t position = plan.offset;
    size_t end = plan.offset + plan.bytes;
    uint8_t* out = destination;
    if (!image.wholeFrames.empty()) {
        const size_t variant = plan.sequence % FramePattern::kVariants;
        std::memcpy(out, image.wholeFrames.data() + variant * image.frameBytes + position,
                    plan.bytes);
        position = end;
    }
    while (position < end) {
        size_t x = position % image.lineBytes;
        size_t y = position / image.lineBytes;
        size_t count = std::min<size_t>(image.lineBytes - x, end - position);
        std::memcpy(out, source + ((y + shift) & 0xFF) + x, count);
        out += count;
        position += count;
    }
    if (plan.offset < FramePattern::kHeaderBytes) {
        size_t headerEnd = std::min<size_t>(FramePattern::kHeaderBytes, plan.offset + plan.bytes);
        for (size_t o = plan.offset; o < headerEnd; ++o) {
            destination[o - plan.offset] =
                FramePattern::ByteAt(plan.sequence, plan.image->lineBytes, o);
        }
    }
}

void FrameSource::AbandonFrame()
{
    if (m_active) {
        m_active = false;
        m_zeroLengthPending = false;
    }
}

} // namespace platform::usb
