// The CCD camera object live: the burnt-in crossline on 24- and 8-bit frames, snapshots of
// every image type read back by outside tools, a movie read by ffprobe, a resolution change and
// the settings it writes.
#include "CcdFixture.h"

#include "ChargelynxApi.h"

#include "core/StringConv.h"
#include "testsupport/OutsideTools.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ccdtest {
namespace {

// The simulated sensor is smaller than the largest entry of the resolution table, which the
// crossline test relies on.
class CcdLive : public CcdFixture {
protected:
    CcdLive() : CcdFixture("type=5,size=1024x768,fps=100") {}

    // Live video on the test's view, at a frame size of the table (index), with frames coming.
    CCcdCameraDevice* StartLive(int nResolution = 3)
    {
        CCcdCameraDevice* pCamera = Open();
        EXPECT_NE(pCamera->GetHandle(), nullptr);
        pCamera->SetResolution(nResolution);
        pCamera->StartPreview(m_pView);
        EXPECT_EQ(pCamera->IsPreviewing(), 1);
        // A frame rate above zero is the sign that frames are arriving; the tests read frames only
        // after this. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(WaitFor([&] { return pCamera->GetFrameRate() > 0.0f; }));
        return pCamera;
    }
    // The frame the camera drew last, as its frame callback left it.
    static std::vector<BYTE> LastFrame(CCcdCameraDevice* pCamera, int nBytesPerPixel = 3)
    {
        // A local copy, so passing its address to the library leaves the camera's own record
        // alone. The buffer is sized from it, so nBytesPerPixel must match the colour mode: 3 for
        // 24-bit frames, 1 for 8-bit ones.
        CapInfo info = pCamera->GetCapInfo();
        std::vector<BYTE> frame(info.Width * info.Height * nBytesPerPixel);
        EXPECT_EQ(ChargelynxApi.QM_GetRgbFrame(pCamera->GetHandle(), &info, frame.data(), 0), 0);
        return frame;
    }
};

// The line's column and row; offsets outside the frame draw at its edge.
struct CrossCase {
    // x and y are the offsets given to EnableCrossLine. A horizontal offset inside the frame lands
    // one row higher when counted from 0 at the top: y 5 gives row 4, while x 10 gives column 10.
    int x, y;
    int column, rowFromTop;
};

TEST_F(CcdLive, TheCrosslineIsBurntIntoTheFramesWithinTheirBounds)
{
    CCcdCameraDevice* pCamera = StartLive(); // 640 x 480
    const CSize size = pCamera->GetResolution();
    ASSERT_EQ(size, CSize(640, 480));
    pCamera->SetStretch(0); // no shrink: a line one pixel wide
    // The second and third cases leave the frame on both axes, in opposite directions: 5000 is
    // held at column 639 and -40 at row 0, then -7 at column 0 and 9000 at row 479.
    for (const CrossCase& c :
         {CrossCase{10, 5, 10, 4}, CrossCase{5000, -40, 639, 0}, CrossCase{-7, 9000, 0, 479}}) {
        pCamera->EnableCrossLine(1, c.x, c.y);
        // The line shows only in a frame drawn after the call, so the frame is read again until it
        // does. The column is sampled in the top row and the row at x 320, which none of the three
        // columns touches.
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<BYTE> frame = LastFrame(pCamera);
            const Bgr top = PixelOf(frame, 640, 480, c.column, 0);
            const Bgr row = PixelOf(frame, 640, 480, 320, c.rowFromTop);
            return top.r == 255 && top.g == 0 && top.b == 0 && row.r == 255 && row.g == 0;
        })) << "x "
            << c.x << " y " << c.y;
    }
    // The largest entry is more than this sensor delivers: the line stays within the frame.
    pCamera->SetResolution(0);
    // GetResolution gives the table entry, while the frames read below are still 1024 x 768.
    // Offset 2000 would fit the entry but not the frame, so the line is expected in column 1023.
    ASSERT_EQ(pCamera->GetResolution(), CSize(2560, 1920));
    pCamera->EnableCrossLine(1, 2000, 1500);
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<BYTE> frame = LastFrame(pCamera);
        const Bgr edge = PixelOf(frame, 1024, 768, 1023, 0);
        return edge.r == 255 && edge.g == 0 && edge.b == 0;
    }));
}

TEST_F(CcdLive, An8BitFrameGetsAGreyLineAndBlocksRecording)
{
    // Written before StartLive, because the camera object takes its colour mode from the settings
    // when it is created.
    WriteConfig(L"ColorMode", 3);
    CCcdCameraDevice* pCamera = StartLive();
    ASSERT_EQ(pCamera->IsRecordingBlocked(), 1);
    pCamera->SetStretch(0);
    pCamera->EnableCrossLine(1, 20, 30);
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<BYTE> frame = LastFrame(pCamera, 1);
        // One byte a pixel, bottom row first. Index 20 is the vertical line in the bottom row.
        // Offset 30 is row 29 from the top, which is row 479 - 29 = 450 from the bottom, so the
        // other two indexes are the crossing point and the left end of the horizontal line.
        return frame[20] == 255 && frame[640 * 450 + 20] == 255 && frame[640 * (480 - 30)] == 255;
    }));
    // Black and white gives 24-bit grey, which is recorded again.
    pCamera->SetBlackWhite(1);
    EXPECT_EQ(pCamera->GetColorMode(), 2);
    EXPECT_EQ(pCamera->IsRecordingBlocked(), 0);
    pCamera->SetBlackWhite(0);
    // Switching black and white off returns to the mode in use before it, 3, and with it the
    // recording block.
    EXPECT_EQ(pCamera->GetColorMode(), 3);
    EXPECT_EQ(pCamera->IsRecordingBlocked(), 1);
}

