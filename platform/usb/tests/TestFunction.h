// The device function of the bus's own tests: no camera, just enough to drive the pipes.
#pragma once

#include "usb/SimFunction.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::usb::test {

// Byte i of frame s is (s + i) mod 256.
class CountingFrame : public SimFrame {
public:
    CountingFrame(size_t bytes, uint32_t sequence) : m_bytes(bytes), m_sequence(sequence) {}
    size_t Bytes() const override { return m_bytes; }
    void Read(size_t offset, uint8_t* out, size_t count) const override
    {
        for (size_t i = 0; i < count; ++i) {
            out[i] = static_cast<uint8_t>(m_sequence + offset + i);
        }
    }

private:
    size_t m_bytes;
    uint32_t m_sequence;
};

// The device function of these tests. A command starting with 'Q' is answered with itself; 'S'
// streams frames of the u32 size at bytes 1-4 (0 stops) with the frame period in milliseconds
// at byte 5; 'T' switches triggered mode on (byte 1 set) or off; 'P' adds a trigger; 'R' is
// refused.
class TestFunction : public SimFunction {
public:
    bool RefusesCommand(std::span<const uint8_t> data) override { return data[0] == 'R'; }
    std::optional<std::pair<Reply, size_t>> Command(std::span<const uint8_t> data) override
    {
        std::lock_guard lock(m_lock);
        switch (data[0]) {
        case 'Q': {
            Reply reply{};
            const size_t count = std::min(data.size(), reply.size());
            std::memcpy(reply.data(), data.data(), count);
            return std::pair(reply, count);
        }
        case 'S':
            std::memcpy(&m_stream.frameBytes, data.data() + 1, 4);
            m_stream.running = m_stream.frameBytes != 0;
            m_stream.period = std::chrono::milliseconds(data[5]);
            break;
        case 'T':
            m_stream.triggered = data[1] != 0;
            break;
        case 'P':
            ++m_stream.triggers;
            break;
        default:
            break;
        }
        return std::nullopt;
    }
    StreamState Stream() const override
    {
        std::lock_guard lock(m_lock);
        return m_stream;
    }
    std::shared_ptr<const SimFrame> StartFrame(uint32_t sequence) override
    {
        std::lock_guard lock(m_lock);
        if (m_stream.triggered) {
            --m_stream.triggers;
        }
        return std::make_shared<CountingFrame>(m_stream.frameBytes, sequence);
    }

private:
    mutable std::mutex m_lock;
    StreamState m_stream;
};

// True when frame holds the bytes of frame sequence.
inline bool IsFrame(const std::vector<uint8_t>& frame, size_t bytes, uint32_t sequence)
{
    for (size_t i = 0; i < bytes; ++i) {
        if (frame[i] != static_cast<uint8_t>(sequence + i)) {
            return false;
        }
    }
    return true;
}

} // namespace platform::usb::test
