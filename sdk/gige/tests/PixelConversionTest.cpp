// The colour conversion of CImageAlgorithm: the demosaics and the grey path on hand-computed
// frames in every phase, the dispatch by colour mode and sensor, the two green forms of the
// window demosaic, the fast kernels against the scalar ones, flips, rotations and the 16 to
// 8-bit conversion.
#include "BayerDemosaic.h"
#include "CImageAlgorithm.h"
#include "FastPixels.h"
#include "GreyConversion.h"
#include "ImageAlgorithmCameraDouble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace netlynx {
namespace {

using testing::ImageAlgorithmCameraDouble;

// Restores the fast kernels when a test ends.
class FastPathScope {
public:
    // The switch belongs to the pixels namespace and not to an object, so it acts on every
    // conversion made while the scope lives.
    explicit FastPathScope(bool fast) { pixels::SetFastPixelPaths(fast); }
    // Sets true and not the value found at the start, so scopes should follow one another and not
    // be nested: the end of an inner one would turn the fast paths on for the rest of the outer
    // one.
    ~FastPathScope() { pixels::SetFastPixelPaths(true); }
};

// Picks the function that HandComputedFrameTest calls. Window and Bilinear write three bytes per
// pixel, Gray writes one.
enum class Kernel { Window, Bilinear, Gray };

// Raw frames: a ramp 15 y + 7 x + 10, plus 100 on red and 50 on blue sites of the phase. The
// expected frames are bottom-up (first row = raw row height - 1); colour rows are blue, green,
// red per pixel.
struct FixtureCase {
    // Serves as the test name and as the key for FindCase, so it must be unique.
    const char* name;
    Kernel kernel;
    int width;
    int height;
    // The phase says which colour the top left raw sample has. Phase 1 starts with blue (60 = 10 +
    // 50) and has red diagonally below it (132 = 32 + 100); phase 3 starts with red and has blue
    // there. Phases 2 and 4 start with green: phase 2 has blue to the right and red below, phase 4
    // the other way round.
    int phase;
    std::vector<BYTE> raw;
    // Its size also sets the size of the output buffer: width * height * 3 for the colour kernels,
    // width * height for Gray.
    std::vector<BYTE> expected;
};

void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.name;
}

