// Pixel defects and stripes: detection, bounds and repair of bad points, the calibration
// countdown, the ".bpt" file read back independently and refused when truncated or oversized,
// the camera command block, and the stripe offsets.
#include "pipeline/DefectCorrection.h"
#include "pipeline/PixelPaths.h"
#include "pipeline/StripeEraser.h"

#include "PythonCheck.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <vector>

namespace pp = pixlynx::pipeline;

namespace {

using Frame = std::vector<BYTE>;

// Each point becomes four bytes, x then y, low byte first, as the Python check below unpacks them:
// (300, 8) gives 2C 01 08 00. Coordinates above 65535 would lose their higher bits.
std::string Records(const std::vector<std::pair<int, int>>& points)
{
    std::string bytes;
    for (const auto& [x, y] : points) {
        bytes += static_cast<char>(x & 0xFF);
        bytes += static_cast<char>(x >> 8);
        bytes += static_cast<char>(y & 0xFF);
        bytes += static_cast<char>(y >> 8);
    }
    return bytes;
}

class BadPoints : public ::testing::Test {
protected:
    // The path must be set before the load. The ASSERT lines only leave this helper, not the test
    // that called it, so after a failed load the calling test runs on.
    void Load(const std::vector<std::pair<int, int>>& points)
    {
        m_defects.SetFilePath(m_dir.WriteFile("0_QMCMOS.bpt", Records(points)));
        ASSERT_EQ(m_defects.LoadBadPointFile(), 0);
        ASSERT_EQ(m_defects.BadPointCount(), static_cast<int>(points.size()));
    }

    testsupport::TempDir m_dir;
    pp::DefectCorrection m_defects;
};

// A frame of 100s with a marked sample; the four same-colour neighbours average to 60.
Frame MarkedFrame(int w, int h, int x, int y)
{
    // x and y must be at least 2 away from every edge, or the writes land in another row or
    // outside the vector. Samples directly beside the point belong to other colours of the mosaic,
    // hence the distance of two.
    Frame f(w * h, 100);
    f[y * w + x] = 250;
    f[y * w + x - 2] = 20;
    f[y * w + x + 2] = 100;
    f[(y - 2) * w + x] = 40;
    f[(y + 2) * w + x] = 80;
    return f;
}

struct BoundsCase {
    int windowX;
    int x;
    bool corrected;
};

TEST_F(BadPoints, OnlyPointsInsideTheWindowAreRepaired)
{
    const int w = 32;
    const int h = 16;
    const BoundsCase cases[] = {
        {0, 2, false}, // the window's left edge plus 2
        {0, 3, true},  // plus 3
        {0, 29, true}, // x < X0 + w - 2
        {0, 30, false},
        {4, 7, true}, // frame column 7 - 4 = 3
        {4, 6, false},
        {5, 34, false}, // inside the window, but frame column 30 would read column 32: past the row
        {5, 33, true},
    };
    for (const BoundsCase& c : cases) {
        Load({{c.x, 8}});
        // An odd window edge counts as the even one below it: windowX 5 becomes 4, so x 33 is
        // column 29 and x 34 is column 30.
        const int column = c.x - (c.windowX & ~1);
        // The marked cross needs two columns on either side; from column 30 it would reach column
        // 32 of a 32-wide row, so such a case gets a flat frame.
        Frame frame =
            column >= 2 && column + 2 < w ? MarkedFrame(w, h, column, 8) : Frame(w * h, 100);
        const Frame before = frame;
        pp::DefectFrameInfo info;
        info.windowX = c.windowX;
        const auto actions = m_defects.CorrectBadPixels(frame.data(), w, h, info);
        EXPECT_FALSE(actions.saveCaptureSettings);
        if (c.corrected) {
            EXPECT_EQ(frame[8 * w + column], 60) << "X0 " << c.windowX << " x " << c.x;
        } else {
            EXPECT_EQ(frame, before) << "X0 " << c.windowX << " x " << c.x;
        }
    }
}

TEST_F(BadPoints, BinnedPointsAreMappedFromTheSensorOriginAndKeptInsideTheFrame)
{
    const int w = 16;
    const int h = 8;
    Load({{6, 5}, {50, 4}});
    // (6, 5): column 0 + 2 x 1 = 2, row 1 + 2 x 1 = 3.
    Frame frame = MarkedFrame(w, h, 2, 3);
    pp::DefectFrameInfo info;
    info.binned = true;
    m_defects.CorrectBadPixels(frame.data(), w, h, info);
    EXPECT_EQ(frame[3 * w + 2], (40 + 80 + 20 + 100) >> 2);

    // With window x 20, (50, 4) lies inside the binned window but maps to column 24 of a
    // 16-wide frame: it must not touch another pixel.
    info.windowX = 20;
    Frame plain(w * h, 100);
    plain[2 * w + 8] = 7;
    const Frame before = plain;
    m_defects.CorrectBadPixels(plain.data(), w, h, info);
    EXPECT_EQ(plain, before);

    info.windowX = 0;
    info.awbMeasuring = true;
    Frame marked = MarkedFrame(w, h, 2, 3);
    m_defects.CorrectBadPixels(marked.data(), w, h, info);
    EXPECT_EQ(marked[3 * w + 2], 250) << "no repair while white balance is measuring";
}

TEST_F(BadPoints, SoftCalibrationCountsDownDetectsAndWritesTheFile)
{
    const int w = 64;
    const int h = 32;
    m_defects.SetFilePath(m_dir.WidePath("0_QMCMOS.bpt"));
    // A calibration needs a frame as large as the sensor: 32 x 32 from a 64 x 32 sensor is turned
    // down and starts nothing, so the next call still succeeds.
    EXPECT_EQ(m_defects.PixelCalibration(false, 32, 32, w, h, 0), 10) << "cropped frame";
    ASSERT_EQ(m_defects.PixelCalibration(false, w, h, w, h, 0), 0);
    EXPECT_EQ(m_defects.PixelCalibration(false, w, h, w, h, 0), 10) << "already running";

    Frame frame(w * h, 100);
    frame[10 * w + 11] = 255;
    frame[20 * w + 40] = 0;
    pp::DefectFrameInfo info;
    // The window offset is added to the points found, since the list holds sensor positions and
    // not frame positions.
    info.windowX = 2;
    info.windowY = 1;
    info.sensorWidth = w;
    info.sensorHeight = h;
    // Frame numbers count from 1, and comparing whole lists shows that each action is asked for
    // once and on its own frame: save on 1, detect on 6, restore on 8.
    std::vector<int> saves, detections, restores;
    for (int n = 1; n <= 8; ++n) {
        Frame copy = frame;
        const auto a = m_defects.CorrectBadPixels(copy.data(), w, h, info);
        EXPECT_EQ(copy, frame) << "frames of a calibration are not repaired";
        if (a.saveCaptureSettings) {
            saves.push_back(n);
        }
        if (a.clearAwbRunning) {
            detections.push_back(n);
        }
        if (a.restoreCaptureSettings) {
            restores.push_back(n);
        }
    }
    EXPECT_EQ(saves, std::vector<int>{1});
    EXPECT_EQ(detections, std::vector<int>{6});
    EXPECT_EQ(restores, std::vector<int>{8});
    EXPECT_FALSE(m_defects.CalibrationRunning());
    EXPECT_EQ(m_defects.Countdown(), 9);

    const auto points = m_defects.Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 13); // 11 + window x 2
    EXPECT_EQ(points[0].y, 11);
    EXPECT_EQ(points[1].x, 42);
    EXPECT_EQ(points[1].y, 21);

