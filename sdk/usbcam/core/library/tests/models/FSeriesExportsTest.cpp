// The F-series 1400 cameras through the exports on simulated cameras of their types: the trigger
// timing of QM_SetTriggerDelayTime and QM_SetEliminationBuffetingTime, and the firmware download
// of QM_UpdateDeviceProgram in the F-series packets with its progress (also the CCD camera's).
#include "FpgaStreamFixture.h"

#include "protocol/FpgaWideBlocks.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;

constexpr uint16_t kF1400 = 0x0130;
constexpr uint16_t kF1400II = 0x0230;
// The F-series cameras with 8-bit sensor registers share the download.
constexpr uint16_t kF300New = 0x0280;
constexpr uint16_t kF500New = 0x02A0;
constexpr uint16_t kF130New = 0x0290;
constexpr uint16_t kCcd140 = 0x0160; // the CCD camera downloads in the F-series packets too

class FSeriesExportsTest : public FpgaStreamFixture {
protected:
    int Download(const std::string& bytes)
    {
        EXPECT_EQ(QM_SetFrameCallBack(camera, &FirmwareProgress::OnReport, &progress), 0);
        const std::wstring file = folder.WriteFile("fw.iic", bytes);
        const int started = QM_UpdateDeviceProgram(camera, 1, file.c_str());
        if (started != 0) {
            return started;
        }
        const int result = Device().WaitDeviceProgramForTesting();
        QM_UpdateDeviceProgram(camera, 0, nullptr);
        return result;
    }

    testsupport::TempDir folder;
    FirmwareProgress progress;
};

TEST_F(FSeriesExportsTest, TriggerTimingAnswersWithTheTicksOfEachType)
{
    for (const auto& [product, delay] :
         {std::pair{kF1400, 240000u}, std::pair{kF1400II, 420000u}}) {
        SCOPED_TRACE(product);
        OpenModel(product);
        EXPECT_EQ(QM_SetTriggerDelayTime(camera, 5), 0);
        EXPECT_EQ(QM_SetEliminationBuffetingTime(camera, 3), 0);
        EXPECT_EQ(QM_SetTriggerDelayTime(camera, -2), -1);
        const auto state = usbsim::StateOf(*sim);
        EXPECT_EQ(state.triggerTimings, 2u);
        EXPECT_EQ(state.triggerDelayClocks, delay);
        EXPECT_EQ(state.debounceClocks, 144000u);
        CloseModel();
    }
}

// An image of distinct bytes, so that a byte out of place shows.
std::string Image(size_t bytes)
{
    std::string image(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        image[i] = static_cast<char>(i * 7 + 1);
    }
    return image;
}

TEST_F(FSeriesExportsTest, FirmwareGoesOutInTheFSeriesPackets)
{
    struct Case {
        size_t bytes;
        int result;
        std::vector<std::pair<intptr_t, int>> reports;
        uint32_t chunks;
    };
    const Case cases[] = {
        {100, 0, {{60, 0}, {100, 0}}, 2},
        {120, 0, {{60, 0}, {120, 0}, {120, 0}}, 3}, // a multiple of 60: one more zero chunk
        {0, 3, {}, 0},
        {15301, 3, {}, 0},
    };
    for (uint16_t product : {kF1400, kF1400II, kF300New, kF500New, kF130New, kCcd140}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << product << " " << c.bytes);
            OpenModel(product);
            progress.reports.clear();
            EXPECT_EQ(Download(Image(c.bytes)), c.result);
            EXPECT_EQ(progress.reports, c.reports);
            const auto state = usbsim::StateOf(*sim);
            EXPECT_EQ(state.firmware.chunks, c.chunks);
            EXPECT_EQ(state.firmware.started, c.result == 0);
            EXPECT_EQ(state.firmware.ended, c.result == 0);
            EXPECT_FALSE(state.firmware.outOfOrder);
            if (c.result == 0) {
                const std::string image = Image(c.bytes);
                EXPECT_EQ(std::string(state.firmware.bytes.begin(),
                                      state.firmware.bytes.begin() + c.bytes),
                          image);
            }
            CloseModel();
        }
    }
    OpenModel(kF1400);
    EXPECT_EQ(QM_UpdateDeviceProgram(camera, 1, folder.WidePath("missing.iic").c_str()), 3);
    EXPECT_FALSE(usbsim::StateOf(*sim).firmware.started);
    CloseModel();
}

// A chunk refused on all four attempts ends the download with -1 after the end packet.
TEST_F(FSeriesExportsTest, FourFailedSendsEndWithTheEndPacket)
{
    OpenModel(kF1400);
    usbsim::ModelOf(*sim)->FailFirmwareChunk(2, 8);
    EXPECT_EQ(Download(Image(100)), -1);
    EXPECT_EQ(progress.reports, (std::vector<std::pair<intptr_t, int>>{{60, 0}, {100, -1}}));
    const auto state = usbsim::StateOf(*sim);
    EXPECT_EQ(state.firmware.chunks, 1u);
    EXPECT_TRUE(state.firmware.ended);
    CloseModel();
}

} // namespace
} // namespace pixlynx::library::test
