// The FPGA camera core's types and the 500 line through the exports, each on a simulated camera of
// its type: opened as its model class, live frames at the frame callback in every flip mode, the
// capture-settings blocks at the camera, and setters while frames stream with the auto exposure
// handing its writes to the register writer.
#include "FpgaStreamFixture.h"

#include "models/CQM300C_FPGA.h"
#include "models/CQM500C_FPGA.h"
#include "models/CQM500P_FPGA.h"
#include "models/CQMCCD140C.h"
#include "models/CQMF300CF_New.h"
#include "models/CQMF500CF_New.h"
#include "models/CQMU3500C.h"
#include "models/CQMUL200MFG.h"
#include "protocol/FpgaBlocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <typeindex>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;

struct CoreCase {
    uint16_t productId;
    std::type_index model;
};

const CoreCase kCases[] = {
    {0x00B0, typeid(CQM300C_FPGA)},  {0x0160, typeid(CQMCCD140C)},   {0x0170, typeid(CQMUL200MFG)},
    {0x0280, typeid(CQMF300CF_New)}, {0x02D0, typeid(CQM500C_FPGA)}, {0x02E0, typeid(CQM500P_FPGA)},
    {0x02A0, typeid(CQMF500CF_New)}, {0x0250, typeid(CQMU3500C)},
};

class FpgaCoreStreamTest : public FpgaStreamFixture {
protected:
    // The register list of the last command-16 block the camera took.
    protocol::FpgaRegisterList LastList()
    {
        const usbsim::CameraState state = usbsim::StateOf(*sim);
        for (auto block = state.familyBlocks.rbegin(); block != state.familyBlocks.rend();
             ++block) {
            if (auto list = protocol::DecodeFpgaSettings(*block)) {
                return *list;
            }
        }
        return {};
    }
};

TEST_F(FpgaCoreStreamTest, EveryCoreTypeStreamsInEveryFlipMode)
{
    for (const CoreCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.productId);
        OpenModel(c.productId);
        EXPECT_EQ(std::type_index(typeid(Device())), c.model);
        ASSERT_EQ(QM_StartView(camera, L"Core", 0, 0, 0, 640, 480, nullptr, 0), 0);
        EXPECT_EQ(usbsim::StateOf(*sim).runState, protocol::kFpgaStreamStart);
        for (int flip = 0; flip <= 5; ++flip) {
            ASSERT_EQ(QM_SetParamFlip(camera, flip), 0);
            ASSERT_TRUE(NextFrame()) << flip;
            int width = 0;
            int height = 0;
            Device().GetImageSize(&width, &height);
            const bool turned = flip == 4 || flip == 5;
            EXPECT_EQ(width, turned ? 480 : 640);
        }
        EXPECT_EQ(QM_StopView(camera), 0);
        EXPECT_EQ(usbsim::StateOf(*sim).runState, protocol::kFpgaStreamStop);
        CloseModel();
    }
}

TEST_F(FpgaCoreStreamTest, ExportsSendTheChangedRegistersOnly)
{
    OpenModel(0x00B0);
    CapInfo info = Vga();
    info.Exposure = 321;
    ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
    auto list = LastList();
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0], (protocol::FpgaRegisterEntry{321, 9}));
    EXPECT_EQ(list.entries[1], list.entries[0]);
    ASSERT_EQ(QM_SetHBlank(camera, 5), 0);
    EXPECT_EQ(LastList().entries[0], (protocol::FpgaRegisterEntry{21, 5}));
    const WORD registers[10] = {};
    const WORD values[10] = {};
    EXPECT_EQ(QM_Write_Register(camera, registers, values, 10), 10);
    EXPECT_EQ(LastList().entries[0], (protocol::FpgaRegisterEntry{21, 5}));
    ASSERT_EQ(QM_SetTriggerDelayTime(camera, 5), 0);
    const usbsim::CameraState state = usbsim::StateOf(*sim);
    const auto& blocks = state.familyBlocks;
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back()[0], protocol::kFpgaTriggerDelay);
    EXPECT_EQ(protocol::FpgaWordOf(blocks.back()), 240000u);
    CloseModel();
}

// Setters on the host's thread while the capture thread converts frames and the auto exposure
// hands exposure writes to the register writer.
TEST_F(FpgaCoreStreamTest, SettersDuringLiveCaptureWithTheExposureWriter)
{
    OpenModel(0x00B0);
    ASSERT_EQ(QM_SetDoAE(camera, 1, 0, nullptr, nullptr), 0);
    ASSERT_EQ(QM_StartView(camera, L"Core", 0, 0, 0, 640, 480, nullptr, 0), 0);
    std::atomic<bool> done{false};
    // One frame at a time, each let through once the one before reached the callback.
    std::thread frames([&] {
        while (!done.load()) {
            const int before = counter.Frames();
            sim->AllowFrames(1);
            counter.WaitUntil([&](int n) { return n > before || done.load(); });
        }
    });
    for (int i = 0; i < 20; ++i) {
        CapInfo info = Vga();
        info.Exposure = static_cast<DWORD>(50 + 25 * i);
        info.Gain[0] = static_cast<BYTE>(8 + i);
        ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
        ASSERT_EQ(QM_SetHBlank(camera, 100 + i), 0);
        ASSERT_EQ(QM_SetVBlank(camera, 10 + i), 0);
        ASSERT_EQ(QM_SetCustomIO(camera, i & 1), 0);
        ASSERT_EQ(QM_SetTriggerSource(camera, 0), 0);
        ASSERT_EQ(QM_SetDoAE(camera, 1, 0, nullptr, nullptr), 0);
    }
    const int before = counter.Frames();
    EXPECT_GE(counter.WaitUntil([&](int n) { return n > before + 2; }), 0);
    done = true;
    frames.join();
    static_cast<CQM300C_FPGA&>(Device()).DrainWritesForTesting();
    EXPECT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(LastList().height, 480);
    CloseModel();
}

} // namespace
} // namespace pixlynx::library::test
