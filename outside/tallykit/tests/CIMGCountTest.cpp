// The counting engine: source and grey images, the edge image as a BMP file, the counting
// region, objects counted from the edge image, and its measuring worker.
#include "tallykit/CIMGCount.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A 24-bit bottom-up picture of width x height with padded rows; pixel (x, row) = (b, g, r).
std::vector<BYTE> Picture(int width, int height)
{
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * height, 0xEE); // padding stays 0xEE
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            BYTE* p = bits.data() + row * stride + x * 3;
            p[0] = static_cast<BYTE>(10 * x);
            p[1] = static_cast<BYTE>(20 * row);
            p[2] = static_cast<BYTE>(200);
        }
    }
    return bits;
}

void Set(CIMGCount& counter, int x, int row)
{
    int width = 0;
    int height = 0;
    counter.GetImgSize(width, height);
    counter.GetEdgeBits()[row * width + x] = 255;
}

TEST(CIMGCount, TakesAPaddedSourceAndBuildsGreyFromAChannel)
{
    const std::vector<BYTE> bits = Picture(3, 2);
    CIMGCount counter;
    ASSERT_TRUE(counter.Initialize(bits.data(), 3, 2));
    const BYTE* src = counter.getSrcImgBits();
    EXPECT_EQ(src[3 * 3 + 3 + 0], 10); // pixel (1, 1): padding is not copied
    EXPECT_EQ(src[3 * 3 + 3 + 1], 20);
    ASSERT_TRUE(counter.creatGrayImg(0)); // red
    EXPECT_EQ(counter.GetGrayImg()[4], 200);
    ASSERT_TRUE(counter.creatGrayImg(3));
    // Luminance of (b 10, g 20, r 200) at pixel (1, 1).
    EXPECT_EQ(counter.GetGrayImg()[4], (299 * 200 + 587 * 20 + 114 * 10 + 500) / 1000);
    EXPECT_FALSE(counter.creatGrayImg(4));
    EXPECT_EQ(counter.getObjCounts(), 0);
}

TEST(CIMGCount, RefusesSourcesItCannotHold)
{
    const std::vector<BYTE> bits = Picture(2, 2);
    CIMGCount counter;
    EXPECT_FALSE(counter.Initialize(nullptr, 2, 2));
    EXPECT_FALSE(counter.Initialize(bits.data(), 0, 2));
    EXPECT_FALSE(counter.Initialize(bits.data(), 2, -1));
    EXPECT_FALSE(counter.Initialize(bits.data(), 2, 2, 32));
    // Beyond the engine's limit of pixels, though each side is allowed.
    EXPECT_FALSE(counter.Initialize(bits.data(), 65535, 65535));
    EXPECT_EQ(counter.getSrcImgBits(), nullptr);
    ASSERT_TRUE(counter.Initialize(bits.data(), 2, 2, 8)); // an 8-bit grey source
    ASSERT_TRUE(counter.creatGrayImg(3));
    EXPECT_EQ(counter.GetGrayImg()[0], bits[0]);

    // A new source beyond the limit leaves the engine with its picture and segmentation.
    Set(counter, 1, 1);
    counter.RefCountsResultList();
    ASSERT_EQ(counter.getObjCounts(), 1);
    EXPECT_FALSE(counter.resetSrcImg(bits.data(), 65535, 65535));
    EXPECT_FALSE(counter.resetSrcImg(nullptr, 2, 2));
    int width = 0;
    int height = 0;
    counter.GetImgSize(width, height);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(counter.getObjCounts(), 1);
    EXPECT_EQ(counter.GetEdgeImg()[3], 255);
}

TEST(CIMGCount, EdgeImageSavesAsBmpAndLoadsBack)
{
    testsupport::TempDir dir;
    const std::vector<BYTE> bits = Picture(5, 3);
    CIMGCount counter;
    counter.Initialize(bits.data(), 5, 3);
    Set(counter, 0, 0);
    Set(counter, 4, 2);
    const std::wstring path = dir.WidePath("~Edge.bmp");
    ASSERT_TRUE(counter.saveEdgeImg(path.c_str(), 1));
    EXPECT_EQ(dir.ReadFile("~Edge.bmp").substr(0, 2), "BM");

    CIMGCount reader;
    reader.Initialize(bits.data(), 5, 3);
    ASSERT_TRUE(reader.loadEdgeImg(path.c_str()));
    EXPECT_EQ(reader.GetEdgeImg(), counter.GetEdgeImg());
    EXPECT_EQ(reader.getObjCounts(), 2); // the list follows the loaded segmentation

    // A file of another size, or none, changes nothing.
    const std::vector<BYTE> other = Picture(4, 3);
    CIMGCount smaller;
    smaller.Initialize(other.data(), 4, 3);
    Set(smaller, 1, 1);
    const std::vector<BYTE> before = smaller.GetEdgeImg();
    EXPECT_FALSE(smaller.loadEdgeImg(path.c_str()));
    EXPECT_FALSE(smaller.loadEdgeImg(dir.WidePath("missing.bmp").c_str()));
    EXPECT_EQ(smaller.GetEdgeImg(), before);
}

