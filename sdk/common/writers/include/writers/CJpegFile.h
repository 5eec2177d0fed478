// The JPEG writer over libjpeg's compressor.
#pragma once

#include "win32/types.h"

#include <cstddef>

// Stateless; reentrant.
class CJpegFile {
public:
    // Writes a baseline JPEG file from rgb: width x height pixels of red, green, blue, top row
    // first, rows back to back (rgbBytes at least width x height x 3). colour 1 writes three
    // components; 0 one grey component, 0.299 R + 0.587 G + 0.114 B truncated. quality 0..100
    // (libjpeg takes values outside as the nearest end). Returns 1 when the file is written, 0
    // for a missing buffer or a bad size, when the grey buffer cannot be allocated (message
    // "Memory error", caption "KT"), when the file cannot be created ("JpegFile :\nCan't open
    // <name>\n", caption "KT") and after a libjpeg error (libjpeg's text, caption "JPEG Fatal
    // Error"); the messages go through writers::ShowWriterMessage.
    static BOOL RgbToJpegFile(LPCWSTR fileName, const BYTE* rgb, size_t rgbBytes, int width,
                              int height, BOOL colour, int quality);

    // Exchanges the first and third byte of every 3-byte pixel of rows rows of width pixels.
    // 0 for a null buffer or a size below 1, else 1.
    static BOOL SwapRedBlue(BYTE* pixels, int width, int rows);
};
