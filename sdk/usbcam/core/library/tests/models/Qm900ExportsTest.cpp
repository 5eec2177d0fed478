// The 900 camera through the exports on a simulated camera of its type: the model's own command
// block byte for byte as the camera receives it, bad input that sends nothing, and the triggered
// snapshots the model writes, read by PIL.
#include "FpgaStreamFixture.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace pixlynx::library::test {
namespace {

constexpr uint16_t kQm900 = 0x0070;

using Block = std::array<uint8_t, platform::usb::kLoggedCommandBytes>;

// A block of zeros with the given bytes set.
Block BlockWith(std::initializer_list<std::pair<size_t, uint8_t>> bytes)
{
    // The braces zero the array. Bytes that are not listed are therefore compared as zeros, so a
    // stray value anywhere in a received block fails the test.
    Block block{};
    for (const auto& [offset, value] : bytes) {
        block[offset] = value;
    }
    return block;
}

// A settings block (command 0): resolution code, size, exposure, one gain for all three bytes
// and the flags.
Block Settings(uint8_t code, uint16_t width, uint16_t height, uint16_t exposure, uint8_t gain,
               uint8_t flags)
{
    // Two-byte fields go low byte first: a width of 1744 (0x06D0) is 0xD0 at byte 4 and 0x06 at
    // byte 5. Byte 0 stays 0, and tests that expect another command overwrite it.
    return BlockWith({{3, code},
                      {4, width & 0xFF},
                      {5, width >> 8},
                      {6, height & 0xFF},
                      {7, height >> 8},
                      {12, exposure & 0xFF},
                      {13, exposure >> 8},
                      {14, gain},
                      {15, gain},
                      {16, gain},
                      {17, flags}});
}

CapInfo Record(DWORD width, DWORD height, DWORD exposure, BYTE gain, BYTE control = 0)
{
    CapInfo info;
    info.Width = width;
    info.Height = height;
    info.Exposure = exposure;
    info.Gain[0] = info.Gain[1] = info.Gain[2] = gain;
    info.Control = control;
    return info;
}

// Tests compare what the camera logged with blocks built by Settings. Sent moves a mark through
// the log, so each block is returned once and a call with its result ignored just drops the blocks
// so far.
class Qm900ExportsTest : public FpgaStreamFixture {
protected:
    // The blocks the camera received since the last call.
    std::vector<Block> Sent()
    {
        // The first call in a test also returns the blocks sent while the camera was opened, as
        // the mark starts at 0.
        const auto log = sim->CommandLog();
        std::vector<Block> fresh(log.begin() + static_cast<std::ptrdiff_t>(m_seen), log.end());
        m_seen = log.size();
        return fresh;
    }
    // Takes the record by value so a temporary can be passed to an export that wants a pointer.
    // Changes the library makes to the record are lost to the caller.
    int Apply(CapInfo info) { return QM_SetCapInfo(camera, &info); }

private:
    size_t m_seen = 0;
};

TEST_F(Qm900ExportsTest, OpeningProgramsTheCameraTwiceInTheModelsBlock)
{
    OpenModel(kQm900);
    int type = 0;
    ASSERT_EQ(QM_GetDeviceType(camera, &type), 0);
    EXPECT_EQ(type, 7);
    const auto blocks = Sent();
    // Keeps size() - 2 below from wrapping around. Other blocks may come before the last two,
    // which are the ones compared.
    ASSERT_GE(blocks.size(), 2u);
    const Block vga = Settings(1, 640, 480, 100, 16, 0);
    EXPECT_EQ(blocks[blocks.size() - 2], vga);
    EXPECT_EQ(blocks.back(), vga);
    EXPECT_EQ(usbsim::StateOf(*sim).refusedBlocks, 0u);
}

TEST_F(Qm900ExportsTest, EachSettingGoesOutInTheModelsBlockByteForByte)
{
    OpenModel(kQm900);
    struct Case {
        const char* name;
        // A step with two calls returns the sum of their results, which is expected to be 0.
        std::function<int()> step;
        std::vector<Block> blocks;
    };
    const Case cases[] = {
        {"1744 x 1280: code 2",
         [&] { return Apply(Record(1744, 1280, 20, 32)); },
         {Settings(2, 1744, 1280, 20, 32, 0)}},
        {"872 x 640: code 4",
         [&] { return Apply(Record(872, 640, 20, 32)); },
         {Settings(4, 872, 640, 20, 32, 0)}},
        {"the exposure is at least 2",
         [&] { return Apply(Record(872, 640, 1, 32)); },
         {Settings(4, 872, 640, 2, 32, 0)}},
        {"a gain of 70 in colour mode 0 goes out as 63",
         [&] { return Apply(Record(872, 640, 20, 70)); },
         {Settings(4, 872, 640, 20, 63, 0)}},
        {"gains above 95 and below 8 are limited",
         [&] { return Apply(Record(872, 640, 20, 200)) + Apply(Record(872, 640, 20, 3)); },
         {Settings(4, 872, 640, 20, 63, 0), Settings(4, 872, 640, 20, 8, 0)}},
        {"IO lines 3 in flag bits 6 and 7",
         [&] { return QM_SetIO(camera, 3); },
         {Settings(4, 872, 640, 20, 8, 0xC0)}},
        {"IO lines 1", [&] { return QM_SetIO(camera, 1); }, {Settings(4, 872, 640, 20, 8, 0x40)}},
        {"bin mode 1 halves 3488 x 2560 with the reduced read-out bit",
         [&] { return QM_SetZoomMode(camera, 1) + Apply(Record(3488, 2560, 20, 32)); },
         {Settings(4, 872, 640, 20, 8, 0x40), Settings(2, 1744, 1280, 20, 32, 0x41)}},
        {"bin mode 1 keeps 872 x 1280 (code 1) and clears the caller's bit 0",
         [&] { return Apply(Record(872, 1280, 20, 32, 0x05)); },
         {Settings(1, 872, 1280, 20, 32, 0x40)}},
        {"bin mode 0 gives the requested size back",
         [&] { return QM_SetZoomMode(camera, 0); },
         {Settings(1, 872, 1280, 20, 32, 0x41)}},
    };
    // Drops the opening blocks so that the first case sees only its own.
    Sent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.step(), 0);
        // Whole lists are compared, so a missing, extra or reordered block fails as well as a
        // wrong byte.
        EXPECT_EQ(Sent(), c.blocks);
    }
    // The camera still holds the lines from the last QM_SetIO call, although bin mode and size
    // changes came after it.
    EXPECT_EQ(usbsim::StateOf(*sim).io, 1);
    EXPECT_EQ(usbsim::StateOf(*sim).refusedBlocks, 0u);
}

