// The stitching component on tiles cut from one scene at known places: the stitched picture
// against the scene, the effective area against the rectangle the tiles cover, a pair that
// does not overlap, refused starts, and a worker stopped by destruction.
#include "StitchScene.h"

#include "seamkit/CImageStitching.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Exercises the stitching component end to end through real picture files. A scene generated from
// a fixed seed is cut into tiles at chosen corners, the tiles are saved in a temporary folder, and
// their paths go to the component as a matrix of pointers. After a run that should succeed,
// picture size, effective area and pixels are compared with what the corners predict, so the scene
// itself is the reference. The storage behind the pointers is declared before the component and
// therefore outlives it.
constexpr unsigned kWaitMs = 30000;

// A row or column of tiles: their size, top-left corners in the scene and file format.
struct TileCase {
    const char* name;
    bool row;
    int width;
    int height;
    std::vector<std::pair<int, int>> corners;
    DWORD format;
    // Limit for the absolute difference averaged over the colour bytes compared, on the 0 to 255
    // scale.
    double maxMeanError;
};

// Wide paths and the row-major matrix of pointers the component takes.
struct PathMatrix {
    // The pointers refer to this object's own strings and vectors, so the members must not change
    // after construction, and a copy would still point into the original.
    PathMatrix(const std::vector<std::wstring>& files, bool row) : paths(files)
    {
        for (const std::wstring& p : paths)
            pointers.push_back(p.c_str());
        if (row) {
            rows.push_back(pointers.data());
        } else {
            // A column needs one single-entry row per file, so the loop takes references: &p is
            // then the address of the element inside pointers. That vector is complete by now, so
            // no reallocation can move its elements.
            for (const wchar_t*& p : pointers)
                rows.push_back(&p);
        }
    }
    const wchar_t* const* const* Matrix() const { return rows.data(); }
    int Columns(bool row) const { return row ? static_cast<int>(paths.size()) : 1; }
    int Rows(bool row) const { return row ? 1 : static_cast<int>(paths.size()); }

    std::vector<std::wstring> paths;
    std::vector<const wchar_t*> pointers;
    std::vector<const wchar_t* const*> rows;
};

std::vector<std::wstring> CutTiles(const testsupport::TempDir& dir, const CxImage& scene,
                                   const TileCase& c)
{
    std::vector<std::wstring> files;
    const char* extension = c.format == CXIMAGE_FORMAT_JPG ? ".jpg" : ".bmp";
    for (size_t i = 0; i < c.corners.size(); ++i) {
        files.push_back(dir.WidePath("tile" + std::to_string(i) + extension));
        // EXPECT_TRUE records a failed save and goes on; the ASSERT form cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(seamtest::SaveTile(scene, c.corners[i].first, c.corners[i].second, c.width,
                                       c.height, files.back(), c.format));
    }
    return files;
}

class StitchTiles : public ::testing::TestWithParam<TileCase> {};

