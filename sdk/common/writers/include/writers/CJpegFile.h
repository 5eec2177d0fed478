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

    // How the rows handed to RowsToJpegFile hold their pixels: 3-byte red-green-blue, 3-byte
    // blue-green-red or 4-byte blue-green-red-unused written in colour; or one grey component
    // made from 1-byte grey, 3-byte red-green-blue, blue-green-red or 4-byte blue-green-red
    // pixels with RgbToJpegFile's grey (0.299 R + 0.587 G + 0.114 B, truncated).
    enum class RowFormat { Rgb, Bgr, Bgrx, GreyOfGrey, GreyOfRgb, GreyOfBgr, GreyOfBgrx };

    // Writes a baseline JPEG file from height rows of width pixels: the top row of the picture
    // at firstRow, each next row rowStep bytes further (negative for a bottom-up frame). libjpeg
    // reads colour rows where they lie; grey rows are made one at a time in a row buffer. The
    // caller has checked that the rows lie in its buffer (width and height at least 1). Returns
    // and messages as RgbToJpegFile, "Memory error" when the row buffer cannot be allocated.
    static BOOL RowsToJpegFile(LPCWSTR fileName, const BYTE* firstRow, ptrdiff_t rowStep, int width,
                               int height, RowFormat format, int quality);

    // Exchanges the first and third byte of every 3-byte pixel of rows rows of width pixels.
    // 0 for a null buffer or a size below 1, else 1.
    static BOOL SwapRedBlue(BYTE* pixels, int width, int rows);
};
