// The arithmetic of the computed luma/chroma stage on vector registers, written once for the
// SSE2 and the AVX2 form. V supplies the register type Reg and the integer and float operations
// the stage uses (each the instruction of that width, working within 128-bit lanes); the
// including source defines V in its own anonymous namespace and compiles this for its
// instruction set. Formulas: LumaChromaKernels.h.
#pragma once

#include "LumaChromaKernels.h"

// Every helper is inlined into the step loop, so that the registers stay registers.
#define LUMA_CHROMA_INLINE __attribute__((always_inline)) static inline

namespace pixlynx::pipeline::detail {

template <class V>
struct LumaChromaVector {
    using Reg = typename V::Reg;

    // The constants broadcast into registers, once per run.
    struct Constants {
        explicit Constants(const LumaChromaConstants& k)
        {
            for (int o = 0; o < 3; ++o) {
                // Pairs (red, green) in 32-bit lanes: red in the low half.
                redGreen[o] = V::Set32(static_cast<int>(static_cast<uint16_t>(k.red[o])) |
                                       (static_cast<int>(k.green[o]) << 16));
                blue[o] = V::Set16(2 * k.blue[o]);
                offset[o] = V::Set16(kStageOffset[o]);
            }
            lumaSlope = V::Set16(k.lumaSlope);
            lumaKnee = V::Set16(k.lumaKnee);
            lumaBase = V::Set16(k.lumaBase);
            chromaSlope = V::Set16(k.chromaSlope);
            chromaBase = V::Set16(k.chromaBase);
        }
        Reg redGreen[3];
        Reg blue[3];
        Reg offset[3];
        Reg lumaSlope, lumaKnee, lumaBase, chromaSlope, chromaBase;
    };

    LUMA_CHROMA_INLINE Reg Clamp16(Reg v, Reg low, Reg high)
    {
        return V::Min16(V::Max16(v, low), high);
    }

    // ((pairs . weights) + round) >> 8 for both 32-bit halves of a 16-bit half, packed with
    // saturation (beyond the int16 range the clamps that follow give the same result).
    // Pairs are (red, green).
    LUMA_CHROMA_INLINE Reg Floor256(Reg lowPairs, Reg highPairs, Reg weights, Reg round)
    {
        const Reg low = V::Srai32(V::Add32(V::Madd16(lowPairs, weights), round), 8);
        const Reg high = V::Srai32(V::Add32(V::Madd16(highPairs, weights), round), 8);
        return V::Packs32(low, high);
    }

    // Output o of the matrix for one 16-bit half: red, green and 128 x blue as 16-bit lanes.
    // (B gB) >> 8 is the high half of (128 B) (2 gB), exact while |gB| < 16384.
    LUMA_CHROMA_INLINE Reg Matrix(const Constants& c, int o, Reg red, Reg green, Reg blue128)
    {
        const Reg zero = V::Zero();
        const Reg t =
            Clamp16(V::Adds16(Floor256(V::Unpacklo16(red, green), V::Unpackhi16(red, green),
                                       c.redGreen[o], V::Set32(128)),
                              V::Set16(256)),
                    zero, V::Set16(767));
        const Reg b = V::Mulhi16(blue128, c.blue[o]);
        return Clamp16(V::Subs16(V::Adds16(b, t), c.offset[o]), zero, V::Set16(255));
    }

    LUMA_CHROMA_INLINE Reg Luma(const Constants& c, Reg v)
    {
        const Reg below = Clamp16(V::Add16(V::Srai16(V::Mullo16(v, c.lumaSlope), 5), c.lumaBase),
                                  V::Zero(), V::Set16(255));
        return V::Select(V::Cmpgt16(c.lumaKnee, v), below, v);
    }

    LUMA_CHROMA_INLINE Reg Chroma(const Constants& c, Reg v)
    {
        const Reg line = V::Add16(
            c.chromaBase, V::Srai16(V::Add16(V::Set16(16), V::Mullo16(v, c.chromaSlope)), 5));
        return Clamp16(line, V::Zero(), V::Set16(255));
    }

    // The green partial P of 32-bit lanes of (d, c) pairs.
    LUMA_CHROMA_INLINE Reg GreenPartialHalf(Reg pairs)
    {
        const Reg sum = V::Madd16(pairs, V::Set32(3455 | (7169 << 16)));
        const Reg q = V::Max0_32(V::Add32(sum, V::Set32(1350000)));
        const Reg quotient = V::Truncate(
            V::MulPs(V::AddPs(V::ToFloat(q), V::SetPs(0.5f)), V::SetPs(1.0f / 10000.0f)));
        return V::Add32(quotient, V::Cmpeq32(sum, V::Set32(kGreenPartialQuirk)));
    }

    // One 16-bit half of the pixels: the stage on blue, green and red, in place.
    template <LumaChromaOutput Output>
    LUMA_CHROMA_INLINE void Half(const Constants& c, Reg& blue, Reg& green, Reg& red)
    {
        const Reg blue128 = V::Slli16(blue, 7);
        const Reg y = Luma(c, Matrix(c, 0, red, green, blue128));
        const Reg cr = Chroma(c, Matrix(c, 1, red, green, blue128));
        const Reg cb = Chroma(c, Matrix(c, 2, red, green, blue128));
        if constexpr (Output == LumaChromaOutput::Ycc) {
            blue = y;
            green = cr;
            red = cb;
        } else {
            const Reg d = V::Sub16(cb, V::Set16(128));
            const Reg e = V::Sub16(cr, V::Set16(128));
            const Reg partial = V::Packs32(GreenPartialHalf(V::Unpacklo16(d, e)),
                                           GreenPartialHalf(V::Unpackhi16(d, e)));
            blue = V::Add16(V::Add16(y, V::Add16(d, d)), V::Mulhi16(d, V::Set16(-14483)));
            green = V::Sub16(V::Add16(y, V::Set16(135)), partial);
            red = V::Add16(V::Add16(y, e), V::Mulhi16(e, V::Set16(26706)));
        }
    }

    // The stage on byte registers of blue, green and red (one byte per pixel), in place.
    template <LumaChromaOutput Output>
    LUMA_CHROMA_INLINE void Block(const Constants& c, Reg& blue, Reg& green, Reg& red)
    {
        const Reg zero = V::Zero();
        Reg blueLow = V::Unpacklo8(blue, zero);
        Reg greenLow = V::Unpacklo8(green, zero);
        Reg redLow = V::Unpacklo8(red, zero);
        Reg blueHigh = V::Unpackhi8(blue, zero);
        Reg greenHigh = V::Unpackhi8(green, zero);
        Reg redHigh = V::Unpackhi8(red, zero);
        Half<Output>(c, blueLow, greenLow, redLow);
        Half<Output>(c, blueHigh, greenHigh, redHigh);
        blue = V::Packus16(blueLow, blueHigh);
        green = V::Packus16(greenLow, greenHigh);
        red = V::Packus16(redLow, redHigh);
    }
};

} // namespace pixlynx::pipeline::detail

#undef LUMA_CHROMA_INLINE
