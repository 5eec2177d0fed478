// The pixel size and resolution of a picture file, read from its header: PNG, JPEG, BMP and
// GIF, the kinds the Office servers insert. Bounded by the data given.
#pragma once

#include <optional>
#include <string>

namespace office::image {

struct ImageInfo {
    int width = 0;  // pixels
    int height = 0; // pixels
    double xDpi = 96.0;
    double yDpi = 96.0;
    std::string extension; // "png", "jpeg", "bmp", "gif"
    std::string contentType;
};

// nullopt when the bytes are none of the four kinds or the header is cut short.
std::optional<ImageInfo> ReadImageInfo(const std::string& bytes);

} // namespace office::image
