// Names shared by all processes of the user (the single-instance mutex): a name is held while a
// process keeps its claim, through a lock file in the per-user runtime folder.
#pragma once

#include <memory>
#include <string>

namespace platform::user::ipc {

// Claims the name for this process. *heldElsewhere tells whether another process of the user
// held it already. The claim lasts while the returned holder lives; nullptr (and no claim) when
// the runtime folder cannot be used. Thread-safe.
std::shared_ptr<void> ClaimUserWideName(const std::wstring& name, bool* heldElsewhere);

} // namespace platform::user::ipc
