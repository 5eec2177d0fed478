// The 16-bit sensor camera over a simulated camera: the 16-to-8-bit reduction, the flat-field
// file at open, the crop of its display step over the flip modes, the frame request on scripted
// driver replies, the hardware white balance's gain limit and a split recording.
#include "DeviceFixture.h"

#include "models/CQMNewChip.h"
#include "models/SixteenBitReduction.h"
#include "pixusb/PixusbIoctl.h"
#include "protocol/DeviceTypes.h"
#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace pixlynx::device::test {
namespace {

using namespace std::chrono_literals;
using pixlynx::models::ReduceSixteenBit;
using pixlynx::models::SampleByte;

// The model with its driver requests scripted when a script is set, its flat-field file
// injected, and the hardware white balance's limit recorded.
class TestChip : public CQMNewChip {
public:
    using CQMNewChip::m_bAWBRunning;
    using CQMNewChip::m_bDirectRequest;
    using CQMNewChip::m_bTriggerMode;
    using CQMNewChip::m_bViewing;
    using CQMNewChip::m_DisplayRgb;
    using CQMNewChip::m_ExtraBuffer;
    using CQMNewChip::m_OutputRgb;

    struct Reply {
        const BYTE* frame;
        DWORD bytes;
        int code; // RequestFrame's code
    };

    // The file the next opened model reads (empty: its own).
    static inline std::wstring flatFieldFile;

    std::wstring FlatFieldFile() const override
    {
        return flatFieldFile.empty() ? CQMNewChip::FlatFieldFile() : flatFieldFile;
    }
    int RequestDriverFrame(PixusbFrameAddress* reply, DWORD* bytes) override
    {
        if (!scripted) {
            return CQMNewChip::RequestDriverFrame(reply, bytes);
        }
        ++requests;
        if (script.empty()) {
            return 1;
        }
        const Reply next = script.front();
        script.pop_front();
        reply->address = reinterpret_cast<uintptr_t>(next.frame);
        *bytes = next.bytes;
        return next.code;
    }
    void ReleaseDriverFrame(const PixusbFrameAddress& reply) override
    {
        if (!scripted) {
            CQMNewChip::ReleaseDriverFrame(reply);
            return;
        }
        ++released;
    }
    bool DoHardwareWhiteBalance(BYTE* /*rgb*/, int /*width*/, int /*height*/, int limit) override
    {
        whiteBalanceLimit = limit;
        return false;
    }

    bool scripted = false;
    std::deque<Reply> script;
    int requests = 0;
    int released = 0;
    int whiteBalanceLimit = -1;
};

// The frame the callback received last, copied.
struct Received {
    std::vector<BYTE> bytes;
    size_t size = 0;
};

int CALLBACK Pointer(BYTE* frame, int /*zero*/, void* context)
{
    *static_cast<BYTE**>(context) = frame;
    return 0;
}

int CALLBACK Keep(BYTE* frame, int /*zero*/, void* context)
{
    auto* received = static_cast<Received*>(context);
    received->bytes.assign(frame, frame + received->size);
    return 0;
}

// A 16-bit frame whose every sample differs in both bytes: high = row x 7 + column, low = its
// complement.
std::vector<BYTE> Frame16(int width, int height)
{
    std::vector<BYTE> frame(2 * size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = 2 * (size_t(y) * size_t(width) + size_t(x));
            frame[i + 1] = static_cast<BYTE>(y * 7 + x);
            frame[i] = static_cast<BYTE>(~frame[i + 1]);
        }
    }
    return frame;
}

TEST(SixteenBitReduction, KeepsTheChosenByteInPlaceAndApart)
{
    const BYTE sample[2] = {0x34, 0x12};
    BYTE out = 0;
    ReduceSixteenBit(sample, &out, 1, 1, SampleByte::Low);
    EXPECT_EQ(out, 0x34);
    ReduceSixteenBit(sample, &out, 1, 1, SampleByte::High);
    EXPECT_EQ(out, 0x12);
    // 37 x 3 samples: whole steps of sixteen and a tail, in place and into another buffer.
    const std::vector<BYTE> frame = Frame16(37, 3);
    for (SampleByte keep : {SampleByte::High, SampleByte::Low}) {
        std::vector<BYTE> expected(37 * 3);
        for (size_t i = 0; i < expected.size(); ++i) {
            expected[i] = frame[2 * i + (keep == SampleByte::High ? 1 : 0)];
        }
        std::vector<BYTE> apart(expected.size());
        ReduceSixteenBit(frame.data(), apart.data(), 37, 3, keep);
        EXPECT_EQ(apart, expected);
        std::vector<BYTE> inPlace = frame;
        ReduceSixteenBit(inPlace.data(), inPlace.data(), 37, 3, keep);
        EXPECT_EQ(std::vector<BYTE>(inPlace.begin(), inPlace.begin() + 37 * 3), expected);
    }
}

