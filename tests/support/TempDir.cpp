// Temporary folders for tests.
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

std::wstring ToWide(const std::string& utf8)
{
    // Test paths are ASCII (mkdtemp template below); tests that need other characters build
    // their names with the platform's converters.
    return std::wstring(utf8.begin(), utf8.end());
}

} // namespace

// mkdtemp fills in the XXXXXX inside the string it is given and creates the folder, so pattern
// holds the real path only after the call.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lumivue-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error_code these calls report filesystem errors there instead of throwing, which a
    // destructor must not do.
    std::error_code ignored;
    // A test may have taken write permission from the folder; without it the entries inside could
    // not be deleted. Only the top folder is restored, not subfolders.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::wstring TempDir::WideFolder() const
{
    // The trailing slash lets callers append a file name directly.
    return ToWide(m_path.string() + "/");
}

std::wstring TempDir::WidePath(const std::string& name) const
{
    return ToWide((m_path / name).string());
}

std::wstring TempDir::WriteFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return WidePath(name);
}

std::string TempDir::ReadFile(const std::string& name) const
{
    // A file that cannot be opened yields an empty string, just like an empty file.
    std::ifstream in(m_path / name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The extension includes its dot and is compared case-sensitively. The order is whatever the
// directory gives, and a folder that cannot be opened yields an empty list.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const wchar_t* extension)
{
    std::vector<std::wstring> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == extension)
            files.push_back(entry.path().wstring());
    return files;
}

} // namespace testsupport
