// TIFF files through libtiff: the first page of any picture libtiff's RGBA reader handles
// (grey, palette, RGB, YCbCr, CMYK; strips or tiles; any compression it has); grey and
// all-grey palette pages give 8-bit grey, the others 24 bits. Written as 8-bit grey or RGB
// strips with LZW compression.
//
// libtiff works on the file in memory through our I/O procedures. Its errors and warnings go
// to handlers of each open file (never to the process-wide ones, which print): errors are
// kept as the failure reason, warnings are dropped. A page whose reading reported an error
// is refused even when libtiff went on.
#include "Codecs.h"

#include "PictureLimits.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

namespace platform::cximage {

namespace {

struct MemoryFile {
    const uint8_t* data = nullptr; // reading
    size_t size = 0;
    FileBytes* output = nullptr; // writing
    uint64_t pos = 0;
    bool failed = false;
    char message[256] = {};
};

MemoryFile* FileOf(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle);
}

size_t Length(const MemoryFile& f)
{
    return f.output ? f.output->size() : f.size;
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryFile* f = FileOf(handle);
    if (f->output || count < 0 || f->pos >= f->size)
        return 0;
    const size_t n = std::min<uint64_t>(static_cast<uint64_t>(count), f->size - f->pos);
    std::memcpy(buffer, f->data + f->pos, n);
    f->pos += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryFile* f = FileOf(handle);
    if (!f->output || count < 0)
        return -1;
    try {
        const uint64_t end = f->pos + static_cast<uint64_t>(count);
        if (end > kMaxFileBytes)
            return -1;
        if (end > f->output->size())
            f->output->resize(end);
        std::memcpy(f->output->data() + f->pos, buffer, static_cast<size_t>(count));
        f->pos = end;
        return count;
    } catch (...) {
        return -1; // no exception may cross libtiff
    }
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile* f = FileOf(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = Length(*f);
    if (offset > kMaxFileBytes || base + offset > kMaxFileBytes)
        return static_cast<toff_t>(-1);
    f->pos = base + offset;
    return f->pos;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return Length(*FileOf(handle));
}

int MapProc(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    if (!f->failed) {
        char text[200];
        std::vsnprintf(text, sizeof(text), format, args);
        std::snprintf(f->message, sizeof(f->message), "%s: %s", module ? module : "TIFF", text);
    }
    f->failed = true;
    return 1; // handled: the process-wide handler stays silent
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

TIFF* Open(MemoryFile* file, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, file);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPictureBytes));
    TIFF* tif = TIFFClientOpenExt("picture", mode, file, ReadProc, WriteProc, SeekProc, CloseProc,
                                  SizeProc, MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

bool Refuse(const MemoryFile& file, const char* reason, std::string* error)
{
    *error = file.failed ? std::string("TIFF: ") + file.message : std::string(reason);
    return false;
}

bool PaletteIsGrey(TIFF* tif, uint16_t bits)
{
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (bits > 8 || !TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
        return false;
    for (uint32_t i = 0; i < (1u << bits); ++i) {
        if (red[i] >> 8 != green[i] >> 8 || green[i] >> 8 != blue[i] >> 8)
            return false;
    }
    return true;
}

// 8 for a page of grey levels (one sample besides any extra ones, or an all-grey palette).
int OutputBpp(TIFF* tif)
{
    uint16_t photometric = 0, samples = 1, bits = 1, extra = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return 24;
    if ((photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
        samples - extra == 1)
        return 8;
    if (photometric == PHOTOMETRIC_PALETTE && PaletteIsGrey(tif, bits))
        return 8;
    return 24;
}

void ConvertRaster(const uint32_t* raster, PictureData* out)
{
    for (long y = 0; y < out->height; ++y) {
        const uint32_t* src = raster + static_cast<size_t>(y) * static_cast<size_t>(out->width);
        BYTE* dst = out->Row(y);
        for (long x = 0; x < out->width; ++x) {
            const uint32_t p = src[x];
            if (out->bpp == 8) {
                dst[x] = static_cast<BYTE>(TIFFGetR(p));
                continue;
            }
            dst[3 * x] = static_cast<BYTE>(TIFFGetB(p));
            dst[3 * x + 1] = static_cast<BYTE>(TIFFGetG(p));
            dst[3 * x + 2] = static_cast<BYTE>(TIFFGetR(p));
        }
    }
}

bool ReadPage(TIFF* tif, const MemoryFile& file, PictureData* out, std::string* error)
{
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        return Refuse(file, "TIFF size missing", error);
    const int bpp = OutputBpp(tif);
    // The RGBA raster takes 4 bytes a pixel: it is held to the limit of a 24-bit picture.
    size_t stride = 0;
    if (!CheckPictureSize(width, height, 24, &stride, error))
        return false;
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tif, reason)) {
        *error = std::string("TIFF: ") + reason;
        return false;
    }
    PixelMemory raster(static_cast<BYTE*>(std::calloc(size_t{width} * height, 4)));
    if (!raster || !AllocatePicture(static_cast<long>(width), static_cast<long>(height), bpp, out))
        return Refuse(file, "out of memory", error);
    auto* pixels = reinterpret_cast<uint32_t*>(raster.get());
    if (!TIFFReadRGBAImageOriented(tif, width, height, pixels, ORIENTATION_BOTLEFT, 1) ||
        file.failed)
        return Refuse(file, "TIFF read error", error);
    ConvertRaster(pixels, out);
    return true;
}

bool WriteRows(TIFF* tif, const PictureData& p)
{
    FileBytes row(static_cast<size_t>(p.width) * (p.bpp / 8));
    for (long y = 0; y < p.height; ++y) {
        const BYTE* src = p.Row(p.height - 1 - y);
        if (p.bpp == 8) {
            std::memcpy(row.data(), src, row.size());
        } else {
            for (long x = 0; x < p.width; ++x) {
                row[3 * x] = src[3 * x + 2];
                row[3 * x + 1] = src[3 * x + 1];
                row[3 * x + 2] = src[3 * x];
            }
        }
        if (TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) < 0)
            return false;
    }
    return TIFFFlush(tif) == 1;
}

} // namespace

bool DecodeTiff(const uint8_t* data, size_t size, PictureData* out, std::string* error)
{
    *out = PictureData{};
    MemoryFile file;
    file.data = data;
    file.size = size;
    TiffHandle tif(Open(&file, "rm"));
    if (!tif)
        return Refuse(file, "not a TIFF file", error);
    if (ReadPage(tif.get(), file, out, error))
        return true;
    *out = PictureData{};
    return false;
}

bool EncodeTiff(const PictureData& picture, FileBytes* out, std::string* error)
{
    if (!picture.bits || (picture.bpp != 8 && picture.bpp != 24)) {
        *error = "no picture";
        return false;
    }
    out->clear();
    MemoryFile file;
    file.output = out;
    TiffHandle tif(Open(&file, "w"));
    if (!tif)
        return Refuse(file, "cannot start TIFF", error);
    TIFF* t = tif.get();
    const bool grey = picture.bpp == 8;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, grey ? 1 : 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    if (!WriteRows(t, picture) || file.failed) {
        tif.reset();
        out->clear();
        return Refuse(file, "TIFF write error", error);
    }
    tif.reset();
    if (file.failed) {
        out->clear();
        return Refuse(file, "TIFF write error", error);
    }
    return true;
}

} // namespace platform::cximage
