// The transport of a simulated device, driven with URBs as a function driver sends them:
// descriptors, configuration, transfers, stalls, aborts, port requests, removal, and the frame
// stream as the device's function and the pacing shape it.
#include "SimDevice.h"
#include "TestFunction.h"
#include "usb/usbdlib.h"

#include "core/Clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::usb {
namespace {

using test::IsFrame;
using test::TestFunction;

// Sends URBs to a simulated device and checks the status, length, counters and data that come
// back. Request wraps an URB in an IRP and submits it; the device's own thread completes it, and
// NoteCompletion sets the event that Wait blocks on. The fixture builds on this with blocking
// calls, and Configure must run before a transfer because it yields the pipe handles. A test that
// needs a read to stay pending holds the Request itself. The pacing tests also replace the process
// clock, so time moves only when they advance it.
const bool kNoBootBuses = [] {
    // Runs during static initialisation, before the first test, and leaves the list of boot bus
    // modules empty. The constant exists just to hold the result of that call.
    wdm::SetBootBusModulesForTesting({});
    return true;
}();

constexpr USHORT kVendor = 0x1A2B;
constexpr USHORT kProduct = 0x0007;

// Filled in on the device's thread and read by the test after the event is set; the event is what
// orders the two, so there is no lock.
struct Completion {
    KEVENT done;
    KIRQL irql = PASSIVE_LEVEL;
    std::thread::id thread;
};

NTSTATUS NoteCompletion(PDEVICE_OBJECT, PIRP, PVOID context)
{
    auto* completion = static_cast<Completion*>(context);
    completion->irql = KeGetCurrentIrql();
    completion->thread = std::this_thread::get_id();
    // The level and thread are stored before this, because the waiting test may read them as soon
    // as the event is set.
    KeSetEvent(&completion->done, IO_NO_INCREMENT, FALSE);
    // Stops the completion here, so the IRP stays with its Request, which reads the status and
    // frees it later.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// One request to the device, as the stack location of its physical device object.
class Request {
public:
    // The IRP has two stack locations: the upper one holds the completion routine and the lower
    // one is the device's.
    Request(SimDevice& device, ULONG code, PVOID argument) : m_irp(IoAllocateIrp(2, FALSE))
    {
        // A notification event stays set once signalled, so Done can poll it and a later Wait
        // still succeeds.
        KeInitializeEvent(&m_completion.done, NotificationEvent, FALSE);
        // The routine is stored in the next location down, so it has to be set before the IRP is
        // moved to that location.
        IoSetCompletionRoutine(m_irp, NoteCompletion, &m_completion, TRUE, TRUE, TRUE);
        IoSetNextIrpStackLocation(m_irp);
        IoSetCompletionRoutine(m_irp, nullptr, nullptr, FALSE, FALSE, FALSE);
        // Makes the lower location current, as IoCallDriver would do, because Submit is called
        // directly. When the device completes the IRP, completion passes up from here to
        // NoteCompletion.
        IoSetNextIrpStackLocation(m_irp);
        PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(m_irp);
        stack->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
        stack->Parameters.DeviceIoControl.IoControlCode = code;
        stack->Parameters.Others.Argument1 = argument;
        // Even a request that will be refused is answered through completion, so the result must
        // be taken from Wait and not from Submit.
        EXPECT_EQ(device.Submit(m_irp), STATUS_PENDING);
    }
    // The device must be done with the IRP by now, so a Request has to be waited for before it
    // goes out of scope.
    ~Request() { IoFreeIrp(m_irp); }

    bool Done()
    {
        // A timeout of zero returns at once, which makes this a poll.
        LARGE_INTEGER poll{};
        return KeWaitForSingleObject(&m_completion.done, Executive, KernelMode, FALSE, &poll) ==
               STATUS_SUCCESS;
    }
    NTSTATUS Wait()
    {
        LARGE_INTEGER timeout;
        // A negative value is relative and counts units of 100 ns: 50000000 * 100 ns = 5 s.
        timeout.QuadPart = -50000000; // 5 s
        EXPECT_EQ(KeWaitForSingleObject(&m_completion.done, Executive, KernelMode, FALSE, &timeout),
                  STATUS_SUCCESS);
        return m_irp->IoStatus.Status;
    }
    const Completion& Info() const { return m_completion; }

private:
    PIRP m_irp;
    Completion m_completion;
};

class SimDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimCameraConfig config;
        // With manual pacing a stream read stays pending until AllowFrames is called, so a test
        // decides when one can finish.
        config.pacing = FramePacing::Manual;
        Start(config);
    }
    // May be called again within a test, which replaces the running device; handles from the
    // earlier one are then useless.
    void Start(SimCameraConfig config)
    {
        config.vendorId = kVendor;
        config.productId = kProduct;
        device = std::make_unique<SimDevice>(config, std::make_shared<TestFunction>());
        device->StartThread();
    }

