// The CCD backend through the bound entry points: enumeration, opening, live video into the
// frame callback, snapshots, parameters, adjustments, movies and the argument checks.
#include "BackendTestSupport.h"

#include "CameraBackendLoaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace backend_tests {
namespace {

// Gives each test a loaded CCD library with two cameras described by an environment variable, and
// closes the opened ones afterwards. The order of the members matters: the variable is set before
// the loader brings the library in, and is restored only after the loader has let it go. Tests
// open cameras through Open, which notes each handle, and take single pictures through Frame, with
// or without a running view.
class CcdBackend : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CChargelynxLoader::IsLoaded(), 1); }

    // Runs while m_loader still holds the library, since the members are destroyed later. A handle
    // the test has already closed is closed again here; that returns 1 and is ignored.
    void TearDown() override
    {
        for (HANDLE handle : m_opened)
            api.QM_Uninitialize(handle);
    }

    // Opens camera number (from 1) with the test's stream size.
    HANDLE Open(int number)
    {
        CapInfo info;
        info.Width = kWidth;
        info.Height = kHeight;
        info.Exposure = 200;
        info.HOff = 100;
        std::fill_n(info.Gain, 3, BYTE{32});
        HANDLE handle = nullptr;
        EXPECT_EQ(api.QM_Initialize(L"QM_DEMO", &number, &info, &handle), 0);
        // A failed opening is reported but does not stop the test; the null handle is returned and
        // not noted for closing.
        if (handle)
            m_opened.push_back(handle);
        return handle;
    }

    std::vector<uint8_t> Frame(HANDLE camera, size_t bytes = kFrameBytes)
    {
        // Zero-filled, so a refused call returns black rather than stale bytes. The size must
        // cover what the library writes, as the call passes the record and no buffer length.
        std::vector<uint8_t> frame(bytes);
        CapInfo info;
        info.Width = kWidth;
        info.Height = kHeight;
        EXPECT_EQ(api.QM_GetRgbFrame(camera, &info, frame.data(), 0), 0);
        return frame;
    }

    // Camera 1 is a colour camera with frames of the test's size, camera 2 a smaller monochrome
    // one. At 200 frames a second a frame is due every 5 ms, far below the 5 s limit of the waits.
    ScopedEnvironment m_cameras{"LUMIVUE_CCD_CAMERAS", "type=1,size=64x48,fps=200,name=Bench CCD;"
                                                       "type=5,mono=1,size=32x16,fps=200"};
    CChargelynxLoader m_loader{L"Chargelynx.dll"};
    const ChargelynxApiTable& api = ChargelynxApi;
    std::vector<HANDLE> m_opened;
};

