// The whole-frame steps of the raw-to-RGB pipeline that are not Bayer or colour kernels: sample
// doubling, the mirror fills of the raw edges, the light level, saturating addition, halving,
// window copies and the crop to the crop window. Picture layout: pipeline/BayerInterpolation.h.
// Every function is reentrant and checks its geometry against the buffers it is given; a refused
// geometry leaves every buffer untouched.
#pragma once

#include "win32/types.h"

#include <cstddef>

namespace pixlynx::pipeline {

// The library's codes as the pipeline returns them.
inline constexpr int kPipelineOk = 0;
inline constexpr int kPipelineNotSupported = 10;
inline constexpr int kPipelineNoMemory = 19;
inline constexpr int kPipelineBadArgument = -1;

// Every sample becomes 2v, or 255 when v is 128 or more.
void DoubleBrightness(BYTE* raw, size_t count);

// The raw edge columns and rows refilled by mirroring, each with its count n; nothing when n <= 0.
// Rows count from the first raw row. A count that needs samples outside the frame (2n + 1 above
// the width, or the height for rows) is refused: -1 and the frame is untouched; else 0.
//   left:   in every row, pixel n - j takes pixel n + j, j = 1..n
//   right:  pixel w - n - 1 + j takes pixel w - n - 1 - j
//   bottom: row h - n - 1 + j takes row h - n - 1 - j
//   top:    row n - j takes row n + j
int MirrorFillLeft(BYTE* raw, int width, int height, int n);
int MirrorFillRight(BYTE* raw, int width, int height, int n);
int MirrorFillBottom(BYTE* raw, int width, int height, int n);
int MirrorFillTop(BYTE* raw, int width, int height, int n);

struct MirrorCounts {
    int left = 0;   // m_nMirrorLeft
    int right = 0;  // m_nMirrorRight
    int bottom = 0; // m_nMirrorBottom
    int top = 0;    // m_nMirrorTop
};

// The four fills in the order left, right, bottom, top; a refused count skips only its own fill.
// -1 when any was refused, else 0.
int MirrorFills(BYTE* raw, int width, int height, const MirrorCounts& counts);

// The light level L (32 is unity): nothing at 32; otherwise every sample v becomes
// min(255, k v / d), with k = L + 31 and d = 64 below 32, and k = L and d = 32 above. A level
// below -31 (k below 0, reachable through the calibration export) gives 0 rather than a wrapped
// byte.
void ScaleBrightness(BYTE* raw, size_t count, int level);

// Adds the source bytes into the destination with unsigned saturation.
void AddSaturate8(const BYTE* source, BYTE* destination, size_t count);

// Keeps the pixel at every even column of every even row (8 or 24 bits): a picture of half width
// and half height. Source and destination may be the same buffer. -1 (destination untouched) for
// an odd or non-positive size, another bit count or a null buffer, else 0.
int HalveFrame(const BYTE* source, BYTE* destination, int width, int height, int bits);

// Copies the window (x0, y0, width x height) of a source of sourceWidth x sourceHeight pixels row
// by row into destination, packed. 0 without copying when the window does not lie inside the
// source (wider, taller, or an offset that pushes it past an edge), else 1.
int CopyWindow(BYTE* destination, const BYTE* source, int x0, int y0, int width, int height,
               int sourceWidth, int sourceHeight, int bits);

// The crop window of the capture settings, on the picture as produced in flip mode 0: x counts
// pixels from the left, y output memory rows from row 0.
struct CropWindow {
    BOOL shown = FALSE; // the window is shown (QM_MCResolutionShow)
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The copied rectangle in the converted picture of the flip mode.
struct CropRect {
    int column;
    int row;
    int width;
    int height;
    int sourceWidth; // row length of the converted picture
    int sourceHeight;
};

// The rectangle for a frame of frameWidth x frameHeight (as set by the capture settings):
//   flip 0: (x, y, cw, ch) in W x H          flip 1: (W - x - cw, y, cw, ch)
//   flip 2: (x, H - y - ch, cw, ch)          flip 3: (W - x - cw, H - y - ch, cw, ch)
//   flip 4: (y, W - x - cw, ch, cw) in H x W flip 5: (H - y - ch, x, ch, cw) in H x W
// Other flip modes count as 0.
CropRect CropRectangle(int flipMode, int frameWidth, int frameHeight, const CropWindow& window);

// Whether the rectangle lies inside its source.
bool CropRectFits(const CropRect& rect);

// Crops the picture in place to the crop window: the rectangle is moved, row by row, to the start
// of the picture (cw x ch x bits / 8 bytes). 10 when the window is not shown, when it does not fit
// the frame, or when the frame (frameWidth x frameHeight x bits / 8) does not fit pictureBytes;
// the picture is then left uncropped. 0 when cropped. The move needs no temporary buffer, so the
// step never allocates.
int CropToMCResolution(BYTE* picture, size_t pictureBytes, int frameWidth, int frameHeight,
                       int bits, int flipMode, const CropWindow& window);

} // namespace pixlynx::pipeline
