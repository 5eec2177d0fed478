// The device object's entry points of the raw-to-RGB conversion: they convert through the
// pipeline with the device's own colour, flip and filter settings, the colour and flip modes,
// and the crop window per flip mode. The kernels themselves are tested in the pipeline module.
#include "DeviceFixture.h"

#include "pipeline/FramePipeline.h"
#include "pipeline/RawConversion.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace pixlynx::device::test {
namespace {

// The two sizes differ, so swapped width and height show up, and both are below 256, so the crop
// tests can store a column or row number in one byte.
constexpr int kW = 64;
constexpr int kH = 48;

// A prepared device object without a camera: buffers and state, nothing sent.
class PipelineDevice : public TestDevice {
public:
    // Type and colour kind are set before the sensor limits and the buffers are prepared. The
    // check is an EXPECT because a fatal gtest ASSERT returns from its function and cannot be used
    // in a constructor.
    explicit PipelineDevice(int deviceType = 32, int mono = 0)
    {
        SetDeviceType(deviceType);
        SetColorType(mono);
        InitSensorLimits();
        CapInfo info = Record(kW, kH);
        EXPECT_EQ(PrepareDevice(&info), kOk);
    }
    using CBaseDevice::ApplyDefectActions;
    using CBaseDevice::FillFrameState;
    using CBaseDevice::m_bAWBRunning;
    using CBaseDevice::m_nOutHeight;
    using CBaseDevice::m_nOutWidth;
};

// A fixed seed gives the same bytes on each run, since the standard defines the output of mt19937;
// the low 8 bits of each number become one sample.
std::vector<BYTE> RandomRaw(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<BYTE> raw(static_cast<size_t>(width) * height);
    for (BYTE& v : raw) {
        v = static_cast<BYTE>(random() & 0xFF);
    }
    return raw;
}

// One conversion to compare. colorMode is what the host asks for and storedMode what the device
// keeps; they differ when a monochrome camera is asked for a colour mode, as with 0 stored as 2.
struct EntryCase {
    const char* name;
    int deviceType;
    int mono;
    int colorMode;   // set through SetParamColor
    int flipMode;    // set through SetParamFlip
    int colorAdjust; // the Bayer filter kind
    int storedMode;  // the mode the conversion runs with
};

class RawToRgbEntryTest : public ::testing::TestWithParam<EntryCase> {};

// The device's RawToRgb converts with its own fields: the same bytes as the pipeline's base
// conversion with a record written out by hand, for every kind of output and the mono path.
TEST_P(RawToRgbEntryTest, ConvertsWithTheDeviceFields)
{
    const EntryCase& c = GetParam();
    PipelineDevice device(c.deviceType, c.mono);
    ASSERT_EQ(device.SetParamColor(c.colorMode), kOk);
    ASSERT_EQ(device.SetParamFlip(c.flipMode), kOk);
    ASSERT_EQ(device.SetColorAdjust(c.colorAdjust), kOk);
    auto raw = RandomRaw(kW, kH, 7);
    // The conversion may write into its raw input, so the reference run gets its own copy taken
    // beforehand; the last check then compares what both runs left in the raw frames.
    auto reference = raw;
    // Both outputs have room for 24 bits a pixel, even in the 8-bit modes, and start with the same
    // fill. Bytes that neither run writes therefore compare equal, while a write past the picture
    // by one run alone shows as a difference.
    std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3, 0xAB);
    std::vector<BYTE> expected(rgb.size(), 0xAB);
    ASSERT_EQ(device.RawToRgb(kW, kH, rgb.data(), raw.data(), 16, 0), kOk);

