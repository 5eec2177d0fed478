// One open handle of the GigE network driver. It starts unbound; binding it to an adapter
// creates the adapter's binding, through which every later request runs. ReadFile takes whole
// frames of the streams registered on it.
//
// Thread-safe: requests may come from several threads; the binding serialises what it shares.
#pragma once

#include "AdapterBinding.h"
#include "DriverSettings.h"

#include "core/FileObject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace gigenet {

class GigENetDevice : public platform::core::FileObject {
public:
    explicit GigENetDevice(DriverSettings settings);
    ~GigENetDevice() override;

    DWORD Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;
    DWORD Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;

    // One device I/O control (DeviceIoControl); ERROR_SUCCESS or the error the caller's last
    // error becomes.
    DWORD DeviceControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                        DWORD* returned) override;

    // The bound adapter's counters; false while unbound.
    bool Counters(BindingCounters* counters) const;

private:
    DWORD Bind(const void* in, DWORD inSize);
    DWORD Adopt(const void* in, DWORD inSize);
    DWORD BindFirst(const std::function<bool(const AdapterInfo&)>& matches, int channel);
    DWORD QueryBinding(const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);
    DWORD SendCommand(const void* in, DWORD inSize);
    DWORD StreamRequest(DWORD code, const void* in, DWORD inSize);
    DWORD CopyLastAck(void* out, DWORD outSize, DWORD* returned);
    DWORD CopyDiscoveryList(void* out, DWORD outSize, DWORD* returned);
    void SignalAck() const;

    const DriverSettings m_settings;
    std::atomic<uintptr_t> m_ackEvent{0};
    mutable std::mutex m_lock; // guards m_binding's creation and removal
    std::shared_ptr<AdapterBinding> m_binding;

    std::shared_ptr<AdapterBinding> Binding() const;
};

// The adapters the driver may bind under the settings, in the system's order.
std::vector<AdapterInfo> AllowedAdapters(const DriverSettings& settings);

} // namespace gigenet
