// The firmware download through QM_UpdateDeviceProgram against the simulated camera's loader:
// the packets and progress of a short image, the size check before anything is sent, chunks
// that fail, repeated starts and stops, starting while capturing, and closing mid-download.
#include "FocusFixture.h"

#include "protocol/BlockCodec.h"

#include "testsupport/TempDir.h"

#include <algorithm>
#include <string>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;

// An image of distinct bytes, so that a group out of place shows.
std::string Image(size_t bytes)
{
    std::string image(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        image[i] = static_cast<char>(i * 7 + i / 256 + 1);
    }
    return image;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The progress reports as (bytes so far, result) pairs.
std::vector<std::pair<intptr_t, int>> Reports(const CallLog& log)
{
    std::vector<std::pair<intptr_t, int>> reports;
    for (const Call& call : log.Calls()) {
        reports.emplace_back(call.first, call.second);
    }
    return reports;
}

class FirmwareTest : public FocusFixture {
protected:
    void SetUp() override
    {
        FocusFixture::SetUp();
        ASSERT_EQ(QM_SetFrameCallBack(camera, RecordFrame, &progress), 0);
    }

    // Starts the download of a file of these bytes and waits for the firmware thread's result.
    int Download(const std::string& bytes)
    {
        const std::wstring file = folder.WriteFile("fw.iic", bytes);
        EXPECT_EQ(QM_UpdateDeviceProgram(camera, 1, file.c_str()), 0);
        return Device().WaitDeviceProgramForTesting();
    }

    testsupport::TempDir folder;
    CallLog progress;
};

// 120 bytes: the start packet and chunks 1 to 3, the third all zeros because the end of the
// file shows only on the third read; the loader's image is the file.
TEST_F(FirmwareTest, AShortImageGoesOutInChunksWithProgress)
{
    const std::string image = Image(120);
    ASSERT_EQ(Download(image), 0);
    const auto sent = NewCommands();
    ASSERT_EQ(sent.size(), 4u);
    const protocol::Block start = protocol::EncodeFirmwareStart();
    EXPECT_TRUE(std::equal(start.begin(), start.end(), sent[0].begin()));
    for (uint8_t sequence = 1; sequence <= 3; ++sequence) {
        protocol::EepromData chunk{};
        if (sequence < 3) {
            std::copy_n(image.begin() + (sequence - 1) * 60, 60, chunk.begin());
        }
        const protocol::Block packet =
            protocol::EncodeFirmwareChunk(sequence, protocol::ArrangeFirmwareChunk(chunk));
        EXPECT_TRUE(std::equal(packet.begin(), packet.end(), sent[sequence].begin()))
            << int(sequence);
    }
    EXPECT_EQ(Reports(progress),
              (std::vector<std::pair<intptr_t, int>>{{60, 0}, {120, 0}, {120, 0}}));
    const auto state = usbsim::StateOf(*sim);
    EXPECT_FALSE(state.firmware.outOfOrder);
    std::vector<uint8_t> expected = Bytes(image);
    expected.resize(180, 0);
    EXPECT_EQ(state.firmware.bytes, expected);
}

TEST_F(FirmwareTest, TheLargestImageIs255ChunksAndOthersAreRefusedBeforeAnythingIsSent)
{
    const std::string largest = Image(protocol::FIRMWARE_MAX_BYTES);
    ASSERT_EQ(Download(largest), 0);
    auto state = usbsim::StateOf(*sim);
    EXPECT_EQ(state.firmware.chunks, 255u);
    EXPECT_EQ(state.firmware.bytes, Bytes(largest));
    EXPECT_EQ(progress.Calls().back().first, 15300);
    ASSERT_EQ(QM_UpdateDeviceProgram(camera, 0, nullptr), 0);

    const size_t before = NewCommands().size();
    const std::wstring tooLong = folder.WriteFile("long.iic", Image(15301));
    const std::wstring empty = folder.WriteFile("empty.iic", "");
    const std::wstring missing = folder.WidePath("missing.iic");
    for (const std::wstring* file : {&tooLong, &empty, &missing}) {
        EXPECT_EQ(QM_UpdateDeviceProgram(camera, 1, file->c_str()), 3);
    }
    EXPECT_EQ(QM_UpdateDeviceProgram(camera, 1, folder.WideFolder().c_str()), 3)
        << "a folder cannot be read";
    EXPECT_EQ(NewCommands().size(), before) << "no start packet either";
}

// A chunk the loader refuses: every attempt of the library is the driver's transfer and its
// one retry after a pipe reset, so 2 refusals fail one attempt and 8 fail all four.
TEST_F(FirmwareTest, AFailingChunkIsTriedFourTimes)
{
    struct Case {
        uint32_t refusals;
        int result;
        std::vector<std::pair<intptr_t, int>> reports;
        uint32_t chunksTaken;
    };
    const Case cases[] = {
        {2, 0, {{60, 0}, {120, 0}, {120, 0}}, 3},
        {8, -1, {{60, 0}, {120, -1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusals);
        Model().FailFirmwareChunk(2, c.refusals);
        ASSERT_EQ(QM_UpdateDeviceProgram(camera, 0, nullptr), 0);
        const size_t reportsBefore = progress.Calls().size();
        ASSERT_EQ(Download(Image(120)), c.result);
        auto reports = Reports(progress);
        reports.erase(reports.begin(),
                      reports.begin() + static_cast<std::ptrdiff_t>(reportsBefore));
        EXPECT_EQ(reports, c.reports);
        const auto state = usbsim::StateOf(*sim);
        EXPECT_EQ(state.firmware.chunks, c.chunksTaken);
        EXPECT_EQ(state.firmware.refusedTransfers, c.refusals);
    }
}

TEST_F(FirmwareTest, StartsWhileTheFlagIsSetDoNothingAndAStopEndsTheNextChunk)
{
    ASSERT_EQ(Download(Image(60)), 0);
    const size_t afterFirst = NewCommands().size();
    EXPECT_EQ(QM_UpdateDeviceProgram(camera, 1, nullptr), 0) << "the flag stays set";
    EXPECT_EQ(Device().WaitDeviceProgramForTesting(), 0);
    EXPECT_EQ(NewCommands().size(), afterFirst);

    // A stop from the progress report of chunk 2: chunk 3 never goes out.
    struct Stopper {
        HANDLE camera;
        CallLog log;
    } stopper{camera, {}};
    ASSERT_EQ(QM_SetFrameCallBack(
                  camera,
                  [](BYTE* frame, int result, void* context) {
                      auto* s = static_cast<Stopper*>(context);
                      s->log.Add(reinterpret_cast<intptr_t>(frame), result);
                      if (reinterpret_cast<intptr_t>(frame) == 120) {
                          QM_UpdateDeviceProgram(s->camera, 0, nullptr);
                      }
                      return 0;
                  },
                  &stopper),
              0);
    ASSERT_EQ(QM_UpdateDeviceProgram(camera, 0, nullptr), 0);
    ASSERT_EQ(Download(Image(600)), 0);
    EXPECT_EQ(Reports(stopper.log), (std::vector<std::pair<intptr_t, int>>{{60, 0}, {120, 0}}));
    EXPECT_EQ(usbsim::StateOf(*sim).firmware.chunks, 2u);
}

TEST_F(FirmwareTest, StartingWhileTheCaptureRunsIsRefused)
{
    ASSERT_EQ(QM_StartView(camera, L"v", 0, 0, 0, kFocusWidth, kFocusHeight, nullptr, 0), 0);
    const std::wstring file = folder.WriteFile("fw.iic", Image(60));
    EXPECT_EQ(QM_UpdateDeviceProgram(camera, 1, file.c_str()), -1);
    EXPECT_EQ(usbsim::StateOf(*sim).firmware.started, false);
    ASSERT_EQ(QM_StopView(camera), 0);
    EXPECT_EQ(QM_UpdateDeviceProgram(camera, 1, file.c_str()), 0);
    EXPECT_EQ(Device().WaitDeviceProgramForTesting(), 0);
}

// Closing the camera while the largest image goes out: the download is stopped and joined,
// nothing is sent and no progress is reported after the close.
TEST_F(FirmwareTest, ClosingMidDownloadStopsIt)
{
    const std::wstring file = folder.WriteFile("fw.iic", Image(protocol::FIRMWARE_MAX_BYTES));
    ASSERT_EQ(QM_UpdateDeviceProgram(camera, 1, file.c_str()), 0);
    ASSERT_TRUE(progress.WaitFor([](const auto& calls) { return !calls.empty(); }));
    Close(camera);
    const size_t reports = progress.Calls().size();
    const size_t commands = sim->CommandLog().size();
    EXPECT_EQ(Device().WaitDeviceProgramForTesting(), 0);
    EXPECT_EQ(progress.Calls().size(), reports);
    EXPECT_EQ(sim->CommandLog().size(), commands);
}

} // namespace
} // namespace pixlynx::library::test
