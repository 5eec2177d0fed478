// The FPGA cameras with 16-bit sensor registers, the 130 cameras and the classes built on them
// through the exports, each on a simulated camera of its type: opened as its model class, live
// frames of the window at the frame callback, the stream stopped again; the VX-series frame
// length and black levels and the 130 monochrome camera's picture commands by their exports; the
// 120C's trigger mode and fast capture of each sub-type as the camera sees them.
#include "FpgaStreamFixture.h"

#include "models/CQM120C_FPGA.h"
#include "models/CQM130C_FPGA.h"
#include "models/CQM130M_FPGA.h"
#include "models/CQMF1000CF.h"
#include "models/CQMF120CF_NEW.h"
#include "models/CQMF130MF_New.h"
#include "models/CQMF1400CF.h"
#include "models/CQMF1400CFII.h"
#include "models/CQMTEST.h"
#include "models/CQMU31000C.h"
#include "models/CQMU3120C.h"
#include "models/CQMU31400C.h"
#include "models/CQMU31400CII.h"
#include "models/CSuperVX130.h"
#include "models/CSuperVX500.h"
#include "protocol/FpgaBlocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;

struct WideCase {
    uint16_t productId;
    std::type_index model;
    // The window the camera reads for a 640 x 480 request: type 41 of variant 2 and the test
    // camera read their whole sensor, types 34 and 35 at least 912 columns.
    uint32_t width = 640;
    uint32_t height = 480;
};

const WideCase kCases[] = {
    {0x0100, typeid(CQM120C_FPGA)},      {0x00C0, typeid(CQM130C_FPGA)},
    {0x00D0, typeid(CQM130M_FPGA)},      {0x0120, typeid(CQMTEST), 1360, 1024},
    {0x0130, typeid(CQMF1400CF)},        {0x0140, typeid(CQMF1000CF)},
    {0x01B0, typeid(CSuperVX500)},       {0x01D0, typeid(CSuperVX130)},
    {0x0210, typeid(CQMF120CF_NEW)},     {0x0220, typeid(CQMU31400CII), 912},
    {0x0230, typeid(CQMF1400CFII), 912}, {0x0240, typeid(CQMU3120C)},
    {0x0260, typeid(CQMU31000C)},        {0x0270, typeid(CQMU31400C)},
    {0x0290, typeid(CQMF130MF_New)},     {0x0292, typeid(CQMF130MF_New), 1280, 1024},
};

using FpgaWideStreamTest = FpgaStreamFixture;

TEST_F(FpgaWideStreamTest, EveryTypeOpensAsItsClassAndStreams)
{
    for (const WideCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.productId);
        OpenModel(c.productId);
        EXPECT_EQ(std::type_index(typeid(Device())), c.model);
        ASSERT_EQ(QM_StartView(camera, L"Wide", 0, 0, 0, 640, 480, nullptr, 0), 0);
        EXPECT_EQ(usbsim::StateOf(*sim).runState, protocol::kFpgaStreamStart);
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_TRUE(NextFrame()) << frame;
        }
        int width = 0;
        int height = 0;
        Device().GetImageSize(&width, &height);
        EXPECT_EQ(width, static_cast<int>(c.width));
        EXPECT_EQ(height, static_cast<int>(c.height));
        EXPECT_EQ(usbsim::StateOf(*sim).width, c.width) << "the camera's window";
        EXPECT_EQ(QM_StopView(camera), 0);
        EXPECT_EQ(usbsim::StateOf(*sim).runState, protocol::kFpgaStreamStop);
        CloseModel();
    }
}

