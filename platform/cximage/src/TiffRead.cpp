// Reading the first page of a TIFF file into a picture.
//
// Contract: the declared size is checked against the file before anything is allocated. The
// strips or tiles must lie in the file, and their bytes, at the most any compression can
// expand them, must be able to hold every sample the page declares; a file refused here costs
// no more memory than the file itself. The pixels then go straight into the picture's rows:
// 8-bit grey and RGB pages stored top-down in strips row by row, every other page (palette,
// other depths, alpha, YCbCr, CMYK, tiles, other orientations) through libtiff's RGBA reader
// in bands of rows, so that no raster of the whole page is ever held besides the picture.
// Grey and all-grey palette pages give 8-bit grey, the others 24 bits. A page whose reading
// reported an error is refused even when libtiff went on.
#include "TiffIo.h"

#include "PictureLimits.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform::cximage::tiffio {

namespace {

// Most bytes one byte of strip or tile data decodes to, by compression: PackBits repeats a
// byte at most 128 times for two; an LZW code of at least 9 bits gives at most 4096 bytes;
// deflate at most 1032:1; JPEG spends at least one bit on each 8 x 8 block of its first
// sample, whatever the others take.
// Fax codings spend at least one bit a row and are bounded per row instead (FaxRowsPerByte).
constexpr uint64_t kPackBitsExpansion = 64;
constexpr uint64_t kLzwExpansion = 4096 * 8 / 9 + 1;
constexpr uint64_t kDeflateExpansion = 1032;
constexpr uint64_t kJpegExpansionPerSample = 64 * 8;
// Codings without a known bound (LZMA, Zstandard, WebP, JBIG and rarer ones).
constexpr uint64_t kOtherExpansion = 1 << 15;
constexpr uint64_t kFaxRowsPerByte = 8;

// Bands of the RGBA reader: at most this many bytes of RGBA rows, but never more than eight
// bands a page, since a strip taller than a band is decoded again for each band it spans.
constexpr uint64_t kBandBytes = 16u << 20;
constexpr uint32_t kMaxBands = 8;
constexpr uint32_t kBandRowMultiple = 16; // whole chroma-subsampled rows and JPEG blocks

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

struct PageLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t extra = 0;
    uint16_t photometric = 0;
    bool hasPhotometric = false;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    bool tiled = false;
};

PageLayout ReadLayout(TIFF* tif)
{
    PageLayout l;
    uint16_t* extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.extra, &extraTypes);
    l.hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric) != 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.orientation);
    l.tiled = TIFFIsTiled(tif) != 0;
    return l;
}

// 8 for a page of grey levels (one sample besides any extra ones, or an all-grey palette).
int OutputBpp(TIFF* tif, const PageLayout& l)
{
    if (!l.hasPhotometric)
        return 24;
    if ((l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE) &&
        l.samples - l.extra == 1)
        return 8;
    if (l.photometric == PHOTOMETRIC_PALETTE && PaletteIsGrey(tif, l.bits))
        return 8;
    return 24;
}

// The bytes of strip or tile data that lie in the file. No data starts inside the 8-byte
// header: libtiff gives offset 0 for a strip whose offset the file leaves out.
uint64_t DataInFile(TIFF* tif, const MemoryFile& file, const PageLayout& l)
{
    constexpr uint64_t kHeaderBytes = 8;
    const uint32_t count = l.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint64_t present = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, i);
        if (offset >= kHeaderBytes && offset < file.size)
            present += std::min<uint64_t>(TIFFGetStrileByteCount(tif, i), file.size - offset);
    }
    return present;
}

bool IsFaxCoding(uint16_t compression)
{
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTRLEW ||
           compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4;
}

uint64_t Expansion(uint16_t compression, uint16_t samples)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return kPackBitsExpansion;
    case COMPRESSION_LZW:
        return kLzwExpansion;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return kDeflateExpansion;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
        return kJpegExpansionPerSample * std::max<uint16_t>(samples, 1);
    default:
        return kOtherExpansion;
    }
}

// Whether the file's strip or tile data can hold the samples the page declares.
bool DataCanHoldPage(TIFF* tif, const MemoryFile& file, const PageLayout& l)
{
    const uint64_t present = DataInFile(tif, file, l);
    if (present == 0)
        return false;
    // Width and height are within the kit's limits here, so none of this overflows.
    const uint64_t rowBytes =
        (uint64_t{l.width} * l.bits * std::max<uint16_t>(l.samples, 1) + 7) / 8;
    if (IsFaxCoding(l.compression))
        return l.height <= present * kFaxRowsPerByte;
    const uint64_t expansion = Expansion(l.compression, l.samples);
    return rowBytes * l.height / expansion <= present;
}

// 8-bit grey or RGB, top-down, left to right, in strips: the rows come as the picture holds
// them, and libtiff reads one strip at a time.
bool HasPlainRows(const PageLayout& l)
{
    const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK && l.samples == 1;
    const bool rgb = l.photometric == PHOTOMETRIC_RGB && l.samples == 3;
    return l.hasPhotometric && (grey || rgb) && l.extra == 0 && l.bits == 8 && !l.tiled &&
           l.planar == PLANARCONFIG_CONTIG && l.orientation == ORIENTATION_TOPLEFT &&
           l.compression != COMPRESSION_JPEG && l.compression != COMPRESSION_OJPEG;
}

