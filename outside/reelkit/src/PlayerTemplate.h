// The player window's dialog template and the class of its picture area.
#pragma once

#include "win32/resource.h"

namespace reelkit {

inline constexpr const wchar_t* kPictureClass = L"ReelkitPicture";
inline constexpr const wchar_t* kPlayerCaption = L"AVI Player";

platform::user::DialogTemplate PlayerTemplate();
// Registers the picture area's class once; its window data (GWLP_USERDATA of the dialog) is
// the player.
void RegisterPictureClass();

} // namespace reelkit