    const auto out = pipelinetest::RunPython(
        "import struct,sys\n"
        "d=open(sys.argv[1],\"rb\").read()\n"
        "print(len(d), \" \".join(\"%d,%d\" % r for r in struct.iter_unpack(\"<HH\", d)))\n",
        m_dir.Path().string() + "/0_QMCMOS.bpt");
    if (!out) {
        GTEST_SKIP() << "no " << pipelinetest::kPython << ": the file is not read back";
    }
    EXPECT_EQ(*out, "8 13,11 42,21\n");
}

TEST_F(BadPoints, HardCalibrationSendsFivePointsAndOnlyOn2048WideSensors)
{
    const int w = 64;
    const int h = 32;
    m_defects.SetFilePath(m_dir.WidePath("0_QMCMOS.bpt"));
    ASSERT_EQ(m_defects.PixelCalibration(true, w, h, w, h, 0), 0);
    Frame frame(w * h, 100);
    frame[10 * w + 11] = 255;
    pp::DefectFrameInfo info;
    info.sensorWidth = w;
    info.sensorHeight = h;
    pp::DefectFrameActions sent;
    for (int n = 1; n <= 8; ++n) {
        const auto a = m_defects.CorrectBadPixels(frame.data(), w, h, info);
        if (a.sendHardPoints) {
            sent = a;
        }
    }
    ASSERT_TRUE(sent.sendHardPoints);
    for (SHORT v : sent.hardPoints) {
        EXPECT_EQ(v, 0) << "a sensor that is not 2048 wide sends five (0, 0) points";
    }
    EXPECT_EQ(m_defects.BadPointCount(), 0) << "a hard calibration keeps no list";
    EXPECT_TRUE(m_dir.ReadFile("0_QMCMOS.bpt").empty());
}