    NTSTATUS Submit(PURB urb)
    {
        // The temporary Request lasts until Wait has returned, so the caller's URB can be a local
        // variable.
        return Request(*device, IOCTL_INTERNAL_USB_SUBMIT_URB, urb).Wait();
    }

    std::vector<uint8_t> ReadDescriptor(UCHAR type, ULONG length)
    {
        std::vector<uint8_t> buffer(length, 0xEE);
        _URB_CONTROL_DESCRIPTOR_REQUEST request{};
        auto* urb = reinterpret_cast<PURB>(&request);
        UsbBuildGetDescriptorRequest(urb, sizeof(request), type, 0, 0, buffer.data(), nullptr,
                                     length, nullptr);
        EXPECT_EQ(Submit(urb), STATUS_SUCCESS);
        // The device sets the length to what it returned, so asking for 256 bytes of a 39-byte
        // configuration gives a vector of 39.
        buffer.resize(request.TransferBufferLength);
        return buffer;
    }

    // Selects the configuration; returns the pipes in interface order.
    std::vector<USBD_PIPE_HANDLE> Configure()
    {
        auto config = ReadDescriptor(USB_CONFIGURATION_DESCRIPTOR_TYPE, 256);
        auto* descriptor = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(config.data());
        // Each -1 matches any value, so this finds the first interface.
        PUSB_INTERFACE_DESCRIPTOR interface =
            USBD_ParseConfigurationDescriptorEx(descriptor, descriptor, -1, -1, -1, -1, -1);
        // The entry with a null interface ends the list.
        USBD_INTERFACE_LIST_ENTRY list[2] = {{interface, nullptr}, {nullptr, nullptr}};
        PURB urb = USBD_CreateConfigurationRequestEx(descriptor, list);
        EXPECT_EQ(Submit(urb), STATUS_SUCCESS);
        std::vector<USBD_PIPE_HANDLE> pipes;
        for (ULONG i = 0; i < list[0].Interface->NumberOfPipes; ++i) {
            pipes.push_back(list[0].Interface->Pipes[i].PipeHandle);
        }
        // The list entry points into the URB after the request is built, so the handles are copied
        // out before the URB is freed.
        ExFreePool(urb);
        return pipes;
    }

    _URB_BULK_OR_INTERRUPT_TRANSFER Transfer(USBD_PIPE_HANDLE pipe, void* buffer, ULONG length,
                                             bool in)
    {
        // Built in a whole URB, so that the builder's writes stay inside the object.
        URB urb{};
        UsbBuildInterruptOrBulkTransferRequest(
            &urb, sizeof(_URB_BULK_OR_INTERRUPT_TRANSFER), pipe, buffer, nullptr, length,
            USBD_SHORT_TRANSFER_OK |
                (in ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT),
            nullptr);
        // Returns a copy, so the caller owns the URB and must keep it alive until the transfer
        // completes.
        return urb.UrbBulkOrInterruptTransfer;
    }

    NTSTATUS PipeRequest(USHORT function, USBD_PIPE_HANDLE pipe)
    {
        _URB_PIPE_REQUEST request{};
        request.Hdr.Length = sizeof(request) - sizeof(ULONG); // the older length is accepted
        request.Hdr.Function = function;
        request.PipeHandle = pipe;
        return Submit(reinterpret_cast<PURB>(&request));
    }

    std::unique_ptr<SimDevice> device;
};

