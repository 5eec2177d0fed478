// The YUV camera over a simulated camera: the settings image it sends (gain bytes, global gain,
// line length, exposure), its EEPROM, read and written whole in the camera every time, the
// colour steps of its picture, its white balance and exposure steps, the crop of its display
// step and its return after an unplug.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CQM130SC_YUV.h"
#include "models/Yuv422.h"
#include "pipeline/BayerCorrections.h"
#include "pixusb/PixusbIoctl.h"
#include "protocol/ByteOrder.h"
#include "protocol/DeviceTypes.h"
#include "protocol/SettingsImage.h"
#include "testsupport/TempDir.h"
#include "usbsim/CameraConfig.h"

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>
#include <vector>

namespace pixlynx::device::test {
namespace {

namespace protocol = pixlynx::protocol;
namespace models = pixlynx::models;

// The model with its driver requests scripted when a script is set.
class TestYuv : public CQM130SC_YUV {
public:
    using CQM130SC_YUV::m_bTriggerMode;
    using CQM130SC_YUV::m_GainTables;
    using CQM130SC_YUV::m_LightAvg;
    using CQM130SC_YUV::m_OutputRgb;

    struct Reply {
        const BYTE* frame;
        DWORD bytes;
    };
    int RequestDriverFrame(PixusbFrameAddress* reply, DWORD* bytes) override
    {
        if (script.empty()) {
            return CQM130SC_YUV::RequestDriverFrame(reply, bytes);
        }
        const Reply next = script.front();
        script.pop_front();
        reply->address = reinterpret_cast<uintptr_t>(next.frame);
        *bytes = next.bytes;
        return 0;
    }
    void ReleaseDriverFrame(const PixusbFrameAddress& reply) override
    {
        released.push_back(reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(reply.address)));
    }

