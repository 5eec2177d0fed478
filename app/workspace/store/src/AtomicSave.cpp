// Saving a file through a temporary in its folder, renamed over the old file when complete.
#include "store/MeasurementFile.h"

#include "core/StringConv.h"
#include "win32/error.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::core::Utf8ToWide;
using platform::core::WideToUtf8;

constexpr int kNameAttempts = 100;

[[noreturn]] void ThrowErrno(int err, const std::string& path)
{
    CFileException::ThrowOsError(static_cast<LONG>(platform::core::ErrorFromErrno(err)),
                                 Utf8ToWide(path).c_str());
    AfxThrowFileException(CFileException::generic, -1, Utf8ToWide(path).c_str());
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a new file beside path that no one else has, with the old file's permissions (or
// the process's default ones for a new file), and returns its name.
std::string CreateTemporaryBeside(const std::string& path)
{
    std::random_device seed;
    std::mt19937 random(seed());
    const size_t slash = path.rfind('/');
    const std::string prefix =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." +
        path.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    struct stat old {};
    const bool bHadOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = prefix + std::to_string(random() % 1000000u) + ".tmp";
        const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            ThrowErrno(errno, name);
        }
        if (bHadOld)
            (void)::fchmod(fd, old.st_mode & 07777);
        ::close(fd);
        return name;
    }
    ThrowErrno(EEXIST, prefix);
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

void WriteTemporary(const std::string& temp, const std::function<void(CArchive&)>& writer)
{
    const std::wstring wide = Utf8ToWide(temp);
    CFile file;
    CFileException error;
    if (!file.Open(wide.c_str(), CFile::modeReadWrite | CFile::shareExclusive, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, wide.c_str());
    try {
        CArchive ar(&file, CArchive::store, 4096);
        try {
            writer(ar);
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
        file.Flush();
        file.Close();
    } catch (...) {
        file.Abort();
        throw;
    }
}

} // namespace

void SaveMeasurementFileAtomically(const CString& path,
                                   const std::function<void(CArchive&)>& writer)
{
    const std::string target = WideToUtf8(path.GetString());
    const std::string temp = CreateTemporaryBeside(target);
    try {
        WriteTemporary(temp, writer);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            ThrowErrno(errno, target);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    SyncFolder(FolderOf(target));
}