TEST_F(SimDeviceTest, DescriptorsDescribeThreeBulkPipes)
{
    auto deviceDescriptor = ReadDescriptor(USB_DEVICE_DESCRIPTOR_TYPE, 18);
    ASSERT_EQ(deviceDescriptor.size(), 18u);
    auto* d = reinterpret_cast<PUSB_DEVICE_DESCRIPTOR>(deviceDescriptor.data());
    EXPECT_EQ(d->idVendor, kVendor);
    EXPECT_EQ(d->idProduct, kProduct);
    auto header = ReadDescriptor(USB_CONFIGURATION_DESCRIPTOR_TYPE, 9);
    auto* c = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(header.data());
    // 9 bytes of configuration, 9 of interface and 7 for each of three endpoints make 39. The
    // total is reported although only the 9-byte header was asked for.
    EXPECT_EQ(c->wTotalLength, 9 + 9 + 3 * 7);
    auto pipes = Configure();
    EXPECT_EQ(pipes.size(), 3u);
}

TEST_F(SimDeviceTest, CompletionsRunAtDispatchLevelOnTheDevicesThread)
{
    std::vector<uint8_t> buffer(18);
    _URB_CONTROL_DESCRIPTOR_REQUEST request{};
    UsbBuildGetDescriptorRequest(reinterpret_cast<PURB>(&request), sizeof(request),
                                 USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, buffer.data(), nullptr, 18,
                                 nullptr);
    // Held as a named Request, since the level and thread of the completion are needed after the
    // wait.
    Request r(*device, IOCTL_INTERNAL_USB_SUBMIT_URB, &request);
    EXPECT_EQ(r.Wait(), STATUS_SUCCESS);
    EXPECT_EQ(r.Info().irql, DISPATCH_LEVEL);
    EXPECT_NE(r.Info().thread, std::this_thread::get_id());
}

TEST_F(SimDeviceTest, CommandAndReplyPipes)
{
    auto pipes = Configure();
    uint8_t block[64] = {'Q', 0, 3, 0, 'S'};
    auto out = Transfer(pipes[0], block, 64, false);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&out)), STATUS_SUCCESS);
    EXPECT_EQ(out.TransferBufferLength, 64u);
    uint8_t reply[64] = {};
    // A reply longer than the buffer fails the read as an overrun; it is not split over two reads.
    auto small = Transfer(pipes[2], reply, 32, true);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&small)), STATUS_UNSUCCESSFUL) << "64 bytes do not fit";
    EXPECT_EQ(small.Hdr.Status, USBD_STATUS_BUFFER_OVERRUN);
    // Sent again so that a reply is waiting whatever became of the first. The URB can be reused as
    // it is, because a full transfer leaves its length at 64.
    ASSERT_EQ(Submit(reinterpret_cast<PURB>(&out)), STATUS_SUCCESS);
    // A 64-byte answer to a 512-byte read is a success, as the transfer allows short data.
    auto in = Transfer(pipes[2], reply, 512, true);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&in)), STATUS_SUCCESS);
    EXPECT_EQ(in.TransferBufferLength, 64u);
    EXPECT_EQ(reply[4], 'S');
    // A transfer against the pipe's direction is refused.
    auto wrong = Transfer(pipes[2], reply, 64, false);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&wrong)), STATUS_INVALID_PARAMETER);
}

TEST_F(SimDeviceTest, ARefusedCommandFailsWithoutHaltingThePipe)
{
    auto pipes = Configure();
    uint8_t refused[64] = {'R'};
    auto out = Transfer(pipes[0], refused, 64, false);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&out)), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(out.Hdr.Status, USBD_STATUS_DEV_NOT_RESPONDING);
    EXPECT_EQ(out.TransferBufferLength, 0u);
    // A refused command leaves no trace in the log or the counter, so both show only what the
    // function accepted.
    EXPECT_TRUE(device->CommandLog().empty());
    EXPECT_EQ(device->Counters().commandBlocks, 0u);
    uint8_t taken[64] = {'Q'};
    // No pipe reset comes before this. The URB is rebuilt because the failed transfer set its
    // length to 0.
    out = Transfer(pipes[0], taken, 64, false);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&out)), STATUS_SUCCESS);
    EXPECT_EQ(device->CommandLog().size(), 1u);
}