TEST(CIMGCount, CountsConnectedObjectsInsideTheRegion)
{
    const std::vector<BYTE> bits = Picture(8, 6);
    CIMGCount counter;
    counter.Initialize(bits.data(), 8, 6);
    // Two pixels touching at a corner are one object; an isolated pixel is another.
    Set(counter, 1, 1);
    Set(counter, 2, 2);
    Set(counter, 6, 4);
    counter.RefCountsResultList();
    ASSERT_EQ(counter.getObjCounts(), 2);
    const std::vector<_tagOBJRESULT>& objects = *counter.getObjectVector();
    EXPECT_EQ(objects[0].area, 2);
    EXPECT_EQ(objects[0].circle.right, 2);
    EXPECT_EQ(objects[1].id, 2);

    counter.setSelRect(POINT{4, 3}, 100, 100); // clipped to the picture, the list follows
    POINT corner{};
    int width = 0;
    int height = 0;
    EXPECT_EQ(counter.getSelRect(corner, width, height), 1);
    EXPECT_EQ(corner.x, 4);
    EXPECT_EQ(corner.y, 3);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(counter.getObjCounts(), 1);

    counter.setSelRect(POINT{20, 20}, 5, 5); // outside: no region
    EXPECT_EQ(counter.getSelRect(corner, width, height), 0);
    EXPECT_EQ(counter.getObjCounts(), 2);
    counter.setSelRect(POINT{0, 0}, 3, 3);
    counter.releaseSelRect();
    EXPECT_EQ(counter.getSelRect(corner, width, height), 0);
    EXPECT_EQ(width, 0);
}

TEST(CIMGCount, MeasuringRunsOnTheWorkerUntilDone)
{
    const std::vector<BYTE> bits = Picture(8, 6);
    CIMGCount counter;
    counter.Initialize(bits.data(), 8, 6);
    EXPECT_EQ(counter.getResultStation(), CIMGCount::kStationIdle);
    Set(counter, 0, 0);
    Set(counter, 5, 5);
    Set(counter, 7, 0);
    counter.RefCountsResultList();
    counter.creatAimImg();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter.getResultStation() == CIMGCount::kStationBusy &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(counter.getResultStation(), CIMGCount::kStationDone);
    EXPECT_EQ(counter.getObjCounts(), 3);
    EXPECT_EQ(counter.getCurrentNum(), 3);
    counter.setMarkColor(RGB(1, 2, 3));
    EXPECT_EQ(counter.getMarkColor(), RGB(1, 2, 3));
}

// Deleting the engine while its worker measures stops the worker and joins it; the
// ThreadSanitizer build runs this to show that nothing races.
TEST(CIMGCount, DeletingTheEngineWhileItMeasuresIsClean)
{
    constexpr int kSide = 400;
    std::vector<BYTE> bits(static_cast<size_t>(kSide) * kSide, 0);
    for (int y = 1; y < kSide; y += 3) // a grid of small objects
        for (int x = 1; x < kSide; x += 3)
            bits[static_cast<size_t>(y) * kSide + x] = 255;
    for (int round = 0; round < 3; ++round) {
        auto counter = std::make_unique<CIMGCount>();
        ASSERT_TRUE(counter->Initialize(bits.data(), kSide, kSide, 8));
        ASSERT_TRUE(counter->creatEdgeImg(128, 255, 0));
        std::promise<void> started;
        std::atomic<bool> told{false};
        counter->SetMeasureObserver([&](int) {
            if (!told.exchange(true))
                started.set_value();
        });
        counter->creatAimImg();
        EXPECT_EQ(started.get_future().wait_for(std::chrono::seconds(10)),
                  std::future_status::ready);
        EXPECT_EQ(counter->getObjCounts(), 133 * 133);
        counter.reset();
    }
}

} // namespace
