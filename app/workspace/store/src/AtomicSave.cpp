// Saving a file through a temporary in its folder, renamed over the old file when complete.
#include "store/MeasurementFile.h"

#include "core/StringConv.h"
#include "win32/error.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::core::Utf8ToWide;
using platform::core::WideToUtf8;

constexpr int kNameAttempts = 100;
// Temporaries are named ".<name>.<number>.tmp" with a number below this bound.
constexpr unsigned kTemporaryNumbers = 1000000;
constexpr size_t kMaxNumberDigits = 6;
constexpr char kTemporarySuffix[] = ".tmp";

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

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary's path without its number: the folder part of path, then ".<name>.".
std::string TemporaryPrefix(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." +
           FileNameOf(path) + ".";
}

// Whether a folder entry is a temporary of the file named fileName.
bool IsTemporaryOf(const std::string& entry, const std::string& fileName)
{
    const std::string head = "." + fileName + ".";
    const size_t suffix = sizeof(kTemporarySuffix) - 1;
    if (entry.size() <= head.size() + suffix || entry.compare(0, head.size(), head) != 0 ||
        entry.compare(entry.size() - suffix, suffix, kTemporarySuffix) != 0)
        return false;
    const std::string digits = entry.substr(head.size(), entry.size() - head.size() - suffix);
    return digits.size() <= kMaxNumberDigits &&
           digits.find_first_not_of("0123456789") == std::string::npos;
}

// Removes the temporary at name unless it is not a regular file of this user or a save in
// progress holds it locked.
void RemoveIfStale(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    // The name is removed only while it still names the file that was checked and locked.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(name.c_str(), &named) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        (void)::unlink(name.c_str());
    ::close(fd);
}

void RemoveStaleTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string fileName = FileNameOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTemporaryOf(entry->d_name, fileName))
            stale.push_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        RemoveIfStale(folder + "/" + name);
}

// A new temporary beside a file that no one else has, with the old file's permissions (or the
// process's default ones for a new file). It stays locked while this object lives, so that no
// other save takes it for a stale one, and is removed with this object unless renamed.
class HeldTemporary {
public:
    explicit HeldTemporary(const std::string& path);
    ~HeldTemporary();
    HeldTemporary(const HeldTemporary&) = delete;
    HeldTemporary& operator=(const HeldTemporary&) = delete;

    const std::string& Name() const { return m_name; }
    void RenameOver(const std::string& path);

private:
    std::string m_name;
    int m_fd = -1;
    bool m_renamed = false;
};

HeldTemporary::HeldTemporary(const std::string& path)
{
    std::random_device seed;
    std::mt19937 random(seed());
    const std::string prefix = TemporaryPrefix(path);
    struct stat old {};
    const bool bHadOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        m_name = prefix + std::to_string(random() % kTemporaryNumbers) + kTemporarySuffix;
        m_fd = ::open(m_name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        if (errno != EEXIST)
            ThrowErrno(errno, path);
    }
    if (m_fd < 0)
        ThrowErrno(EEXIST, path);
    (void)::flock(m_fd, LOCK_EX);
    if (bHadOld)
        (void)::fchmod(m_fd, old.st_mode & 07777);
}

HeldTemporary::~HeldTemporary()
{
    if (!m_renamed)
        (void)::unlink(m_name.c_str());
    ::close(m_fd);
}

void HeldTemporary::RenameOver(const std::string& path)
{
    if (::rename(m_name.c_str(), path.c_str()) != 0)
        ThrowErrno(errno, path);
    m_renamed = true;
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
        CArchive ar(&file, CArchive::store, kMeasurementArchiveBuffer);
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

// A file or archive exception about a temporary of path names path instead.
void NameTheFile(CException* e, const CString& path)
{
    CStringW* pName = nullptr;
    if (auto* pFile = dynamic_cast<CFileException*>(e))
        pName = &pFile->m_strFileName;
    else if (auto* pArchive = dynamic_cast<CArchiveException*>(e))
        pName = &pArchive->m_strFileName;
    if (pName == nullptr)
        return;
    const std::string named = FileNameOf(WideToUtf8(pName->GetString()));
    if (named.empty() || IsTemporaryOf(named, FileNameOf(WideToUtf8(path.GetString()))))
        *pName = path;
}

} // namespace

void SaveMeasurementFileAtomically(const CString& path,
                                   const std::function<void(CArchive&)>& writer)
{
    const std::string target = WideToUtf8(path.GetString());
    RemoveStaleTemporaries(target);
    try {
        HeldTemporary temp(target);
        WriteTemporary(temp.Name(), writer);
        temp.RenameOver(target);
    } catch (CException* e) {
        NameTheFile(e, path);
        throw;
    }
    SyncFolder(FolderOf(target));
}

BOOL SaveFileThroughTemporary(const CString& path,
                              const std::function<bool(const CString& temporary)>& write)
{
    const std::string target = WideToUtf8(path.GetString());
    RemoveStaleTemporaries(target);
    try {
        HeldTemporary temp(target);
        if (!write(CString(Utf8ToWide(temp.Name()).c_str())))
            return FALSE;
        temp.RenameOver(target);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    SyncFolder(FolderOf(target));
    return TRUE;
}
