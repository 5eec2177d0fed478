// Views of caller-owned DIB memory, shared by the DIB calls.
#pragma once

#include "Blit.h"
#include "gdi/Dib.h"

#include <vector>

namespace platform::gdi {

// A checked BITMAPINFO: its layout and colour table.
struct DibInfo {
    DibLayout layout;
    std::vector<RGBQUAD> colors;
};
// false (ERROR_INVALID_PARAMETER) for headers the drawing layer refuses and for DIB_PAL_COLORS.
bool ReadDibInfo(const BITMAPINFO* bmi, UINT usage, DibInfo* info);

// The PixelBuffer of rows [first, first + count) in memory order of a DIB whose memory
// starts with row first; rows run top-down in the view. colors must outlive the view.
// *imageTop receives the picture row (from the top) of the view's first row.
PixelBuffer DibRowsView(const DibInfo& info, const void* bits, int first, int count, int* imageTop);

// The picture row (from the top) of DIB row y (counted from the first row in memory).
int ImageRowOfDibRow(const DibLayout& layout, int y);

} // namespace platform::gdi
