// DeviceBuffer: one heap block of a device object (a frame buffer or a table) that knows its
// size, so every copy into it can be checked against it.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <initializer_list>
#include <memory>

namespace pixlynx::device {

// Single owner; not thread-safe (its device object says which lock guards it).
class DeviceBuffer {
public:
    // Replaces the block with one of size bytes (zero-filled when zero is set). Returns false
    // and leaves the buffer empty when the allocation fails.
    bool Allocate(size_t size, bool zero = true);
    void Free();

    BYTE* Data() { return m_data.get(); }
    const BYTE* Data() const { return m_data.get(); }
    size_t Size() const { return m_size; }
    bool Empty() const { return m_data == nullptr; }

private:
    std::unique_ptr<BYTE[]> m_data;
    size_t m_size = 0;
};

// One buffer of an allocation that must succeed as a whole.
struct PlannedBuffer {
    DeviceBuffer* target; // null: left out
    size_t size;
    bool zero;
};

// Allocates every buffer of the list at its size, or none: on a failure every target keeps its
// old block and the result is false.
bool AllocateAll(std::initializer_list<PlannedBuffer> plan);

} // namespace pixlynx::device