TEST_F(SimDeviceTest, StallHaltsThePipeUntilItIsReset)
{
    auto pipes = Configure();
    uint8_t block[64] = {'Q', 0, 1};
    device->StallPipe(PipeRole::Command);
    auto out = Transfer(pipes[0], block, 64, false);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&out)), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(out.Hdr.Status, USBD_STATUS_STALL_PID);
    EXPECT_EQ(out.TransferBufferLength, 0u);
    // Rebuilt for the same reason as after a refusal: the stalled transfer left a length of 0.
    out = Transfer(pipes[0], block, 64, false);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&out)), STATUS_UNSUCCESSFUL) << "still halted";
    EXPECT_EQ(PipeRequest(URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL, pipes[0]), STATUS_SUCCESS);
    out = Transfer(pipes[0], block, 64, false);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&out)), STATUS_SUCCESS);
    EXPECT_EQ(device->Counters().pipeResets[0], 1u);
    // Three transfers were sent, but the two that met the halted pipe did not reach the log.
    EXPECT_EQ(device->CommandLog().size(), 1u);
    EXPECT_EQ(PipeRequest(URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL, nullptr),
              STATUS_INVALID_PARAMETER);
}

TEST_F(SimDeviceTest, AbortCancelsWaitingReadsAndStreamFollowsTheFunction)
{
    auto pipes = Configure();
    std::vector<uint8_t> frame(0x80000);
    // The URB and the frame buffer must outlive the pending read, since the device writes the
    // status into the URB when the read is cancelled.
    auto read = Transfer(pipes[1], frame.data(), 0x80000, true);
    Request waiting(*device, IOCTL_INTERNAL_USB_SUBMIT_URB, &read);
    // Not streaming yet: the read waits.
    EXPECT_FALSE(waiting.Done());
    EXPECT_EQ(PipeRequest(URB_FUNCTION_ABORT_PIPE, pipes[1]), STATUS_SUCCESS);
    EXPECT_EQ(waiting.Wait(), STATUS_CANCELLED);
    EXPECT_EQ(read.Hdr.Status, USBD_STATUS_CANCELED);

    // The size is little-endian: 0x20, 0x4E is 0x4E20 = 20000.
    uint8_t stream[64] = {'S', 0x20, 0x4E}; // 20000-byte frames
    auto out = Transfer(pipes[0], stream, 64, false);
    ASSERT_EQ(Submit(reinterpret_cast<PURB>(&out)), STATUS_SUCCESS);
    // Streaming alone is not enough under manual pacing; the frame must be allowed as well.
    device->AllowFrames(1);
    auto next = Transfer(pipes[1], frame.data(), 0x80000, true);
    ASSERT_EQ(Submit(reinterpret_cast<PURB>(&next)), STATUS_SUCCESS);
    // 20000 is 39 * 512 + 32, so the last packet is short and one read takes the whole frame.
    EXPECT_EQ(next.TransferBufferLength, 20000u);
    EXPECT_TRUE(IsFrame(frame, 20000, 1));
}