    std::deque<Reply> script;
    std::vector<const BYTE*> released;
};

class YuvCamera : public DeviceFixture {
protected:
    void TearDown() override
    {
        model.reset();
        DeviceFixture::TearDown();
    }
    TestYuv* OpenYuv(usbsim::CameraConfig config = {})
    {
        camera = Plug(config);
        int result = -100;
        model = Open<TestYuv>(protocol::kTypeQM130ScYuv, 1, Record(640, 480), &result);
        EXPECT_EQ(result, kOk);
        NewBlocks(camera);
        TakeWaits();
        return model.get();
    }
    // The model opened and set to a window of width x height.
    TestYuv* OpenAt(int width, int height, DWORD exposure = 100, BYTE gain = 32)
    {
        TestYuv* yuv = OpenYuv();
        CapInfo info = Record(DWORD(width), DWORD(height), exposure, gain);
        EXPECT_EQ(yuv->SetCapInfo(nullptr, &info), kOk);
        return yuv;
    }
    // The picture of a frame request on the frame (one the driver gives).
    const BYTE* Fetch(std::vector<BYTE> frame)
    {
        model->script = {{frame.data(), DWORD(frame.size())}};
        std::vector<BYTE> raw(frame.size());
        BYTE* buffer = raw.data();
        EXPECT_EQ(model->GetFrame(model->GetDriverHandle(), &buffer, 1), kOk);
        return model->m_OutputRgb.Data();
    }
    // The one settings block that the call sent.
    Block SentSettings()
    {
        const auto blocks = NewBlocks(camera);
        EXPECT_EQ(blocks.size(), 1u);
        return blocks.empty() ? Block{} : blocks.back();
    }

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<TestYuv> model;
};

// A frame of width x height whose pairs change along the row and down the frame.
std::vector<BYTE> VariedFrame(int width, int height)
{
    std::vector<BYTE> frame(2 * size_t(width) * size_t(height));
    for (size_t i = 0; i < frame.size(); ++i) {
        const bool luma = i % 2 == 0;
        frame[i] = static_cast<BYTE>(luma ? 30 + (7 * i) % 200 : 90 + (13 * i) % 80);
    }
    return frame;
}

// A frame whose every pair is (y, cr, y, cb).
std::vector<BYTE> FlatFrame(int width, int height, BYTE y, BYTE cr, BYTE cb)
{
    std::vector<BYTE> frame(2 * size_t(width) * size_t(height));
    for (size_t i = 0; i < frame.size(); i += 4) {
        frame[i] = frame[i + 2] = y;
        frame[i + 1] = cr;
        frame[i + 3] = cb;
    }
    return frame;
}

// The repaired frame converted by flip mode, as the picture's steps receive it.
std::vector<BYTE> Converted(std::vector<BYTE> frame, int width, int height, int flipMode = 0)
{
    models::RepairYuvFrame(frame.data(), width, height);
    std::vector<BYTE> bgr(3 * size_t(width) * size_t(height));
    EXPECT_TRUE(models::ConvertYuvToBgr(frame.data(), width, height, bgr.data(), flipMode));
    return bgr;
}

TEST_F(YuvCamera, SettingsImageGainsLineLengthAndExposure)
{
    TestYuv* yuv = OpenYuv();
    struct Case {
        BYTE gain;
        DWORD exposure;
        BYTE sentGain;
        uint16_t sentExposure;
    };
    for (const Case& c : {Case{0, 0, 1, 0}, Case{200, 0x12345, 127, 0x2345}, Case{40, 7, 40, 7},
                          Case{127, 1, 127, 1}}) {
        SCOPED_TRACE(int(c.gain));
        CapInfo info = Record(320, 240, c.exposure, c.gain);
        info.Gain[1] = 3;
        info.Gain[2] = 4;
        yuv->ApplyCaptureSettings(info);
        const Block sent = SentSettings();
        EXPECT_EQ((std::array<BYTE, 3>{sent[36], sent[37], sent[38]}),
                  (std::array<BYTE, 3>{c.sentGain, c.sentGain, c.sentGain}));
        EXPECT_EQ(protocol::GetU32(sent.data(), protocol::IMAGE_WIDTH_OFFSET), 640u);
        EXPECT_EQ(protocol::GetU32(sent.data(), protocol::IMAGE_HEIGHT_OFFSET), 240u);
        EXPECT_EQ(protocol::GetU16(sent.data(), protocol::IMAGE_EXPOSURE_OFFSET), c.sentExposure);
    }
}

TEST_F(YuvCamera, GlobalGainInTheGainCodeByte)
{
    TestYuv* yuv = OpenYuv();
    for (auto [set, stored] : {std::pair{9, 7}, {3, 3}, {-2, 0}, {7, 7}}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(yuv->SetGolbalGain(set), kOk);
        EXPECT_EQ(SentSettings()[protocol::IMAGE_GAIN_CODE_OFFSET], stored);
        int value = -1;
        EXPECT_EQ(yuv->GetGolbalGain(&value), kOk);
        EXPECT_EQ(value, stored);
    }
    EXPECT_EQ(yuv->GetGolbalGain(nullptr), kBadHandle);
    // A later capture record keeps the global gain.
    yuv->ApplyCaptureSettings(Record(320, 240));
    EXPECT_EQ(SentSettings()[protocol::IMAGE_GAIN_CODE_OFFSET], 7);
}

TEST_F(YuvCamera, ColourModesAndTheirBitCounts)
{
    TestYuv* yuv = OpenYuv();
    struct Case {
        int mode;
        int result;
        int bits;
    };
    for (const Case& c : {Case{3, kOk, 8}, Case{1, kNotSupported, 8}, Case{4, kNotSupported, 8},
                          Case{0, kOk, 24}, Case{3, kOk, 8}, Case{5, kOk, 24}, Case{2, kOk, 24}}) {
        EXPECT_EQ(yuv->SetParamColor(c.mode), c.result) << c.mode;
        EXPECT_EQ(yuv->GetBitCount(), c.bits) << c.mode;
        if (c.result == kOk) {
            EXPECT_EQ(yuv->GetColorMode(), c.mode);
        }
    }
}

TEST_F(YuvCamera, BlankingStoredWithoutLimits)
{
    TestYuv* yuv = OpenYuv();
    EXPECT_EQ(yuv->SetHBlank(3000), kOk);
    EXPECT_EQ(protocol::GetU16(SentSettings().data(), protocol::IMAGE_HBLANK_OFFSET), 3000);
    EXPECT_EQ(yuv->SetVBlank(1), kOk);
    EXPECT_EQ(protocol::GetU16(SentSettings().data(), protocol::IMAGE_VBLANK_OFFSET), 1);
}

TEST_F(YuvCamera, EepromWholeInTheCameraWithoutCache)
{
    usbsim::CameraConfig config;
    config.eeprom.fill(0x5A);
    TestYuv* yuv = OpenYuv(config);
    std::array<BYTE, EEPROM_USER_SIZE> written{};
    std::iota(written.begin(), written.end(), BYTE{1});
    ASSERT_EQ(yuv->EEProm_Set(written.data()), kOk);
    // Four writes and nothing read first; block 4 carries user bytes 180-239.
    EXPECT_EQ(NewBlocks(camera).size(), 4u);
    EXPECT_EQ(usbsim::StateOf(*camera).eeprom, written);
    EXPECT_TRUE(TakeWaits().empty());

    // Every read goes to the camera.
    for (int round = 0; round < 2; ++round) {
        std::array<BYTE, EEPROM_USER_SIZE> read{};
        ASSERT_EQ(yuv->EEProm_Get(read.data()), kOk);
        EXPECT_EQ(read, written);
        EXPECT_EQ(NewBlocks(camera).size(), 4u) << round;
    }

    const BYTE tail[5] = {9, 8, 7, 6, 5};
    ASSERT_EQ(yuv->EEProm_SetByte(235, 5, tail), kOk);
    std::copy(tail, tail + 5, written.begin() + 235);
    EXPECT_EQ(usbsim::StateOf(*camera).eeprom, written);
    BYTE back[6] = {};
    ASSERT_EQ(yuv->EEProm_GetByte(234, 6, back), kOk);
    EXPECT_EQ(std::vector<BYTE>(back, back + 6),
              std::vector<BYTE>(written.begin() + 234, written.end()));
    EXPECT_EQ(yuv->EEProm_GetByte(236, 5, back), kBadArgument);
    EXPECT_EQ(yuv->EEProm_SetByte(-1, 1, tail), kBadArgument);
    EXPECT_EQ(yuv->EEProm_Set(nullptr), kBadArgument);

    yuv->m_bTriggerMode = 1;
    EXPECT_EQ(yuv->EEProm_Set(written.data()), kNotSupported);
    EXPECT_EQ(yuv->EEProm_Get(written.data()), kNotSupported);
    EXPECT_EQ(yuv->EEProm_SetByte(0, 1, tail), kNotSupported);
    EXPECT_EQ(yuv->EEProm_GetByte(0, 1, back), kNotSupported);
    NewBlocks(camera);
}

// A frame longer than the sensor's is a miss: released and fetched again; the next whole frame
// goes to the caller as it came and its picture is the conversion of the repaired frame.
TEST_F(YuvCamera, FrameRequestSkipsAnOversizedFrameAndConverts)
{
    TestYuv* yuv = OpenYuv();
    constexpr int kW = 8;
    constexpr int kH = 4;
    CapInfo info = Record(kW, kH);
    ASSERT_EQ(yuv->SetCapInfo(nullptr, &info), kOk);
    std::vector<BYTE> frame(2 * kW * kH);
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<BYTE>(i % 4 == 0 || i % 4 == 2 ? 40 + 5 * i : 120 + i % 16);
    }
    std::vector<BYTE> big = frame;
    const DWORD maxBytes = 2u * 1280u * 1024u;
    yuv->script = {{big.data(), maxBytes + 1}, {frame.data(), DWORD(frame.size())}};
    const std::vector<BYTE> sent = frame;
    std::vector<BYTE> raw(frame.size());
    BYTE* buffer = raw.data();
    ASSERT_EQ(yuv->GetFrame(yuv->GetDriverHandle(), &buffer, 1), kOk);
    EXPECT_EQ(yuv->released, (std::vector<const BYTE*>{big.data(), frame.data()}));
    EXPECT_EQ(raw, sent);

