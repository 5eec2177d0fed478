// The conversion of the F-series cameras with 8-bit sensor registers on a small frame whose rows
// and columns all differ: for every colour type and flip mode, with HDR on and off, the base
// interpolation of the type and flip and then exactly the rows and columns of its edge-fill
// table copied from their neighbours; the caller's-frame conversion likewise; and the fast path
// for very low frames that only the 300 camera takes.
#include "models/CQMF300CF_New.h"
#include "models/CQMF500CF_New.h"
#include "pipeline/BayerInterpolation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace pixlynx::device::test {
namespace {

namespace pipeline = pixlynx::pipeline;

constexpr int kWidth = 16;
constexpr int kHeight = 10;
constexpr BYTE kUnset = 0xEE;

template <class Model>
class Probe : public Model {
public:
    void Set(int colorMode, int flipMode, int hdr, int awbRunning)
    {
        this->m_nColorMode = colorMode;
        this->m_nFlipMode = flipMode;
        this->m_bHDR = hdr;
        this->m_bAWBRunning = awbRunning;
    }
};

// Lines (rows or columns; negative counts from the end, -1 is the last) and the line they copy.
using Copies = std::vector<std::pair<std::vector<int>, int>>;

struct FillCase {
    int colorMode; // -1: the caller's-frame conversion
    std::vector<int> flips;
    int variant; // InterpolateBayer0 .. InterpolateBayer11
    Copies rows;
    Copies columns;
};

const Copies kLeft = {{{0, 1}, 2}};
const Copies kRight = {{{-2, -1}, -3}};

const FillCase kCases[] = {
    {1, {0, 4, 5}, 8, {{{0, 1, 2}, 3}, {{-2, -1}, -3}}, kLeft},
    {1, {1}, 9, {{{0, 1, 2}, 3}, {{-2, -1}, -3}}, kRight},
    {1, {2}, 10, {{{0, 1}, 2}, {{-3, -2, -1}, -4}}, kLeft},
    {1, {3}, 11, {{{0, 1}, 2}, {{-3, -2, -1}, -4}}, kRight},
    {2, {0, 4, 5}, 4, {}, kLeft},
    {2, {1}, 6, {{{0}, 1}}, kRight},
    {2, {2}, 5, {}, kLeft},
    {2, {3}, 7, {{{0}, 1}, {{-1}, -2}}, kRight},
    {3, {0, 4, 5}, 0, {}, kLeft},
    {3, {1}, 2, {{{0}, 1}}, kRight},
    {3, {2}, 1, {}, kLeft},
    {3, {3}, 3, {{{-1}, -2}}, kRight},
    {0, {0, 4, 5}, 8, {}, kLeft},
    {5, {1}, 9, {}, kRight},
    {0, {2}, 10, {}, kLeft},
    {5, {3}, 11, {}, kRight},
    {-1, {0, 4, 5}, 8, {}, kLeft},
    {-1, {1}, 9, {}, kRight},
    {-1, {2}, 10, {}, kLeft},
    {-1, {3}, 11, {}, kRight},
};

// Every sample differs from its neighbours in the row and in the column.
std::vector<BYTE> MarkedRaw()
{
    std::vector<BYTE> raw(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            raw[static_cast<size_t>(y) * kWidth + x] = static_cast<BYTE>(20 + 17 * y + 5 * x);
        }
    }
    return raw;
}

int Line(int line, int count)
{
    return line < 0 ? count + line : line;
}

void CopyRows(std::vector<BYTE>& picture, int pixelBytes, const Copies& copies)
{
    const size_t row = static_cast<size_t>(kWidth) * pixelBytes;
    for (const auto& [lines, source] : copies) {
        for (int line : lines) {
            std::memcpy(&picture[Line(line, kHeight) * row], &picture[Line(source, kHeight) * row],
                        row);
        }
    }
}

void CopyColumns(std::vector<BYTE>& picture, int pixelBytes, const Copies& copies)
{
    for (const auto& [lines, source] : copies) {
        for (int line : lines) {
            for (int y = 0; y < kHeight; ++y) {
                BYTE* row = &picture[static_cast<size_t>(y) * kWidth * pixelBytes];
                std::memcpy(row + Line(line, kWidth) * pixelBytes,
                            row + Line(source, kWidth) * pixelBytes, pixelBytes);
            }
        }
    }
}

