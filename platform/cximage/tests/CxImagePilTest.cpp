// An outside judge of the codecs: Debian's Python imaging library reads the files we write,
// and we read the files it writes, pixel for pixel. Skipped, with a message, where
// /usr/bin/python3 with python3-pil is not installed.
#include "TestPictures.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Both conditions are needed: an interpreter may be installed without the imaging library, so the
// library is actually imported once.
bool PilAvailable()
{
    if (::access(kPython, X_OK) != 0)
        return false;
    // Output is discarded, so a failed import leaves no traceback in the test log; the exit status
    // alone carries the answer.
    const std::string probe = std::string(kPython) + " -c 'import PIL.Image' >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and the test would run on.
#define REQUIRE_PIL()                                                                              \
    if (!PilAvailable())                                                                           \
    GTEST_SKIP() << "Python PIL missing (" << kPython                                              \
                 << " with python3-pil, installed by scripts/install-deps.sh): check skipped"

// Runs a script with the folder as its argument; true when it exits with 0.
bool RunPython(const testsupport::TempDir& dir, const std::string& script)
{
    // The script lies in the same folder as the pictures. The scripts that list the folder go by
    // the prefixes ours_ and src_, so they pass over check.py and manifest.txt.
    dir.WriteFile("check.py", script);
    // Single quotes keep a folder name with spaces together as one shell word.
    const std::string command = std::string(kPython) + " '" + (dir.Path() / "check.py").string() +
                                "' '" + dir.Path().string() + "'";
    return std::system(command.c_str()) == 0;
}

// One manifest line, as the scripts write it: name, mode, width and height, separated by blanks.
// File names must therefore contain no blanks.
struct Manifest {
    std::string name, mode;
    long width = 0, height = 0;
};

std::vector<Manifest> ReadManifest(const testsupport::TempDir& dir)
{
    std::vector<Manifest> out;
    std::istringstream in(dir.ReadFile("manifest.txt"));
    Manifest m;
    // Reading stops at the end or at the first line that does not parse, so a damaged manifest
    // shows up as too few entries; the callers check the count for that reason.
    while (in >> m.name >> m.mode >> m.width >> m.height)
        out.push_back(m);
    return out;
}

// Reads every listed file and writes <file>.raw (top-down L or RGB samples) and a manifest
// line with its mode and size.
const char* kReadScript = R"(
import os, sys
from PIL import Image
folder = sys.argv[1]
with open(os.path.join(folder, 'manifest.txt'), 'w') as manifest:
    for name in sorted(os.listdir(folder)):
        if not name.startswith('ours_'):
            continue
        im = Image.open(os.path.join(folder, name))
        im.load()
        open(os.path.join(folder, name + '.raw'), 'wb').write(im.tobytes())
        manifest.write('%s %s %d %d\n' % (name, im.mode, im.size[0], im.size[1]))
)";