TEST_F(CcdBackend, EnumeratesAndOpensThePluggedCameras)
{
    int count = -1;
    ASSERT_EQ(api.QM_GetTotalDeviceNum(nullptr, &count), 0);
    EXPECT_EQ(count, 2);

    HANDLE first = Open(1);
    WCHAR name[CHARGELYNX_NAME_CHARS];
    int type = 0, mono = -1;
    EXPECT_EQ(api.QM_GetFriendlyName(first, name), 0);
    EXPECT_STREQ(name, L"Bench CCD");
    EXPECT_EQ(api.QM_GetDeviceType(first, &type), 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(api.QM_GetDeviceColorType(first, &mono), 0);
    EXPECT_EQ(mono, 0);

    HANDLE second = Open(2);
    EXPECT_NE(second, first);
    api.QM_GetDeviceType(second, &type);
    api.QM_GetDeviceColorType(second, &mono);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(mono, 1);

    // Numbers run from 1 to 2, so 0 and 3 lie just outside. The handle starts non-null to show
    // that a failed opening clears it.
    for (int number : {0, 3}) {
        HANDLE handle = reinterpret_cast<HANDLE>(1);
        CapInfo info;
        EXPECT_EQ(api.QM_Initialize(L"QM_DEMO", &number, &info, &handle), 3);
        EXPECT_EQ(handle, nullptr);
    }
    EXPECT_EQ(api.QM_Uninitialize(nullptr), 0);
    EXPECT_EQ(api.QM_Uninitialize(second), 0);
    // Closing ends the handle's life: a second close and a later query both return 1, as for a
    // handle never given out.
    EXPECT_EQ(api.QM_Uninitialize(second), 1);
    EXPECT_EQ(api.QM_GetDeviceType(second, &type), 1);
}

TEST_F(CcdBackend, LiveFramesReachTheCallbackAndItsDrawingReachesSnapshots)
{
    HANDLE camera = Open(1);
    FrameWatch watch(kFrameBytes);
    ASSERT_EQ(api.QM_SetFrameCallBack(camera, FrameWatch::Callback, &watch), 0);
    ASSERT_EQ(
        api.QM_StartView(camera, L"Camlora", kChildVisible, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    ASSERT_TRUE(watch.WaitForFrames(2));
    const std::vector<uint8_t> earlier = watch.Last();
    ASSERT_TRUE(watch.WaitForFrames(watch.Count() + 2));
    EXPECT_NE(watch.Last(), earlier); // the pattern moves
    // Last() holds the frame as delivered, so finding the mark here would mean that the drawing of
    // one callback had leaked into the next frame.
    EXPECT_NE(std::memcmp(earlier.data(), FrameWatch::kMark, 3), 0);

    const std::vector<uint8_t> snapshot = Frame(camera);
    // The snapshot carries the mark, so during live view it comes from the buffer the callback has
    // drawn into.
    EXPECT_EQ(std::memcmp(snapshot.data(), FrameWatch::kMark, 3), 0);
    float fps = 0.0f;
    EXPECT_EQ(api.QM_GetFrameRate(camera, &fps), 0);
    EXPECT_GT(fps, 0.0f);

    EXPECT_EQ(api.QM_StopView(camera), 0);
    EXPECT_EQ(api.QM_GetFrameRate(camera, &fps), 0);
    EXPECT_EQ(fps, 0.0f);
}

TEST_F(CcdBackend, ClosingFromTheFrameCallbackIsRefusedAndTheCameraGoesOn)
{
    HANDLE camera = Open(1);
    FrameWatch watch(kFrameBytes);
    api.QM_SetFrameCallBack(camera, FrameWatch::Callback, &watch);
    ASSERT_EQ(
        api.QM_StartView(camera, L"Camlora", kChildVisible, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    // RunInCallback takes a plain function pointer, to which only a lambda without captures
    // converts; a static is visible in it without capture.
    static HANDLE s_camera;
    s_camera = camera;
    watch.RunInCallback([](void*) { return ChargelynxApi.QM_Uninitialize(s_camera); }, nullptr);
    int result = 0;
    ASSERT_TRUE(watch.WaitForCallbackResult(&result));
    // Refused with 10, unlike the 0 of a normal close; the next frames prove that the stream
    // survived the attempt.
    EXPECT_EQ(result, 10);
    ASSERT_TRUE(watch.WaitForFrames(watch.Count() + 1));
    EXPECT_EQ(api.QM_StopView(camera), 0);
}

TEST_F(CcdBackend, SnapshotsWriteBmpAndJpegFiles)
{
    HANDLE camera = Open(1);
    const std::wstring folder = TestFolder("ccd_snapshots");
    std::vector<uint8_t> copy(kFrameBytes);
    CapInfo info = {};
    info.Width = kWidth;
    info.Height = kHeight;
    ASSERT_EQ(api.QM_GetRgbFrameToBmp(camera, &info, copy.data(), (folder + L"a.bmp").c_str(), 1),
              0);
    const std::vector<uint8_t> bmp = ReadFile(folder + L"a.bmp");
    // A 14-byte file header and a 40-byte info header come first: 54 + 64 * 48 * 3 = 9270 bytes in
    // all.
    ASSERT_EQ(bmp.size(), 54 + kFrameBytes); // rows of 192 bytes need no padding
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    int32_t width, height;
    uint16_t bits;
    // Offsets 18, 22 and 28 of a BMP file hold width, height and bits per pixel; memcpy avoids
    // reading them through a misaligned pointer. A positive height means the rows are stored
    // bottom up.
    std::memcpy(&width, &bmp[18], 4);
    std::memcpy(&height, &bmp[22], 4);
    std::memcpy(&bits, &bmp[28], 2);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(bits, 24);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), bmp.begin() + 54));

    ASSERT_EQ(api.QM_GetRgbFrameToJpeg(camera, &info, nullptr, (folder + L"a.jpg").c_str(), 100),
              0);
    const std::vector<uint8_t> jpeg = ReadFile(folder + L"a.jpg");
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg.back(), 0xD9);

    // A record too small for the frame gets nothing copied; a path that cannot be written
    // leaves no file.
    info.Height = kHeight / 2;
    EXPECT_EQ(api.QM_GetRgbFrame(camera, &info, copy.data(), 0), 10);
    EXPECT_EQ(
        api.QM_GetRgbFrameToBmp(camera, nullptr, nullptr, (folder + L"missing/b.bmp").c_str(), 1),
        -1);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder + L"missing/b.bmp")));
    std::filesystem::remove_all(std::filesystem::path(folder));
}

