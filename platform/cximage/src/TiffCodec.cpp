// TIFF files through libtiff: the first page of any picture libtiff's RGBA reader handles
// (grey, palette, RGB, YCbCr, CMYK; strips or tiles; any compression it has), read as
// TiffRead.cpp describes. Written as 8-bit grey or RGB strips with LZW compression.
//
// libtiff works on the file in memory through our I/O procedures (TiffIo.h).
#include "Codecs.h"

#include "TiffIo.h"

#include <cstring>

namespace platform::cximage {

using tiffio::MemoryFile;
using tiffio::Refuse;
using tiffio::TiffHandle;

namespace {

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
    TiffHandle tif(tiffio::Open(&file, "rm"));
    if (!tif)
        return Refuse(file, "not a TIFF file", error);
    if (tiffio::ReadPage(tif.get(), file, out, error))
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
    TiffHandle tif(tiffio::Open(&file, "w"));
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
