// The YUV camera over a simulated camera: the settings image it sends (gain bytes, global gain,
// line length, exposure) and its EEPROM, read and written whole in the camera every time.
#include "DeviceFixture.h"

#include "models/CQM130SC_YUV.h"
#include "models/Yuv422.h"
#include "pixusb/PixusbIoctl.h"
#include "protocol/ByteOrder.h"
#include "protocol/DeviceTypes.h"
#include "protocol/SettingsImage.h"
#include "usbsim/CameraConfig.h"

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

} // namespace
} // namespace pixlynx::device::test
