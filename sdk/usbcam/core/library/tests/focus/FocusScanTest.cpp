// The focus scan through the exports against the simulated focus camera (device type 47), whose
// display worker stores the frames: ring sizes and the blocks sent, refusals, the storing of a
// sweep with the saving thread behind a full ring or started after the collecting, file names,
// the stored frames handed back, the saved files read by PIL, and the storing, saving and frame
// requests on three threads at once. The tests hand the display worker frames of their own, laid
// out as the camera delivers them (a leading word, the picture, the status words at its end), in
// its 8-bit Bayer format.
#include "FocusFixture.h"

#include "device/DeviceHooks.h"
#include "protocol/BlockCodec.h"
#include "protocol/MicroVxBlocks.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;

using Block = std::array<uint8_t, platform::usb::kLoggedCommandBytes>;

Block BlockOf(const protocol::Block& block)
{
    Block out{};
    std::copy(block.begin(), block.end(), out.begin());
    return out;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The frames of a sweep: count tagged frames (number 1, positions 100, 150, ...), then the
// untagged frame that ends it.
std::vector<std::vector<BYTE>> Sweep(int count)
{
    std::vector<std::vector<BYTE>> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(FocusFrame(1, 100 + 50 * i, true, static_cast<BYTE>(60 + 20 * i)));
    }
    frames.push_back(FocusFrame(0, 0, false));
    return frames;
}

// The RGB picture the device makes of a raw frame, bottom-up as the library keeps it.
std::vector<BYTE> Converted(CBaseDevice& device, std::vector<BYTE> raw)
{
    std::vector<BYTE> rgb(static_cast<size_t>(kFocusWidth + 1) * (kFocusHeight + 2) * 3);
    raw.resize(static_cast<size_t>(kFocusWidth) * (kFocusHeight + 2));
    int width = kFocusWidth;
    int height = kFocusHeight;
    device.ConvertRawToRgb(width, height, rgb.data(), raw.data());
    rgb.resize(static_cast<size_t>(kFocusWidth) * kFocusHeight * 3);
    return rgb;
}

std::vector<BYTE> RowsReversed(const std::vector<BYTE>& rgb)
{
    const size_t row = static_cast<size_t>(kFocusWidth) * 3;
    std::vector<BYTE> out(rgb.size());
    for (int y = 0; y < kFocusHeight; ++y) {
        std::memcpy(out.data() + y * row, rgb.data() + (kFocusHeight - 1 - y) * row, row);
    }
    return out;
}

constexpr uint16_t kFocusCamera = 0x02F0;
constexpr int kBayerFormat = 0;

class FocusScanTest : public FocusFixture {
protected:
    FocusScanTest() { productId = kFocusCamera; }
    void SetUp() override
    {
        FocusFixture::SetUp();
        ASSERT_EQ(QM_SetParamColor(camera, kBayerFormat), 0);
    }
    // Each picture through the camera's display worker, as the capture thread hands it a frame.
    void Store(const std::vector<std::vector<BYTE>>& pictures)
    {
        for (const std::vector<BYTE>& picture : pictures) {
            std::vector<BYTE> delivered(picture.size());
            std::copy(picture.begin(), picture.end() - protocol::MICROVX_LEAD_BYTES,
                      delivered.begin() + protocol::MICROVX_LEAD_BYTES);
            std::lock_guard lock(Device().FrameLock());
            Device().DisplayFrame(delivered.data(), kFocusWidth, kFocusHeight, 0);
        }
    }
    // The bytes of a ring entry: the sensor's frame with two spare rows.
    size_t EntryBytes() { return (Device().GetMaxHeight() + 2u) * size_t(Device().GetMaxWidth()); }
};