TEST_F(CcdBackend, ParametersAreSetAndReadBackWithinTheirRanges)
{
    HANDLE camera = Open(1);
    struct Case {
        // The types of the gamma pair serve for all four settings, since the setters and getters
        // share one signature.
        chargelynx_api::QM_SetGamma set;
        chargelynx_api::QM_GetGamma get;
        int value;
        int expected;
    };
    // Values outside a range are accepted and moved to its nearer end: contrast 40 is read back as
    // 32 and 0 as 1, saturation 17 as 16, sharpness -2 as 1.
    const Case cases[] = {
        {api.QM_SetContrastValue, api.QM_GetContrastValue, 20, 20},
        {api.QM_SetContrastValue, api.QM_GetContrastValue, 40, 32},
        {api.QM_SetContrastValue, api.QM_GetContrastValue, 0, 1},
        {api.QM_SetGamma, api.QM_GetGamma, 9, 9},
        {api.QM_SetGamma, api.QM_GetGamma, 99, 32},
        {api.QM_SetSaturation, api.QM_GetSaturation, 12, 12},
        {api.QM_SetSaturation, api.QM_GetSaturation, 17, 16},
        {api.QM_SetSharpness, api.QM_GetSharpness, 3, 3},
        {api.QM_SetSharpness, api.QM_GetSharpness, -2, 1},
    };
    for (const Case& c : cases) {
        int read = -1;
        EXPECT_EQ(c.set(camera, c.value), 0);
        EXPECT_EQ(c.get(camera, &read), 0);
        EXPECT_EQ(read, c.expected) << "value " << c.value;
    }

    BYTE raw[4];
    CapInfo info;
    info.Buffer = raw;
    // The record mixes values in and out of range. Width 5000 comes back as the camera's 64, HOff
    // 300 as 255 and the third gain 70 as 63, while Exposure, Control, the buffer address and the
    // reserved byte return unchanged.
    info.Width = 5000;
    info.Height = kHeight;
    info.Exposure = 500;
    info.HOff = 300;
    info.Gain[0] = 10, info.Gain[1] = 20, info.Gain[2] = 70;
    info.Control = 1;
    info.Reserved[7] = 9;
    ASSERT_EQ(api.QM_SetCapInfo(camera, &info), 0);
    CapInfo back;
    ASSERT_EQ(api.QM_GetCapInfo(camera, &back), 0);
    EXPECT_EQ(back.Buffer, raw);
    EXPECT_EQ(back.Width, static_cast<DWORD>(kWidth));
    EXPECT_EQ(back.Exposure, 500u);
    EXPECT_EQ(back.HOff, 255u);
    EXPECT_EQ(back.Gain[0], 10);
    EXPECT_EQ(back.Gain[1], 20);
    EXPECT_EQ(back.Gain[2], 63);
    EXPECT_EQ(back.Control, 1);
    EXPECT_EQ(back.Reserved[7], 9);

    int r = 0, g = 0, b = 0;
    EXPECT_EQ(api.QM_ReSetAWBVal(camera, 300, 2, 100), 0);
    EXPECT_EQ(api.QM_GetAWBVal(camera, &r, &g, &b), 0);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 100);

    // Choices outside their lists are refused; the monochrome camera refuses colour formats.
    EXPECT_EQ(api.QM_SetParamFlip(camera, 4), 10);
    EXPECT_EQ(api.QM_SetAELevel(camera, 3), 10);
    EXPECT_EQ(api.QM_SetParamColor(camera, 6), 10);
    EXPECT_EQ(api.QM_SetExpouseUnit(camera, 1), 0);
    EXPECT_EQ(api.QM_SetHDR(camera, 1), 0);
    EXPECT_EQ(api.QM_SetValidBit(camera, 1), 0);
    EXPECT_EQ(api.QM_EnableLightAvg(camera, 1), 0);
    EXPECT_EQ(api.QM_ResetLightAvgTable(camera), 0);
    HANDLE mono = Open(2);
    EXPECT_EQ(api.QM_SetParamColor(mono, 0), 10);
    EXPECT_EQ(api.QM_SetParamColor(mono, 3), 0);
}

