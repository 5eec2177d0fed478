// TIFF pages of every layout the reader takes apart (strips of plain rows, bands of the RGBA
// reader over tiles, planes, other depths, palettes, alpha, orientations, YCbCr), written by
// libtiff and read back pixel for pixel, including pages of several bands.
#include "TestPictures.h"
#include "testsupport/TempDir.h"

#include <string>
#include <vector>

#include <tiffio.h>

namespace {

// Drives each layout through a round trip: WriteTiff lays down tags and pixels with libtiff,
// CxImage loads the closed file, and the test compares the picture with Expected. No reference
// image is kept, because FillLine and Expected compute levels from the same pattern functions and
// must change together. File samples run red, green, blue and picture samples blue, green, red, so
// Expected swaps the index. A nonzero tolerance also switches both sides to the smooth pattern.
struct Layout {
    const char* name;
    uint32_t width;
    uint32_t height;
    uint16_t samples;
    uint16_t bits;
    uint16_t photometric;
    uint16_t compression;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint32_t rowsPerStrip = 8; // strips, unless tiled
    uint32_t tile = 0;         // the tile side of a tiled page
    int tolerance = 0;         // for lossy codings
};

// The 8-bit level of sample s at file column x, row y; 16-bit samples repeat it in both bytes.
BYTE Level(uint32_t x, uint32_t y, int s)
{
    return cxtest::BusySample(static_cast<long>(x), static_cast<long>(y), s);
}

// Clamped gradients have no wrap-around jumps, so a lossy codec stays within a small error; the
// busy pattern would not.
BYTE SmoothLevel(uint32_t x, uint32_t y, int s)
{
    return cxtest::PatternSample(static_cast<long>(x), static_cast<long>(y), s);
}

// A palette index's colour: red, green and blue levels that differ.
BYTE PaletteLevel(uint32_t index, int s)
{
    // The factors 3, 5 and 7 are odd, so within a channel all 256 indices give different levels.
    // Index 10 gives 30, 90 and 150.
    return static_cast<BYTE>((index * (3 + 2 * s) + 40 * s) & 0xFF);
}

// Sample s (or all samples, for a contiguous page) of file row y into line.
void FillLine(const Layout& l, uint32_t y, int plane, std::vector<uint8_t>& line)
{
    // With separate planes the line holds one sample per pixel, that of the given plane; otherwise
    // plane is ignored.
    const int first = l.planar == PLANARCONFIG_SEPARATE ? plane : 0;
    const int count = l.planar == PLANARCONFIG_SEPARATE ? 1 : l.samples;
    const auto level = l.tolerance != 0 ? SmoothLevel : Level;
    size_t at = 0;
    for (uint32_t x = 0; x < l.width; ++x) {
        for (int s = first; s < first + count; ++s) {
            const BYTE v = s == 3 ? 255 : level(x, y, s); // an extra sample is opaque alpha
            // Equal bytes make the value v * 257 in either byte order, so reducing it to 8 bits
            // gives exactly v: 0x9292 becomes 0x92.
            if (l.bits == 16) {
                line[at++] = v;
                line[at++] = v;
            } else {
                line[at++] = v;
            }
        }
    }
}

// Must run before any size query or pixel write, since libtiff derives tile and scanline sizes
// from these tags.
void WriteTags(TIFF* tif, const Layout& l)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, l.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, l.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.planar);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, l.orientation);
    if (l.samples == 4) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // libtiff reads 2^BitsPerSample entries from each array, so the 256 entries need an 8-bit
    // layout and the depth tag set beforehand. Multiplying by 257 widens a level to 16 bits: 150
    // becomes 0x9696.
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        std::vector<uint16_t> map[3];
        for (int s = 0; s < 3; ++s) {
            for (uint32_t i = 0; i < 256; ++i)
                map[s].push_back(static_cast<uint16_t>(PaletteLevel(i, s) * 257));
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    }
    // Lets the codec take RGB rows and do the YCbCr conversion and subsampling itself, so FillLine
    // needs no special case. The tag belongs to the JPEG codec and is known only once the
    // compression is set.
    if (l.compression == COMPRESSION_JPEG)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (l.tile != 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, l.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, l.tile);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
    }
}

