// PNG files of camera frames through libpng: compression level 9, no interlace, top row first.
#include "FrameCheck.h"

#include <csetjmp>
#include <vector>

#include <png.h>

namespace writers {

namespace {

// Channels and sample size of a bit count: 16-bit samples for 16, 48 and 64 bits, else 8-bit
// ones; 32-bit pixels make 24-bit colour (libpng drops the fourth byte). false for the counts
// that make no grey, RGB or RGBA picture.
bool PngSamples(int bits, int* channels, int* sampleBits)
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 48 && bits != 64)
        return false;
    *sampleBits = bits == 8 || bits == 24 || bits == 32 ? 8 : 16;
    *channels = bits == 32 ? 3 : bits / *sampleBits;
    return true;
}

struct PngJob {
    FILE* file;
    png_bytep* rows; // top row first
    int width;
    int height;
    int channels;
    int sampleBits;
    bool filler; // a fourth byte after each pixel's three
};

// libpng leaves through its error jump; only plain data lives in this frame, so the jump
// skips no destructor.
bool CompressToFile(const PngJob* job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, job->file);
    png_set_compression_level(png, 9);
    const int colourType = job->channels == 1   ? PNG_COLOR_TYPE_GRAY
                           : job->channels == 3 ? PNG_COLOR_TYPE_RGB
                                                : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(job->width),
                 static_cast<png_uint_32>(job->height), job->sampleBits, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    if (job->filler)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    if (job->sampleBits == 16)
        png_set_swap(png);
    png_write_image(png, job->rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

BOOL WritePngFile(LPCWSTR fileName, const BYTE* image, size_t imageBytes, int width, int height,
                  int bits)
{
    int channels = 0, sampleBits = 0;
    if (!PngSamples(bits, &channels, &sampleBits) ||
        !CheckFrame(image, imageBytes, width, height, bits))
        return FALSE;
    const size_t rowBytes = static_cast<size_t>(width) * (bits / 8);
    // libpng copies each row before it changes the byte order, so the frame stays untouched.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(image + rowBytes * static_cast<size_t>(height - 1 - y));
    FilePointer file(OpenForWriting(fileName));
    if (!file)
        return FALSE;
    const PngJob job{file.get(), rows.data(), width, height, channels, sampleBits, bits == 32};
    const bool written = CompressToFile(&job);
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? TRUE : FALSE;
}

} // namespace writers