    pixlynx::pipeline::ConversionSettings settings;
    settings.colorMode = c.storedMode;
    // Modes 3 and 4 give one byte a pixel, the others three.
    settings.bitCount = c.storedMode == 3 || c.storedMode == 4 ? 8 : 24;
    settings.flipMode = c.flipMode;
    settings.bayerFilter = c.colorAdjust;
    settings.deviceType = c.deviceType;
    settings.mono = c.mono;
    // This follows the requested mode, not the stored one, and needs a colour camera: mode 5 with
    // mono 0 gives 1, anything else 0.
    settings.crosstalkFix = c.colorMode == 5 && c.mono == 0 ? 1 : 0;
    pixlynx::pipeline::BayerSettings bayer;
    ASSERT_EQ(
        pixlynx::pipeline::RawToRgbBase(settings, bayer, kW, kH, expected.data(), reference.data()),
        0);
    EXPECT_EQ(rgb, expected);
    EXPECT_EQ(raw, reference) << "the raw frame is changed alike";
}

// The first field of each case becomes the suffix of its test name, so it must be unique and hold
// only characters gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(Modes, RawToRgbEntryTest,
                         ::testing::Values(EntryCase{"Colour", 32, 0, 0, 0, 0, 0},
                                           EntryCase{"ColourTurnedHalf", 32, 0, 0, 3, 0, 0},
                                           EntryCase{"ColourSharpened", 32, 0, 0, 2, 1, 0},
                                           EntryCase{"ColourAdaptive", 32, 0, 0, 1, 2, 0},
                                           EntryCase{"Enhanced", 32, 0, 1, 1, 0, 1},
                                           EntryCase{"Grey24", 32, 0, 2, 1, 0, 2},
                                           EntryCase{"Grey8", 32, 0, 3, 2, 0, 3},
                                           EntryCase{"Raw", 32, 0, 4, 0, 0, 4},
                                           EntryCase{"Crosstalk", 32, 0, 5, 0, 0, 5},
                                           EntryCase{"MonoCameraStoresGrey", 32, 1, 0, 0, 0, 2},
                                           EntryCase{"MonoPath24", 3, 1, 2, 1, 0, 2},
                                           EntryCase{"MonoPath8", 3, 1, 3, 3, 0, 3}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The frame exports take the device's flip mode, saturation and colour mode.
TEST(FrameExportsEntry, ConvertWithTheDeviceSettings)
{
    PipelineDevice device;
    ASSERT_EQ(device.SetParamFlip(3), kOk);
    ASSERT_EQ(device.SetSaturation(12), kOk);
    ASSERT_EQ(device.SetColorAdjust(1), kOk);
    auto raw = RandomRaw(kW, kH, 9);
    auto reference = raw;
    std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3, 1);
    std::vector<BYTE> expected(rgb.size(), 1);
    // This entry point takes the height before the width, unlike RawToRgb.
    ASSERT_EQ(device.RawFrameToRgb(kH, kW, 0, 0, raw.data(), rgb.data()), kOk);
    pixlynx::pipeline::ConversionSettings settings;
    settings.flipMode = 3;
    settings.bayerFilter = 1;
    pixlynx::pipeline::BayerSettings bayer;
    // The 12 is the saturation set on the device above. The pipeline gets it as an argument, while
    // the device call has none and must use its stored value.
    ASSERT_EQ(pixlynx::pipeline::RawFrameToRgb(settings, bayer, 12, kH, kW, reference.data(),
                                               expected.data()),
              0);
    EXPECT_EQ(rgb, expected);

    ASSERT_EQ(device.SetParamColor(2), kOk);
    auto source = RandomRaw(kW, kH, 10);
    std::vector<BYTE> calibrated(source.size());
    std::vector<BYTE> calibratedReference(source.size());
    ASSERT_EQ(device.GetNewCalibrationRawFrame(kW, kH, 0, 0, 0, 0, source.data(), 20, 12,
                                               calibrated.data()),
              kOk);
    // The leading 2 is the colour mode just set on the device, whose own call has no argument for
    // it; 20 and 12 are passed alike to both.
    ASSERT_EQ(pixlynx::pipeline::GetNewCalibrationRawFrame(2, kW, kH, source.data(), 20, 12,
                                                           calibratedReference.data()),
              0);
    EXPECT_EQ(calibrated, calibratedReference);
}