    std::vector<BYTE> repaired = sent;
    models::RepairYuvFrame(repaired.data(), kW, kH);
    std::vector<BYTE> expected(3 * kW * kH);
    int w = kW;
    int h = kH;
    ASSERT_TRUE(models::ConvertYuvToBgr(repaired.data(), w, h, expected.data(), 0));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), yuv->m_OutputRgb.Data()));
}

// The flat-field calibration of a YUV frame: every luma entry m x 64 / Y with m the mean luma of
// the centre half (Y 0 as 1), every chroma entry 64, and the whole table of the sensor written.
TEST_F(YuvCamera, FlatFieldCalibrationOnLuma)
{
    TestYuv* yuv = OpenYuv();
    constexpr int kW = 8;
    constexpr int kH = 4;
    CapInfo info = Record(kW, kH);
    ASSERT_EQ(yuv->SetCapInfo(nullptr, &info), kOk);
    testsupport::TempDir dir;
    yuv->m_LightAvg.SetDefaultFile(dir.WidePath("15_qm.lvf"));
    ASSERT_EQ(yuv->m_LightAvg.ResetLightAvgTable(), kOk);
    std::vector<BYTE> frame(2 * kW * kH, 128);
    for (int i = 0; i < kW * kH; ++i) {
        frame[2 * size_t(i)] = static_cast<BYTE>(i < kW ? 0 : 20 + 3 * i);
    }
    // Rows 1 and 2, columns 2 to 5: the centre half, whose lumas are 20 + 3 i.
    int sum = 0;
    for (int y = 1; y < 3; ++y) {
        for (int x = 2; x < 6; ++x) {
            sum += 20 + 3 * (y * kW + x);
        }
    }
    const int mean = sum / 8;
    const std::vector<BYTE> sent = frame;
    yuv->script = {{frame.data(), DWORD(frame.size())}};
    std::vector<BYTE> raw(frame.size());
    BYTE* buffer = raw.data();
    ASSERT_EQ(yuv->GetFrame(yuv->GetDriverHandle(), &buffer, 1), kOk);
    EXPECT_FALSE(yuv->m_LightAvg.CalibrationRequested());
    const std::vector<SHORT> table = yuv->m_LightAvg.Snapshot();
    for (int i = 0; i < kW * kH; ++i) {
        const int luma = std::max<int>(sent[2 * size_t(i)], 1);
        EXPECT_EQ(table[2 * size_t(i)], mean * 64 / luma) << i;
        EXPECT_EQ(table[2 * size_t(i) + 1], 64) << i;
    }
    EXPECT_EQ(dir.ReadFile("15_qm.lvf").size(), size_t(1024 + 2) * 1280 * 3);
}

