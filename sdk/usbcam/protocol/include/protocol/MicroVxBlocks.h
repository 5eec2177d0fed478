// The parameter block of the USB3 microscope cameras (64 bytes): byte 0 the code 0x27, bytes
// 1-28 the 14 parameter entries, each a little-endian u16, entry 0 first; bytes 29-63: 0.
// The cameras' trigger timing block (code 0x0B) is the F-series one (protocol/FpgaWideBlocks.h).
#pragma once

#include "protocol/BlockCodec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace pixlynx::protocol {

inline constexpr uint8_t kMicroVxParamCode = 0x27;
inline constexpr size_t MICROVX_PARAM_ENTRIES = 14;

using MicroVxParams = std::array<uint16_t, MICROVX_PARAM_ENTRIES>;

Block EncodeMicroVxParams(const MicroVxParams& params);
// The entries of a parameter block; none for a block of another size or code.
std::optional<MicroVxParams> DecodeMicroVxParams(std::span<const uint8_t> block);

// The other blocks and the frames of these cameras (64-byte blocks, byte 0 the code, bytes not
// listed 0):
//   0x0E stream start      4-5 u16 width, 6-7 u16 height of the stream frame
//   0xFE stream stop       as stream start
//   0x05 software trigger  as stream start
//   0x03 version request   the reply's bytes 2-5 carry the firmware version
// Frames: 8-bit RGGB Bayer samples, or YUV 4:2:2 with a pixel pair as V, Y, U, Y. Status words
// (u32 little-endian) end every frame, counted from its end: the exposure in sensor lines, the
// white balance (bit 31 while it runs, red gain in bits 16-30, blue in 0-15), the camera's
// status word and, on the 600 camera, its global gain. The 600 camera's frames start with one
// word before the picture. The second 600 camera (type 47) carries its focus state in the
// frame's bytes 13-19: a 24-bit value, a byte and a u16.
inline constexpr uint8_t kMicroVxStreamStart = 0x0E;
inline constexpr uint8_t kMicroVxStreamStop = 0xFE;
inline constexpr uint8_t kMicroVxSoftTrigger = 0x05;
inline constexpr uint8_t kMicroVxVersion = 0x03;

inline constexpr size_t MICROVX_WIDTH_OFFSET = 4;
inline constexpr size_t MICROVX_HEIGHT_OFFSET = 6;
inline constexpr size_t MICROVX_VERSION_OFFSET = 2;

// Entries of the parameter block.
enum MicroVxEntry : size_t {
    kMvxRed = 0,
    kMvxBlue = 1,
    kMvxContrast = 2,
    kMvxSaturation = 3,
    kMvxGamma = 4,
    kMvxSharpness = 5,
    kMvxExposureLow = 6,
    kMvxExposureHigh = 7,
    kMvxGlobalGain = 8,
    kMvxStreamMode = 10,
    kMvxAutoExposure = 11, // low byte on / off, high byte the target light
    kMvxOnePushBalance = 12,
    kMvxExposureLimit = 13,
};

// Values of the stream mode entry.
inline constexpr uint16_t kMvxModeFreeRun = 0;
inline constexpr uint16_t kMvxModeTrigger = 1;
inline constexpr uint16_t kMvxModeYuv = 2;
inline constexpr uint16_t kMvxModeBayer = 4;

inline constexpr uint32_t kMvxBalanceRunning = 0x80000000u;

// The 600 camera's leading word and the type-47 focus state.
inline constexpr size_t MICROVX_LEAD_BYTES = 4;
inline constexpr size_t MICROVX_FOCUS_VALUE_OFFSET = 13; // 24 bits
inline constexpr size_t MICROVX_FOCUS_BYTE_OFFSET = 16;
inline constexpr size_t MICROVX_FOCUS_WORD_OFFSET = 18; // u16
inline constexpr size_t MICROVX_FOCUS_END = 20;

} // namespace pixlynx::protocol
