// FrameBuffer: zeroed frame buffers and the failure tests ask for.
#include "FrameBuffer.h"

#include <atomic>
#include <cstdlib>
#include <utility>

namespace netlynx {

namespace {

// Manages zero-filled heap buffers with a single owner and a shared countdown that can make a
// chosen allocation fail. Moving hands over the pointer and leaves the source empty.
std::atomic<int> g_failAfter{-1};

bool AllocationRefused()
{
    int count = g_failAfter.load();
    // A count of 2 lets two allocations pass (2 to 1, 1 to 0); the third takes 0 to -1 and is
    // refused, and later ones pass. A failed exchange reloads count and tries again.
    while (count >= 0) {
        if (g_failAfter.compare_exchange_weak(count, count - 1)) {
            return count == 0;
        }
    }
    return false;
}

} // namespace

void FailFrameAllocation(int count)
{
    g_failAfter.store(count < 0 ? -1 : count);
}

FrameBuffer::FrameBuffer(FrameBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{}

FrameBuffer& FrameBuffer::operator=(FrameBuffer&& other) noexcept
{
    if (this != &other) {
        Free();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

bool FrameBuffer::Allocate(size_t bytes)
{
    Free();
    // A size of zero is rejected first and does not use up the countdown.
    if (bytes == 0 || AllocationRefused()) {
        return false;
    }
    m_data = static_cast<BYTE*>(std::calloc(bytes, 1));
    m_size = m_data == nullptr ? 0 : bytes;
    return m_data != nullptr;
}

void FrameBuffer::Free()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}

} // namespace netlynx
