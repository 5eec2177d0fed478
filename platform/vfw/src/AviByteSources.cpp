// The byte sources of the movie reader: a file opened for reading, or a copy in memory.
#include "AviByteSources.h"

#include "core/StringConv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform::vfw {

// Gives the movie reader positioned reads over two kinds of backing: a descriptor read with pread,
// or a vector holding its own copy of the caller's bytes. Both ReadAt versions check the whole
// range first and return true only when every requested byte has been delivered. Neither keeps a
// read position, so offsets may come in any order.
AviByteSource::~AviByteSource() = default;

namespace {

class FileSource final : public AviByteSource {
public:
    FileSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    ~FileSource() override { ::close(m_fd); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint64_t Size() const override { return m_size; }

    bool ReadAt(uint64_t offset, size_t bytes, uint8_t* out) override
    {
        // Subtracting rather than adding avoids wrap-around: with a size of 100 and an offset of
        // 90, bytes may be at most 10. The first test keeps the difference from going below zero.
        if (offset > m_size || bytes > m_size - offset)
            return false;
        while (bytes > 0) {
            const ssize_t got = ::pread(m_fd, out, bytes, static_cast<off_t>(offset));
            // Zero means the file now ends before the size taken at opening; without this exit the
            // loop would never finish.
            if (got <= 0)
                return false;
            out += got;
            offset += static_cast<uint64_t>(got);
            bytes -= static_cast<size_t>(got);
        }
        return true;
    }

private:
    int m_fd;
    uint64_t m_size;
};

class MemorySource final : public AviByteSource {
public:
    MemorySource(const uint8_t* data, size_t bytes) : m_bytes(data, data + bytes) {}

    uint64_t Size() const override { return m_bytes.size(); }

    bool ReadAt(uint64_t offset, size_t bytes, uint8_t* out) override
    {
        if (offset > m_bytes.size() || bytes > m_bytes.size() - offset)
            return false;
        // An empty vector may have a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (bytes > 0)
            std::memcpy(out, m_bytes.data() + offset, bytes);
        return true;
    }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace

std::unique_ptr<AviByteSource> OpenFileSource(LPCWSTR path)
{
    const std::string name = core::WideToUtf8(path);
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    // Only a regular file has an st_size that can serve as the readable length.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, static_cast<uint64_t>(info.st_size));
}

std::unique_ptr<AviByteSource> MakeMemorySource(const uint8_t* data, size_t bytes)
{
    return std::make_unique<MemorySource>(data, bytes);
}

} // namespace platform::vfw