TEST_F(Qm900ExportsTest, ColourModeOneGainsAndTheExposureInMicroseconds)
{
    OpenModel(kQm900);
    ASSERT_EQ(QM_SetParamColor(camera, 1), 0);
    // Whatever the change of colour mode sent is not part of this check.
    Sent();
    // Gain byte 40 gives 40 - 24 = 16 on all three bytes; 30 is at most 32 and gives 8.
    EXPECT_EQ(Apply(Record(872, 640, 20, 40)), 0);
    EXPECT_EQ(Sent(), std::vector<Block>{Settings(4, 872, 640, 20, 16, 0)});
    EXPECT_EQ(Apply(Record(872, 640, 20, 30)), 0);
    EXPECT_EQ(Sent(), std::vector<Block>{Settings(4, 872, 640, 20, 8, 0)});

    ASSERT_EQ(QM_SetParamColor(camera, 0), 0);
    ASSERT_EQ(QM_SetExpouseUnit(camera, 1), 0);
    Sent();
    // At the full width a line is 7006 ninths of a microsecond: (90000 - 2842) / 7006 = 12.
    EXPECT_EQ(Apply(Record(3488, 2560, 10000, 32)), 0);
    // The full size goes out with code 1, as 640 x 480 does on opening, so the code alone does not
    // identify a size.
    EXPECT_EQ(Sent(), std::vector<Block>{Settings(1, 3488, 2560, 12, 32, 0)});
    // 900 ninths are below the start: 1 line, sent as the least exposure 2.
    EXPECT_EQ(Apply(Record(3488, 2560, 100, 32)), 0);
    // Subtracting 2842 from 900 gives a negative number, which in unsigned arithmetic would become
    // a huge exposure; the expected 2 guards against that.
    EXPECT_EQ(Sent(), std::vector<Block>{Settings(1, 3488, 2560, 2, 32, 0)});
}

