// The counting engine's edits and marks: seeded growth, pen and eraser, delete, split, holes,
// region, filter, painted marks and emphasis.
#include "CountPictures.h"

#include <gtest/gtest.h>

namespace {

using counttest::Edge;
using counttest::InDisc;
using counttest::Picture;
using counttest::Stride;

constexpr int kW = 30;
constexpr int kH = 20;

// Two bright discs (radius 4 at (8, 8), radius 3 at (22, 10)) on grey 30.
std::vector<BYTE> TwoDiscs()
{
    return Picture(kW, kH, [](int x, int y) {
        return InDisc(x, y, 8, 8, 4) || InDisc(x, y, 22, 10, 3) ? 220 : 30;
    });
}

class CountEdit : public ::testing::Test {
protected:
    void SetUp() override { counttest::Load(m_counter, m_bits, kW, kH); }
    std::vector<BYTE> Painted(bool outline)
    {
        std::vector<BYTE> out(m_bits.size(), 0xEE);
        m_counter.DrawMarkInSrcIMGAfterEdge(out.data(), outline);
        return out;
    }
    const BYTE* PixelOf(const std::vector<BYTE>& bits, int x, int y)
    {
        return bits.data() + y * Stride(kW) + 3 * x;
    }

    std::vector<BYTE> m_bits = TwoDiscs();
    CIMGCount m_counter;
};

TEST_F(CountEdit, SeededGrowthTakesOneObjectAndNothingFromTheBackground)
{
    EXPECT_EQ(m_counter.creatEdgeImgByPoint(POINT{1, 1}), 0); // the background
    EXPECT_EQ(m_counter.getObjCounts(), 0);
    EXPECT_NE(m_counter.creatEdgeImgByPoint(POINT{22, 10}), 0);
    ASSERT_EQ(m_counter.getObjCounts(), 1);
    EXPECT_EQ((*m_counter.getObjectVector())[0].area, counttest::DiscArea(22, 10, 3));
    EXPECT_EQ(m_counter.creatEdgeImgByPoint(POINT{22, 11}), 0); // already counted
    EXPECT_NE(m_counter.creatEdgeImgByPoint(POINT{8, 8}), 0);
    EXPECT_EQ(m_counter.getObjCounts(), 2);
    // Outside the region nothing grows.
    m_counter.setSelRect(POINT{0, 0}, 5, 5);
    EXPECT_EQ(m_counter.creatEdgeImgByPoint(POINT{22, 10}), 0);
}

TEST_F(CountEdit, BrushesAtTheEdgesAreClippedAndRepaintLikeAFullPaint)
{
    struct Stroke {
        POINT at;
        int size;
        bool erase;
        int changedPixels; // inside the picture
    };
    const Stroke strokes[] = {
        {{0, 0}, 5, false, 9},           // a corner keeps 3 x 3 of the 5 x 5 square
        {{kW + 9, kH - 1}, 3, false, 4}, // clamped onto the top-right pixel
        {{15, -4}, 0, false, 1},         // clamped onto the bottom row
        {{0, 0}, 0, true, 1},            // the eraser clears one
        {{0, 0}, 0, true, 0},            // and then finds nothing to change
    };
    std::vector<BYTE> shown = Painted(false);
    for (const Stroke& s : strokes) {
        const std::vector<BYTE> before = m_counter.GetEdgeImg();
        const int changed = m_counter.ErasureOrCreatObjByPix(shown.data(), s.at, s.size, s.erase);
        int differing = 0;
        for (size_t i = 0; i < before.size(); ++i)
            differing += before[i] != m_counter.GetEdgeImg()[i] ? 1 : 0;
        EXPECT_EQ(differing, s.changedPixels);
        EXPECT_EQ(changed != 0, s.changedPixels > 0);
        EXPECT_EQ(shown, Painted(false)); // the local repaint equals a whole one
    }
    EXPECT_EQ(Edge(m_counter, kW - 1, kH - 1), 255);
    EXPECT_EQ(Edge(m_counter, 2, 2), 255);
    EXPECT_EQ(Edge(m_counter, 3, 3), 0);
    m_counter.RefCountsResultList();
    EXPECT_EQ(m_counter.getObjCounts(), 3);
}

TEST_F(CountEdit, DeleteAndSplitChangeOnlyTheirObject)
{
    m_counter.creatEdgeImg(0, 0, 1);
    ASSERT_EQ(m_counter.getObjCounts(), 2);
    std::vector<BYTE> shown(m_bits.size(), 0xEE);
    EXPECT_EQ(m_counter.erasureObjByPoint(shown.data(), POINT{1, 1}, false), 0);
    EXPECT_NE(m_counter.erasureObjByPoint(shown.data(), POINT{22, 10}, false), 0);
    ASSERT_EQ(m_counter.getObjCounts(), 1);
    EXPECT_EQ(shown, Painted(false));
    EXPECT_EQ(PixelOf(shown, 22, 10)[2], 220); // unmarked source
    EXPECT_EQ(PixelOf(shown, 8, 8)[0], 0);     // red mark: blue 0, red 255
    EXPECT_EQ(PixelOf(shown, 8, 8)[2], 255);

    // A diagonal cut, two pixels wide, leaves no 8-connected bridge.
    m_counter.cutObjByLine(POINT{3, 3}, POINT{13, 13}, 2, 1);
    ASSERT_EQ(m_counter.getObjCounts(), 2);
    const std::vector<_tagOBJRESULT>& parts = *m_counter.getObjectVector();
    EXPECT_EQ(parts[0].area, parts[1].area); // the disc is symmetric about the cut
    EXPECT_EQ(Edge(m_counter, 8, 8), 0);
}

TEST_F(CountEdit, HolesFillButBaysOpenToTheRegionEdgeStay)
{
    // A ring (radius 6, hole 3) and, cut by the picture's left edge, a ring missing its left.
    const std::vector<BYTE> bits = Picture(kW, kH, [](int x, int y) {
        const bool ring = InDisc(x, y, 20, 10, 6) && !InDisc(x, y, 20, 10, 3);
        const bool open = InDisc(x, y, 1, 10, 5) && !InDisc(x, y, 1, 10, 2);
        return ring || open ? 200 : 20;
    });
    counttest::Load(m_counter, bits, kW, kH);
    m_counter.creatEdgeImg(0, 0, 1);
    ASSERT_EQ(m_counter.getObjCounts(), 2);
    std::vector<BYTE> shown(bits.size(), 0xEE);
    m_counter.FillOutLine(shown.data(), true);
    const std::vector<_tagOBJRESULT>& objects = *m_counter.getObjectVector();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].area, counttest::DiscArea(20, 10, 6)); // the ring starts lower
    EXPECT_EQ(Edge(m_counter, 1, 10), 0); // the bay reaches the picture's edge
    EXPECT_EQ(shown, Painted(true));

    // Inside a region that cuts the ring, its hole opens to the region's edge and stays.
    counttest::Load(m_counter, bits, kW, kH);
    m_counter.creatEdgeImg(0, 0, 1);
    m_counter.setSelRect(POINT{20, 0}, 10, kH);
    m_counter.FillOutLine(shown.data(), false);
    EXPECT_EQ(Edge(m_counter, 21, 10), 0);
}

