// The shared MIME type and desktop entry of a file-type association.
#include "DesktopIntegration.h"

#include "core/XmlText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Installs, removes and checks a per-user file association made of two files, one for the MIME
// type and one for the desktop entry. An extension is first checked and lowered, then combined
// with the user's data folder into both paths, so installing, removing and checking agree on the
// names. Installing finishes its checks and the quoting of the program path before it touches the
// disk, then creates folders, replaces each file through a rename and runs the cache tools. No
// state is kept between calls; the environment and the file system are read afresh each time.
extern char** environ;

namespace shell {

namespace {

constexpr char kProgramName[] = "Lumivue";
constexpr char kFilePrefix[] = "lumivue-";

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A relative or empty HOME is passed over in favour of the password database; an empty result
// means neither gave an absolute path.
std::string HomeFolder()
{
    std::string home = EnvironmentValue("HOME");
    if (!home.empty() && home.front() == '/')
        return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    // The strings of the passwd entry point into this buffer, so pw_dir has to be copied into the
    // returned string before the buffer goes.
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || entry.pw_dir == nullptr || entry.pw_dir[0] != '/')
        return std::string();
    return entry.pw_dir;
}

// Creates path and the folders above it that are missing; new folders are private to the user,
// as the data folder's own rules ask.
bool CreateFolders(const std::string& path)
{
    // The search starts at 1 to skip the root slash. "/a/b" makes "/a", then finds no further
    // slash, so substr takes the whole path and the loop ends after making it.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir also reports EEXIST for a plain file, so only this check proves that the last
    // component is a folder.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so each round continues from the bytes already
        // done.
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// Replaces the file at path by one holding text, through a temporary file in the same folder,
// so that a reader sees either the old file or the whole new one.
bool ReplaceFile(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    // mkstemp writes the chosen name over the X characters in place; the rename and unlink below
    // rely on that.
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file readable by its owner only, hence the wider mode before it takes
    // its final name.
    bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, text);
    // close comes first in the expression so that the descriptor is released even after a failed
    // write; its own error also stops the rename.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Runs program (looked up on PATH) with one argument and waits for it; its output is discarded.
// A program that is not installed is skipped.
void RunIfPresent(const char* program, const std::string& argument)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string name = program;
    std::string arg = argument;
    // argv needs writable strings, which is why the program name and the argument are copied
    // first.
    char* argv[] = {name.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int status = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0)
        return;
    // Waiting reaps the child and means the cache is finished before the caller goes on. The exit
    // status is not examined.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void RebuildCaches(const std::string& dataFolder)
{
    RunIfPresent("update-mime-database", dataFolder + "/mime");
    RunIfPresent("update-desktop-database", dataFolder + "/applications");
}

// Plain ASCII ranges keep the locale out of it. With '/', '.', '<', '&' and ';' excluded, a name
// can go unescaped into a path, a glob, XML and the MimeType list.
bool IsExtensionCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '+';
}

// The extension without its dot, in lower case; empty when it is not a valid extension.
std::string ExtensionName(const std::string& extension)
{
    // Rejects "" and a lone ".". ".TIF" gives "tif", while ".tar.gz" gives an empty name because
    // of its second dot.
    if (extension.size() < 2 || extension.front() != '.')
        return std::string();
    std::string name;
    for (char c : extension.substr(1)) {
        if (!IsExtensionCharacter(c))
            return std::string();
        name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name;
}

std::string MimePackageText(const std::string& mimeType, const std::string& name,
                            const std::string& typeName)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           mimeType + "\">\n    <comment>" + platform::core::EscapeXml(typeName) +
           "</comment>\n    <glob pattern=\"*." + name + "\"/>\n  </mime-type>\n</mime-info>\n";
}

// The entry only serves the association, as the shell registration does on the other
// platform, so it stays out of the application menus.
std::string DesktopEntryText(const std::string& exec, const std::string& mimeType)
{
    return std::string("[Desktop Entry]\nType=Application\nName=") + kProgramName +
           "\nExec=" + exec + "\nMimeType=" + mimeType + ";\nTerminal=false\nNoDisplay=true\n";
}

} // namespace