TEST_F(BadPoints, TruncatedAndOversizedFilesGiveAnEmptyList)
{
    // A list of three points is in place first, so the zero count shows that a refused file also
    // empties the list held before.
    Load({{5, 6}, {7, 8}, {9, 10}});
    // 10 bytes is no whole number of 4-byte records, and 400004 bytes are 100001 records, one more
    // than the limit. The load returns 0 even then, so the count is what tells a refusal.
    for (size_t size : {size_t{10}, size_t{400004}, size_t{2000000}}) {
        m_defects.SetFilePath(m_dir.WriteFile("bad.bpt", std::string(size, '\x01')));
        EXPECT_EQ(m_defects.LoadBadPointFile(), 0);
        EXPECT_EQ(m_defects.BadPointCount(), 0) << size;
    }
    // 400000 / 4 = 100000 records is the largest file accepted, and the missing file after it must
    // empty that full list.
    m_defects.SetFilePath(m_dir.WriteFile("full.bpt", std::string(400000, '\x02')));
    m_defects.LoadBadPointFile();
    EXPECT_EQ(m_defects.BadPointCount(), pp::kMaxBadPoints);
    m_defects.SetFilePath(m_dir.WidePath("missing.bpt"));
    m_defects.LoadBadPointFile();
    EXPECT_EQ(m_defects.BadPointCount(), 0);
}

TEST(BadPointCommand, CarriesFiveOffsetPairs)
{
    const SHORT points[10] = {400, 500, 0, 0, 1000, 300, 1, 2, 0x1234, 7};
    BYTE block[64];
    // The filler makes a byte that the builder leaves alone show up as 0xCC, so the loop further
    // down proves that bytes 21 to 63 are cleared.
    std::memset(block, 0xCC, sizeof(block));
    pp::BuildBadPointCommand(points, 3, 10, block);
    EXPECT_EQ(block[0], 13);
    // Values are stored low byte first in bytes 1 to 20, x before y, four bytes per pair: the
    // fifth pair starts at 1 + 4 x 4 = 17.
    EXPECT_EQ(block[1] | block[2] << 8, 404); // x + 3 + 1
    EXPECT_EQ(block[3] | block[4] << 8, 509); // y + 10 - 1
    EXPECT_EQ(block[5] | block[6] << 8, 4);
    EXPECT_EQ(block[17] | block[18] << 8, 0x1238);
    EXPECT_EQ(block[19] | block[20] << 8, 16);
    for (int i = 21; i < 64; ++i) {
        EXPECT_EQ(block[i], 0) << i;
    }
    pp::DefectCorrection defects;
    defects.SetHardPoints(points);
    SHORT back[10];
    defects.GetHardPoints(back);
    EXPECT_EQ(std::memcmp(back, points, sizeof(back)), 0);
}

TEST(StripeEraser, OffsetsLiftSamplesBelowTheMeanInStepsOfFive)
{
    // The shortfall is rounded down to a multiple of five: 7 gives 5, 11 gives 10, and a sample
    // above the mean gives 0.
    EXPECT_EQ(pp::StripeOffset(100, 93), 5);
    EXPECT_EQ(pp::StripeOffset(100, 107), 0);
    EXPECT_EQ(pp::StripeOffset(100, 89), 10);

    const int w = 8;
    const int h = 4;
    Frame picture(w * h * 3, 100);
    picture[0] = 93;  // blue of pixel 0, 7 below a blue mean of 100 (the centre excludes it)
    picture[4] = 250; // green of pixel 1
    pp::StripeEraser eraser;
    ASSERT_EQ(eraser.Allocate(w, h), 0);
    eraser.m_bStripeErasure = 1;
    // A one-shot request: the next Process call measures and clears it. With applying still off,
    // the picture itself stays unchanged.
    eraser.m_bMeasureStripes = 1;
    eraser.Process(picture.data(), w, h, 0);
    EXPECT_EQ(eraser.m_bMeasureStripes.load(), 0);
    EXPECT_EQ(picture[0], 93) << "applying is off";
    eraser.m_bApplyStripes = 1;
    Frame next(w * h * 3, 250);
    // Uses the offsets measured on the earlier picture. The blue of pixel 0 was 7 below its mean
    // and gets 5; the blue and green of pixel 1 get nothing.
    eraser.ApplyOnly(next.data(), w, h);
    EXPECT_EQ(next[0], 255) << "250 + 5, saturated";
    EXPECT_EQ(next[4], 250);
    EXPECT_EQ(next[3], 250);
}

TEST(StripeEraser, SaturatingAddAgreesInBothForms)
{
    std::mt19937 random(12);
    Frame a(1000);
    Frame b(1000);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<BYTE>(random());
        b[i] = static_cast<BYTE>(random());
    }
    Frame fast = a;
    Frame scalar = a;
    pp::SetFastPixelPaths(true);
    // The add works in place, hence the two copies. 999 is no multiple of 16 or 32, so a vector
    // loop has a tail to finish, and sample 999 lies just past the count.
    pp::AddPlaneOffset(fast.data(), b.data(), 999);
    pp::SetFastPixelPaths(false);
    pp::AddPlaneOffset(scalar.data(), b.data(), 999);
    pp::SetFastPixelPaths(true);
    EXPECT_EQ(fast, scalar);
    EXPECT_EQ(fast[999], a[999]);
    EXPECT_EQ(scalar[0], std::min(255, a[0] + b[0]));
}

} // namespace
