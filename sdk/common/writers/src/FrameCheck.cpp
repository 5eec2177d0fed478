// Frame and file checks shared by the writers.
#include "FrameCheck.h"

#include "core/StringConv.h"

#include <cstring>

namespace writers {

// Gives the writers one test of a frame's stated size against its buffer, plus row conversion and
// file opening. PackedFrameBytes returns 0 for a refused size, and CheckFrame must test for that 0
// itself, because a buffer of any length would satisfy the comparison.
size_t PackedFrameBytes(int width, int height, int bits, int maxDimension)
{
    if (width < 1 || height < 1 || width > maxDimension || height > maxDimension || bits < 8 ||
        bits % 8 != 0)
        return 0;
    // Each factor is widened first, so the product is not formed in int.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bits / 8);
}

bool CheckFrame(const void* image, size_t imageBytes, int width, int height, int bits,
                int maxDimension)
{
    const size_t needed = PackedFrameBytes(width, height, bits, maxDimension);
    return image && needed != 0 && imageBytes >= needed;
}

void FileRow(const BYTE* source, int width, int bits, uint8_t* row)
{
    if (bits != 32) {
        std::memcpy(row, source, static_cast<size_t>(width) * (bits / 8));
        return;
    }
    // Pixel 2 goes from source bytes 8..10 to row bytes 6..8.
    for (int x = 0; x < width; ++x)
        std::memcpy(row + 3 * x, source + 4 * x, 3);
}

FILE* OpenForWriting(LPCWSTR fileName)
{
    if (!fileName || !*fileName)
        return nullptr;
    return std::fopen(platform::core::WideToUtf8(fileName).c_str(), "wb");
}

} // namespace writers
