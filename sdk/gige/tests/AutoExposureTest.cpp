// The software auto exposure of CImageAlgorithm: the measuring window, the exposure rule at
// the band edges, the countdown, the marker box, the 16-bit form and the done callback.
#include "CImageAlgorithm.h"
#include "ImageAlgorithmCameraDouble.h"

#include <gtest/gtest.h>

#include <vector>

namespace netlynx {
namespace {

using testing::ImageAlgorithmCameraDouble;

constexpr int kUnit = ImageAlgorithmCameraDouble::kMicrosecondsPerRegisterUnit;

struct DoneRecord {
    int calls = 0;
    int value1 = -1;
    int value2 = -1;
};

void CALLBACK RecordDone(int value1, int value2, void* context)
{
    auto* record = static_cast<DoneRecord*>(context);
    ++record->calls;
    record->value1 = value1;
    record->value2 = value2;
}

class AutoExposureTest : public ::testing::Test {
protected:
    AutoExposureTest() : algorithm(L"/nonexistent")
    {
        algorithm.SetCamera(&camera);
        algorithm.SetSensorKind(0);
    }

    // Starts a run from register value 1000 whose first step evaluates.
    void Start(int targetLevel = 1, int marker = 0)
    {
        algorithm.SetAEParam(1000, 0, targetLevel);
        ASSERT_EQ(algorithm.SetAutoExposure(1000, marker, 1, RecordDone, &done), kOk);
        done = {};
    }

    ImageAlgorithmCameraDouble camera;
    CImageAlgorithm algorithm;
    DoneRecord done;
};

std::vector<BYTE> Uniform(int width, int height, int value)
{
    return std::vector<BYTE>(static_cast<size_t>(width) * height, static_cast<BYTE>(value));
}

void FillRect(std::vector<BYTE>& frame, int width, int x1, int y1, int x2, int y2, int value)
{
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            frame[static_cast<size_t>(y) * width + x] = static_cast<BYTE>(value);
}

// Inside the expected window 100 and a bright cell at two of its corners, 255 outside: the
// brightest mean is (100 (cells - 2) + 510) / (cells + 1). For 100 it is 1000 x 160 / 101 =
// 1584 (no k in 140..179 with 101 | 1000 k); for the 200 cells of the clipped region 101, and
// 1000 x 153 / 102 = 1500. A window off by a cell reads 255 or loses a corner.
TEST_F(AutoExposureTest, MeasuresTheRegionTheCentreOrTheWholeFrame)
{
    struct Case {
        const char* name;
        int width, height;
        int region[4];
        int window[4]; // the window the frame is built for
        int result;
    };
    for (const Case& c : {
             Case{"SmallFrameWhole", 320, 240, {-1, -1, -1, -1}, {0, 0, 320, 240}, 1584},
             Case{"NarrowFrameWhole", 638, 960, {-1, -1, -1, -1}, {0, 0, 638, 960}, 1584},
             Case{"Centre", 1280, 960, {-1, -1, -1, -1}, {320, 240, 960, 720}, 1584},
             Case{"RegionFromZero", 320, 240, {0, 0, 64, 32}, {0, 0, 64, 32}, 1584},
             Case{"RegionClipped", 320, 240, {300, 200, 10000, 10000}, {300, 200, 320, 240}, 1500},
             Case{"EmptyRegionWhole", 320, 240, {400, 300, 500, 400}, {0, 0, 320, 240}, 1584},
             Case{"OneNegativeWhole", 320, 240, {10, -1, 64, 32}, {0, 0, 320, 240}, 1584},
         }) {
        Start();
        algorithm.SetRegion(c.region[0], c.region[1], c.region[2], c.region[3]);
        std::vector<BYTE> frame = Uniform(c.width, c.height, 255);
        FillRect(frame, c.width, c.window[0], c.window[1], c.window[2], c.window[3], 100);
        FillRect(frame, c.width, c.window[0], c.window[1], c.window[0] + 2, c.window[1] + 2, 255);
        FillRect(frame, c.width, c.window[2] - 2, c.window[3] - 2, c.window[2], c.window[3], 255);
        camera.exposures.clear();
        algorithm.AutoExposureStep(c.width, c.height, frame.data());
        EXPECT_EQ(algorithm.ExposureRegister(), c.result) << c.name;
        EXPECT_EQ(camera.exposures, std::vector<int>{c.result * kUnit}) << c.name;
    }
}

// A uniform 64 x 64 frame of v has 1024 cells and means 1024 v / 1025 = v - 1.
TEST_F(AutoExposureTest, ExposureRuleAtAndAroundTheBands)
{
    struct Case {
        int targetLevel, registerValue, uniform;
        bool done;
        int result;
    };
    for (const Case& c : {
             Case{1, 1000, 201, false, 796},  // no exact k: 1000 x 160 / 201
             Case{1, 1000, 141, true, 1000},  // 140: inside the band
             Case{1, 1000, 181, true, 1000},  // 180: inside the band
             Case{1, 1000, 140, false, 1250}, // 139: last k with 1000 k % 140 == 0 is 175
             Case{1, 1000, 182, false, 879},  // 181: 1000 x 160 / 182
             Case{1, 1, 251, false, 2},       // 1 x 160 / 251 = 0: the old value doubled
             Case{0, 1000, 201, false, 1179}, // 1000 x 237 / 201
             Case{0, 1000, 246, true, 1000},  // 245
             Case{2, 1000, 201, false, 522},  // 1000 x 105 / 201
             Case{2, 1000, 86, true, 1000},   // 85
             Case{7, 1000, 201, false, 796},  // other levels use the middle band
         }) {
        algorithm.SetAEParam(c.registerValue, 0, c.targetLevel);
        ASSERT_EQ(algorithm.SetAutoExposure(c.registerValue, 0, 1, RecordDone, &done), kOk);
        done = {};
        camera.exposures.clear();
        std::vector<BYTE> frame = Uniform(64, 64, c.uniform);
        algorithm.AutoExposureStep(64, 64, frame.data());
        EXPECT_EQ(algorithm.ExposureRegister(), c.result)
            << "level " << c.targetLevel << " uniform " << c.uniform;
        EXPECT_EQ(algorithm.AutoExposureRunning(), !c.done) << "uniform " << c.uniform;
        EXPECT_EQ(camera.exposures.empty(), c.done);
        EXPECT_EQ(done.calls, c.done ? 1 : 0);
        if (c.done) {
            EXPECT_EQ(done.value1, c.result * kUnit);
            EXPECT_EQ(done.value2, 0);
        }
    }
}

TEST_F(AutoExposureTest, EvaluatesOnTheFifthFrameThenEveryFourthAndFirstAfterARun)
{
    // A dark frame never reaches the band.
    ASSERT_EQ(algorithm.SetAutoExposure(1000, 0, 1, RecordDone, &done), kOk);
    std::vector<BYTE> dark = Uniform(32, 32, 5);
    std::vector<int> evaluations;
    for (int frame = 1; frame <= 9; ++frame) {
        algorithm.AutoExposureStep(32, 32, dark.data());
        evaluations.push_back(algorithm.AutoExposureEvaluations());
    }
    EXPECT_EQ(evaluations, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2}));

