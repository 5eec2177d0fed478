// Picture headers: the size and density fields of the four kinds.
#include "image/ImageInfo.h"

#include <cstdint>

namespace office::image {

namespace {

// Reads up to four bytes, highest first: 01 2C gives 300. The caller must have checked that at +
// bytes lies within the data.
uint32_t Big(const std::string& d, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(d[at + i]);
    return value;
}

// Goes from the last byte to the first, so 2C 01 gives 300. The same bounds rule applies as for
// Big.
uint32_t Little(const std::string& d, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(d[at + i]);
    return value;
}

std::optional<ImageInfo> Png(const std::string& d)
{
    // The 8 bytes of signature and the 25 of the IHDR chunk make 33, which covers the fixed reads
    // below.
    if (d.size() < 33 || d.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    ImageInfo info{static_cast<int>(Big(d, 16, 4)),
                   static_cast<int>(Big(d, 20, 4)),
                   96,
                   96,
                   "png",
                   "image/png"};
    // The physical-size chunk, when present before the data, gives the density.
    for (size_t at = 8; at + 12 <= d.size();) {
        const uint32_t length = Big(d, at, 4);
        // The loop condition guarantees at + 12 <= d.size(), so this subtraction cannot wrap; the
        // 12 are the length, type and checksum around the data.
        if (length > d.size() - at - 12)
            break;
        // A unit byte of 1 means pixels per metre: 3780 * 0.0254 is about 96 dpi. Other units give
        // only a ratio, and 96 stays.
        if (d.compare(at + 4, 4, "pHYs") == 0 && length >= 9 && d[at + 16] == 1) {
            info.xDpi = Big(d, at + 8, 4) * 0.0254;
            info.yDpi = Big(d, at + 12, 4) * 0.0254;
        }
        if (d.compare(at + 4, 4, "IDAT") == 0)
            break;
        at += 12 + length;
    }
    return info;
}

std::optional<ImageInfo> Jpeg(const std::string& d)
{
    ImageInfo info{0, 0, 96, 96, "jpeg", "image/jpeg"};
    // Starts after the two-byte start marker and steps from segment to segment until a frame
    // header gives the size.
    for (size_t at = 2; at + 4 <= d.size();) {
        if (static_cast<unsigned char>(d[at]) != 0xFF)
            return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(d[at + 1]);
        const uint32_t length = Big(d, at + 2, 2);
        // The length counts its own two bytes but not the marker, hence the minimum of 2 and the
        // step of 2 + length.
        if (length < 2 || length > d.size() - at - 2)
            return std::nullopt;
        // The string is given its length so that the zero byte is compared too. A unit of 1 means
        // dots per inch.
        if (marker == 0xE0 && length >= 14 && d.compare(at + 4, 5, std::string("JFIF\0", 5)) == 0 &&
            d[at + 11] == 1) {
            info.xDpi = Big(d, at + 12, 2);
            info.yDpi = Big(d, at + 14, 2);
        }
        // C4, C8 and CC lie within the range of frame markers but are not frame headers.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7) {
            info.height = static_cast<int>(Big(d, at + 5, 2));
            info.width = static_cast<int>(Big(d, at + 7, 2));
            if (info.xDpi <= 0 || info.yDpi <= 0)
                info.xDpi = info.yDpi = 96;
            return info;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<ImageInfo> Bmp(const std::string& d)
{
    // The file header of 14 bytes and the info header of 40.
    if (d.size() < 54)
        return std::nullopt;
    ImageInfo info{static_cast<int>(Little(d, 18, 4)), 0, 96, 96, "bmp", "image/bmp"};
    const int32_t height = static_cast<int32_t>(Little(d, 22, 4));
    // A negative height marks rows stored from the top down; the picture's size is the same.
    info.height = height < 0 ? -height : height;
    const uint32_t xPpm = Little(d, 38, 4);
    const uint32_t yPpm = Little(d, 42, 4);
    // Given in pixels per metre: 2835 * 0.0254 is about 72 dpi.
    if (xPpm > 0 && yPpm > 0) {
        info.xDpi = xPpm * 0.0254;
        info.yDpi = yPpm * 0.0254;
    }
    return info;
}

} // namespace

// Chooses the kind by the first bytes alone, then applies the same limits to every kind.
std::optional<ImageInfo> ReadImageInfo(const std::string& d)
{
    std::optional<ImageInfo> info;
    if (d.size() >= 8 && d.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        info = Png(d);
    else if (d.size() >= 4 && static_cast<unsigned char>(d[0]) == 0xFF &&
             static_cast<unsigned char>(d[1]) == 0xD8)
        info = Jpeg(d);
    else if (d.size() >= 2 && d.compare(0, 2, "BM") == 0)
        info = Bmp(d);
    else if (d.size() >= 10 && (d.compare(0, 6, "GIF87a") == 0 || d.compare(0, 6, "GIF89a") == 0))
        info = ImageInfo{static_cast<int>(Little(d, 6, 2)),
                         static_cast<int>(Little(d, 8, 2)),
                         96,
                         96,
                         "gif",
                         "image/gif"};
    // Also catches a stored 32-bit width or height that turned negative when cast to int.
    if (!info || info->width <= 0 || info->height <= 0 || info->width > 100000 ||
        info->height > 100000)
        return std::nullopt;
    // One unlikely density resets both, so the pair stays consistent and callers can divide by it.
    if (info->xDpi < 1 || info->yDpi < 1 || info->xDpi > 100000 || info->yDpi > 100000)
        info->xDpi = info->yDpi = 96;
    return info;
}

} // namespace office::image