// The ring holds 7 frames from the step and 6 from the count, which writes its step back; the
// scan record goes to the camera as block 175 with the record after that update.
TEST_F(FocusScanTest, RingSizesComeFromTheStepOrTheCountAndTheRecordIsSent)
{
    BYTE rgb[16];
    struct Case {
        int count;
        uint16_t step;
        int ringSize;
        uint8_t stepSent;
    };
    for (const Case c : {Case{0, 50, 7, 50}, Case{6, 7, 6, 50}}) {
        SCOPED_TRACE(c.count);
        auto record = ScanRecord(1, 100, 400, c.step, 0xA1B2C3D4);
        const size_t before = NewCommands().size();
        ASSERT_EQ(QM_SetAF_Param(camera, record.data(), L"p", c.count, 1, 0), 0);
        EXPECT_EQ(protocol::GetFocusScanRecord(record.data()).step, c.stepSent);
        const auto sent = NewCommands();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back(), BlockOf(protocol::Block{0xAF, 1, 0, 100, 0, 0x90, 1, c.stepSent, 0,
                                                       0xD4, 0xC3, 0xB2, 0xA1}));
        EXPECT_EQ(QM_GetFrameFromAF(camera, c.ringSize - 1, rgb, 1), -2);
        EXPECT_EQ(QM_GetFrameFromAF(camera, c.ringSize, rgb, 1), -1);
        // Once the sweep has ended, another mode collects nothing.
        Store({FocusFrame(1, 1), FocusFrame(0, 0, false)});
        auto idle = ScanRecord(0, 100, 400, c.step);
        ASSERT_EQ(QM_SetAF_Param(camera, idle.data(), L"p", c.count, 1, 0), 0);
        EXPECT_EQ(QM_GetFrameFromAF(camera, 0, rgb, 1), -1);
    }

    const DWORD range[3] = {0x01020304, 5, 0xFFFFFFFF};
    ASSERT_EQ(QM_SetAF_Range(camera, const_cast<DWORD*>(range)), 0);
    EXPECT_EQ(NewCommands().back(),
              BlockOf(protocol::Block{0xAE, 4, 3, 2, 1, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(QM_SetAF_Range(camera, nullptr), -1);
}

TEST_F(FocusScanTest, RefusedParametersSendNothing)
{
    const std::wstring longest(CBaseDevice::kFocusPrefixChars, L'p');
    const std::wstring tooLong = longest + L"p";
    struct Case {
        const char* what;
        std::array<BYTE, 12> record;
        int count;
        const std::wstring* prefix;
        int code;
    };
    const Case cases[] = {
        {"maximum below minimum", ScanRecord(1, 400, 100, 50), 6, nullptr, -1},
        {"maximum below minimum in another mode", ScanRecord(0, 400, 100, 50), 0, nullptr, -1},
        {"count and step 0", ScanRecord(1, 100, 400, 0), 0, nullptr, -1},
        {"negative count", ScanRecord(1, 100, 400, 50), -1, nullptr, -1},
        {"count past 16 bits", ScanRecord(1, 100, 400, 50), 65536, nullptr, -1},
        {"computed count past 16 bits", ScanRecord(1, 0, 65535, 1), 0, nullptr, -1},
        {"prefix longer than 2048", ScanRecord(1, 100, 400, 50), 0, &tooLong, -1},
        {"prefix of 2048", ScanRecord(1, 100, 400, 50), 0, &longest, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = c.record;
        const size_t before = NewCommands().size();
        EXPECT_EQ(QM_SetAF_Param(camera, record.data(), c.prefix ? c.prefix->c_str() : L"", c.count,
                                 1, 0),
                  c.code);
        EXPECT_EQ(NewCommands().size(), before + (c.code == 0 ? 1 : 0));
        EXPECT_EQ(record, c.record);
        if (c.code == 0) {
            Store({FocusFrame(0, 0, false)}); // nothing stored yet: the scan goes on
            Store({FocusFrame(1, 1), FocusFrame(0, 0, false)});
        }
    }
    EXPECT_EQ(QM_SetAF_Param(camera, nullptr, L"", 6, 1, 0), -1);
}

// While the saving thread runs and frames are collected, -2 comes before -3 and -1 before
// both; the frame requests check number, stored count and buffer in that order.
TEST_F(FocusScanTest, BusyScansAndFrameRequestsAnswerInTheirOrder)
{
    testsupport::TempDir folder;
    CallLog af;
    ASSERT_EQ(QM_SetAFCallBack(camera, RecordAF, &af), 0);
    auto record = ScanRecord(1, 100, 400, 50);
    ASSERT_EQ(QM_SetAF_Param(camera, record.data(), folder.WidePath("s").c_str(), 4, 0, 1), 0);
    Store({FocusFrame(1, 10)});
    const size_t before = NewCommands().size();
    auto again = ScanRecord(1, 100, 400, 50);
    auto reversed = ScanRecord(1, 400, 100, 50);
    EXPECT_EQ(QM_SetAF_Param(camera, reversed.data(), L"", 4, 0, 1), -1);
    EXPECT_EQ(QM_SetAF_Param(camera, again.data(), L"", 4, 0, 1), -2);
    EXPECT_EQ(NewCommands().size(), before);

    std::vector<BYTE> rgb(static_cast<size_t>(kFocusWidth) * kFocusHeight * 3);
    EXPECT_EQ(QM_GetFrameFromAF(camera, 4, nullptr, 1), -1);
    EXPECT_EQ(QM_GetFrameFromAF(camera, -1, nullptr, 1), -1);
    EXPECT_EQ(QM_GetFrameFromAF(camera, 1, nullptr, 1), -2);
    EXPECT_EQ(QM_GetFrameFromAF(camera, 0, nullptr, 1), -3);

    Store({FocusFrame(0, 0, false)});
    ASSERT_TRUE(af.WaitForFirst(2));
    // Collecting without a saver: -3 while it collects, nothing sent.
    ASSERT_EQ(QM_SetAF_Param(camera, again.data(), L"", 4, 0, 0), 0);
    Store({FocusFrame(1, 10)});
    const size_t collecting = NewCommands().size();
    EXPECT_EQ(QM_SetAF_Param(camera, again.data(), L"", 4, 0, 0), -3);
    EXPECT_EQ(NewCommands().size(), collecting);
    EXPECT_EQ(QM_GetFrameFromAF(camera, 0, rgb.data(), 1), 0) << "a stored frame is handed back";
}

TEST_F(FocusScanTest, ARingThatCannotBeAllocatedIsFreedWholeAndArmsNothing)
{
    const size_t entry = EntryBytes();
    std::atomic<int> entries{0};
    pixlynx::device::SetAllocationFailureForTesting(
        [&](size_t bytes) { return bytes == entry && ++entries >= 3; });
    CallLog af;
    ASSERT_EQ(QM_SetAFCallBack(camera, RecordAF, &af), 0);
    auto record = ScanRecord(1, 100, 400, 50);
    const size_t before = NewCommands().size();
    EXPECT_EQ(QM_SetAF_Param(camera, record.data(), L"", 5, 1, 1), 19);
    pixlynx::device::SetAllocationFailureForTesting({});
    EXPECT_EQ(NewCommands().size(), before);
    BYTE rgb[16];
    EXPECT_EQ(QM_GetFrameFromAF(camera, 0, rgb, 1), -1);
    Store(Sweep(2));
    EXPECT_TRUE(af.Calls().empty()) << "nothing was armed";
    EXPECT_EQ(QM_SetAF_Param(camera, record.data(), L"", 5, 1, 0), 0);
}

// The saving thread is held at its start (its buffer allocation) until the ring is full but
// still collecting, or until the collecting has ended: either way every frame is saved.
class SweepTest : public FocusScanTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SweepTest, EveryStoredFrameIsSavedAndReported)
{
    const bool releaseAfterCollecting = GetParam();
    constexpr int kFrames = 5;
    testsupport::TempDir folder;
    CallLog af;
    ASSERT_EQ(QM_SetAFCallBack(camera, RecordAF, &af), 0);

    // Shared with the hook, which the saving thread may still hold when a check fails.
    struct Gate {
        std::mutex lock;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    const size_t saverRgb = (Device().GetMaxWidth() + 1u) * size_t(Device().GetMaxHeight()) * 3;
    pixlynx::device::SetAllocationFailureForTesting([gate, saverRgb](size_t bytes) {
        if (bytes == saverRgb) {
            std::unique_lock lock(gate->lock);
            gate->opened.wait_for(lock, kWaitLimit, [&] { return gate->open; });
        }
        return false;
    });
    const auto release = [gate] {
        std::lock_guard lock(gate->lock);
        gate->open = true;
        gate->opened.notify_all();
    };

    auto record = ScanRecord(1, 100, 300, 0);
    ASSERT_EQ(QM_SetAF_Param(camera, record.data(), folder.WidePath("f").c_str(), kFrames, 0, 1),
              0);
    std::vector<std::vector<BYTE>> frames = Sweep(kFrames);
    const std::vector<BYTE> end = frames.back();
    frames.pop_back();
    Store(frames);
    if (!releaseAfterCollecting) {
        release();
    }
    Store({end});
    ASSERT_TRUE(af.WaitForFirst(1));
    if (releaseAfterCollecting) {
        release();
    }
    ASSERT_TRUE(af.WaitForFirst(2));
    pixlynx::device::SetAllocationFailureForTesting({});

    const std::vector<Call> calls = af.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 1);
    EXPECT_EQ(calls[0].second, kFrames);
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id()) << "the storing thread ends the scan";
    EXPECT_EQ(calls[1].second, kFrames);
    EXPECT_NE(calls[1].thread, std::this_thread::get_id());
    EXPECT_EQ(testsupport::FilesIn(folder.WideFolder(), L".bmp").size(), size_t{kFrames});
    for (int i = 0; i < kFrames; ++i) {
        const std::wstring name = L"f" + std::to_wstring(99999999 - (100 + 50 * i)) + L"_01.bmp";
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / Narrow(name))) << Narrow(name);
    }
    // A new scan can be set up at once.
    EXPECT_EQ(QM_SetAF_Param(camera, record.data(), L"", kFrames, 0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Saver, SweepTest, ::testing::Values(false, true), [](const auto& test) {
    return test.param ? "StartedAfterCollecting" : "BehindAFullRing";
});

TEST_F(FocusScanTest, FilesAreNamedAfterThePositionAndNumber)
{
    testsupport::TempDir folder;
    CallLog af;
    ASSERT_EQ(QM_SetAFCallBack(camera, RecordAF, &af), 0);
    auto record = ScanRecord(1, 0, 10, 0);
    const std::wstring prefix = folder.WidePath("P");
    ASSERT_EQ(QM_SetAF_Param(camera, record.data(), prefix.c_str(), 1, 1, 1), 0);
    Store({FocusFrame(3, 12), FocusFrame(0, 0, false)});
    ASSERT_TRUE(af.WaitForFirst(2));
    EXPECT_EQ(af.Calls().back().second, 1);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "P99999987_03.jpg"));
    EXPECT_EQ(testsupport::FilesIn(folder.WideFolder(), L".jpg").size(), 1u);
}

