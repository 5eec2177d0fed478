// The new F-series 120 camera (device type 33) through the exports on a simulated camera of its
// type: the capture settings and bin mode as the wide lists the camera receives, byte for byte
// (window with its read-out select, control and row increment, offsets, exposure rows and the
// halved gains), the live resize, and the state re-sent after a reconnect.
#include "FpgaStreamFixture.h"

#include "models/CQMF120CF_NEW.h"
#include "protocol/FpgaWideBlocks.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;

constexpr uint16_t kF120 = 0x0210;
constexpr uint8_t kList = protocol::kFpgaSettings;
constexpr uint8_t kStop = protocol::kFpgaStreamStop;
constexpr uint8_t kStart = protocol::kFpgaStreamStart;

using Entries = std::vector<protocol::FpgaRegisterEntry>;

// One expected capture-settings block: frame size, flags, the counted pairs and the pair after
// them (a copy of the last one unless given).
struct Expected {
    uint16_t width;
    uint16_t height;
    uint8_t flags;
    Entries pairs;
    std::optional<protocol::FpgaRegisterEntry> after = std::nullopt;

    protocol::Block Block() const
    {
        protocol::FpgaRegisterList list;
        list.width = width;
        list.height = height;
        list.flags = flags;
        for (const auto& pair : pairs) {
            list.entries[list.count++] = pair;
        }
        list.entries[list.count] = after.value_or(pairs.back());
        return protocol::EncodeFpgaWideSettings(list);
    }
};

// The normal and the reduced read-out windows of a w x h output at sensor offsets x, y (origin
// 3, 6); the reduced one with margin extra columns and rows, its row increment first or last.
Entries Normal(int w, int h, int x = 0, int y = 0)
{
    return {{uint16_t(3 + x + w - 1), 0x3008},
            {uint16_t(6 + y + h - 1), 0x3006},
            {uint16_t(3 + x), 0x3004},
            {uint16_t(6 + y), 0x3002},
            {0, 0x3032},
            {0x80, 0x30B0},
            {1, 0x30A6}};
}

Entries Reduced(int w, int h, int margin, bool incrementFirst)
{
    Entries window = {{uint16_t(3 + 2 * w + margin - 1), 0x3008},
                      {uint16_t(6 + 2 * h + margin - 1), 0x3006},
                      {3, 0x3004},
                      {6, 0x3002}};
    if (incrementFirst) {
        window.insert(window.end(), {{3, 0x30A6}, {1, 0x3032}, {0, 0x30B0}});
    } else {
        window.insert(window.end(), {{1, 0x3032}, {0, 0x30B0}, {3, 0x30A6}});
    }
    return window;
}

CapInfo Request(DWORD width, DWORD height, BYTE flags = 0, DWORD x = 0, DWORD y = 0)
{
    CapInfo info;
    info.Width = width;
    info.Height = height;
    info.HOff = x;
    info.VOff = y;
    info.Exposure = 100;
    info.Gain[0] = info.Gain[1] = info.Gain[2] = 16;
    info.Control = flags;
    return info;
}

class F120ExportsTest : public FpgaStreamFixture {
protected:
    // The capture-settings blocks and the codes of every stream command and block since the
    // log held from blocks.
    std::vector<protocol::Block> ListsSince(size_t from, std::vector<uint8_t>* codes = nullptr)
    {
        std::vector<protocol::Block> lists;
        const auto log = sim->CommandLog();
        for (size_t i = from; i < log.size(); ++i) {
            const uint8_t code = log[i][0];
            if (codes != nullptr && (code == kStop || code == kStart || code == kList)) {
                codes->push_back(code);
            }
            if (code == kList) {
                protocol::Block block;
                std::copy(log[i].begin(), log[i].end(), block.begin());
                lists.push_back(block);
            }
        }
        return lists;
    }
    void ExpectLists(size_t from, const std::vector<Expected>& expected)
    {
        const auto lists = ListsSince(from);
        ASSERT_EQ(lists.size(), expected.size());
        for (size_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(lists[i], expected[i].Block()) << "block " << i;
        }
    }
};

// One call after a set-up through the exports: the record the camera holds first (with the
// exposure unit and bin mode), the call, and every capture-settings block it sends.
struct SettingsCase {
    const char* name;
    CapInfo before;
    int unit;
    int zoom;
    enum Call { kSettings, kZoom, kVBlank } call;
    CapInfo request;
    int argument;
    int result;
    std::vector<Expected> blocks;
};

