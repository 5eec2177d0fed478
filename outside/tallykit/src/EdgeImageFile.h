// The edge image file of the counting engine: an 8-bit grey BMP, row 0 at the bottom.
#pragma once

#include "win32/types.h"

#include <vector>

namespace tallykit {

// Writes width x height mask bytes (non-zero written as 255). True on success.
bool SaveEdgeFile(const wchar_t* path, const std::vector<BYTE>& mask, int width, int height);
// Reads a file written by SaveEdgeFile into mask when it has that size (non-zero read as 255);
// on failure mask is left as it was.
bool LoadEdgeFile(const wchar_t* path, int width, int height, std::vector<BYTE>& mask);

} // namespace tallykit