TEST(RawToRgb, RawModeCopiesAndModesOutsideTheTableAreRefused)
{
    PipelineDevice device;
    ASSERT_EQ(device.SetParamColor(4), kOk);
    EXPECT_EQ(device.GetBitCount(), 8);
    auto raw = RandomRaw(kW, kH, 5);
    // One byte a pixel is enough here because mode 4 has 8 bits: 64 x 48 = 3072 bytes.
    std::vector<BYTE> out(raw.size(), 0);
    ASSERT_EQ(device.RawToRgb(kW, kH, out.data(), raw.data(), 16, 0), kOk);
    EXPECT_EQ(out, raw);

    // These are the values just outside the accepted modes 0 to 5. A refused call must leave both
    // the mode and the bit count as mode 4 set them.
    for (int mode : {6, -1}) {
        EXPECT_EQ(device.SetParamColor(mode), kBadArgument) << mode;
        EXPECT_EQ(device.GetColorMode(), 4) << mode;
        EXPECT_EQ(device.GetBitCount(), 8) << mode;
    }
    // A null output is refused in the first two calls, a null source in the third.
    EXPECT_EQ(device.RawToRgb(kW, kH, nullptr, raw.data(), 16, 0), kBadArgument);
    EXPECT_EQ(device.RawFrameToRgb(kH, kW, 0, 0, raw.data(), nullptr), kBadArgument);
    EXPECT_EQ(device.GetNewCalibrationRawFrame(kW, kH, 0, 0, 0, 0, nullptr, 32, 16, out.data()),
              kBadArgument);
}

TEST(RawToRgb, MonochromeCameraStoresGreyModes)
{
    PipelineDevice device(32, 1);
    // The grey mode is already in place after preparation, before any mode has been set.
    EXPECT_EQ(device.GetColorMode(), 2);
    // The call succeeds for the colour modes, but 2 is stored in their place, so the host has to
    // read the mode back to learn what it gets. Mode 3 below is grey already and is kept.
    for (int mode : {0, 1, 5}) {
        ASSERT_EQ(device.SetParamColor(mode), kOk);
        EXPECT_EQ(device.GetColorMode(), 2) << mode;
        EXPECT_EQ(device.GetBitCount(), 24);
    }
    ASSERT_EQ(device.SetParamColor(3), kOk);
    EXPECT_EQ(device.GetColorMode(), 3);
    EXPECT_EQ(device.GetBitCount(), 8);
}

// The frame pipeline runs with the device's own settings and tables.
TEST(FrameStateEntry, CarriesTheDeviceSettingsAndItsOwnTables)
{
    PipelineDevice device;
    ASSERT_EQ(device.SetColorAdjust(2), kOk);
    ASSERT_EQ(device.SetParamFlip(1), kOk);
    ASSERT_EQ(device.SetParamColor(5), kOk);
    pixlynx::pipeline::FrameSettings settings;
    pixlynx::pipeline::FrameTables tables;
    pixlynx::pipeline::BayerGainTables gains;
    device.FillFrameState(settings, tables, gains);
    EXPECT_EQ(settings.bayerFilter, 2);
    EXPECT_EQ(settings.flipMode, 1);
    EXPECT_EQ(settings.colorMode, 5);
    EXPECT_EQ(settings.crosstalkFix, 1);
    // The addresses are compared, not the contents: the record points at the device's own tables,
    // so it must not be used after the device is gone.
    EXPECT_EQ(tables.colorTone, &device.ColorTone());
    EXPECT_EQ(tables.lightAvg, &device.LightAvg());
    EXPECT_EQ(tables.defects, &device.Defects());
    EXPECT_EQ(tables.sharpness, &device.Sharpness());
    EXPECT_EQ(tables.stripes, &device.Stripes());
    EXPECT_NE(device.Pipeline(), nullptr) << "allocated with the buffers";
}