TEST_F(CountEdit, TheRegionLimitsCountingAndMarks)
{
    m_counter.creatEdgeImg(0, 0, 1);
    m_counter.setSelRect(POINT{8, 0}, 22,
                         kH); // the right half of the left disc and all of the other
    ASSERT_EQ(m_counter.getObjCounts(), 2);
    EXPECT_EQ((*m_counter.getObjectVector())[0].circle.left, 8);
    const std::vector<BYTE> shown = Painted(false);
    EXPECT_EQ(PixelOf(shown, 7, 8)[2], 220); // left of the region: the source
    EXPECT_EQ(PixelOf(shown, 8, 8)[0], 0);
}

TEST_F(CountEdit, MarksAreFilledOrOutlinedAndNeverAccumulate)
{
    m_counter.creatEdgeImg(0, 0, 1);
    m_counter.setMarkColor(RGB(0, 0, 255));
    std::vector<BYTE> shown = Painted(true);
    m_counter.DrawMarkInSrcIMGAfterEdge(shown.data(), true); // painted twice: identical
    EXPECT_EQ(shown, Painted(true));
    EXPECT_EQ(PixelOf(shown, 8, 8)[0], 220);  // the inside of an outlined disc is the source
    EXPECT_EQ(PixelOf(shown, 8, 12)[0], 255); // its top pixel is on the outline
    EXPECT_EQ(PixelOf(shown, 8, 12)[2], 0);
    for (int y = 0; y < kH; ++y) // row padding untouched
        EXPECT_EQ(shown[static_cast<size_t>(y) * Stride(kW) + 3 * kW], 0xEE);
    const std::vector<BYTE> filled = Painted(false);
    EXPECT_EQ(PixelOf(filled, 8, 8)[0], 255);
}

