// What the controls that show image lists read from them. Thread-safe.
#pragma once

#include "win32/commctrl.h"

#include <QImage>
#include <QSize>

namespace platform::user {

// The image (ARGB32, transparent where the list's mask is set); null for a bad list or index.
QImage ImageListImage(HIMAGELIST list, int index);
// The image size of the list; empty for a bad list.
QSize ImageListSize(HIMAGELIST list);

} // namespace platform::user
