// Reading and writing the edge image through the picture kit.
#include "EdgeImageFile.h"

#include "cximage/CxImage.h"

#include <cstring>

namespace tallykit {

bool SaveEdgeFile(const wchar_t* path, const std::vector<BYTE>& mask, int width, int height)
{
    // The exact size matters because the loop below reads width bytes for every row without
    // further checks.
    if (path == nullptr || width <= 0 || height <= 0 ||
        mask.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    CxImage picture;
    if (picture.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 8,
                       CXIMAGE_FORMAT_BMP) == nullptr)
        return false;
    for (int row = 0; row < height; ++row) {
        // Rows are copied one by one because bitmap rows are padded to four bytes while the mask
        // is packed: at width 5 a picture row takes 8 bytes, a mask row 5.
        BYTE* out = picture.GetBits(static_cast<DWORD>(row));
        const BYTE* in = mask.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            out[x] = in[x] != 0 ? 255 : 0;
    }
    return picture.Save(path, CXIMAGE_FORMAT_BMP);
}

bool LoadEdgeFile(const wchar_t* path, int width, int height, std::vector<BYTE>& mask)
{
    if (path == nullptr || width <= 0 || height <= 0)
        return false;
    CxImage picture;
    // The size must match the caller's picture, since the copy below takes its row length and row
    // count from the arguments.
    if (!picture.Load(path, CXIMAGE_FORMAT_BMP) || picture.GetBpp() != 8 ||
        picture.GetWidth() != static_cast<DWORD>(width) ||
        picture.GetHeight() != static_cast<DWORD>(height))
        return false;
    // Filled apart from mask and swapped in only at the end, so the early returns leave mask
    // alone; its previous size does not matter.
    std::vector<BYTE> loaded(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        const BYTE* in = picture.GetBits(static_cast<DWORD>(row));
        BYTE* out = loaded.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            out[x] = in[x] != 0 ? 255 : 0;
    }
    mask.swap(loaded);
    return true;
}

} // namespace tallykit