TEST_F(CcdBackend, FlipAndColourFormatChangeTheFrames)
{
    HANDLE camera = Open(1);
    const std::vector<uint8_t> plain = Frame(camera);
    ASSERT_EQ(api.QM_SetParamFlip(camera, 1), 0);
    const std::vector<uint8_t> mirrored = Frame(camera);
    // Checks row 5 at both ends and at one inner pixel. Column 0 must equal the old column 63, so
    // byte 960 is compared with byte 1149; the channels inside a pixel keep their order.
    for (int x : {0, 17, kWidth - 1})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(mirrored[(5 * kWidth + x) * 3 + c],
                      plain[(5 * kWidth + kWidth - 1 - x) * 3 + c]);

    ASSERT_EQ(api.QM_SetParamColor(camera, 3), 0);
    // The fill value marks untouched bytes. An 8-bit frame has 64 * 48 = 3072 bytes, so byte 3071
    // must have changed and byte 3072 must not.
    std::vector<uint8_t> grey(kFrameBytes, 0xEE);
    CapInfo info;
    info.Width = kWidth;
    info.Height = kHeight;
    ASSERT_EQ(api.QM_GetRgbFrame(camera, &info, grey.data(), 0), 0);
    EXPECT_NE(grey[kWidth * kHeight - 1], 0xEE);
    EXPECT_EQ(grey[kWidth * kHeight], 0xEE); // 8-bit frames: one byte a pixel
}

// The sensor's samples are 10 bits wide: the low 8 bits of a sample share its 6 middle bits
// with the high 8 bits, and differ from them wherever the sample is not small.
TEST_F(CcdBackend, TheValidBitsPickTheHighOrLowByteOfTheSamples)
{
    HANDLE camera = Open(1);
    const std::vector<uint8_t> high = Frame(camera);
    ASSERT_EQ(api.QM_SetValidBit(camera, 1), 0);
    const std::vector<uint8_t> low = Frame(camera);
    // The refused value 2 leaves the low byte selected.
    EXPECT_EQ(api.QM_SetValidBit(camera, 2), 10);
    EXPECT_EQ(Frame(camera), low);

    int differing = 0;
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) {
            const size_t green = (static_cast<size_t>(row) * kWidth + x) * 3 + 1;
            // For the sample 679 the high byte is 679 >> 2 = 169 and the low byte 679 & 255 = 167;
            // 167 >> 2 and 169 & 63 both give 41, the six shared bits.
            ASSERT_EQ(low[green] >> 2, high[green] & 0x3F) << "row " << row << " column " << x;
            differing += low[green] != high[green];
        }
    EXPECT_GT(differing, kWidth * kHeight / 2);

    ASSERT_EQ(api.QM_SetValidBit(camera, 0), 0);
    const std::vector<uint8_t> again = Frame(camera);
    for (int row = 0; row < kHeight; ++row) {
        const size_t green = static_cast<size_t>(row) * kWidth * 3 + 1;
        EXPECT_EQ(again[green], high[green]);
    }
}

