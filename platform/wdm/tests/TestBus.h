// A bus driver for the kernel layer's own tests: raw physical devices (no function driver)
// that register an interface and answer requests themselves, with knobs to make requests
// pend and to complete them later from another thread at DISPATCH_LEVEL.
#pragma once

#include "wdm/KernelHost.h"
#include "wdm/wdm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace wdmtest {

using namespace std::chrono_literals;
constexpr auto kDeadline = 5s;

// {6e1d8a36-3c1e-4f4e-9a51-2b7f3c9d0a11}
inline constexpr GUID kTestInterface = {
    0x6e1d8a36, 0x3c1e, 0x4f4e, {0x9a, 0x51, 0x2b, 0x7f, 0x3c, 0x9d, 0x0a, 0x11}};

// Control codes the test device answers.
// Buffered: the output gets the input; status and Information come from the first 8 input
// bytes (NTSTATUS, then ULONG).
#define TEST_IOCTL_ECHO CTL_CODE(FILE_DEVICE_UNKNOWN, 0x900, METHOD_BUFFERED, FILE_ANY_ACCESS)
// Out-direct: writes bytes 0, 1, 2, ... into the locked output buffer.
#define TEST_IOCTL_FILL CTL_CODE(FILE_DEVICE_UNKNOWN, 0x901, METHOD_OUT_DIRECT, FILE_ANY_ACCESS)
// Pends with a cancel routine until CompletePending.
#define TEST_IOCTL_PEND CTL_CODE(FILE_DEVICE_UNKNOWN, 0x902, METHOD_BUFFERED, FILE_ANY_ACCESS)

// One raw test device; thread-safe.
class TestDevice {
public:
    std::wstring instanceId;
    PDEVICE_OBJECT pdo = nullptr;
    platform::wdm::DevInst node = 0;
    UNICODE_STRING link{};
    NTSTATUS createStatus = STATUS_SUCCESS;

    // The major functions the device received, in order (create, cleanup, close, ...).
    std::vector<UCHAR> Events();
    bool WaitForEvent(UCHAR major, std::chrono::milliseconds timeout = kDeadline);
    size_t PendingCount();
    bool WaitForPending(size_t count);
    // Completes the oldest pending request, at DISPATCH_LEVEL on a thread of its own.
    void CompletePending(NTSTATUS status, ULONG_PTR information);

    // Dispatch side.
    NTSTATUS Dispatch(PIRP irp);
    void Cancelled(PIRP irp);

private:
    void Record(UCHAR major);
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<UCHAR> m_events;
    std::deque<PIRP> m_pending;
};

// Creates devices on the test bus: raw ones, or, with a service, devices whose function driver
// the Plug and Play manager loads by that name. The kernel's boot buses are left out, so only
// these devices exist.
TestDevice* AddTestDevice(const std::wstring& serial, const std::wstring& friendlyName = L"Test",
                          const std::wstring& service = L"");
// Unplugs (surprise removal); removal follows the last close.
void RemoveTestDevice(TestDevice* device);
void SetInterfaceEnabled(TestDevice* device, bool enabled);

std::wstring InterfacePathOf(TestDevice* device);

} // namespace wdmtest
