// Where a movie's bytes go: the file, or a stand-in that tests inspect.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <memory>

namespace platform::vfw {

// Positional writes; a write past the end extends the file. Bound to one thread at a time.
class AviSink {
public:
    virtual ~AviSink();
    // false when the bytes could not all be written (the last error tells why).
    virtual bool WriteAt(uint64_t offset, const void* data, size_t bytes) = 0;
    // Cuts the movie to size bytes (never longer); false when it cannot.
    virtual bool Truncate(uint64_t size) = 0;
};

// A file created (or truncated) on construction through the kernel file functions.
class AviFileSink final : public AviSink {
public:
    // nullptr with the last error set when the file cannot be created.
    static std::unique_ptr<AviFileSink> Create(LPCWSTR path);
    ~AviFileSink() override;
    AviFileSink(const AviFileSink&) = delete;
    AviFileSink& operator=(const AviFileSink&) = delete;

    bool WriteAt(uint64_t offset, const void* data, size_t bytes) override;
    bool Truncate(uint64_t size) override;

private:
    explicit AviFileSink(HANDLE file) : m_file(file) {}

    HANDLE m_file;
    uint64_t m_position = 0;
};

} // namespace platform::vfw