    // In the band the run ends: count 0, region cleared, the callback.
    algorithm.SetRegion(0, 0, 16, 16);
    std::vector<BYTE> good = Uniform(32, 32, 161);
    for (int frame = 0; frame < 4; ++frame)
        algorithm.AutoExposureStep(32, 32, good.data());
    EXPECT_FALSE(algorithm.AutoExposureRunning());
    EXPECT_EQ(algorithm.AutoExposureEvaluations(), 0);
    EXPECT_EQ(done.calls, 1);
    // The next run evaluates on its first frame, over the whole frame again.
    // A dark quarter outside the old region keeps it from the band.
    ASSERT_EQ(algorithm.SetAutoExposure(1000, 0, 1, RecordDone, &done), kOk);
    std::vector<BYTE> half = Uniform(32, 32, 161);
    FillRect(half, 32, 16, 16, 32, 32, 30);
    camera.exposures.clear();
    algorithm.AutoExposureStep(32, 32, half.data());
    EXPECT_EQ(camera.exposures.size(), 1u);
    EXPECT_TRUE(algorithm.AutoExposureRunning());
    EXPECT_EQ(done.calls, 1);
}

TEST_F(AutoExposureTest, ParametersWithoutContinuousReportAtOnceAndContinuousKeepsMeasuring)
{
    ASSERT_EQ(algorithm.SetAutoExposure(50, 0, 0, RecordDone, &done), kOk);
    algorithm.SetAEParam(700, 0, 1);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.value1, 700 * kUnit);

    algorithm.SetAEParam(700, 1, 1);
    EXPECT_EQ(done.calls, 1);
    std::vector<BYTE> good = Uniform(32, 32, 161);
    for (int frame = 0; frame < 9; ++frame)
        algorithm.AutoExposureStep(32, 32, good.data());
    // The band is reached, but continuous mode keeps evaluating without reporting.
    EXPECT_EQ(algorithm.AutoExposureEvaluations(), 3);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(algorithm.ExposureRegister(), 700);
}