// The frame the table says: the variant's own output, then the table's rows and columns, then
// the HDR rows outside colour type 1.
std::vector<BYTE> Expected(const FillCase& c, bool hdr)
{
    const int pixelBytes = c.colorMode == 3 ? 1 : 3;
    std::vector<BYTE> raw = MarkedRaw();
    std::vector<BYTE> picture(static_cast<size_t>(kWidth) * kHeight * 3, kUnset);
    pipeline::InterpolateBayerVariant(c.variant, kWidth, kHeight, picture.data(), raw.data(),
                                      nullptr);
    CopyRows(picture, pixelBytes, c.rows);
    CopyColumns(picture, pixelBytes, c.columns);
    if (hdr && c.colorMode != 1) {
        CopyRows(picture, pixelBytes, {{{0, 1, 2}, 3}, {{-2, -1}, -3}});
    }
    return picture;
}

template <class Model>
void CheckTable()
{
    Probe<Model> model;
    for (const FillCase& c : kCases) {
        for (int flip : c.flips) {
            for (int hdr : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << "colour " << c.colorMode << " flip " << flip << " hdr " << hdr);
                // White balance running leaves out the tone steps of colour type 1.
                model.Set(std::max(c.colorMode, 0), flip, hdr, 1);
                std::vector<BYTE> raw = MarkedRaw();
                std::vector<BYTE> picture(static_cast<size_t>(kWidth) * kHeight * 3, kUnset);
                const int result =
                    c.colorMode < 0
                        ? model.RawFrameToRgb(kHeight, kWidth, 0, 0, raw.data(), picture.data())
                        : model.RawToRgb(kWidth, kHeight, picture.data(), raw.data(), 16, 0);
                EXPECT_EQ(result, kOk);
                EXPECT_EQ(picture, Expected(c, hdr != 0));
            }
        }
    }
}

TEST(FSeriesEightBitTest, EdgeFillTableWithAndWithoutHdr)
{
    CheckTable<CQMF500CF_New>();
    CheckTable<CQMF300CF_New>();
}

TEST(FSeriesEightBitTest, RawCopyNothingAboveTypeFiveAndNullBuffers)
{
    Probe<CQMF500CF_New> model;
    std::vector<BYTE> raw = MarkedRaw();
    std::vector<BYTE> picture(raw.size() * 3, kUnset);
    model.Set(4, 0, 0, 0);
    ASSERT_EQ(model.RawToRgb(kWidth, kHeight, picture.data(), raw.data(), 16, 0), kOk);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), picture.begin()));
    std::vector<BYTE> untouched(raw.size() * 3, kUnset);
    model.Set(6, 0, 0, 0);
    ASSERT_EQ(model.RawToRgb(kWidth, kHeight, untouched.data(), raw.data(), 16, 0), kOk);
    EXPECT_EQ(untouched, std::vector<BYTE>(raw.size() * 3, kUnset));
    EXPECT_EQ(model.RawToRgb(kWidth, kHeight, nullptr, raw.data(), 16, 0), kBadArgument);
    EXPECT_EQ(model.RawFrameToRgb(kHeight, kWidth, 0, 0, raw.data(), nullptr), kBadArgument);
    EXPECT_EQ(model.RawFrameToRgb(kHeight, kWidth, 0, 0, nullptr, picture.data()), kBadArgument);
}

// Frames of height 2 and 4 take the fast 2 x 2 demosaic on the 300 camera only.
TEST(FSeriesEightBitTest, OnlyThe300CameraTakesTheFastPathForLowFrames)
{
    Probe<CQMF300CF_New> f300;
    Probe<CQMF500CF_New> f500;
    f300.Set(0, 0, 0, 0);
    f500.Set(0, 0, 0, 0);
    for (int height : {2, 4}) {
        SCOPED_TRACE(height);
        std::vector<BYTE> raw(static_cast<size_t>(kWidth) * height);
        for (size_t i = 0; i < raw.size(); ++i) {
            raw[i] = static_cast<BYTE>(30 + 11 * i);
        }
        std::vector<BYTE> fast(raw.size() * 3, kUnset);
        std::vector<BYTE> copy = raw;
        pipeline::FastDemosaic(kWidth, height, fast.data(), copy.data());
        std::vector<BYTE> picture(raw.size() * 3, kUnset);
        copy = raw;
        ASSERT_EQ(f300.RawToRgb(kWidth, height, picture.data(), copy.data(), 16, 0), kOk);
        EXPECT_EQ(picture, fast);
        std::fill(picture.begin(), picture.end(), kUnset);
        copy = raw;
        ASSERT_EQ(f500.RawToRgb(kWidth, height, picture.data(), copy.data(), 16, 0), kOk);
        EXPECT_NE(picture, fast);
    }
}

} // namespace
} // namespace pixlynx::device::test
