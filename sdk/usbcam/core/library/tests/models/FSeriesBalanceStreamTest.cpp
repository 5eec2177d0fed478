// The F-series 1400 camera's white balance by sensor gains on the capture thread, with the gain
// writer sending each pass's gains, while the host changes the settings (sizes too, which stop
// and restart the capture) and closes the camera with frames still coming. Run under
// ThreadSanitizer by scripts/test-capture-tsan.sh.
#include "FpgaStreamFixture.h"

#include "models/CQMF1400CF.h"
#include "protocol/FpgaWideBlocks.h"

#include <gtest/gtest.h>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;

constexpr uint16_t kF1400 = 0x0130;

using FSeriesBalanceStreamTest = FpgaStreamFixture;

// The gain lists (red first, four pairs) among the blocks the camera received.
size_t GainLists(const platform::usb::SimCamera& sim)
{
    size_t lists = 0;
    for (const auto& block : sim.CommandLog()) {
        const auto list = protocol::DecodeFpgaWideSettings(block);
        lists += list && list->count == 4 && list->entries[0].reg == CQMF1400CF::kRegRed;
    }
    return lists;
}

TEST_F(FSeriesBalanceStreamTest, BalanceWritesGainsWhileTheHostChangesSettingsAndCloses)
{
    OpenModel(kF1400);
    CapInfo info = Vga();
    info.Width = 320;
    info.Height = 240;
    ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
    ASSERT_EQ(QM_SetParamColor(camera, 1), 0);
    const size_t switchLists = GainLists(*sim);
    ASSERT_EQ(QM_SetDoAWB(camera, 1, 0, nullptr, nullptr), 0);
    ASSERT_EQ(QM_StartView(camera, L"Balance", 0, 0, 0, 320, 240, nullptr, 0), 0);
    sim->SetPacing(platform::usb::FramePacing::FreeRun, {});
    // Three passes of the balance, one each tenth frame.
    ASSERT_GE(counter.WaitUntil([](int frames) { return frames > 30; }), 0);
    for (int i = 0; i < 8; ++i) {
        info.Exposure = static_cast<DWORD>(60 + 20 * i);
        info.Width = i % 2 == 0 ? 256 : 320;
        info.Height = i % 2 == 0 ? 192 : 240;
        ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
        ASSERT_EQ(QM_SetHBlank(camera, 10 * i), 0);
        ASSERT_EQ(QM_SetVBlank(camera, i), 0);
        ASSERT_EQ(QM_SetDoAWB(camera, 1, 0, nullptr, nullptr), 0);
        const int seen = counter.Frames();
        ASSERT_GE(counter.WaitUntil([&](int frames) { return frames > seen + 10; }), 0);
    }
    EXPECT_GT(GainLists(*sim), switchLists) << "the gain writer sent the balance's gains";
    // Closed while frames come and the balance runs.
    ASSERT_EQ(QM_SetDoAWB(camera, 1, 0, nullptr, nullptr), 0);
    CloseModel();
}

} // namespace
} // namespace pixlynx::library::test
