// The frame pipeline: the order of its steps and their gating, recorded through the trace hook,
// the effects that show the white-balance measuring between the black level and the gains, the
// frame-request order, fast and scalar pixel paths giving the same frame, and refused geometries.
#include "pipeline/FramePipeline.h"
#include "PipelineDevice.h"
#include "pipeline/PixelPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace pp = pixlynx::pipeline;
using Step = pp::FrameStep;

namespace {

using pipelinetest::Frame;
using pipelinetest::RandomBytes;
using Steps = std::vector<Step>;

constexpr int kW = 32;
constexpr int kH = 16;

// The per-device state of one camera at its defaults, with a pipeline sized for it.
struct Device : pipelinetest::PipelineDevice {
    Device() : PipelineDevice(kW, kH) {}
};

// Hooks that record every step; the optional steps have hooks that do nothing.
pp::FrameHooks Recording(Steps& steps)
{
    // The returned hooks keep a reference to steps, so that vector must outlive them. Runs that
    // share the vector add to it until it is cleared.
    pp::FrameHooks hooks;
    hooks.trace = [&steps](Step step) { steps.push_back(step); };
    hooks.autoExposure = [](BYTE*, int, int) {};
    hooks.measureWhiteBalance = [](const BYTE*, int, int) {};
    // Reports done at once, so in the enhanced colour mode one frame is enough for the hardware
    // white balance.
    hooks.hardwareWhiteBalance = [](BYTE*, int, int, int) { return true; };
    // Swaps the size only and leaves the bytes alone, which is enough to follow the new size
    // through the later steps.
    hooks.rotateFrame = [](int& w, int& h, BYTE*) { std::swap(w, h); };
    return hooks;
}

class FramePipelineTest : public ::testing::Test {
protected:
    // The choice of pixel path is global; a test that ends on the scalar form would otherwise pass
    // it on to the tests after it.
    void TearDown() override { pp::SetFastPixelPaths(true); }
};

TEST_F(FramePipelineTest, DefaultSettingsRunOnlyTheStepsThatAreOn)
{
    for (bool fast : {true, false}) {
        pp::SetFastPixelPaths(fast);
        Device device;
        Steps steps;
        pp::FrameSettings s;
        const pp::FrameResult r =
            device.pipeline.Run(s, device.Tables(), Recording(steps), device.Buffers(), kW, kH);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(steps, (Steps{Step::BadPixels, Step::BlackLevel, Step::BayerGains, Step::RawToRgb,
                                Step::LumaChroma}))
            << "fast " << fast;
    }
}

TEST_F(FramePipelineTest, EveryStepRunsInTheDisplayOrder)
{
    for (bool fast : {true, false}) {
        pp::SetFastPixelPaths(fast);
        Device device;
        // These steps are switched on in the device's own objects, not in the frame settings. The
        // reset asks for a flat-field calibration; without it only the correction would run.
        ASSERT_EQ(device.colorTone.SetGamma(30), 0);
        ASSERT_EQ(device.lightAvg.ResetLightAvgTable(), 0);
        ASSERT_EQ(device.lightAvg.EnableLightAvg(TRUE), 0);
        ASSERT_EQ(device.sharpness.SetSharpness(3), 0);
        device.stripes.m_bStripeErasure = 1;
        pp::FrameSettings s;
        s.variant = 2;
        s.deviceType = 3;
        s.highLight = 1;
        s.mirrorTop = 1;
        s.autoExposure = 1;
        // The measurement starts and ends within this frame, so the flat field, which waits while
        // it is going on, still runs.
        s.awbRunning = 1;
        s.flipMode = 4;
        s.lightLevel = 40;
        s.triggerMode = 1;
        s.hdr = 1;
        Steps steps;
        const pp::FrameResult r =
            device.pipeline.Run(s, device.Tables(), Recording(steps), device.Buffers(), kW, kH);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(steps,
                  (Steps{Step::DoubleBrightness, Step::MirrorFills, Step::AutoExposure,
                         Step::BadPixels, Step::BlackLevel, Step::WhiteBalanceMeasure,
                         Step::BayerGains, Step::Gamma, Step::FlatFieldCalibrate, Step::FlatField,
                         Step::Rotate, Step::LightLevel, Step::RawToRgb, Step::LumaChroma,
                         Step::SmoothChroma, Step::Sharpness, Step::Stripes, Step::HdrCurve}))
            << "fast " << fast;
        EXPECT_TRUE(r.clearAwbRunning);
        // Run takes the settings by reference and clears the flag there, besides reporting it in
        // the result.
        EXPECT_EQ(s.awbRunning, 0);
        EXPECT_EQ(r.width, kH) << "the rotation swaps the frame's size";
        EXPECT_EQ(r.height, kW);
    }
}

// set is a plain function pointer, so the lambdas in the table cannot capture anything. name
// becomes part of the test's name and may hold only letters, digits and underscores.
struct GatingCase {
    const char* name;
    void (*set)(pp::FrameSettings&);
    Steps expected;
};

class FramePipelineGatingTest : public ::testing::TestWithParam<GatingCase> {};

TEST_P(FramePipelineGatingTest, StepsSkipWhenOff)
{
    Device device;
    pp::FrameSettings s;
    GetParam().set(s);
    Steps steps;
    device.pipeline.Run(s, device.Tables(), Recording(steps), device.Buffers(), kW, kH);
    EXPECT_EQ(steps, GetParam().expected);
}

// The trace of untouched settings, as the first test pins it. A case that expects this list shows
// that its settings added no step.
const Steps kDefault = {Step::BadPixels, Step::BlackLevel, Step::BayerGains, Step::RawToRgb,
                        Step::LumaChroma};

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePipelineGatingTest,
    ::testing::Values(
        GatingCase{"DoublingNeedsVariant2",
                   [](pp::FrameSettings& s) {
                       // Device type 3 and highLight alone do not start the doubling, as variant
                       // is left at its default.
                       s.deviceType = 3;
                       s.highLight = 1;
                   },
                   kDefault},
        GatingCase{"HdrCurveOnlyInColourMode0",
                   [](pp::FrameSettings& s) {
                       s.hdr = 1;
                       // Colour mode 5 turns off the curve that hdr asks for; in mode 0 the same
                       // flag adds HdrCurve as the last step.
                       s.colorMode = 5;
                   },
                   kDefault},
        GatingCase{"RotationOnlyInFlip4And5", [](pp::FrameSettings& s) { s.flipMode = 3; },
                   kDefault},
        GatingCase{"EightBitOutputSkipsTheColourStage",
                   [](pp::FrameSettings& s) {
                       s.colorMode = 3;
                       s.bitCount = 8;
                       s.hdr = 1;
                   },
                   {Step::BadPixels, Step::BlackLevel, Step::BayerGains, Step::RawToRgb}},
        GatingCase{"SkipFlagRunsNothing", [](pp::FrameSettings& s) { s.skipSteps = 1; }, {}},
        GatingCase{"EnhancedModeWaitsForTheHardwareWhiteBalance",
                   [](pp::FrameSettings& s) {
                       // While the hardware white balance is still at work, neither the measuring
                       // nor the Bayer gains run; its step comes after the conversion to RGB.
                       s.colorMode = 1;
                       s.awbRunning = 1;
                   },
                   {Step::BadPixels, Step::BlackLevel, Step::RawToRgb, Step::HardwareWhiteBalance,
                    Step::LumaChroma}},
        GatingCase{"EnhancedModeMeasuresOnceTheHardwareWhiteBalanceIsDone",
                   [](pp::FrameSettings& s) {
                       s.colorMode = 1;
                       s.awbRunning = 1;
                       // With this flag set the order changes: measuring and gains return to the
                       // raw frame and the hardware step is gone.
                       s.awbDone = 1;
                   },
                   {Step::BadPixels, Step::BlackLevel, Step::WhiteBalanceMeasure, Step::BayerGains,
                    Step::RawToRgb, Step::LumaChroma}}),
    [](const ::testing::TestParamInfo<GatingCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(FramePipelineTest, EnhancedWhiteBalanceSpansTwoFrames)
{
    Device device;
    // One settings object serves both frames, as it carries the state of the white balance from
    // the first to the second.
    pp::FrameSettings s;
    s.colorMode = 1;
    s.awbRunning = 1;
    Steps steps;
    pp::FrameHooks hooks = Recording(steps);
    pp::FrameResult r = device.pipeline.Run(s, device.Tables(), hooks, device.Buffers(), kW, kH);
    EXPECT_EQ(s.awbDone, 1) << "the hardware white balance reported done";
    EXPECT_EQ(s.awbRunning, 1);
    EXPECT_FALSE(r.clearAwbRunning);

    r = device.pipeline.Run(s, device.Tables(), hooks, device.Buffers(), kW, kH);
    EXPECT_TRUE(r.clearAwbRunning);
    EXPECT_TRUE(r.clearAwbDone);
    EXPECT_EQ(s.awbRunning, 0);
    EXPECT_EQ(s.awbDone, 0);
}

// The measuring sees the frame after the black level and before the gains; the flat field waits
// while the white balance still measures.
TEST_F(FramePipelineTest, MeasuringSeesTheBlackLevelledFrameBeforeTheGains)
{
    Device device;
    pp::SensorColorParams params = device.colorTone.Params();
    params.m_nBlkOffset = 50;
    ASSERT_EQ(device.colorTone.SetParams(params), 0);
    // Each gain table gives one value for every input, so an output sample tells which table it
    // went through, and a hook called after the gains would see 200 to 202 instead of 0.
    device.gains.red.fill(200);
    device.gains.green.fill(201);
    device.gains.blue.fill(202);
    std::fill(device.raw.begin(), device.raw.end(), 40); // below the offset: 0 after the level
    Frame seen;
    pp::FrameHooks hooks;
    hooks.measureWhiteBalance = [&seen](const BYTE* raw, int w, int h) {
        // Copied because the same buffer is changed by the gains after the hook returns.
        seen.assign(raw, raw + static_cast<size_t>(w) * h);
    };
    pp::FrameSettings s;
    s.colorMode = 4; // the raw bytes come out unchanged
    s.bitCount = 8;
    s.awbRunning = 1;
    device.pipeline.Run(s, device.Tables(), hooks, device.Buffers(), kW, kH);
    EXPECT_EQ(seen, Frame(static_cast<size_t>(kW) * kH, 0));
    // One byte per sample here: sample 0 is red, sample 1 green, and the second sample of the
    // second row, kW + 1, blue.
    EXPECT_EQ(device.rgb[0], 200);
    EXPECT_EQ(device.rgb[1], 201);
    EXPECT_EQ(device.rgb[kW + 1], 202);
}

TEST_F(FramePipelineTest, FrameRequestOrder)
{
    Device device;
    // No reset here, so no calibration is pending and only the correction can appear.
    ASSERT_EQ(device.lightAvg.EnableLightAvg(TRUE), 0);
    ASSERT_EQ(device.sharpness.SetSharpness(2), 0);
    device.stripes.m_bStripeErasure = 1;
    pp::FrameSettings s;
    // The doubling, the mirror fill and the auto exposure are all switched on, yet a frame request
    // runs none of them.
    s.variant = 2;
    s.deviceType = 3;
    s.highLight = 1;
    s.mirrorLeft = 1;
    s.autoExposure = 1;
    s.awbRunning = 1; // GetFrame never measures, and the flat field waits
    s.flipMode = 5;
    Steps steps;
    const pp::FrameHooks hooks = Recording(steps);
    // The last argument asks for RGB. The trace then ends with the chroma smoothing, which a Run
    // with default settings leaves out.
    pp::FrameResult r =
        device.pipeline.GetFrameConvert(s, device.Tables(), hooks, device.Buffers(), kW, kH, true);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(steps, (Steps{Step::BadPixels, Step::BlackLevel, Step::BayerGains, Step::Rotate,
                            Step::RawToRgb, Step::LumaChroma, Step::SmoothChroma}));
    EXPECT_EQ(s.awbRunning, 1);

    steps.clear();
    // With no white balance running, the flat field now takes its place between the gains and the
    // rotation.
    s.awbRunning = 0;
    r = device.pipeline.GetFrameConvert(s, device.Tables(), hooks, device.Buffers(), kW, kH, false);
    EXPECT_EQ(steps, (Steps{Step::BadPixels, Step::BlackLevel, Step::BayerGains, Step::FlatField,
                            Step::Rotate}))
        << "a raw frame stops after the rotation";

    steps.clear();
    s.cropWindow = {TRUE, 0, 0, 8, 4};
    // The finishing part works on the RGB buffer alone and reports the crop in cropCode, apart
    // from code.
    r = device.pipeline.GetFrameFinish(s, device.Tables(), hooks, device.rgb.data(),
                                       device.rgb.size(), kW, kH);
    EXPECT_EQ(steps, (Steps{Step::Sharpness, Step::Stripes, Step::Crop}));
    EXPECT_EQ(r.cropCode, 0);

    steps.clear();
    // For this device type the crop is refused with 10, and the two steps before it still run.
    s.deviceType = 46;
    r = device.pipeline.GetFrameFinish(s, device.Tables(), hooks, device.rgb.data(),
                                       device.rgb.size(), kW, kH);
    EXPECT_EQ(steps, (Steps{Step::Sharpness, Step::Stripes}));
    EXPECT_EQ(r.cropCode, 10);
}

TEST_F(FramePipelineTest, TheModelsConversionReplacesTheBaseOne)
{
    Device device;
    int calls = 0;
    pp::FrameHooks hooks;
    // The hook's return value becomes the result code, here 7, and the other hooks are left empty.
    hooks.rawToRgb = [&calls](int, int, BYTE*, BYTE*) {
        ++calls;
        return 7;
    };
    pp::FrameSettings s;
    const pp::FrameResult r =
        device.pipeline.Run(s, device.Tables(), hooks, device.Buffers(), kW, kH);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.code, 7);
}

// set gets the device as well, since gamma, gains and sharpness live in its objects and not in the
// frame settings.
struct PathCase {
    const char* name;
    void (*set)(pp::FrameSettings&, Device&);
};

class FastScalarTest : public ::testing::TestWithParam<PathCase> {
protected:
    void TearDown() override { pp::SetFastPixelPaths(true); }
};

// The same frame through the AVX2, SSSE3 and SSE2-only paths with the fused and computed steps
// and through the step-by-step scalar kernels gives the same raw and RGB bytes.
TEST_P(FastScalarTest, FastAndScalarPathsGiveTheSameFrame)
{
    // Scalar comes first because output 0 is the reference that the three vector levels are
    // compared with.
    constexpr pp::PixelPathLevel kLevels[] = {pp::PixelPathLevel::Scalar, pp::PixelPathLevel::Sse2,
                                              pp::PixelPathLevel::Ssse3, pp::PixelPathLevel::Avx2};
    Frame outputs[4][2];
    for (int i = 0; i < 4; ++i) {
        pp::SetPixelPathLimit(kLevels[i]);
        Device device;
        pp::FrameSettings s;
        GetParam().set(s, device);
        // The fixed seed gives every level the same random frame; a new device per level keeps one
        // run from feeding the next.
        device.raw = RandomBytes(device.raw.size(), 77);
        const pp::FrameResult r =
            device.pipeline.Run(s, device.Tables(), pp::FrameHooks{}, device.Buffers(), kW, kH);
        ASSERT_EQ(r.code, 0);
        outputs[i][0] = device.raw;
        outputs[i][1] = device.rgb;
    }
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(outputs[0][0], outputs[i][0]) << "level " << static_cast<int>(kLevels[i]);
        EXPECT_EQ(outputs[0][1], outputs[i][1]) << "level " << static_cast<int>(kLevels[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FastScalarTest,
    ::testing::Values(PathCase{"Defaults", [](pp::FrameSettings&, Device&) {}},
                      PathCase{"GammaGainsAndContrast",
                               [](pp::FrameSettings&, Device& d) {
                                   d.colorTone.SetGamma(5);
                                   d.colorTone.SetContrastValue(24, 0);
                                   d.colorTone.SetSaturation(14);
                                   for (int i = 0; i < 256; ++i) {
                                       // Without the cap, entry 171 would be 171 x 3 / 2 = 256 and
                                       // wrap to 0 in a byte.
                                       d.gains.red[i] = static_cast<BYTE>(std::min(255, i * 3 / 2));
                                       d.gains.blue[i] = static_cast<BYTE>(i / 2);
                                   }
                               }},
                      PathCase{"TriggerModeSmoothsChroma",
                               [](pp::FrameSettings& s, Device&) { s.triggerMode = 1; }},
                      PathCase{"EnhancedMirroredWithSharpness",
                               [](pp::FrameSettings& s, Device& d) {
                                   s.colorMode = 1;
                                   s.flipMode = 1;
                                   d.sharpness.SetSharpness(5);
                               }},
                      PathCase{"GreyUpsideDownBrighter",
                               [](pp::FrameSettings& s, Device&) {
                                   s.colorMode = 2;
                                   s.flipMode = 2;
                                   s.lightLevel = 50;
                               }},
                      PathCase{"CrosstalkHdrBothFlips",
                               [](pp::FrameSettings& s, Device&) {
                                   s.colorMode = 5;
                                   s.crosstalkFix = 1;
                                   s.flipMode = 3;
                                   s.bayerFilter = 2;
                               }},
                      PathCase{"HdrCurve", [](pp::FrameSettings& s, Device&) { s.hdr = 1; }},
                      PathCase{"ModelLumaCurveAndHugeMatrix",
                               [](pp::FrameSettings&, Device& d) {
                                   pp::ByteLut curve{};
                                   for (int i = 0; i < 256; ++i) {
                                       // A falling curve from 255 down to 255 - 127 = 128, so it
                                       // cannot be mistaken for the identity and stays within a
                                       // byte.
                                       curve[i] = static_cast<BYTE>(255 - i / 2);
                                   }
                                   d.colorTone.SetLumaCurve(curve);
                                   // Both coefficients sit at the lowest 16-bit value; together
                                   // they make -65536, which no longer fits 16 bits, so this
                                   // checks that the vector arithmetic behaves like the scalar one
                                   // at the extreme.
                                   d.colorTone.SetCoefficient(pp::MatrixCoefficient::Gg, -32768);
                                   d.colorTone.SetCoefficient(pp::MatrixCoefficient::Gr, -32768);
                               }},
                      PathCase{"MeasuringFrame",
                               [](pp::FrameSettings& s, Device& d) {
                                   // No measuring hook is set, so the flag on its own must not
                                   // make the levels differ.
                                   s.awbRunning = 1;
                                   d.colorTone.SetGamma(28);
                               }}),
    [](const ::testing::TestParamInfo<PathCase>& param) { return std::string(param.param.name); });

// Refused frames leave both buffers as they were.
TEST_F(FramePipelineTest, FramesThatDoNotFitAreRefusedBeforeAnyStep)
{
    struct Case {
        const char* name;
        int width;
        int height;
        size_t rawBytes;
        size_t rgbBytes;
    };
    // 512 samples, so the RGB buffer needs 1536 bytes. The larger case is 64 x 20 = 1280 samples
    // and its buffers would hold that, so the refusal comes from the size the pipeline was
    // allocated for.
    const size_t raw = static_cast<size_t>(kW) * kH;
    const Case cases[] = {
        {"raw buffer one short", kW, kH, raw - 1, raw * 3},
        {"rgb buffer one short", kW, kH, raw, raw * 3 - 1},
        {"larger than allocated", kW * 2, kH + 4, raw * 4, raw * 12},
        {"zero width", 0, kH, raw, raw * 3},
        {"negative height", kW, -2, raw, raw * 3},
    };
    for (const Case& c : cases) {
        Device device;
        // The vectors are exactly as long as the sizes passed on, and the fill values 3 and 4
        // reveal any write.
        Frame rawBuffer(std::max<size_t>(c.rawBytes, 1), 3);
        Frame rgbBuffer(std::max<size_t>(c.rgbBytes, 1), 4);
        const pp::FrameBuffers buffers{rawBuffer.data(), c.rawBytes, rgbBuffer.data(), c.rgbBytes};
        Steps steps;
        pp::FrameSettings s;
        EXPECT_EQ(
            device.pipeline.Run(s, device.Tables(), Recording(steps), buffers, c.width, c.height)
                .code,
            -1)
            << c.name;
        EXPECT_EQ(device.pipeline
                      .GetFrameConvert(s, device.Tables(), Recording(steps), buffers, c.width,
                                       c.height, true)
                      .code,
                  -1)
            << c.name;
        // An empty trace shows that the refusal comes before the first step.
        EXPECT_TRUE(steps.empty()) << c.name;
        EXPECT_EQ(rawBuffer, Frame(rawBuffer.size(), 3)) << c.name;
        EXPECT_EQ(rgbBuffer, Frame(rgbBuffer.size(), 4)) << c.name;
    }

    pp::FramePipeline unallocated;
    Device device;
    pp::FrameSettings s;
    EXPECT_EQ(unallocated.Run(s, device.Tables(), {}, device.Buffers(), kW, kH).code, -1);
    EXPECT_EQ(unallocated.Allocate(0, 10), -1);
    // 4 x 4 = 16 samples would fit in 100 bytes, so the null pointer is the only reason left to
    // refuse.
    const pp::FrameBuffers nullRaw{nullptr, 100, device.rgb.data(), device.rgb.size()};
    EXPECT_EQ(device.pipeline.Run(s, device.Tables(), {}, nullRaw, 4, 4).code, -1);
}

TEST_F(FramePipelineTest, ARotationThatOutgrowsTheBuffersStopsTheFrame)
{
    Device device;
    pp::FrameHooks hooks;
    hooks.rotateFrame = [](int& w, int& h, BYTE*) {
        // 32 x 16 becomes 128 x 64 = 8192 samples, far beyond both buffers. The size therefore has
        // to be checked again after the rotation, before the conversion writes any RGB.
        w *= 4;
        h *= 4;
    };
    pp::FrameSettings s;
    s.flipMode = 4;
    // Only the RGB buffer is kept for comparison: the steps before the rotation may already have
    // changed the raw one.
    const Frame rgbBefore = device.rgb;
    EXPECT_EQ(device.pipeline.Run(s, device.Tables(), hooks, device.Buffers(), kW, kH).code, -1);
    EXPECT_EQ(device.rgb, rgbBefore);
}

TEST_F(FramePipelineTest, FrameFromTheDisplayIsSmoothedOnACopy)
{
    Device device;
    // Random bytes differ from neighbour to neighbour, so the smoothing has to change something.
    const Frame display = RandomBytes(static_cast<size_t>(kW) * kH * 3, 4);
    Frame out(display.size(), 0);
    ASSERT_EQ(device.pipeline.GetFrameFromDisplay(display.data(), out.data(), kW, kH), 0);
    EXPECT_NE(out, display);
    EXPECT_EQ(device.pipeline.GetFrameFromDisplay(nullptr, out.data(), kW, kH), -1);
    EXPECT_EQ(device.pipeline.GetFrameFromDisplay(display.data(), nullptr, kW, kH), -1);
    // Wider than the pipeline was allocated for, and larger than both vectors here, so it must be
    // refused before anything is read.
    EXPECT_EQ(device.pipeline.GetFrameFromDisplay(display.data(), out.data(), kW * 4, kH), -1);
}

} // namespace
