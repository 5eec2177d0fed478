// The colour key of layered windows: the region without the key built by bands and brought up
// to date over damaged parts, and the keyed part of an image, against pixel-by-pixel results.
#include "peer/PeerSnapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::user::ApplyColorKey;
using platform::user::RegionWithoutColour;
using platform::user::UpdateRegionWithoutColour;

constexpr COLORREF kKey = RGB(255, 157, 0);
constexpr QRgb kKeyPixel = 0xFFFF9D00u;

// An image of the key with marks: a pattern whose runs start and end at the image's edges,
// repeat over rows (bands) and change from row to row.
QImage Marked(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kKeyPixel);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int band = (y + seed) / 3;
            if ((x * 7 + band * 5 + seed) % 11 < 4 || x == 0 || x == width - 1)
                image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (seed * 40) & 0xFF));
        }
    }
    // A pixel of the key's colour with a different fourth byte is still the key.
    reinterpret_cast<QRgb*>(image.scanLine(height / 2))[width / 2] = 0x00FF9D00u;
    return image;
}

// The region of an image's pixels without the key, one pixel at a time.
QRegion PixelByPixel(const QImage& image)
{
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0x00FFFFFF) != (kKeyPixel & 0x00FFFFFF))
                region += QRect(x, y, 1, 1);
        }
    }
    return region;
}

// Regions cover the same pixels (however their rectangles are cut).
bool SamePixels(const QRegion& a, const QRegion& b)
{
    return a.xored(b).isEmpty();
}

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1, 1}, {1, 7}, {7, 1}, {5, 9}, {33, 17}, {64, 40}};

TEST(ColourKey, RegionWithoutTheKeyIsThePixelsWithoutIt)
{
    for (const Size size : kSizes) {
        for (int seed = 0; seed < 3; ++seed) {
            const QImage image = Marked(size.width, size.height, seed);
            const QRegion expected = PixelByPixel(image);
            EXPECT_TRUE(SamePixels(RegionWithoutColour(image, kKey), expected))
                << size.width << "x" << size.height << " seed " << seed;
        }
    }
    QImage key(9, 4, QImage::Format_RGB32);
    key.fill(kKeyPixel);
    EXPECT_TRUE(RegionWithoutColour(key, kKey).isEmpty());
    key.fill(0xFF000000u);
    EXPECT_TRUE(SamePixels(RegionWithoutColour(key, kKey), QRegion(0, 0, 9, 4)));
}

TEST(ColourKey, UpdatedRegionEqualsTheRegionOfTheChangedImage)
{
    const QRect damages[] = {{0, 0, 64, 40}, {0, 0, 1, 1},   {63, 39, 1, 1}, {0, 5, 64, 3},
                             {17, 0, 5, 40}, {30, 20, 9, 7}, {60, 35, 4, 5}, {1, 1, 62, 38}};
    for (const QRect& damage : damages) {
        const QImage before = Marked(64, 40, 0);
        QImage after = before;
        const QImage changed = Marked(64, 40, 2);
        for (int y = damage.top(); y <= damage.bottom(); ++y) {
            for (int x = damage.left(); x <= damage.right(); ++x)
                after.setPixel(x, y, changed.pixel(x, y));
        }
        QRegion region = RegionWithoutColour(before, kKey);
        UpdateRegionWithoutColour(&region, after.copy(damage), damage.topLeft(), kKey);
        EXPECT_TRUE(SamePixels(region, PixelByPixel(after)))
            << damage.x() << "," << damage.y() << " " << damage.width() << "x" << damage.height();
    }
}

TEST(ColourKey, KeyedPartIsThatPartOfTheKeyedImage)
{
    const QImage image = Marked(33, 17, 1);
    const QImage whole =
        ApplyColorKey(image, kKey).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect areas[] = {{0, 0, 33, 17}, {0, 0, 1, 1},   {32, 16, 1, 1},
                           {5, 3, 7, 9},   {-4, -2, 9, 6}, {30, 14, 8, 8},
                           {0, 8, 33, 1},  {16, 0, 1, 17}, {-5, -5, 50, 50}};
    for (const QRect& area : areas) {
        const QRect inside = area & image.rect();
        const QImage part = ApplyColorKey(image, area, kKey);
        const std::string what = std::to_string(area.x()) + "," + std::to_string(area.y()) + " " +
                                 std::to_string(area.width()) + "x" + std::to_string(area.height());
        ASSERT_EQ(part.format(), QImage::Format_ARGB32_Premultiplied) << what;
        EXPECT_EQ(part, whole.copy(inside)) << what;
    }
    EXPECT_TRUE(ApplyColorKey(image, QRect(40, 0, 5, 5), kKey).isNull());
    // The key pixel is transparent, a mark opaque.
    const QImage part = ApplyColorKey(image, image.rect(), kKey);
    EXPECT_EQ(part.pixel(16, 8), 0u);
    EXPECT_EQ(part.pixel(0, 0), image.pixel(0, 0) | 0xFF000000u);
}

} // namespace