// The values an adjustment callback was given.
struct AdjustReports {
    std::vector<std::pair<int, int>> values;
    static int CALLBACK Keep(int value1, int value2, void* context)
    {
        static_cast<AdjustReports*>(context)->values.emplace_back(value1, value2);
        return 0;
    }
};

// The chroma white balance on every second frame: red high and green low in the first value,
// blue high and the exposure low in the second; the mark only with the mark flag; a balanced
// frame ends the white balance.
TEST_F(YuvCamera, ChromaWhiteBalanceOnEverySecondFrame)
{
    TestYuv* yuv = OpenYuv();
    constexpr int kW = 128;
    constexpr int kH = 100;
    CapInfo info = Record(kW, kH, 0x12345, 40);
    ASSERT_EQ(yuv->SetCapInfo(nullptr, &info), kOk);
    AdjustReports reports;
    ASSERT_EQ(yuv->SetDoAWB(1, AdjustReports::Keep, &reports), kOk);
    const auto FrameOf = [](BYTE cr, BYTE cb) {
        std::vector<BYTE> frame(2 * kW * kH);
        for (size_t i = 0; i < frame.size(); i += 4) {
            frame[i] = frame[i + 2] = 100;
            frame[i + 1] = cr;
            frame[i + 3] = cb;
        }
        return frame;
    };
    for (bool mark : {true, false}) {
        SCOPED_TRACE(mark);
        ASSERT_EQ(yuv->SetShowAutoMark(mark ? 1 : 0), kOk);
        reports.values.clear();
        for (int call = 0; call < 2; ++call) {
            std::vector<BYTE> frame = FrameOf(120, 128);
            yuv->DisplayFrame(frame.data(), kW, kH, 0);
            // The mark's first byte: row 50, position 2 x width - 199 (a Cr byte).
            EXPECT_EQ(frame[50 * 2 * kW + 2 * kW - 199], mark && call == 1 ? 170 : 120) << call;
        }
        // Red rises by one on each measuring frame: 41, then 42; green and blue stay 40.
        ASSERT_EQ(reports.values.size(), 1u);
        const int red = mark ? 41 : 42;
        EXPECT_EQ(reports.values[0].first, red << 16 | 40);
        EXPECT_EQ(reports.values[0].second, 40 << 16 | 0x2345);
    }
    std::vector<BYTE> balanced = FrameOf(128, 128);
    for (int call = 0; call < 2; ++call) {
        yuv->DisplayFrame(balanced.data(), kW, kH, 0);
    }
    EXPECT_EQ(yuv->IsAWBRunning(), 0);

    // A red gain at its top cannot rise further: the balance ends there too.
    CapInfo top = Record(kW, kH, 0x12345, 127);
    ASSERT_EQ(yuv->SetCapInfo(nullptr, &top), kOk);
    ASSERT_EQ(yuv->SetDoAWB(1, AdjustReports::Keep, &reports), kOk);
    for (int call = 0; call < 2; ++call) {
        std::vector<BYTE> reddish = FrameOf(120, 128);
        yuv->DisplayFrame(reddish.data(), kW, kH, 0);
    }
    EXPECT_EQ(yuv->IsAWBRunning(), 0);
}

