// The 90-degree turns of a raw frame, base and FPGA forms, on small odd-sized frames against
// numpy's rot90, apart from the edge line each form refills; and the frames they refuse.
#include "pipeline/FrameRotation.h"
#include "PipelineDevice.h"
#include "PythonCheck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace pp = pixlynx::pipeline;

namespace {

using pipelinetest::Frame;

TEST(FrameRotationTest, TurnsMatchNumpyApartFromTheRefilledLine)
{
    struct Case {
        pp::RotationForm form;
        int flip;
        int k;           // numpy's direction
        bool leftColumn; // the refilled line: the left column, else the bottom row
        int shift;       // how many columns right of numpy's turn the picture sits
    };
    const Case cases[] = {
        {pp::RotationForm::Base, 4, -1, true, 1},
        {pp::RotationForm::Base, 5, 1, false, 0},
        {pp::RotationForm::Fpga, 4, -1, false, 0},
        {pp::RotationForm::Fpga, 5, 1, false, 0},
    };
    for (const auto& [w, h] : {std::pair{7, 5}, std::pair{5, 9}}) {
        const Frame source = pipelinetest::RandomBytes(static_cast<size_t>(w) * h, 21);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << int(c.form) << " flip " << c.flip << " " << w << "x" << h);
            const auto expected = pipelinetest::NumpyTurn(source, w, h, c.k);
            if (!expected) {
                GTEST_SKIP() << "python3 with numpy is missing";
            }
            Frame raw = source;
            Frame scratch(raw.size());
            int width = w;
            int height = h;
            ASSERT_TRUE(pp::RotateRawFrame(c.form, c.flip, width, height, scratch.data(),
                                           scratch.size(), raw.data()));
            ASSERT_EQ(width, h);
            ASSERT_EQ(height, w);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const size_t at = static_cast<size_t>(y) * width + x;
                    const bool refilled = c.leftColumn ? x == 0 : y == height - 1;
                    // The refilled line is the mirror of the line two inside it.
                    const size_t mirror = c.leftColumn ? at + 2 : at - 2 * size_t(width);
                    const size_t from = (refilled ? mirror : at) - c.shift;
                    EXPECT_EQ(raw[at], (*expected)[from]) << "(" << x << ", " << y << ")";
                }
            }
        }
    }
}

// A 6 x 4 frame whose sample is 10 x row + column: mode 4 drops row 0 and repeats column 2 in
// column 0, mode 5 repeats row 3 in row 5.
TEST(FrameRotationTest, BaseFormOnASmallFrame)
{
    Frame source(24);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c) {
            source[static_cast<size_t>(r) * 6 + c] = static_cast<BYTE>(10 * r + c);
        }
    }
    for (int flip : {4, 5}) {
        SCOPED_TRACE(flip);
        Frame raw = source;
        Frame scratch(raw.size());
        int w = 6;
        int h = 4;
        ASSERT_TRUE(pp::RotateRawFrame(pp::RotationForm::Base, flip, w, h, scratch.data(),
                                       scratch.size(), raw.data()));
        ASSERT_EQ(w, 4);
        ASSERT_EQ(h, 6);
        for (int j = 0; j < 6; ++j) {
            for (int i = 0; i < 4; ++i) {
                int expected = 0;
                if (flip == 4) {
                    const int column = i == 0 ? 2 : i;
                    expected = 10 * (4 - column) + j; // column i holds source row 4 - i
                } else {
                    const int row = j == 5 ? 3 : j;
                    expected = 10 * i + (5 - row); // row j holds source column 5 - j
                }
                EXPECT_EQ(raw[static_cast<size_t>(j) * 4 + i], expected)
                    << "row " << j << " column " << i;
            }
        }
    }
}

TEST(FrameRotationTest, OtherModesAndUnfitBuffersChangeNothing)
{
    Frame raw = pipelinetest::RandomBytes(35, 2);
    const Frame before = raw;
    Frame scratch(35);
    int w = 7;
    int h = 5;
    for (int flip : {0, 1, 2, 3, 6}) {
        EXPECT_FALSE(pp::RotateRawFrame(pp::RotationForm::Fpga, flip, w, h, scratch.data(),
                                        scratch.size(), raw.data()));
    }
    EXPECT_FALSE(
        pp::RotateRawFrame(pp::RotationForm::Base, 4, w, h, scratch.data(), 34, raw.data()))
        << "a scratch buffer smaller than the frame";
    EXPECT_FALSE(pp::RotateRawFrame(pp::RotationForm::Base, 4, w, h, nullptr, 35, raw.data()));
    EXPECT_FALSE(pp::RotateRawFrame(pp::RotationForm::Base, 4, w, h, scratch.data(), 35, nullptr));
    EXPECT_EQ(raw, before);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
}

} // namespace
