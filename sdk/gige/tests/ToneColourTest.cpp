// The tone and colour adjustments of CImageAlgorithm: contrast in 8 and 16 bits, the gamma
// tables and their publication, the tone curve and the Bayer colour enhancement, saturation
// and sharpening, each fast kernel against its scalar twin.
#include "CImageAlgorithm.h"
#include "FastPixels.h"
#include "ImageAlgorithmCameraDouble.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace netlynx {
namespace {

// Picks the fast or scalar pixel kernels for as long as the object lives. The choice is held
// behind pixels::SetFastPixelPaths rather than in the object, so it reaches every CImageAlgorithm
// used in the scope.
class FastPathScope {
public:
    explicit FastPathScope(bool fast) { pixels::SetFastPixelPaths(fast); }
    // Puts the fast paths on without looking up the earlier setting, so an inner scope that ends
    // would switch an outer scalar scope back to fast. Being a destructor, it also runs when a
    // failed ASSERT leaves the function early.
    ~FastPathScope() { pixels::SetFastPixelPaths(true); }
};

// Runs body with the fast kernels and with the scalar ones; both must give the same bytes.
template <class Body>
void OnBothPaths(const Body& body)
{
    // A failed ASSERT inside body returns from body alone, so the scalar round still runs after a
    // failed fast one, and the trace tells which round a message belongs to.
    for (bool fast : {true, false}) {
        FastPathScope scope(fast);
        SCOPED_TRACE(fast ? "fast kernels" : "scalar kernels");
        body();
    }
}

TEST(ContrastTest, EightBitLevelsAndTheUnchangedTail)
{
    struct Case {
        int level, input, output;
    };
    // The expected values fit 128 + (input - 128) x level / 32, clamped to a byte. Level 32
    // therefore changes nothing, level 48 takes 200 to 128 + 72 x 1.5 = 236, and level 63 takes
    // 200 past 255 and 50 below 0, where both clamp.
    OnBothPaths([] {
        for (const Case& c :
             {Case{63, 128, 128}, Case{63, 200, 255}, Case{63, 50, 0}, Case{32, 77, 77},
              Case{16, 100, 114}, Case{1, 255, 131}, Case{48, 200, 236}}) {
            CImageAlgorithm algorithm(L"/nonexistent");
            std::vector<BYTE> frame(40 * 25, static_cast<BYTE>(c.input));
            algorithm.ApplyContrast(frame.data(), 40, 25, c.level, 0);
            // 1000 bytes: the last 1000 mod 16 = 8 stay as they were.
            for (size_t i = 0; i < frame.size(); ++i)
                ASSERT_EQ(frame[i], i < 992 ? c.output : c.input)
                    << "level " << c.level << " at " << i;
        }
    });
}

// Compares the two paths with each other over levels 1 to 63; it says nothing about the values
// themselves, which the hand-computed cases of the previous test pin down.
TEST(ContrastTest, FastBlocksEqualTheTable)
{
    // 4103 bytes make 256 blocks of sixteen and seven bytes over, so the treatment of the tail is
    // compared along with the blocks.
    const std::vector<BYTE> input = testing::RandomBytes(4096 + 7, 5);
    for (int level = 1; level <= 63; ++level) {
        std::vector<BYTE> fast = input, scalar = input;
        CImageAlgorithm algorithm(L"/nonexistent");
        {
            FastPathScope scope(true);
            algorithm.ApplyContrast(fast.data(), 4103, 1, level, 5);
        }
        {
            FastPathScope scope(false);
            algorithm.ApplyContrast(scalar.data(), 4103, 1, level, 5);
        }
        ASSERT_EQ(fast, scalar) << "level " << level;
    }
}

// 16-bit samples at the sample depth d: midpoint 2^(d-1) stays, the ends clamp at 0 and 2^d-1.
TEST(ContrastTest, SixteenBitFormWorksAtTheSampleDepth)
{
    struct Case {
        int depth, level, input, output;
    };
    // The same rule as in 8 bits, around the midpoint of the depth and rounded down: at depth 10
    // and level 63, 300 gives 512 + ((-212 x 63) >> 5) = 512 - 418 = 94. Rounding towards zero
    // would give 95.
    for (const Case& c : {Case{12, 63, 2048, 2048}, Case{12, 63, 4095, 4095}, Case{12, 63, 1000, 0},
                          Case{12, 16, 1000, 1524}, Case{10, 63, 512, 512},
                          Case{10, 63, 1023, 1023}, Case{10, 63, 300, 94}, Case{10, 16, 800, 656},
                          Case{10, 32, 1000, 1000}, Case{16, 40, 40000, 41808}}) {
        CImageAlgorithm algorithm(L"/nonexistent");
        algorithm.SetSampleBitDepth(c.depth);
        // Two equal samples, low byte first: 300 is stored as 44, 1. The check below joins the
        // bytes in the same order.
        std::vector<BYTE> frame = {static_cast<BYTE>(c.input), static_cast<BYTE>(c.input >> 8),
                                   static_cast<BYTE>(c.input), static_cast<BYTE>(c.input >> 8)};
        algorithm.ApplyContrast(frame.data(), 2, 1, c.level, 4);
        for (int i : {0, 2})
            EXPECT_EQ(frame[i] | frame[i + 1] << 8, c.output)
                << "depth " << c.depth << " level " << c.level << " input " << c.input;
    }
}

TEST(ContrastTest, ColourModesAboveFiveAreLeftAlone)
{
    CImageAlgorithm algorithm(L"/nonexistent");
    std::vector<BYTE> frame(64, 200);
    // Level 63 would drive 200 to 255 in mode 0, so an unchanged frame shows that mode 6 was
    // skipped and not merely mapped onto itself.
    algorithm.ApplyContrast(frame.data(), 8, 8, 63, 6);
    EXPECT_EQ(frame, std::vector<BYTE>(64, 200));
}

// Each byte equals its own index, so a lookup pass over the ramp leaves the table it used in the
// buffer.
std::vector<BYTE> Ramp()
{
    std::vector<BYTE> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[i] = static_cast<BYTE>(i);
    return ramp;
}

TEST(GammaTest, TablesFollowThePowerLawInTheLogDomain)
{
    for (int index = 0; index <= 32; ++index) {
        CImageAlgorithm algorithm(L"/nonexistent");
        ASSERT_EQ(algorithm.SetGamma(index), kOk);
        // Index 0 repeats the value of index 1, 1/3 + 1/24 = 0.375. The lower branch reaches 1.0
        // at index 16, and the upper one climbs from there in steps of 1/8 to 3.0 at index 32.
        const double g = index == 0    ? 0.375
                         : index <= 16 ? 1.0 / 3 + index / 24.0
                                       : 1 + (index - 16) / 8.0;
        const pixels::ByteTable table = algorithm.GammaTable();
        EXPECT_EQ(table[0], 0);
        EXPECT_EQ(table[255], 255);
        // Starts at 1 because 0 has no logarithm; its entry is checked apart, above.
        for (int i = 1; i < 256; ++i) {
            // For small gammas the exact value falls far below 1: at gamma 0.5, input 1 gives 255
            // / 255^2, about 0.004. Non-zero inputs are expected to map to at least 1, hence the
            // max in the check.
            const double exact = 255.0 * std::pow(i / 255.0, 1.0 / g);
            // The nearest entry in the log domain is one of the two integers around the value.
            ASSERT_LE(std::fabs(table[i] - std::max(exact, 1.0)), 1.0 + 1e-9)
                << "index " << index << " input " << i;
            // Rounding may make neighbouring entries equal but must not let a brighter input come
            // out darker.
            ASSERT_GE(table[i], table[i - 1]) << "index " << index << " input " << i;
        }
        std::vector<BYTE> frame = Ramp();
        algorithm.ApplyGamma(16, 16, frame.data());
        EXPECT_EQ(frame, std::vector<BYTE>(table.begin(), table.end())) << "index " << index;
    }
}

TEST(GammaTest, SearchQuirksIndexRulesAndTheIdentity)
{
    CImageAlgorithm algorithm(L"/nonexistent");
    // Starts from a value that GetGamma does not return here, so the 16 below must have been
    // written by the call; it is the index of a fresh object.
    int index = -1;
    EXPECT_EQ(algorithm.GetGamma(&index), kOk);
    EXPECT_EQ(index, 16);
    // Gamma 0.5 (index 4): input 254 gives 254, where 253 would be nearer.
    ASSERT_EQ(algorithm.SetGamma(4), kOk);
    // The exact value is 255 x (254 / 255)^2, about 253.004. A plain round to nearest in the table
    // search would break this line.
    EXPECT_EQ(algorithm.GammaTable()[254], 254);
    EXPECT_EQ(algorithm.GammaTable()[128], 64);
    const pixels::ByteTable half = algorithm.GammaTable();
    // Indices outside 0..32 answer 20 and change nothing.
    for (int bad : {40, 33, -1}) {
        // A refused index must leave both the stored index and the published table as they were,
        // so the two are read back after each attempt.
        EXPECT_EQ(algorithm.SetGamma(bad), kOutOfRange);
        EXPECT_EQ(algorithm.GetGamma(&index), kOk);
        EXPECT_EQ(index, 4);
        EXPECT_EQ(algorithm.GammaTable(), half);
    }
    EXPECT_EQ(algorithm.GetGamma(nullptr), kNullPointer);
    // Indices 0 and 1 share their value and table.
    ASSERT_EQ(algorithm.SetGamma(0), kOk);
    const pixels::ByteTable zero = algorithm.GammaTable();
    ASSERT_EQ(algorithm.SetGamma(1), kOk);
    EXPECT_EQ(algorithm.GammaTable(), zero);
    // Index 16 is gamma 1.0: frames pass untouched.
    ASSERT_EQ(algorithm.SetGamma(16), kOk);
    std::vector<BYTE> frame = testing::RandomBytes(300, 9);
    const std::vector<BYTE> before = frame;
    algorithm.ApplyGamma(20, 15, frame.data());
    EXPECT_EQ(frame, before);
}

// A frame converted while another thread changes the gamma uses one whole table.
TEST(GammaTest, EveryFrameSeesOneWholeTableWhileTheGammaChanges)
{
    // Reference tables for gamma 0.5 (index 4) and 2.5 (index 28), taken from separate objects so
    // that the setter thread cannot touch them.
    std::vector<pixels::ByteTable> tables;
    for (int index : {4, 28}) {
        CImageAlgorithm reference(L"/nonexistent");
        reference.SetGamma(index);
        tables.push_back(reference.GammaTable());
    }
    CImageAlgorithm algorithm(L"/nonexistent");
    // Must come before the thread starts: a new object has index 16, and a frame converted with
    // that identity table would match neither reference and count as mixed.
    algorithm.SetGamma(4);
    std::atomic<bool> stop{false};
    std::thread setter([&] {
        for (int i = 0; !stop.load(); ++i)
            algorithm.SetGamma(i % 2 ? 28 : 4);
    });
    int mixed = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        std::vector<BYTE> ramp = Ramp();
        // One row of 256 ramp bytes, so the result is the table as this frame saw it, and a swap
        // halfway would show as a blend of the two.
        algorithm.ApplyGamma(256, 1, ramp.data());
        const pixels::ByteTable got = [&] {
            pixels::ByteTable t{};
            std::copy(ramp.begin(), ramp.end(), t.begin());
            return t;
        }();
        // Adds one when the frame matches neither table. Counting puts the verdict after the join:
        // an ASSERT here would return with the thread still joinable, and destroying such a
        // std::thread calls std::terminate.
        mixed += got != tables[0] && got != tables[1];
    }
    // Has to precede the join, since the setter loops until it sees the flag.
    stop.store(true);
    setter.join();
    EXPECT_EQ(mixed, 0);
}

