// Test helpers for driving Pixusb through the user-mode API.
#include "PixusbClient.h"

#include "win32/setupapi.h"
#include "win32/sync.h"

#include <cstdlib>
#include <cwchar>
#include <thread>

namespace pixusb::test {
namespace {

// The tests plug their own cameras: none from the settings.
const bool kNoConfiguredCameras = [] {
    // The final 1 overwrites a value inherited from the environment. As the initialiser of a
    // namespace-scope constant this runs during static initialisation, ahead of the fixtures'
    // SetUp, so no test has to remember the call.
    setenv("LUMIVUE_USB_CAMERAS", "", 1);
    return true;
}();

// Shared by all tests in the process and never reset, so a camera plugged by a later test does not
// reuse the serial of an earlier one.
int g_serial = 0;

} // namespace

// Walks the present Pixusb interfaces and asks each for its device instance id until one equals
// instanceId exactly. A failed query for one interface only skips that interface.
std::wstring FindInterfacePath(const std::wstring& instanceId)
{
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_PIXUSB, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::wstring found;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    for (DWORD i = 0; found.empty() && SetupDiEnumDeviceInterfaces(
                                           set, nullptr, &GUID_DEVINTERFACE_PIXUSB, i, &data);
         ++i) {
        DWORD required = 0;
        // Called without a buffer, this fails as intended and only reports how many bytes the
        // variable-length path needs.
        SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr);
        std::vector<std::byte> storage(required);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        // SetupAPI expects the size of the fixed structure here, not the size of the larger buffer
        // behind it.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof(info);
        // The second call fills the path and also info, which identifies the device whose instance
        // id is compared below.
        if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, &info)) {
            continue;
        }
        wchar_t id[512];
        if (SetupDiGetDeviceInstanceIdW(set, &info, id, 512, nullptr) && instanceId == id) {
            found = detail->DevicePath;
        }
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

bool InterfacePresent(const std::wstring& instanceId)
{
    return !FindInterfacePath(instanceId).empty();
}

