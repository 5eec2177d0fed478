// The YUV camera over a simulated camera: the settings image it sends (gain bytes, global gain,
// line length, exposure) and its EEPROM, read and written whole in the camera every time.
#include "DeviceFixture.h"

#include "models/CQM130SC_YUV.h"
#include "models/Yuv422.h"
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

struct AwbReports {
    std::vector<std::pair<int, int>> values;
    static int CALLBACK Keep(int value1, int value2, void* context)
    {
        static_cast<AwbReports*>(context)->values.emplace_back(value1, value2);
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
    AwbReports reports;
    ASSERT_EQ(yuv->SetDoAWB(1, AwbReports::Keep, &reports), kOk);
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
}

} // namespace
} // namespace pixlynx::device::test