// The table is a local static, built on the first call, so the test registration can use it
// whatever the order of static initialisation. It is never changed, so references to its cases
// stay valid for the whole run.
const std::vector<FixtureCase>& FixtureCases()
{
    static const std::vector<FixtureCase> cases = {
        {"Window4x4Phase1",
         Kernel::Window,
         4,
         4,
         1,
         {
             60,
             17,
             74,
             31,
             25,
             132,
             39,
             146,
             90,
             47,
             104,
             61,
             55,
             162,
             69,
             176,
         },
         {
             90,  51,  162, 104, 58,  162, 104, 58,  162, 104, 65,  176, 90,  51,  162, 104,
             58,  162, 104, 58,  162, 104, 65,  176, 90,  36,  132, 104, 43,  132, 104, 43,
             132, 104, 50,  146, 90,  36,  132, 104, 43,  132, 104, 43,  132, 104, 50,  146,
         }},
        {"Window4x4Phase2",
         Kernel::Window,
         4,
         4,
         2,
         {
             10,
             67,
             24,
             81,
             125,
             32,
             139,
             46,
             40,
             97,
             54,
             111,
             155,
             62,
             169,
             76,
         },
         {
             97,  51,  155, 97,  62,  155, 111, 65,  169, 111, 76,  169, 97,  40,  155, 97,
             51,  155, 111, 54,  169, 111, 65,  169, 67,  21,  125, 67,  32,  125, 81,  35,
             139, 81,  46,  139, 67,  10,  125, 67,  21,  125, 81,  24,  139, 81,  35,  139,
         }},
        {"Window4x4Phase3",
         Kernel::Window,
         4,
         4,
         3,
         {
             110,
             17,
             124,
             31,
             25,
             82,
             39,
             96,
             140,
             47,
             154,
             61,
             55,
             112,
             69,
             126,
         },
         {
             112, 50,  140, 112, 57,  154, 112, 57,  154, 126, 64,  154, 112, 50,  140, 112,
             57,  154, 112, 57,  154, 126, 64,  154, 82,  35,  140, 82,  42,  154, 82,  42,
             154, 96,  49,  154, 82,  35,  140, 82,  42,  154, 82,  42,  154, 96,  49,  154,
         }},
        {"Window4x4Phase4",
         Kernel::Window,
         4,
         4,
         4,
         {
             10,
             117,
             24,
             131,
             75,
             32,
             89,
             46,
             40,
             147,
             54,
             161,
             105,
             62,
             119,
             76,
         },
         {
             105, 51,  147, 119, 58,  147, 119, 58,  147, 119, 65,  161, 105, 51,  147, 119,
             58,  147, 119, 58,  147, 119, 65,  161, 75,  36,  147, 89,  43,  147, 89,  43,
             147, 89,  50,  161, 75,  36,  147, 89,  43,  147, 89,  43,  147, 89,  50,  161,
         }},
        {"Window6x4Phase1",
         Kernel::Window,
         6,
         4,
         1,
         {
             60, 17, 74,  31, 88,  45, 25, 132, 39, 146, 53, 160,
             90, 47, 104, 61, 118, 75, 55, 162, 69, 176, 83, 190,
         },
         {
             90, 51, 162, 104, 58, 162, 104, 65, 176, 118, 72, 176, 118, 72, 176, 118, 79, 190,
             90, 51, 162, 104, 58, 162, 104, 65, 176, 118, 72, 176, 118, 72, 176, 118, 79, 190,
             90, 36, 132, 104, 43, 132, 104, 50, 146, 118, 57, 146, 118, 57, 146, 118, 64, 160,
             90, 36, 132, 104, 43, 132, 104, 50, 146, 118, 57, 146, 118, 57, 146, 118, 64, 160,
         }},
        {"Window6x4Phase2",
         Kernel::Window,
         6,
         4,
         2,
         {
             10, 67, 24, 81,  38, 95,  125, 32, 139, 46, 153, 60,
             40, 97, 54, 111, 68, 125, 155, 62, 169, 76, 183, 90,
         },
         {
             97, 51, 155, 97, 62, 155, 111, 65, 169, 111, 76, 169, 125, 79, 183, 125, 90, 183,
             97, 40, 155, 97, 51, 155, 111, 54, 169, 111, 65, 169, 125, 68, 183, 125, 79, 183,
             67, 21, 125, 67, 32, 125, 81,  35, 139, 81,  46, 139, 95,  49, 153, 95,  60, 153,
             67, 10, 125, 67, 21, 125, 81,  24, 139, 81,  35, 139, 95,  38, 153, 95,  49, 153,
         }},
        {"Window6x4Phase3",
         Kernel::Window,
         6,
         4,
         3,
         {
             110, 17, 124, 31, 138, 45, 25, 82,  39, 96,  53, 110,
             140, 47, 154, 61, 168, 75, 55, 112, 69, 126, 83, 140,
         },
         {
             112, 50, 140, 112, 57, 154, 126, 64, 154, 126, 71, 168, 126, 71, 168, 140, 78, 168,
             112, 50, 140, 112, 57, 154, 126, 64, 154, 126, 71, 168, 126, 71, 168, 140, 78, 168,
             82,  35, 140, 82,  42, 154, 96,  49, 154, 96,  56, 168, 96,  56, 168, 110, 63, 168,
             82,  35, 140, 82,  42, 154, 96,  49, 154, 96,  56, 168, 96,  56, 168, 110, 63, 168,
         }},
        {"Window6x4Phase4",
         Kernel::Window,
         6,
         4,
         4,
         {
             10, 117, 24, 131, 38, 145, 75,  32, 89,  46, 103, 60,
             40, 147, 54, 161, 68, 175, 105, 62, 119, 76, 133, 90,
         },
         {
             105, 51, 147, 119, 58, 147, 119, 65, 161, 133, 72, 161, 133, 72, 161, 133, 79, 175,
             105, 51, 147, 119, 58, 147, 119, 65, 161, 133, 72, 161, 133, 72, 161, 133, 79, 175,
             75,  36, 147, 89,  43, 147, 89,  50, 161, 103, 57, 161, 103, 57, 161, 103, 64, 175,
             75,  36, 147, 89,  43, 147, 89,  50, 161, 103, 57, 161, 103, 57, 161, 103, 64, 175,
         }},
        {"Window4x6Phase2",
         Kernel::Window,
         4,
         6,
         2,
         {
             10,  67, 24,  81, 125, 32,  139, 46,  40,  97, 54,  111,
             155, 62, 169, 76, 70,  127, 84,  141, 185, 92, 199, 106,
         },
         {
             127, 81, 185, 127, 92, 185, 141, 95, 199, 141, 106, 199, 127, 70, 185, 127, 81, 185,
             141, 84, 199, 141, 95, 199, 127, 66, 155, 127, 73,  169, 127, 73, 169, 141, 80, 169,
             97,  51, 155, 97,  58, 169, 97,  58, 169, 111, 65,  169, 67,  21, 125, 67,  32, 125,
             81,  35, 139, 81,  46, 139, 67,  10, 125, 67,  21,  125, 81,  24, 139, 81,  35, 139,
         }},
        {"Bilinear4x4Phase1",
         Kernel::Bilinear,
         4,
         4,
         1,
         {
             60,
             17,
             74,
             31,
             25,
             132,
             39,
             146,
             90,
             47,
             104,
             61,
             55,
             162,
             69,
             176,
         },
         {
             90,  51,  162, 97,  47,  147, 104, 54,  154, 104, 61,  176, 90,  51,  162, 97,
             47,  147, 104, 54,  154, 104, 61,  176, 60,  25,  132, 82,  32,  132, 89,  39,
             139, 74,  35,  146, 60,  25,  132, 82,  32,  132, 89,  39,  139, 74,  35,  146,
         }},
        {"Bilinear4x4Phase2",
         Kernel::Bilinear,
         4,
         4,
         2,
         {
             10,
             67,
             24,
             81,
             125,
             32,
             139,
             46,
             40,
             97,
             54,
             111,
             155,
             62,
             169,
             76,
         },
         {
             97,  40,  155, 97,  47,  147, 104, 54,  154, 111, 65,  169, 97,  40,  155, 97,
             47,  147, 104, 54,  154, 111, 65,  169, 67,  21,  125, 82,  32,  132, 89,  39,
             139, 81,  46,  139, 67,  21,  125, 82,  32,  132, 89,  39,  139, 81,  46,  139,
         }},
        {"Bilinear4x4Phase3",
         Kernel::Bilinear,
         4,
         4,
         3,
         {
             110,
             17,
             124,
             31,
             25,
             82,
             39,
             96,
             140,
             47,
             154,
             61,
             55,
             112,
             69,
             126,
         },
         {
             112, 51,  140, 97,  47,  147, 104, 54,  154, 126, 61,  154, 112, 51,  140, 97,
             47,  147, 104, 54,  154, 126, 61,  154, 82,  25,  110, 82,  32,  132, 89,  39,
             139, 96,  35,  124, 82,  25,  110, 82,  32,  132, 89,  39,  139, 96,  35,  124,
         }},
        {"Bilinear4x4Phase4",
         Kernel::Bilinear,
         4,
         4,
         4,
         {
             10,
             117,
             24,
             131,
             75,
             32,
             89,
             46,
             40,
             147,
             54,
             161,
             105,
             62,
             119,
             76,
         },
         {
             105, 40,  147, 97,  47,  147, 104, 54,  154, 119, 65,  161, 105, 40,  147, 97,
             47,  147, 104, 54,  154, 119, 65,  161, 75,  21,  117, 82,  32,  132, 89,  39,
             139, 89,  46,  131, 75,  21,  117, 82,  32,  132, 89,  39,  139, 89,  46,  131,
         }},
        {"Bilinear6x4Phase1",
         Kernel::Bilinear,
         6,
         4,
         1,
         {
             60, 17, 74,  31, 88,  45, 25, 132, 39, 146, 53, 160,
             90, 47, 104, 61, 118, 75, 55, 162, 69, 176, 83, 190,
         },
         {
             90, 51, 162, 97, 47, 147, 104, 54, 154, 111, 61, 161, 118, 68, 168, 118, 75, 190,
             90, 51, 162, 97, 47, 147, 104, 54, 154, 111, 61, 161, 118, 68, 168, 118, 75, 190,
             60, 25, 132, 82, 32, 132, 89,  39, 139, 96,  46, 146, 103, 53, 153, 88,  49, 160,
             60, 25, 132, 82, 32, 132, 89,  39, 139, 96,  46, 146, 103, 53, 153, 88,  49, 160,
         }},
        {"Bilinear6x4Phase2",
         Kernel::Bilinear,
         6,
         4,
         2,
         {
             10, 67, 24, 81,  38, 95,  125, 32, 139, 46, 153, 60,
             40, 97, 54, 111, 68, 125, 155, 62, 169, 76, 183, 90,
         },
         {
             97, 40, 155, 97, 47, 147, 104, 54, 154, 111, 61, 161, 118, 68, 168, 125, 79, 183,
             97, 40, 155, 97, 47, 147, 104, 54, 154, 111, 61, 161, 118, 68, 168, 125, 79, 183,
             67, 21, 125, 82, 32, 132, 89,  39, 139, 96,  46, 146, 103, 53, 153, 95,  60, 153,
             67, 21, 125, 82, 32, 132, 89,  39, 139, 96,  46, 146, 103, 53, 153, 95,  60, 153,
         }},
        {"Bilinear6x4Phase3",
         Kernel::Bilinear,
         6,
         4,
         3,
         {
             110, 17, 124, 31, 138, 45, 25, 82,  39, 96,  53, 110,
             140, 47, 154, 61, 168, 75, 55, 112, 69, 126, 83, 140,
         },
         {
             112, 51, 140, 97, 47, 147, 104, 54, 154, 111, 61, 161, 118, 68, 168, 140, 75, 168,
             112, 51, 140, 97, 47, 147, 104, 54, 154, 111, 61, 161, 118, 68, 168, 140, 75, 168,
             82,  25, 110, 82, 32, 132, 89,  39, 139, 96,  46, 146, 103, 53, 153, 110, 49, 138,
             82,  25, 110, 82, 32, 132, 89,  39, 139, 96,  46, 146, 103, 53, 153, 110, 49, 138,
         }},
        {"Bilinear6x4Phase4",
         Kernel::Bilinear,
         6,
         4,
         4,
         {
             10, 117, 24, 131, 38, 145, 75,  32, 89,  46, 103, 60,
             40, 147, 54, 161, 68, 175, 105, 62, 119, 76, 133, 90,
         },
         {
             105, 40, 147, 97, 47, 147, 104, 54, 154, 111, 61, 161, 118, 68, 168, 133, 79, 175,
             105, 40, 147, 97, 47, 147, 104, 54, 154, 111, 61, 161, 118, 68, 168, 133, 79, 175,
             75,  21, 117, 82, 32, 132, 89,  39, 139, 96,  46, 146, 103, 53, 153, 103, 60, 145,
             75,  21, 117, 82, 32, 132, 89,  39, 139, 96,  46, 146, 103, 53, 153, 103, 60, 145,
         }},
        {"Gray4x4Phase1",
         Kernel::Gray,
         4,
         4,
         1,
         {
             60,
             17,
             74,
             31,
             25,
             132,
             39,
             146,
             90,
             47,
             104,
             61,
             55,
             162,
             69,
             176,
         },
         {
             86,
             86,
             102,
             102,
             86,
             86,
             102,
             102,
             72,
             79,
             70,
             70,
             58,
             64,
             70,
             70,
         }},
        {"Gray4x4Phase2",
         Kernel::Gray,
         4,
         4,
         2,
         {
             10,
             67,
             24,
             81,
             125,
             32,
             139,
             46,
             40,
             97,
             54,
             111,
             155,
             62,
             169,
             76,
         },
         {
             87,
             87,
             101,
             101,
             87,
             87,
             101,
             101,
             73,
             74,
             71,
             71,
             57,
             64,
             71,
             71,
         }},
        {"Gray4x4Phase3",
         Kernel::Gray,
         4,
         4,
         3,
         {
             110,
             17,
             124,
             31,
             25,
             82,
             39,
             96,
             140,
             47,
             154,
             61,
             55,
             112,
             69,
             126,
         },
         {
             87,
             87,
             101,
             101,
             87,
             87,
             101,
             101,
             72,
             78,
             71,
             71,
             57,
             64,
             71,
             71,
         }},
        {"Gray4x4Phase4",
         Kernel::Gray,
         4,
         4,
         4,
         {
             10,
             117,
             24,
             131,
             75,
             32,
             89,
             46,
             40,
             147,
             54,
             161,
             105,
             62,
             119,
             76,
         },
         {
             87,
             87,
             101,
             101,
             87,
             87,
             101,
             101,
             72,
             74,
             71,
             71,
             57,
             65,
             71,
             71,
         }},
        {"Gray6x4Phase1",
         Kernel::Gray,
         6,
         4,
         1,
         {
             60, 17, 74,  31, 88,  45, 25, 132, 39, 146, 53, 160,
             90, 47, 104, 61, 118, 75, 55, 162, 69, 176, 83, 190,
         },
         {
             86, 86, 102, 102, 114, 114, 86, 86, 102, 102, 114, 114,
             72, 79, 86,  93,  86,  86,  58, 64, 70,  78,  86,  86,
         }},
        {"Gray6x4Phase2",
         Kernel::Gray,
         6,
         4,
         2,
         {
             10, 67, 24, 81,  38, 95,  125, 32, 139, 46, 153, 60,
             40, 97, 54, 111, 68, 125, 155, 62, 169, 76, 183, 90,
         },
         {
             87, 87, 101, 101, 115, 115, 87, 87, 101, 101, 115, 115,
             73, 74, 85,  88,  85,  85,  57, 64, 71,  78,  85,  85,
         }},
        {"Gray6x4Phase3",
         Kernel::Gray,
         6,
         4,
         3,
         {
             110, 17, 124, 31, 138, 45, 25, 82,  39, 96,  53, 110,
             140, 47, 154, 61, 168, 75, 55, 112, 69, 126, 83, 140,
         },
         {
             87, 87, 101, 101, 115, 115, 87, 87, 101, 101, 115, 115,
             72, 78, 86,  94,  85,  85,  57, 64, 71,  78,  85,  85,
         }},
        {"Gray6x4Phase4",
         Kernel::Gray,
         6,
         4,
         4,
         {
             10, 117, 24, 131, 38, 145, 75,  32, 89,  46, 103, 60,
             40, 147, 54, 161, 68, 175, 105, 62, 119, 76, 133, 90,
         },
         {
             87, 87, 101, 101, 115, 115, 87, 87, 101, 101, 115, 115,
             72, 74, 86,  88,  85,  85,  57, 65, 71,  77,  85,  85,
         }},
    };
    return cases;
}