TEST_F(SimDeviceTest, PortRequestsAndRemoval)
{
    auto pipes = Configure();
    ULONG status = 0;
    EXPECT_EQ(Request(*device, IOCTL_INTERNAL_USB_GET_PORT_STATUS, &status).Wait(), STATUS_SUCCESS);
    EXPECT_EQ(status, static_cast<ULONG>(USBD_PORT_ENABLED | USBD_PORT_CONNECTED));
    EXPECT_EQ(Request(*device, IOCTL_INTERNAL_USB_RESET_PORT, nullptr).Wait(), STATUS_SUCCESS);
    EXPECT_EQ(device->Counters().portResets, 1u);

    std::vector<uint8_t> frame(0x80000);
    auto read = Transfer(pipes[1], frame.data(), 0x80000, true);
    Request waiting(*device, IOCTL_INTERNAL_USB_SUBMIT_URB, &read);
    // Removal completes the read that is already waiting, without an abort from the caller.
    device->MarkGone();
    EXPECT_EQ(waiting.Wait(), STATUS_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(read.Hdr.Status, USBD_STATUS_DEVICE_GONE);
    // The port still answers after removal, with neither flag set, while a reset of it fails.
    EXPECT_EQ(Request(*device, IOCTL_INTERNAL_USB_GET_PORT_STATUS, &status).Wait(), STATUS_SUCCESS);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(Request(*device, IOCTL_INTERNAL_USB_RESET_PORT, nullptr).Wait(),
              STATUS_DEVICE_NOT_CONNECTED);
    // A stopped device answers what it still holds.
    Request late(*device, IOCTL_INTERNAL_USB_SUBMIT_URB, &read);
    // The late read ends with the same status whether the thread answers it before stopping or the
    // stop itself does, so this does not depend on timing.
    device->StopThread();
    EXPECT_EQ(late.Wait(), STATUS_DEVICE_NOT_CONNECTED);
}

TEST_F(SimDeviceTest, TwoPipeCameraAndBadRequests)
{
    SimCameraConfig config;
    config.endpoints = SimCameraConfig::TwoPipes();
    // Replaces the device from SetUp with one that has no third pipe.
    Start(config);
    EXPECT_EQ(Configure().size(), 2u);
    // The URB is a bare header, so for an unknown function there is nothing valid to read beyond
    // it.
    _URB_HEADER header{};
    header.Length = sizeof(header);
    header.Function = 0x7777;
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&header)), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(header.Status, USBD_STATUS_INVALID_URB_FUNCTION);
    uint8_t block[64] = {};
    // The address of the header is not among the handles that Configure returned, so the transfer
    // must be refused.
    auto stale = Transfer(reinterpret_cast<USBD_PIPE_HANDLE>(&header), block, 64, false);
    EXPECT_EQ(Submit(reinterpret_cast<PURB>(&stale)), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(stale.Hdr.Status, USBD_STATUS_INVALID_PIPE_HANDLE);
}

// Triggers and the device's own frame period, seen through reads of the stream pipe.
class StreamPacingTest : public SimDeviceTest {
protected:
    // Takes the place of the base SetUp. The clock goes in before the device starts, so its thread
    // sees manual time from the beginning, and GetPacing lets a derived fixture choose the pacing.
    void SetUp() override
    {
        clock = std::make_shared<core::ManualClock>(std::chrono::hours(1));
        core::SetClockSourceForTesting(clock);
        SimCameraConfig config;
        config.pacing = GetPacing();
        Start(config);
        pipes = Configure();
    }
    void TearDown() override { core::SetClockSourceForTesting(nullptr); }
    virtual FramePacing GetPacing() const { return FramePacing::FreeRun; }

    // Waits for completion, so the block passed by value lives as long as the transfer needs it.
    void Command(std::array<uint8_t, 64> block)
    {
        auto out = Transfer(pipes[0], block.data(), 64, false);
        ASSERT_EQ(Submit(reinterpret_cast<PURB>(&out)), STATUS_SUCCESS);
    }
    // Two commands served after the read was queued: the device has looked at the stream pipe
    // at least once since, so a read that is still pending was not due.
    void Settle()
    {
        Command({'Q'});
        Command({'Q'});
    }

    std::shared_ptr<core::ManualClock> clock;
    std::vector<USBD_PIPE_HANDLE> pipes;
    std::vector<uint8_t> frame = std::vector<uint8_t>(512);
};