TEST(CxImagePilTest, PilReadsWhatWeWrite)
{
    REQUIRE_PIL();
    testsupport::TempDir dir;
    // Pictures are kept beside their file names because Python runs once, after the last file is
    // saved, and the comparison needs the originals then.
    struct Written {
        std::string name;
        CxImage picture;
    };
    std::vector<Written> written;
    const std::pair<DWORD, const char*> formats[] = {{CXIMAGE_FORMAT_BMP, "bmp"},
                                                     {CXIMAGE_FORMAT_JPG, "jpg"},
                                                     {CXIMAGE_FORMAT_PNG, "png"},
                                                     {CXIMAGE_FORMAT_TIF, "tif"}};
    for (const auto& [format, ext] : formats) {
        for (int bpp : {8, 24}) {
            // Neither width fills its rows to a multiple of four bytes, as BMP needs: 13 pixels
            // take 39 bytes at 24 bits and are padded to 40, and 5 pixels take 5 bytes at 8 bits
            // and are padded to 8.
            for (long w : {13L, 5L}) {
                // The prefix ours_ is what the script looks for; a name without it would get no
                // manifest line.
                const std::string name =
                    "ours_" + std::to_string(bpp) + "_" + std::to_string(w) + "." + ext;
                const bool jpeg = format == CXIMAGE_FORMAT_JPG;
                CxImage img = cxtest::MakePicture(
                    w, w == 13 ? 7 : 3, bpp, jpeg ? cxtest::PatternSample : cxtest::BusySample);
                // JPEG loses detail, and the top quality keeps the loss within the tolerance of 8
                // levels used below.
                img.SetJpegQuality(100);
                ASSERT_TRUE(img.Save(dir.WidePath(name).c_str(), format)) << name;
                written.push_back({name, std::move(img)});
            }
        }
    }
    // One run per folder: the .raw results start with ours_ as well, and a second run would try to
    // open them as pictures.
    ASSERT_TRUE(RunPython(dir, kReadScript));
    const std::vector<Manifest> manifest = ReadManifest(dir);
    ASSERT_EQ(manifest.size(), written.size());
    for (const Written& w : written) {
        SCOPED_TRACE(w.name);
        // Looked up by name because the orders differ: the script sorts names as text, which puts
        // ours_24_13.bmp before ours_8_13.bmp, while the pictures were written with 8 bits first.
        auto it = std::find_if(manifest.begin(), manifest.end(),
                               [&](const Manifest& m) { return m.name == w.name; });
        ASSERT_NE(it, manifest.end());
        EXPECT_EQ(it->mode, w.picture.GetBpp() == 8 ? "L" : "RGB");
        EXPECT_EQ(it->width, static_cast<long>(w.picture.GetWidth()));
        EXPECT_EQ(it->height, static_cast<long>(w.picture.GetHeight()));
        const int tolerance = w.name.ends_with(".jpg") ? 8 : 0; // against the originals
        const int diff =
            cxtest::MaxRawDifference(dir.ReadFile(w.name + ".raw"), cxtest::RawTopDown(w.picture));
        // A negative result would slip through the upper bound below, so it is ruled out first.
        EXPECT_GE(diff, 0);
        EXPECT_LE(diff, tolerance);
    }
}

// Writes pictures in many modes and variants, each with <name>.raw holding the pixels we must
// get (L or RGB, top-down) and a manifest line with that mode.
const char* kWriteScript = R"(
import os, sys
from PIL import Image
folder = sys.argv[1]
manifest = open(os.path.join(folder, 'manifest.txt'), 'w')

def busy(x, y, c):
    return (x * 37 + y * 11 + c * 85 + x * y) & 255

def smooth(x, y, c):
    return max(0, min(255, [40 + 4 * x + 2 * y, 60 + 2 * x + 5 * y, 200 - 3 * x + y][c]))

def rgb(w, h, f):
    im = Image.new('RGB', (w, h))
    im.putdata([(f(x, y, 2), f(x, y, 1), f(x, y, 0)) for y in range(h) for x in range(w)])
    return im

def grey(w, h, f):
    im = Image.new('L', (w, h))
    im.putdata([f(x, y, 0) for y in range(h) for x in range(w)])
    return im

def emit(name, im, truth, **options):
    im.save(os.path.join(folder, name), **options)
    open(os.path.join(folder, name + '.raw'), 'wb').write(truth.tobytes())
    manifest.write('%s %s %d %d\n' % (name, truth.mode, truth.size[0], truth.size[1]))

def palette(w, h):
    im = Image.new('P', (w, h))
    im.putpalette([v for i in range(256) for v in ((i * 7) & 255, 255 - i, (i * 3) & 255)])
    im.putdata([(x * 5 + y * 3) & 255 for y in range(h) for x in range(w)])
    return im

def bilevel(w, h):
    im = Image.new('1', (w, h))
    im.putdata([255 if (x + y) % 3 == 0 else 0 for y in range(h) for x in range(w)])
    return im

def deep(w, h):
    values = [(x * 4099 + y * 811) & 0xFFFF for y in range(h) for x in range(w)]
    im = Image.frombytes('I;16', (w, h), b''.join(v.to_bytes(2, 'little') for v in values))
    truth = Image.new('L', (w, h))
    truth.putdata([v >> 8 for v in values])
    return im, truth

def alpha(w, h, base, opaque):
    a = Image.new('L', (w, h))
    a.putdata([255 if opaque else (x * 20 + y) & 255 for y in range(h) for x in range(w)])
    im = base.copy()
    im.putalpha(a)
    return im