class HandComputedFrameTest : public ::testing::TestWithParam<FixtureCase> {};

// Both paths are held against the same hand-made values and not only against each other, so an
// error that they share is found too.
TEST_P(HandComputedFrameTest, KernelGivesTheHandComputedFrameOnBothPaths)
{
    const FixtureCase& c = GetParam();
    for (bool fast : {true, false}) {
        FastPathScope scope(fast);
        // The fill 0xEE is 238, higher than any value in the table, so a byte that the kernel
        // leaves unwritten cannot pass for a right one.
        std::vector<BYTE> out(c.expected.size(), 0xEE);
        switch (c.kernel) {
        // Each output pixel takes blue and red from a 2 x 2 raw window and the mean of its two
        // greens. In Window4x4Phase1 the first output pixel uses raw rows 2 and 3, columns 0 and
        // 1, that is 90 47 over 55 162: blue 90, green (47 + 55) / 2 = 51, red 162.
        case Kernel::Window:
            pixels::DemosaicWindow(c.raw.data(), c.width, c.height, c.phase, out.data());
            break;
        // Missing colours are averaged from the neighbours. In Bilinear4x4Phase1 the green site 47
        // in raw row 2, column 1 gives blue (90 + 104) / 2 = 97, green 47 and red (132 + 162) / 2
        // = 147. The blue site 104 beside it averages four greens to 54 and four reds to 154. The
        // first and last output rows repeat their inner neighbours.
        case Kernel::Bilinear:
            pixels::DemosaicBilinear(c.raw.data(), c.width, c.height, c.phase, out.data());
            break;
        case Kernel::Gray:
            pixels::BayerToGray(c.raw.data(), c.width, c.height, c.phase, 1, out.data());
            break;
        }
        EXPECT_EQ(out, c.expected) << (fast ? "fast" : "scalar");
    }
}

