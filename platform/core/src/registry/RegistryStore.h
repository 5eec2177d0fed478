// The registry file of the user and the one in-memory copy of it that the process works on.
//
// Every operation runs under the process's mutex and an flock on "<file>.lock" (shared to read,
// exclusive to change). Before it runs, the copy is re-read when the file changed since the
// process last read or wrote it, so processes see each other's writes. A change is written at
// once through a temporary file, fsync and rename. A file that is not well formed loads up to
// its first fault; before it is first replaced, its bytes are kept as "<file>.corrupt".
// Thread-safe.
#pragma once

#include "registry/RegistryTree.h"

#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace platform::core::registry {

// The file: $SCOPYRA_REGISTRY_FILE, else ${XDG_CONFIG_HOME:-$HOME/.config}/scopyra/registry.
std::string RegistryFilePath();

class RegistryStore {
public:
    // Both return the operation's error code, or the error that kept it from running.
    using Reader = std::function<LONG(RegTree&)>;
    // Sets changed when it modified the tree; the file is then written.
    using Writer = std::function<LONG(RegTree&, bool& changed)>;

    static RegistryStore& Instance();

    LONG Read(const Reader& reader);
    LONG Write(const Writer& writer);

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        struct timespec modified = {};
        struct timespec changed = {};
        bool operator==(const Stamp& other) const;
    };
    static Stamp StampOf(const std::string& path);

    LONG Refresh(const std::string& path, bool forWriting);
    LONG Save(const std::string& path);
    LONG KeepCorruptCopy(const std::string& path);

    std::mutex m_mutex;
    RegTree m_tree;
    std::string m_path; // the file the copy came from; empty until the first load
    Stamp m_stamp;
    bool m_corrupt = false; // the file had a fault when the copy was read
};

} // namespace platform::core::registry
