// Streaming frames into the ring: whole and short final blocks, broken frames, overruns,
// resynchronisation after read errors.
#include "PixusbClient.h"

#include "usbsim/FramePattern.h"

#include <random>
#include <set>

namespace pixusb::test {
namespace {

using platform::usb::PipeRole;
using platform::usb::StreamFault;
using platform::usb::StreamFaultKind;
using usbsim::FramePattern;

struct Geometry {
    uint32_t width;
    uint32_t height;
    uint32_t FrameBytes() const { return width * height; }
};

class StreamTest : public CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        PlugCamera(DefaultConfig());
        handle = Open(true);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    }

    // The sequence number of a frame that matches the pattern, or 0.
    uint32_t CheckFrame(UINT64 address, const Geometry& g)
    {
        uint32_t sequence = 0;
        size_t bad = 0;
        bool ok = FramePattern::Check(reinterpret_cast<const uint8_t*>(address), g.FrameBytes(),
                                      g.width, &sequence, &bad);
        EXPECT_TRUE(ok) << "frame " << sequence << ": first wrong byte at " << bad;
        return ok ? sequence : 0;
    }

    // Takes every published frame (wait mode 0): their sequence numbers, in order.
    std::vector<uint32_t> DrainPublished(const Geometry& g,
                                         std::vector<UINT64>* addresses = nullptr)
    {
        std::vector<uint32_t> sequences;
        UINT64 address = 0;
        while (GetFrame(handle, &address).ok) {
            sequences.push_back(CheckFrame(address, g));
            if (addresses != nullptr) {
                addresses->push_back(address);
            }
            EXPECT_TRUE(ReleaseFrame(handle, address).ok);
        }
        return sequences;
    }
};

struct FrameCase {
    Geometry geometry;
    uint64_t transfersPerFrame; // W full blocks, then the short (or zero-length) one
};

class FrameShapeTest : public StreamTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameShapeTest, FramesLandInOrderInSuccessiveSlots)
{
    const FrameCase& c = GetParam();
    // Enough slots that reads aimed ahead never meet the client's frame.
    constexpr uint32_t kSlots = 12;
    constexpr uint32_t kFrames = kSlots + 2;
    StartStreaming(c.geometry.width, c.geometry.height, kSlots, 1);
    std::vector<UINT64> addresses;
    for (uint32_t expected = 1; expected <= kFrames; ++expected) {
        camera->AllowFrames(1);
        UINT64 address = WaitForFrame(handle);
        ASSERT_NE(address, 0u) << "frame " << expected;
        EXPECT_EQ(CheckFrame(address, c.geometry), expected);
        addresses.push_back(address);
        ASSERT_TRUE(ReleaseFrame(handle, address).ok);
    }
    // Each frame takes the next slot, round the ring.
    EXPECT_EQ(std::set<UINT64>(addresses.begin(), addresses.begin() + kSlots).size(), kSlots);
    EXPECT_EQ(addresses[kSlots], addresses[0]);
    EXPECT_EQ(addresses[kSlots + 1], addresses[1]);
    WaitForQuiet(kFrames);
    EXPECT_EQ(camera->Counters().streamTransfers, kFrames * c.transfersPerFrame);
}

INSTANTIATE_TEST_SUITE_P(
    WholeAndShortBlocks, FrameShapeTest,
    ::testing::Values(FrameCase{{600, 500}, 1},   // 300000 bytes: one short transfer
                      FrameCase{{1000, 1000}, 2}, // one block and 475712 bytes
                      FrameCase{{2000, 600}, 3},  // two blocks and 151424 bytes
                      FrameCase{{1024, 1024}, 3}, // two blocks, then a zero-length transfer
                      FrameCase{{1024, 512}, 2},  // one block, then a zero-length transfer
                      FrameCase{{512, 1}, 1}));   // one packet ended by a zero-length packet

struct BrokenCase {
    Geometry geometry;
    uint32_t faultTransfer; // the stream transfer that ends short
    ULONG cutBytes;
    std::vector<uint32_t> published;
};

class BrokenFrameTest : public StreamTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFrameTest, BrokenFrameIsDroppedAndItsSlotReused)
{
    const BrokenCase& c = GetParam();
    StartStreaming(c.geometry.width, c.geometry.height, 8, 0);
    camera->InjectStreamFault(StreamFault{StreamFaultKind::Short, c.faultTransfer, c.cutBytes});
    camera->AllowFrames(6);
    WaitForQuiet(6);
    std::vector<UINT64> addresses;
    std::vector<uint32_t> published = DrainPublished(c.geometry, &addresses);
    ASSERT_GE(published.size(), c.published.size());
    EXPECT_EQ(std::vector<uint32_t>(published.begin(), published.begin() + c.published.size()),
              c.published);
    // The frame after the broken one takes the slot the broken one had: no slot is skipped.
    EXPECT_EQ(std::set<UINT64>(addresses.begin(), addresses.end()).size(), addresses.size());
    EXPECT_EQ(camera->Counters().portResets, 0u) << "a short read needs no resynchronisation";
}

