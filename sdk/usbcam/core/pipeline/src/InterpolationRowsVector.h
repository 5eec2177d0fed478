// The interpolation row kernel on vector registers, written once for the SSSE3 and the AVX2
// form. V supplies the register type Reg, the step kStep (pixels per register), the masks a row
// keeps (Masks) and the operations below; the including source defines V in its own anonymous
// namespace and compiles this for its instruction set (VectorTarget.h).
#pragma once

#include "InterpolationRows.h"

#include <cstddef>

namespace pixlynx::pipeline::detail {

template <class V>
struct InterpolationRowKernel {
    using Reg = typename V::Reg;

    // One row with the set, the mirroring and the parity fixed, from the even column first, so
    // that the loop keeps its pointers and masks in registers.
    template <InterpolationSet Set, bool Mirrored, int Parity>
    static int Row(const BYTE* top, const BYTE* bottom, int first, int count, int width, BYTE* out)
    {
        constexpr int kStep = V::kStep;
        const Reg evenMask = V::EvenMask();
        const typename V::Masks masks;
        // The vector reads one sample more of each row, so it stops one step short of the end.
        int x = first;
        for (; x + kStep <= count && x + kStep < width; x += kStep) {
            const Reg t0 = V::Load(top + x);
            const Reg t1 = V::Load(top + x + 1);
            const Reg b0 = V::Load(bottom + x);
            const Reg b1 = V::Load(bottom + x + 1);
            Reg r = Parity == 0 ? V::Select(evenMask, t0, t1) : V::Select(evenMask, b0, b1);
            Reg blue = Parity == 0 ? V::Select(evenMask, b1, b0) : V::Select(evenMask, t1, t0);
            const Reg ga = Parity == 0 ? V::Select(evenMask, t1, t0) : V::Select(evenMask, t0, t1);
            const Reg gb = Parity == 0 ? V::Select(evenMask, b0, b1) : V::Select(evenMask, b1, b0);
            const int column = Mirrored ? width - kStep - x : x;
            if constexpr (Set == InterpolationSet::Colour) {
                Reg g = V::FloorAverage(ga, gb);
                if constexpr (Mirrored) {
                    r = V::Reverse(r);
                    g = V::Reverse(g);
                    blue = V::Reverse(blue);
                }
                V::StoreBgr(out + static_cast<ptrdiff_t>(column) * 3, masks, blue, g, r);
            } else {
                Reg grey = V::Grey(r, ga, gb, blue);
                if constexpr (Mirrored) {
                    grey = V::Reverse(grey);
                }
                if constexpr (Set == InterpolationSet::Grey24) {
                    V::StoreBgr(out + static_cast<ptrdiff_t>(column) * 3, masks, grey, grey, grey);
                } else {
                    V::Store(out + column, grey);
                }
            }
        }
        return x;
    }

    template <InterpolationSet Set, bool Mirrored>
    static int ForParity(const RowJob& job, int first)
    {
        return job.parity == 0 ? Row<Set, Mirrored, 0>(job.top, job.bottom, first, job.count,
                                                       job.width, job.out)
                               : Row<Set, Mirrored, 1>(job.top, job.bottom, first, job.count,
                                                       job.width, job.out);
    }

    template <InterpolationSet Set>
    static int ForSet(const RowJob& job, int first)
    {
        return job.mirrored ? ForParity<Set, true>(job, first) : ForParity<Set, false>(job, first);
    }

    static int Interpolate(const RowJob& job, int first)
    {
        switch (job.set) {
        case InterpolationSet::Grey8:
            return ForSet<InterpolationSet::Grey8>(job, first);
        case InterpolationSet::Grey24:
            return ForSet<InterpolationSet::Grey24>(job, first);
        default:
            return ForSet<InterpolationSet::Colour>(job, first);
        }
    }
};

} // namespace pixlynx::pipeline::detail
