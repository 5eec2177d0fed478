// What the stand-in installers share.
#include "InstallerSupport.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "core/TextFields.h"
#include "win32/profile.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace installers {

namespace fs = std::filesystem;
using platform::core::Utf8ToWide;
using platform::core::WideToUtf8;

fs::path ProgramFolder()
{
    // The platform's wide text becomes UTF-8, so callers can join file names to it as an ordinary
    // path.
    return fs::path(WideToUtf8(platform::core::ProgramFolder()));
}

std::string IniValue(const fs::path& file, const char* section, const char* key)
{
    wchar_t value[4096] = {};
    GetPrivateProfileStringW(Utf8ToWide(section).c_str(), Utf8ToWide(key).c_str(), L"", value, 4096,
                             Utf8ToWide(file.string()).c_str());
    return WideToUtf8(platform::core::TrimBlanks(value));
}

fs::path ExpandHome(const std::string& path)
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && (path == "~" || path.rfind("~/", 0) == 0)) {
        // For "~/apps" two characters are skipped, leaving "apps"; for "~" alone one is, leaving
        // nothing to add. The slash has to go too, because joining an absolute path would replace
        // the home folder.
        return fs::path(home) / path.substr(path.size() > 1 ? 2 : 1);
    }
    return fs::path(path);
}

bool ReplaceFile(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    // The process id keeps two installers running at once from sharing a staging file. Its place
    // beside target is there because rename cannot cross file systems.
    const fs::path staging = target.string() + ".installing-" + std::to_string(getpid());
    fs::copy_file(source, staging, fs::copy_options::overwrite_existing, error);
    if (!error) {
        // The permissions are set before the rename, so target does not appear with new content
        // and the wrong mode.
        fs::permissions(staging, fs::status(source).permissions(), error);
    }
    if (!error) {
        fs::rename(staging, target, error);
    }
    if (error) {
        fs::remove(staging, error);
        return false;
    }
    return true;
}

} // namespace installers
