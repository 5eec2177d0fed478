// The UVC backend through the bound entry points: 0-based enumeration, camera types and
// resolutions, the numbered settings, live video into the frame callback, snapshots,
// adjustments and the property page.
#include "BackendTestSupport.h"

#include "CameraBackendLoaders.h"

#include "user/DialogHook.h"
#include "win32/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>

namespace backend_tests {
namespace {

// Drives the UVC backend through the ClasslynxApi table against two cameras described in an
// environment variable. The fixture sets that variable, constructs the loader and fails in SetUp
// when the library is not loaded. The tests then open cameras by number, and the handles collected
// on the way are closed in TearDown. Single frames are fetched with QM_GetRgbFrame, while the live
// test starts a view and waits on a FrameWatch for frames delivered to the callback.
class UvcBackend : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CClasslynxLoader::IsLoaded(), 1); }

    void TearDown() override
    {
        for (HANDLE handle : m_opened)
            api.QM_Uninitialize(handle);
        platform::user::ResetDialogHook();
    }

    HANDLE Open(int number)
    {
        HANDLE handle = nullptr;
        EXPECT_EQ(api.QM_Initialize(L"QM_DEMO", &number, &handle), 0);
        if (handle)
            m_opened.push_back(handle);
        return handle;
    }

    // The family camera, streaming at the test's small size.
    HANDLE OpenSmall()
    {
        HANDLE camera = Open(0);
        EXPECT_EQ(api.QM_SetResolution(camera, kWidth, kHeight), 0);
        return camera;
    }

    std::vector<uint8_t> Frame(HANDLE camera)
    {
        std::vector<uint8_t> frame(kFrameBytes);
        EXPECT_EQ(api.QM_GetRgbFrame(camera, frame.data()), 0);
        return frame;
    }

    // Members are constructed in declaration order, so the variable is set before m_loader exists
    // and stays set until after m_loader is destroyed. A semicolon separates the cameras: number 0
    // has five modes, number 1 the single size 48x32.
    ScopedEnvironment m_cameras{"LUMIVUE_UVC_CAMERAS",
                                "type=0x5001,modes=5,fps=200;type=0x10,size=48x32,fps=200"};
    CClasslynxLoader m_loader{L"Classlynx.dll"};
    const ClasslynxApiTable& api = ClasslynxApi;
    std::vector<HANDLE> m_opened;
};