TEST_F(Qm900ExportsTest, TriggerModeTheSoftwareTriggerAndTheStream)
{
    OpenModel(kQm900);
    ASSERT_EQ(Apply(Record(872, 640, 20, 32)), 0);
    Sent();
    ASSERT_EQ(QM_SetTriggerMode(camera, 1), 0);
    // Switching the trigger mode sends a settings block at once, with the size, exposure and gain
    // unchanged and flag 0x02 added.
    EXPECT_EQ(Sent(), std::vector<Block>{Settings(4, 872, 640, 20, 32, 0x02)});
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 872, 640, nullptr, 0), 0);
    Block run = Settings(4, 872, 640, 20, 32, 0x02);
    // Run (14), trigger (5) and stop (254) differ from the settings block only in byte 0. Each
    // repeats the current size, exposure, gain and flags.
    run[0] = 14;
    EXPECT_EQ(Sent(), std::vector<Block>{run});
    ASSERT_EQ(QM_SoftTrigger(camera), 0);
    Block trigger = run;
    trigger[0] = 5;
    EXPECT_EQ(Sent(), std::vector<Block>{trigger});
    EXPECT_EQ(usbsim::StateOf(*sim).triggersReceived, 1u);
    ASSERT_TRUE(NextFrame()) << "the triggered frame comes";
    ASSERT_EQ(QM_StopView(camera), 0);
    Block stop = run;
    stop[0] = 254;
    EXPECT_EQ(Sent(), std::vector<Block>{stop});
}

// A new size while the view runs, with the exposure in microseconds: the new exposure goes out
// with the old size first, then the new size follows and the stream runs again.
TEST_F(Qm900ExportsTest, ASizeChangeInTheRunningViewSendsTheExposureWithTheOldSizeFirst)
{
    OpenModel(kQm900);
    ASSERT_EQ(QM_SetExpouseUnit(camera, 1), 0);
    // 10000 us are 90000 ninths, and (90000 - 2842) / 4890 = 17 lines. This is the exposure the
    // stop block below still carries.
    ASSERT_EQ(Apply(Record(872, 640, 10000, 32)), 0);
    ASSERT_EQ(QM_StartView(camera, L"Camlora", 0, 0, 0, 872, 640, nullptr, 0), 0);
    // A received frame shows that the view is really streaming before the size changes.
    ASSERT_TRUE(NextFrame());
    Sent();
    ASSERT_EQ(Apply(Record(1744, 1280, 20000, 32)), 0);
    // Away from the full width a line is 4890 ninths: (180000 - 2842) / 4890 = 36.
    Block stop = Settings(4, 872, 640, 17, 32, 0);
    stop[0] = 254;
    Block run = Settings(2, 1744, 1280, 36, 32, 0);
    run[0] = 14;
    // The stop block holds the old size and the old exposure 17. The exposure 36 then goes out
    // with 872 x 640 and code 4, next with 1744 x 1280 and code 2, and the run block repeats that
    // last state.
    EXPECT_EQ(Sent(), (std::vector<Block>{stop, Settings(4, 872, 640, 36, 32, 0),
                                          Settings(2, 1744, 1280, 36, 32, 0), run}));
    ASSERT_TRUE(NextFrame()) << "the view runs at the new size";
    ASSERT_EQ(QM_StopView(camera), 0);
}

TEST_F(Qm900ExportsTest, BadInputIsRefusedAndSendsNothing)
{
    OpenModel(kQm900);
    // Sets a known accepted size, which the end of the test expects to find unchanged.
    ASSERT_EQ(Apply(Record(872, 640, 20, 32)), 0);
    Sent();
    // Valid arrays, so the refusal of the register write below is not caused by null pointers.
    const WORD words[1] = {0};
    BYTE data[240] = {};
    // A marker value: the failed QM_GetIO must leave the caller's byte untouched.
    BYTE io = 0x5A;
    // The sizes tried are one past the largest width 3488, one past the largest height 2560, and a
    // width of zero.
    EXPECT_EQ(Apply(Record(3489, 640, 20, 32)), -1);
    EXPECT_EQ(Apply(Record(872, 2561, 20, 32)), -1);
    EXPECT_EQ(Apply(Record(0, 640, 20, 32)), -1);
    EXPECT_EQ(QM_SetZoomMode(camera, 2), 10);
    EXPECT_EQ(QM_GetIO(camera, &io), -1);
    EXPECT_EQ(io, 0x5A);
    EXPECT_EQ(QM_SetHBlank(camera, 10), 10);
    EXPECT_EQ(QM_SetSpeedMode(camera, 1), 10);
    EXPECT_EQ(QM_EEProm_Get(camera, data), 10);
    EXPECT_EQ(QM_Write_Register(camera, words, words, 1), 10);
    // One check covers all the calls above, since the log has not been read since the accepted
    // size.
    EXPECT_TRUE(Sent().empty());
    // A refused size must not replace the stored record either.
    CapInfo now;
    ASSERT_EQ(QM_GetCapInfo(camera, &now), 0);
    EXPECT_EQ(now.Width, 872u);
    EXPECT_EQ(now.Height, 640u);
}