TEST_F(CcdLive, SnapshotsOfEveryTypeAreReadByOutsideTools)
{
    SKIP_WITHOUT_PIL();
    CCcdCameraDevice* pCamera = StartLive();
    struct Shot {
        int type;
        const char* format;
    };
    for (const Shot& shot : {Shot{1, "BMP"}, Shot{2, "JPEG"}, Shot{3, "TIFF"}}) {
        pCamera->SetImageType(shot.type);
        pCamera->TakeSnapshot();
        // Guards back(), which is undefined on an empty vector. From the second shot on it no
        // longer proves that a new file came; the count of 3 after the loop does.
        ASSERT_FALSE(m_pFrame->snapshots.empty()) << shot.format;
        const std::string path = platform::core::WideToUtf8(m_pFrame->snapshots.back());
        const testsupport::PilPicture picture = testsupport::ReadWithPil(path);
        ASSERT_TRUE(picture.ok) << path;
        EXPECT_EQ(picture.format, shot.format);
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 480);
        if (shot.type == 3 && testsupport::HaveProgram("tiffinfo")) {
            const auto info = testsupport::RunTool("tiffinfo " + testsupport::Quoted(path));
            EXPECT_EQ(info.status, 0);
            EXPECT_NE(info.output.find("Image Width: 640 Image Length: 480"), std::string::npos)
                << info.output;
        }
    }
    EXPECT_EQ(m_pFrame->snapshots.size(), 3u);
}

TEST_F(CcdLive, AMovieIsReadByFfprobe)
{
    SKIP_WITHOUT_FFMPEG();
    CCcdCameraDevice* pCamera = StartLive();
    pCamera->StartRecording(m_pView);
    ASSERT_EQ(pCamera->IsRecording(), 1);
    std::filesystem::path movie;
    // The movie's name is not known here, so the program folder is searched for an .avi file. The
    // size limit passes over a file that has been created but holds little data so far.
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& entry : std::filesystem::directory_iterator(
                 platform::core::WideToUtf8(m_app.Folder().GetString())))
            if (entry.path().extension() == ".avi" && entry.file_size() > 4096)
                movie = entry.path();
        return !movie.empty();
    }));
    // The movie is ended before ffprobe reads it, so the probe sees a finished file.
    pCamera->StopRecording(m_pView);
    EXPECT_EQ(pCamera->IsRecording(), 0);
    const auto stream = testsupport::ProbeVideoStream(movie.string());
    EXPECT_EQ(stream.at("width"), "640");
    EXPECT_EQ(stream.at("height"), "480");
}

TEST_F(CcdLive, AResolutionChangeReachesTheStreamAndTheSettings)
{
    // Starts from entry 0 so that choosing entry 2 is a real change.
    CCcdCameraDevice* pCamera = StartLive(0);
    pCamera->SetResolution(2);
    EXPECT_EQ(pCamera->GetResolution(), CSize(1024, 768));
    EXPECT_EQ(ReadConfig(L"Width"), 1024);
    EXPECT_EQ(ReadConfig(L"Height"), 768);
    pCamera->SetResolution(9); // not in the table: nothing changes
    EXPECT_EQ(pCamera->GetResolution(), CSize(1024, 768));
    // LastFrame sizes its buffer from the camera's record, so this waits for a record of 1024 x
    // 768, or 2359296 bytes, and checks on every try that the library delivers a frame for it.
    ASSERT_TRUE(WaitFor([&] { return LastFrame(pCamera).size() == 1024u * 768 * 3; }));
}

TEST_F(CcdLive, TheSettingsAreWrittenInTheirOrder)
{
    if (!testsupport::HaveProgram("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3";
    CCcdCameraDevice* pCamera = Open();
    pCamera->SaveSettings();
    // The parser keeps keys in file order, which is what is being compared. optionxform=str stops
    // it from lowering their case, and strict=False lets a repeated key through instead of raising
    // an error.
    const std::string script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser(strict=False)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1])\n"
        "print(' '.join(k for k in c['CCD'] if k not in ('ShoutWidth','ShoutHeight')))\n";
    const std::string command =
        std::string(testsupport::kPython) + " -c " + testsupport::Quoted(script) + " " +
        testsupport::Quoted(platform::core::WideToUtf8(ConfigPath().GetString()));
    const testsupport::ToolResult result = testsupport::RunTool(command);
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.output,
              "Exposure flipmodecur Gain_R Gain_G Gain_B Gain_AD Contrast CCD_CPS ImgType NameType "
              "CROSSLINE CROSSCENTER CROSS_OFFX CROSS_OFFY Gamma AELevel AELiving Sharpness "
              "Saturation HDR ColorMode ExposureUnit\n");
}

} // namespace
} // namespace ccdtest
