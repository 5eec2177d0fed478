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

} // namespace pixlynx::protocol
