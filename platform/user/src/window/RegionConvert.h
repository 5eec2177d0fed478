// Conversions between the drawing layer's regions (HRGN) and Qt regions.
#pragma once

#include "win32/gdi_types.h"

#include <QRegion>

namespace platform::user {

// The pixels of a region as a QRegion; empty for an invalid handle.
QRegion RegionFromHrgn(HRGN region);
// A new region handle with the pixels of a QRegion (the caller deletes it).
HRGN HrgnFromRegion(const QRegion& region);

} // namespace platform::user