// Tiles cut from whole contiguous rows; edge tiles are padded.
bool WriteTiles(TIFF* tif, const Layout& l)
{
    // Counts all samples of a pixel, so a tiled layout must be contiguous with 8 or 16 bits per
    // sample.
    const size_t pixelBytes = static_cast<size_t>(l.samples) * (l.bits / 8);
    std::vector<uint8_t> line(static_cast<size_t>(l.width) * pixelBytes);
    std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(tif)));
    for (uint32_t ty = 0; ty < l.height; ty += l.tile) {
        for (uint32_t tx = 0; tx < l.width; tx += l.tile) {
            // The buffer is reused; clearing it keeps the previous tile's pixels out of the
            // padding of edge tiles.
            std::fill(tile.begin(), tile.end(), 0);
            for (uint32_t y = ty; y < std::min(ty + l.tile, l.height); ++y) {
                FillLine(l, y, 0, line);
                // At the right edge only the remaining columns are copied, while the row step in
                // the tile stays l.tile. For width 37 and tile 16, the tile at tx 32 takes 5
                // columns.
                const uint32_t n = std::min(l.tile, l.width - tx);
                std::copy_n(line.begin() + static_cast<ptrdiff_t>(tx * pixelBytes), n * pixelBytes,
                            tile.begin() + static_cast<ptrdiff_t>((y - ty) * l.tile * pixelBytes));
            }
            if (TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) < 0)
                return false;
        }
    }
    return true;
}

bool WriteStrips(TIFF* tif, const Layout& l)
{
    const int planes = l.planar == PLANARCONFIG_SEPARATE ? l.samples : 1;
    // For separate planes libtiff reports the size of one plane's row, which matches what FillLine
    // writes: 74 bytes for 37 columns of 16 bits.
    std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize(tif)));
    // Each plane is written whole, top row to bottom, because compressed strips can only be filled
    // in row order.
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t y = 0; y < l.height; ++y) {
            FillLine(l, y, plane, line);
            if (TIFFWriteScanline(tif, line.data(), y, static_cast<uint16_t>(plane)) < 0)
                return false;
        }
    }
    return true;
}

bool WriteTiff(const std::string& path, const Layout& l)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    WriteTags(tif, l);
    const bool ok = l.tile != 0 ? WriteTiles(tif, l) : WriteStrips(tif, l);
    // Closing flushes the last strip and writes the directory, so the file can be read only after
    // this; it also runs when writing failed.
    TIFFClose(tif);
    return ok;
}

// The level of output sample c (0 blue, 1 green, 2 red; grey 0) at picture column x, row y
// from the top.
int Expected(const Layout& l, uint32_t x, uint32_t y, int c)
{
    // Maps a picture position back to the file position that holds it. In a 21-row page stored
    // from the bottom, picture row 0 is file row 20. Orientations that swap rows and columns are
    // not mapped here.
    const bool flipX =
        l.orientation == ORIENTATION_TOPRIGHT || l.orientation == ORIENTATION_BOTRIGHT;
    const bool flipY =
        l.orientation == ORIENTATION_BOTLEFT || l.orientation == ORIENTATION_BOTRIGHT;
    const uint32_t fx = flipX ? l.width - 1 - x : x;
    const uint32_t fy = flipY ? l.height - 1 - y : y;
    const auto level = l.tolerance != 0 ? SmoothLevel : Level;
    if (l.photometric == PHOTOMETRIC_MINISWHITE)
        return 255 - level(fx, fy, 0);
    if (l.photometric == PHOTOMETRIC_MINISBLACK)
        return level(fx, fy, 0);
    // The stored level is an index here, so the colour comes from the table: index 10 has blue (c
    // 0) 150 and red (c 2) 30.
    if (l.photometric == PHOTOMETRIC_PALETTE)
        return PaletteLevel(level(fx, fy, 0), 2 - c);
    return level(fx, fy, 2 - c); // samples are red, green, blue
}

