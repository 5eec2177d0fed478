// Fuzz target: the picture kit's four decoders on the same bytes. A decoded picture must be
// whole (every byte of its rows readable) and within the kit's limits.
#include "Codecs.h"

#include <cstdint>
#include <string>

namespace {

using namespace platform::cximage;

using Decoder = bool (*)(const uint8_t*, size_t, PictureData*, std::string*);

void Check(const PictureData& p)
{
    if (!p.bits || (p.bpp != 8 && p.bpp != 24) || p.width < 1 || p.height < 1 ||
        p.width > kMaxPictureSide || p.height > kMaxPictureSide ||
        p.ImageBytes() > kMaxPictureBytes || p.stride % 4 != 0 ||
        p.stride < static_cast<size_t>(p.width) * static_cast<size_t>(p.bpp / 8))
        __builtin_trap();
    // Reads the first and last byte of every row, where a short store shows.
    volatile BYTE sink = 0;
    for (long y = 0; y < p.height; ++y)
        sink = static_cast<BYTE>(sink + p.Row(y)[0] + p.Row(y)[p.stride - 1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Decoder kDecoders[] = {DecodeBmp, DecodeJpeg, DecodePng, DecodeTiff};
    for (Decoder decode : kDecoders) {
        PictureData picture;
        std::string error;
        if (decode(data, size, &picture, &error))
            Check(picture);
        else if (picture.bits)
            __builtin_trap(); // a failed decode leaves no picture
    }
    DetectFormat(data, size);
    return 0;
}