// The generator turns the case name into the test name, which googletest wants unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Phases, HandComputedFrameTest, ::testing::ValuesIn(FixtureCases()),
                         [](const auto& param) { return std::string(param.param.name); });

const FixtureCase& FindCase(const std::string& name)
{
    for (const FixtureCase& c : FixtureCases())
        if (name == c.name)
            return c;
    // The function must return a reference, so an unknown name is recorded as a failure and the
    // first case is returned. The calling test runs on but is already marked as failed.
    ADD_FAILURE() << name;
    return FixtureCases().front();
}

// The expected colour frame with each row's first byte taken from its fourth.
std::vector<BYTE> WithFirstByteRule(std::vector<BYTE> frame, int width)
{
    // Takes its own copy, so the shared table stays as it is. In the first row of Window6x4Phase1
    // the blue 90 of the first pixel becomes 104, the blue of the second; green and red stay. The
    // width must be at least 2, or the fourth byte would belong to the next row.
    for (size_t row = 0; row < frame.size(); row += static_cast<size_t>(width) * 3)
        frame[row] = frame[row + 3];
    return frame;
}

TEST(ConvertRawTest, ColourModesDemosaicByQualityAndApplyTheFirstByteRule)
{
    struct Case {
        const char* fixture;
        int quality;
        int colorMode;
    };
    // Qualities 0 and 1 both select the window demosaic and quality 2 the bilinear one. Colour
    // modes 0 and 5 must give the same bytes for the same kernel.
    for (const Case& c : {Case{"Window6x4Phase1", 0, 0}, Case{"Window4x4Phase4", 1, 5},
                          Case{"Bilinear6x4Phase3", 2, 0}, Case{"Bilinear4x4Phase2", 2, 5}}) {
        const FixtureCase& f = FindCase(c.fixture);
        // A new object for each case, so the phase and quality of one case cannot carry over to
        // the next.
        CImageAlgorithm algorithm(L"/nonexistent");
        algorithm.SetDemosaicPhase(f.phase);
        algorithm.SetDemosaicQuality(c.quality);
        std::vector<BYTE> out(f.expected.size());
        algorithm.ConvertRaw(f.width, f.height, out.data(), f.raw.data(), c.colorMode);
        EXPECT_EQ(out, WithFirstByteRule(f.expected, f.width)) << c.fixture;
    }
}

