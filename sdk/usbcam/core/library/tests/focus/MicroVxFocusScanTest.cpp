// The focus scan end to end on the simulated focus camera (device type 47) through the exports:
// the camera sweeps its focus in tagged frames while the view streams, the family's display
// worker stores them, the AF callback reports the end of the collecting and of the saving, the
// AF-state and frame callbacks carry the focus state of every frame, every stored frame is
// saved under its position, and the frames handed back by QM_GetFrameFromAF are the saved ones.
#include "FocusFixture.h"

#include "device/DeviceHooks.h"

#include "testsupport/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace pixlynx::library::test {
namespace {

constexpr uint16_t kFocusCamera = 0x02F0;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBmpHeader = 54;

class MicroVxFocusScanTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        RunShortSleeps();
        sim = Plug(Config(pixlynx::protocol::kMakerVendorId, kFocusCamera));
        camera = Open(1);
        ASSERT_NE(camera, nullptr);
    }
    // Lets frames through one at a time until done(frame callback calls) holds.
    bool StreamUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 50 && !done(); ++i) {
            const size_t before = frames.Calls().size();
            sim->AllowFrames(1);
            if (!frames.WaitFor([&](const auto& calls) { return calls.size() > before; })) {
                return false;
            }
        }
        return done();
    }

    std::shared_ptr<platform::usb::SimCamera> sim;
    HANDLE camera = nullptr;
    CallLog frames;
};

std::vector<BYTE> BmpPixels(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (bytes.size() < kBmpHeader) {
        return {};
    }
    return std::vector<BYTE>(bytes.begin() + kBmpHeader, bytes.end());
}

TEST_F(MicroVxFocusScanTest, ASweepIsStoredReportedSavedAndHandedBack)
{
    testsupport::TempDir folder;
    CallLog af;
    CallLog afState;
    ASSERT_EQ(QM_SetAFCallBack(camera, RecordAF, &af), 0);
    ASSERT_EQ(QM_SetAFStateCallBack(camera, RecordAF, &afState), 0);
    ASSERT_EQ(QM_SetFrameCallBack(camera, RecordFrame, &frames), 0);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, kWidth, kHeight, nullptr, 0), 0);
    ASSERT_TRUE(StreamUntil([&] { return !frames.Calls().empty(); }));

    // Positions 100, 150, ..., 300: a ring of five, one tagged frame a position.
    auto record = ScanRecord(1, 100, 300, 50);
    ASSERT_EQ(QM_SetAF_Param(camera, record.data(), folder.WidePath("mvx").c_str(), 0, 0, 1), 0);
    ASSERT_TRUE(StreamUntil([&] {
        const auto calls = af.Calls();
        return std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.first == 1; });
    })) << "the collecting never ended";
    ASSERT_TRUE(af.WaitForFirst(2)) << "the saving never ended";
    const auto calls = af.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].second, 5) << "frames stored";
    EXPECT_EQ(calls[1].second, 5) << "files saved";
    ASSERT_EQ(QM_StopView(camera), 0);

    // The focus state of the sweep's frames: the state byte set, the camera's count of sweep
    // frames in the u16 (above the byte) and the position as the value; the frame callback's
    // second argument is the position too.
    std::vector<std::pair<intptr_t, int>> sweep;
    for (const Call& state : afState.Calls()) {
        if ((state.first & 0xFF) == 1) {
            sweep.emplace_back(state.first, state.second);
        }
    }
    const std::vector<std::pair<intptr_t, int>> expected = {{1 | 1 << 8, 100},
                                                            {1 | 2 << 8, 150},
                                                            {1 | 3 << 8, 200},
                                                            {1 | 4 << 8, 250},
                                                            {1 | 5 << 8, 300}};
    EXPECT_EQ(sweep, expected);
    const auto frameCalls = frames.Calls();
    EXPECT_TRUE(std::any_of(frameCalls.begin(), frameCalls.end(),
                            [](const Call& c) { return c.second == 200; }));

    // Every stored frame is saved under its position and handed back as saved.
    EXPECT_EQ(testsupport::FilesIn(folder.WideFolder(), L".bmp").size(), 5u);
    std::vector<BYTE> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const auto name = "mvx" + std::to_string(99999999 - (100 + 50 * n)) + "_01.bmp";
        const std::vector<BYTE> saved = BmpPixels(folder.Path() / name);
        ASSERT_EQ(saved.size(), rgb.size()) << name;
        // The library keeps its pictures bottom-up, the rows as a BMP stores them.
        ASSERT_EQ(QM_GetFrameFromAF(camera, n, rgb.data(), 0), 0);
        EXPECT_TRUE(saved == rgb) << "the file holds the frame handed back";
        const auto [darkest, brightest] = std::minmax_element(rgb.begin(), rgb.end());
        EXPECT_GT(*brightest - *darkest, 100) << "the frame shows the chart";
    }
    EXPECT_EQ(QM_GetFrameFromAF(camera, 5, rgb.data(), 1), -1);
}

} // namespace
} // namespace pixlynx::library::test