INSTANTIATE_TEST_SUITE_P(
    ShortReads, BrokenFrameTest,
    ::testing::Values(BrokenCase{{600, 500}, 1, 1000, {1, 3, 4}},
                      BrokenCase{{1000, 1000}, 2, 4096, {1, 3, 4}}, // frame 2 cut in block 0
                      BrokenCase{{1000, 1000}, 3, 0, {1, 3, 4}},    // frame 2, zero-length end
                      BrokenCase{{2000, 600}, 4, 300000, {1, 3, 4}}));

TEST_F(StreamTest, TwoSlotsWithoutReleasePublishOneFrame)
{
    Geometry g{600, 500};
    StartStreaming(g.width, g.height, 2, 0);
    camera->AllowFrames(6);
    WaitForQuiet(6);
    UINT64 first = 0;
    ASSERT_TRUE(GetFrame(handle, &first).ok);
    EXPECT_EQ(CheckFrame(first, g), 1u);
    UINT64 same = 0;
    ASSERT_TRUE(GetFrame(handle, &same).ok);
    EXPECT_EQ(same, first);
    ASSERT_TRUE(ReleaseFrame(handle, first).ok);
    // The other slot was overwritten again and again and never published.
    UINT64 none = 0;
    EXPECT_FALSE(GetFrame(handle, &none).ok);
    // Once the client gives its slot back, newer frames arrive whole.
    camera->AllowFrames(12);
    WaitForQuiet(18);
    auto sequences = DrainPublished(g);
    ASSERT_FALSE(sequences.empty());
    EXPECT_GT(sequences.front(), 6u);
}

TEST_F(StreamTest, OneSlotNeverPublishes)
{
    Geometry g{600, 500};
    StartStreaming(g.width, g.height, 1, 0);
    camera->AllowFrames(4);
    WaitForQuiet(4);
    EXPECT_TRUE(DrainPublished(g).empty());
}

