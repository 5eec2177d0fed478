// The frame stream's transfer contract, its faults and its pacing.
#include "FrameSource.h"
#include "TestFunction.h"

#include "core/Clock.h"

#include <gtest/gtest.h>

namespace platform::usb {
namespace {

using test::TestFunction;

// A function streaming frames of frameBytes, through its own commands.
std::shared_ptr<TestFunction> Streaming(uint32_t frameBytes)
{
    auto function = std::make_shared<TestFunction>();
    // Bytes 1 to 4 take the frame size and the rest stay zero, so the function gives the stream no
    // frame period of its own.
    uint8_t command[8] = {'S'};
    std::memcpy(command + 1, &frameBytes, 4);
    function->Command(command);
    return function;
}

struct ContractCase {
    uint32_t frameBytes;
    ULONG transferLength;
    // A trailing 0 stands for a zero-length transfer, which the reader needs when the frame
    // exactly fills the transfers before it.
    std::vector<ULONG> transfers; // bytes of each transfer of the first frame
};

class TransferContractTest : public ::testing::TestWithParam<ContractCase> {};

TEST_P(TransferContractTest, FrameEndsWithShortOrZeroLengthTransfer)
{
    const ContractCase& c = GetParam();
    auto function = Streaming(c.frameBytes);
    FrameSource source(512, FramePacing::FreeRun, {});
    source.SetStream(function->Stream());
    std::vector<ULONG> transfers;
    std::chrono::nanoseconds retry = std::chrono::nanoseconds::max();
    while (source.FramesFinished() == 0) {
        ASSERT_TRUE(source.Ready({}, &retry));
        transfers.push_back(source.Plan(c.transferLength, {}, nullptr, *function).bytes);
        // Stops the test if the frame does not end, where the loop would otherwise run on.
        ASSERT_LT(transfers.size(), 100u);
    }
    EXPECT_EQ(transfers, c.transfers);
    // The next frame starts with the next transfer.
    source.Plan(c.transferLength, {}, nullptr, *function);
    EXPECT_EQ(source.FramesStarted(), 2u);
}

// With 512-byte packets, 1024 bytes in transfers of 512 fill both, so a third, empty one must end
// the frame. 1000 bytes leave 1000 - 512 = 488, already short. 512 bytes in a 0x80000 transfer
// leave it unfilled, so one transfer is enough.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TransferContractTest,
    ::testing::Values(ContractCase{300000, 0x80000, {300000}},
                      ContractCase{1024 * 1024, 0x80000, {0x80000, 0x80000, 0}},
                      ContractCase{1000000, 0x80000, {0x80000, 475712}},
                      ContractCase{512, 0x80000, {512}}, // full packet and ZLP in one
                      ContractCase{1024, 512, {512, 512, 0}}, ContractCase{1000, 512, {512, 488}}));

TEST(FrameSourceTest, ShortFaultCutsTheFrame)
{
    auto function = Streaming(1000000);
    FrameSource source(512, FramePacing::FreeRun, {});
    source.SetStream(function->Stream());
    // The frame counts as finished after 1234 bytes, and the next Plan starts a new one at offset
    // 0.
    ULONG cut = 1234;
    EXPECT_EQ(source.Plan(0x80000, {}, &cut, *function).bytes, 1234u);
    EXPECT_EQ(source.FramesFinished(), 1u);
    TransferPlan next = source.Plan(0x80000, {}, nullptr, *function);
    EXPECT_EQ(source.FramesStarted(), 2u);
    EXPECT_EQ(next.offset, 0u);
}

TEST(FrameSourceTest, ManualAndIntervalPacing)
{
    auto function = Streaming(10000);
    std::chrono::nanoseconds retry = std::chrono::nanoseconds::max();
    FrameSource manual(512, FramePacing::Manual, {});
    manual.SetStream(function->Stream());
    EXPECT_FALSE(manual.Ready({}, &retry));
    manual.AllowFrames(1);
    ASSERT_TRUE(manual.Ready({}, &retry));
    // All 10000 bytes go in this one transfer, which spends the single allowed frame.
    manual.Plan(0x80000, {}, nullptr, *function);
    EXPECT_FALSE(manual.Ready({}, &retry));

    // Interval pacing runs on the process clock, which a test can hold still.
    auto clock = std::make_shared<core::ManualClock>();
    core::SetClockSourceForTesting(clock);
    using namespace std::chrono_literals;
    FrameSource paced(512, FramePacing::Interval, 10ms);
    // Passes the manual clock's present time as the starting point, from which the first frame is
    // due at once.
    paced.SetPacing(FramePacing::Interval, 10ms, clock->Monotonic());
    paced.SetStream(function->Stream());
    ASSERT_TRUE(paced.Ready(clock->Monotonic(), &retry));
    paced.Plan(0x80000, clock->Monotonic(), nullptr, *function);
    EXPECT_FALSE(paced.Ready(clock->Monotonic(), &retry));
    // The time to ask again is absolute: the moment of the last frame plus the 10 ms interval.
    EXPECT_EQ(retry, clock->Monotonic() + 10ms);
    clock->Advance(10ms);
    EXPECT_TRUE(paced.Ready(clock->Monotonic(), &retry));
    // The clock source belongs to the whole process and must not stay replaced after this test.
    // The local pointer keeps the manual clock usable below.
    core::SetClockSourceForTesting(nullptr);
    // A stream that stopped, or that has no frame size, sends nothing.
    uint8_t stop[8] = {'S'};
    function->Command(stop);
    paced.SetStream(function->Stream());
    EXPECT_FALSE(paced.Ready(clock->Monotonic() + 1s, &retry));
}

} // namespace
} // namespace platform::usb
