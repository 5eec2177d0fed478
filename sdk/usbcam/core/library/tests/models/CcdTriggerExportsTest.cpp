// The CCD 140 camera (type 22) and the trigger device (type 25) through the exports, each on a
// simulated camera of its type, with the command blocks the camera received checked byte for
// byte: the CCD's pair lists for its opening, its capture settings and register writes, the
// operations it lacks, a size change while it streams; the trigger device's settings carried
// whole in the control block, and its refused capture, view, frame and recording calls.
#include "FpgaStreamFixture.h"

#include "models/CQMCCD140C.h"
#include "models/CTriggerDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace pixlynx::library::test {
namespace {

constexpr uint16_t kCcd = 0x0160;
constexpr uint16_t kTrigger = 0x0190;

using Command = std::array<uint8_t, platform::usb::kLoggedCommandBytes>;
using Pair = std::array<uint8_t, 2>; // value, register

void Put16(Command* block, size_t at, uint32_t value)
{
    (*block)[at] = static_cast<uint8_t>(value);
    (*block)[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(Command* block, size_t at, uint32_t value)
{
    Put16(block, at, value);
    Put16(block, at + 2, value >> 16);
}

// Command 16 with the CCD's list: height, width, flags, count, the pairs, the last one again.
Command PairList(uint16_t height, uint16_t width, uint8_t flags, const std::vector<Pair>& pairs,
                 bool lastAgain = true)
{
    Command block{};
    block[0] = 16;
    Put16(&block, 1, height);
    Put16(&block, 3, width);
    block[5] = flags;
    block[6] = static_cast<uint8_t>(pairs.size());
    size_t at = 7;
    for (const Pair& pair : pairs) {
        block[at++] = pair[0];
        block[at++] = pair[1];
    }
    if (lastAgain && !pairs.empty()) {
        block[at] = pairs.back()[0];
        block[at + 1] = pairs.back()[1];
    }
    return block;
}

// A control block of the FPGA core: the code, then width and height at bytes 4-7.
Command CoreControl(uint8_t code, uint16_t width, uint16_t height)
{
    Command block{};
    block[0] = code;
    Put16(&block, 4, width);
    Put16(&block, 6, height);
    return block;
}

class CcdTriggerExportsTest : public FpgaStreamFixture {
protected:
    void OpenModel(uint16_t productId)
    {
        FpgaStreamFixture::OpenModel(productId);
        Mark();
    }
    void Mark() { m_mark = sim->CommandLog().size(); }
    // The command blocks the camera received since the last mark (the mark moves on).
    std::vector<Command> Sent()
    {
        const auto log = sim->CommandLog();
        std::vector<Command> sent(log.begin() + static_cast<long>(m_mark), log.end());
        m_mark = log.size();
        return sent;
    }
    CapInfo Stored()
    {
        CapInfo info;
        EXPECT_EQ(QM_GetCapInfo(camera, &info), 0);
        return info;
    }

private:
    size_t m_mark = 0;
};

// ---- The CCD camera --------------------------------------------------------------------------

TEST_F(CcdTriggerExportsTest, CcdOpensWithTheWholeListBetweenStopAndNewWindow)
{
    sim = Plug(Config(pixlynx::protocol::kMakerVendorId, kCcd));
    camera = Open(1);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(typeid(Device()), typeid(CQMCCD140C));
    // The record's gain 16 lies below the camera's range and goes out as its lowest gain, 32.
    const std::vector<Command> expected = {
        CoreControl(254, 640, 480),
        PairList(480, 640, 0,
                 {{100, 0x3F}, {0, 0x3E}, {0, 8}, {0, 7}, {0, 10}, {0, 9}, {0, 2}, {0, 3}}),
        CoreControl(0, 640, 480)};
    const auto log = sim->CommandLog();
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(std::vector<Command>(log.end() - static_cast<long>(expected.size()), log.end()),
              expected);
    const usbsim::CameraState state = usbsim::StateOf(*sim);
    EXPECT_EQ(state.refusedBlocks, 0u);
    EXPECT_EQ(state.width, 640u);
    EXPECT_EQ(state.height, 480u);
}

TEST_F(CcdTriggerExportsTest, CcdCapInfoSendsWhatChangedInPairs)
{
    struct Case {
        const char* name;
        std::function<void(CapInfo&)> change;
        int result;
        std::vector<Command> sent;
        std::function<void(const CapInfo&)> check = [](const CapInfo&) {};
    };
    const Case cases[] = {
        {"exposure 300 lines",
         [](CapInfo& c) { c.Exposure = 300; },
         0,
         {PairList(480, 640, 0, {{0x2C, 0x3F}, {0x01, 0x3E}})}},
        {"x offset 100",
         [](CapInfo& c) { c.HOff = 100; },
         0,
         {PairList(480, 640, 0, {{0x10, 2}, {6, 3}})}},
        {"x offset 300 goes out as 255",
         [](CapInfo& c) { c.HOff = 300; },
         0,
         {PairList(480, 640, 0, {{0x3C, 2}, {15, 3}})},
         [](const CapInfo& c) { EXPECT_EQ(c.HOff, 255u); }},
        {"gain 40",
         [](CapInfo& c) { c.Gain[0] = 40; },
         0,
         {PairList(480, 640, 0, {{0x08, 8}, {0x08, 7}, {0x08, 10}, {0x08, 9}})}},
        {"gain 100 held to 70",
         [](CapInfo& c) { c.Gain[0] = 100; },
         0,
         {PairList(480, 640, 0, {{0x66, 8}, {0x66, 7}, {0x66, 10}, {0x66, 9}})}},
        {"y offset 50 stays 0",
         [](CapInfo& c) { c.VOff = 50; },
         0,
         {},
         [](const CapInfo& c) { EXPECT_EQ(c.VOff, 0u); }},
        {"flags: bits 0 and 2-5 taken with the next list",
         [](CapInfo& c) {
             c.Control = 0xFF;
             c.Exposure = 300;
         },
         0,
         {PairList(480, 640, 0x3D, {{0x2C, 0x3F}, {0x01, 0x3E}})}},
        {"a size past the sensor is held to it before rounding",
         [](CapInfo& c) {
             c.Width = 2000;
             c.Height = 1500;
         },
         0,
         {PairList(1024, 1360, 0, {})},
         [](const CapInfo& c) {
             EXPECT_EQ(c.Width, 1360u);
             EXPECT_EQ(c.Height, 1024u);
         }},
        {"a size rounds down to multiples of 8",
         [](CapInfo& c) {
             c.Width = 1001;
             c.Height = 775;
         },
         0,
         {PairList(768, 1000, 0, {})}},
        {"width 7 rounds to nothing", [](CapInfo& c) { c.Width = 7; }, -1, {}},
        {"height 0", [](CapInfo& c) { c.Height = 0; }, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenModel(kCcd);
        const CapInfo before = Stored();
        CapInfo info = Vga();
        c.change(info);
        EXPECT_EQ(QM_SetCapInfo(camera, &info), c.result);
        EXPECT_EQ(Sent(), c.sent);
        const CapInfo after = Stored();
        if (c.result != 0) {
            EXPECT_EQ(std::memcmp(&before, &after, sizeof(CapInfo)), 0) << "state unchanged";
        }
        c.check(after);
        EXPECT_EQ(usbsim::StateOf(*sim).refusedBlocks, 0u);
        CloseModel();
    }
    OpenModel(kCcd);
    EXPECT_EQ(QM_SetCapInfo(camera, nullptr), -1);
    EXPECT_TRUE(Sent().empty());
    CloseModel();
}

// In microseconds the exposure goes out in lines of 1790 / 32 us: 1000 us is 18 lines, which
// last 1007 us.
TEST_F(CcdTriggerExportsTest, CcdExposureInMicroseconds)
{
    OpenModel(kCcd);
    ASSERT_EQ(QM_SetExpouseUnit(camera, 1), 0);
    CapInfo info = Vga();
    info.Exposure = 1000;
    ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
    EXPECT_EQ(Sent(), (std::vector<Command>{PairList(480, 640, 0, {{18, 0x3F}, {0, 0x3E}})}));
    EXPECT_EQ(Stored().Exposure, 1007u);
    const usbsim::CameraState state = usbsim::StateOf(*sim);
    EXPECT_EQ(state.registers.at(0x3F), 18u);
    EXPECT_EQ(state.registers.at(0x3E), 0u);
    CloseModel();
}

TEST_F(CcdTriggerExportsTest, CcdRegisterWritesAndWhatItLacks)
{
    OpenModel(kCcd);
    const WORD registers[10] = {0x108, 9};
    const WORD values[10] = {0x1FF, 0x30};
    // The core's count rule: 0..9 pairs.
    EXPECT_EQ(QM_Write_Register(camera, registers, values, 10), 10);
    EXPECT_EQ(QM_Write_Register(camera, registers, values, -1), 10);
    EXPECT_TRUE(Sent().empty());
    // Registers and values travel as their low bytes.
    ASSERT_EQ(QM_Write_Register(camera, registers, values, 2), 0);
    EXPECT_EQ(Sent(), (std::vector<Command>{PairList(480, 640, 0, {{0xFF, 0x08}, {0x30, 0x09}})}));

    struct Lacking {
        const char* name;
        std::function<int()> call;
        int result;
    };
    const Lacking lacking[] = {
        {"trigger mode", [&] { return QM_SetTriggerMode(camera, 1); }, 10},
        {"trigger delay", [&] { return QM_SetTriggerDelayTime(camera, 5); }, 10},
        {"custom IO", [&] { return QM_SetCustomIO(camera, 1); }, 10},
        {"trigger source", [&] { return QM_SetTriggerSource(camera, 1); }, 10},
        {"trigger source time", [&] { return QM_SetTriggerSourceTime(camera, 1); }, 10},
        {"zoom", [&] { return QM_SetZoomMode(camera, 1); }, 10},
        {"fast capture", [&] { return QM_CapFastMode(camera, 1); }, 10},
        {"horizontal blanking", [&] { return QM_SetHBlank(camera, 100); }, 0},
        {"vertical blanking", [&] { return QM_SetVBlank(camera, 100); }, 0},
    };
    for (const Lacking& l : lacking) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.call(), l.result);
        EXPECT_TRUE(Sent().empty());
    }
    int width = 0;
    int height = 0;
    Device().GetImageSize(&width, &height);
    EXPECT_EQ(width, 640) << "zoom left the size alone";
    CloseModel();
}

// A new size while the camera streams: the stream stops, the list goes out with the new size,
// the stream starts again and the frames come at the new size.
TEST_F(CcdTriggerExportsTest, CcdSizeChangeWhileStreaming)
{
    OpenModel(kCcd);
    ASSERT_EQ(QM_StartView(camera, L"Ccd", 0, 0, 0, 640, 480, nullptr, 0), 0);
    ASSERT_TRUE(NextFrame());
    Mark();
    CapInfo info = Vga();
    info.Width = 1024;
    info.Height = 768;
    ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
    std::vector<uint8_t> codes;
    for (const Command& block : Sent()) {
        codes.push_back(block[0]);
        if (block[0] == 16) {
            EXPECT_EQ(block, PairList(768, 1024, 0, {}));
        }
    }
    EXPECT_EQ(codes, (std::vector<uint8_t>{254, 16, 14}));
    ASSERT_TRUE(NextFrame());
    const usbsim::CameraState state = usbsim::StateOf(*sim);
    EXPECT_EQ(state.width, 1024u);
    EXPECT_EQ(state.runState, 14);
    int width = 0;
    int height = 0;
    Device().GetImageSize(&width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(QM_StopView(camera), 0);
    CloseModel();
}

// ---- The trigger device ----------------------------------------------------------------------

// The control template with the settings image of the trigger device: geometry as given, the
// exposure and delay words, the gain and flag bytes; code 14, run state kept (0 until a stop).
Command TriggerBlock(uint32_t height, uint32_t width, uint32_t x, uint32_t y, uint16_t exposure,
                     uint16_t delay, std::array<uint8_t, 4> gainsAndFlags, uint8_t runState = 0)
{
    Command block{};
    Put16(&block, 0, 60);
    block[2] = 14;
    Put32(&block, 4, 1); // the template's marker
    Put32(&block, 16, height);
    Put32(&block, 20, width);
    Put32(&block, 24, x);
    Put32(&block, 28, y);
    Put16(&block, 32, exposure);
    Put16(&block, 34, delay);
    std::copy(gainsAndFlags.begin(), gainsAndFlags.end(), block.begin() + 36);
    block[40] = runState;
    return block;
}

TEST_F(CcdTriggerExportsTest, TriggerDeviceOpensWithoutPreparingOrSending)
{
    sim = Plug(Config(pixlynx::protocol::kMakerVendorId, kTrigger));
    const size_t before = sim->CommandLog().size();
    int code = -100;
    camera = Open(1, &code);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(typeid(Device()), typeid(CTriggerDevice));
    EXPECT_FALSE(Device().HasBuffers());
    for (const Command& block :
         std::vector<Command>(sim->CommandLog().begin() + before, sim->CommandLog().end())) {
        EXPECT_NE(block[2], 14) << "no settings applied at the opening";
    }
}

TEST_F(CcdTriggerExportsTest, TriggerDeviceCarriesItsSettingsInTheControlBlock)
{
    struct Case {
        const char* name;
        CapInfo record;
        Command sent;
    };
    CapInfo vga = Vga();
    vga.HOff = 10;
    vga.VOff = 20;
    vga.Control = 0x42;
    CapInfo odd = vga;
    odd.Width = 1001; // past the 100 x 100 sensor, not a multiple of 8: sent as it is
    odd.Height = 3;
    odd.HOff = 70000;
    odd.VOff = 0xFFFFFFFF;
    odd.Gain[0] = 200;
    // Bytes 28 and 32-35 of the record land where the block keeps its run state and marker.
    CapInfo reserved = vga;
    std::fill(std::begin(reserved.Reserved), std::end(reserved.Reserved), 0xAA);
    const Case cases[] = {
        {"640 x 480 at (10, 20)", vga, TriggerBlock(480, 640, 10, 20, 0, 0, {16, 16, 16, 0x42})},
        {"geometry unchanged", odd,
         TriggerBlock(3, 1001, 70000, 0xFFFFFFFF, 0, 0, {200, 16, 16, 0x42})},
        {"record bytes 28 and 32-35 stay out", reserved,
         TriggerBlock(480, 640, 10, 20, 0, 0, {16, 16, 16, 0x42})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenModel(kTrigger);
        CapInfo record = c.record;
        EXPECT_EQ(QM_SetCapInfo(camera, &record), 0);
        EXPECT_EQ(Sent(), std::vector<Command>{c.sent});
        const CapInfo stored = Stored();
        EXPECT_EQ(stored.Width, c.record.Width);
        EXPECT_EQ(stored.HOff, c.record.HOff);
        const usbsim::CameraState state = usbsim::StateOf(*sim);
        EXPECT_EQ(state.settings.width, c.record.Width);
        EXPECT_EQ(state.settings.yOffset, c.record.VOff);
        EXPECT_EQ(state.settings.gain[0], c.record.Gain[0]);
        CloseModel();
    }
}

// The record's exposure is not taken: two records with different exposures send the same
// exposure bytes; the exposure delay reaches bytes 34-35 with the last geometry, and so does
// the stop code the view's stop sends.
TEST_F(CcdTriggerExportsTest, TriggerDeviceKeepsItsExposureAndLaterBlocksCarryTheSettings)
{
    OpenModel(kTrigger);
    CapInfo first = Vga();
    first.Exposure = 100;
    CapInfo second = Vga();
    second.Exposure = 900;
    second.Width = 320;
    ASSERT_EQ(QM_SetCapInfo(camera, &first), 0);
    ASSERT_EQ(QM_SetCapInfo(camera, &second), 0);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][32], sent[1][32]);
    EXPECT_EQ(sent[0][33], sent[1][33]);
    EXPECT_EQ(Stored().Exposure, 0u);
    ASSERT_EQ(QM_SetExpouseDelayTime(camera, 300), 0);
    EXPECT_EQ(Sent(), std::vector<Command>{TriggerBlock(480, 320, 0, 0, 0, 300, {16, 16, 16, 0})});
    ASSERT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(Sent(),
              std::vector<Command>{TriggerBlock(480, 320, 0, 0, 0, 300, {16, 16, 16, 0}, 254)});
    CloseModel();
}

// Capture, view, frames and recording need buffers the device never has: 19, nothing sent,
// nothing changed.
TEST_F(CcdTriggerExportsTest, TriggerDeviceRefusesCaptureViewFramesAndRecording)
{
    OpenModel(kTrigger);
    CapInfo record = Vga();
    ASSERT_EQ(QM_SetCapInfo(camera, &record), 0);
    Mark();
    std::vector<BYTE> buffer(640 * 480 * 3);
    BYTE* frame = buffer.data();
    const std::wstring movie = L"/nonexistent/never.avi";
    struct Refused {
        const char* name;
        std::function<int()> call;
    };
    const Refused refused[] = {
        {"start view", [&] { return QM_StartView(camera, L"T", 0, 0, 0, 640, 480, nullptr, 0); }},
        {"raw frame", [&] { return QM_GetRawFrame(camera, &frame); }},
        {"rgb frame", [&] { return QM_GetRgbFrame(camera, &frame, buffer.data(), 0); }},
        {"recording", [&] { return QM_CaptureToAvi(camera, 1, movie.c_str()); }},
        {"fast capture", [&] { return QM_CapFastMode(camera, 1); }},
        {"trigger mode", [&] { return QM_SetTriggerMode(camera, 1); }},
        {"soft trigger", [&] { return QM_SoftTrigger(camera); }},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.call(), 19);
        EXPECT_TRUE(Sent().empty());
    }
    EXPECT_FALSE(Device().IsViewing());
    EXPECT_FALSE(Device().IsCapturing());
    EXPECT_FALSE(Device().IsRecording());
    EXPECT_EQ(usbsim::StateOf(*sim).runState, 0);
    EXPECT_EQ(Stored().Width, 640u);
    CloseModel();
}

} // namespace
} // namespace pixlynx::library::test
