// CapInfo: the capture record a host passes to QM_SetCapInfo / QM_GetCapInfo, and its 36-byte
// boundary image.
//
// Boundary image (little-endian, 36 bytes):
//   0-3   word 0: the caller's value (the front end keeps its raw-buffer pointer here)
//   4-7   height        8-11  width        12-15 x offset     16-19 y offset
//   20-23 exposure (lines, or microseconds when the exposure unit is time)
//   24-26 gain bytes 1 to 3    27 flags (CAPINFO_FLAG_*)    28-35 caller's bytes
// In memory word 0 is pointer-sized, so a record's address can also serve as the pointer to
// the raw-frame pointer of the frame requests; the image carries its low 32 bits.
#pragma once

#include "win32/types.h"

#include <array>
#include <cstddef>

struct CapInfo {
    BYTE* Buffer = nullptr; // word 0: the caller's value, stored and returned unchanged
    DWORD Height = 0;
    DWORD Width = 0;
    DWORD HOff = 0;
    DWORD VOff = 0;
    DWORD Exposure = 0;
    BYTE Gain[3] = {0, 0, 0};
    BYTE Control = 0;       // flags byte
    BYTE Reserved[8] = {0}; // the caller's bytes 28-35, stored and returned unchanged
};

// Flags byte (CapInfo::Control, settings-image byte 39).
inline constexpr BYTE CAPINFO_FLAG_DOUBLE_WINDOW = 0x01; // the sensor reads twice the output
inline constexpr BYTE CAPINFO_FLAG_TRIGGER = 0x02;       // trigger or fast-capture mode
inline constexpr BYTE CAPINFO_FLAG_BIT2 = 0x04;
inline constexpr BYTE CAPINFO_FLAG_SPEED_MASK = 0x30; // speed mode: 0 = 0x10, 1 = 0, 2 = 0x30
inline constexpr BYTE CAPINFO_FLAG_SOFT_TRIGGER = 0x80;

namespace pixlynx::device {

inline constexpr size_t CAPINFO_IMAGE_SIZE = 36;
using CapInfoImage = std::array<BYTE, CAPINFO_IMAGE_SIZE>;

// The 36-byte image of a record (word 0: the low 32 bits of Buffer).
CapInfoImage EncodeCapInfo(const CapInfo& info);
// The record of an image; word 0 becomes Buffer as a zero-extended value.
CapInfo DecodeCapInfo(const CapInfoImage& image);

} // namespace pixlynx::device
