// FrameBuffer: one zeroed buffer of a camera object, sized once for the camera's largest
// frame. Large buffers come from calloc as untouched zero pages, so a camera whose sensor is
// large costs memory only where frames really land.
//
// Tests make a chosen allocation fail (FailFrameAllocation) to follow the failure paths.
// Not thread-safe: a buffer is allocated and freed by its owner's thread while no frame uses it.
#pragma once

#include "win32/types.h"

#include <cstddef>

namespace netlynx {

class FrameBuffer {
public:
    FrameBuffer() = default;
    ~FrameBuffer() { Free(); }
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;
    FrameBuffer(FrameBuffer&& other) noexcept;
    FrameBuffer& operator=(FrameBuffer&& other) noexcept;

    // A buffer of bytes zero bytes in place of the old one; false (and no buffer) when the
    // allocation fails.
    bool Allocate(size_t bytes);
    // Allocates only when there is no buffer yet; false when that allocation fails.
    bool Ensure(size_t bytes) { return m_data != nullptr || Allocate(bytes); }
    void Free();

    BYTE* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    BYTE* m_data = nullptr;
    size_t m_size = 0;
};

// The allocation after the next count ones fails (count 0: the next one); a negative count
// lets every allocation succeed again. Thread-safe.
void FailFrameAllocation(int count);

} // namespace netlynx