HANDLE OpenPath(const std::wstring& devicePath, bool overlapped)
{
    // Only a handle opened with FILE_FLAG_OVERLAPPED lets a get-frame stay pending; on any other
    // handle DeviceIoControl blocks until the request completes.
    return CreateFileW(devicePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
}

IoResult Ioctl(HANDLE device, DWORD code, const void* in, DWORD inLength, void* out,
               DWORD outLength)
{
    // Starts at a conspicuous non-zero value, so a test that expects 0 bytes after a failure
    // passes only if the call really wrote the count.
    DWORD bytes = 0xDEADBEEF;
    // No OVERLAPPED is passed, so this suits requests that finish within the call. A get-frame
    // that may have to wait goes through PendingGetFrame.
    BOOL ok = DeviceIoControl(device, code, const_cast<void*>(in), inLength, out, outLength, &bytes,
                              nullptr);
    // GetLastError is read only after a failure, because a successful call need not clear an older
    // error.
    return IoResult{ok, ok ? 0u : GetLastError(), bytes};
}

IoResult AllocateRing(HANDLE device, UINT32 slotBytes, UINT32 slotCount)
{
    PixusbRingRequest request{PIXUSB_RING_ALLOCATE, slotBytes, slotCount};
    return Ioctl(device, IOCTL_PIXUSB_FRAME_RING, &request, sizeof(request), nullptr, 0);
}

IoResult RingOperation(HANDLE device, UINT32 operation)
{
    // Both sizes are zero because this serves operations other than allocation, such as reset and
    // free.
    PixusbRingRequest request{operation, 0, 0};
    return Ioctl(device, IOCTL_PIXUSB_FRAME_RING, &request, sizeof(request), nullptr, 0);
}

IoResult StartStream(HANDLE device, UINT32 lineBytes, UINT32 lines, UINT32 waitMode)
{
    // The product of lineBytes and lines must fit a ring slot: 600 by 501 needs 300600 bytes and
    // is refused on slots of 300000.
    PixusbStreamRequest request{PIXUSB_STREAM_START, lineBytes, lines, 8, waitMode};
    return Ioctl(device, IOCTL_PIXUSB_STREAM, &request, sizeof(request), nullptr, 0);
}

IoResult StopStream(HANDLE device)
{
    PixusbStreamRequest request{PIXUSB_STREAM_STOP, 0, 0, 0, 0};
    return Ioctl(device, IOCTL_PIXUSB_STREAM, &request, sizeof(request), nullptr, 0);
}

IoResult GetFrame(HANDLE device, UINT64* address)
{
    // The reply starts at zero and is copied out whatever the result, so a failed call does not
    // leave the caller's previous address standing.
    PixusbFrameAddress reply{0};
    IoResult result = Ioctl(device, IOCTL_PIXUSB_GET_FRAME, nullptr, 0, &reply, sizeof(reply));
    *address = reply.address;
    return result;
}

IoResult ReleaseFrame(HANDLE device, UINT64 address)
{
    PixusbFrameAddress request{address};
    return Ioctl(device, IOCTL_PIXUSB_RELEASE_FRAME, &request, sizeof(request), nullptr, 0);
}

IoResult BulkWrite(HANDLE device, const void* data, DWORD length)
{
    // The payload travels in the output buffer argument although the device only receives it,
    // hence the const_cast and the input length of 0.
    return Ioctl(device, IOCTL_PIXUSB_BULK_WRITE, nullptr, 0, const_cast<void*>(data), length);
}

IoResult BulkRead(HANDLE device, void* data, DWORD length)
{
    return Ioctl(device, IOCTL_PIXUSB_BULK_READ, nullptr, 0, data, length);
}

std::array<uint8_t, 64> ControlBlock(uint8_t code, uint32_t width, uint32_t height,
                                     uint8_t runState)
{
    pixlynx::protocol::ControlBlock control;
    control.code = code;
    control.runState = runState;
    control.image.width = width;
    control.image.height = height;
    return pixlynx::protocol::EncodeControl(control);
}

IoResult SendSettings(HANDLE device, uint32_t width, uint32_t height, uint8_t runState)
{
    // This 14 is the block's code. The run state is a separate field whose default happens to be
    // the same number.
    auto block = ControlBlock(14, width, height, runState);
    return BulkWrite(device, block.data(), static_cast<DWORD>(block.size()));
}

// Issues the request at once. The address and the OVERLAPPED are members that are written on
// completion, so the object must stay where it is while the request is pending.
PendingGetFrame::PendingGetFrame(HANDLE device) : m_device(device)
{
    // Manual reset keeps the event signalled after completion. With auto reset, a successful Done
    // would consume the signal and a later Wait would time out.
    m_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_overlapped.hEvent = m_event;
    DWORD bytes = 0;
    BOOL ok = DeviceIoControl(device, IOCTL_PIXUSB_GET_FRAME, nullptr, 0, &address, sizeof(address),
                              &bytes, &m_overlapped);
    started = IoResult{ok, ok ? 0u : GetLastError(), bytes};
    // Only ERROR_IO_PENDING leaves a request outstanding. Immediate success or any other error
    // means there is nothing left to wait for or cancel.
    m_finished = ok || started.error != ERROR_IO_PENDING;
}

PendingGetFrame::~PendingGetFrame()
{
    if (!m_finished) {
        // CancelIoEx merely asks for cancellation. The wait after it lets the completion arrive
        // before the members it writes to are destroyed.
        CancelIoEx(m_device, &m_overlapped);
        Wait();
    }
    CloseHandle(m_event);
}

bool PendingGetFrame::Done() const
{
    return WaitForSingleObject(m_event, 0) == WAIT_OBJECT_0;
}

std::optional<IoResult> PendingGetFrame::Wait(std::chrono::milliseconds timeout)
{
    if (!m_finished &&
        WaitForSingleObject(m_event, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        // After a timeout m_finished stays false, so the caller may wait again and the destructor
        // still cancels the request.
        return std::nullopt;
    }
    m_finished = true;
    DWORD bytes = 0;
    BOOL ok = GetOverlappedResult(m_device, &m_overlapped, &bytes, TRUE);
    return IoResult{ok, ok ? 0u : GetLastError(), bytes};
}

std::optional<NTSTATUS> PendingGetFrame::WaitStatus(std::chrono::milliseconds timeout)
{
    if (!m_finished &&
        WaitForSingleObject(m_event, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    m_finished = true;
    // Internal reads STATUS_PENDING until the request completes, so it holds the final status only
    // after the wait above.
    return static_cast<NTSTATUS>(m_overlapped.Internal);
}

UINT64 WaitForFrame(HANDLE overlappedDevice)
{
    PendingGetFrame request(overlappedDevice);
    auto result = request.Wait();
    // A timeout and a failed request both give 0; after a timeout the destructor of request
    // cancels what is still pending.
    return result && result->ok ? request.address : 0;
}

void CameraFixture::SetUp()
{
    platform::wdm::EnsureKernelStarted();
    m_poolAtStart = platform::wdm::GetPoolStatistics();
}

void CameraFixture::TearDown()
{
    // Handles go first, because a device that is still held open does not finish its removal.
    for (HANDLE h : m_handles) {
        CloseHandle(h);
    }
    m_handles.clear();
    for (auto& plugged : m_cameras) {
        // A test may already have removed the camera through UnplugAndWait, and then only the
        // state check remains.
        if (platform::wdm::GetDeviceState(plugged->Device()) !=
            platform::wdm::DeviceState::Removed) {
            platform::usb::SimBus::Instance().Unplug(plugged);
        }
        EXPECT_TRUE(platform::wdm::WaitForDeviceState(
            plugged->Device(), platform::wdm::DeviceState::Removed, kDeadline));
    }
    m_cameras.clear();
    camera.reset();
    // Everything the devices held has been given back.
    auto deadline = std::chrono::steady_clock::now() + kDeadline;
    auto pool = platform::wdm::GetPoolStatistics();
    // Memory may come back slightly after the device reports Removed, so the statistics are polled
    // until the deadline. The checks below then report whatever is still held.
    while ((pool.blocks != m_poolAtStart.blocks || pool.userMappings != 0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        pool = platform::wdm::GetPoolStatistics();
    }
    EXPECT_EQ(pool.blocks, m_poolAtStart.blocks);
    EXPECT_EQ(pool.bytes, m_poolAtStart.bytes);
    EXPECT_EQ(pool.userMappings, 0u);
}

usbsim::CameraConfig CameraFixture::DefaultConfig() const
{
    usbsim::CameraConfig config;
    // With manual pacing the camera sends only the frames a test permits through AllowFrames,
    // which makes exact frame counts possible.
    config.device.pacing = platform::usb::FramePacing::Manual;
    config.scene = usbsim::Scene::Pattern;
    return config;
}

std::shared_ptr<platform::usb::SimCamera> CameraFixture::PlugCamera(usbsim::CameraConfig config)
{
    wchar_t serial[32];
    std::swprintf(serial, 32, L"T%05d", ++g_serial);
    config.device.serial = serial;
    auto plugged = usbsim::Plug(config);
    m_cameras.push_back(plugged);
    // Only the first camera becomes the fixture's own, the one that Open and UnplugAndWait use.
    // Further cameras are just remembered for TearDown.
    if (!camera) {
        camera = plugged;
        path = FindInterfacePath(plugged->InstanceId());
    }
    return plugged;
}

HANDLE CameraFixture::Open(bool overlapped)
{
    HANDLE h = OpenPath(path, overlapped);
    if (h != INVALID_HANDLE_VALUE) {
        m_handles.push_back(h);
    }
    return h;
}

void CameraFixture::Close(HANDLE h)
{
    // The handle leaves the list before it is closed, otherwise TearDown would close it a second
    // time.
    for (auto it = m_handles.begin(); it != m_handles.end(); ++it) {
        if (*it == h) {
            m_handles.erase(it);
            break;
        }
    }
    CloseHandle(h);
}

// Closes every handle obtained from Open, but the handle member keeps its old value and must not
// be used afterwards.
void CameraFixture::UnplugAndWait(platform::usb::Removal removal)
{
    for (HANDLE h : m_handles) {
        CloseHandle(h);
    }
    m_handles.clear();
    platform::usb::SimBus::Instance().Unplug(camera, removal);
    ASSERT_TRUE(platform::wdm::WaitForDeviceState(camera->Device(),
                                                  platform::wdm::DeviceState::Removed, kDeadline));
}

void CameraFixture::StartStreaming(uint32_t width, uint32_t height, uint32_t slots,
                                   uint32_t waitMode, HANDLE device)
{
    HANDLE h = device == nullptr ? handle : device;
    // The order matters: a start without a ring is refused. Slots are exactly one frame long, so
    // 128 by 64 gives 8192 bytes. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(SendSettings(h, width, height).ok);
    ASSERT_TRUE(AllocateRing(h, width * height, slots).ok);
    ASSERT_TRUE(StartStream(h, width, height, waitMode).ok);
}

// Both counts are totals since the camera was plugged, not since the last wait: after two frames,
// one more is awaited as 3.
void CameraFixture::WaitForCamera(uint64_t frames, uint64_t transfers)
{
    ASSERT_TRUE(camera->WaitUntil(
        [&](const platform::usb::CameraCounters& c) {
            return c.framesFinished >= frames && c.streamTransfers >= transfers;
        },
        kDeadline))
        << "frames " << camera->Counters().framesFinished << " transfers "
        << camera->Counters().streamTransfers;
}

void CameraFixture::WaitForQuiet(uint64_t frames)
{
    ASSERT_TRUE(camera->WaitUntil(
        [&](const platform::usb::CameraCounters& c) {
            return c.framesFinished >= frames &&
                   c.pendingTransfers[size_t(platform::usb::PipeRole::Stream)] == 10;
        },
        kDeadline))
        << "frames " << camera->Counters().framesFinished;
}

} // namespace pixusb::test
