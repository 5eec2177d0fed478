// A private temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder with a trailing '/', as the system's folder strings carry it.
    std::wstring WideFolder() const;
    // A file inside the folder, as a wide path.
    std::wstring WidePath(const std::string& name) const;
    // Writes raw bytes into a file inside the folder and returns its wide path.
    std::wstring WriteFile(const std::string& name, const std::string& bytes) const;
    // Reads a whole file inside the folder; empty when missing.
    std::string ReadFile(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// The files of a folder whose names end in the extension (".avi"), in no particular order;
// none when the folder is missing.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const wchar_t* extension);

} // namespace testsupport