bool ReadPlainRows(TIFF* tif, const MemoryFile& file, PictureData* out, std::string* error)
{
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    const size_t needed = static_cast<size_t>(out->width) * (out->bpp / 8);
    if (lineBytes <= 0 || static_cast<size_t>(lineBytes) < needed)
        return Refuse(file, "TIFF read error", error);
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    for (long y = 0; y < out->height; ++y) {
        if (TIFFReadScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0 || file.failed)
            return Refuse(file, "TIFF read error", error);
        BYTE* dst = out->Row(out->height - 1 - y);
        if (out->bpp == 8) {
            std::memcpy(dst, line.data(), needed);
            continue;
        }
        for (long x = 0; x < out->width; ++x) {
            dst[3 * x] = line[3 * x + 2];
            dst[3 * x + 1] = line[3 * x + 1];
            dst[3 * x + 2] = line[3 * x];
        }
    }
    return true;
}

// The rows of one band of the RGBA reader: a whole number of strips or tile rows when they
// fit, within the band limit but at least an eighth of the page.
uint32_t BandRows(TIFF* tif, const PageLayout& l)
{
    uint32_t unit = 0;
    if (l.tiled)
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
    uint64_t rows = std::max<uint64_t>(kBandBytes / (uint64_t{l.width} * 4), 1);
    rows = std::max<uint64_t>(rows, (uint64_t{l.height} + kMaxBands - 1) / kMaxBands);
    if (unit != 0 && unit <= rows)
        rows = rows / unit * unit;
    else
        rows = std::max<uint64_t>(rows / kBandRowMultiple, 1) * kBandRowMultiple;
    return static_cast<uint32_t>(std::min<uint64_t>(rows, l.height));
}

void ConvertBand(const uint32_t* band, uint32_t rows, long firstRow, bool topFirst,
                 PictureData* out)
{
    for (uint32_t k = 0; k < rows; ++k) {
        // Rows come in the file's order: from the top for a top-first page.
        const long fileRow = firstRow + static_cast<long>(k);
        BYTE* dst = out->Row(topFirst ? out->height - 1 - fileRow : fileRow);
        const uint32_t* src = band + static_cast<size_t>(k) * static_cast<size_t>(out->width);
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

struct RgbaImage {
    TIFFRGBAImage img{};
    bool begun = false;
    ~RgbaImage()
    {
        if (begun)
            TIFFRGBAImageEnd(&img);
    }
};

bool ReadRgbaBands(TIFF* tif, const MemoryFile& file, const PageLayout& l, PictureData* out,
                   std::string* error)
{
    char reason[1024] = {};
    RgbaImage rgba;
    if (!TIFFRGBAImageBegin(&rgba.img, tif, 1, reason))
        return Refuse(file, reason, error);
    rgba.begun = true;
    // The rows stay in the file's vertical order and come left to right, as the old whole-page
    // read gave them: orientations 1, 2, 5 and 6 are stored from the top.
    const bool topFirst =
        l.orientation == ORIENTATION_TOPLEFT || l.orientation == ORIENTATION_TOPRIGHT ||
        l.orientation == ORIENTATION_LEFTTOP || l.orientation == ORIENTATION_RIGHTTOP;
    rgba.img.req_orientation = topFirst ? ORIENTATION_TOPLEFT : ORIENTATION_BOTLEFT;
    const uint32_t bandRows = BandRows(tif, l);
    std::vector<uint32_t> band(static_cast<size_t>(bandRows) * l.width);
    for (uint32_t row = 0; row < l.height; row += bandRows) {
        const uint32_t rows = std::min(bandRows, l.height - row);
        rgba.img.row_offset = static_cast<int>(row);
        rgba.img.col_offset = 0;
        if (!TIFFRGBAImageGet(&rgba.img, band.data(), l.width, rows) || file.failed)
            return Refuse(file, "TIFF read error", error);
        ConvertBand(band.data(), rows, static_cast<long>(row), topFirst, out);
    }
    return true;
}

} // namespace

bool ReadPage(TIFF* tif, const MemoryFile& file, PictureData* out, std::string* error)
{
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        return Refuse(file, "TIFF size missing", error);
    const PageLayout layout = ReadLayout(tif);
    const int bpp = OutputBpp(tif, layout);
    size_t stride = 0;
    if (!CheckPictureSize(width, height, bpp, &stride, error))
        return false;
    // A coding libtiff cannot decode gives nothing but a read error, after the picture's store
    // has been taken.
    if (!TIFFIsCODECConfigured(layout.compression)) {
        *error = "TIFF compression " + std::to_string(layout.compression) + " not supported";
        return false;
    }
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tif, reason)) {
        *error = std::string("TIFF: ") + reason;
        return false;
    }
    if (!DataCanHoldPage(tif, file, layout)) {
        *error = "TIFF data too short for the picture size";
        return false;
    }
    if (!AllocatePicture(static_cast<long>(width), static_cast<long>(height), bpp, out))
        return Refuse(file, "out of memory", error);
    if (HasPlainRows(layout))
        return ReadPlainRows(tif, file, out, error);
    return ReadRgbaBands(tif, file, layout, out, error);
}

} // namespace platform::cximage::tiffio