TEST_F(UvcBackend, EnumeratesFromZeroWithTypesAndResolutions)
{
    int count = -1;
    ASSERT_EQ(api.QM_GetTotalDeviceNum(nullptr, &count), 0);
    EXPECT_EQ(count, 2);
    HANDLE family = Open(0);
    HANDLE other = Open(1);
    int type = 0;
    EXPECT_EQ(api.QM_GetCameraType(family, &type), 0);
    EXPECT_EQ(type, CLASSLYNX_TYPE_FAMILY);
    EXPECT_EQ(api.QM_GetCameraType(other, &type), 0);
    EXPECT_EQ(type, 0x10);
    // The valid numbers are 0 and 1, so -1 and 2 lie just outside on either side. The handle
    // starts as a non-null dummy, which proves that the failed call cleared it.
    for (int number : {-1, 2}) {
        HANDLE handle = reinterpret_cast<HANDLE>(1);
        EXPECT_EQ(api.QM_Initialize(L"QM_DEMO", &number, &handle), 3);
        EXPECT_EQ(handle, nullptr);
    }

    struct Case {
        HANDLE camera;
        int position;
        int count;
        int width;
        int height;
    };
    for (const Case& c : {Case{family, 1, 5, 2592, 1944}, Case{family, 2, 5, 2048, 1536},
                          Case{family, 9, 5, 2592, 1944}, Case{other, 1, 1, 48, 32}}) {
        // This variable goes in as the 1-based position of a mode and comes back as the number of
        // modes. Position 9 of 5 yields the first mode, 2592 x 1944, without an error.
        int resolutions = c.position, width = 0, height = 0;
        EXPECT_EQ(api.QM_GetResolution(c.camera, &resolutions, &width, &height), 0);
        EXPECT_EQ(resolutions, c.count);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    EXPECT_EQ(api.QM_SetResolution(other, 49, 32), 10);
    EXPECT_EQ(api.QM_SetResolution(other, 8, 8), 10);
    EXPECT_EQ(api.QM_Uninitialize(other), 0);
    EXPECT_EQ(api.QM_GetCameraType(other, &type), 1);
}

TEST_F(UvcBackend, NumberedSettingsAreSetAndReadBackWithinTheirRanges)
{
    HANDLE camera = Open(0);
    struct Case {
        int id;
        int value;
        int expected;
    };
    // Values outside a range are clamped and the call still returns 0: brightness 300 reads back
    // as 255, white balance 1000 as 2800 and exposure 0 as -1. Exposure -7 is within its range and
    // comes back unchanged.
    for (const Case& c :
         {Case{CLASSLYNX_PARAM_BRIGHTNESS, 300, 255}, Case{CLASSLYNX_PARAM_HUE, -200, -180},
          Case{CLASSLYNX_PARAM_WHITE_BALANCE, 1000, 2800}, Case{CLASSLYNX_PARAM_EXPOSURE, 0, -1},
          Case{CLASSLYNX_PARAM_EXPOSURE, -7, -7}, Case{CLASSLYNX_PARAM_VIDEO_FORMAT, 0, 0},
          Case{CLASSLYNX_PARAM_FLIP, 3, 3}, Case{CLASSLYNX_PARAM_AUTO_WHITE_BALANCE, 1, 1}}) {
        int read = 12345;
        EXPECT_EQ(api.QM_SetParam(camera, c.id, c.value), 0);
        EXPECT_EQ(api.QM_GetParam(camera, c.id, &read), 0);
        EXPECT_EQ(read, c.expected) << "id " << c.id;
    }
    int read = 77;
    // An id the backend refuses gives 10 for both setting and reading, and the refused read
    // replaces the 77 with 0 rather than leaving the old value.
    EXPECT_EQ(api.QM_SetParam(camera, 5, 1), 10);
    EXPECT_EQ(api.QM_GetParam(camera, 5, &read), 10);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(api.QM_GetParam(camera, 21, &read), 10);
    EXPECT_EQ(api.QM_GetParam(camera, 0, nullptr), -1);
}

TEST_F(UvcBackend, LiveFramesReachTheCallbackAndSnapshotsCarryItsDrawing)
{
    HANDLE camera = OpenSmall();
    FrameWatch watch(kFrameBytes);
    ASSERT_EQ(api.QM_SetFrameCallback(camera, FrameWatch::Callback, &watch), 0);
    ASSERT_EQ(
        api.QM_StartView(camera, L"Camlora", kChildVisible, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    EXPECT_EQ(api.QM_SetViewWin(camera, 4, 4, kWidth, kHeight), 0);
    ASSERT_TRUE(watch.WaitForFrames(2));
    const std::vector<uint8_t> earlier = watch.Last();
    // Counting on from the current total makes the wait cover frames that arrive after the copy
    // above was taken.
    ASSERT_TRUE(watch.WaitForFrames(watch.Count() + 2));
    EXPECT_NE(watch.Last(), earlier);

    const std::wstring folder = TestFolder("uvc_snapshots");
    std::vector<uint8_t> copy(kFrameBytes);
    ASSERT_EQ(api.QM_GetRgbFrameToBmp(camera, copy.data(), (folder + L"u.bmp").c_str(), 1), 0);
    // The first three bytes hold the mark of the FrameWatch callback, which shows that the
    // snapshot includes what the callback drew into the frame.
    EXPECT_EQ(std::memcmp(copy.data(), FrameWatch::kMark, 3), 0);
    const std::vector<uint8_t> bmp = ReadFile(folder + L"u.bmp");
    // 54 is the 14-byte file header plus the 40-byte info header, with the pixels after them in
    // the same order as in the copy. Stopping on a wrong size keeps the range from offset 54 below
    // inside the buffer.
    ASSERT_EQ(bmp.size(), 54 + kFrameBytes);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), bmp.begin() + 54));
    ASSERT_EQ(api.QM_GetRgbFrameToJpeg(camera, copy.data(), (folder + L"u.jpg").c_str(), 100), 0);
    EXPECT_EQ(ReadFile(folder + L"u.jpg").at(1), 0xD8);
    float fps = 0.0f;
    EXPECT_EQ(api.QM_GetFrameRate(camera, &fps), 0);
    EXPECT_GT(fps, 0.0f);

    ASSERT_EQ(api.QM_SetAviCompressor(camera, 0), 0);
    ASSERT_EQ(api.QM_CaptureToAvi(camera, 1, (folder + L"u.avi").c_str()), 0);
    ASSERT_TRUE(watch.WaitForFrames(watch.Count() + 2));
    EXPECT_EQ(api.QM_CaptureToAvi(camera, 0, nullptr), 0);
    EXPECT_EQ(api.QM_SetAviCompressor(camera, 3), 10);
    EXPECT_EQ(api.QM_StopView(camera), 0);
    const std::vector<uint8_t> movie = ReadFile(folder + L"u.avi");
    ASSERT_GT(movie.size(), 12u);
    // A RIFF file has a 4-byte tag and a 4-byte size, then its form type in bytes 8 to 11.
    EXPECT_EQ(std::string(movie.begin() + 8, movie.begin() + 12), "AVI ");
    std::filesystem::remove_all(std::filesystem::path(folder));
}

