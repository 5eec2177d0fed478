// Size checks shared by picture creation and every decoder.
#pragma once

#include "cximage/CxImage.h"

#include <cstddef>
#include <string>

namespace platform::cximage {

// The padded row length of width pixels of bpp bits (any bit count, for source rows of files).
size_t RowStride(uint64_t width, unsigned bpp);

// Checks a picture of width x height pixels of bpp (8 or 24) bits against the kit's limits and
// gives its padded row length; false with a reason otherwise. Nothing is allocated.
bool CheckPictureSize(int64_t width, int64_t height, int bpp, size_t* stride, std::string* error);

// Files larger than this are not read.
constexpr size_t kMaxFileBytes = size_t{2} << 30;

} // namespace platform::cximage