// One 2 x 2 cell per phase, laid out by the statistics phase: red 60, blue 120, greens 80 and
// 90. First pass: 120 > (21 x 60) >> 4 = 78, so blue becomes 120 + 9 (60 - 120) / 16 = 87.
// Second pass: green 85 + 7 min(85 - 87, 0) / 10 = 84, blue1 = 87 + 3 / 8 = 87, red
// 60 + 3 x 27 / 16 = 65, blue 87 + (87 - 65) / 2 = 98.
TEST(CorrectBayerTest, ColourEnhancementOfOneCellInEveryPhase)
{
    struct Case {
        int phase;
        std::vector<BYTE> cell, enhanced;
    };
    // The four samples are the same in each phase and just change places, so the results must be
    // the same four numbers moved along with them. Both greens receive the one green computed for
    // the cell.
    for (const Case& c : {Case{1, {120, 80, 90, 60}, {98, 84, 84, 65}},
                          Case{2, {80, 120, 60, 90}, {84, 98, 65, 84}},
                          Case{3, {60, 80, 90, 120}, {65, 84, 84, 98}},
                          Case{4, {80, 60, 120, 90}, {84, 65, 98, 84}}}) {
        CImageAlgorithm algorithm(L"/nonexistent");
        algorithm.SetStatisticsPhase(c.phase);
        algorithm.EnableColorEnhancement(1);
        std::vector<BYTE> frame = c.cell;
        EXPECT_EQ(algorithm.CorrectBayer(frame.data(), 2, 2), kOk);
        EXPECT_EQ(frame, c.enhanced) << "phase " << c.phase;
        // With the tone curve as well: 84 -> 113, 65 -> 95, 98 -> 125.
        algorithm.EnableToneCurve(1);
        // CorrectBayer works in place, so the cell is filled afresh; otherwise the enhancement
        // would run on its own result.
        frame = c.cell;
        algorithm.CorrectBayer(frame.data(), 2, 2);
        // The expected inputs of the curve are the enhanced values, which fixes the order:
        // enhancement first, tone curve second.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(frame[i], c.enhanced[i] == 84 ? 113 : c.enhanced[i] == 65 ? 95 : 125);
    }
}

