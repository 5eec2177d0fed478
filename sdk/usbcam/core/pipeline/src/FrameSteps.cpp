// The whole-frame steps of the raw-to-RGB pipeline.
#include "pipeline/FrameSteps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace pixlynx::pipeline {
namespace {

// Changes brightness, mirrors edges, halves and crops frames held as tightly packed rows, using
// plain loops without shared state. The mirror fills and the brightness steps work in place on
// one-byte samples, while halving and cropping also take 24-bit pixels. Functions that return a
// code check their arguments before writing, so a refused call leaves the buffers as they were;
// MirrorFills is the exception, as its four fills succeed or fail separately. For a crop,
// CropRectangle maps the window into the flipped picture, CropRectFits checks it and CopyWindow
// moves the rows.
size_t Pixels(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

BYTE* RowOf(BYTE* raw, int width, int row)
{
    return raw + static_cast<ptrdiff_t>(row) * width;
}

// A fill of count n reaches 2n + 1 samples into a dimension of the given extent.
bool MirrorFits(BYTE* raw, int width, int height, int n, int extent)
{
    // The sample at n is the mirror axis and n more are needed behind it as the source, so n = 2
    // needs an extent of at least 5. The long long factor keeps a huge n from overflowing.
    return raw != nullptr && width > 0 && height > 0 && 2LL * n + 1 <= extent;
}

// A position computed from outside values; one that leaves the int range becomes -1, which no
// rectangle accepts.
int Narrow(int64_t v)
{
    return v < INT32_MIN || v > INT32_MAX ? -1 : static_cast<int>(v);
}

int BytesPerPixel(int bits)
{
    // The 0 for any other depth is what callers test to refuse it.
    return bits == 8 ? 1 : bits == 24 ? 3 : 0;
}

} // namespace

void DoubleBrightness(BYTE* raw, size_t count)
{
    if (raw == nullptr) {
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // The sum is formed in int and capped before narrowing: 100 becomes 200, and 200 becomes
        // 255 instead of wrapping to 144.
        raw[i] = static_cast<BYTE>(std::min(255, 2 * raw[i]));
    }
}

int MirrorFillLeft(BYTE* raw, int width, int height, int n)
{
    if (n <= 0) {
        return kPipelineOk;
    }
    if (!MirrorFits(raw, width, height, n, width)) {
        return kPipelineBadArgument;
    }
    for (int y = 0; y < height; ++y) {
        BYTE* row = RowOf(raw, width, y);
        for (int j = 1; j <= n; ++j) {
            // Column n is the axis and stays as it is. With n = 2, column 1 takes column 3 and
            // column 0 takes column 4.
            row[n - j] = row[n + j];
        }
    }
    return kPipelineOk;
}

int MirrorFillRight(BYTE* raw, int width, int height, int n)
{
    if (n <= 0) {
        return kPipelineOk;
    }
    if (!MirrorFits(raw, width, height, n, width)) {
        return kPipelineBadArgument;
    }
    // The axis is the last column that is kept. With width 640 and n = 2 it is 637, so column 638
    // takes 636 and column 639 takes 635.
    const int edge = width - n - 1;
    for (int y = 0; y < height; ++y) {
        BYTE* row = RowOf(raw, width, y);
        for (int j = 1; j <= n; ++j) {
            row[edge + j] = row[edge - j];
        }
    }
    return kPipelineOk;
}

int MirrorFillBottom(BYTE* raw, int width, int height, int n)
{
    if (n <= 0) {
        return kPipelineOk;
    }
    if (!MirrorFits(raw, width, height, n, height)) {
        return kPipelineBadArgument;
    }
    const int edge = height - n - 1;
    for (int j = 1; j <= n; ++j) {
        // Source and target rows lie on opposite sides of the axis and j starts at 1, so they are
        // never the same row and memcpy is allowed.
        std::memcpy(RowOf(raw, width, edge + j), RowOf(raw, width, edge - j),
                    static_cast<size_t>(width));
    }
    return kPipelineOk;
}

int MirrorFillTop(BYTE* raw, int width, int height, int n)
{
    if (n <= 0) {
        return kPipelineOk;
    }
    if (!MirrorFits(raw, width, height, n, height)) {
        return kPipelineBadArgument;
    }
    for (int j = 1; j <= n; ++j) {
        std::memcpy(RowOf(raw, width, n - j), RowOf(raw, width, n + j), static_cast<size_t>(width));
    }
    return kPipelineOk;
}

int MirrorFills(BYTE* raw, int width, int height, const MirrorCounts& counts)
{
    // A braced list is evaluated from left to right, so the columns are filled before the rows and
    // the copied rows carry mirrored corners. All four fills run even when one is refused; the
    // others then still take effect.
    const int results[4] = {
        MirrorFillLeft(raw, width, height, counts.left),
        MirrorFillRight(raw, width, height, counts.right),
        MirrorFillBottom(raw, width, height, counts.bottom),
        MirrorFillTop(raw, width, height, counts.top),
    };
    for (int result : results) {
        if (result != kPipelineOk) {
            return kPipelineBadArgument;
        }
    }
    return kPipelineOk;
}

void ScaleBrightness(BYTE* raw, size_t count, int level)
{
    if (raw == nullptr || level == 32) {
        return;
    }
    // Below 32 the factor is (level + 31) / 64, above it level / 32. Level 1 therefore halves,
    // turning 200 into 100, and level 48 multiplies by 1.5, turning 200 into 300, which is capped
    // at 255. The 64-bit product keeps extreme levels from overflowing, and negative results clamp
    // to 0.
    const int64_t k = level < 32 ? static_cast<int64_t>(level) + 31 : level;
    const int64_t d = level < 32 ? 64 : 32;
    std::array<BYTE, 256> table;
    for (int v = 0; v < 256; ++v) {
        table[v] = static_cast<BYTE>(std::clamp<int64_t>(k * v / d, 0, 255));
    }
    for (size_t i = 0; i < count; ++i) {
        raw[i] = table[raw[i]];
    }
}

void AddSaturate8(const BYTE* source, BYTE* destination, size_t count)
{
    if (source == nullptr || destination == nullptr) {
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        destination[i] = static_cast<BYTE>(std::min(255, destination[i] + source[i]));
    }
}

// Keeps the top-left pixel of each 2 x 2 block without averaging, so both dimensions have to be
// even. The output rows are packed at half the width.
int HalveFrame(const BYTE* source, BYTE* destination, int width, int height, int bits)
{
    const int bytes = BytesPerPixel(bits);
    if (source == nullptr || destination == nullptr || bytes == 0 || width <= 0 || height <= 0 ||
        width % 2 != 0 || height % 2 != 0) {
        return kPipelineBadArgument;
    }
    const size_t sourceRow = static_cast<size_t>(width) * bytes;
    const size_t halfRow = sourceRow / 2;
    // In place the destination never overtakes the source: pixel (x, y) goes to (x/2, y/2).
    for (int y = 0; y < height / 2; ++y) {
        const BYTE* from = source + static_cast<size_t>(2 * y) * sourceRow;
        BYTE* to = destination + static_cast<size_t>(y) * halfRow;
        for (int x = 0; x < width / 2; ++x) {
            // In place, the first pixel is copied onto itself, which memmove permits and memcpy
            // does not.
            std::memmove(to + static_cast<size_t>(x) * bytes,
                         from + static_cast<size_t>(2 * x) * bytes, static_cast<size_t>(bytes));
        }
    }
    return kPipelineOk;
}

// Returns 1 for a copy and 0 for a refusal, unlike the pipeline codes used elsewhere here. The
// destination rows are packed at the window's width, not the source's.
int CopyWindow(BYTE* destination, const BYTE* source, int x0, int y0, int width, int height,
               int sourceWidth, int sourceHeight, int bits)
{
    const int bytes = BytesPerPixel(bits);
    const CropRect rect{x0, y0, width, height, sourceWidth, sourceHeight};
    if (destination == nullptr || source == nullptr || bytes == 0 || !CropRectFits(rect)) {
        return 0;
    }
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    const size_t sourceRow = static_cast<size_t>(sourceWidth) * bytes;
    for (int row = 0; row < height; ++row) {
        std::memmove(destination + static_cast<size_t>(row) * rowBytes,
                     source + static_cast<size_t>(y0 + row) * sourceRow +
                         static_cast<size_t>(x0) * bytes,
                     rowBytes);
    }
    return 1;
}

// Finds where a window given in unflipped frame coordinates lies in the flipped picture. For a 640
// x 480 frame and a 200 x 100 window at (100, 50), mode 1 gives column 640 - 100 - 200 = 340. Mode
// 4 gives column 50, row 340, size 100 x 200 in a 480 x 640 picture. The result is not checked
// here, so it has to pass CropRectFits before use.
CropRect CropRectangle(int flipMode, int frameWidth, int frameHeight, const CropWindow& window)
{
    const int64_t w = frameWidth;
    const int64_t h = frameHeight;
    const int64_t x = window.x;
    const int64_t y = window.y;
    const int cw = window.width;
    const int ch = window.height;
    switch (flipMode) {
    case 1:
        return {Narrow(w - x - cw), window.y, cw, ch, frameWidth, frameHeight};
    case 2:
        return {window.x, Narrow(h - y - ch), cw, ch, frameWidth, frameHeight};
    case 3:
        return {Narrow(w - x - cw), Narrow(h - y - ch), cw, ch, frameWidth, frameHeight};
    case 4:
        return {window.y, Narrow(w - x - cw), ch, cw, frameHeight, frameWidth};
    case 5:
        return {Narrow(h - y - ch), window.x, ch, cw, frameHeight, frameWidth};
    default:
        return {window.x, window.y, cw, ch, frameWidth, frameHeight};
    }
}

bool CropRectFits(const CropRect& r)
{
    // The sums are formed in 64 bits, so a large column plus width cannot wrap round and pass as
    // small.
    return r.width > 0 && r.height > 0 && r.column >= 0 && r.row >= 0 &&
           static_cast<int64_t>(r.column) + r.width <= r.sourceWidth &&
           static_cast<int64_t>(r.row) + r.height <= r.sourceHeight;
}

int CropToMCResolution(BYTE* picture, size_t pictureBytes, int frameWidth, int frameHeight,
                       int bits, int flipMode, const CropWindow& window)
{
    const int bytes = BytesPerPixel(bits);
    // The buffer is checked with the unturned size, which is enough because a turn swaps the sides
    // and keeps the pixel count. A hidden window or an unsupported depth is refused with the
    // picture unchanged.
    if (!window.shown || picture == nullptr || bytes == 0 || frameWidth <= 0 || frameHeight <= 0 ||
        Pixels(frameWidth, frameHeight) * bytes > pictureBytes) {
        return kPipelineNotSupported;
    }
    const CropRect rect = CropRectangle(flipMode, frameWidth, frameHeight, window);
    if (!CropRectFits(rect)) {
        return kPipelineNotSupported;
    }
    // Row r of the window moves to offset r x cw, never past where its source row starts, so a
    // forward row-by-row move in place gives the same bytes as a copy through a second buffer.
    CopyWindow(picture, picture, rect.column, rect.row, rect.width, rect.height, rect.sourceWidth,
               rect.sourceHeight, bits);
    return kPipelineOk;
}

} // namespace pixlynx::pipeline