TEST_F(FpgaWideStreamTest, VxFrameLengthAndBlackLevelsThroughTheExports)
{
    OpenModel(0x01B0);
    ASSERT_EQ(QM_StartView(camera, L"Wide", 0, 0, 0, 640, 480, nullptr, 0), 0);
    ASSERT_TRUE(NextFrame());
    EXPECT_EQ(QM_SetFps(camera, 10), 0);
    EXPECT_EQ(usbsim::StateOf(*sim).registers.at(200), 1714);
    EXPECT_EQ(usbsim::StateOf(*sim).runState, protocol::kFpgaStreamStart) << "running again";
    int first = -1;
    int second = -1;
    EXPECT_EQ(QM_GetBlackGray(camera, &first, &second), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(NextFrame()) << "the capture restarted after the status read";
    EXPECT_EQ(QM_StopView(camera), 0);
    CloseModel();
}

TEST_F(FpgaWideStreamTest, FrozenCameraShowsItsLastPictureAndThawsAgain)
{
    OpenModel(0x0292);
    ASSERT_EQ(QM_StartView(camera, L"Wide", 0, 0, 0, 640, 480, nullptr, 0), 0);
    ASSERT_TRUE(NextFrame());
    EXPECT_EQ(QM_SetHardwareContrast(camera, 99), 0);
    EXPECT_EQ(usbsim::StateOf(*sim).familyBlocks.back()[1], 31);
    EXPECT_EQ(QM_SetHardwareFreeze(camera, 1), 0);
    // Frozen, the display step still reaches the frame callback without a frame of the driver.
    const int before = counter.Frames();
    EXPECT_GE(counter.WaitUntil([&](int frames) { return frames > before + 1; }), 0);
    EXPECT_EQ(QM_SetHardwareFreeze(camera, 0), 0);
    ASSERT_TRUE(NextFrame());
    EXPECT_EQ(QM_StopView(camera), 0);
    CloseModel();

    OpenModel(0x0290);
    EXPECT_EQ(QM_SetHardwareFreeze(camera, 1), 10) << "another variant";
    CloseModel();
}

// One call of the 120C's trigger or fast-capture export: the camera's state before it, the
// result, the stream commands and capture-settings blocks the camera received in order, the
// sensor control register afterwards, and whether the settings carry the trigger flag. The
// sub-types switch the sensor's read-out; type 16 keeps the base's flag in the settings.
struct ControlCase {
    const char* name;
    int variant;
    bool viewing;
    bool fastBefore; // fast capture is on before the call
    bool fast;       // the call is QM_CapFastMode, else QM_SetTriggerMode
    int argument;
    int result;
    std::vector<uint8_t> commands;
    uint16_t control;
    bool triggerFlag;
    bool fastAfter;
};

constexpr uint8_t kStop = protocol::kFpgaStreamStop;
constexpr uint8_t kStart = protocol::kFpgaStreamStart;
constexpr uint8_t kList = protocol::kFpgaSettings;
constexpr uint16_t kNormal = CQM120C_FPGA::kControlNormal;
constexpr uint16_t kTriggered = CQM120C_FPGA::kControlTrigger;

const ControlCase kControlCases[] = {
    {"sub-type trigger on, idle", 1, false, false, false, 1, 0, {kList}, kTriggered, false, false},
    {"sub-type trigger on, viewing",
     1,
     true,
     false,
     false,
     1,
     0,
     {kStop, kList, kStart},
     kTriggered,
     false,
     false},
    {"sub-type trigger off, viewing",
     1,
     true,
     false,
     false,
     0,
     0,
     {kStop, kList, kStart},
     kNormal,
     false,
     false},
    {"sub-type fast on", 2, false, false, true, 1, 0, {kList, kStart}, kTriggered, false, true},
    {"sub-type fast off", 2, false, true, true, 0, 0, {kStop, kList}, kNormal, false, false},
    {"sub-type fast while viewing", 1, true, false, true, 1, 10, {}, kNormal, false, false},
    {"type 16 trigger on, idle", 0, false, false, false, 1, 0, {kList}, kNormal, true, false},
    {"type 16 fast on", 0, false, false, true, 1, 0, {kList, kStart}, kNormal, true, true},
};

// The codes of the stream commands and capture-settings blocks from the index on.
std::vector<uint8_t> ControlCodes(const platform::usb::SimCamera& sim, size_t from)
{
    std::vector<uint8_t> codes;
    const auto log = sim.CommandLog();
    for (size_t i = from; i < log.size(); ++i) {
        const uint8_t code = log[i][0];
        if (code == kStop || code == kStart || code == kList) {
            codes.push_back(code);
        }
    }
    return codes;
}

TEST_F(FpgaWideStreamTest, TriggerModeAndFastCaptureSwitchTheSensorControlRegister)
{
    for (const ControlCase& c : kControlCases) {
        SCOPED_TRACE(c.name);
        OpenModel(0x0100);
        // No id row names a sub-type of this camera; the variant is set as the factory would.
        Device().SetVariant(c.variant);
        if (c.viewing) {
            ASSERT_EQ(QM_StartView(camera, L"Wide", 0, 0, 0, 640, 480, nullptr, 0), 0);
            ASSERT_TRUE(NextFrame());
        }
        if (c.fastBefore) {
            ASSERT_EQ(QM_CapFastMode(camera, 1), 0);
        }
        ASSERT_EQ(usbsim::StateOf(*sim).registers.at(CQM120C_FPGA::kRegControl),
                  c.fastBefore ? kTriggered : kNormal);
        const size_t commands = sim->CommandLog().size();
        EXPECT_EQ(c.fast ? QM_CapFastMode(camera, c.argument)
                         : QM_SetTriggerMode(camera, c.argument),
                  c.result);
        EXPECT_EQ(ControlCodes(*sim, commands), c.commands);
        const usbsim::CameraState state = usbsim::StateOf(*sim);
        EXPECT_EQ(state.registers.at(CQM120C_FPGA::kRegControl), c.control);
        EXPECT_EQ((state.settings.flags & protocol::FLAG_TRIGGER_MASK) != 0, c.triggerFlag);
        EXPECT_EQ(Device().IsFastCaptureMode() != 0, c.fastAfter);
        if (c.fastAfter) {
            EXPECT_EQ(QM_CapFastMode(camera, 0), 0);
        }
        if (c.viewing) {
            EXPECT_EQ(QM_StopView(camera), 0);
        }
        CloseModel();
    }
}

} // namespace
} // namespace pixlynx::library::test