TEST(CorrectBayerTest, GreyCellsStayAndTheWorkedExample)
{
    CImageAlgorithm algorithm(L"/nonexistent");
    algorithm.EnableColorEnhancement(1);
    // RGGB: red, green, green, blue.
    std::vector<BYTE> grey = {100, 100, 100, 100};
    // Equal samples meet no correction: 100 is not above (21 x 100) >> 4 = 131, and the
    // differences in the second pass are all zero.
    algorithm.CorrectBayer(grey.data(), 2, 2);
    EXPECT_EQ(grey, (std::vector<BYTE>{100, 100, 100, 100}));
    // Blue 200 -> 144 in the first pass; then green 70, blue1 153, red 108, blue 175.
    std::vector<BYTE> cell = {100, 100, 100, 200};
    // Traced with truncating divisions: blue 200 - 900 / 16 = 144, green 100 - 7 x 44 / 10 = 70,
    // blue1 144 + (144 - 70) / 8 = 153, red 100 + 3 x (144 - 100) / 16 = 108, blue 153 + (153 -
    // 108) / 2 = 175. Red uses the first-pass blue, not blue1; with 153 it would come to 109.
    algorithm.CorrectBayer(cell.data(), 2, 2);
    EXPECT_EQ(cell, (std::vector<BYTE>{108, 70, 70, 175}));
}

