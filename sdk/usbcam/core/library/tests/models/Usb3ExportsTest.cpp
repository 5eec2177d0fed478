// The USB3 cameras through the exports, each on a simulated camera of its type: the firmware
// download of QM_UpdateDeviceProgram packet by packet with its 16-bit chunk counter, the faster
// pixel clock of the second 1400 camera in its exposure, blanking and trigger timing, and
// QM_SetCustomIO in both register list forms.
#include "FpgaStreamFixture.h"

#include "protocol/FpgaWideBlocks.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;

constexpr uint16_t kU31400CII = 0x0220; // type 34
constexpr uint16_t kU3120C = 0x0240;    // type 36
constexpr uint16_t kU3500C = 0x0250;    // type 37
constexpr uint16_t kU31000C = 0x0260;   // type 38
constexpr uint16_t kU31400C = 0x0270;   // type 39
constexpr uint16_t kUL200MFG = 0x0170;  // type 23
constexpr uint16_t kUsb3Products[] = {kU31000C, kU3120C, kU31400C, kU31400CII, kU3500C};

// An image of distinct bytes, so that a byte out of place shows.
std::string Image(size_t bytes)
{
    std::string image(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        image[i] = static_cast<char>(i * 13 + 5);
    }
    return image;
}

LoggedBlock Mark(bool begin)
{
    LoggedBlock block{};
    block[0] = 0xC3;
    block[1] = begin ? 1 : 0;
    return block;
}

// Chunk n of the image in the USB3 loader's packet: n as a little-endian u16, then the chunk's 60
// bytes (zeros past the end of the image) in the loader's order.
LoggedBlock Chunk(const std::string& image, uint32_t number)
{
    protocol::EepromData chunk{};
    const size_t first = (number - 1) * chunk.size();
    const size_t count = std::min(chunk.size(), image.size() - std::min(first, image.size()));
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(first), count, chunk.begin());
    const protocol::EepromData arranged = protocol::ArrangeFirmwareChunk(chunk);
    LoggedBlock block{};
    block[0] = 0xC2;
    block[2] = static_cast<uint8_t>(number & 0xFF);
    block[3] = static_cast<uint8_t>(number >> 8);
    std::copy(arranged.begin(), arranged.end(), block.begin() + 4);
    return block;
}

class Usb3ExportsTest : public FpgaStreamFixture {
protected:
    int Download(const std::string& bytes)
    {
        EXPECT_EQ(QM_SetFrameCallBack(camera, &FirmwareProgress::OnReport, &progress), 0);
        progress.reports.clear();
        const int started =
            QM_UpdateDeviceProgram(camera, 1, folder.WriteFile("fw.iic", bytes).c_str());
        if (started != 0) {
            EXPECT_EQ(QM_SetFrameCallBack(camera, FrameCounter::OnFrame, &counter), 0);
            return started;
        }
        const int result = Device().WaitDeviceProgramForTesting();
        QM_UpdateDeviceProgram(camera, 0, nullptr);
        EXPECT_EQ(QM_SetFrameCallBack(camera, FrameCounter::OnFrame, &counter), 0);
        return result;
    }
    // The register list of the last command 16 among the new commands, in the type's form.
    std::optional<protocol::FpgaRegisterList> LastList(bool wide)
    {
        const auto blocks = NewCommands();
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
            if ((*it)[0] == protocol::kFpgaSettings) {
                return wide ? protocol::DecodeFpgaWideSettings(*it)
                            : protocol::DecodeFpgaSettings(*it);
            }
        }
        return std::nullopt;
    }

    testsupport::TempDir folder;
    FirmwareProgress progress;
};