// A bad-pixel calibration saves the stored capture settings, widens them to the sensor and
// restores them at its end; the hard calibration's points are stored as the camera's.
TEST(DefectActionsEntry, SaveWidenRestoreAndStoreTheHardPoints)
{
    std::vector<DWORD> waits;
    // The hook collects the requested waits. It is installed before the device is built, so a wait
    // during preparation would also be counted, and it is removed at the end because it refers to
    // the local vector.
    SetSleepForTesting([&waits](DWORD ms) { waits.push_back(ms); });
    PipelineDevice device;
    // The window is smaller than the sensor and has offsets, so both the widening and the later
    // restore change each of these fields.
    device.m_CapInfo.Width = 320;
    device.m_CapInfo.Height = 240;
    device.m_CapInfo.HOff = 16;
    device.m_CapInfo.VOff = 8;
    device.m_CapInfo.Exposure = 77;
    pixlynx::pipeline::DefectFrameActions save;
    save.saveCaptureSettings = true;
    device.ApplyDefectActions(save);
    EXPECT_EQ(device.m_CapInfo.Width, static_cast<DWORD>(device.GetMaxWidth()));
    EXPECT_EQ(device.m_CapInfo.Height, static_cast<DWORD>(device.GetMaxHeight()));
    EXPECT_EQ(device.m_CapInfo.HOff, 0u);
    EXPECT_EQ(device.m_CapInfo.VOff, 0u);
    // The exposure is changed between the two calls, so finding 77 afterwards proves that the
    // restore covers it as well as the window.
    device.m_CapInfo.Exposure = 500;

    pixlynx::pipeline::DefectFrameActions end;
    // Both actions are asked for in one call: the points must be stored and the saved settings
    // must come back.
    end.sendHardPoints = true;
    end.restoreCaptureSettings = true;
    const SHORT points[10] = {301, 302, 303, 304, 305, 306, 0, 0, 0, 0};
    std::copy(points, points + 10, end.hardPoints);
    device.ApplyDefectActions(end);
    EXPECT_EQ(device.m_CapInfo.Width, 320u);
    EXPECT_EQ(device.m_CapInfo.Height, 240u);
    EXPECT_EQ(device.m_CapInfo.HOff, 16u);
    EXPECT_EQ(device.m_CapInfo.VOff, 8u);
    EXPECT_EQ(device.m_CapInfo.Exposure, 77u);
    SHORT stored[10] = {};
    ASSERT_EQ(device.GetBadPnt(stored), kOk);
    EXPECT_TRUE(std::equal(stored, stored + 10, points));
    SetSleepForTesting({});
    // The braces make a vector with one element of 1100, not 1100 elements, so exactly one wait is
    // allowed over the whole test.
    EXPECT_EQ(waits, std::vector<DWORD>{1100}) << "the camera takes the points in 1100 ms";
}

// The rectangle expected to be copied, in coordinates of the frame in the buffer, and that frame's
// width, which is 48 instead of 64 for the turned modes.
struct CropCase {
    int flipMode;
    int column, row, width, height, sourceWidth;
};

class CropPerFlipTest : public ::testing::TestWithParam<CropCase> {};