// The picture's colour steps after the conversion, in their order: the damping and tone steps over
// the picture's bytes (three a pixel) in colour mode 5 or with HDR, the filter of the
// colour-adjust setting, the grey of colour modes 2 and 3.
TEST_F(YuvCamera, PictureStepsAfterTheConversion)
{
    constexpr int kW = 8;
    constexpr int kH = 6;
    TestYuv* yuv = OpenAt(kW, kH);
    struct Case {
        int filter;
        int colourMode;
        int hdr;
    };
    const std::vector<BYTE> plain = Converted(VariedFrame(kW, kH), kW, kH);
    for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 0}, Case{0, 5, 0}, Case{0, 0, 1}, Case{1, 2, 0},
                          Case{2, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << c.filter << " " << c.colourMode << " " << c.hdr);
        ASSERT_EQ(yuv->SetParamColor(c.colourMode), kOk);
        ASSERT_EQ(yuv->SetColorAdjust(c.filter), kOk);
        ASSERT_EQ(yuv->SetHDR(c.hdr), kOk);
        std::vector<BYTE> expected = plain;
        pipeline::BayerSettings bayer;
        bayer.m_bCrosstalkFix = c.colourMode == 5;
        bayer.m_bHDR = c.hdr;
        pipeline::CorrectBayerPixels1(expected.data(), 3 * kW, kH, bayer);
        pipeline::CorrectBayerTone2(expected.data(), 3 * kW, kH, bayer);
        if (c.filter == 1) {
            models::SharpenBgr(kW, kH, expected.data());
        } else if (c.filter == 2) {
            models::BoostBgr(kW, kH, expected.data(), bayer);
        }
        size_t bytes = expected.size();
        for (size_t i = 0; (c.colourMode == 2 || c.colourMode == 3) && i < size_t(kW * kH); ++i) {
            const int sum = expected[3 * i] + expected[3 * i + 1] + expected[3 * i + 2];
            const BYTE grey = static_cast<BYTE>((sum >> 6) + (sum >> 4) + (sum >> 2));
            if (c.colourMode == 2) {
                std::fill_n(expected.begin() + 3 * ptrdiff_t(i), 3, grey);
            } else {
                expected[i] = grey;
                bytes = size_t(kW * kH);
            }
        }
        expected.resize(bytes);
        ASSERT_NE(expected, std::vector<BYTE>(plain.begin(), plain.begin() + ptrdiff_t(bytes)));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Fetch(VariedFrame(kW, kH))));
    }
}

