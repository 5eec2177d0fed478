// TIFF files of camera frames through libtiff: uncompressed, contiguous samples, top row first.
#include "FrameCheck.h"

#include "core/StringConv.h"

#include <cstring>
#include <vector>

#include <tiffio.h>

namespace writers {

namespace {

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// Channels and sample size of a bit count: 16-bit samples for 16 and 48 bits, else 8-bit
// ones; 32-bit pixels make 24-bit colour. false for the counts that make no grey or RGB
// picture.
bool TiffSamples(int bits, int* channels, int* sampleBits)
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 48)
        return false;
    *sampleBits = bits == 16 || bits == 48 ? 16 : 8;
    *channels = bits == 32 ? 3 : bits / *sampleBits;
    return true;
}

bool SetTiffFields(TIFF* tiff, int width, int height, int channels, int sampleBits)
{
    return TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width)) &&
           TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height)) &&
           TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels)) &&
           TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(sampleBits)) &&
           TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
           TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                        channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) &&
           TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
           TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                        TIFFDefaultStripSize(tiff, static_cast<uint32_t>(width * channels)));
}

} // namespace

BOOL WriteTiffFile(LPCWSTR fileName, const BYTE* image, size_t imageBytes, int width, int height,
                   int bits)
{
    int channels = 0, sampleBits = 0;
    if (!TiffSamples(bits, &channels, &sampleBits) ||
        !CheckFrame(image, imageBytes, width, height, bits) || !fileName)
        return FALSE;
    std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFOpen(platform::core::WideToUtf8(fileName).c_str(), "w"));
    if (!tiff || !SetTiffFields(tiff.get(), width, height, channels, sampleBits))
        return FALSE;
    const size_t rowBytes = static_cast<size_t>(width) * (bits / 8);
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels * (sampleBits / 8));
    for (int y = 0; y < height; ++y) {
        // libtiff may change the row it is given, so it gets a copy.
        FileRow(image + rowBytes * static_cast<size_t>(height - 1 - y), width, bits, row.data());
        if (TIFFWriteScanline(tiff.get(), row.data(), static_cast<uint32_t>(y), 0) < 0)
            return FALSE;
    }
    return TIFFFlush(tiff.get()) == 1 ? TRUE : FALSE;
}

} // namespace writers
