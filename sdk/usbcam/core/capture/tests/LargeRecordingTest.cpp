// One recording that crosses 1 GB and 2 GB and stays readable: large frames of a fixed pattern
// appended through the recorder on an injected clock, so no frame costs a conversion.
#include "capture/AviRecorder.h"

#include "core/Clock.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace pixlynx::capture::test {
namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;

TEST(LargeRecordingTest, AMovieOfMoreThanTwoGigabytesStaysReadable)
{
    SKIP_WITHOUT_FFMPEG();
    testsupport::TempDir folder;
    auto clock = std::make_shared<platform::core::ManualClock>(std::chrono::hours(2));
    platform::core::SetClockSourceForTesting(clock);
    const size_t frameBytes = static_cast<size_t>(kWidth) * kHeight * 3;
    std::vector<BYTE> frame(frameBytes);
    for (size_t i = 0; i < frameBytes; ++i) {
        frame[i] = static_cast<BYTE>(i / (kWidth * 3) + i % 251);
    }
    const std::filesystem::path movie = folder.Path() / "large.avi";
    const int frames = static_cast<int>((2300ull << 20) / frameBytes) + 1;
    {
        AviRecorder recorder;
        ASSERT_EQ(recorder.Start(movie.wstring()), 0);
        for (int i = 0; i < frames; ++i) {
            recorder.Append(kWidth, kHeight, frame.data(), frame.size(), 24);
            clock->Advance(std::chrono::milliseconds(25));
        }
        ASSERT_EQ(recorder.Status(nullptr), RecordingStatus::Recording);
        recorder.Stop();
    }
    platform::core::SetClockSourceForTesting(nullptr);
    EXPECT_GT(std::filesystem::file_size(movie), 2ull << 30);
    auto stream = testsupport::ProbeVideoStream(movie.string());
    EXPECT_EQ(stream["width"], std::to_string(kWidth));
    EXPECT_EQ(stream["height"], std::to_string(kHeight));
    EXPECT_EQ(stream["r_frame_rate"], "40/1");
    EXPECT_EQ(stream["nb_read_packets"], std::to_string(frames));
    // The last frame, past 2 GB, decodes to the pattern.
    auto last =
        testsupport::RunTool(std::string(testsupport::kFfmpeg) + " -v error -sseof -0.1 -i " +
                             testsupport::Quoted(movie.string()) +
                             " -frames:v 1 -f rawvideo -pix_fmt bgr24 - 2>/dev/null");
    ASSERT_EQ(last.output.size(), frameBytes);
    // The movie stores bottom-up rows: its top row is the frame's last row in memory.
    const size_t row = static_cast<size_t>(kWidth) * 3;
    EXPECT_EQ(0,
              last.output.compare(
                  0, row, reinterpret_cast<const char*>(frame.data()) + (kHeight - 1) * row, row));
}

} // namespace
} // namespace pixlynx::capture::test