TEST_F(CountEdit, TheFilterHidesObjectsFromPickingAndMarks)
{
    m_counter.creatEdgeImg(0, 0, 1);
    const std::vector<_tagOBJRESULT> objects = counttest::Measured(m_counter);
    ASSERT_EQ(objects.size(), 2u);
    int id = -1;
    EXPECT_EQ(m_counter.FindPixBGR(22, 10, id), 1);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(m_counter.FindPixBGR(1, 1, id), 0);
    EXPECT_EQ(id, 0);

    _tagOBJFILTER filter{};
    filter.enabled = 1;
    filter.lower = objects[0];
    filter.upper = objects[0];
    filter.lower.area = objects[0].area - 1; // keeps the larger disc only
    filter.lower.circularity = 0.0;
    filter.upper.circularity = 1.0;
    m_counter.setObjFilter(filter);
    EXPECT_EQ(m_counter.GetObjFilter().passed, 1);
    EXPECT_EQ((*m_counter.getObjectVector())[1].hidden, 1);
    EXPECT_EQ(m_counter.FindPixBGR(22, 10, id), 0);
    std::vector<BYTE> shown(m_bits.size(), 0xEE);
    m_counter.DrawMarkInSrcIMG(shown.data(), true);
    EXPECT_EQ(PixelOf(shown, 22, 10)[2], 220);
    EXPECT_EQ(PixelOf(shown, 8, 8)[2], 255);

    filter.enabled = 0;
    m_counter.setObjFilter(filter);
    EXPECT_EQ(m_counter.GetObjFilter().passed, 2);
    EXPECT_EQ(m_counter.FindPixBGR(22, 10, id), 1);
}

TEST_F(CountEdit, NamedObjectsStandOutInTheComplementColour)
{
    m_counter.creatEdgeImg(0, 0, 1);
    std::vector<_tagOBJRESULT>& objects = *m_counter.getObjectVector();
    for (_tagOBJRESULT& o : objects)
        o.emphasis = tallykit::kEmphasisPlain;
    std::vector<BYTE> shown(m_bits.size(), 0xEE);
    m_counter.DrawMarkInSrcIMG(shown.data(), 2);
    EXPECT_EQ(objects[1].emphasis, tallykit::kEmphasisNamed);
    EXPECT_EQ(PixelOf(shown, 22, 10)[0], 255); // cyan, the complement of red
    EXPECT_EQ(PixelOf(shown, 22, 10)[2], 0);
    EXPECT_EQ(PixelOf(shown, 8, 8)[2], 255); // red
    EXPECT_EQ(PixelOf(shown, 8, 8)[0], 0);
    m_counter.DrawMarkInSrcIMG(shown.data(), 99); // no such object: plain repaint
    EXPECT_EQ(PixelOf(shown, 22, 10)[0], 255);
}

} // namespace
