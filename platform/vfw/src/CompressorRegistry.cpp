// The table of installed video compressors.
#include "VideoCompressor.h"

#include <array>
#include <cctype>

namespace platform::vfw {

namespace {

// The order matters: ICInfo counts through this table by index, and the first entry that takes the
// input becomes the default choice.
const std::array<CompressorDescription, 1> kCompressors{{
    {mmioFOURCC('M', 'J', 'P', 'G'), L"MJPEG", L"Motion JPEG", VIDCF_QUALITY, MjpegTakesInput,
     CreateMjpegCompressor},
}};

DWORD UpperCaseFourcc(DWORD code)
{
    DWORD result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // toupper needs a value in the range of unsigned char, so each byte is converted first.
        // 'mjpg' becomes 'MJPG'.
        const auto c = static_cast<unsigned char>(code >> shift);
        result |= static_cast<DWORD>(std::toupper(c)) << shift;
    }
    return result;
}

} // namespace

VideoCompressor::~VideoCompressor() = default;

std::span<const CompressorDescription> InstalledCompressors()
{
    return kCompressors;
}

// The result points into the constant table, so it stays valid and can be compared by address.
const CompressorDescription* FindCompressor(DWORD fccHandler)
{
    for (const CompressorDescription& compressor : kCompressors) {
        if (UpperCaseFourcc(compressor.fccHandler) == UpperCaseFourcc(fccHandler))
            return &compressor;
    }
    return nullptr;
}

bool IsFullFramesHandler(DWORD fccHandler)
{
    return fccHandler == 0 || UpperCaseFourcc(fccHandler) == comptypeDIB;
}

bool InputLayout(const BITMAPINFOHEADER& input, gdi::DibLayout* layout)
{
    if (!gdi::ComputeDibLayout(input, layout))
        return false;
    // The layout is filled in even when a dimension is too large, so callers must go by the
    // result.
    return layout->width <= AVI_MAX_FRAME_DIMENSION && layout->height <= AVI_MAX_FRAME_DIMENSION;
}

} // namespace platform::vfw
