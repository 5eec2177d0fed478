// The player of the process, for tests that drive it through its window.
#pragma once

#include "PlayerWindow.h"

namespace reelkit {

// Null before the first AVIPLAYER_Play (and after new folders were given).
PlayerWindow* CurrentPlayer();

} // namespace reelkit