TEST_F(UvcBackend, ZoomAndAdjustmentsChangeThePicture)
{
    HANDLE camera = OpenSmall();
    const std::vector<uint8_t> plain = Frame(camera);
    api.QM_SetParam(camera, CLASSLYNX_PARAM_ZOOM, 6);
    EXPECT_NE(Frame(camera), plain);
    api.QM_SetParam(camera, CLASSLYNX_PARAM_ZOOM, 0);
    EXPECT_EQ(Frame(camera), plain);

    // The white balance moves away from its neutral value and brings red towards green.
    api.QM_SetParam(camera, CLASSLYNX_PARAM_WHITE_BALANCE, 4650);
    // Channel 1 is green and channel 2 is red. The difference keeps its sign, so the later
    // comparison with an absolute value can pass only if green was brighter than red at first.
    const double before = MeanOf(Frame(camera), 1) - MeanOf(Frame(camera), 2);
    ASSERT_EQ(api.QM_SetDoAWB(camera, 1, 0, nullptr, nullptr), 0);
    int kelvin = 0;
    api.QM_GetParam(camera, CLASSLYNX_PARAM_WHITE_BALANCE, &kelvin);
    EXPECT_GT(kelvin, 4650);
    const std::vector<uint8_t> balanced = Frame(camera);
    EXPECT_LT(std::abs(MeanOf(balanced, 1) - MeanOf(balanced, 2)), before);

    api.QM_SetParam(camera, CLASSLYNX_PARAM_EXPOSURE, -13);
    ASSERT_EQ(api.QM_SetDoAE(camera, 1, 0, nullptr, nullptr), 0);
    int exposure = 0;
    api.QM_GetParam(camera, CLASSLYNX_PARAM_EXPOSURE, &exposure);
    EXPECT_GT(exposure, -13);
}

TEST_F(UvcBackend, ThePropertyPageShowsTheSettingsModally)
{
    HANDLE camera = Open(0);
    api.QM_SetParam(camera, CLASSLYNX_PARAM_GAMMA, 150);
    // The gamma box is control 1000 + the setting's id.
    platform::user::AnswerDialog(0, platform::user::PressButton(IDOK), 1);
    // The answer has to be queued beforehand because the page is modal: this call returns only
    // after the dialog has closed.
    EXPECT_EQ(api.QM_ShowPropertyPage(camera), 0);
    const auto shown = platform::user::ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, platform::user::ShownKind::Dialog);
    EXPECT_TRUE(shown[0].answered);
    EXPECT_EQ(shown[0].result, IDOK);
    EXPECT_EQ(shown[0].caption, L"Scopyra UVC 5M");
    const auto gamma =
        std::find_if(shown[0].controls.begin(), shown[0].controls.end(), [](const auto& control) {
            return control.id == 1000 + CLASSLYNX_PARAM_GAMMA;
        });
    ASSERT_NE(gamma, shown[0].controls.end());
    EXPECT_EQ(gamma->text, L"150");
    int nGamma = 0;
    api.QM_GetParam(camera, CLASSLYNX_PARAM_GAMMA, &nGamma);
    EXPECT_EQ(nGamma, 150) << "OK keeps the values shown";
}

} // namespace
} // namespace backend_tests
