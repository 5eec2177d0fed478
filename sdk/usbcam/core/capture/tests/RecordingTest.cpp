// Recording through the exports, read back by ffprobe and ffmpeg; the writer-failure status;
// and the movie split with an injected threshold.
#include "CaptureFixture.h"

#include "capture/AviRecorder.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pixlynx::capture::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Narrows one wide character to one char, which keeps the path intact only while it is plain
// ASCII.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

void ExpectReadableMovie(const std::string& path, int frames)
{
    auto stream = testsupport::ProbeVideoStream(path);
    EXPECT_EQ(stream["width"], std::to_string(kWidth)) << path;
    EXPECT_EQ(stream["height"], std::to_string(kHeight)) << path;
    // ffprobe prints the rate as a fraction; 40/1 matches the 25 ms between delivered frames (1000
    // / 25).
    EXPECT_EQ(stream["r_frame_rate"], "40/1") << path;
    // Counts the packets found by reading the stream, so a lost or doubled frame shows even if the
    // header states another number.
    EXPECT_EQ(stream["nb_read_packets"], std::to_string(frames)) << path;
    // One index line is printed per stream, so "0\n" means that the file holds a single stream.
    auto streams = testsupport::RunTool("ffprobe -v error -show_entries stream=index -of csv=p=0 " +
                                        testsupport::Quoted(path));
    EXPECT_EQ(streams.output, "0\n") << path;
    // Decodes the whole movie and discards the pictures. Error messages are merged into the
    // output, because ffmpeg can report a damaged frame and still exit with 0.
    auto decode = testsupport::RunTool(std::string(testsupport::kFfmpeg) + " -v error -i " +
                                       testsupport::Quoted(path) + " -f null - 2>&1");
    EXPECT_EQ(decode.status, 0) << path;
    EXPECT_EQ(decode.output, "") << path;
}

using RecordingTest = CaptureFixture;

TEST_F(RecordingTest, ARecordingIsAReadableMovieAtFortyFramesPerSecond)
{
    SKIP_WITHOUT_FFMPEG();
    testsupport::TempDir folder;
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    const std::wstring movie = folder.WidePath("clip.avi");
    ASSERT_EQ(QM_CaptureToAvi(camera, 1, movie.c_str()), 0);
    int status = -1;
    ASSERT_EQ(QM_GetAviStatus(camera, &status, nullptr, 0), 0);
    EXPECT_EQ(status, 1);
    for (int i = 0; i < 12; ++i) {
        DeliverFrame(25ms);
    }
    // The file is probed only after the stop, which needs no file name.
    ASSERT_EQ(QM_CaptureToAvi(camera, 0, nullptr), 0);
    ASSERT_EQ(QM_StopView(camera), 0);
    ASSERT_EQ(QM_GetAviStatus(camera, &status, nullptr, 0), 0);
    EXPECT_EQ(status, 0);
    ExpectReadableMovie(Narrow(movie), 12);
}

TEST_F(RecordingTest, AFailedWriterShowsInTheStatusWhileTheStartSucceeds)
{
    testsupport::TempDir folder;
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    // The folder "missing" is not created, so the file cannot be opened. The start still returns
    // 0, and only the status tells of the failure.
    ASSERT_EQ(QM_CaptureToAvi(camera, 1, folder.WidePath("missing/clip.avi").c_str()), 0);
    DeliverFrame(25ms);
    DeliverFrame(25ms);
    int status = -1;
    WCHAR text[260] = {};
    ASSERT_EQ(QM_GetAviStatus(camera, &status, text, 260), 0);
    EXPECT_EQ(status, 2);
    EXPECT_STREQ(text, L"Unable to Create the Movie File");
    ASSERT_EQ(QM_CaptureToAvi(camera, 0, nullptr), 0);
    // Stopping does not clear a failure: the status stays 2, where a good recording goes back to
    // 0.
    ASSERT_EQ(QM_GetAviStatus(camera, &status, nullptr, 0), 0);
    EXPECT_EQ(status, 2);
    ASSERT_EQ(QM_StopView(camera), 0);
    // 8-bit output records nothing.
    ASSERT_EQ(QM_SetParamColor(camera, 3), 0);
    EXPECT_EQ(QM_CaptureToAvi(camera, 1, folder.WidePath("grey.avi").c_str()), 10);
}

TEST_F(RecordingTest, ALongRecordingGoesOnInNumberedParts)
{
    SKIP_WITHOUT_FFMPEG();
    testsupport::TempDir folder;
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    // The byte total grows by one frame's chunk per append from the second frame on: past 2.5
    // chunks a part ends after its fourth frame.
    Device(camera).Recorder().SetSplitThresholdForTesting(kWidth * kHeight * 3 * 5 / 2);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    // The dot in the folder name checks that the part number goes before the extension and not at
    // the first dot of the path.
    const std::wstring movie = folder.WidePath("v1.2/clip.avi");
    // The folder must exist before the start, or the recording would fail as with a missing
    // folder.
    std::filesystem::create_directories(folder.Path() / "v1.2");
    ASSERT_EQ(QM_CaptureToAvi(camera, 1, movie.c_str()), 0);
    for (int i = 0; i < 10; ++i) {
        DeliverFrame(25ms);
    }
    ASSERT_EQ(QM_CaptureToAvi(camera, 0, nullptr), 0);
    ASSERT_EQ(QM_StopView(camera), 0);
    // A chunk is 921,600 bytes and the threshold 2,304,000. The total after frames two, three and
    // four is 1, 2 and 3 chunks, so the fourth frame passes the threshold. Ten frames therefore
    // split into 4, 4 and 2.
    ExpectReadableMovie((folder.Path() / "v1.2/clip.avi").string(), 4);
    ExpectReadableMovie((folder.Path() / "v1.2/clip(1).avi").string(), 4);
    ExpectReadableMovie((folder.Path() / "v1.2/clip(2).avi").string(), 2);
}

} // namespace
} // namespace pixlynx::capture::test