TEST_P(StitchTiles, StitchesIntoTheSceneWithTheCoveredRectangleAsEffectiveArea)
{
    const TileCase& c = GetParam();
    const CxImage scene = seamtest::MakeScene(c.row ? 1400 : 420, c.row ? 420 : 1400, 7);
    testsupport::TempDir dir;
    const PathMatrix matrix(CutTiles(dir, scene, c), c.row);
    CImageStitching stitching(matrix.Matrix(), matrix.Columns(c.row), matrix.Rows(c.row));
    ASSERT_NE(stitching.startProgressing(), 0);
    ASSERT_TRUE(stitching.waitForFinish(kWaitMs));
    EXPECT_EQ(stitching.getProgressStep(), 100);

    // The picture should be the bounding box of the tiles. For RowOfThreeUnevenOverlaps the
    // corners span x 10 to 600 and y 60 to 67, which gives 600 + 400 - 10 = 990 by 67 + 300 - 60 =
    // 307 pixels.
    int minX = c.corners[0].first, minY = c.corners[0].second, maxX = minX, maxY = minY;
    for (const auto& [x, y] : c.corners) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    SIZE size{};
    const BYTE* pixels = stitching.getDstImage(size);
    ASSERT_NE(pixels, nullptr) << "failure " << stitching.getFailure();
    EXPECT_EQ(size.cx, maxX + c.width - minX);
    EXPECT_EQ(size.cy, maxY + c.height - minY);

    // Every tile spans the whole picture across the stitching direction, so the covered
    // rectangle is bounded there by the innermost tile edges.
    const RECT area = stitching.getEffectiveArea();
    // In picture coordinates the common band starts at the lowest top edge and ends at the highest
    // bottom edge. With tops from 60 to 67 and height 300 that is rows 7 to 300 of a picture 307
    // high.
    const RECT expected = c.row ? RECT{0, maxY - minY, size.cx, minY + c.height - minY}
                                : RECT{maxX - minX, 0, minX + c.width - minX, size.cy};
    EXPECT_LE(std::abs(area.left - expected.left), 1);
    EXPECT_LE(std::abs(area.top - expected.top), 1);
    EXPECT_LE(std::abs(area.right - expected.right), 1);
    EXPECT_LE(std::abs(area.bottom - expected.bottom), 1);

    double error = 0.0;
    long count = 0;
    // Only the expected rectangle is compared, since outside it some columns or rows have no tile
    // behind them. Adding minX and minY turns picture coordinates back into scene coordinates.
    for (int y = expected.top; y < std::min<LONG>(expected.bottom, size.cy); ++y)
        for (int x = expected.left; x < std::min<LONG>(expected.right, size.cx); ++x) {
            BYTE original[3];
            seamtest::ScenePixel(scene, x + minX, y + minY, original);
            // The result is read as top-first rows of size.cx * 3 bytes without padding.
            const BYTE* p = pixels + (static_cast<size_t>(y) * size.cx + x) * 3;
            for (int k = 0; k < 3; ++k)
                error += std::abs(static_cast<int>(p[k]) - original[k]);
            count += 3;
        }
    ASSERT_GT(count, 0);
    EXPECT_LT(error / static_cast<double>(count), c.maxMeanError);
}

// The corners set the overlaps: 10 + 400 - 250 = 160 and 250 + 400 - 600 = 50 pixels in the row of
// three. A new case must also fit the scene, 1400 by 420 for a row and 420 by 1400 for a column.
// The JPEG case has a wider error limit because its tiles are stored with loss.
const TileCase kTileCases[] = {
    {"RowOfTwo", true, 400, 300, {{100, 60}, {380, 60}}, CXIMAGE_FORMAT_BMP, 0.5},
    {"RowOfThreeUnevenOverlaps",
     true,
     400,
     300,
     {{10, 64}, {250, 60}, {600, 67}},
     CXIMAGE_FORMAT_BMP,
     0.5},
    {"RowOfFourJpeg",
     true,
     360,
     300,
     {{20, 50}, {300, 55}, {620, 48}, {910, 52}},
     CXIMAGE_FORMAT_JPG,
     3.0},
    {"ColumnOfTwo", false, 300, 400, {{60, 100}, {60, 420}}, CXIMAGE_FORMAT_BMP, 0.5},
    {"ColumnOfFour",
     false,
     300,
     360,
     {{55, 10}, {50, 290}, {58, 600}, {52, 900}},
     CXIMAGE_FORMAT_BMP,
     0.5},
};

INSTANTIATE_TEST_SUITE_P(Tiles, StitchTiles, ::testing::ValuesIn(kTileCases),
                         [](const ::testing::TestParamInfo<TileCase>& tile) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits or underscores.
                             return std::string(tile.param.name);
                         });

TEST(StitchingTest, APairWithoutOverlapEndsTheRunWithoutResult)
{
    const CxImage scene = seamtest::MakeScene(1400, 420, 11);
    testsupport::TempDir dir;
    // The second and third tiles overlap; the first lies apart from them.
    const TileCase c{"", true, 400, 300, {{0, 60}, {700, 60}, {950, 60}}, CXIMAGE_FORMAT_BMP, 0};
    const PathMatrix matrix(CutTiles(dir, scene, c), true);
    CImageStitching stitching(matrix.Matrix(), 3, 1);
    ASSERT_NE(stitching.startProgressing(), 0);
    ASSERT_TRUE(stitching.waitForFinish(kWaitMs));
    // Starting from 1 shows that the call itself sets the size to zero when there is no result.
    SIZE size{1, 1};
    EXPECT_EQ(stitching.getDstImage(size), nullptr);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_EQ(stitching.getFailure(), CImageStitching::kFailureNoOverlap);
    const RECT area = stitching.getEffectiveArea();
    EXPECT_EQ(area.right - area.left, 0);
}