const SettingsCase kSettingsCases[] = {
    {"exposure alone",
     Request(640, 480),
     0,
     0,
     SettingsCase::kSettings,
     [] {
         CapInfo info = Request(640, 480);
         info.Exposure = 345;
         return info;
     }(),
     0,
     0,
     {{640, 480, 0, {{345, 0x3012}}}}},
    {"the window moved by 8 pixels in x: first and last column",
     Request(640, 480),
     0,
     0,
     SettingsCase::kSettings,
     Request(640, 480, 0, 8),
     0,
     0,
     {{640, 480, 0, {{3 + 8, 0x3004}, {3 + 8 + 640 - 1, 0x3008}}}}},
    {"gain byte 24 halved into the four gains",
     Request(640, 480),
     0,
     0,
     SettingsCase::kSettings,
     [] {
         CapInfo info = Request(640, 480);
         info.Gain[0] = 64;
         return info;
     }(),
     0,
     0,
     {{640, 480, 0, {{32, 0x305A}, {32, 0x3056}, {32, 0x305C}, {32, 0x3058}}}}},
    {"10 us is one row at 48 MHz",
     Request(640, 480),
     1,
     0,
     SettingsCase::kSettings,
     [] {
         CapInfo info = Request(640, 480);
         info.Exposure = 10;
         return info;
     }(),
     0,
     0,
     {{640, 480, 0, {{1, 0x3012}}}}},
    {"1000 us is (48000 - 896) / 1650 rows",
     Request(640, 480),
     1,
     0,
     SettingsCase::kSettings,
     [] {
         CapInfo info = Request(640, 480);
         info.Exposure = 1000;
         return info;
     }(),
     0,
     0,
     {{640, 480, 0, {{29, 0x3012}}}}},
    // The read-out follows the new size: the smaller window fits twice and is read reduced,
    // its row increment first, over twice the window and two.
    {"a size that fits twice takes the reduced read-out",
     Request(1280, 960, 1),
     0,
     0,
     SettingsCase::kSettings,
     Request(640, 480, 1),
     0,
     0,
     {{640, 480, 1, {{480 + 30, 0x300A}}},
      {640, 480, 1, Reduced(640, 480, 2, true)},
      {640, 480, 1, {{100, 0x3012}}}}},
    {"a size that does not fit twice is read normally",
     Request(640, 480, 1),
     0,
     0,
     SettingsCase::kSettings,
     Request(1280, 960, 1, 100, 100),
     0,
     0,
     {{1280, 960, 1, {{960 + 30, 0x300A}}},
      {1280, 960, 1, Normal(1280, 960)},
      {1280, 960, 1, {{100, 0x3012}}}}},
    {"fitting twice in width alone is not enough; offsets limited to the sensor",
     Request(640, 480),
     0,
     0,
     SettingsCase::kSettings,
     Request(640, 720, 1, 2000, 1001),
     0,
     0,
     {{640, 720, 1, {{720 + 30, 0x300A}}},
      {640, 720, 1, Normal(640, 720, 1280 - 640, 960 - 720)},
      {640, 720, 1, {{100, 0x3012}}}}},
    {"bin mode 1 halves the whole sensor: the exposure rows after the window, uncounted",
     Request(1280, 960),
     0,
     0,
     SettingsCase::kZoom,
     {},
     1,
     0,
     {{640, 480, 0, Reduced(640, 480, 2, false), protocol::FpgaRegisterEntry{100, 0x3012}}}},
    {"bin mode 1 in microseconds counts the exposure rows",
     Request(1280, 960),
     1,
     0,
     SettingsCase::kZoom,
     {},
     1,
     0,
     {{640, 480, 0,
       [] {
           Entries pairs = Reduced(640, 480, 2, false);
           pairs.push_back({2, 0x3012}); // 100 us
           return pairs;
       }()}}},
    {"an unchanged record in bin mode 1 sends nothing",
     Request(1280, 960),
     0,
     1,
     SettingsCase::kSettings,
     Request(1280, 960, 0, 0, 0),
     0,
     0,
     {}},
    {"no bin mode 2", Request(640, 480), 0, 0, SettingsCase::kZoom, {}, 2, 10, {}},
    {"vertical blanking 0 is 37 rows",
     Request(640, 480),
     0,
     0,
     SettingsCase::kVBlank,
     {},
     0,
     0,
     {{640, 480, 0, {{480 + 37, 0x300A}}}}},
};

TEST_F(F120ExportsTest, CaptureSettingsAndBinModeSendTheirLists)
{
    for (const SettingsCase& c : kSettingsCases) {
        SCOPED_TRACE(c.name);
        OpenModel(kF120);
        ASSERT_EQ(QM_SetExpouseUnit(camera, c.unit), 0);
        CapInfo before = c.before;
        ASSERT_EQ(QM_SetCapInfo(camera, &before), 0);
        if (c.zoom != 0) {
            ASSERT_EQ(QM_SetZoomMode(camera, c.zoom), 0);
        }
        const size_t from = sim->CommandLog().size();
        CapInfo request = c.request;
        switch (c.call) {
        case SettingsCase::kSettings:
            EXPECT_EQ(QM_SetCapInfo(camera, &request), c.result);
            break;
        case SettingsCase::kZoom:
            EXPECT_EQ(QM_SetZoomMode(camera, c.argument), c.result);
            break;
        case SettingsCase::kVBlank:
            EXPECT_EQ(QM_SetVBlank(camera, c.argument), c.result);
            break;
        }
        ExpectLists(from, c.blocks);
        CloseModel();
    }
}

