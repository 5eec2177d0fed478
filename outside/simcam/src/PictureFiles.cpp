// BMP and JPEG snapshot writers of the simulated cameras.
#include "simcam/PictureFiles.h"

#include "core/StringConv.h"
#include "jpegsupport/JpegErrorTrap.h"
#include "win32/gdi_bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace outside::simcam {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// std::fopen and std::remove take narrow paths, so the path is converted once and the same text
// serves both calls.
std::string NarrowPath(const std::wstring& path)
{
    return platform::core::WideToUtf8(path);
}

// Takes over the file and closes it itself to see the result of fclose: buffered bytes are written
// out there, so a full disk may show up only at this point. release() keeps FileCloser from
// closing a second time. A file that was not written completely is removed.
bool Finish(File file, const std::string& path, bool written)
{
    bool closed = std::fclose(file.release()) == 0;
    if (written && closed)
        return true;
    std::remove(path.c_str());
    return false;
}

// The rows of a frame top row first, as 8-bit grey or red-green-blue triples.
void TopDownRow(const ImageSettings& settings, const uint8_t* frame, int y, uint8_t* row)
{
    const int bytes = BytesPerPixel(settings.format);
    // Memory starts with the bottom row, so the index is turned round: with height 480, y = 0
    // reads row 479. The cast comes first so that the product is computed in size_t and not in
    // int.
    const uint8_t* source =
        frame + static_cast<size_t>(settings.height - 1 - y) * settings.width * bytes;
    if (bytes == 1) {
        std::memcpy(row, source, settings.width);
        return;
    }
    // Swaps the outer bytes of each pixel, from blue-green-red in the frame to the red-green-blue
    // that JCS_RGB stands for.
    for (int x = 0; x < settings.width; ++x) {
        row[3 * x] = source[3 * x + 2];
        row[3 * x + 1] = source[3 * x + 1];
        row[3 * x + 2] = source[3 * x];
    }
}

// libjpeg's part of WriteJpeg; only trivially destructible objects live in this frame, since
// an error jumps back into it.
bool CompressRows(std::FILE* file, const ImageSettings& settings, const uint8_t* frame, int quality,
                  uint8_t* row)
{
    jpeg_compress_struct cinfo;
    platform::jpegsupport::JpegErrorTrap trap;
    // The error handler has to be in place before jpeg_create_compress, which can itself report an
    // error.
    cinfo.err = platform::jpegsupport::InstallErrorTrap(&trap);
    trap.manager.output_message = platform::jpegsupport::IgnoreMessage;
    // setjmp returns 0 on the direct call and nonzero when libjpeg fails in a later call. The row
    // buffer belongs to WriteJpeg, so its vector is still destroyed in the normal way after such a
    // jump.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(settings.width);
    cinfo.image_height = static_cast<JDIMENSION>(settings.height);
    const bool grey = BytesPerPixel(settings.format) == 1;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults derives its parameters from in_color_space, so the colour space is set
    // before it and the quality after it, or the defaults would replace the quality.
    jpeg_set_defaults(&cinfo);
    // Out-of-range qualities are brought to the nearest end: 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < settings.height; ++y) {
        TopDownRow(settings, frame, y, row);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

// Writes headers, grey table and rows in file order. Once a write fails, written stays false, the
// remaining steps are skipped and Finish removes the file.
bool WriteBmp(const std::wstring& path, const ImageSettings& settings, const uint8_t* frame)
{
    const int bytes = BytesPerPixel(settings.format);
    if (FrameBytes(settings) == 0 || path.empty())
        return false;
    const std::string narrow = NarrowPath(path);
    File file(std::fopen(narrow.c_str(), "wb"));
    if (!file)
        return false;
    const size_t rowBytes = static_cast<size_t>(settings.width) * bytes;
    // BMP rows are padded to a multiple of 4 bytes while frame rows are not. A colour row 5 pixels
    // wide has 15 bytes and a stride of 16; a grey one has 5 bytes and a stride of 8.
    const size_t stride = (rowBytes + 3) & ~size_t{3};
    const DWORD colours = bytes == 1 ? 256 : 0;
    // The pixels start after 14 + 40 = 54 bytes for colour frames and after 54 + 1024 = 1078 for
    // grey ones.
    const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + colours * 4;
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42; // "BM"
    fileHeader.bfOffBits = offset;
    fileHeader.bfSize = static_cast<DWORD>(offset + stride * settings.height);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = settings.width;
    info.biHeight = settings.height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bytes * 8);
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(stride * settings.height);
    info.biClrUsed = colours;
    bool written = std::fwrite(&fileHeader, sizeof(fileHeader), 1, file.get()) == 1 &&
                   std::fwrite(&info, sizeof(info), 1, file.get()) == 1;
    for (DWORD i = 0; written && i < colours; ++i) {
        const RGBQUAD grey{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        written = std::fwrite(&grey, sizeof(grey), 1, file.get()) == 1;
    }
    // The buffer starts as zeros and the loop overwrites only rowBytes of it, so the padding stays
    // zero in every row.
    std::vector<uint8_t> row(stride, 0);
    // A positive biHeight means bottom-up rows, which is the order of the frame in memory, so the
    // rows are copied without turning them round.
    for (int y = 0; written && y < settings.height; ++y) {
        std::memcpy(row.data(), frame + y * rowBytes, rowBytes);
        written = std::fwrite(row.data(), stride, 1, file.get()) == 1;
    }
    return Finish(std::move(file), narrow, written);
}

bool WriteJpeg(const std::wstring& path, const ImageSettings& settings, const uint8_t* frame,
               int quality)
{
    if (FrameBytes(settings) == 0 || path.empty())
        return false;
    const std::string narrow = NarrowPath(path);
    File file(std::fopen(narrow.c_str(), "wb"));
    if (!file)
        return false;
    // Three bytes per pixel is what colour rows need; grey rows use only the first third.
    std::vector<uint8_t> row(static_cast<size_t>(settings.width) * 3);
    bool written = CompressRows(file.get(), settings, frame, quality, row.data());
    return Finish(std::move(file), narrow, written);
}

} // namespace outside::simcam