TEST(StitchingTest, RefusesBadLayoutsUnreadableFilesAndMixedSizes)
{
    const CxImage scene = seamtest::MakeScene(600, 300, 3);
    testsupport::TempDir dir;
    const std::wstring a = dir.WidePath("a.bmp");
    const std::wstring b = dir.WidePath("b.bmp");
    const std::wstring small = dir.WidePath("small.bmp");
    ASSERT_TRUE(seamtest::SaveTile(scene, 0, 0, 300, 200, a, CXIMAGE_FORMAT_BMP));
    ASSERT_TRUE(seamtest::SaveTile(scene, 200, 0, 300, 200, b, CXIMAGE_FORMAT_BMP));
    ASSERT_TRUE(seamtest::SaveTile(scene, 200, 0, 300, 180, small, CXIMAGE_FORMAT_BMP));
    // The extension promises a bitmap but the content is text, so the refusal has to come from
    // reading the file.
    const std::wstring text = dir.WriteFile("notes.bmp", "not a picture");
    const std::wstring missing = dir.WidePath("missing.bmp");

    struct Refusal {
        std::vector<std::wstring> files;
        int columns;
        int rows;
        CImageStitching::Failure failure;
    };
    // Each entry breaks one condition: a single tile, a grid with two rows and two columns, a file
    // that cannot be read at either position, and heights of 200 and 180.
    const Refusal refusals[] = {
        {{a}, 1, 1, CImageStitching::kFailureLayout},
        {{a, b, a, b}, 2, 2, CImageStitching::kFailureLayout},
        {{a, text}, 2, 1, CImageStitching::kFailureUnreadable},
        {{missing, a}, 1, 2, CImageStitching::kFailureUnreadable},
        {{a, small}, 2, 1, CImageStitching::kFailureSizes},
    };
    for (const Refusal& r : refusals) {
        std::vector<const wchar_t*> pointers;
        for (const std::wstring& f : r.files)
            pointers.push_back(f.c_str());
        std::vector<const wchar_t* const*> rows;
        // Row r starts at entry r * columns of the flat list, so for one column and two rows the
        // starts are entries 0 and 1.
        for (int row = 0; row < r.rows; ++row)
            rows.push_back(pointers.data() + static_cast<size_t>(row) * r.columns);
        CImageStitching stitching(rows.data(), r.columns, r.rows);
        // These refusals are expected from the start call itself, so there is no run to wait for.
        EXPECT_EQ(stitching.startProgressing(), 0) << r.failure;
        EXPECT_EQ(stitching.IsProgressing(), 0);
        EXPECT_EQ(stitching.getFailure(), r.failure);
    }
}

TEST(StitchingTest, DestructionDuringARunStopsAndJoinsTheWorker)
{
    const CxImage scene = seamtest::MakeScene(1500, 640, 5);
    testsupport::TempDir dir;
    const TileCase c{"", true, 800, 600, {{0, 10}, {600, 20}}, CXIMAGE_FORMAT_BMP, 0};
    const PathMatrix matrix(CutTiles(dir, scene, c), true);
    for (int round = 0; round < 3; ++round) {
        auto pStitching = std::make_unique<CImageStitching>(matrix.Matrix(), 2, 1);
        ASSERT_NE(pStitching->startProgressing(), 0);
        EXPECT_EQ(pStitching->startProgressing(), 0) << "a second start while running";
        // Destroys the component straight after its start, without waiting for the run. The paths
        // stay alive in matrix for the next round.
        pStitching.reset();
    }
    // A run that is let finish can be started again and gives the same result.
    CImageStitching stitching(matrix.Matrix(), 2, 1);
    ASSERT_NE(stitching.startProgressing(), 0);
    ASSERT_TRUE(stitching.waitForFinish(kWaitMs));
    SIZE first{};
    ASSERT_NE(stitching.getDstImage(first), nullptr);
    ASSERT_NE(stitching.startProgressing(), 0);
    ASSERT_TRUE(stitching.waitForFinish(kWaitMs));
    SIZE second{};
    ASSERT_NE(stitching.getDstImage(second), nullptr);
    // The tiles start at x = 0 and 600 and are 800 wide, so the picture spans 600 + 800 = 1400
    // columns.
    EXPECT_EQ(first.cx, 1400);
    EXPECT_EQ(second.cx, first.cx);
    EXPECT_EQ(second.cy, first.cy);
}

} // namespace