// Sends the camera refuses leave the device with the new settings and the answer 0.
TEST_F(F120ExportsTest, RefusedSendsStillAnswerZero)
{
    OpenModel(kF120);
    const uint16_t rows = usbsim::StateOf(*sim).registers.at(0x3012);
    sim->FailTransfers(platform::usb::PipeRole::Command, 100, USBD_STATUS_CRC);
    CapInfo request = Request(640, 480);
    request.Exposure = 222;
    EXPECT_EQ(QM_SetCapInfo(camera, &request), 0);
    CapInfo stored{};
    ASSERT_EQ(QM_GetCapInfo(camera, &stored), 0);
    EXPECT_EQ(stored.Exposure, 222u);
    EXPECT_EQ(usbsim::StateOf(*sim).registers.at(0x3012), rows) << "the camera kept its rows";
}

// A new size while the view runs: the capture stopped, the frame length and the window in the
// table's order, the sensor's read-out switched off and on again, the capture restarted; frames
// come at the new size.
TEST_F(F120ExportsTest, LiveResizeRestartsTheReadOutAndTheCapture)
{
    OpenModel(kF120);
    ASSERT_EQ(QM_StartView(camera, L"F120", 0, 0, 0, 640, 480, nullptr, 0), 0);
    ASSERT_TRUE(NextFrame());
    const size_t from = sim->CommandLog().size();
    CapInfo request = Request(320, 240, 0, 64, 32);
    ASSERT_EQ(QM_SetCapInfo(camera, &request), 0);
    std::vector<uint8_t> codes;
    ListsSince(from, &codes);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), kStop);
    EXPECT_EQ(codes.back(), kStart);
    ExpectLists(from, {{320, 240, 0, {{240 + 30, 0x300A}}},
                       {320, 240, 0, Normal(320, 240, 64, 32)},
                       {320, 240, 0, {{0x19D8, 0x301A}}},
                       {320, 240, 0, {{0x10DC, 0x301A}}}});
    ASSERT_TRUE(NextFrame());
    int width = 0;
    int height = 0;
    Device().GetImageSize(&width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    const usbsim::CameraState state = usbsim::StateOf(*sim);
    EXPECT_EQ(state.width, 320u);
    EXPECT_EQ(usbsim::ModelOf(*sim)->CurrentSensorSettings().xOffset, 64u) << "origin 3";
    EXPECT_EQ(QM_StopView(camera), 0);
    CloseModel();
}

// After a reconnect: the window of the present read-out (the reduced one without its two extra
// columns and rows), exposure and the halved gains (the hardware gains in colour mode 1), line
// and frame length, then the trigger mode, which fast mode, off, leaves as it is.
TEST_F(F120ExportsTest, RestoredStateFollowsTheReadOut)
{
    struct Case {
        const char* name;
        CapInfo record;
        int zoom;
        int colour;
        Entries window;
        Entries gains;
    };
    // Gain byte 16, and the hardware gains of 32 the camera opens with, halved.
    const Entries capture = {{8, 0x305A}, {8, 0x3056}, {8, 0x305C}, {8, 0x3058}};
    const Case cases[] = {
        {"normal", Request(640, 480, 0, 2000, 10), 0, 0, Normal(640, 480, 640, 10), capture},
        {"reduced bit", Request(640, 480, 1), 0, 0, Reduced(640, 480, 0, false), capture},
        {"bin mode 1, colour mode 1",
         Request(1280, 960),
         1,
         1,
         Reduced(640, 480, 0, false),
         {{16, 0x305A}, {16, 0x3056}, {16, 0x305C}, {16, 0x3058}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenModel(kF120);
        CapInfo record = c.record;
        ASSERT_EQ(QM_SetCapInfo(camera, &record), 0);
        if (c.zoom != 0) {
            ASSERT_EQ(QM_SetZoomMode(camera, c.zoom), 0);
        }
        if (c.colour == 1) {
            ASSERT_EQ(QM_SetParamColor(camera, 1), 0);
        }
        ASSERT_EQ(QM_SetTriggerMode(camera, 1), 0);
        int width = 0;
        int height = 0;
        Device().GetImageSize(&width, &height);
        const uint8_t flags = c.record.Control;
        const auto w = static_cast<uint16_t>(width);
        const auto h = static_cast<uint16_t>(height);
        const size_t from = sim->CommandLog().size();
        EXPECT_EQ(Device().RestoreGains(), 0);
        Entries state = {{100, 0x3012}};
        state.insert(state.end(), c.gains.begin(), c.gains.end());
        // The camera reads the window twice its picture in the reduced read-out.
        EXPECT_EQ(usbsim::ModelOf(*sim)->CurrentSensorSettings().doubleWindow,
                  c.window[4].value == 1);
        ExpectLists(from, {{w, h, flags, c.window},
                           {w, h, flags, state},
                           {w, h, flags, {{1280 + 370, 0x300C}, {uint16_t(h + 30), 0x300A}}},
                           {w, h, flags, {{0x19D8, 0x301A}}}});
        CloseModel();
    }
}

} // namespace
} // namespace pixlynx::library::test
