// Finding the data sources in the manager's source folder.
#include "SourceList.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "win32/module.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform::twain {

namespace {

// Turns a folder into a sorted list of usable sources: the walk collects candidate paths by
// extension, the paths are sorted, and each library is then loaded briefly to ask for its
// identity. Candidates that fail to load or to answer are dropped without an error. No state is
// kept between calls, so a new search loads the libraries again.
constexpr wchar_t kSourceFolderName[] = L"twain_32/";

bool HasSourceExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can give for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ds";
}

// The identity the library at path reports, or false when it is no data source.
bool ReadIdentity(const std::wstring& path, TW_IDENTITY* application, TW_IDENTITY* identity)
{
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) {
        return false;
    }
    auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(module, "DS_Entry"));
    TW_IDENTITY answer{};
    const bool ok = entry != nullptr &&
                    entry(application, DG_CONTROL, DAT_IDENTITY, MSG_GET, &answer) == TWRC_SUCCESS;
    FreeLibrary(module);
    if (!ok) {
        return false;
    }
    *identity = answer;
    identity->Id = 0;
    return true;
}

} // namespace

std::wstring SourceFolder()
{
    return platform::core::ProgramFolder() + kSourceFolderName;
}

std::vector<SourceFile> FindSources(const std::wstring& folder, TW_IDENTITY* application)
{
    std::vector<std::wstring> candidates;
    std::error_code error;
    const std::filesystem::path root(platform::core::WideToUtf8(folder));
    // An error from opening or advancing ends the walk; candidates found up to then are still
    // tried.
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && HasSourceExtension(it->path())) {
            candidates.push_back(platform::core::Utf8ToWide(it->path().string()));
        }
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<SourceFile> sources;
    for (const std::wstring& path : candidates) {
        SourceFile source;
        source.path = path;
        if (ReadIdentity(path, application, &source.identity)) {
            sources.push_back(source);
        }
    }
    return sources;
}

bool SameProductName(const TW_IDENTITY& source, const TW_IDENTITY& wanted)
{
    // The bound also covers a name that fills its field without a terminator. Case matters.
    return std::strncmp(source.ProductName, wanted.ProductName, sizeof(TW_STR32)) == 0;
}

} // namespace platform::twain
