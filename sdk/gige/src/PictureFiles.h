// Picture files of bottom-up frames (first row in memory = bottom row of the picture, rows back
// to back): the file types of QMGE_FrameToImage and of the cameras' snapshots.
#pragma once

#include "win32/types.h"

namespace netlynx {

enum PictureFileType { kPictureBmp = 0, kPictureJpeg = 1, kPictureTiff = 2, kPicturePng = 3 };

// Writes width x height pixels of bitsPerPixel from image (at least width x height x
// bitsPerPixel / 8 bytes) to fileName, with the type's extension appended unless the name
// already ends in one it accepts:
//   BMP and JPEG: 8-bit grey or 24-bit blue-green-red (JPEG at quality 100, grey for 8 bits);
//   TIFF: 8 or 16-bit grey, 24 or 32-bit colour (written as 24-bit RGB);
//   PNG: 8 or 16-bit grey, 24 or 32-bit colour (written as 24-bit), 48 or 64 bits.
// 32-bit pixels are blue, green, red and a fourth byte. The image is never changed: TIFF's
// red-first order is made in a private copy. Returns 0 when written; 20 for a type outside
// 0..3; 17 for BMP or JPEG when bitsPerPixel / 8 is neither 1 nor 3; -1 when the writer fails
// (a depth it does not take, a name too long, a file that cannot be created or written).
int SavePictureFile(LPCWSTR fileName, const BYTE* image, int width, int height, int bitsPerPixel,
                    int type);

// The first two answers of SavePictureFile: 20 for the type, 17 for the depth, else 0.
int CheckPictureRequest(int bitsPerPixel, int type);

} // namespace netlynx
