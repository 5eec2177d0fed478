// The transport of a simulated camera: descriptors, pipes, and its request thread.
#include "SimDevice.h"

#include "core/Clock.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace platform::usb {
namespace {

// Plays a USB device to a driver: requests come in through Submit, and one thread running Run
// answers them. Control requests go first, in arrival order; bulk transfers wait in their pipe's
// queue until PipeReady holds and ServeTransfer finishes them. m_lock guards the queues, counters,
// faults, reply and frame stream, and m_changed wakes both the thread and WaitUntil callers.
// Requests are completed with m_lock released, because a completion routine may submit the next
// request and Submit takes the same lock. Commands feed the SimFunction, whose stream state then
// drives m_frames.
constexpr USHORT kDefaultMaxPacket = 512;

std::chrono::nanoseconds Now()
{
    return core::CurrentClockSource().Monotonic();
}

// The role's numeric value indexes the per-role counter arrays, so a new role needs room in each
// of them.
size_t RoleIndex(PipeRole role)
{
    return static_cast<size_t>(role);
}

// The buffer of a transfer or descriptor request: its pointer, or its MDL's system address.
uint8_t* TransferBufferOf(PVOID buffer, PMDL mdl, ULONG length)
{
    if (buffer != nullptr) {
        return static_cast<uint8_t*>(buffer);
    }
    // An MDL that describes fewer bytes than the request claims gives null, which callers treat as
    // a missing buffer.
    if (mdl != nullptr && MmGetMdlByteCount(mdl) >= length) {
        return static_cast<uint8_t*>(MmGetSystemAddressForMdlSafe(mdl, NormalPagePriority));
    }
    return nullptr;
}

// USB descriptors hold 16-bit fields low byte first: 0x0200 is stored as 00 02.
void PutU16(std::vector<uint8_t>& bytes, size_t offset, USHORT value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

NTSTATUS StatusFromUsbd(USBD_STATUS status)
{
    switch (status) {
    case USBD_STATUS_SUCCESS:
        return STATUS_SUCCESS;
    case USBD_STATUS_CANCELED:
        return STATUS_CANCELLED;
    case USBD_STATUS_DEVICE_GONE:
        return STATUS_DEVICE_NOT_CONNECTED;
    case USBD_STATUS_INVALID_PARAMETER:
    case USBD_STATUS_INVALID_PIPE_HANDLE:
    case USBD_STATUS_INVALID_URB_FUNCTION:
        return STATUS_INVALID_PARAMETER;
    case USBD_STATUS_INSUFFICIENT_RESOURCES:
        return STATUS_INSUFFICIENT_RESOURCES;
    case USBD_STATUS_CRC:
        return STATUS_DEVICE_DATA_ERROR;
    default:
        // Errors without a case of their own, such as a stall or a buffer overrun, become
        // STATUS_UNSUCCESSFUL; the precise reason stays in the URB's status.
        return USBD_SUCCESS(status) ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
    }
}

SimCamera::~SimCamera() = default;

std::vector<EndpointConfig> SimCameraConfig::ThreePipes()
{
    // Bit 7 of an endpoint address marks the IN direction: 0x01 is written by the host, 0x82 and
    // 0x86 are read. QueueTransfer checks transfers against this bit.
    return {{PipeRole::Command, 0x01, kDefaultMaxPacket},
            {PipeRole::Stream, 0x82, kDefaultMaxPacket},
            {PipeRole::Reply, 0x86, kDefaultMaxPacket}};
}

std::vector<EndpointConfig> SimCameraConfig::TwoPipes()
{
    return {{PipeRole::Command, 0x01, kDefaultMaxPacket},
            {PipeRole::Stream, 0x82, kDefaultMaxPacket}};
}

namespace {

USHORT StreamPacketSize(const SimCameraConfig& config)
{
    for (const EndpointConfig& endpoint : config.endpoints) {
        if (endpoint.role == PipeRole::Stream) {
            return endpoint.maxPacketSize;
        }
    }
    return kDefaultMaxPacket;
}

} // namespace

SimDevice::SimDevice(const SimCameraConfig& config, std::shared_ptr<SimFunction> function)
    : m_config(config), m_failConfiguration(config.failConfigurationDescriptor),
      m_function(std::move(function)),
      m_frames(StreamPacketSize(config), config.pacing,
               std::chrono::duration_cast<std::chrono::nanoseconds>(config.frameInterval))
{
    m_frames.SetStream(m_function->Stream());
    for (const EndpointConfig& endpoint : config.endpoints) {
        Pipe pipe;
        pipe.endpoint = endpoint;
        // The address of each element is later handed out as its pipe handle, so m_pipes must not
        // grow or be reordered after construction.
        m_pipes.push_back(std::move(pipe));
    }
}

SimDevice::~SimDevice()
{
    StopThread();
}

wdm::DeviceProperties SimDevice::Properties() const
{
    wchar_t ids[64];
    std::swprintf(ids, 64, L"USB\\VID_%04X&PID_%04X", m_config.vendorId, m_config.productId);
    wdm::DeviceProperties properties;
    // Vendor 0x1A and product 0xB with serial SIM0001 give USB\VID_001A&PID_000B\SIM0001.
    properties.instanceId = std::wstring(ids) + L"\\" + m_config.serial;
    // The more specific id comes first, in the order Windows matches hardware ids. REV_0100 has to
    // agree with the device release that DeviceDescriptor reports.
    properties.hardwareIds = {std::wstring(ids) + L"&REV_0100", ids};
    properties.deviceDescription = m_config.description.value_or(L"");
    properties.friendlyName = m_config.friendlyName.value_or(L"");
    properties.manufacturer = m_config.manufacturer.value_or(L"");
    properties.service = m_config.service;
    return properties;
}

void SimDevice::StartThread()
{
    m_thread = std::thread([this] { Run(); });
}

void SimDevice::StopThread()
{
    {
        std::lock_guard lock(m_lock);
        // Both flags are set under the lock so that Run cannot test m_stop and then go to sleep
        // past the notification.
        m_stop = true;
        m_gone = true;
    }
    m_changed.notify_all();
    // HubPnp stops the thread on removal and the destructor stops it again; the test makes the
    // second call harmless.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

// Queues the request for the thread, or completes it at once when the device has stopped. Both
// paths return STATUS_PENDING, because a request marked pending must be reported as such even if
// it has already been completed.
NTSTATUS SimDevice::Submit(PIRP irp)
{
    IoMarkIrpPending(irp);
    {
        std::lock_guard lock(m_lock);
        if (!m_stop) {
            m_control.push_back(irp);
            m_changed.notify_all();
            return STATUS_PENDING;
        }
    }
    Complete(irp, STATUS_DEVICE_NOT_CONNECTED, 0);
    return STATUS_PENDING;
}

// Unlike StopThread, this leaves the thread running, so that it answers queued and later transfers
// with a device-gone status.
void SimDevice::MarkGone()
{
    std::lock_guard lock(m_lock);
    m_gone = true;
    m_changed.notify_all();
}

void SimDevice::MarkRemovalRequested()
{
    std::lock_guard lock(m_lock);
    m_removalRequested = true;
}

bool SimDevice::RemovalRequested() const
{
    std::lock_guard lock(m_lock);
    return m_removalRequested;
}

void SimDevice::CountPowerRequest()
{
    CountAndNotify([](CameraCounters& c) { ++c.powerRequests; });
}

void SimDevice::SetDevice(wdm::DevInst device, PDEVICE_OBJECT pdo)
{
    std::lock_guard lock(m_lock);
    m_device = device;
    m_pdo = pdo;
}

PDEVICE_OBJECT SimDevice::Pdo() const
{
    std::lock_guard lock(m_lock);
    return m_pdo;
}

// Serves one request per pass and then starts over, so that a control request such as an abort is
// seen before the next transfer. It sleeps only when no control request is queued and no pipe is
// ready.
void SimDevice::Run()
{
    std::unique_lock lock(m_lock);
    size_t nextPipe = 0;
    while (!m_stop) {
        if (!m_control.empty()) {
            PIRP irp = m_control.front();
            m_control.pop_front();
            // The control handlers take m_lock themselves and complete requests, so the lock must
            // be free here.
            lock.unlock();
            ProcessControl(irp);
            lock.lock();
            continue;
        }
        auto now = Now();
        auto retryAt = std::chrono::nanoseconds::max();
        bool served = false;
        for (size_t i = 0; i < m_pipes.size() && !served; ++i) {
            // The search starts after the pipe served last, so a busy stream cannot starve the
            // others. With three pipes and nextPipe 2 the order is 2, 0, 1; if pipe 0 is served,
            // the next search starts at 1.
            Pipe& pipe = m_pipes[(nextPipe + i) % m_pipes.size()];
            if (PipeReady(pipe, now, &retryAt)) {
                nextPipe = (nextPipe + i + 1) % m_pipes.size();
                ServeTransfer(pipe, lock);
                // ServeTransfer returns with the lock released on each of its paths.
                lock.lock();
                served = true;
            }
        }
        if (served) {
            continue;
        }
        if (retryAt != std::chrono::nanoseconds::max()) {
            // The process clock may be a test's, so look again soon rather than sleeping to it.
            auto wait =
                std::min<std::chrono::nanoseconds>(retryAt - now, std::chrono::milliseconds(2));
            // A frame due in 5 ms is looked for again after 2 ms, 4 ms and 5 ms, unless a
            // notification comes sooner.
            m_changed.wait_for(lock, std::max(wait, std::chrono::nanoseconds(0)));
        } else {
            m_changed.wait(lock);
        }
    }
    // Stopped: nothing pending may stay unanswered.
    std::vector<PIRP> pending(m_control.begin(), m_control.end());
    // The lock has been held since the loop saw m_stop, and Submit tests m_stop under the same
    // lock, so no request can join the queues after they are emptied.
    m_control.clear();
    for (Pipe& pipe : m_pipes) {
        pending.insert(pending.end(), pipe.transfers.begin(), pipe.transfers.end());
        pipe.transfers.clear();
    }
    lock.unlock();
    for (PIRP irp : pending) {
        PURB urb =
            static_cast<PURB>(IoGetCurrentIrpStackLocation(irp)->Parameters.Others.Argument1);
        if (urb != nullptr) {
            urb->UrbHeader.Status = USBD_STATUS_DEVICE_GONE;
        }
        Complete(irp, STATUS_DEVICE_NOT_CONNECTED, 0);
    }
}

// Tells whether the first transfer of a pipe can be finished now, with data or with an error. The
// order of the tests matters: a departed device overrides a hold, and a hold delays even a stall
// or an injected failure.
bool SimDevice::PipeReady(const Pipe& pipe, std::chrono::nanoseconds now,
                          std::chrono::nanoseconds* retryAt) const
{
    if (pipe.transfers.empty()) {
        return false;
    }
    if (m_gone) {
        return true;
    }
    if (pipe.held) {
        return false;
    }
    if (pipe.halted || pipe.stallNext || pipe.failCount > 0 ||
        pipe.endpoint.role != PipeRole::Stream) {
        return true;
    }
    // An error needs no frame data, so the transfer it is meant for is ready at once. A short
    // fault still waits for a frame that it can cut.
    for (const StreamFault& fault : m_streamFaults) {
        if (fault.transferIndex == m_streamServed && fault.kind == StreamFaultKind::Error) {
            return true;
        }
    }
    return m_frames.Ready(now, retryAt);
}

SimDevice::Pipe* SimDevice::FindPipe(USBD_PIPE_HANDLE handle)
{
    // Pipe handles are valid only between a successful configuration and its removal. Comparing
    // addresses means that an unknown handle is not dereferenced.
    if (!m_configured) {
        return nullptr;
    }
    for (Pipe& pipe : m_pipes) {
        if (static_cast<void*>(&pipe) == handle) {
            return &pipe;
        }
    }
    return nullptr;
}

SimDevice::Pipe* SimDevice::PipeOfRole(PipeRole role)
{
    for (Pipe& pipe : m_pipes) {
        if (pipe.endpoint.role == role) {
            return &pipe;
        }
    }
    return nullptr;
}

// Raises the IRQL because a USB stack normally completes requests at DISPATCH_LEVEL, so completion
// routines meet the conditions they must cope with. The caller must not hold m_lock or touch the
// request afterwards.
void SimDevice::Complete(PIRP irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    KIRQL irql;
    KeRaiseIrql(DISPATCH_LEVEL, &irql);
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    KeLowerIrql(irql);
}

void SimDevice::CompleteUrb(PIRP irp, PURB urb, USBD_STATUS status)
{
    // The URB is filled in before completion, since its owner may free or reuse it from the
    // completion routine. Byte counts travel in the URB's own length field, so Information stays
    // 0.
    urb->UrbHeader.Status = status;
    Complete(irp, StatusFromUsbd(status), 0);
}

// Takes m_lock itself, so it must be called without it. The change runs under the lock and should
// do no more than adjust the counters.
void SimDevice::CountAndNotify(const std::function<void(CameraCounters&)>& change)
{
    {
        std::lock_guard lock(m_lock);
        change(m_counters);
    }
    m_changed.notify_all();
}

void SimDevice::ProcessControl(PIRP irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    switch (stack->Parameters.DeviceIoControl.IoControlCode) {
    case IOCTL_INTERNAL_USB_SUBMIT_URB: {
        auto urb = static_cast<PURB>(stack->Parameters.Others.Argument1);
        if (urb == nullptr || urb->UrbHeader.Length < sizeof(_URB_HEADER)) {
            Complete(irp, STATUS_INVALID_PARAMETER, 0);
            return;
        }
        ProcessUrb(irp, urb);
        return;
    }
    case IOCTL_INTERNAL_USB_RESET_PORT: {
        bool gone;
        {
            std::lock_guard lock(m_lock);
            gone = m_gone;
            if (!gone) {
                for (Pipe& pipe : m_pipes) {
                    // A port reset clears halts and drops the partial frame, but leaves queued
                    // transfers and the selected configuration in place, so pending reads continue
                    // with a new frame.
                    pipe.halted = false;
                }
                m_frames.AbandonFrame();
                ++m_counters.portResets;
            }
        }
        m_changed.notify_all();
        Complete(irp, gone ? STATUS_DEVICE_NOT_CONNECTED : STATUS_SUCCESS, 0);
        return;
    }
    case IOCTL_INTERNAL_USB_GET_PORT_STATUS: {
        auto status = static_cast<PULONG>(stack->Parameters.Others.Argument1);
        if (status == nullptr) {
            Complete(irp, STATUS_INVALID_PARAMETER, 0);
            return;
        }
        {
            std::lock_guard lock(m_lock);
            *status = m_gone ? 0 : (USBD_PORT_ENABLED | USBD_PORT_CONNECTED);
        }
        Complete(irp, STATUS_SUCCESS, 0);
        return;
    }
    default:
        Complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
        return;
    }
}

// Transfers are the one kind that may wait: QueueTransfer leaves them on a pipe for Run to serve
// later. The other functions are completed before this returns.
void SimDevice::ProcessUrb(PIRP irp, PURB urb)
{
    switch (urb->UrbHeader.Function) {
    case URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE:
        GetDescriptor(irp, urb);
        return;
    case URB_FUNCTION_SELECT_CONFIGURATION:
        SelectConfiguration(irp, urb);
        return;
    case URB_FUNCTION_ABORT_PIPE:
    case URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL:
    case URB_FUNCTION_SYNC_RESET_PIPE:
    case URB_FUNCTION_SYNC_CLEAR_STALL:
        PipeRequest(irp, urb);
        return;
    case URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER:
        QueueTransfer(irp, urb);
        return;
    default:
        CompleteUrb(irp, urb, USBD_STATUS_INVALID_URB_FUNCTION);
        return;
    }
}

std::vector<uint8_t> SimDevice::DeviceDescriptor() const
{
    std::vector<uint8_t> bytes(sizeof(USB_DEVICE_DESCRIPTOR), 0);
    bytes[0] = sizeof(USB_DEVICE_DESCRIPTOR);
    bytes[1] = USB_DEVICE_DESCRIPTOR_TYPE;
    // USB versions are binary coded decimal, so 0x0200 stands for 2.00.
    PutU16(bytes, 2, 0x0200);
    bytes[4] = 0xFF; // vendor-specific class
    bytes[7] = 64;
    PutU16(bytes, 8, m_config.vendorId);
    PutU16(bytes, 10, m_config.productId);
    PutU16(bytes, 12, 0x0100);
    bytes[14] = 1;
    bytes[15] = 2;
    bytes[16] = 3;
    bytes[17] = 1;
    return bytes;
}

std::vector<uint8_t> SimDevice::ConfigurationDescriptor() const
{
    size_t endpoints = m_config.endpoints.size();
    // With three endpoints this is 9 + 9 + 3 * 7 = 39 bytes. The total goes into the header, which
    // lets a host read the header first and then ask for the whole.
    size_t total = sizeof(USB_CONFIGURATION_DESCRIPTOR) + sizeof(USB_INTERFACE_DESCRIPTOR) +
                   endpoints * sizeof(USB_ENDPOINT_DESCRIPTOR);
    std::vector<uint8_t> bytes(total, 0);
    bytes[0] = sizeof(USB_CONFIGURATION_DESCRIPTOR);
    bytes[1] = USB_CONFIGURATION_DESCRIPTOR_TYPE;
    PutU16(bytes, 2, static_cast<USHORT>(total));
    bytes[4] = 1;    // interfaces
    bytes[5] = 1;    // configuration value
    bytes[7] = 0x80; // bus powered
    bytes[8] = 250;  // 500 mA
    size_t at = sizeof(USB_CONFIGURATION_DESCRIPTOR);
    bytes[at] = sizeof(USB_INTERFACE_DESCRIPTOR);
    bytes[at + 1] = USB_INTERFACE_DESCRIPTOR_TYPE;
    bytes[at + 4] = static_cast<uint8_t>(endpoints);
    bytes[at + 5] = 0xFF;
    at += sizeof(USB_INTERFACE_DESCRIPTOR);
    for (const EndpointConfig& endpoint : m_config.endpoints) {
        bytes[at] = sizeof(USB_ENDPOINT_DESCRIPTOR);
        bytes[at + 1] = USB_ENDPOINT_DESCRIPTOR_TYPE;
        bytes[at + 2] = endpoint.address;
        bytes[at + 3] = USB_ENDPOINT_TYPE_BULK;
        PutU16(bytes, at + 4, endpoint.maxPacketSize);
        at += sizeof(USB_ENDPOINT_DESCRIPTOR);
    }
    return bytes;
}

void SimDevice::GetDescriptor(PIRP irp, PURB urb)
{
    auto& request = urb->UrbControlDescriptorRequest;
    if (urb->UrbHeader.Length < sizeof(_URB_CONTROL_DESCRIPTOR_REQUEST)) {
        CompleteUrb(irp, urb, USBD_STATUS_INVALID_PARAMETER);
        return;
    }
    std::vector<uint8_t> descriptor;
    {
        // The descriptor is built under the lock. A departed device, an unsupported type or index,
        // or a forced configuration failure leaves it empty, which is answered as a stall below.
        std::lock_guard lock(m_lock);
        if (m_gone) {
            descriptor.clear();
        } else if (request.DescriptorType == USB_DEVICE_DESCRIPTOR_TYPE && request.Index == 0) {
            descriptor = DeviceDescriptor();
        } else if (request.DescriptorType == USB_CONFIGURATION_DESCRIPTOR_TYPE &&
                   request.Index == 0 && !m_failConfiguration) {
            descriptor = ConfigurationDescriptor();
        }
    }
    uint8_t* buffer = TransferBufferOf(request.TransferBuffer, request.TransferBufferMDL,
                                       request.TransferBufferLength);
    if (descriptor.empty() || buffer == nullptr) {
        request.TransferBufferLength = 0;
        CompleteUrb(irp, urb,
                    buffer == nullptr ? USBD_STATUS_INVALID_PARAMETER : USBD_STATUS_STALL_PID);
        return;
    }
    // A short buffer gets the beginning of the descriptor and success, not an error. A host asking
    // for 9 bytes of a 39-byte configuration gets just its header.
    ULONG count =
        std::min<ULONG>(request.TransferBufferLength, static_cast<ULONG>(descriptor.size()));
    std::memcpy(buffer, descriptor.data(), count);
    request.TransferBufferLength = count;
    CompleteUrb(irp, urb, USBD_STATUS_SUCCESS);
}

void SimDevice::SelectConfiguration(PIRP irp, PURB urb)
{
    auto& request = urb->UrbSelectConfiguration;
    // A request without an interface part is accepted down to this length; a null configuration
    // descriptor then means unconfigure.
    constexpr size_t kFixed = offsetof(_URB_SELECT_CONFIGURATION, Interface);
    if (urb->UrbHeader.Length < kFixed) {
        CompleteUrb(irp, urb, USBD_STATUS_INVALID_PARAMETER);
        return;
    }
    std::unique_lock lock(m_lock);
    if (request.ConfigurationDescriptor == nullptr) {
        m_configured = false;
        lock.unlock();
        CompleteUrb(irp, urb, USBD_STATUS_SUCCESS);
        return;
    }
    USBD_INTERFACE_INFORMATION& info = request.Interface;
    // The caller must provide room for one entry per pipe of the device. Both the URB length and
    // the interface length are checked before the loop below writes the entries.
    size_t needed = offsetof(USBD_INTERFACE_INFORMATION, Pipes) +
                    m_pipes.size() * sizeof(USBD_PIPE_INFORMATION);
    if (m_gone || urb->UrbHeader.Length < kFixed + needed || info.Length < needed ||
        info.NumberOfPipes != m_pipes.size() || info.InterfaceNumber != 0) {
        USBD_STATUS status = m_gone ? USBD_STATUS_DEVICE_GONE : USBD_STATUS_INVALID_PARAMETER;
        lock.unlock();
        CompleteUrb(irp, urb, status);
        return;
    }
    info.Class = 0xFF;
    info.SubClass = 0;
    info.Protocol = 0;
    info.InterfaceHandle = &m_pipes;
    for (size_t i = 0; i < m_pipes.size(); ++i) {
        USBD_PIPE_INFORMATION& pipe = info.Pipes[i];
        pipe.MaximumPacketSize = m_pipes[i].endpoint.maxPacketSize;
        pipe.EndpointAddress = m_pipes[i].endpoint.address;
        pipe.Interval = 0;
        pipe.PipeType = UsbdPipeTypeBulk;
        // FindPipe later compares the handles of transfers and pipe requests with this address.
        pipe.PipeHandle = &m_pipes[i];
        pipe.PipeFlags = 0;
        m_pipes[i].halted = false;
    }
    request.ConfigurationHandle = this;
    // Set last, still under the lock, once the pipe entries are filled in; from here on FindPipe
    // accepts the handles.
    m_configured = true;
    lock.unlock();
    CompleteUrb(irp, urb, USBD_STATUS_SUCCESS);
}

void SimDevice::PipeRequest(PIRP irp, PURB urb)
{
    // Older interface versions give a length without the trailing reserved word.
    if (urb->UrbHeader.Length < sizeof(_URB_PIPE_REQUEST) - sizeof(ULONG)) {
        CompleteUrb(irp, urb, USBD_STATUS_INVALID_PARAMETER);
        return;
    }
    std::unique_lock lock(m_lock);
    Pipe* pipe = FindPipe(urb->UrbPipeRequest.PipeHandle);
    if (pipe == nullptr || m_gone) {
        USBD_STATUS status = m_gone ? USBD_STATUS_DEVICE_GONE : USBD_STATUS_INVALID_PIPE_HANDLE;
        lock.unlock();
        CompleteUrb(irp, urb, status);
        return;
    }
    size_t role = RoleIndex(pipe->endpoint.role);
    if (urb->UrbHeader.Function == URB_FUNCTION_ABORT_PIPE) {
        std::deque<PIRP> aborted;
        // Taking the whole queue under the lock means Run can no longer serve these transfers, so
        // each of them is completed only once.
        aborted.swap(pipe->transfers);
        ++m_counters.pipeAborts[role];
        lock.unlock();
        m_changed.notify_all();
        // The aborted transfers are completed before the abort itself, so a driver that sees the
        // abort finish knows they are back.
        for (PIRP transfer : aborted) {
            auto transferUrb = static_cast<PURB>(
                IoGetCurrentIrpStackLocation(transfer)->Parameters.Others.Argument1);
            transferUrb->UrbBulkOrInterruptTransfer.TransferBufferLength = 0;
            CompleteUrb(transfer, transferUrb, USBD_STATUS_CANCELED);
        }
        CompleteUrb(irp, urb, USBD_STATUS_SUCCESS);
        return;
    }
    // The reset and clear-stall functions share this path. Transfers queued on a halted pipe that
    // have not been served yet go on normally once the halt is cleared.
    pipe->halted = false;
    ++m_counters.pipeResets[role];
    lock.unlock();
    m_changed.notify_all();
    CompleteUrb(irp, urb, USBD_STATUS_SUCCESS);
}

void SimDevice::QueueTransfer(PIRP irp, PURB urb)
{
    auto& transfer = urb->UrbBulkOrInterruptTransfer;
    if (urb->UrbHeader.Length < sizeof(_URB_BULK_OR_INTERRUPT_TRANSFER)) {
        CompleteUrb(irp, urb, USBD_STATUS_INVALID_PARAMETER);
        return;
    }
    std::unique_lock lock(m_lock);
    Pipe* pipe = FindPipe(transfer.PipeHandle);
    // The direction flag must match the endpoint, and a transfer of nonzero length needs a usable
    // buffer. A zero-length transfer may come without one.
    USBD_STATUS refusal = USBD_STATUS_SUCCESS;
    if (pipe == nullptr) {
        refusal = USBD_STATUS_INVALID_PIPE_HANDLE;
    } else if (USB_ENDPOINT_DIRECTION_IN(pipe->endpoint.address) !=
                   ((transfer.TransferFlags & USBD_TRANSFER_DIRECTION_IN) != 0) ||
               (transfer.TransferBufferLength != 0 &&
                TransferBufferOf(transfer.TransferBuffer, transfer.TransferBufferMDL,
                                 transfer.TransferBufferLength) == nullptr)) {
        refusal = USBD_STATUS_INVALID_PARAMETER;
    }
    if (refusal != USBD_STATUS_SUCCESS) {
        lock.unlock();
        transfer.TransferBufferLength = 0;
        CompleteUrb(irp, urb, refusal);
        return;
    }
    // A device already marked gone still takes the transfer; PipeReady then holds at once and
    // ServeTransfer answers with device gone.
    pipe->transfers.push_back(irp);
    m_changed.notify_all();
}

// Takes the first transfer off the pipe and finishes it. It is entered with the lock held and a
// nonempty queue, and returns with the lock released, as do the role handlers it calls. A departed
// device is tested first, then a halt, a requested stall and injected failures.
void SimDevice::ServeTransfer(Pipe& pipe, std::unique_lock<std::mutex>& lock)
{
    PIRP irp = pipe.transfers.front();
    pipe.transfers.pop_front();
    auto urb = static_cast<PURB>(IoGetCurrentIrpStackLocation(irp)->Parameters.Others.Argument1);
    USBD_STATUS failure = USBD_STATUS_SUCCESS;
    if (m_gone) {
        failure = USBD_STATUS_DEVICE_GONE;
    } else if (pipe.halted) {
        failure = USBD_STATUS_STALL_PID;
    } else if (pipe.stallNext) {
        // The request is used up by one transfer, but the halt it sets makes the following ones
        // stall too until the pipe or port is reset.
        pipe.stallNext = false;
        pipe.halted = true;
        failure = USBD_STATUS_STALL_PID;
    } else if (pipe.failCount > 0) {
        // With a count of 3, the next three transfers fail and the fourth is served normally.
        --pipe.failCount;
        failure = pipe.failStatus;
    }
    if (failure != USBD_STATUS_SUCCESS) {
        bool stream = pipe.endpoint.role == PipeRole::Stream;
        lock.unlock();
        urb->UrbBulkOrInterruptTransfer.TransferBufferLength = 0;
        CompleteUrb(irp, urb, failure);
        if (stream) {
            // Transfers that fail here are counted but do not advance m_streamServed, so injected
            // stream faults keep waiting for their index.
            CountAndNotify([](CameraCounters& c) { ++c.streamTransfers; });
        }
        return;
    }
    switch (pipe.endpoint.role) {
    case PipeRole::Command:
        ServeCommand(irp, urb, lock);
        return;
    case PipeRole::Reply:
        ServeReply(irp, urb, lock);
        return;
    case PipeRole::Stream:
        ServeStream(irp, urb, lock);
        return;
    }
}

// Logs the command, passes it to the function and takes over any reply and stream change. The
// function is called with m_lock held, so it must not call back into a locking method of this
// device.
void SimDevice::ServeCommand(PIRP irp, PURB urb, std::unique_lock<std::mutex>& lock)
{
    auto& transfer = urb->UrbBulkOrInterruptTransfer;
    const uint8_t* data = TransferBufferOf(transfer.TransferBuffer, transfer.TransferBufferMDL,
                                           transfer.TransferBufferLength);
    size_t length = data == nullptr ? 0 : transfer.TransferBufferLength;
    // A refused command is neither logged nor counted, and it leaves a waiting reply as it was.
    if (length > 0 && m_function->RefusesCommand(std::span<const uint8_t>(data, length))) {
        lock.unlock();
        transfer.TransferBufferLength = 0;
        CompleteUrb(irp, urb, USBD_STATUS_DEV_NOT_RESPONDING);
        return;
    }
    if (length > 0) {
        // Log entries have a fixed size: short commands are padded with zeros and long ones cut.
        std::array<uint8_t, kLoggedCommandBytes> logged{};
        std::memcpy(logged.data(), data, std::min<size_t>(length, logged.size()));
        m_log.push_back(logged);
        if (auto reply = m_function->Command(std::span<const uint8_t>(data, length))) {
            // One reply is kept at a time, so a command that answers replaces an unread reply,
            // while one without an answer leaves it waiting.
            m_reply = reply->first;
            const size_t sent = std::min(reply->second, m_reply->size());
            // With an edit in place its result becomes the length instead of the function's own;
            // clamping keeps ServeReply from reading past the stored reply.
            m_replyLength = m_replyEdit ? std::min(m_replyEdit(*m_reply), m_reply->size()) : sent;
        }
        // A command may start, stop or resize the stream, so the new state is handed over before
        // the lock is released and the next stream transfer is judged.
        m_frames.SetStream(m_function->Stream());
    }
    ++m_counters.commandBlocks;
    lock.unlock();
    m_changed.notify_all();
    CompleteUrb(irp, urb, USBD_STATUS_SUCCESS);
}

void SimDevice::ServeReply(PIRP irp, PURB urb, std::unique_lock<std::mutex>& lock)
{
    auto& transfer = urb->UrbBulkOrInterruptTransfer;
    uint8_t* buffer = TransferBufferOf(transfer.TransferBuffer, transfer.TransferBufferMDL,
                                       transfer.TransferBufferLength);
    USBD_STATUS status = USBD_STATUS_SUCCESS;
    ULONG moved = 0;
    if (m_reply) {
        // Replies are not split over several reads: the buffer must hold the whole reply. A read
        // that is too small fails and uses up the reply as well.
        if (transfer.TransferBufferLength < m_replyLength ||
            (buffer == nullptr && m_replyLength > 0)) {
            status = USBD_STATUS_BUFFER_OVERRUN; // the reply packet does not fit
        } else if (m_replyLength > 0) {
            std::memcpy(buffer, m_reply->data(), m_replyLength);
            moved = static_cast<ULONG>(m_replyLength);
        }
        m_reply.reset();
    }
    // Without a reply waiting, the camera answers a zero-length packet.
    ++m_counters.replyReads;
    lock.unlock();
    m_changed.notify_all();
    transfer.TransferBufferLength = moved;
    CompleteUrb(irp, urb, status);
}

void SimDevice::ServeStream(PIRP irp, PURB urb, std::unique_lock<std::mutex>& lock)
{
    auto& transfer = urb->UrbBulkOrInterruptTransfer;
    std::optional<StreamFault> fault;
    auto it =
        std::find_if(m_streamFaults.begin(), m_streamFaults.end(),
                     [this](const StreamFault& f) { return f.transferIndex == m_streamServed; });
    if (it != m_streamFaults.end()) {
        fault = *it;
        // A fault is removed when it is used, so it affects a single transfer.
        m_streamFaults.erase(it);
    }
    ++m_streamServed;
    auto now = Now();
    std::chrono::nanoseconds retryAt{};
    TransferPlan plan;
    // Without a fault, or with a short one, PipeReady has already found data. An error fault may
    // arrive with no frame ready, so readiness is tested again. If there is data, Plan still
    // advances past it, leaving a gap in the stream.
    if (!fault || fault->kind == StreamFaultKind::Short || m_frames.Ready(now, &retryAt)) {
        const ULONG* cut =
            fault && fault->kind == StreamFaultKind::Short ? &fault->shortBytes : nullptr;
        plan = m_frames.Plan(transfer.TransferBufferLength, now, cut, *m_function);
    }
    lock.unlock();
    USBD_STATUS status = USBD_STATUS_SUCCESS;
    if (fault && fault->kind == StreamFaultKind::Error) {
        status = fault->status; // the bytes of this transfer are lost
        plan.bytes = 0;
    } else {
        // The bytes are copied after the lock is released, so a large frame does not block Submit
        // or the counters. The plan's shared pointer keeps the frame alive meanwhile.
        FrameSource::Copy(plan,
                          TransferBufferOf(transfer.TransferBuffer, transfer.TransferBufferMDL,
                                           transfer.TransferBufferLength));
    }
    transfer.TransferBufferLength = plan.bytes;
    CompleteUrb(irp, urb, status);
    // Counted after completion, so a WaitUntil caller that sees the new count knows the transfer
    // has been completed.
    CountAndNotify([](CameraCounters& c) { ++c.streamTransfers; });
}

wdm::DevInst SimDevice::Device() const
{
    std::lock_guard lock(m_lock);
    return m_device;
}

std::wstring SimDevice::InstanceId() const
{
    return Properties().instanceId;
}

bool SimDevice::Plugged() const
{
    std::lock_guard lock(m_lock);
    return !m_gone;
}

std::shared_ptr<SimFunction> SimDevice::Function() const
{
    return m_function;
}

std::vector<std::array<uint8_t, kLoggedCommandBytes>> SimDevice::CommandLog() const
{
    std::lock_guard lock(m_lock);
    return m_log;
}

// Combines the stored counters with values held by the frame source and the pipe queues. The
// caller must hold m_lock.
CameraCounters SimDevice::Snapshot() const
{
    CameraCounters counters = m_counters;
    counters.framesStarted = m_frames.FramesStarted();
    counters.framesFinished = m_frames.FramesFinished();
    for (const Pipe& pipe : m_pipes) {
        counters.pendingTransfers[RoleIndex(pipe.endpoint.role)] = pipe.transfers.size();
    }
    return counters;
}

CameraCounters SimDevice::Counters() const
{
    std::lock_guard lock(m_lock);
    return Snapshot();
}

bool SimDevice::WaitUntil(const std::function<bool(const CameraCounters&)>& condition,
                          std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    // The condition runs under m_lock on a fresh copy, after each notification and at the timeout,
    // so it must not call locking methods of this device. False means it still did not hold when
    // time ran out.
    return m_changed.wait_for(lock, timeout, [&] { return condition(Snapshot()); });
}

void SimDevice::SetPacing(FramePacing pacing, std::chrono::microseconds interval)
{
    std::lock_guard lock(m_lock);
    m_frames.SetPacing(pacing, interval, Now());
    m_changed.notify_all();
}

void SimDevice::AllowFrames(uint32_t count)
{
    std::lock_guard lock(m_lock);
    m_frames.AllowFrames(count);
    m_changed.notify_all();
}

// To be called when the function's state changes outside a command. It must not be called with
// m_lock held, so not from within the function's command handling.
void SimDevice::FunctionChanged()
{
    std::lock_guard lock(m_lock);
    m_frames.SetStream(m_function->Stream());
    m_changed.notify_all();
}

void SimDevice::InjectStreamFault(const StreamFault& fault)
{
    std::lock_guard lock(m_lock);
    StreamFault absolute = fault;
    // The caller counts from the next transfer to be served: with 5 already served, index 0 means
    // number 5 and index 2 means number 7.
    absolute.transferIndex = static_cast<uint32_t>(m_streamServed + fault.transferIndex);
    m_streamFaults.push_back(absolute);
    m_changed.notify_all();
}

void SimDevice::StallPipe(PipeRole role)
{
    std::lock_guard lock(m_lock);
    // A device without a pipe of this role, such as a two-pipe camera asked for its reply pipe,
    // ignores the call.
    if (Pipe* pipe = PipeOfRole(role)) {
        pipe->stallNext = true;
    }
    m_changed.notify_all();
}

void SimDevice::FailTransfers(PipeRole role, uint32_t count, USBD_STATUS status)
{
    std::lock_guard lock(m_lock);
    if (Pipe* pipe = PipeOfRole(role)) {
        // A new call replaces what is left of an earlier one, and a count of 0 ends it.
        pipe->failCount = count;
        pipe->failStatus = status;
    }
    m_changed.notify_all();
}

void SimDevice::HoldPipe(PipeRole role, bool hold)
{
    std::lock_guard lock(m_lock);
    if (Pipe* pipe = PipeOfRole(role)) {
        // While held, a pipe still accepts transfers and can be aborted, but Run passes it over
        // until it is released or the device is gone.
        pipe->held = hold;
    }
    m_changed.notify_all();
}

void SimDevice::FailConfigurationDescriptor(bool fail)
{
    std::lock_guard lock(m_lock);
    m_failConfiguration = fail;
}

void SimDevice::EditReplies(ReplyEdit edit)
{
    std::lock_guard lock(m_lock);
    // Applies to replies made by later commands; one already waiting keeps its content. An empty
    // edit turns editing off.
    m_replyEdit = std::move(edit);
}

} // namespace platform::usb
