// Snapshot files through the exports, read back by PIL: size, grey or colour, row order; the
// quality rule; write failures; and the display snapshot of an armed trigger-mode view.
#include "CaptureFixture.h"

#include "capture/SnapshotFiles.h"
#include "writers/ImageFiles.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"
#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pixlynx::capture::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, so a comparison needs one side known to be written.
std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(Narrow(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// PIL's pixel (x, y from the top) against the library's bottom-up BGR output picture.
void ExpectPixelsMatch(const testsupport::PilPicture& picture, const BYTE* output, int channels,
                       int tolerance)
{
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(picture.ok);
    long long total = 0;
    for (int y = 0; y < picture.height; ++y) {
        // Picture row 0 is the last row in memory. With 640 x 480 in colour it starts at 479 x 640
        // x 3 = 919,680, in grey at 479 x 640 = 306,560.
        const BYTE* row = output + static_cast<size_t>(picture.height - 1 - y) * picture.width *
                                       (channels == 1 ? 1 : 3);
        for (int x = 0; x < picture.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // PIL gives red, green, blue while memory holds blue, green, red: channel 0 reads
                // byte 3x + 2 and channel 2 reads byte 3x.
                const int expected = channels == 1 ? row[x] : row[3 * x + 2 - c];
                const int got =
                    picture.samples[(static_cast<size_t>(y) * picture.width + x) * channels + c];
                total += std::abs(got - expected);
            }
        }
    }
    // The tolerance applies to the mean absolute difference per sample, so single JPEG samples may
    // be further off. A tolerance of 0 still demands equality, since absolute differences cannot
    // cancel out.
    const double mean = static_cast<double>(total) / (picture.width * picture.height * channels);
    EXPECT_LE(mean, tolerance);
}

using SnapshotTest = CaptureFixture;

TEST_F(SnapshotTest, BmpAndJpegOfColourAndGreyFramesReadBackUpright)
{
    SKIP_WITHOUT_PIL();
    testsupport::TempDir folder;
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    std::vector<BYTE> buffer(kWidth * kHeight * 3);
    struct Case {
        int colourMode;
        const char* mode;
        int channels;
    };
    // Colour mode 0 must give a 24-bit file and mode 3 an 8-bit one, which PIL reports as modes
    // RGB and L.
    for (const Case& c : {Case{0, "RGB", 3}, Case{3, "L", 1}}) {
        ASSERT_EQ(QM_SetParamColor(camera, c.colourMode), 0);
        const std::wstring bmp = folder.WidePath(std::string("shot_") + c.mode + ".bmp");
        BYTE* raw = nullptr;
        // No view runs, so the request fetches its own frame from the driver, and the simulated
        // camera must be allowed one for each request.
        sim->AllowFrames(1);
        ASSERT_EQ(QM_GetRgbFrameToBmp(camera, &raw, buffer.data(), bmp.c_str(), 1), 0);
        auto picture = testsupport::ReadWithPil(Narrow(bmp));
        EXPECT_EQ(picture.format, "BMP");
        EXPECT_EQ(picture.mode, c.mode);
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        // Compared before the next request replaces the output picture. A bitmap loses nothing,
        // hence tolerance 0.
        ExpectPixelsMatch(picture, Device(camera).OutputRgb(), c.channels, 0);

        const std::wstring jpeg = folder.WidePath(std::string("shot_") + c.mode + ".jpg");
        // A null pointer makes the request use the buffer for the raw frame, so it is reset before
        // the pointer is used again.
        raw = nullptr;
        sim->AllowFrames(1);
        ASSERT_EQ(QM_GetRgbFrameToJpeg(camera, &raw, buffer.data(), jpeg.c_str(), 95), 0);
        picture = testsupport::ReadWithPil(Narrow(jpeg));
        EXPECT_EQ(picture.format, "JPEG");
        EXPECT_EQ(picture.mode, c.mode);
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        // JPEG is lossy even at quality 95, so a mean difference of up to 6 levels passes.
        ExpectPixelsMatch(picture, Device(camera).OutputRgb(), c.channels, 6);
    }
}

TEST_F(SnapshotTest, QualityOutsideTheRangeIsFifty)
{
    testsupport::TempDir folder;
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    std::vector<BYTE> buffer(kWidth * kHeight * 3);
    // One value above the quality range and one below it; both must give the same file as quality
    // 50.
    for (int quality : {150, -5}) {
        std::string file = "q";
        file += std::to_string(quality);
        file += ".jpg";
        const std::wstring name = folder.WidePath(file);
        const std::wstring reference = folder.WidePath("q50.jpg");
        BYTE* raw = nullptr;
        sim->AllowFrames(1);
        ASSERT_EQ(QM_GetRgbFrameToJpeg(camera, &raw, buffer.data(), name.c_str(), quality), 0);
        const CBaseDevice& device = Device(camera);
        // The output buffer still holds the picture just saved, so encoding it directly at quality
        // 50 must give the same bytes. The reference is written anew in each round because each
        // round has its own frame. The assertion also ensures that two unreadable files cannot
        // pass as equal.
        ASSERT_EQ(writers::WriteJpegFile(reference.c_str(),
                                         const_cast<CBaseDevice&>(device).OutputRgb(),
                                         const_cast<CBaseDevice&>(device).OutputRgbSize(), 1, 1,
                                         kWidth, kHeight, 24, 50),
                  1);
        EXPECT_EQ(FileBytes(name), FileBytes(reference)) << quality;
    }
}

TEST_F(SnapshotTest, AFileThatCannotBeWrittenGivesItsOwnCode)
{
    // Must be in place before the first failing write, so that the message box is recorded for the
    // count at the end.
    platform::user::DialogHookScope dialogs;
    testsupport::TempDir folder;
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    std::vector<BYTE> buffer(kWidth * kHeight * 3);
    const std::wstring missing = folder.WidePath("no/such/folder/shot");
    BYTE* raw = nullptr;
    // The frame is fetched before the file is written. Without an allowed frame the request would
    // end with a frame error and never reach the write.
    sim->AllowFrames(1);
    EXPECT_EQ(QM_GetRgbFrameToBmp(camera, &raw, buffer.data(), (missing + L".bmp").c_str(), 0),
              kFileNotWritten);
    raw = nullptr;
    sim->AllowFrames(1);
    EXPECT_EQ(QM_GetRgbFrameToJpeg(camera, &raw, buffer.data(), (missing + L".jpg").c_str(), 90),
              kFileNotWritten);
    EXPECT_EQ(QM_FrameToImage((missing + L".bmp").c_str(), buffer.data(), 8, 8, 24, 0),
              kFileNotWritten);
    // This call and the next each differ from the accepted one below in a single setting, 16 bits
    // or format 2, apart from the file name. Both are refused with 10, not with the code of a
    // failed write.
    EXPECT_EQ(QM_FrameToImage(folder.WidePath("x.bmp").c_str(), buffer.data(), 8, 8, 16, 0), 10);
    EXPECT_EQ(QM_FrameToImage(folder.WidePath("x.png").c_str(), buffer.data(), 8, 8, 24, 2), 10);
    EXPECT_EQ(QM_FrameToImage(folder.WidePath("ok.bmp").c_str(), buffer.data(), 8, 8, 24, 0), 0);
    // The JPEG writer's box on the host's thread went to the dialog layer.
    int boxes = 0;
    for (const auto& shown : platform::user::ShownDialogs()) {
        boxes += shown.kind == platform::user::ShownKind::MessageBox ? 1 : 0;
    }
    // Of the failed writes above only the JPEG one shows a box; the two bitmap failures report
    // through their return code alone.
    EXPECT_EQ(boxes, 1);
}

TEST_F(SnapshotTest, AnArmedTriggerViewSavesEveryFrameUnderTheNextNumber)
{
    platform::user::DialogHookScope dialogs;
    testsupport::TempDir folder;
    HANDLE camera = OpenCamera();
    ASSERT_NE(camera, nullptr);
    // The counter is set outside the device object, so the test fixes its start to make the file
    // names predictable.
    SetSnapshotCounterForTesting(1);
    ASSERT_EQ(QM_SetTriggerMode(camera, 1), 0);
    const std::wstring prefix = folder.WidePath("a");
    // Arms bitmap snapshots; a file name is the prefix, the number in five digits and the
    // extension, as in a00001.bmp. Trigger mode is switched on first because snapshots are saved
    // only in that mode.
    ASSERT_EQ(QM_GetTrigger(camera, 1, 0, prefix.c_str(), 0), 0);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    for (int i = 0; i < 3; ++i) {
        DeliverTriggeredFrame(25ms);
    }
    // A JPEG that cannot be created: its box is not shown on the capture thread.
    ASSERT_EQ(QM_GetTrigger(camera, 1, 1, folder.WidePath("missing/b").c_str(), 90), 0);
    // The fourth frame falls under the new request, which replaced the bitmap one while the view
    // was running.
    DeliverTriggeredFrame(25ms);
    // The view is stopped before the files are checked, so the capture thread is no longer saving
    // any.
    ASSERT_EQ(QM_StopView(camera), 0);
    ASSERT_EQ(QM_SetTriggerMode(camera, 0), 0);
    for (const char* name : {"a00001.bmp", "a00002.bmp", "a00003.bmp"}) {
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / name)) << name;
    }
    // Had the second request not taken effect, the fourth frame would have been saved under this
    // name.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a00004.bmp"));
    // No dialog of any kind may appear, whereas the same JPEG failure on the host's thread shows
    // one box.
    EXPECT_TRUE(platform::user::ShownDialogs().empty());
}

} // namespace
} // namespace pixlynx::capture::test
