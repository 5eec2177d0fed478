// The request set: version reply, buffer-length checks, unknown requests, ring limits and the
// one-handle rule, get-frame and release-frame rules.
#include "PixusbClient.h"

#include "win32/error.h"

namespace pixusb::test {
namespace {

// Sends the driver's requests through a plain, non-overlapped handle and checks the error, byte
// count and side effects of accepted and refused calls. Tests begin with an open device but
// neither ring nor stream. The requests then build on one another: a stream needs a ring, and a
// frame can be fetched only from a started stream. Effects on memory are read from the pool
// statistics and effects on the hardware from the camera's counters, while the base TearDown
// checks that everything was given back.
class RequestSetTest : public CameraFixture {
protected:
    void SetUp() override
    {
        // The base SetUp records the memory baseline, so it must run before a camera is plugged.
        // Open in turn needs the path that PlugCamera stores.
        CameraFixture::SetUp();
        PlugCamera(DefaultConfig());
        handle = Open();
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    }
};

TEST_F(RequestSetTest, VersionReplyBytes)
{
    // The buffer is longer than the 6 bytes offered to the driver, so the filler byte after them
    // reveals a write past the end.
    std::array<uint8_t, 16> reply;
    reply.fill(0xEE);
    IoResult result = Ioctl(handle, IOCTL_PIXUSB_GET_VERSION, nullptr, 0, reply.data(), 6);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.bytes, 6u);
    EXPECT_EQ((std::vector<uint8_t>(reply.begin(), reply.begin() + 7)),
              (std::vector<uint8_t>{0x06, 0x00, 0x00, 0x00, 0x19, 0x00, 0xEE}));

    // A longer buffer is accepted, and the count still gives the 6 bytes of the reply rather than
    // the 16 offered.
    result = Ioctl(handle, IOCTL_PIXUSB_GET_VERSION, nullptr, 0, reply.data(), 16);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.bytes, 6u);

    // The earlier replies are still in the buffer. Without a refill the first byte would be 0x06
    // and the last check could not tell whether the failed call wrote anything.
    reply.fill(0xEE);
    result = Ioctl(handle, IOCTL_PIXUSB_GET_VERSION, nullptr, 0, reply.data(), 5);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_GEN_FAILURE)); // STATUS_UNSUCCESSFUL
    EXPECT_EQ(result.bytes, 0u);
    EXPECT_EQ(reply[0], 0xEE) << "a failed request copies nothing back";
}

// One refused request: its code, the two buffer lengths and the Win32 error expected. A length of
// 0 is sent with a null pointer, and the name serves both the failure messages and the test's own
// name.
struct LengthCase {
    const char* name;
    DWORD code;
    DWORD inLength;
    DWORD outLength;
    DWORD error;
};

class RequestLengthTest : public RequestSetTest,
                          public ::testing::WithParamInterface<LengthCase> {};

