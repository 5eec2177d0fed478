// A fresh folder per test for the file, folder and module tests, removed with its contents.
#pragma once

#include "core/StringConv.h"
#include "win32/file.h"
#include "win32/handle.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::core::testing {

// Gives a test its own folder under the temporary folder and removes it with its contents when the
// object ends. Names passed in are relative to that folder and may contain "/". The helpers read
// and write through the standard library, so they can check the platform's file calls
// independently. The small handle owner further down serves the same tests.
class TestFolder {
public:
    TestFolder()
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corefiles-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        // On failure m_root stays empty, which Ok() reports and which makes the destructor do
        // nothing.
        if (made)
            m_root = made;
    }
    ~TestFolder()
    {
        // With an error code the permission changes and the removal report failures there instead
        // of throwing, since cleanup must not end the test program.
        std::error_code ignored;
        if (!m_root.empty()) {
            // Leave no read-only corner behind that would stop the removal.
            for (auto& entry : std::filesystem::recursive_directory_iterator(m_root, ignored))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            std::filesystem::remove_all(m_root, ignored);
        }
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    bool Ok() const { return !m_root.empty(); }
    // The UTF-8 path of name inside the folder ("" for the folder itself).
    std::string Posix(const std::string& name = "") const
    {
        return name.empty() ? m_root : m_root + "/" + name;
    }
    std::wstring Path(const std::string& name = "") const { return Utf8ToWide(Posix(name)); }

    void WriteFile(const std::string& name, const std::string& contents) const
    {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement. Existing contents are replaced.
        std::ofstream(Posix(name), std::ios::binary) << contents;
    }
    // A file that cannot be opened reads as an empty string, so use Exists to tell a missing file
    // from an empty one.
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(Posix(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Posix(name)); }
    void MakeFolder(const std::string& name) const
    {
        std::filesystem::create_directories(Posix(name));
    }

private:
    std::string m_root;
};

// Closes a handle at the end of a scope.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : m_handle(handle) {}
    ~ScopedHandle()
    {
        // Depending on the call, failure is reported as null or as INVALID_HANDLE_VALUE, so
        // neither is closed.
        if (m_handle && m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    // A copy would close the same handle a second time.
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE Get() const { return m_handle; }
    bool Valid() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace platform::core::testing