// The software white balance of a frame request: each channel's table takes its mean over the
// picture (or the region) to the largest of the three, once; then it is off.
TEST_F(YuvCamera, WhiteBalanceOnThePictureScalesEachChannelToTheLargestMean)
{
    constexpr int kW = 8;
    constexpr int kH = 6;
    TestYuv* yuv = OpenAt(kW, kH);
    // A user band does not move this balance's target.
    ASSERT_EQ(yuv->SetAELightParam(60, 50, 0), kOk);
    const auto Picture = [&](std::vector<BYTE> frame) {
        const BYTE* picture = Fetch(std::move(frame));
        return std::vector<BYTE>(picture, picture + 3 * kW * kH);
    };
    AdjustReports reports;
    ASSERT_EQ(yuv->SetDoAWB(1, AdjustReports::Keep, &reports), kOk);
    const std::vector<BYTE> bgr = Converted(FlatFrame(kW, kH, 120, 150, 110), kW, kH);
    const int largest = *std::max_element(bgr.begin(), bgr.begin() + 3);
    ASSERT_NE(bgr[0], bgr[2]) << "a coloured frame";
    const std::vector<BYTE> balanced = Picture(FlatFrame(kW, kH, 120, 150, 110));
    EXPECT_EQ(balanced, std::vector<BYTE>(balanced.size(), BYTE(largest)));
    EXPECT_EQ(yuv->IsAWBRunning(), 0);
    EXPECT_EQ(reports.values.size(), 1u);
    // Off now: the next frame keeps the tables.
    EXPECT_EQ(Picture(FlatFrame(kW, kH, 120, 150, 110)), balanced);

    // In a region over the left pairs only, the left half becomes grey, the right does not.
    for (auto& table : yuv->m_GainTables) {
        std::iota(table.begin(), table.end(), BYTE{0});
    }
    std::vector<BYTE> halves = FlatFrame(kW, kH, 120, 150, 110);
    const std::vector<BYTE> right = FlatFrame(kW, kH, 100, 110, 150);
    std::copy(right.begin(), right.end(), halves.begin());
    for (int y = 0; y < kH; ++y) {
        std::copy_n(right.begin() + 2 * kW * y + kW, kW, halves.begin() + 2 * kW * y + kW);
        std::copy_n(FlatFrame(kW, kH, 120, 150, 110).begin(), kW, halves.begin() + 2 * kW * y);
    }
    ASSERT_EQ(yuv->SetDoAWBInRegion(1, nullptr, nullptr, 1, 1, 3, 5), kOk);
    const std::vector<BYTE> region = Picture(halves);
    EXPECT_EQ(region[3 * kW * 2], region[3 * kW * 2 + 2]) << "left: grey";
    EXPECT_NE(region[3 * kW * 2 + 3 * 6], region[3 * kW * 2 + 3 * 6 + 2]) << "right: not";
}