TEST_F(StreamPacingTest, TriggeredStreamSendsOneFramePerTrigger)
{
    // 'T' with 1 turns triggering on before 'S' starts 100-byte frames; in the other order a frame
    // could go out untriggered.
    Command({'T', 1});
    Command({'S', 100});
    for (uint32_t sequence = 1; sequence <= 2; ++sequence) {
        auto read = Transfer(pipes[1], frame.data(), 512, true);
        Request waiting(*device, IOCTL_INTERNAL_USB_SUBMIT_URB, &read);
        Settle();
        EXPECT_FALSE(waiting.Done()) << "no frame without a trigger";
        // The count shows that no frame was even begun for the pending read.
        EXPECT_EQ(device->Counters().framesStarted, sequence - 1);
        Command({'P'});
        ASSERT_EQ(waiting.Wait(), STATUS_SUCCESS);
        EXPECT_EQ(read.TransferBufferLength, 100u);
        EXPECT_TRUE(IsFrame(frame, 100, sequence));
    }
    // Two triggers at once give two frames.
    Command({'P'});
    Command({'P'});
    for (uint32_t sequence = 3; sequence <= 4; ++sequence) {
        auto read = Transfer(pipes[1], frame.data(), 512, true);
        ASSERT_EQ(Submit(reinterpret_cast<PURB>(&read)), STATUS_SUCCESS);
        EXPECT_TRUE(IsFrame(frame, 100, sequence));
    }
    EXPECT_EQ(device->Counters().framesFinished, 4u);
}

class DevicePacingTest : public StreamPacingTest {
protected:
    FramePacing GetPacing() const override { return FramePacing::Device; }
};

TEST_F(DevicePacingTest, FramesFollowTheFunctionsPeriod)
{
    Command({'S', 100, 0, 0, 0, 10}); // a frame every 10 ms
    // The first frame is due at once, and the period runs from there.
    auto first = Transfer(pipes[1], frame.data(), 512, true);
    ASSERT_EQ(Submit(reinterpret_cast<PURB>(&first)), STATUS_SUCCESS);
    auto read = Transfer(pipes[1], frame.data(), 512, true);
    Request waiting(*device, IOCTL_INTERNAL_USB_SUBMIT_URB, &read);
    clock->Advance(std::chrono::milliseconds(9));
    Settle();
    EXPECT_FALSE(waiting.Done()) << "the period has not passed";
    // Nothing but the clock changes here, so the device's thread must notice the new time without
    // a further request.
    clock->Advance(std::chrono::milliseconds(1));
    ASSERT_EQ(waiting.Wait(), STATUS_SUCCESS);
    EXPECT_TRUE(IsFrame(frame, 100, 2));
    // A late read gets the next frame at once, and the one after it a period later.
    clock->Advance(std::chrono::milliseconds(35));
    auto late = Transfer(pipes[1], frame.data(), 512, true);
    ASSERT_EQ(Submit(reinterpret_cast<PURB>(&late)), STATUS_SUCCESS);
    auto next = Transfer(pipes[1], frame.data(), 512, true);
    Request after(*device, IOCTL_INTERNAL_USB_SUBMIT_URB, &next);
    Settle();
    EXPECT_FALSE(after.Done()) << "the frames the late reads missed are not sent";
    clock->Advance(std::chrono::milliseconds(10));
    EXPECT_EQ(after.Wait(), STATUS_SUCCESS);
}

TEST(UsbdLibTest, MalformedConfigurationDescriptorsParseToNothing)
{
    // Configuration header, then an interface descriptor whose length runs past the end.
    uint8_t bytes[9 + 9] = {9, 2, 18, 0, 1, 1, 0, 0x80, 50, 12, 4, 0, 0, 0, 0xFF, 0, 0, 0};
    auto* config = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(bytes);
    EXPECT_EQ(USBD_ParseConfigurationDescriptorEx(config, config, -1, -1, -1, -1, -1), nullptr);
    // With its true length of 9 the interface ends exactly at 18, which is accepted.
    bytes[9] = 9;
    EXPECT_NE(USBD_ParseConfigurationDescriptorEx(config, config, -1, -1, -1, -1, -1), nullptr);
    // The descriptor holds interface number 0, so a search for number 1 finds nothing.
    EXPECT_EQ(USBD_ParseConfigurationDescriptorEx(config, config, 1, -1, -1, -1, -1), nullptr);
    bytes[9] = 0; // a zero length would loop for ever
    EXPECT_EQ(USBD_ParseConfigurationDescriptorEx(config, config, -1, -1, -1, -1, -1), nullptr);
    // A total below the 9 bytes of the configuration header itself leaves no room for an
    // interface.
    config->wTotalLength = 4;
    EXPECT_EQ(USBD_ParseConfigurationDescriptorEx(config, config, -1, -1, -1, -1, -1), nullptr);
}

} // namespace
} // namespace platform::usb