TEST_F(Usb3ExportsTest, FirmwareGoesOutInNumberedUsb3PacketsByteForByte)
{
    struct Case {
        size_t bytes;
        std::vector<intptr_t> chunkBytes; // each chunk's progress
    };
    std::vector<intptr_t> large(333, 60);
    large.push_back(20);
    const Case cases[] = {
        {100, {60, 40}},
        {120, {60, 60, 0}}, // the end is seen only by a read that finds nothing
        {20000, large},     // past 255 chunks: the counter's high byte carries
    };
    for (uint16_t product : kUsb3Products) {
        OpenProduct(product);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << product << " " << c.bytes);
            const std::string image = Image(c.bytes);
            ASSERT_EQ(Download(image), 0);
            std::vector<LoggedBlock> expected{Mark(true)};
            std::vector<std::pair<intptr_t, int>> reports;
            for (uint32_t n = 1; n <= c.chunkBytes.size(); ++n) {
                expected.push_back(Chunk(image, n));
                reports.emplace_back(c.chunkBytes[n - 1], 0);
            }
            expected.push_back(Mark(false));
            EXPECT_TRUE(NewCommands() == expected);
            EXPECT_EQ(progress.reports, reports);
            const auto state = usbsim::StateOf(*sim);
            EXPECT_FALSE(state.firmware.outOfOrder);
            EXPECT_TRUE(state.firmware.ended);
            ASSERT_GE(state.firmware.bytes.size(), image.size());
            EXPECT_EQ(std::string(state.firmware.bytes.begin(),
                                  state.firmware.bytes.begin() +
                                      static_cast<std::ptrdiff_t>(image.size())),
                      image);
        }
        CloseModel();
    }
}

TEST_F(Usb3ExportsTest, RefusedDownloadsSendNothing)
{
    // 65535 whole chunks need a closing chunk numbered 65536, past the counter.
    const std::string tooLarge(protocol::FPGA_FIRMWARE_WORD_COUNTER_MAX * 60, 'x');
    for (uint16_t product : kUsb3Products) {
        SCOPED_TRACE(product);
        OpenProduct(product);
        EXPECT_EQ(QM_UpdateDeviceProgram(camera, 1, folder.WidePath("missing.iic").c_str()), 3);
        EXPECT_EQ(Download(tooLarge), 3);
        EXPECT_TRUE(NewCommands().empty());
        ASSERT_EQ(QM_StartView(camera, L"Usb3", 0, 0, 0, 640, 480, nullptr, 0), 0);
        ASSERT_TRUE(NextFrame());
        NewCommands();
        EXPECT_EQ(QM_UpdateDeviceProgram(camera, 1, folder.WriteFile("fw.iic", "abc").c_str()), -1);
        for (const LoggedBlock& block : NewCommands()) {
            EXPECT_NE(block[0], 0xC3);
            EXPECT_NE(block[0], 0xC2);
        }
        EXPECT_FALSE(usbsim::StateOf(*sim).firmware.started);
        EXPECT_EQ(QM_StopView(camera), 0);
        CloseModel();
    }
}

// The window the 1400-sensor cameras open at: the sensor array from each model's origin, and the
// frame length of the window, its vertical blanking (0, raised to the sensor's least 1 on the
// 1400 cameras) and the sensor's overhead rows.
TEST_F(Usb3ExportsTest, WindowsOpenAtEachModelsOriginAndBlanking)
{
    struct Case {
        uint16_t product;
        uint16_t xStart;
        uint16_t yStart;
        uint16_t frameLength;
    };
    for (const Case& c :
         {Case{kU31000C, 32, 8, 480 + 0 + 143}, Case{kU31400C, 32, 32, 480 + 1 + 160},
          Case{kU31400CII, 32, 32, 480 + 1 + 160}}) {
        SCOPED_TRACE(c.product);
        OpenProduct(c.product);
        const auto state = usbsim::StateOf(*sim);
        EXPECT_EQ(state.registers.at(0x3004), c.xStart);
        EXPECT_EQ(state.registers.at(0x3002), c.yStart);
        EXPECT_EQ(state.registers.at(0x0340), c.frameLength);
        CloseModel();
    }
}

