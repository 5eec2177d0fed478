// The transport side of a simulated camera: its descriptors, pipes and the thread that
// answers the bus requests its physical device object receives.
//
// Requests (URBs, port reset, port status) are queued by the hub driver's dispatch and
// completed by the device's own thread at DISPATCH_LEVEL, in order per pipe: control requests
// (descriptors, configuration, pipe and port operations) first, then transfers as their pipe
// can serve them. Thread-safe; the hub driver owns one per physical device object.
#pragma once

#include "FrameSource.h"
#include "usb/SimCamera.h"
#include "usb/SimFunction.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::usb {

class SimDevice final : public SimCamera {
public:
    SimDevice(const SimCameraConfig& config, std::shared_ptr<SimFunction> function);
    ~SimDevice() override;

    const SimCameraConfig& Config() const { return m_config; }
    wdm::DeviceProperties Properties() const;

    // Hub driver side.
    void StartThread();
    // Fails everything pending and ends the thread; the device answers nothing after it.
    void StopThread();
    // Queues an internal device-control request of the physical device object.
    NTSTATUS Submit(PIRP irp);
    // The device is no longer on the bus: transfers fail, the port reads disconnected.
    void MarkGone();
    // An orderly removal has been asked for: the device goes when it has been removed.
    void MarkRemovalRequested();
    bool RemovalRequested() const;
    void CountPowerRequest();
    void SetDevice(wdm::DevInst device, PDEVICE_OBJECT pdo);
    PDEVICE_OBJECT Pdo() const;

    // SimCamera.
    wdm::DevInst Device() const override;
    std::wstring InstanceId() const override;
    bool Plugged() const override;
    std::shared_ptr<SimFunction> Function() const override;
    std::vector<std::array<uint8_t, kLoggedCommandBytes>> CommandLog() const override;
    CameraCounters Counters() const override;
    bool WaitUntil(const std::function<bool(const CameraCounters&)>& condition,
                   std::chrono::milliseconds timeout) const override;
    void SetPacing(FramePacing pacing, std::chrono::microseconds interval) override;
    void AllowFrames(uint32_t count) override;
    void FunctionChanged() override;
    void InjectStreamFault(const StreamFault& fault) override;
    void StallPipe(PipeRole role) override;
    void FailTransfers(PipeRole role, uint32_t count, USBD_STATUS status) override;
    void HoldPipe(PipeRole role, bool hold) override;
    void FailConfigurationDescriptor(bool fail) override;
    void EditReplies(ReplyEdit edit) override;

private:
    struct Pipe {
        EndpointConfig endpoint{};
        bool halted = false;
        bool stallNext = false;
        bool held = false;
        uint32_t failCount = 0;
        USBD_STATUS failStatus = USBD_STATUS_SUCCESS;
        std::deque<PIRP> transfers;
    };

    void Run();
    bool PipeReady(const Pipe& pipe, std::chrono::nanoseconds now,
                   std::chrono::nanoseconds* retryAt) const;
    Pipe* FindPipe(USBD_PIPE_HANDLE handle);
    Pipe* PipeOfRole(PipeRole role);

    void ProcessControl(PIRP irp);
    void ProcessUrb(PIRP irp, PURB urb);
    void GetDescriptor(PIRP irp, PURB urb);
    void SelectConfiguration(PIRP irp, PURB urb);
    void PipeRequest(PIRP irp, PURB urb);
    void QueueTransfer(PIRP irp, PURB urb);
    // Serves the first transfer of pipe; called with the lock held, returns with it released.
    void ServeTransfer(Pipe& pipe, std::unique_lock<std::mutex>& lock);
    void ServeCommand(PIRP irp, PURB urb, std::unique_lock<std::mutex>& lock);
    void ServeReply(PIRP irp, PURB urb, std::unique_lock<std::mutex>& lock);
    void ServeStream(PIRP irp, PURB urb, std::unique_lock<std::mutex>& lock);

    void Complete(PIRP irp, NTSTATUS status, ULONG_PTR information);
    void CompleteUrb(PIRP irp, PURB urb, USBD_STATUS status);
    void CountAndNotify(const std::function<void(CameraCounters&)>& change);
    // The counters with the frame and pending counts filled in. Lock held.
    CameraCounters Snapshot() const;

    std::vector<uint8_t> DeviceDescriptor() const;
    std::vector<uint8_t> ConfigurationDescriptor() const;

    const SimCameraConfig m_config;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed; // work arrived, knobs or counters changed
    std::thread m_thread;
    bool m_stop = false;
    bool m_gone = false;
    bool m_removalRequested = false;
    bool m_configured = false;
    bool m_failConfiguration = false;
    wdm::DevInst m_device = 0;
    PDEVICE_OBJECT m_pdo = nullptr;
    std::deque<PIRP> m_control;
    std::deque<Pipe> m_pipes; // stable addresses: they are the pipe handles
    const std::shared_ptr<SimFunction> m_function;
    FrameSource m_frames;
    std::optional<SimFunction::Reply> m_reply;
    size_t m_replyLength = 0; // bytes of m_reply the camera sends
    ReplyEdit m_replyEdit;
    std::vector<std::array<uint8_t, kLoggedCommandBytes>> m_log;
    std::vector<StreamFault> m_streamFaults; // transferIndex made absolute
    uint64_t m_streamServed = 0;
    CameraCounters m_counters;
};

// Maps a USB status to the status of the request that carried it.
NTSTATUS StatusFromUsbd(USBD_STATUS status);

} // namespace platform::usb
