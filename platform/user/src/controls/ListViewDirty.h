// The parts of a list view's widget that follow its state.
#pragma once

#include "controls/Control.h"

namespace platform::user {

inline constexpr unsigned kLvDirtyItems = kDirtyFirstOwn << 0;
inline constexpr unsigned kLvDirtySelection = kDirtyFirstOwn << 1;
inline constexpr unsigned kLvDirtyColumns = kDirtyFirstOwn << 2;
inline constexpr unsigned kLvDirtyView = kDirtyFirstOwn << 3;
inline constexpr unsigned kLvDirtyColors = kDirtyFirstOwn << 4;
inline constexpr unsigned kLvDirtyEnsure = kDirtyFirstOwn << 5;

} // namespace platform::user
