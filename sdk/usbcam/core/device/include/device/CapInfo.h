// The 36-byte boundary image of CapInfo (the public record of pixlynx/CapInfo.h).
//
// Boundary image (little-endian, 36 bytes):
//   0-3   word 0: the caller's value (the front end keeps its raw-buffer pointer here)
//   4-7   height        8-11  width        12-15 x offset     16-19 y offset
//   20-23 exposure (lines, or microseconds when the exposure unit is time)
//   24-26 gain bytes 1 to 3    27 flags (CAPINFO_FLAG_*)    28-35 caller's bytes
// In memory word 0 is pointer-sized; the image carries its low 32 bits.
#pragma once

#include "pixlynx/CapInfo.h"

#include "win32/types.h"

#include <array>
#include <cstddef>

namespace pixlynx::device {

inline constexpr size_t CAPINFO_IMAGE_SIZE = 36;
using CapInfoImage = std::array<BYTE, CAPINFO_IMAGE_SIZE>;

// The 36-byte image of a record (word 0: the low 32 bits of Buffer).
CapInfoImage EncodeCapInfo(const CapInfo& info);
// The record of an image; word 0 becomes Buffer as a zero-extended value.
CapInfo DecodeCapInfo(const CapInfoImage& image);

} // namespace pixlynx::device