// Two cameras of the model, triggered in turn: their snapshots take the model's numbers from
// 00000 on, each one once, in the format each camera was armed with.
TEST_F(Qm900ExportsTest, TriggeredSnapshotsOfTwoCamerasShareTheModelsNumbersAndReadInPil)
{
    SKIP_WITHOUT_PIL();
    testsupport::TempDir folder;
    struct Armed {
        std::shared_ptr<platform::usb::SimCamera> sim;
        HANDLE camera;
        FrameCounter counter;
    };
    // Each entry is held by pointer because the address of its counter is given to the callback;
    // it must stay the same while the vector grows.
    std::vector<std::unique_ptr<Armed>> armed;
    for (int i = 0; i < 2; ++i) {
        auto one = std::make_unique<Armed>();
        one->sim = Plug(Config(protocol::kMakerVendorId, kQm900));
        // Cameras are opened by a number that starts at 1.
        one->camera = Open(i + 1);
        ASSERT_NE(one->camera, nullptr);
        CapInfo info = Record(872, 640, 100, 32);
        ASSERT_EQ(QM_SetCapInfo(one->camera, &info), 0);
        ASSERT_EQ(QM_SetFrameCallBack(one->camera, FrameCounter::OnFrame, &one->counter), 0);
        ASSERT_EQ(QM_SetTriggerMode(one->camera, 1), 0);
        const std::wstring prefix = folder.WidePath(i == 0 ? "a" : "b");
        // The loop index is also the format: 0 makes the first camera write .bmp files, 1 makes
        // the second write .jpg files.
        ASSERT_EQ(QM_GetTrigger(one->camera, 1, i, prefix.c_str(), 90), 0);
        ASSERT_EQ(QM_StartView(one->camera, L"Camlora", 0, 0, 0, 872, 640, nullptr, 0), 0);
        armed.push_back(std::move(one));
    }
    // The trigger order fixes the file names: a takes 00000, b takes 00001 and a takes 00002.
    // Waiting for each frame before the next trigger keeps the two cameras from racing for a
    // number.
    for (int which : {0, 1, 0}) {
        Armed& one = *armed[which];
        // Read before the trigger, so a frame that arrives quickly still counts as new.
        const int before = one.counter.Frames();
        ASSERT_EQ(QM_SoftTrigger(one.camera), 0);
        one.sim->AllowFrames(1);
        ASSERT_GE(one.counter.WaitUntil([&](int frames) { return frames > before; }), 0);
    }
    // Both views are stopped before the files are read.
    for (auto& one : armed) {
        ASSERT_EQ(QM_StopView(one->camera), 0);
    }
    struct File {
        const char* name;
        const char* format;
    };
    std::vector<std::vector<int>> pictures;
    for (const File& file :
         {File{"a00000.bmp", "BMP"}, File{"b00001.jpg", "JPEG"}, File{"a00002.bmp", "BMP"}}) {
        SCOPED_TRACE(file.name);
        const testsupport::PilPicture picture =
            testsupport::ReadWithPil((folder.Path() / file.name).string());
        // Without a readable picture the sample list could be empty, and the smallest and largest
        // samples below could not be dereferenced.
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.format, file.format);
        EXPECT_EQ(picture.mode, "RGB");
        EXPECT_EQ(picture.width, 872);
        EXPECT_EQ(picture.height, 640);
        const auto [low, high] =
            std::minmax_element(picture.samples.begin(), picture.samples.end());
        // A blank or evenly grey picture has almost no spread between its darkest and brightest
        // sample, so it fails here even with the right size and format.
        EXPECT_GT(*high - *low, 100) << "the picture shows the camera's chart";
        pictures.push_back(picture.samples);
    }
    // The frames differ by their sequence mark: the first camera's two files are two frames.
    EXPECT_NE(pictures[0], pictures[2]);
    // Exactly three files for three triggers: no snapshot was written twice under another number
    // and nothing else was left in the folder.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 3u);
}

} // namespace
} // namespace pixlynx::library::test
