// The 90-degree turns of a raw frame for flip modes 4 and 5 (one byte per sample): flip mode 4
// turns the picture clockwise, flip mode 5 counter-clockwise, and the frame's width and height
// swap. Two forms refill a different edge line afterwards (the line a turn built from the
// frame's edge, which the interpolation cannot use):
// - Base: the turn goes through the scratch buffer and back. Mode 4 builds columns 1..h-1 of the
//   turned frame from raw rows h-1..1 (raw row 0 drops out, the picture sits one column further
//   right than an exact turn) and then refills the left column from column 2; mode 5 is an exact
//   turn whose bottom row is refilled from row w-3 (MirrorFillLeft / MirrorFillBottom, count 1).
// - Fpga: the scratch buffer takes the opposite turn and is copied back in reverse byte order (a
//   further half turn, so the frame holds the exact turn, which is what is written); the bottom
//   row is then refilled by mirroring (count 1).
// Apart from the base form of mode 4, a turn keeps every sample; only the refilled line differs
// from an exact turn. A turned frame narrower or lower than 3 keeps its edge line.
#pragma once

#include "win32/types.h"

#include <cstddef>

namespace pixlynx::pipeline {

enum class RotationForm { Base, Fpga };

// Turns raw (width x height samples) through scratch (scratchBytes) and swaps width and height.
// Nothing changes, and false is returned, for another flip mode, a null buffer, a non-positive
// size or a scratch buffer smaller than the frame.
bool RotateRawFrame(RotationForm form, int flipMode, int& width, int& height, BYTE* scratch,
                    size_t scratchBytes, BYTE* raw);

} // namespace pixlynx::pipeline
