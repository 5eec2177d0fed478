// PNG files through libpng: grey, grey with alpha, palette, RGB and RGBA pictures of any bit
// depth, interlaced or not (alpha is dropped, 16-bit samples are cut to 8); written as 8-bit
// grey or RGB.
//
// Error contract: as for JPEG, every libpng call runs below one setjmp point (RunDecode,
// RunEncode); libpng's errors, including the end of the data, jump back there through our
// error function, its warnings are dropped, and nothing is printed. The frames in between
// (the bodies and the I/O callbacks) hold only trivially destructible objects; buffers that
// outlive a jump are owned by the job record in the caller's frame.
#include "Codecs.h"

#include "PaletteMap.h"
#include "PictureLimits.h"

#include <cstdlib>
#include <cstring>

#include <png.h>

namespace platform::cximage {

namespace {

// The largest expansion deflate allows: 258 bytes from a code of about two bits.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr size_t kMaxChunkBytes = size_t{8} << 20;

struct PngJob {
    png_structp png;
    png_infop info;
    char message[256];
    const char* refusal;
    // Reading.
    const uint8_t* data;
    size_t size;
    size_t pos;
    PictureData* out;
    png_bytep* rows; // malloc'ed row table
    Palette palette;
    // Writing.
    const PictureData* picture;
    uint8_t* buffer; // malloc'ed output
    size_t used;
    size_t capacity;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof(job->message), "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep out, size_t length)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->size - job->pos)
        png_error(png, "truncated PNG file");
    std::memcpy(out, job->data + job->pos, length);
    job->pos += length;
}

void WriteData(png_structp png, png_bytep data, size_t length)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->capacity - job->used) {
        size_t capacity = job->capacity ? job->capacity : 65536;
        while (capacity - job->used < length)
            capacity *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(job->buffer, capacity));
        if (!grown)
            png_error(png, "out of memory");
        job->buffer = grown;
        job->capacity = capacity;
    }
    std::memcpy(job->buffer + job->used, data, length);
    job->used += length;
}

void FlushData(png_structp) {}

int FileChannels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

bool ReadPalette(PngJob* job)
{
    png_colorp colors = nullptr;
    int count = 0;
    if (!png_get_PLTE(job->png, job->info, &colors, &count) || count < 1) {
        job->refusal = "PNG palette missing";
        return false;
    }
    job->palette.count = count > 256 ? 256 : count;
    for (int i = 0; i < job->palette.count; ++i)
        job->palette.colors[static_cast<size_t>(i)] =
            RGBQUAD{colors[i].blue, colors[i].green, colors[i].red, 0};
    return true;
}

// Sets up libpng's transformations towards 8-bit grey or 24-bit blue, green, red rows and
// returns the output depth; 0 when the picture cannot be read.
int SetTransforms(PngJob* job, int colorType, int depth)
{
    png_structp png = job->png;
    if (depth == 16)
        png_set_strip_16(png);
    // Also drops the alpha that expanding a palette with transparent entries would add.
    png_set_strip_alpha(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        if (!ReadPalette(job))
            return 0;
        if (job->palette.IsGrey()) {
            png_set_packing(png); // one index per byte, mapped to grey after reading
            return 8;
        }
        png_set_palette_to_rgb(png);
        png_set_bgr(png);
        return 24;
    }
    if (!(colorType & PNG_COLOR_MASK_COLOR)) {
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        return 8;
    }
    png_set_bgr(png);
    return 24;
}

bool CheckHeader(PngJob* job, png_uint_32 width, png_uint_32 height, int depth, int colorType,
                 int bpp)
{
    size_t stride = 0;
    std::string reason;
    if (!CheckPictureSize(width, height, bpp, &stride, &reason)) {
        job->refusal = reason == "picture too large" ? "picture too large" : "invalid PNG size";
        return false;
    }
    // Each row carries a filter byte; interlacing adds at most one per pass.
    const uint64_t rowBytes =
        (uint64_t{width} * static_cast<unsigned>(FileChannels(colorType) * depth) + 7) / 8 + 8;
    if (rowBytes * height > uint64_t{job->size} * kMaxDeflateRatio + 65536) {
        job->refusal = "PNG size impossible for the file length";
        return false;
    }
    return true;
}