TEST_F(FocusScanTest, StoredFramesComeBackConvertedInBothRowOrders)
{
    auto record = ScanRecord(1, 0, 10, 0);
    ASSERT_EQ(QM_SetAF_Param(camera, record.data(), L"", 2, 0, 0), 0);
    const auto first = FocusFrame(1, 5, true, 220, 30, 40);
    const auto second = FocusFrame(2, 6, true, 30, 220, 300);
    Store({first, second});
    std::vector<BYTE> rgb(static_cast<size_t>(kFocusWidth) * kFocusHeight * 3);
    const std::vector<BYTE> expected[] = {Converted(Device(), first), Converted(Device(), second)};
    ASSERT_NE(expected[0], expected[1]);
    for (int number : {0, 1}) {
        ASSERT_EQ(QM_GetFrameFromAF(camera, number, rgb.data(), 0), 0);
        EXPECT_EQ(rgb, expected[number]) << number;
        ASSERT_EQ(QM_GetFrameFromAF(camera, number, rgb.data(), 1), 0);
        EXPECT_EQ(rgb, RowsReversed(expected[number])) << number;
    }
}

TEST_F(FocusScanTest, TheStateCallbackIsKeptForTheFocusReportingModelOnly)
{
    int context = 0;
    const CBaseDevice::AFStateCallback procedure = [](int, int, void*) { return 0; };
    Device().SetDeviceType(11);
    EXPECT_EQ(QM_SetAFStateCallBack(camera, procedure, &context), 0);
    EXPECT_EQ(Device().GetAFStateCallBack().first, nullptr);

    Device().SetDeviceType(47);
    EXPECT_EQ(QM_SetAFStateCallBack(camera, procedure, &context), 0);
    EXPECT_EQ(Device().GetAFStateCallBack(),
              (std::pair<CBaseDevice::AFStateCallback, void*>{procedure, &context}));
}

