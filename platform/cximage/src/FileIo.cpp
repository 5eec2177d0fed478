// Whole-file reads and writes with POSIX calls.
#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::cximage {

namespace {

// Reads a whole file into a byte buffer and writes one back, holding the descriptor in an object
// that closes it on every early return. Both loops continue until all bytes are moved, because one
// call may handle fewer than asked, and they retry after a signal interrupts. Failures return
// false with a text in *error.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    bool Close()
    {
        // Gives up the descriptor before closing it, so the destructor cannot close the same
        // number again.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Reads errno, so it must run before another call can change it.
bool Fail(std::string* error, const char* what)
{
    *error = std::string(what) + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool ReadFileBytes(const std::string& path, size_t maxBytes, FileBytes* out, std::string* error)
{
    out->clear();
    // Non-blocking, so that a pipe or device under a picture's name is refused at once below
    // instead of waiting for a writer; regular files read as usual.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return Fail(error, "cannot open file");
    struct stat st {};
    // Queries the open descriptor, not the path, so the checks apply to the very file that is
    // read.
    if (::fstat(fd.Get(), &st) != 0)
        return Fail(error, "cannot read file");
    if (!S_ISREG(st.st_mode)) {
        *error = "not a file";
        return false;
    }
    // Tested before the buffer is sized, so an oversized file costs no memory; exactly maxBytes is
    // accepted.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        *error = "file too large";
        return false;
    }
    out->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out->size()) {
        const ssize_t n = ::read(fd.Get(), out->data() + done, out->size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(error, "cannot read file");
        if (n == 0)
            break; // the file shrank while reading: keep what is there
        done += static_cast<size_t>(n);
    }
    // If 1000 bytes were expected but the file ended at 600, the buffer shrinks to 600.
    out->resize(done);
    return true;
}

bool WriteFileBytes(const std::string& path, const FileBytes& bytes, std::string* error)
{
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.Get() < 0)
        return Fail(error, "cannot create file");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that moves nothing counts as a failure, as retrying could loop forever.
        if (n <= 0) {
            // The message is built first because closing and unlinking may overwrite errno.
            Fail(error, "cannot write file");
            fd.Close();
            ::unlink(path.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a delayed write error only on close, and the destructor would
    // discard it.
    if (!fd.Close()) {
        Fail(error, "cannot write file");
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

} // namespace platform::cximage