bool DecodeBody(PngJob* job)
{
    png_structp png = job->png;
    png_set_read_fn(png, job, ReadData);
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxPictureSide),
                        static_cast<png_uint_32>(kMaxPictureSide));
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, job->info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, job->info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    const int bpp = SetTransforms(job, colorType, depth);
    if (bpp == 0 || !CheckHeader(job, width, height, depth, colorType, bpp))
        return false;
    png_set_interlace_handling(png);
    png_read_update_info(png, job->info);
    if (png_get_channels(png, job->info) != bpp / 8 ||
        png_get_rowbytes(png, job->info) != uint64_t{width} * (bpp / 8)) {
        job->refusal = "unexpected PNG row layout";
        return false;
    }
    PictureData* out = job->out;
    job->rows = static_cast<png_bytep*>(std::calloc(height, sizeof(png_bytep)));
    if (!job->rows ||
        !AllocatePicture(static_cast<long>(width), static_cast<long>(height), bpp, out)) {
        job->refusal = "out of memory";
        return false;
    }
    for (long y = 0; y < out->height; ++y)
        job->rows[y] = out->Row(out->height - 1 - y);
    png_read_image(png, job->rows);
    png_read_end(png, nullptr);
    if (colorType == PNG_COLOR_TYPE_PALETTE && bpp == 8) {
        for (long y = 0; y < out->height; ++y)
            job->palette.MapRow(out->Row(y), out->width, 8, out->Row(y));
    }
    return true;
}

bool RunDecode(PngJob* job)
{
    if (setjmp(png_jmpbuf(job->png)))
        return false;
    return DecodeBody(job);
}

bool EncodeBody(PngJob* job)
{
    png_structp png = job->png;
    const PictureData& p = *job->picture;
    png_set_write_fn(png, job, WriteData, FlushData);
    png_set_IHDR(png, job->info, static_cast<png_uint_32>(p.width),
                 static_cast<png_uint_32>(p.height), 8,
                 p.bpp == 8 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, job->info);
    if (p.bpp == 24)
        png_set_bgr(png);
    for (long y = 0; y < p.height; ++y)
        png_write_row(png, p.Row(p.height - 1 - y));
    png_write_end(png, job->info);
    return true;
}

bool RunEncode(PngJob* job)
{
    if (setjmp(png_jmpbuf(job->png)))
        return false;
    return EncodeBody(job);
}

std::string Reason(const PngJob& job)
{
    if (job.refusal)
        return job.refusal;
    return std::string("PNG: ") + (job.message[0] ? job.message : "error");
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, PictureData* out, std::string* error)
{
    *out = PictureData{};
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        *error = "not a PNG file";
        return false;
    }
    PngJob job{};
    job.data = data;
    job.size = size;
    job.out = out;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    const bool ok = job.png && job.info && RunDecode(&job);
    const bool created = job.png && job.info;
    png_destroy_read_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr, nullptr);
    std::free(job.rows);
    if (ok)
        return true;
    *out = PictureData{};
    *error = created ? Reason(job) : "out of memory";
    return false;
}

bool EncodePng(const PictureData& picture, FileBytes* out, std::string* error)
{
    if (!picture.bits || (picture.bpp != 8 && picture.bpp != 24)) {
        *error = "no picture";
        return false;
    }
    PngJob job{};
    job.picture = &picture;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    const bool ok = job.png && job.info && RunEncode(&job);
    const bool created = job.png && job.info;
    png_destroy_write_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr);
    if (ok) {
        try {
            out->assign(job.buffer, job.buffer + job.used);
        } catch (...) {
            std::free(job.buffer);
            throw;
        }
    } else {
        *error = created ? Reason(job) : "out of memory";
    }
    std::free(job.buffer);
    return ok;
}

} // namespace platform::cximage