// Saved files as PIL reads them: their size, RGB, the picture upright (this camera sends its
// picture bottom row first, so the raw frame's first rows are the picture's bottom), and the
// device's picture of the frame (exact for BMP, within JPEG's loss).
TEST_F(FocusScanTest, SavedFilesOpenWithTheTopRowOnTop)
{
    SKIP_WITHOUT_PIL();
    testsupport::TempDir folder;
    CallLog af;
    ASSERT_EQ(QM_SetAFCallBack(camera, RecordAF, &af), 0);
    const auto frame = FocusFrame(1, 7, true, 230, 20, 60);
    const std::vector<BYTE> expected = RowsReversed(Converted(Device(), frame));
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        const size_t calls = af.Calls().size();
        auto record = ScanRecord(1, 0, 10, 0);
        ASSERT_EQ(
            QM_SetAF_Param(camera, record.data(), folder.WidePath("pil").c_str(), 1, format, 1), 0);
        Store({frame, FocusFrame(0, 0, false)});
        ASSERT_TRUE(af.WaitFor([&](const auto& c) { return c.size() == calls + 2; }));
        const auto picture = testsupport::ReadWithPil(
            (folder.Path() / (format == 0 ? "pil99999992_01.bmp" : "pil99999992_01.jpg")).string());
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.format, format == 0 ? "BMP" : "JPEG");
        EXPECT_EQ(picture.mode, "RGB");
        EXPECT_EQ(picture.width, kFocusWidth);
        EXPECT_EQ(picture.height, kFocusHeight);
        const auto luma = [&](int x, int y) {
            const size_t at = (static_cast<size_t>(y) * kFocusWidth + x) * 3;
            return picture.samples[at] + picture.samples[at + 1] + picture.samples[at + 2];
        };
        EXPECT_GT(luma(320, 460), luma(320, 80) + 300) << "the bright first rows at the bottom";
        long long difference = 0;
        for (size_t i = 0; i < expected.size(); i += 3) {
            for (int c = 0; c < 3; ++c) {
                difference += std::abs(picture.samples[i + c] - expected[i + 2 - c]);
            }
        }
        EXPECT_LE(static_cast<double>(difference) / expected.size(), format == 0 ? 0.0 : 4.0);
    }
}