// Omitted trailing fields take the defaults of Layout. Names must stay distinct after punctuation
// turns into underscores, since they become test names. The last two rows end in partial pieces:
// 4100 rows make strips of 3000 and 1100, and 2100 rows make eight full tile rows and one of 52.
const Layout kLayouts[] = {
    {"grey, LZW strips", 37, 21, 1, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW},
    {"RGB, plain strips", 37, 21, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, PLANARCONFIG_CONTIG,
     ORIENTATION_TOPLEFT, 3},
    {"RGB, tiles", 37, 21, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, PLANARCONFIG_CONTIG,
     ORIENTATION_TOPLEFT, 0, 16},
    {"16-bit RGB planes", 37, 21, 3, 16, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE,
     PLANARCONFIG_SEPARATE, ORIENTATION_TOPLEFT, 4},
    {"16-bit grey", 37, 21, 1, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS},
    {"white is zero", 37, 21, 1, 8, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE},
    {"colour palette", 37, 21, 1, 8, PHOTOMETRIC_PALETTE, COMPRESSION_LZW},
    {"RGB with alpha", 37, 21, 4, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW},
    {"grey from the bottom", 37, 21, 1, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE,
     PLANARCONFIG_CONTIG, ORIENTATION_BOTLEFT, 5},
    {"RGB from the right", 37, 21, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, PLANARCONFIG_CONTIG,
     ORIENTATION_TOPRIGHT},
    {"YCbCr JPEG, subsampled", 45, 37, 3, 8, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG,
     PLANARCONFIG_CONTIG, ORIENTATION_TOPLEFT, 16, 0, 12},
    // Pages of several bands: strips taller than a band, and tile rows.
    {"16-bit grey, tall strips", 2048, 4100, 1, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW,
     PLANARCONFIG_CONTIG, ORIENTATION_TOPLEFT, 3000},
    {"RGB, many tile rows", 2100, 2100, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, PLANARCONFIG_CONTIG,
     ORIENTATION_TOPLEFT, 0, 256},
};

class CxImageTiffLayoutTest : public testing::TestWithParam<Layout> {};

TEST_P(CxImageTiffLayoutTest, ReadsEveryPixel)
{
    const Layout& l = GetParam();
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "page.tif").string();
    ASSERT_TRUE(WriteTiff(path, l));
    CxImage img;
    ASSERT_TRUE(img.Load(dir.WidePath("page.tif").c_str())) << img.GetLastError();
    const bool grey =
        l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE;
    // 16-bit grey is expected as 8 bits, and palette and alpha pages as 24-bit colour. These
    // asserts also keep the pixel loop inside the picture.
    ASSERT_EQ(img.GetBpp(), grey ? 8u : 24u);
    ASSERT_EQ(img.GetWidth(), l.width);
    ASSERT_EQ(img.GetHeight(), l.height);
    // Collects the worst sample instead of asserting on each, so a bad page gives one message; the
    // strict comparison keeps the first place where that worst value occurs.
    int worst = 0;
    uint32_t worstX = 0, worstY = 0;
    for (uint32_t y = 0; y < l.height; ++y) {
        for (uint32_t x = 0; x < l.width; ++x) {
            const BYTE* p = cxtest::TopDownPixel(img, x, y);
            for (int c = 0; c < (grey ? 1 : 3); ++c) {
                const int diff = std::abs(p[c] - Expected(l, x, y, c));
                if (diff > worst) {
                    worst = diff;
                    worstX = x;
                    worstY = y;
                }
            }
        }
    }
    EXPECT_LE(worst, l.tolerance) << "at (" << worstX << ", " << worstY << ")";
}

INSTANTIATE_TEST_SUITE_P(Layouts, CxImageTiffLayoutTest, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& param) {
                             // GoogleTest accepts only letters, digits and underscores, so "grey,
                             // LZW strips" becomes "grey__LZW_strips". The cast matters because
                             // isalnum is undefined for negative char values.
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

} // namespace