std::string UserDataFolder()
{
    std::string data = EnvironmentValue("XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/')
        return data;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

// Works in two passes because a reader undoes the string escapes first and the quoting second. A
// single backslash becomes two in the first pass and four in the second; '$' becomes "\$" and then
// "\\$"; "50%" becomes "50%%".
bool QuoteExecArgument(const std::string& utf8, std::string* quoted)
{
    std::string argument = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            argument += '\\';
        if (c == '%')
            argument += '%';
        argument += c;
    }
    argument += '"';
    quoted->clear();
    for (char c : argument) {
        // Where char is signed, the bytes of non-ASCII UTF-8 are negative and would pass for
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            *quoted += "\\\\";
            break;
        case '\t':
            *quoted += "\\t";
            break;
        case '\n':
            *quoted += "\\n";
            break;
        case '\r':
            *quoted += "\\r";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                quoted->clear();
                return false;
            }
            *quoted += c;
        }
    }
    return true;
}

bool BuildExecLine(const std::string& programPath, std::string* line)
{
    line->clear();
    if (programPath.empty() || programPath.front() != '/')
        return false;
    // The file placeholder is added after quoting, so its '%' is not doubled and it stays outside
    // the quotes: /opt/a b/x gives "/opt/a b/x" %f.
    std::string quoted;
    if (!QuoteExecArgument(programPath, &quoted))
        return false;
    *line = quoted + " %f";
    return true;
}

bool AssociationFiles(const std::string& extension, std::string* mimePackage,
                      std::string* desktopEntry)
{
    // The lowered name makes ".JPG" and ".jpg" share one pair of files. On failure neither output
    // is changed.
    const std::string name = ExtensionName(extension);
    const std::string data = UserDataFolder();
    if (name.empty() || data.empty())
        return false;
    *mimePackage = data + "/mime/packages/" + kFilePrefix + name + ".xml";
    *desktopEntry = data + "/applications/" + kFilePrefix + name + ".desktop";
    return true;
}

bool InstallDesktopAssociation(const std::string& extension, const std::string& typeName,
                               const std::string& programPath)
{
    std::string package, entry, exec;
    if (!AssociationFiles(extension, &package, &entry) || !BuildExecLine(programPath, &exec))
        return false;
    // AssociationFiles has already succeeded with the same inputs, so neither the folder nor the
    // name is expected to be empty here.
    const std::string data = UserDataFolder();
    const std::string name = ExtensionName(extension);
    const std::string mimeType = "application/x-" + name;
    if (!CreateFolders(data + "/mime/packages") || !CreateFolders(data + "/applications"))
        return false;
    if (!ReplaceFile(package, MimePackageText(mimeType, name, typeName)) ||
        !ReplaceFile(entry, DesktopEntryText(exec, mimeType)))
        return false;
    RebuildCaches(data);
    return true;
}

bool RemoveDesktopAssociation(const std::string& extension)
{
    std::string package, entry;
    if (!AssociationFiles(extension, &package, &entry))
        return false;
    // Two separate statements, so that a failure on the first file does not keep the second from
    // being removed; the caches are rebuilt either way.
    const bool packageRemoved = RemoveFile(package);
    const bool entryRemoved = RemoveFile(entry);
    RebuildCaches(UserDataFolder());
    return packageRemoved && entryRemoved;
}

// Only presence is checked, not content: an entry that names another program path still counts as
// installed.
bool IsDesktopAssociationInstalled(const std::string& extension)
{
    std::string package, entry;
    return AssociationFiles(extension, &package, &entry) && IsRegularFile(package) &&
           IsRegularFile(entry);
}

} // namespace shell