// The storing (here), the saving thread and the host's frame requests (a thread of their own)
// at the same time, over several scans.
TEST_F(FocusScanTest, StoringSavingAndFrameRequestsRunOnThreeThreadsAtOnce)
{
    constexpr int kFrames = 8;
    testsupport::TempDir folder;
    CallLog af;
    ASSERT_EQ(QM_SetAFCallBack(camera, RecordAF, &af), 0);
    std::atomic<bool> done{false};
    std::atomic<int> handedBack{0};
    // The host asks for stored frames while they are stored and saved, until it has had a
    // number of them back: a host that never stopped asking would keep the frame lock from the
    // saving thread, whose conversion needs it too.
    constexpr int kWantedBack = 2 * kFrames;
    std::thread host([&] {
        std::vector<BYTE> rgb(static_cast<size_t>(kFocusWidth) * kFocusHeight * 3);
        while (!done.load() && handedBack.load() < kWantedBack) {
            for (int number = 0; number < kFrames; ++number) {
                handedBack += QM_GetFrameFromAF(camera, number, rgb.data(), 1) == 0 ? 1 : 0;
                std::this_thread::yield();
            }
        }
    });
    const auto scans = [&] {
        for (int scan = 1; scan <= 3; ++scan) {
            auto record = ScanRecord(1, 100, 500, 0);
            ASSERT_EQ(QM_SetAF_Param(camera, record.data(),
                                     folder.WidePath("t" + std::to_string(scan)).c_str(), kFrames,
                                     1, 1),
                      0);
            Store(Sweep(kFrames));
            ASSERT_TRUE(af.WaitFor([&](const auto& c) { return c.size() == 2u * scan; }));
            EXPECT_EQ(af.Calls().back().first, 2);
            EXPECT_EQ(af.Calls().back().second, kFrames);
        }
    };
    scans(); // a failed step returns here, so the host thread is always joined
    done = true;
    host.join();
    EXPECT_GT(handedBack.load(), 0);
    EXPECT_EQ(testsupport::FilesIn(folder.WideFolder(), L".jpg").size(), size_t{3 * kFrames});
}

// Closing the camera while frames are collected and saved: the saving thread is joined and no
// AF callback comes after the close; storing into the closed camera does nothing.
TEST_F(FocusScanTest, ClosingMidScanJoinsTheSaverAndEndsTheCallbacks)
{
    testsupport::TempDir folder;
    CallLog af;
    ASSERT_EQ(QM_SetAFCallBack(camera, RecordAF, &af), 0);
    auto record = ScanRecord(1, 100, 500, 0);
    ASSERT_EQ(QM_SetAF_Param(camera, record.data(), folder.WidePath("c").c_str(), 20, 0, 1), 0);
    std::vector<std::vector<BYTE>> frames = Sweep(6);
    frames.pop_back();
    Store(frames);
    Close(camera);
    const size_t callsAtClose = af.Calls().size();
    Store(Sweep(3));
    EXPECT_EQ(af.Calls().size(), callsAtClose);
    EXPECT_EQ(callsAtClose, 0u) << "the scan was still collecting";
}

} // namespace
} // namespace pixlynx::library::test