// Green is even along every row of the scene: the lens darkens the row's ends, the flat-field
// table evens them out again, also after a new calibration.
TEST_F(CcdBackend, LightAveragingFlattensTheLensFallOff)
{
    HANDLE camera = Open(1);
    const auto greenAt = [](const std::vector<uint8_t>& frame, int row, int x) {
        return static_cast<int>(frame[(static_cast<size_t>(row) * kWidth + x) * 3 + 1]);
    };
    const std::vector<uint8_t> shaded = Frame(camera);
    ASSERT_EQ(api.QM_EnableLightAvg(camera, 1), 0);
    const std::vector<uint8_t> flat = Frame(camera);
    ASSERT_EQ(api.QM_ResetLightAvgTable(camera), 0);
    const std::vector<uint8_t> recalibrated = Frame(camera);
    // One row near the edge and one in the middle: the ends must be more than 10 levels darker
    // than the centre without the table, and within 1 level of it with the table.
    for (int row : {1, kHeight / 2}) {
        const int centre = greenAt(flat, row, kWidth / 2);
        EXPECT_LT(greenAt(shaded, row, 0), greenAt(shaded, row, kWidth / 2) - 10) << row;
        EXPECT_LT(greenAt(shaded, row, kWidth - 1), greenAt(shaded, row, kWidth / 2) - 10) << row;
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_NEAR(greenAt(flat, row, x), centre, 1) << row << ", " << x;
            EXPECT_LE(greenAt(shaded, row, x), greenAt(flat, row, x)) << row << ", " << x;
            EXPECT_EQ(greenAt(recalibrated, row, x), greenAt(flat, row, x)) << row << ", " << x;
        }
    }
    ASSERT_EQ(api.QM_EnableLightAvg(camera, 0), 0);
    EXPECT_EQ(greenAt(Frame(camera), 1, 0), greenAt(shaded, 1, 0));
}