TEST(CorrectBayerTest, ToneCurveMapsEveryCellSampleAndLeavesTheRest)
{
    // The inputs sit on both sides of each bend of the curve, such as 39 and 40 or 229 and 230, so
    // a segment that starts one step early or late is caught. Between 40 and 79 the curve adds 30;
    // from 80 it continues as 110 + 7 (v - 80) / 8, which gives 127 for 100.
    const std::vector<int> inputs = {0,   39,  40,  79,  80,  100, 119, 120, 159,
                                     160, 199, 200, 229, 230, 245, 249, 250, 255};
    const std::vector<int> curve = {0,   68,  70,  109, 110, 127, 144, 145, 174,
                                    175, 199, 200, 214, 215, 237, 243, 245, 255};
    // 19 x 3: one row of cells holds the inputs in its top row; the last column and row are
    // outside every cell.
    constexpr int kWidth = 19;
    std::vector<BYTE> frame(kWidth * 3, 33);
    for (size_t i = 0; i < inputs.size(); ++i)
        frame[i] = static_cast<BYTE>(inputs[i]);
    CImageAlgorithm algorithm(L"/nonexistent");
    // The colour enhancement stays off, so each sample is mapped on its own and neighbours in a
    // cell do not matter.
    algorithm.EnableToneCurve(1);
    ASSERT_EQ(algorithm.CorrectBayer(frame.data(), kWidth, 3), kOk);
    for (size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(frame[i], curve[i]) << "input " << inputs[i];
    EXPECT_EQ(frame[kWidth], 57);         // row 1 is in the cells: 7 x 33 / 4
    EXPECT_EQ(frame[kWidth - 1], 33);     // the last column is outside every cell
    EXPECT_EQ(frame[2 * kWidth + 4], 33); // and so is the last row
}

TEST(CorrectBayerTest, NothingWhileMeasuringOrSwitchedOffAndSeventeenForABadPhase)
{
    CImageAlgorithm algorithm(L"/nonexistent");
    algorithm.SetSensorKind(0);
    std::vector<BYTE> cell = {100, 100, 100, 200};
    const std::vector<BYTE> before = cell;
    // With both adjustments off the call succeeds and leaves the cell alone.
    EXPECT_EQ(algorithm.CorrectBayer(cell.data(), 2, 2), kOk);
    algorithm.EnableColorEnhancement(1);
    // Begins a white balance measurement. Although the enhancement is now on and would change this
    // cell, CorrectBayer must answer kOk and keep its hands off it.
    ASSERT_EQ(algorithm.SetWhiteBalance(0, 1, 0, 0), kOk);
    EXPECT_EQ(algorithm.CorrectBayer(cell.data(), 2, 2), kOk);
    EXPECT_EQ(cell, before);
    // Runs the pending measurement, after which CorrectBayer gets as far as the phase, where 0 is
    // refused and the cell again stays whole.
    algorithm.WhiteBalanceStep(2, 2, cell.data());
    algorithm.SetStatisticsPhase(0);
    EXPECT_EQ(algorithm.CorrectBayer(cell.data(), 2, 2), kNotSupported);
    EXPECT_EQ(cell, before);
}

// Pixel blue 40, green 100, red 160: S = 300, M = 37 + 75 = 112.
TEST(SaturationTest, LevelsPushFromOrPullToThePixelLevel)
{
    struct Case {
        int level;
        std::vector<BYTE> pixel;
    };
    OnBothPaths([] {
        // The expected values fit M + (p - M) x level / 8, rounded down and clamped. Level 8 is
        // neutral; at level 16 blue becomes 112 - 144, clamped to 0, and red 112 + 96 = 208; at
        // level 1 green is 112 - 1.5, rounded down to 110.
        for (const Case& c :
             {Case{16, {0, 88, 208}}, Case{12, {4, 94, 184}}, Case{8, {40, 100, 160}},
              Case{4, {76, 106, 136}}, Case{1, {103, 110, 118}}}) {
            // 37 x 4: more than one run of sixteen pixels in the adjusted rows 1 and 2.
            constexpr int kWidth = 37, kHeight = 4;
            std::vector<BYTE> frame;
            for (int i = 0; i < kWidth * kHeight; ++i)
                frame.insert(frame.end(), {40, 100, 160});
            CImageAlgorithm algorithm(L"/nonexistent");
            algorithm.ApplySaturation(frame.data(), kWidth, kHeight, c.level);
            for (int i = 0; i < kWidth * kHeight; ++i) {
                // The first and last rows are expected to keep their input at every level.
                const bool adjusted = i >= kWidth && i < kWidth * (kHeight - 1);
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(frame[3 * i + ch],
                              adjusted ? c.pixel[ch] : (std::vector<BYTE>{40, 100, 160})[ch])
                        << "level " << c.level << " pixel " << i << " channel " << ch;
            }
        }
    });
}

TEST(SaturationTest, FastRunsEqualTheScalarOnes)
{
    // 53 pixels a row are three runs of sixteen and five over, so the remainder is compared too.
    const std::vector<BYTE> input = testing::RandomBytes(53 * 11 * 3, 21);
    for (int level = 1; level <= 16; ++level) {
        std::vector<BYTE> fast = input, scalar = input;
        CImageAlgorithm algorithm(L"/nonexistent");
        {
            FastPathScope scope(true);
            algorithm.ApplySaturation(fast.data(), 53, 11, level);
        }
        {
            FastPathScope scope(false);
            algorithm.ApplySaturation(scalar.data(), 53, 11, level);
        }
        ASSERT_EQ(fast, scalar) << "level " << level;
    }
}

// 5 x 5 planes at level 3 (strength 2): a spike of 100 in 50 becomes 150, its neighbours in
// the kernel rows 1 and 2 become 50 + ((2 x (-50 >> 1)) >> 3) = 43; row 3 is past the kernel
// rows. A hole of 0 in 200 stays 0; its neighbours become 225. A flat plane stays flat.
TEST(SharpenTest, KernelOnHandComputedPlanes)
{
    // The centre differs from its eight neighbours by 50 each, so it gains (2 x (400 >> 1)) >> 3 =
    // 50. For a neighbour, -50 >> 3 rounds down to -7, which gives 43 and not 44.
    const std::vector<int> spike = {50, 50, 50, 50, 50, 50, 43, 43, 43, 50, 50, 43, 150,
                                    43, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    // The centre would fall by (2 x (1600 >> 1)) >> 3 = 200 and reaches exactly 0; each neighbour
    // in the kernel rows gains (2 x (200 >> 1)) >> 3 = 25.
    const std::vector<int> hole = {200, 200, 200, 200, 200, 200, 225, 225, 225, 200, 200, 225, 0,
                                   225, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
    OnBothPaths([&] {
        std::vector<BYTE> frame;
        // One frame carries the spike in blue, a flat 80 in green and the hole in red, so a kernel
        // that mixed up channels would disturb the green.
        for (int i = 0; i < 25; ++i)
            frame.insert(frame.end(), {static_cast<BYTE>(i == 12 ? 100 : 50), 80,
                                       static_cast<BYTE>(i == 12 ? 0 : 200)});
        // Work planes supplied by the caller, one byte per pixel for each channel.
        std::vector<BYTE> planes[3] = {std::vector<BYTE>(25), std::vector<BYTE>(25),
                                       std::vector<BYTE>(25)};
        CImageAlgorithm algorithm(L"/nonexistent");
        algorithm.Sharpen(frame.data(), planes[0].data(), planes[1].data(), planes[2].data(), 5, 5,
                          3, 24);
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(frame[3 * i], spike[i]) << "blue " << i;
            EXPECT_EQ(frame[3 * i + 1], 80) << "green " << i;
            EXPECT_EQ(frame[3 * i + 2], hole[i]) << "red " << i;
        }
        std::vector<BYTE> grey(25, 50);
        grey[12] = 100;
        // An 8-bit frame needs just the first plane; the other two may be null.
        algorithm.Sharpen(grey.data(), planes[0].data(), nullptr, nullptr, 5, 5, 3, 8);
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(grey[i], spike[i]) << "grey " << i;
    });
}

TEST(SharpenTest, LevelOneShortFramesAndMissingPlanesChangeNothing)
{
    std::vector<BYTE> planes[3] = {std::vector<BYTE>(64 * 3), std::vector<BYTE>(64 * 3),
                                   std::vector<BYTE>(64 * 3)};
    struct Case {
        int width, height, level, bits;
        bool withPlanes;
    };
    // Each case has its own reason to be left alone: level 1, a height of 1, a height of 3, a
    // width of 2, a null first plane, and 16 bits per pixel.
    for (const Case& c :
         {Case{8, 8, 1, 24, true}, Case{64, 1, 8, 24, true}, Case{64, 3, 8, 8, true},
          Case{2, 8, 8, 24, true}, Case{8, 8, 8, 24, false}, Case{8, 8, 8, 16, true}}) {
        // Three bytes per pixel even for the 8 and 16 bit cases, so the comparison also covers
        // bytes behind the image proper.
        std::vector<BYTE> frame =
            testing::RandomBytes(static_cast<size_t>(c.width) * c.height * 3, 4);
        const std::vector<BYTE> before = frame;
        CImageAlgorithm algorithm(L"/nonexistent");
        algorithm.Sharpen(frame.data(), c.withPlanes ? planes[0].data() : nullptr, planes[1].data(),
                          planes[2].data(), c.width, c.height, c.level, c.bits);
        EXPECT_EQ(frame, before) << c.width << "x" << c.height << " level " << c.level;
    }
}

TEST(SharpenTest, FastRowsEqualTheScalarOnes)
{
    for (int bits : {24, 8}) {
        const int width = 71, height = 9;
        const std::vector<BYTE> input =
            testing::RandomBytes(static_cast<size_t>(width) * height * (bits / 8), bits);
        // Starts at 2 because level 1 leaves the frame as it is, which would fail the check that
        // the result differs from the input.
        for (int level = 2; level <= 8; ++level) {
            std::vector<BYTE> fast = input, scalar = input;
            std::vector<BYTE> planes[3] = {std::vector<BYTE>(width * height),
                                           std::vector<BYTE>(width * height),
                                           std::vector<BYTE>(width * height)};
            CImageAlgorithm algorithm(L"/nonexistent");
            for (auto* frame : {&fast, &scalar}) {
                // The address decides the path: fast for the first vector, scalar for the second.
                // Both runs share the planes, so what the first left in them must not influence
                // the second.
                FastPathScope scope(frame == &fast);
                algorithm.Sharpen(frame->data(), planes[0].data(), planes[1].data(),
                                  planes[2].data(), width, height, level, bits);
            }
            ASSERT_EQ(fast, scalar) << bits << " bits level " << level;
            // Rules out agreement that comes from both paths doing nothing.
            EXPECT_NE(fast, input);
        }
    }
}

} // namespace
} // namespace netlynx