class NewChip : public DeviceFixture {
protected:
    void TearDown() override
    {
        model.reset();
        TestChip::flatFieldFile.clear();
        DeviceFixture::TearDown();
    }
    TestChip* OpenChip(CapInfo info = Record(64, 32))
    {
        camera = Plug();
        int result = -100;
        model = Open<TestChip>(protocol::kTypeNewChip, 1, info, &result);
        EXPECT_EQ(result, kOk);
        NewBlocks(camera);
        TakeWaits();
        return model.get();
    }
    HANDLE Handle() const { return model->GetDriverHandle(); }

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<TestChip> model;
};

TEST_F(NewChip, FlatFieldFileIsReadOnlyWhenWhole)
{
    testsupport::TempDir dir;
    const size_t pixels = 1280u * (1024u + 2u);
    std::string whole(3 * pixels, '\0');
    whole[0] = '\x10';
    whole[2] = '\x20';
    struct Case {
        const char* name;
        std::string bytes;
        bool present;
        std::vector<SHORT> front;
    };
    for (const Case& c :
         {Case{"present", whole, true, {16, 32}}, Case{"absent", "", false, {64, 64}},
          Case{"short", whole.substr(0, whole.size() - 1), true, {64, 64}}}) {
        SCOPED_TRACE(c.name);
        TestChip::flatFieldFile =
            c.present ? dir.WriteFile(c.name, c.bytes) : dir.WidePath("9_qm.lvf");
        TestChip* chip = OpenChip();
        const auto& table = chip->Tables().flatField;
        ASSERT_EQ(table.size(), 6 * pixels);
        EXPECT_EQ(std::vector<SHORT>(table.begin(), table.begin() + 2), c.front);
        EXPECT_EQ(table.back(), 64);
        EXPECT_EQ(chip->m_ExtraBuffer.Size(), 2 * pixels) << "two bytes a sensor pixel";
        model.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

// The crop of the display step, over flips 0 to 5, against the whole picture of the same frame:
// the crop starts where the flip maps the window's origin and keeps the coordinate the flip does
// not move; a window whose mapped origin no longer fits the frame is not taken.
TEST_F(NewChip, DisplayCropOriginFollowsTheFlip)
{
    constexpr int kW = 64;
    constexpr int kH = 32;
    constexpr int kX = 3;
    constexpr int kY = 2;
    constexpr int kCw = 8;
    constexpr int kCh = 6;
    TestChip* chip = OpenChip(Record(kW, kH));
    ASSERT_EQ(chip->SetParamColor(4), kOk);
    ASSERT_EQ(chip->SetMCResolution(kX, kY, kCw, kCh), kOk);
    Received received;
    chip->SetFrameCallBack(Keep, &received);
    const std::vector<BYTE> frame = Frame16(kW, kH);
    auto display = [&](bool crop, size_t size) {
        chip->MCResolutionShow(crop ? 1 : 0);
        std::vector<BYTE> copy = frame;
        copy.resize(2 * kW * (kH + 2));
        received.size = size;
        chip->DisplayFrame(copy.data(), kW, kH, 0);
        return received.bytes;
    };
    struct Origin {
        int flip;
        int column;
        int row;
        bool turned;
    };
    for (const Origin& o :
         {Origin{0, kX, kY, false}, Origin{1, kW - kCw - kX, kY, false},
          Origin{2, kX, kH - kCh - kY, false}, Origin{3, kW - kCw - kX, kH - kCh - kY, false},
          Origin{4, kY, kW - kCw - kX, true}, Origin{5, kH - kCh - kY, kX, true}}) {
        SCOPED_TRACE(o.flip);
        ASSERT_EQ(chip->SetParamFlip(o.flip), kOk);
        const int pictureWidth = o.turned ? kH : kW;
        const std::vector<BYTE> whole = display(false, size_t(kW) * kH);
        const int cropWidth = o.turned ? kCh : kCw;
        const int cropHeight = o.turned ? kCw : kCh;
        const std::vector<BYTE> cropped = display(true, size_t(cropWidth) * cropHeight);
        for (int r = 0; r < cropHeight; ++r) {
            for (int c = 0; c < cropWidth; ++c) {
                ASSERT_EQ(cropped[size_t(r) * cropWidth + c],
                          whole[size_t(o.row + r) * pictureWidth + o.column + c])
                    << "row " << r << " column " << c;
            }
        }
    }
    // The frame shrinks under the window: flip 3 maps its origin to column 8 - 8 - 3 < 0, so
    // the callback gets the whole display picture.
    ASSERT_EQ(chip->SetParamFlip(3), kOk);
    CapInfo small = Record(8, 4);
    ASSERT_EQ(chip->SetCapInfo(Handle(), &small), kOk);
    std::vector<BYTE> smallFrame = Frame16(8, 6);
    BYTE* seen = nullptr;
    chip->SetFrameCallBack(Pointer, &seen);
    chip->MCResolutionShow(1);
    chip->DisplayFrame(smallFrame.data(), 8, 4, 0);
    EXPECT_EQ(seen, chip->m_DisplayRgb.Data());
}

TEST_F(NewChip, FrameRequestOnScriptedReplies)
{
    TestChip* chip = OpenChip(Record(16, 4));
    chip->scripted = true;
    const std::vector<BYTE> frame = Frame16(16, 4);
    std::vector<BYTE> caller(2 * 16 * 4, 0xEE);
    BYTE* buffer = caller.data();
    BYTE* none = nullptr;

    EXPECT_EQ(chip->GetFrame(nullptr, &buffer, 0), kBadHandle);
    chip->m_bTriggerMode = 1;
    EXPECT_EQ(chip->GetFrame(Handle(), &none, 0), 6) << "the buffer test comes first";
    EXPECT_EQ(chip->GetFrame(Handle(), nullptr, 0), 6);
    EXPECT_EQ(chip->GetFrame(Handle(), &buffer, 0), kNotSupported);
    chip->m_bTriggerMode = 0;
    EXPECT_EQ(chip->requests, 0);
    EXPECT_TRUE(NewBlocks(camera).empty());

    // Empty, null, oversized and short answers and refusals are all tries that fail; the 201st
    // request is never made, and the stream started for the request is stopped again.
    const DWORD whole = DWORD(frame.size());
    chip->script = {{frame.data(), 0, 0},
                    {nullptr, whole, 0},
                    {frame.data(), 2u * 1280u * 1024u + 1u, 0},
                    {frame.data(), whole - 2, 0},
                    {frame.data(), whole, 2}};
    EXPECT_EQ(chip->GetFrame(Handle(), &buffer, 0), 13);
    EXPECT_EQ(chip->requests, 200);
    EXPECT_EQ(TakeWaits(), std::vector<DWORD>(200, 5));
    const auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0][40], 14);
    EXPECT_EQ(blocks[1][40], 254) << "stopped again";
    EXPECT_EQ(caller, std::vector<BYTE>(caller.size(), 0xEE)) << "nothing copied";
    EXPECT_EQ(chip->released, 3) << "each delivered frame goes back";

    // A short frame, then a whole one: one wait, and the caller's buffer holds the high bytes
    // over its first half and the frame's second half after it.
    chip->requests = chip->released = 0;
    chip->script = {{frame.data(), whole - 1, 0}, {frame.data(), whole, 0}};
    ASSERT_EQ(chip->GetFrame(Handle(), &buffer, 0), kOk);
    EXPECT_EQ(TakeWaits(), std::vector<DWORD>(1, 5));
    EXPECT_EQ(chip->released, 2);
    for (size_t i = 0; i < 16 * 4; ++i) {
        ASSERT_EQ(caller[i], frame[2 * i + 1]) << i;
    }
    EXPECT_TRUE(std::equal(caller.begin() + 64, caller.end(), frame.begin() + 64));

    // The selector set: the low bytes.
    int format = 1;
    ASSERT_EQ(chip->SetSourceFormat(&format), kOk);
    chip->script = {{frame.data(), whole, 0}};
    ASSERT_EQ(chip->GetFrame(Handle(), &buffer, 0), kOk);
    for (size_t i = 0; i < 16 * 4; ++i) {
        ASSERT_EQ(caller[i], frame[2 * i]) << i;
    }
}

