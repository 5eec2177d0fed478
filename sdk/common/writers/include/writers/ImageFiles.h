// The picture writers: BMP, JPEG, TIFF and PNG files of one camera frame.
//
// Frames: rows stored back to back (width x bits / 8 bytes each, no padding), 8-bit grey or
// blue-green-red pixels (32-bit pixels carry a fourth byte that is ignored), and for TIFF and PNG
// also 16-bit samples (little-endian). Each writer first checks the frame against its stated
// size: width and height from 1 to kMaxImageDimension, a bit count the writer takes and a
// buffer of at least width x height x bits / 8 bytes; a frame that fails writes nothing.
// Reentrant: the writers keep no state.
#pragma once

#include "win32/types.h"

#include <string>

namespace writers {

constexpr int kMaxImageDimension = 16384;

// A BMP file: 8-bit frames with the 256-entry grey palette, 24-bit frames, and 32-bit frames
// written as 24-bit. bottomUp non-zero writes the buffer's rows in memory order (the buffer is
// already bottom-up); 0 writes them from the last to the first (the buffer is top-down). Row
// padding bytes are 0. TRUE when the whole file was written; nothing is written when the file
// cannot be created.
BOOL WriteBmpFile(LPCWSTR fileName, const BYTE* image, size_t imageBytes, int width, int height,
                  int bits, int bottomUp);

// A JPEG file of an 8, 24 or 32-bit frame at quality 0..100 (values outside are taken as the
// nearest end): with flip non-zero the last row in memory becomes the top row of the picture
// (bottom-up frames come out upright). colour 0, or an 8-bit frame, writes one grey component.
// Returns CJpegFile::RowsToJpegFile's result, 0 for other bit counts.
int WriteJpegFile(LPCWSTR fileName, const BYTE* image, size_t imageBytes, int flip, int colour,
                  int width, int height, int bits, int quality);

// An uncompressed TIFF file, top row first, from a bottom-up frame of 8 bits (grey), 16 bits
// (16-bit grey), 24 bits or 48 bits (RGB samples in the buffer's order: the caller puts red
// first), or 32 bits (written as 24-bit RGB from each pixel's first three bytes, in the
// buffer's order). 1 on success, 0 otherwise (also when a row cannot be written).
BOOL WriteTiffFile(LPCWSTR fileName, const BYTE* image, size_t imageBytes, int width, int height,
                   int bits);

// A PNG file (compression level 9), top row first, from a bottom-up frame of 8 or 16 bits
// (grey), 24 or 48 bits (blue-green-red), 32 bits (blue-green-red and a fourth byte, written as
// 24-bit RGB) or 64 bits (blue-green-red-alpha, 16-bit samples). 1 on success, 0 otherwise.
BOOL WritePngFile(LPCWSTR fileName, const BYTE* image, size_t imageBytes, int width, int height,
                  int bits);

enum class ImageFileType { Bmp, Jpeg, Tiff, Png };

// The GigE library's naming rule: the name unchanged when it ends in an extension the type
// accepts (".bmp" ".BMP"; ".jpg" ".JPG" ".jpeg" ".JPEG"; ".tif" ".TIF" ".tiff" ".TIFF";
// ".png" ".PNG"), else the name with ".bmp", ".jpg", ".tif" or ".png" appended. false when the
// result would be longer than 259 characters.
bool NameWithImageExtension(const std::wstring& name, ImageFileType type, std::wstring* result);

} // namespace writers