// The region step on the first lumas of a YUV frame: the AE level's band whatever the user band,
// the YUV mark, and at the end neither light-period rounding nor a region reset.
TEST_F(YuvCamera, RegionExposureStepOnTheLuma)
{
    constexpr int kW = 128;
    constexpr int kH = 100;
    TestYuv* yuv = OpenAt(kW, kH, 1000, 40);
    AdjustReports reports;
    ASSERT_EQ(yuv->SetDoAEInRegion(1, AdjustReports::Keep, &reports, 0, 1, 100, 99), kOk);
    // A band of 900..1200 tenths that holds the frame, and a light period of 20 ms.
    ASSERT_EQ(yuv->SetAELightParam(120, 90, 50), kOk);
    const auto Exposure = [&] {
        CapInfo now{};
        yuv->GetCapInfo(yuv->GetDriverHandle(), &now);
        return int(now.Exposure);
    };
    std::vector<BYTE> dim = FlatFrame(kW, kH, 100, 128, 128);
    const BYTE markByte = dim[50 * 2 * kW + 2 * kW - 199];
    EXPECT_TRUE(yuv->AutoExposureRegionStep(kW, kH, dim.data(), true, 5000));
    EXPECT_EQ(Exposure(), 1050) << "1000 tenths below the level's 1950..2200";
    EXPECT_EQ(dim[50 * 2 * kW + 2 * kW - 199], BYTE(markByte + 50));
    EXPECT_EQ(dim[50 * 2 * kW + 2 * kW - 200], 100) << "a luma next to the mark";
    EXPECT_FALSE(yuv->AutoExposureRegionStep(kW, kH, dim.data(), false, 5000)) << "not measured";
    std::vector<BYTE> inBand = FlatFrame(kW, kH, 205, 128, 128);
    EXPECT_FALSE(yuv->AutoExposureRegionStep(kW, kH, inBand.data(), false, 5000));
    EXPECT_FALSE(yuv->Exposure().IsAEOn());
    EXPECT_EQ(Exposure(), 1050) << "no light-period rounding";
    EXPECT_EQ(reports.values, (std::vector<std::pair<int, int>>{{1050, 0}}));
    EXPECT_FALSE(yuv->Exposure().GetRegion().IsNone()) << "the region stays";
}

// The Bayer step on every fourth call; the exposure scaled to the band's middle without
// light-period rounding.
TEST_F(YuvCamera, BayerExposureStepOnEveryFourthCall)
{
    constexpr int kW = 128;
    constexpr int kH = 100;
    TestYuv* yuv = OpenAt(kW, kH, 400, 40);
    AdjustReports reports;
    ASSERT_EQ(yuv->SetDoAE(1, AdjustReports::Keep, &reports), kOk);
    // The level-0 band as a user band, and a light period of 20 ms.
    ASSERT_EQ(yuv->SetAELightParam(200, 175, 50), kOk);
    std::vector<BYTE> frame = FlatFrame(kW, kH, 100, 128, 128);
    std::vector<int> exposures;
    for (int call = 0; call < 6; ++call) {
        yuv->AutoExposureBayerStep(kW, kH, frame.data(), 5000);
        CapInfo now{};
        yuv->GetCapInfo(yuv->GetDriverHandle(), &now);
        exposures.push_back(int(now.Exposure));
    }
    // 1875 x 400 / 1010 = 742, then 1875 x 742 / 1010 = 1377.
    EXPECT_EQ(exposures, (std::vector<int>{400, 742, 742, 742, 742, 1377}));
    EXPECT_EQ(reports.values, (std::vector<std::pair<int, int>>{{742, 0}, {1377, 0}}));
}