TEST(ConvertRawTest, PhaseOutsideOneToFourLeavesTheFrameButTheFirstBytes)
{
    for (int phase : {0, 5, -1}) {
        CImageAlgorithm algorithm(L"/nonexistent");
        algorithm.SetDemosaicPhase(phase);
        const std::vector<BYTE> raw(4 * 3, 99);
        // Each byte holds its own index, 0 to 35, while the raw samples are all 99, so a byte
        // taken from the raw frame or moved within the output is recognised.
        std::vector<BYTE> out(4 * 3 * 3);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<BYTE>(i);
        algorithm.ConvertRaw(4, 3, out.data(), raw.data(), 0);
        // A row is 4 * 3 = 12 bytes. Only bytes 0, 12 and 24 change, to 3, 15 and 27: the
        // first-byte rule is applied even when no demosaic has run.
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], i % 12 == 0 ? i + 3 : i) << "phase " << phase << " byte " << i;
    }
}

// 4 x 4 raw s = 16 y + 4 x. Mono paths by sensor kind, quality and the camera's smoothing flag.
TEST(ConvertRawTest, GreyModesFollowTheSensorKind)
{
    std::vector<BYTE> raw(16);
    for (int i = 0; i < 16; ++i)
        raw[i] = static_cast<BYTE>(16 * (i / 4) + 4 * (i % 4));
    // The raw rows in reverse order with their samples unchanged, which is the grey result without
    // smoothing.
    const std::vector<BYTE> flipped = {48, 52, 56, 60, 32, 36, 40, 44, 16, 20, 24, 28, 0, 4, 8, 12};
    // Means of each 2 x 2 window; the last column repeats the one two to its left, and the last
    // two raw rows copy raw row 1.
    const std::vector<BYTE> smooth = {26, 30, 34, 30, 26, 30, 34, 30,
                                      26, 30, 34, 30, 10, 14, 18, 14};
    // The pointer refers to one of the two planes above and owns nothing. They hold one value per
    // pixel whatever the colour mode.
    struct Case {
        int kind, quality, smoothingFlag, colorMode;
        const std::vector<BYTE>* grey;
    };
    // Smoothing is expected only where kind, quality and flag are all 1, in colour mode 1 as well
    // as 2. Another kind or quality in modes 1 and 2 gives the plain reversed rows. Mode 3 gives
    // them too, even for kind 0 with quality and flag both 1.
    const std::vector<Case> cases = {
        {1, 0, 0, 2, &flipped}, {2, 0, 1, 2, &flipped}, {1, 1, 1, 2, &smooth},
        {2, 1, 2, 2, &flipped}, {1, 2, 1, 2, &flipped}, {1, 1, 1, 1, &smooth},
        {2, 0, 0, 1, &flipped}, {0, 1, 1, 3, &flipped}, {3, 0, 0, 3, &flipped},
    };
    for (const Case& c : cases) {
        // Declared before the algorithm, which is handed a pointer to it, so that it is destroyed
        // after the algorithm.
        ImageAlgorithmCameraDouble camera;
        camera.monoSmoothing = c.smoothingFlag;
        CImageAlgorithm algorithm(L"/nonexistent");
        algorithm.SetCamera(&camera);
        algorithm.SetSensorKind(c.kind);
        algorithm.SetDemosaicQuality(c.quality);
        // Colour mode 1 writes each grey value three times, the other modes in this table once.
        const int bytes = c.colorMode == 1 ? 3 : 1;
        std::vector<BYTE> out(16 * bytes);
        algorithm.ConvertRaw(4, 4, out.data(), raw.data(), c.colorMode);
        std::vector<BYTE> expected;
        for (BYTE v : *c.grey)
            expected.insert(expected.end(), bytes, v);
        EXPECT_EQ(out, expected) << "kind " << c.kind << " quality " << c.quality << " flag "
                                 << c.smoothingFlag << " mode " << c.colorMode;
    }
    // Colour sensors take grey from the Bayer frame, in one or three bytes.
    const FixtureCase& f = FindCase("Gray4x4Phase3");
    // Neither a phase nor a camera is set here. The expected frame is that of phase 3, so the
    // check also relies on a new object starting in that phase.
    CImageAlgorithm colour(L"/nonexistent");
    colour.SetSensorKind(0);
    std::vector<BYTE> three(48);
    colour.ConvertRaw(4, 4, three.data(), f.raw.data(), 1);
    // Bytes 3 i to 3 i + 2 of the output all carry grey value i, hence the division by 3.
    for (size_t i = 0; i < three.size(); ++i)
        EXPECT_EQ(three[i], f.expected[i / 3]) << i;
}