TEST_F(CcdBackend, AdjustmentsBalanceAndExposeAndReportThroughTheDoneCallback)
{
    HANDLE camera = Open(1);
    const std::vector<uint8_t> before = Frame(camera);
    EXPECT_GT(MeanOf(before, 0) - MeanOf(before, 2), 20.0); // the sensor's colour cast

    DoneWatch done;
    // Works without a running view. The done callback receives red and blue, the same numbers
    // QM_GetAWBVal returns; green is not passed.
    ASSERT_EQ(api.QM_SetDoAWB(camera, 1, 0, DoneWatch::Callback, &done), 0);
    ASSERT_TRUE(done.WaitForCalls(1));
    int r = 0, g = 0, b = 0;
    api.QM_GetAWBVal(camera, &r, &g, &b);
    EXPECT_EQ(done.value1, r);
    EXPECT_EQ(done.value2, b);
    // One step measures through the clipped highlights, so the channels end close, not equal.
    const std::vector<uint8_t> balanced = Frame(camera);
    EXPECT_NEAR(MeanOf(balanced, 0), MeanOf(balanced, 1), 8.0);
    EXPECT_NEAR(MeanOf(balanced, 2), MeanOf(balanced, 1), 8.0);

    // Live: the exposure aims at the middle level; a region of the bright bottom rows asks
    // for less exposure than the whole frame.
    FrameWatch watch(kFrameBytes);
    api.QM_SetFrameCallBack(camera, FrameWatch::Callback, &watch);
    ASSERT_EQ(
        api.QM_StartView(camera, L"Camlora", kChildVisible, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    CapInfo dark;
    api.QM_GetCapInfo(camera, &dark);
    // Starting from a dark 60 leaves the exposure room to rise; the result must pass 150.
    dark.Exposure = 60;
    api.QM_SetCapInfo(camera, &dark);
    ASSERT_EQ(api.QM_SetDoAE(camera, 1, 0, DoneWatch::Callback, &done), 0);
    // The watch counts over the whole test: the balance was call 1, the exposure is call 2 and the
    // region below is call 3.
    ASSERT_TRUE(done.WaitForCalls(2));
    CapInfo exposed;
    api.QM_GetCapInfo(camera, &exposed);
    EXPECT_EQ(static_cast<DWORD>(done.value1), exposed.Exposure);
    EXPECT_GT(exposed.Exposure, 150u);
    // The corners are (0, 0) and (63, 12), about a quarter of the height. Brighter content needs
    // less light, so the exposure must fall below the whole-frame result.
    ASSERT_EQ(api.QM_SetDoAEInRegion(camera, 1, 0, DoneWatch::Callback, &done, 0, 0, kWidth - 1,
                                     kHeight / 4),
              0);
    ASSERT_TRUE(done.WaitForCalls(3));
    EXPECT_LT(static_cast<DWORD>(done.value1), exposed.Exposure);
    EXPECT_EQ(api.QM_StopView(camera), 0);
    // With 0 in place of 1 no adjustment starts, so the callback count stays at 3.
    EXPECT_EQ(api.QM_SetDoAE(camera, 0, 0, DoneWatch::Callback, &done), 0);
    EXPECT_EQ(done.calls, 3);
}

TEST_F(CcdBackend, RecordingWritesAnAviMovie)
{
    HANDLE camera = Open(1);
    const std::wstring folder = TestFolder("ccd_movie");
    EXPECT_EQ(api.QM_SetAviCompressor(camera, 5), 10);
    int code = 0;
    ASSERT_EQ(api.QM_SelectAviCompressor(camera, &code), 0);
    EXPECT_EQ(api.QM_SetAviCompressor(camera, code), 0);
    FrameWatch watch(kFrameBytes);
    api.QM_SetFrameCallBack(camera, FrameWatch::Callback, &watch);
    ASSERT_EQ(
        api.QM_StartView(camera, L"Camlora", kChildVisible, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    ASSERT_EQ(api.QM_CaptureToAvi(camera, 1, (folder + L"m.avi").c_str()), 0);
    // Three more frames after the start give the movie something to hold; the file is read only
    // after recording has been stopped.
    ASSERT_TRUE(watch.WaitForFrames(watch.Count() + 3));
    EXPECT_EQ(api.QM_CaptureToAvi(camera, 0, nullptr), 0);
    EXPECT_EQ(api.QM_StopView(camera), 0);
    const std::vector<uint8_t> movie = ReadFile(folder + L"m.avi");
    ASSERT_GT(movie.size(), 12u);
    EXPECT_EQ(std::string(movie.begin(), movie.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(movie.begin() + 8, movie.begin() + 12), "AVI ");
    EXPECT_EQ(api.QM_CaptureToAvi(camera, 1, L""), -1);
    std::filesystem::remove_all(std::filesystem::path(folder));
}

TEST_F(CcdBackend, NullPointersAndUnknownHandlesAreRefused)
{
    // The camera is a valid one, so where it is passed below, -1 comes from the null pointer and
    // not from the handle.
    HANDLE camera = Open(1);
    int number = 1;
    CapInfo info;
    BYTE buffer[16];
    HANDLE opened = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(api.QM_Initialize(L"QM_DEMO", &number, &info, nullptr), -1);
    EXPECT_EQ(api.QM_Initialize(L"QM_DEMO", nullptr, &info, &opened), -1);
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(api.QM_GetTotalDeviceNum(nullptr, nullptr), -1);
    EXPECT_EQ(api.QM_GetFriendlyName(camera, nullptr), -1);
    EXPECT_EQ(api.QM_GetCapInfo(camera, nullptr), -1);
    EXPECT_EQ(api.QM_SetCapInfo(camera, nullptr), -1);
    EXPECT_EQ(api.QM_GetContrastValue(camera, nullptr), -1);
    EXPECT_EQ(api.QM_GetRgbFrame(camera, &info, nullptr, 0), -1);
    EXPECT_EQ(api.QM_GetRgbFrameToJpeg(camera, &info, nullptr, nullptr, 100), -1);
    EXPECT_EQ(api.QM_GetFrameRate(camera, nullptr), -1);
    EXPECT_EQ(api.QM_GetAWBVal(camera, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(api.QM_SelectAviCompressor(camera, nullptr), -1);

    // A made-up handle: each call below returns 1, the code that a closed handle also gives.
    HANDLE stranger = reinterpret_cast<HANDLE>(0x7777);
    int value = 0;
    EXPECT_EQ(api.QM_GetGamma(stranger, &value), 1);
    EXPECT_EQ(api.QM_SetParamFlip(stranger, 0), 1);
    EXPECT_EQ(api.QM_StartView(stranger, L"Camlora", kChildVisible, 0, 0, 1, 1, nullptr, 0), 1);
    // The buffer has only 16 bytes, so this call relies on the handle being refused before a frame
    // is written.
    EXPECT_EQ(api.QM_GetRgbFrame(stranger, &info, buffer, 0), 1);
    EXPECT_EQ(api.QM_SetDoAWB(stranger, 1, 0, nullptr, nullptr), 1);
}

} // namespace
} // namespace backend_tests
