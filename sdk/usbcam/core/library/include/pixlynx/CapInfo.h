// CapInfo: the capture record a host passes to QM_Initialize, QM_SetCapInfo and
// QM_GetCapInfo, part of Pixlynx's public interface.
//
// Fields in the order of its 36-byte boundary image: word 0 (the caller's value; the front end
// keeps its raw-buffer pointer here), height, width, x offset, y offset, exposure (lines, or
// microseconds when the exposure unit is time), gain bytes 1 to 3, the flags byte
// (CAPINFO_FLAG_*) and the caller's 8 bytes. In memory word 0 is pointer-sized, so a record's
// address can also serve as the pointer to the raw-frame pointer of the frame requests.
#pragma once

#include "win32/types.h"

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
