// Setup.exe, the application installer of the medium: it installs the medium's application
// files (the folder "Program" beside it) into the folder that the setting InstallFolder of
// section [Setup] in "Setup.ini" beside it names ("~/" stands for the home folder).
//
//   Setup.exe [/VERYSILENT]
// Without /VERYSILENT it tells each file it installs; errors always go to standard error.
// Exit status: 0 installed, 1 an unknown option, 2 no install folder set, 3 no application files
// on the medium, 4 a file or folder that could not be written.
#include "InstallerSupport.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

enum Status { kInstalled = 0, kBadOption = 1, kNoFolder = 2, kNoFiles = 3, kWriteFailed = 4 };

struct Options {
    bool silent = false;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "/VERYSILENT") == 0) {
            options->silent = true;
        } else {
            std::fprintf(stderr, "Setup: unknown option %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// One entry of the application files into the install folder; false on failure.
bool InstallEntry(const fs::directory_entry& entry, const fs::path& source, const fs::path& target,
                  bool silent)
{
    std::error_code error;
    // Lexically: a link stands for itself, not for what it points at.
    const fs::path relative = entry.path().lexically_relative(source);
    const fs::path destination = target / relative;
    if (!silent) {
        std::printf("Installing %s\n", relative.c_str());
    }
    if (entry.is_symlink(error)) {
        fs::remove(destination, error);
        fs::copy_symlink(entry.path(), destination, error);
    } else if (entry.is_directory(error)) {
        fs::create_directories(destination, error);
    } else if (!installers::ReplaceFile(entry.path(), destination)) {
        return false;
    }
    if (error) {
        std::fprintf(stderr, "Setup: cannot write %s: %s\n", destination.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

int Install(const fs::path& source, const fs::path& target, bool silent)
{
    std::error_code error;
    fs::create_directories(target, error);
    if (error) {
        std::fprintf(stderr, "Setup: cannot create %s: %s\n", target.c_str(),
                     error.message().c_str());
        return kWriteFailed;
    }
    int files = 0;
    for (auto it = fs::recursive_directory_iterator(source, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!InstallEntry(*it, source, target, silent)) {
            std::fprintf(stderr, "Setup: installing %s failed\n", it->path().c_str());
            return kWriteFailed;
        }
        std::error_code kind;
        files += it->is_directory(kind) ? 0 : 1;
    }
    if (error) {
        std::fprintf(stderr, "Setup: cannot read %s: %s\n", source.c_str(),
                     error.message().c_str());
        return kWriteFailed;
    }
    if (!silent) {
        std::printf("Installed %d files into %s\n", files, target.c_str());
    }
    return kInstalled;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        return kBadOption;
    }
    const fs::path folder = installers::ProgramFolder();
    const std::string setting =
        installers::IniValue(folder / "Setup.ini", "Setup", "InstallFolder");
    if (setting.empty()) {
        std::fprintf(stderr, "Setup: %s names no InstallFolder in [Setup]\n",
                     (folder / "Setup.ini").c_str());
        return kNoFolder;
    }
    const fs::path source = folder / "Program";
    std::error_code error;
    if (!fs::is_directory(source, error)) {
        std::fprintf(stderr, "Setup: the medium has no application files in %s\n", source.c_str());
        return kNoFiles;
    }
    return Install(source, installers::ExpandHome(setting), options.silent);
}