// The window (x 8, y 4, 16 x 8) on a 64 x 48 output, with every pixel holding its coordinates.
TEST_P(CropPerFlipTest, CopiesTheRectangleOfTheFlipMode)
{
    const CropCase& c = GetParam();
    PipelineDevice device;
    ASSERT_EQ(device.SetParamFlip(c.flipMode), kOk);
    ASSERT_EQ(device.MCResolutionShow(1), kOk);
    ASSERT_EQ(device.SetMCResolution(8, 4, 16, 8), kOk);
    // Turning keeps the number of pixels, so the height follows from the width: 3072 / 64 = 48, or
    // 3072 / 48 = 64.
    const int sourceHeight = kW * kH / c.sourceWidth;
    std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3);
    for (int row = 0; row < sourceHeight; ++row) {
        for (int x = 0; x < c.sourceWidth; ++x) {
            const size_t at = (static_cast<size_t>(row) * c.sourceWidth + x) * 3;
            rgb[at] = static_cast<BYTE>(x);
            rgb[at + 1] = static_cast<BYTE>(row);
            rgb[at + 2] = 0;
        }
    }
    // The crop works in place: the window ends up at the start of the same buffer with its rows
    // packed, so the loop below steps by the window's width. Pixel (1, 1) of a window 16 wide is
    // at byte (16 + 1) * 3 = 51.
    ASSERT_EQ(device.CropToMCResolution(rgb.data()), kOk);
    for (int row = 0; row < c.height; ++row) {
        for (int x = 0; x < c.width; ++x) {
            const size_t at = (static_cast<size_t>(row) * c.width + x) * 3;
            ASSERT_EQ(rgb[at], c.column + x);
            ASSERT_EQ(rgb[at + 1], c.row + row);
        }
    }
}

// Mode 1 mirrors the columns, 64 - 8 - 16 = 40, mode 2 the rows, 48 - 4 - 8 = 36, and mode 3 both.
// Modes 4 and 5 swap the axes, so the window is 8 x 16: mode 4 has column 4 and row 40, mode 5
// column 36 and row 8.
INSTANTIATE_TEST_SUITE_P(Flips, CropPerFlipTest,
                         ::testing::Values(CropCase{0, 8, 4, 16, 8, kW},
                                           CropCase{1, kW - 8 - 16, 4, 16, 8, kW},
                                           CropCase{2, 8, kH - 4 - 8, 16, 8, kW},
                                           CropCase{3, kW - 8 - 16, kH - 4 - 8, 16, 8, kW},
                                           CropCase{4, 4, kW - 8 - 16, 8, 16, kH},
                                           CropCase{5, kH - 4 - 8, 8, 8, 16, kH}));

TEST(PipelineHelpers, CropNeedsAShownWindowThatFits)
{
    PipelineDevice device;
    std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3, 3);
    EXPECT_EQ(device.CropToMCResolution(rgb.data()), kNotSupported) << "window not shown";
    ASSERT_EQ(device.MCResolutionShow(1), kOk);
    ASSERT_EQ(device.SetMCResolution(0, 0, kW, kH), kOk);
    // The window still spans 64 columns while the output now has 32, so the crop must check the
    // fit when it runs, not only when the window is set.
    device.m_nOutWidth = kW / 2; // the frame shrank after the window was set
    EXPECT_EQ(device.CropToMCResolution(rgb.data()), kNotSupported);
    // A window of 65 columns does not fit a row of 64, and the result is 0.
    EXPECT_EQ(CBaseDevice::CopyWindow(rgb.data(), rgb.data(), 0, 0, kW + 1, 1, kW, kH, 24), 0);
}

TEST(PipelineHelpers, FlipModeKeepsItsValueWhenRotationBuffersFail)
{
    PipelineDevice device;
    ASSERT_EQ(device.SetParamFlip(1), kOk);
    // Each allocation that asks this hook fails, until the empty function below removes it.
    SetAllocationFailureForTesting([](size_t) { return true; });
    EXPECT_EQ(device.SetParamFlip(4), kNoMemory);
    SetAllocationFailureForTesting({});
    // The mode may change only once the buffers exist; otherwise the device would be left in a
    // turned mode it cannot carry out.
    EXPECT_EQ(device.GetFlipMode(), 1);
    // The other turned mode succeeds once memory is available, so the failed attempt did not block
    // later ones. The picture is then 48 wide and 64 high.
    ASSERT_EQ(device.SetParamFlip(5), kOk);
    int width = 0;
    int height = 0;
    ASSERT_EQ(device.GetImageSize(&width, &height), kOk);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(kH, kW)) << "turned sizes swap";
}

} // namespace
} // namespace pixlynx::device::test