// While the view runs, a frame request that no new frame answers within its wait still gets the
// last displayed picture, with 0; a raw-frame request goes to the driver instead.
TEST_F(NewChip, ViewRequestKeepsTheLastDisplayedPicture)
{
    TestChip* chip = OpenChip(Record(16, 4));
    chip->scripted = true;
    const size_t bytes = 16 * 4 * 3;
    std::fill_n(chip->m_DisplayRgb.Data(), bytes, BYTE{0x5A});
    std::fill_n(chip->m_OutputRgb.Data(), bytes, BYTE{0});
    chip->m_bViewing = TRUE;
    std::vector<BYTE> caller(2 * 16 * 4);
    BYTE* buffer = caller.data();
    EXPECT_EQ(chip->GetFrame(Handle(), &buffer, 1), kOk);
    EXPECT_EQ(std::count(chip->m_OutputRgb.Data(), chip->m_OutputRgb.Data() + bytes, 0x5A),
              static_cast<long>(bytes));
    EXPECT_EQ(chip->requests, 0);
    chip->m_bDirectRequest = 1;
    EXPECT_EQ(chip->GetFrame(Handle(), &buffer, 0), 13);
    EXPECT_EQ(chip->requests, 200);
    EXPECT_TRUE(NewBlocks(camera).empty()) << "the view's stream is neither started nor stopped";
    chip->m_bViewing = FALSE;
}