int CALLBACK KeepFrame(BYTE* frame, int /*zero*/, void* context)
{
    auto* kept = static_cast<std::vector<BYTE>*>(context);
    std::copy(frame, frame + kept->size(), kept->begin());
    return 0;
}

// The crop window of the display step lies where the flip mode puts the window in the converted
// picture, and the host gets it.
TEST_F(YuvCamera, DisplayCropFollowsTheFlipMode)
{
    constexpr int kW = 16;
    constexpr int kH = 8;
    TestYuv* yuv = OpenAt(kW, kH);
    constexpr int kX = 2;
    constexpr int kY = 1;
    constexpr int kCw = 6;
    constexpr int kCh = 4;
    ASSERT_EQ(yuv->SetMCResolution(kX, kY, kCw, kCh), kOk);
    ASSERT_EQ(yuv->MCResolutionShow(1), kOk);
    std::vector<BYTE> kept(3 * kCw * kCh);
    ASSERT_EQ(yuv->SetFrameCallBack(KeepFrame, &kept), kOk);
    struct Case {
        int flip;
        int column, row; // in the converted picture's memory
    };
    for (const Case& c : {Case{0, kX, kY}, Case{1, kW - kX - kCw, kY}, Case{2, kX, kH - kY - kCh},
                          Case{3, kW - kX - kCw, kH - kY - kCh}, Case{4, kY, kW - kX - kCw},
                          Case{5, kH - kY - kCh, kX}}) {
        SCOPED_TRACE(c.flip);
        ASSERT_EQ(yuv->SetParamFlip(c.flip), kOk);
        const bool turned = c.flip >= 4;
        const int pictureWidth = turned ? kH : kW;
        const int windowWidth = turned ? kCh : kCw;
        const int windowHeight = turned ? kCw : kCh;
        const std::vector<BYTE> picture = Converted(VariedFrame(kW, kH), kW, kH, c.flip);
        std::vector<BYTE> expected;
        for (int row = c.row; row < c.row + windowHeight; ++row) {
            const auto from = picture.begin() + 3 * ptrdiff_t(row * pictureWidth + c.column);
            expected.insert(expected.end(), from, from + 3 * windowWidth);
        }
        std::vector<BYTE> frame = VariedFrame(kW, kH);
        std::fill(kept.begin(), kept.end(), 0);
        yuv->DisplayFrame(frame.data(), kW, kH, 0);
        EXPECT_EQ(kept, expected);
    }
}

// The lost camera back: its ring, a pause of 100 ms, its settings sent again; refused while it
// is not lost or for another camera.
TEST_F(YuvCamera, ReturnsAfterAnUnplugWithItsSettings)
{
    TestYuv* yuv = OpenAt(320, 240, 0x1234, 60);
    const std::wstring id = yuv->GetInstanceId();
    const std::wstring path = models::test::InterfacePathOf(id);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(yuv->OnDeviceArrived(id, path), kBadArgument) << "not lost";
    ASSERT_EQ(yuv->OnDeviceRemoved(), kOk);
    NewBlocks(camera);
    TakeWaits();
    EXPECT_EQ(yuv->OnDeviceArrived(L"another", path), kBadArgument);
    ASSERT_EQ(yuv->OnDeviceArrived(id, path), kOk);
    EXPECT_FALSE(yuv->IsLost());
    const auto waits = TakeWaits();
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 100u), 1);
    const Block sent = SentSettings();
    EXPECT_EQ(protocol::GetU32(sent.data(), protocol::IMAGE_WIDTH_OFFSET), 640u);
    EXPECT_EQ(protocol::GetU16(sent.data(), protocol::IMAGE_EXPOSURE_OFFSET), 0x1234);
    EXPECT_EQ(sent[36], 60);
}

} // namespace
} // namespace pixlynx::device::test