// The box of rows 50..99 and columns width - 100 .. width - 51 blinks: + 100 when the
// countdown is even, + 200 when odd, wrapping; clipped to the frame.
TEST_F(AutoExposureTest, MarkerBoxBlinksInsideTheFrame)
{
    struct Case {
        int width, height;
        int x1, x2, y2; // the expected box: columns [x1, x2), rows [50, y2)
    };
    for (const Case& c :
         {Case{200, 120, 100, 150, 100}, Case{60, 70, 0, 10, 70}, Case{40, 40, 0, 0, 50},
          Case{100, 100, 0, 50, 100}, Case{150, 51, 50, 100, 51}}) {
        algorithm.SetAEParam(1000, 0, 1); // countdown 1: the first frame evaluates
        ASSERT_EQ(algorithm.SetAutoExposure(1000, 1, 1, nullptr, nullptr), kOk);
        for (int frame = 0; frame < 2; ++frame) {
            // Countdowns 0 (even, then 4 for the evaluation) and 3 (odd).
            std::vector<BYTE> raw = Uniform(c.width, c.height, 60);
            algorithm.AutoExposureStep(c.width, c.height, raw.data());
            const int marked = frame == 0 ? 160 : (60 + 200) & 0xFF;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const bool inBox = y >= 50 && y < c.y2 && x >= c.x1 && x < c.x2;
                    ASSERT_EQ(raw[static_cast<size_t>(y) * c.width + x], inBox ? marked : 60)
                        << c.width << "x" << c.height << " frame " << frame << " at " << x << ","
                        << y;
                }
        }
    }
}

TEST_F(AutoExposureTest, SixteenBitFramesAreMeasuredOnTheEightBitScaleOfTheirDepth)
{
    struct Case {
        int depth, sample;
    };
    // Samples that read 201 on the 8-bit scale: mean 200, register 1000 -> 796.
    for (const Case& c : {Case{12, 201 * 16}, Case{10, 201 * 4}, Case{16, 201 * 256}}) {
        algorithm.SetSampleBitDepth(c.depth);
        Start();
        std::vector<BYTE> raw(64 * 64 * 2);
        for (size_t i = 0; i < raw.size(); i += 2) {
            raw[i] = static_cast<BYTE>(c.sample);
            raw[i + 1] = static_cast<BYTE>(c.sample >> 8);
        }
        algorithm.AutoExposureStep16(64, 64, raw.data());
        EXPECT_EQ(algorithm.ExposureRegister(), 796) << "depth " << c.depth;
    }
}

TEST_F(AutoExposureTest, SixteenBitMarkerWrapsAndNeedsAHundredColumns)
{
    for (int width : {100, 99}) {
        algorithm.SetAEParam(1000, 0, 1);
        ASSERT_EQ(algorithm.SetAutoExposure(1000, 1, 1, nullptr, nullptr), kOk);
        std::vector<BYTE> raw(static_cast<size_t>(width) * 60 * 2);
        for (size_t i = 0; i < raw.size(); i += 2)
            raw[i + 1] = 0xFC; // 0xFC00
        algorithm.AutoExposureStep16(width, 60, raw.data());
        const size_t inBox = (55 * static_cast<size_t>(width) + 10) * 2;
        EXPECT_EQ(raw[inBox + 1], width == 100 ? 0x00 : 0xFC) << width; // 0xFC00 + 1024 wraps
        EXPECT_EQ(raw[inBox], 0);
    }
}

TEST_F(AutoExposureTest, AutoExposureAndWhiteBalanceExcludeEachOther)
{
    ASSERT_EQ(algorithm.SetWhiteBalance(0, 1, 0, 0), kOk);
    EXPECT_EQ(algorithm.SetAutoExposure(1000, 0, 1, nullptr, nullptr), kBusy);
    std::vector<BYTE> frame = Uniform(8, 8, 100);
    algorithm.WhiteBalanceStep(8, 8, frame.data());
    ASSERT_EQ(algorithm.SetAutoExposure(1000, 0, 1, nullptr, nullptr), kOk);
    EXPECT_EQ(algorithm.SetWhiteBalance(1, 1, 0, 0), kBusy);
}

} // namespace
} // namespace netlynx