// Outside colour mode 1 the three gain bytes take the first one's clamped value; in it the
// channel bytes go out as given.
TEST_F(NewChip, ChannelGainBytesOnlyInColourModeOne)
{
    TestChip* chip = OpenChip(Record(64, 32));
    CapInfo info = Record(64, 32, 100, 40);
    info.Gain[1] = 11;
    info.Gain[2] = 12;
    for (auto [mode, expected] :
         {std::pair{0, std::array<BYTE, 3>{50, 50, 50}}, {1, std::array<BYTE, 3>{50, 11, 12}}}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chip->SetParamColor(mode), kOk);
        NewBlocks(camera);
        chip->ApplyCaptureSettings(info);
        const auto blocks = NewBlocks(camera);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ((std::array<BYTE, 3>{blocks[0][36], blocks[0][37], blocks[0][38]}), expected);
    }
}

TEST_F(NewChip, HardwareWhiteBalanceRisesToTheModelsMaximumGain)
{
    TestChip* chip = OpenChip(Record(16, 4));
    ASSERT_EQ(chip->SetParamColor(1), kOk);
    chip->m_bAWBRunning = 1;
    std::vector<BYTE> frame = Frame16(16, 6);
    chip->DisplayFrame(frame.data(), 16, 4, 0);
    EXPECT_EQ(chip->whiteBalanceLimit, chip->GetMaxGain());
    EXPECT_EQ(chip->whiteBalanceLimit, 63);
}

// A recording of the display step: split into numbered parts at an injected threshold, each
// part a movie ffprobe reads at the frame's size.
TEST_F(NewChip, RecordingSplitsAtTheThreshold)
{
    SKIP_WITHOUT_FFMPEG();
    testsupport::TempDir dir;
    constexpr int kW = 64;
    constexpr int kH = 32;
    TestChip* chip = OpenChip(Record(kW, kH));
    // Past 2.5 frames of bytes a part ends after its fourth frame.
    chip->Recorder().SetSplitThresholdForTesting(kW * kH * 3 * 5 / 2);
    const std::wstring movie = dir.WidePath("chip.avi");
    ASSERT_EQ(chip->CaptureToAvi(1, movie.c_str()), kOk);
    for (int i = 0; i < 6; ++i) {
        std::vector<BYTE> frame = Frame16(kW, kH + 2);
        chip->DisplayFrame(frame.data(), kW, kH, 0);
        clock->Advance(25ms);
    }
    ASSERT_EQ(chip->CaptureToAvi(0, nullptr), kOk);
    for (auto [name, frames] : {std::pair{"chip.avi", 4}, {"chip(1).avi", 2}}) {
        SCOPED_TRACE(name);
        auto stream = testsupport::ProbeVideoStream((dir.Path() / name).string());
        EXPECT_EQ(stream["width"], std::to_string(kW));
        EXPECT_EQ(stream["height"], std::to_string(kH));
        EXPECT_EQ(stream["nb_read_packets"], std::to_string(frames));
    }
}

} // namespace
} // namespace pixlynx::device::test
