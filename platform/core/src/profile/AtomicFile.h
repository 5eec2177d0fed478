// Whole-file reads and crash-safe whole-file replacement, shared by the settings stores.
#pragma once

#include <string>
#include <string_view>

namespace platform::core {

// Reads a regular file completely. Returns 0, or the errno value of the failure (ENOENT when
// missing, EINVAL when the path names something other than a regular file).
int ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the file at path (or creates it) with bytes. The bytes go to a new file in the same
// folder, are flushed to disk and renamed over the old file, so a reader or a crash sees the
// old content or the new one, never a part. A symbolic link is followed and its target
// replaced. An existing file keeps its permissions; a file without any write permission is
// refused (EACCES) as a read-only file, whoever the caller is. syncFolder also flushes the
// folder entry after the rename. Returns 0 or the errno value of the failure; on failure the
// old file is untouched.
int ReplaceWholeFile(const std::string& path, std::string_view bytes, bool syncFolder);

} // namespace platform::core