TEST(ConvertRawTest, SixteenBitSmoothingKeepsTheRawRowOrder)
{
    std::vector<BYTE> raw(32), out(32);
    for (int i = 0; i < 16; ++i) {
        // The samples reach 3120 and so need both bytes, which are stored low byte first: 1040
        // becomes 0x10, 0x04. A mean taken byte by byte would lose the carry between them.
        const int v = 1000 * (i / 4) + 40 * (i % 4);
        raw[2 * i] = static_cast<BYTE>(v);
        raw[2 * i + 1] = static_cast<BYTE>(v >> 8);
    }
    pixels::SmoothMono16(raw.data(), 4, 4, out.data());
    // The first value is the mean of 0, 40, 1000 and 1040, which is 520. The fourth column repeats
    // the second, 560, as it has no right neighbour. Raw rows 2 and 3 copy the result of row 1,
    // and row 0 comes first, where the 8-bit path would put it last.
    const int expected[16] = {520,  560,  600,  560,  1520, 1560, 1600, 1560,
                              1520, 1560, 1600, 1560, 1520, 1560, 1600, 1560};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[2 * i] | out[2 * i + 1] << 8, expected[i]) << i;
}

TEST(ConvertRawTest, SixteenBitModeCopiesWithoutReversingRows)
{
    const std::vector<BYTE> raw = testing::RandomBytes(5 * 3 * 2, 3);
    std::vector<BYTE> out(raw.size());
    CImageAlgorithm algorithm(L"/nonexistent");
    // Mode 4 takes and gives two bytes per sample, so both buffers are 5 * 3 * 2 = 30 bytes and
    // the result must equal the input byte for byte.
    algorithm.ConvertRaw(5, 3, out.data(), raw.data(), 4);
    EXPECT_EQ(out, raw);
}

// Phase 3 (and the phase-3 routine of phase 2 on the frame without its first row) keeps the
// vectorised green, the mean, only at widths that are multiples of 3 and heights that are
// multiples of 8; otherwise the green is the half sum, one lower when both samples are odd.
TEST(WindowDemosaicTest, GreenFormFollowsTheFrameSizeOnBothPaths)
{
    struct Case {
        int phase, width, height, green;
    };
    // With greens 3 and 5 the mean is 4 and the half sum 3 / 2 + 5 / 2 = 1 + 2 = 3. Phase 3 gets 4
    // at 642 x 480, as 642 = 3 * 214 and 480 = 8 * 60, but 3 at width 640 or height 481. Phase 2
    // counts one row less, so height 481 gives 4 and height 480 gives 3. Phases 1 and 4 give the
    // mean even at width 640.
    for (const Case& c :
         {Case{3, 640, 480, 3}, Case{3, 642, 480, 4}, Case{3, 642, 481, 3}, Case{2, 642, 481, 4},
          Case{2, 642, 480, 3}, Case{1, 640, 480, 4}, Case{4, 640, 480, 4}}) {
        // Greens 3 in even rows and 5 in odd ones; every other sample 200.
        const bool greenOnEvenSum = c.phase == 2 || c.phase == 4;
        // The two greens of a 2 x 2 window lie in neighbouring rows, so each window holds one 3
        // and one 5 wherever it stands. The 200 on red and blue sites makes a green taken from the
        // wrong site stand out.
        std::vector<BYTE> raw(static_cast<size_t>(c.width) * c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                raw[static_cast<size_t>(y) * c.width + x] =
                    ((x + y) % 2 == 0) == greenOnEvenSum ? (y % 2 ? 5 : 3) : 200;
        for (bool fast : {true, false}) {
            FastPathScope scope(fast);
            std::vector<BYTE> out(raw.size() * 3);
            pixels::DemosaicWindow(raw.data(), c.width, c.height, c.phase, out.data());
            // Samples the left and right parts and the middle of the frame but keeps two rows away
            // from the top and bottom edges. The offset 1 picks the green byte of the pixel.
            for (int row : {2, c.height / 2, c.height - 3})
                for (int x : {0, 1, 17, c.width / 2, c.width - 3})
                    ASSERT_EQ(out[(static_cast<size_t>(row) * c.width + x) * 3 + 1], c.green)
                        << "phase " << c.phase << " " << c.width << "x" << c.height << " row "
                        << row << " x " << x << (fast ? " fast" : " scalar");
        }
    }
}

TEST(WindowDemosaicTest, FastRowsEqualTheScalarRowsInEveryPhase)
{
    // The sizes cover both green forms of phase 3: 642 x 480 and 48 x 16 give the mean, the other
    // three the half sum. Widths 37 and 19 are odd, so rows do not end on an even vector boundary,
    // and 19 x 3 leaves hardly any rows between the edges.
    for (const auto& [width, height] : {std::pair{642, 480}, std::pair{640, 480}, std::pair{37, 9},
                                        std::pair{48, 16}, std::pair{19, 3}}) {
        const std::vector<BYTE> raw =
            testing::RandomBytes(static_cast<size_t>(width) * height, width + height);
        for (int phase = 1; phase <= 4; ++phase) {
            std::vector<BYTE> fast(raw.size() * 3), scalar(raw.size() * 3);
            {
                // Each run has its own block, so the first scope has ended before the second one
                // switches the fast paths off.
                FastPathScope scope(true);
                pixels::DemosaicWindow(raw.data(), width, height, phase, fast.data());
            }
            {
                FastPathScope scope(false);
                pixels::DemosaicWindow(raw.data(), width, height, phase, scalar.data());
            }
            EXPECT_EQ(fast, scalar) << width << "x" << height << " phase " << phase;
        }
    }
}

// Every mode and method on exact-size buffers of every small size, for the sanitizers.
TEST(ConvertRawTest, SmallFramesStayInsideTheirBuffers)
{
    // The test has no expectations of its own; a sanitizer build reports any access outside the
    // buffers. One object serves all sizes, and a frame of 1 row follows one of 24 rows, so
    // whatever it keeps between calls has to fit the new size.
    CImageAlgorithm algorithm(L"/nonexistent");
    for (int width = 1; width <= 24; ++width) {
        for (int height = 1; height <= 24; ++height) {
            const size_t samples = static_cast<size_t>(width) * height;
            // Two bytes per sample, because mode 4 reads 16-bit samples. The other modes need only
            // the first half.
            const std::vector<BYTE> raw =
                testing::RandomBytes(samples * 2, static_cast<uint32_t>(samples));
            // Kind 0 is a colour sensor and kind 1 a mono one, so the grey modes run through both
            // their Bayer and their mono branch. Qualities 0 and 2 below bring in the window and
            // the bilinear demosaic.
            for (int kind : {0, 1}) {
                algorithm.SetSensorKind(kind);
                for (int quality : {0, 2}) {
                    algorithm.SetDemosaicQuality(quality);
                    for (int phase = 1; phase <= 4; ++phase) {
                        algorithm.SetDemosaicPhase(phase);
                        for (int mode = 0; mode <= 5; ++mode) {
                            // Modes 2 and 3 give one grey byte per pixel, mode 4 a 16-bit sample,
                            // and modes 0, 1 and 5 three bytes.
                            const size_t bytes = samples * (mode == 2 || mode == 3 ? 1
                                                            : mode == 4            ? 2
                                                                                   : 3);
                            // Allocated anew for each call, so the block ends right after the last
                            // byte that may be written. At width 1 a row has no second pixel for
                            // the first-byte rule to copy from.
                            std::vector<BYTE> out(bytes);
                            algorithm.ConvertRaw(width, height, out.data(), raw.data(), mode);
                        }
                    }
                }
            }
        }
    }
}

TEST(FlipTest, FlipModesMirrorReverseOrBothInEightAndSixteenBits)
{
    // 3 x 2 frame: 1 2 3 / 4 5 6.
    struct Case {
        int mode;
        std::vector<int> expected;
    };
    // Mode 1 mirrors each row, mode 2 reverses the order of the rows and mode 3 does both. Modes 0
    // and 4 copy the frame unchanged.
    for (const Case& c :
         {Case{0, {1, 2, 3, 4, 5, 6}}, Case{1, {3, 2, 1, 6, 5, 4}}, Case{2, {4, 5, 6, 1, 2, 3}},
          Case{3, {6, 5, 4, 3, 2, 1}}, Case{4, {1, 2, 3, 4, 5, 6}}}) {
        CImageAlgorithm algorithm(L"/nonexistent");
        const std::vector<BYTE> raw8 = {1, 2, 3, 4, 5, 6};
        std::vector<BYTE> out8(6);
        algorithm.FlipRaw(out8.data(), raw8.data(), 3, 2, c.mode);
        // The two bytes of a sample differ, so a flip that moved single bytes instead of whole
        // samples would show: 3 is stored as 03 30 and read back as 0x3003.
        std::vector<BYTE> raw16, out16(12);
        for (int v : {1, 2, 3, 4, 5, 6})
            raw16.insert(raw16.end(), {static_cast<BYTE>(v), static_cast<BYTE>(0x10 * v)});
        algorithm.FlipRaw16(out16.data(), raw16.data(), 3, 2, c.mode);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(out8[i], c.expected[i]) << "mode " << c.mode << " at " << i;
            EXPECT_EQ(out16[2 * i] | out16[2 * i + 1] << 8,
                      c.expected[i] | 0x10 * c.expected[i] << 8)
                << "mode " << c.mode << " at " << i;
        }
    }
}