TEST_F(Usb3ExportsTest, SecondUsb3CameraTimesLinesAtItsFasterClock)
{
    // The camera reads 912 columns for a 640-wide request: lines of 912 + blanking + 1660
    // clocks, 194 clocks a microsecond, 162 before the first line.
    OpenProduct(kU31400CII);
    CapInfo info{};
    ASSERT_EQ(QM_GetCapInfo(camera, &info), 0);
    ASSERT_EQ(info.Width, 912u);
    // The trigger timing: 5 ms at 84000 clocks, and 75 lines as (75 x 2572 + 162) / 194 = 995 us
    // in 1/48 us.
    info.Exposure = 75;
    ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
    ASSERT_EQ(QM_SetTriggerDelayTime(camera, 5), 0);
    auto state = usbsim::StateOf(*sim);
    EXPECT_EQ(state.triggerDelayClocks, 5u * 84000u);
    EXPECT_EQ(state.triggerExposure, 995u * 48u);
    // 100 s of delay or debounce are past the block's u32: the most clocks, not a wrapped count;
    // a negative time is refused with nothing sent.
    ASSERT_EQ(QM_SetTriggerDelayTime(camera, 100000), 0);
    ASSERT_EQ(QM_SetEliminationBuffetingTime(camera, 100000), 0);
    EXPECT_EQ(QM_SetTriggerDelayTime(camera, -1), -1);
    state = usbsim::StateOf(*sim);
    EXPECT_EQ(state.triggerDelayClocks, UINT32_MAX);
    EXPECT_EQ(state.debounceClocks, UINT32_MAX);
    EXPECT_EQ(state.triggerTimings, 3u);

    ASSERT_EQ(QM_SetExpouseUnit(camera, 1), 0);
    struct Case {
        int microseconds;
        uint16_t lines;
    };
    // 0 and 1: one line (below the start clocks; a quotient rounding to 0); 2e9 would wrap in
    // 32 bits and is the most lines instead.
    for (const Case& c :
         {Case{100000, 7543}, Case{0, 1}, Case{1, 1}, Case{2000000000, 65535}, Case{1000, 75}}) {
        SCOPED_TRACE(c.microseconds);
        info.Exposure = static_cast<DWORD>(c.microseconds);
        ASSERT_EQ(QM_SetCapInfo(camera, &info), 0);
        EXPECT_EQ(usbsim::StateOf(*sim).registers.at(0x0202), c.lines);
    }

    // Blanking 6000 is stored as 5023: the line register 912 + 4 x 5023 + 312, and the kept
    // 995 us become (194 x 995 - 162) / (912 + 5023 + 1660) = 25 lines, in one list.
    NewCommands();
    ASSERT_EQ(QM_SetHBlank(camera, 6000), 0);
    auto list = LastList(true);
    ASSERT_TRUE(list.has_value());
    ASSERT_GE(list->count, 2);
    EXPECT_EQ(list->entries[0], (protocol::FpgaRegisterEntry{21316, 0x0342}));
    EXPECT_EQ(list->entries[1], (protocol::FpgaRegisterEntry{25, 0x0202}));

    // In lines mode the line register alone; no blanking is raised to the 1282 clocks floor.
    ASSERT_EQ(QM_SetExpouseUnit(camera, 0), 0);
    for (const auto& [blank, length] : {std::pair{-5, 1282}, std::pair{100, 1624}}) {
        SCOPED_TRACE(blank);
        ASSERT_EQ(QM_SetHBlank(camera, blank), 0);
        state = usbsim::StateOf(*sim);
        EXPECT_EQ(state.registers.at(0x0342), length);
        list = LastList(true);
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->entries[0],
                  (protocol::FpgaRegisterEntry{static_cast<uint16_t>(length), 0x0342}));
    }
    CloseModel();
}

TEST_F(Usb3ExportsTest, CustomIoSetsFlagBitSevenWithTheListHeadKept)
{
    struct Case {
        uint16_t product;
        bool wide;
    };
    for (const Case& c : {Case{kUL200MFG, false}, Case{kU3500C, false}, Case{kU31000C, true},
                          Case{kU3120C, true}, Case{kU31400C, true}, Case{kU31400CII, true}}) {
        SCOPED_TRACE(c.product);
        OpenProduct(c.product);
        CapInfo info{};
        ASSERT_EQ(QM_GetCapInfo(camera, &info), 0);
        for (const auto& [value, bit] : {std::pair{0x101, 0x80}, std::pair{0x100, 0x00}}) {
            ASSERT_EQ(QM_SetCustomIO(camera, value), 0);
            const auto list = LastList(c.wide);
            ASSERT_TRUE(list.has_value());
            EXPECT_EQ(list->flags & 0x80, bit);
            EXPECT_EQ(list->flags & 0x7F, info.Control & 0x7F);
            EXPECT_EQ(list->width, info.Width);
            EXPECT_EQ(list->height, info.Height);
            EXPECT_EQ(list->count, 0);
            EXPECT_TRUE(std::all_of(list->entries.begin(), list->entries.end(), [](const auto& e) {
                return e == protocol::FpgaRegisterEntry{};
            }));
        }
        CloseModel();
    }
}

} // namespace
} // namespace pixlynx::library::test
