// The view's stitching command: the dialog (its double) opens while the camera is idle, and
// not while live video runs or a movie records.
#include "ViewInputSupport.h"

#include "NeighbourDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace shelltest {
namespace {

class ViewStitchingTest : public ViewInputTest {
protected:
    void SetUp() override
    {
        ViewInputTest::SetUp();
        testdoubles::ResetNeighbours();
    }
    long Opened() const
    {
        const std::vector<std::string>& calls = testdoubles::NeighbourCalls();
        return std::count(calls.begin(), calls.end(), "stitchdialog::RunImageStitching");
    }
};

TEST_F(ViewStitchingTest, OpensWhenIdleAndNotDuringLiveVideoOrRecording)
{
    Command(40005);
    EXPECT_EQ(Opened(), 1);

    Camera()->previewing = 1;
    Command(40005);
    Camera()->previewing = 0;
    Camera()->recording = 1;
    Command(40005);
    EXPECT_EQ(Opened(), 1);

    Camera()->recording = 0;
    Command(40005);
    EXPECT_EQ(Opened(), 2);
}

} // namespace
} // namespace shelltest