TEST_F(StreamTest, HeldFrameAndPublishedFramesSurviveOverrun)
{
    Geometry g{1000, 1000};
    StartStreaming(g.width, g.height, 4, 0);
    camera->AllowFrames(10);
    WaitForQuiet(10);
    // At most slot count - 1 frames wait; the newer ones overwrote the slot being filled.
    EXPECT_EQ(DrainPublished(g), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(StreamTest, ReadErrorResynchronises)
{
    Geometry g{1000, 1000};
    // Frame 2 loses its first block: transfers 0 and 1 are frame 1, transfer 2 fails. The
    // camera runs free, so frame 2 is due when transfer 2 is served; a paced camera would fail
    // that transfer between frames, with no frame bytes in it, and send frame 2 whole after.
    // Frames keep coming: the last complete frame of a stream that ends may stay unpublished,
    // since the reads after it were already aimed at its slot.
    camera->InjectStreamFault(StreamFault{StreamFaultKind::Error, 2, 0, USBD_STATUS_CRC});
    camera->SetPacing(platform::usb::FramePacing::FreeRun, {});
    StartStreaming(g.width, g.height, 6, 1);
    std::vector<uint32_t> sequences;
    while (sequences.empty() || sequences.back() < 20) {
        UINT64 address = WaitForFrame(handle);
        auto k = camera->Counters();
        ASSERT_NE(address, 0u) << "after frames " << ::testing::PrintToString(sequences)
                               << " started " << k.framesStarted << " finished " << k.framesFinished
                               << " transfers " << k.streamTransfers << " pending "
                               << k.pendingTransfers[1] << " port resets " << k.portResets
                               << " aborts " << k.pipeAborts[1];
        sequences.push_back(CheckFrame(address, g));
        ASSERT_TRUE(ReleaseFrame(handle, address).ok);
    }
    EXPECT_EQ(sequences.front(), 1u);
    EXPECT_TRUE(std::is_sorted(sequences.begin(), sequences.end()));
    EXPECT_EQ(std::set<uint32_t>(sequences.begin(), sequences.end()).size(), sequences.size());
    EXPECT_EQ(std::count(sequences.begin(), sequences.end(), 2u), 0) << "the damaged frame";
    auto counters = camera->Counters();
    EXPECT_GE(counters.pipeAborts[1], 1u);
    EXPECT_GE(counters.pipeResets[1], 1u);
    EXPECT_GE(counters.portResets, 1u);
}

struct StressCase {
    Geometry geometry;
    uint32_t slots;
    unsigned seed;
};

class StreamStressTest : public StreamTest, public ::testing::WithParamInterface<StressCase> {};

// Random read errors and short reads in the first frames of a free-running stream, while the
// client sometimes holds its frame: every frame the driver publishes is whole and newer than
// the one before, and publishing goes on once the faults stop.
TEST_P(StreamStressTest, EveryPublishedFrameIsWhole)
{
    const StressCase& c = GetParam();
    constexpr uint32_t kFaultyFrames = 40;
    std::mt19937 random(c.seed);
    uint32_t perFrame = c.geometry.FrameBytes() / PIXUSB_BLOCK_BYTES + 1;
    for (uint32_t transfer = 0; transfer < kFaultyFrames * perFrame; ++transfer) {
        uint32_t roll = random() % 100;
        if (roll < 3) {
            camera->InjectStreamFault(
                StreamFault{StreamFaultKind::Error, transfer, 0, USBD_STATUS_DEV_NOT_RESPONDING});
        } else if (roll < 6) {
            camera->InjectStreamFault(StreamFault{StreamFaultKind::Short, transfer,
                                                  static_cast<ULONG>(random() % 600000)});
        }
    }
    camera->SetPacing(platform::usb::FramePacing::FreeRun, {});
    StartStreaming(c.geometry.width, c.geometry.height, c.slots, 1);
    std::vector<uint32_t> sequences;
    while (sequences.empty() || sequences.back() < kFaultyFrames + 30) {
        UINT64 address = WaitForFrame(handle);
        ASSERT_NE(address, 0u) << "publishing stopped after "
                               << ::testing::PrintToString(sequences);
        sequences.push_back(CheckFrame(address, c.geometry));
        if (random() % 4 == 0) {
            // Hold the frame while the camera moves on.
            uint64_t now = camera->Counters().streamTransfers;
            camera->WaitUntil(
                [&](const auto& counters) {
                    return counters.streamTransfers >= now + 2 * perFrame;
                },
                kDeadline);
        }
        ASSERT_TRUE(ReleaseFrame(handle, address).ok);
    }
    EXPECT_TRUE(std::adjacent_find(sequences.begin(), sequences.end(),
                                   [](uint32_t a, uint32_t b) { return b <= a; }) ==
                sequences.end())
        << ::testing::PrintToString(sequences);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StreamStressTest,
    ::testing::Values(StressCase{{600, 500}, 5, 1}, StressCase{{1000, 1000}, 4, 2},
                      StressCase{{1024, 1024}, 6, 3}, StressCase{{2000, 1500}, 3, 4},
                      StressCase{{2592, 2048}, 4, 5}, StressCase{{2592, 2048}, 2, 6}));

TEST_F(StreamTest, StartLargerThanSlotLeavesRunningStream)
{
    Geometry g{600, 500};
    StartStreaming(g.width, g.height, 3, 0);
    EXPECT_EQ(StartStream(handle, 600, 501, 0).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    camera->AllowFrames(1);
    WaitForCamera(1, 1);
    EXPECT_EQ(DrainPublished(g), (std::vector<uint32_t>{1}));
}

TEST_F(StreamTest, StopReturnsWithEveryReadIdle)
{
    StartStreaming(600, 500, 3, 1);
    ASSERT_TRUE(camera->WaitUntil(
        [](const auto& c) { return c.pendingTransfers[size_t(PipeRole::Stream)] == 10; },
        kDeadline));
    PendingGetFrame waiting(handle);
    ASSERT_EQ(waiting.started.error, static_cast<DWORD>(ERROR_IO_PENDING));
    ASSERT_TRUE(StopStream(handle).ok);
    EXPECT_EQ(camera->Counters().pendingTransfers[size_t(PipeRole::Stream)], 0u);
    auto result = waiting.Wait();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    UINT64 address = 0;
    EXPECT_EQ(GetFrame(handle, &address).error, static_cast<DWORD>(ERROR_GEN_FAILURE));
}

TEST_F(StreamTest, RestartWithNewGeometryResetsTheRing)
{
    StartStreaming(600, 500, 4, 0);
    camera->AllowFrames(2);
    WaitForCamera(2, 2);
    ASSERT_TRUE(SendSettings(handle, 500, 400).ok);
    ASSERT_TRUE(StartStream(handle, 500, 400, 0).ok);
    UINT64 address = 0;
    EXPECT_FALSE(GetFrame(handle, &address).ok) << "the start emptied the ring";
    camera->AllowFrames(1);
    WaitForCamera(3, 3);
    EXPECT_EQ(DrainPublished(Geometry{500, 400}), (std::vector<uint32_t>{3}));
}

} // namespace
} // namespace pixusb::test