TEST(RotateTest, QuarterTurnsOfEveryPixelSize)
{
    // 3 x 2 source, pixel values 1 2 3 / 4 5 6. Flip mode 4: row i is column i from the last
    // row up; flip mode 5: row 2 - i is column i from the first row down.
    const std::vector<int> mode4 = {4, 1, 5, 2, 6, 3};
    // The output is 2 pixels wide and 3 high. Read with the first row on top, mode 4 gives 4 1 / 5
    // 2 / 6 3, a clockwise quarter turn, and mode 5 gives 3 6 / 2 5 / 1 4, a counterclockwise one.
    const std::vector<int> mode5 = {3, 6, 2, 5, 1, 4};
    struct Case {
        int colorMode, pixelBytes;
        bool sixteen;
    };
    // Colour mode 4, with two bytes per pixel, goes through Rotate16, and all the others through
    // Rotate.
    for (const Case& c : {Case{0, 3, false}, Case{1, 3, false}, Case{5, 3, false},
                          Case{2, 1, false}, Case{3, 1, false}, Case{4, 2, true}}) {
        std::vector<BYTE> source;
        // The bytes of a pixel count up from ten times its value: pixel 4 of a colour frame is 40,
        // 41, 42. A turn that moves pixels rightly but reorders the bytes inside them therefore
        // fails.
        for (int v = 1; v <= 6; ++v)
            for (int b = 0; b < c.pixelBytes; ++b)
                source.push_back(static_cast<BYTE>(10 * v + b));
        for (int flip : {4, 5}) {
            CImageAlgorithm algorithm(L"/nonexistent");
            std::vector<BYTE> out(source.size(), 0);
            // Width and height are those of the source, 3 x 2; the turned frame has them
            // exchanged.
            const int result =
                c.sixteen ? algorithm.Rotate16(out.data(), source.data(), 3, 2, c.colorMode, flip)
                          : algorithm.Rotate(out.data(), source.data(), 3, 2, c.colorMode, flip);
            ASSERT_EQ(result, 0);
            const std::vector<int>& order = flip == 4 ? mode4 : mode5;
            for (int i = 0; i < 6; ++i)
                for (int b = 0; b < c.pixelBytes; ++b)
                    EXPECT_EQ(out[i * c.pixelBytes + b], 10 * order[i] + b)
                        << "colour mode " << c.colorMode << " flip " << flip << " pixel " << i;
        }
    }
}

