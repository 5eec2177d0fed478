// Fuzz target: the movie reader on any bytes. What opens stays within the reader's limits, and
// every frame it decodes has the movie's size and whole rows.
#include "vfw/AviReader.h"

#include "win32/vfw.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::vfw::AviReader reader;
    if (reader.OpenMemory(data, size) != AVIERR_OK) {
        if (reader.IsOpen())
            __builtin_trap();
        return 0;
    }
    const platform::vfw::AviMovieInfo& info = reader.Info();
    if (info.width < 1 || info.height < 1 ||
        static_cast<uint64_t>(info.width) * info.height > platform::vfw::kMaxMoviePixels ||
        info.frames == 0 || info.rate == 0 || info.scale == 0)
        __builtin_trap();
    platform::vfw::AviPicture picture;
    for (DWORD position = 0; position < std::min<DWORD>(info.frames, 32); ++position) {
        if (reader.ReadFrame(position, &picture) != AVIERR_OK)
            continue;
        if (picture.width != info.width || picture.height != info.height ||
            picture.bgr.size() != picture.stride * static_cast<size_t>(picture.height) ||
            picture.stride < static_cast<size_t>(picture.width) * 3)
            __builtin_trap();
        volatile uint8_t sink = picture.bgr.front();
        sink = static_cast<uint8_t>(sink + picture.bgr.back());
    }
    return 0;
}
