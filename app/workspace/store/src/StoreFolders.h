// The history store's folder and file primitives on the private runtime folder. None of them
// follows a symbolic link.
#pragma once

#include <string>

namespace storeimpl {

// Makes path a folder of this user with mode 0700. An existing real folder of this user is
// used (and made private); a link or file of that name is removed first. bCreated tells
// whether the folder was made here. False when there is no such folder afterwards.
bool MakePrivateFolder(const std::string& path, bool& bCreated);
// Removes whatever is at path unless it is a folder, so that a new file can be created there.
void ClearFileName(const std::string& path);
// Removes the entry at path: rmdir for a real folder, unlink for anything else (a link itself,
// never its target). True when it is gone.
bool RemoveEntry(const std::string& path);

} // namespace storeimpl