TEST(RotateTest, OtherColourModesAreRefusedAndOtherFlipModesDoNothing)
{
    CImageAlgorithm algorithm(L"/nonexistent");
    const std::vector<BYTE> source(12, 7);
    std::vector<BYTE> out(12, 1);
    // Each function refuses the colour modes of the other: Rotate answers -1 for the 16-bit mode 4
    // and for the unknown mode 6, and Rotate16 answers -1 for mode 0.
    EXPECT_EQ(algorithm.Rotate(out.data(), source.data(), 2, 2, 4, 4), -1);
    EXPECT_EQ(algorithm.Rotate(out.data(), source.data(), 2, 2, 6, 5), -1);
    EXPECT_EQ(algorithm.Rotate16(out.data(), source.data(), 2, 2, 0, 4), -1);
    // A flip mode other than 4 or 5 answers 0 although nothing is turned, so a caller cannot take
    // 0 as a sign that the output was written.
    EXPECT_EQ(algorithm.Rotate(out.data(), source.data(), 2, 2, 0, 3), 0);
    EXPECT_EQ(algorithm.Rotate16(out.data(), source.data(), 2, 2, 4, 0), 0);
    // One check after all five calls: the source is all 7 and the output started as all 1, so a
    // write by any of them would remain visible.
    EXPECT_EQ(out, std::vector<BYTE>(12, 1));
}

TEST(Convert16To8Test, KeepsTheEightBitsBelowTheSampleDepth)
{
    struct Case {
        int depth, shift, sample, expected;
    };
    // At depths 10 and 12 the sample moves right by depth - 8 - shift and the low eight bits are
    // kept. Depth 10 turns 0x02BC into 0x2BC >> 2 = 0xAF, and 0x1234 into 0x48D, cut to 0x8D.
    // Depth 12 with shift 2 also moves by 2, so 0x03FF becomes 0xFF. Depths 16 and 8 both take the
    // high byte, hence 0x12 for 0x1234 at depth 8.
    for (const Case& c :
         {Case{10, 0, 0x03FF, 0xFF}, Case{10, 0, 0x02BC, 0xAF}, Case{10, 0, 0x1234, 0x8D},
          Case{12, 0, 0x0ABC, 0xAB}, Case{12, 0, 0x0FFF, 0xFF}, Case{12, 0, 0x03FF, 0x3F},
          Case{12, 2, 0x03FF, 0xFF}, Case{12, 2, 0x1234, 0x8D}, Case{16, 0, 0xABCD, 0xAB},
          Case{8, 0, 0x1234, 0x12}, Case{10, 1, 0x0155, 0xAA}}) {
        CImageAlgorithm algorithm(L"/nonexistent");
        algorithm.SetSampleBitDepth(c.depth);
        // Two samples, low byte first. The second is zero, so its output must change from the 0x5A
        // fill to 0, which shows that the whole row was converted.
        const BYTE input[4] = {static_cast<BYTE>(c.sample), static_cast<BYTE>(c.sample >> 8), 0, 0};
        BYTE output[2] = {0x5A, 0x5A};
        algorithm.Convert16To8(2, 1, output, input, c.shift);
        EXPECT_EQ(output[0], c.expected) << "depth " << c.depth << " shift " << c.shift;
        EXPECT_EQ(output[1], 0);
    }
}

TEST(Convert16To8Test, WholeFramesGiveTheSameBytesOnBothPaths)
{
    constexpr int kW = 37; // rows and frame not a multiple of the vector width
    constexpr int kH = 3;
    std::vector<BYTE> input(kW * kH * 2);
    // The pattern also sets bits above the sample depth, so both paths must drop them in the same
    // way instead of clamping to 255.
    for (size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<BYTE>(i * 73 + 11);
    }
    for (const int depth : {10, 12, 16}) {
        const int rightShift = depth == 10 ? 2 : depth == 12 ? 4 : 8;
        std::vector<BYTE> expected(kW * kH);
        for (int i = 0; i < kW * kH; ++i) {
            // The reference is worked out here without the library. The first two input bytes, 11
            // and 84, make 21515; at depth 10 that is 5378 after the shift by 2, and the cast
            // keeps 2.
            expected[i] = static_cast<BYTE>((input[2 * i] | input[2 * i + 1] << 8) >> rightShift);
        }
        for (const bool fast : {true, false}) {
            FastPathScope scope(fast);
            CImageAlgorithm algorithm(L"/nonexistent");
            algorithm.SetSampleBitDepth(depth);
            // Filled with 0x5A so that samples left over after the last full vector, if skipped,
            // do not read as zero.
            std::vector<BYTE> output(kW * kH, 0x5A);
            algorithm.Convert16To8(kW, kH, output.data(), input.data(), 0);
            EXPECT_EQ(output, expected) << "depth " << depth << (fast ? " fast" : " scalar");
        }
    }
}

TEST(SwapRedBlueTest, ExchangesTheFirstAndThirdByteOfEveryPixel)
{
    std::vector<BYTE> frame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    CImageAlgorithm algorithm(L"/nonexistent");
    algorithm.SwapRedBlue(2, 2, frame.data());
    // The swap works in place: the middle byte of each pixel and the order of pixels and rows
    // stay, so 1 2 3 becomes 3 2 1 and the last pixel 12 11 10.
    EXPECT_EQ(frame, (std::vector<BYTE>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

} // namespace
} // namespace netlynx
