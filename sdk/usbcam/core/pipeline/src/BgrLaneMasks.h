// The byte shuffle masks that move the blue, green and red bytes of 16 pixels (48 bytes in
// three 16-byte registers) to and from three channel registers, for the vector kernels.
#pragma once

#include "win32/types.h"

#include <array>
#include <cstdint>

namespace pixlynx::pipeline::detail {

using LaneMask = std::array<int8_t, 16>;
using LaneMasks = std::array<std::array<LaneMask, 3>, 3>;

// Shuffle masks of one lane's 48 bytes (16 pixels) in three registers. gather[r][c]: byte q of
// channel c from register r, where byte 3q + c lies. scatter[r][c]: byte i of register r from
// channel c, where pixel (16r + i) / 3 has its byte. -128 clears a byte.
constexpr LaneMasks MakeLaneMasks(bool gather)
{
    LaneMasks masks{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 16; ++i) {
                const int j = gather ? 3 * i + c : 16 * r + i;
                const bool here = gather ? j / 16 == r : j % 3 == c;
                const int from = gather ? j % 16 : j / 3;
                masks[r][c][i] = here ? static_cast<int8_t>(from) : static_cast<int8_t>(-128);
            }
        }
    }
    return masks;
}

inline constexpr LaneMasks kGatherMasks = MakeLaneMasks(true);
inline constexpr LaneMasks kScatterMasks = MakeLaneMasks(false);

} // namespace pixlynx::pipeline::detail