TEST_P(RequestLengthTest, ShortOrLongBuffersAreRefused)
{
    const LengthCase& c = GetParam();
    ASSERT_TRUE(SendSettings(handle, 64, 64).ok);
    ASSERT_TRUE(AllocateRing(handle, 64 * 64, 2).ok);
    // With a ring and a stream in place, missing state cannot cause the refusal. A get-frame of
    // the right length would find no frame here and fail with ERROR_GEN_FAILURE, so
    // ERROR_INVALID_PARAMETER points to the length.
    ASSERT_TRUE(StartStream(handle, 64, 64, 0).ok);
    // Valid records, so only the lengths can be wrong.
    std::vector<uint8_t> in(std::max<DWORD>(c.inLength, 1), 0);
    PixusbStreamRequest stream{PIXUSB_STREAM_START, 64, 64, 8, 0};
    // Copies no more than the buffer holds: the 12-byte case gets just the first 12 bytes of a
    // valid start record.
    std::memcpy(in.data(), &stream, std::min<size_t>(in.size(), sizeof(stream)));
    std::vector<uint8_t> out(std::max<DWORD>(c.outLength, 1), 0);
    // The setup above also talks to the camera, so the counters are compared across the refused
    // call instead of with zero.
    auto before = camera->Counters();
    IoResult result = Ioctl(handle, c.code, c.inLength ? in.data() : nullptr, c.inLength,
                            c.outLength ? out.data() : nullptr, c.outLength);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
    EXPECT_EQ(result.bytes, 0u) << c.name;
    // A refused transfer touches neither pipe nor port.
    auto after = camera->Counters();
    EXPECT_EQ(after.pipeResets[0], before.pipeResets[0]) << c.name;
    EXPECT_EQ(after.portResets, before.portResets) << c.name;
    EXPECT_EQ(after.commandBlocks, before.commandBlocks) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    AllRequests, RequestLengthTest,
    ::testing::Values(
        LengthCase{"version 5", IOCTL_PIXUSB_GET_VERSION, 0, 5, ERROR_GEN_FAILURE},
        LengthCase{"stream 12", IOCTL_PIXUSB_STREAM, 12, 0, ERROR_INVALID_PARAMETER},
        LengthCase{"stream 19", IOCTL_PIXUSB_STREAM, 19, 0, ERROR_INVALID_PARAMETER},
        LengthCase{"ring 11", IOCTL_PIXUSB_FRAME_RING, 11, 0, ERROR_INVALID_PARAMETER},
        LengthCase{"get frame 7", IOCTL_PIXUSB_GET_FRAME, 0, 7, ERROR_INVALID_PARAMETER},
        LengthCase{"release 7", IOCTL_PIXUSB_RELEASE_FRAME, 7, 0, ERROR_INVALID_PARAMETER},
        LengthCase{"bulk read 600000", IOCTL_PIXUSB_BULK_READ, 0, 600000, ERROR_INVALID_PARAMETER},
        LengthCase{"bulk write 512K+1", IOCTL_PIXUSB_BULK_WRITE, 0, 0x80001,
                   ERROR_INVALID_PARAMETER},
        LengthCase{"set transfer frames", IOCTL_PIXUSB_SET_TRANSFER_FRAMES, 4, 0,
                   ERROR_INVALID_PARAMETER},
        LengthCase{"unknown code", PIXUSB_IOCTL(0x8FF, METHOD_BUFFERED), 20, 20,
                   ERROR_INVALID_PARAMETER}),
    [](const ::testing::TestParamInfo<LengthCase>& param) {
        // GoogleTest names may hold only letters, digits and underscores, so "bulk write 512K+1"
        // becomes bulk_write_512K_1. Names in the table must still differ after this replacement.
        std::string name = param.param.name;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST_F(RequestSetTest, BadStreamModesAndRingOperations)
{
    // Mode 2 is the only field that differs from a normal 64 by 64 start. A bad mode gives
    // ERROR_GEN_FAILURE, unlike the bad ring operations below.
    PixusbStreamRequest stream{2, 64, 64, 8, 0};
    IoResult result = Ioctl(handle, IOCTL_PIXUSB_STREAM, &stream, sizeof(stream), nullptr, 0);
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_GEN_FAILURE));
    // Stopping a stream that never ran succeeds.
    EXPECT_TRUE(StopStream(handle).ok);
    EXPECT_EQ(RingOperation(handle, 4).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RingOperation(handle, 0).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Starting without a ring fails.
    EXPECT_EQ(StartStream(handle, 64, 64, 0).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(RequestSetTest, RingSlotLimits)
{
    EXPECT_EQ(AllocateRing(handle, 4096, 101).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A ring without slots could never be filled.
    EXPECT_EQ(AllocateRing(handle, 4096, 0).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Neither refused request may leave a slot mapped into the process.
    EXPECT_EQ(platform::wdm::GetPoolStatistics().userMappings, 0u);

    ASSERT_TRUE(AllocateRing(handle, 4096, 100).ok);
    // Each slot has one user mapping, so the count equals the number of slots.
    EXPECT_EQ(platform::wdm::GetPoolStatistics().userMappings, 100u);
    // A second allocation replaces the ring; the old slots are not left mapped.
    ASSERT_TRUE(AllocateRing(handle, 8192, 3).ok);
    // A count of 103 would mean that the 100 slots of the first ring were still mapped.
    EXPECT_EQ(platform::wdm::GetPoolStatistics().userMappings, 3u);
    EXPECT_TRUE(RingOperation(handle, PIXUSB_RING_RESET).ok);
    EXPECT_TRUE(RingOperation(handle, PIXUSB_RING_FREE).ok);
    EXPECT_EQ(platform::wdm::GetPoolStatistics().userMappings, 0u);
}

TEST_F(RequestSetTest, RingMemoryShortFreesTheWholeRing)
{
    // Taken after SetUp, so the comparison at the end covers the failed allocation alone and not
    // the device's own memory.
    auto before = platform::wdm::GetPoolStatistics();
    int slotAllocations = 0;
    // The third slot never gets memory, however often it is tried.
    platform::wdm::SetPoolFailureHook([&](POOL_TYPE, SIZE_T size, ULONG) {
        // Returning true makes the allocation fail. The size is compared first, so other
        // allocations neither count nor fail: the first two slot requests pass, and the third and
        // later ones do not.
        return size == 4096 + PIXUSB_BLOCK_BYTES && ++slotAllocations >= 3;
    });
    IoResult result = AllocateRing(handle, 4096, 5);
    // The hook refers to a local variable of this test, so it must be removed before the test
    // returns.
    platform::wdm::SetPoolFailureHook(nullptr);
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(slotAllocations, 2 + 3) << "two slots, then three tries for the third";
    auto after = platform::wdm::GetPoolStatistics();
    // The two slots that did get memory must have been freed again.
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.userMappings, 0u);
    // The start is refused just as it is without any ring, so no partial ring was kept.
    EXPECT_EQ(StartStream(handle, 64, 64, 0).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(RequestSetTest, RingAndStartNeedASingleHandle)
{
    // Opening a second handle succeeds; it is the ring and start requests that are refused while
    // both are open.
    HANDLE second = Open();
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(AllocateRing(handle, 4096, 2).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The next request has the same size, 64 * 64 being 4096, so its success shows that the second
    // handle alone caused the refusal.
    Close(second);
    ASSERT_TRUE(AllocateRing(handle, 64 * 64, 2).ok);

    // Now a ring exists, so the refusals below cannot be blamed on a missing one.
    second = Open();
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(StartStream(handle, 64, 64, 0).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RingOperation(handle, PIXUSB_RING_FREE).error,
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    Close(second);
    // Starting without a new allocation also proves that the refused free left the ring in place.
    EXPECT_TRUE(StartStream(handle, 64, 64, 0).ok);
}

TEST_F(RequestSetTest, GetAndReleaseRules)
{
    UINT64 address = 0;
    // Before any ring: nothing to release; no stream: nothing to get.
    EXPECT_EQ(ReleaseFrame(handle, 0).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetFrame(handle, &address).error, static_cast<DWORD>(ERROR_GEN_FAILURE));

    // Wait mode 0 makes a get-frame fail at once instead of pending, which a non-overlapped handle
    // would turn into a blocked test.
    StartStreaming(128, 64, 3, 0);
    // Wait mode 0 and an empty ring: fails at once with 0 bytes.
    IoResult empty = GetFrame(handle, &address);
    EXPECT_EQ(empty.error, static_cast<DWORD>(ERROR_GEN_FAILURE));
    EXPECT_EQ(empty.bytes, 0u);
    // The slot at the read index holds no frame yet, so it cannot be given back.
    camera->AllowFrames(1);
    // A frame of 128 by 64 is 8192 bytes and ends in a single short transfer, so one frame and one
    // transfer are enough.
    WaitForCamera(1, 1);
    UINT64 first = 0;
    IoResult got = GetFrame(handle, &first);
    ASSERT_TRUE(got.ok);
    // The reply is a single 64-bit address.
    EXPECT_EQ(got.bytes, 8u);
    UINT64 again = 0;
    ASSERT_TRUE(GetFrame(handle, &again).ok);
    EXPECT_EQ(again, first) << "the read index moves only on release";
    // Only the exact start of the slot is accepted. The get-frame that follows shows that a
    // refused release leaves the read index where it was.
    EXPECT_EQ(ReleaseFrame(handle, first + 1).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ASSERT_TRUE(GetFrame(handle, &again).ok);
    EXPECT_EQ(again, first);
    IoResult released = ReleaseFrame(handle, first);
    EXPECT_TRUE(released.ok);
    // The release passes no output buffer, yet 8 bytes are reported, the size of the address sent
    // in.
    EXPECT_EQ(released.bytes, 8u);
    // Nothing published any more: releasing again would run past the write index.
    EXPECT_EQ(ReleaseFrame(handle, first).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetFrame(handle, &address).error, static_cast<DWORD>(ERROR_GEN_FAILURE));
}

} // namespace
} // namespace pixusb::test