W, H = 13, 7
for ext in ('bmp', 'png', 'tif'):
    emit('L.' + ext, grey(W, H, busy), grey(W, H, busy))
    emit('RGB.' + ext, rgb(W, H, busy), rgb(W, H, busy))
    emit('P.' + ext, palette(W, H), palette(W, H).convert('RGB'))
    emit('1.' + ext, bilevel(W, H), bilevel(W, H).convert('L'))
emit('small_RGB.bmp', rgb(5, 3, busy), rgb(5, 3, busy))
emit('L.jpg', grey(W, H, smooth), grey(W, H, smooth), quality=100)
emit('RGB.jpg', rgb(W, H, smooth), rgb(W, H, smooth), quality=100)
emit('progressive.jpg', rgb(W, H, smooth), rgb(W, H, smooth), quality=100, progressive=True)
emit('RGBA.png', alpha(W, H, rgb(W, H, busy), False), rgb(W, H, busy))
emit('LA.png', alpha(W, H, grey(W, H, busy), False), grey(W, H, busy))
emit('RGBA.tif', alpha(W, H, rgb(W, H, busy), True), rgb(W, H, busy))
im, truth = deep(W, H)
emit('I16.png', im, truth)
emit('I16.tif', im, truth)
emit('lzw.tif', rgb(W, H, busy), rgb(W, H, busy), compression='tiff_lzw')
emit('deflate.tif', rgb(W, H, busy), rgb(W, H, busy), compression='tiff_adobe_deflate')
emit('packbits.tif', grey(W, H, busy), grey(W, H, busy), compression='packbits')
manifest.close()
)";

TEST(CxImagePilTest, WeReadWhatPilWrites)
{
    REQUIRE_PIL();
    testsupport::TempDir dir;
    ASSERT_TRUE(RunPython(dir, kWriteScript));
    const std::vector<Manifest> manifest = ReadManifest(dir);
    // The script emits 24 files: 12 in the loop over three formats and 12 singly. The lower bound
    // keeps an empty or cut manifest from passing with hardly anything compared.
    ASSERT_GE(manifest.size(), 20u);
    // Capture starts after the Python run, so that messages from the script do not count as
    // messages of our codecs.
    testing::internal::CaptureStderr();
    for (const Manifest& m : manifest) {
        SCOPED_TRACE(m.name);
        CxImage img;
        // A file that fails to load is reported and passed over, so the others are still checked
        // and the capture is still ended after the loop; a fatal assertion would return with
        // stderr still captured.
        if (!img.Load(dir.WidePath(m.name).c_str())) {
            ADD_FAILURE() << "not loaded: " << img.GetLastError();
            continue;
        }
        // The mode is that of the expected pixels, not of the file: palette pictures are listed as
        // RGB and must load with 24 bits, while bilevel and 16-bit grey ones are listed as L and
        // must load with 8.
        EXPECT_EQ(img.GetBpp(), m.mode == "L" ? 8 : 24);
        EXPECT_EQ(img.GetWidth(), static_cast<DWORD>(m.width));
        EXPECT_EQ(img.GetHeight(), static_cast<DWORD>(m.height));
        const int tolerance = m.name.ends_with(".jpg") ? 8 : 0; // against the originals
        const int diff =
            cxtest::MaxRawDifference(cxtest::RawTopDown(img), dir.ReadFile(m.name + ".raw"));
        EXPECT_GE(diff, 0);
        EXPECT_LE(diff, tolerance);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "codec messages reached stderr";
}

// Applies PIL's own operations to every "src_*" picture of the folder and writes the results
// as <name>.<operation>.raw (L or RGB, top-down): the 3 x 3 blur kernel, the left-right mirror,
// the negative and the three quarter turns.
const char* kOperationScript = R"(
import os, sys
from PIL import Image, ImageFilter, ImageOps
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    if not name.startswith('src_'):
        continue
    im = Image.open(os.path.join(folder, name))
    im.load()
    results = {
        'blur': im.filter(ImageFilter.Kernel((3, 3), [1, 1, 1, 1, 8, 1, 1, 1, 1], 16, 0)),
        'mirror': ImageOps.mirror(im),
        'invert': ImageOps.invert(im),
        'right': im.transpose(Image.Transpose.ROTATE_270),
        'half': im.transpose(Image.Transpose.ROTATE_180),
        'left': im.transpose(Image.Transpose.ROTATE_90),
    }
    for key, result in results.items():
        open(os.path.join(folder, name + '.' + key + '.raw'), 'wb').write(result.tobytes())
)";

// The samples of the raw top-down picture without its outer ring of pixels.
std::string InnerPixels(const std::string& raw, long width, long height, int channels)
{
    std::string out;
    // With 11 x 9 pixels and 3 channels, row 1 starts at byte (11 + 1) * 3 = 36 and gives 9 * 3 =
    // 27 bytes, and rows 1 to 7 are taken. The width must be at least 2, since a negative count
    // would become a huge size_t.
    for (long y = 1; y + 1 < height; ++y)
        out += raw.substr(static_cast<size_t>((y * width + 1) * channels),
                          static_cast<size_t>((width - 2) * channels));
    return out;
}

// Weights, divisor and offset must stay the same as in the kernel of kOperationScript, or the two
// blurs are no longer comparable.
constexpr long kBlur[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};

TEST(CxImagePilTest, OperationsAgreeWithPil)
{
    REQUIRE_PIL();
    testsupport::TempDir dir;
    // Unequal sides make a quarter turn change the shape to 9 x 11, so rows and columns mixed up
    // cannot go unnoticed.
    const long kWidth = 11, kHeight = 9;
    for (int bpp : {8, 24}) {
        const CxImage src = cxtest::MakePicture(kWidth, kHeight, bpp, cxtest::BusySample);
        const std::string name = "src_" + std::to_string(bpp) + ".png";
        // Saved from a temporary copy, so src itself can stay const. PNG is lossless, so Python
        // starts from exactly the pixels that are rebuilt for our side further down.
        ASSERT_TRUE(CxImage(src).Save(dir.WidePath(name).c_str(), CXIMAGE_FORMAT_PNG));
    }
    // Both sources must be saved before this single run. Its results are named src_ too, so
    // running the script again in this folder would make it open raw files as pictures.
    ASSERT_TRUE(RunPython(dir, kOperationScript));
    using Operation = bool (*)(CxImage*);
    // The keys must match those in the script, as they are part of the result file names. PIL
    // counts its turns anticlockwise, so its ROTATE_270 is the counterpart of RotateRight and its
    // ROTATE_90 that of RotateLeft.
    const std::pair<const char*, Operation> operations[] = {
        {"blur", [](CxImage* p) { return p->Filter(kBlur, 3, 16, 0); }},
        {"mirror", [](CxImage* p) { return p->Mirror(); }},
        {"invert", [](CxImage* p) { return p->Negative(); }},
        {"right", [](CxImage* p) { return p->RotateRight(); }},
        {"half", [](CxImage* p) { return p->Rotate180(); }},
        {"left", [](CxImage* p) { return p->RotateLeft(); }},
    };
    for (int bpp : {8, 24}) {
        const std::string name = "src_" + std::to_string(bpp) + ".png";
        for (const auto& [key, operation] : operations) {
            SCOPED_TRACE(name + " " + key);
            // The operations change the picture in place, so each starts from a fresh one with the
            // same size and samples as the saved source.
            CxImage ours = cxtest::MakePicture(kWidth, kHeight, bpp, cxtest::BusySample);
            ASSERT_TRUE(operation(&ours));
            const std::string theirs = dir.ReadFile(name + "." + key + ".raw");
            std::string mine = cxtest::RawTopDown(ours);
            // Equal sizes are settled first, because InnerPixels cuts both strings with the same
            // width and height.
            ASSERT_EQ(mine.size(), theirs.size());
            // Made into a string so that the text is compared and not the pointer.
            if (std::string(key) == "blur") {
                // PIL leaves the outer ring unfiltered; the inner pixels must agree exactly.
                const int channels = bpp / 8;
                EXPECT_EQ(InnerPixels(mine, kWidth, kHeight, channels),
                          InnerPixels(theirs, kWidth, kHeight, channels));
            } else {
                // Mirror, negative and turns involve no rounding, so the bytes must agree exactly,
                // border included.
                EXPECT_EQ(mine, theirs);
            }
        }
    }
}

} // namespace
