// Device-change registrations and the delivery of interface arrivals and removals to them.
#include "../PnpInternal.h"

#include "win32/dbt.h"
#include "win32/error.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cwchar>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Keeps the registrations for device interface changes and reports arrivals and removals to one
// replaceable sink. QueueInterfaceNotification only appends to a queue. A detached thread, started
// by the first notification, takes entries one by one, copies the matching registrations and the
// sink under the lock, and calls the sink with the lock released. One mutex guards the list, the
// queue, the sink and the delivery flags. Matching happens at delivery, so a new registration also
// receives matching notifications that were queued earlier but not yet taken.
struct Registration {
    HANDLE recipient;
    DWORD flags;
    GUID classGuid;
};

struct Notification {
    UINT eventType;
    GUID classGuid;
    std::wstring path;
};

// Registrations and the queue of notifications, delivered in order on one thread.
class Notifier {
public:
    HDEVNOTIFY Register(const Registration& registration)
    {
        std::lock_guard lock(m_lock);
        m_registrations.push_back(registration);
        return &m_registrations.back();
    }

    // Compares addresses without dereferencing the handle, so an unknown value just returns false.
    // A delivery already under way works on copies and may still reach the removed recipient.
    bool Unregister(HDEVNOTIFY handle)
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_registrations.begin(); it != m_registrations.end(); ++it) {
            if (&*it == handle) {
                m_registrations.erase(it);
                return true;
            }
        }
        return false;
    }

    // Once this returns, the old sink is not running and is never called again (unless called
    // from the sink itself, on the delivery thread), so its owner may go away.
    void SetSink(platform::wdm::DeviceNotificationSink sink)
    {
        std::unique_lock lock(m_lock);
        m_sink = std::move(sink);
        // The delivery thread must not wait here: m_delivering is cleared only after the sink
        // returns, so it would wait for itself.
        if (std::this_thread::get_id() != m_deliveryThread)
            m_idle.wait(lock, [this] { return !m_delivering; });
    }

    void Queue(Notification notification)
    {
        std::lock_guard lock(m_lock);
        // Tested under the lock, so only one thread is ever started. It blocks on the same lock
        // until the notification below is in the queue.
        if (!m_started) {
            m_started = true;
            std::thread([this] { Run(); }).detach();
        }
        m_queue.push_back(std::move(notification));
        m_wake.notify_one();
    }

private:
    void Run()
    {
        for (;;) {
            Notification notification;
            std::vector<Registration> recipients;
            platform::wdm::DeviceNotificationSink sink;
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return !m_queue.empty(); });
                notification = std::move(m_queue.front());
                m_queue.pop_front();
                // Copies are taken because the sink runs without the lock and may itself register
                // or unregister, which changes the list.
                for (const Registration& r : m_registrations) {
                    if ((r.flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != 0 ||
                        r.classGuid == notification.classGuid) {
                        recipients.push_back(r);
                    }
                }
                sink = m_sink;
                // Set under the same lock as the copy of the sink, so SetSink either replaces the
                // sink before it is taken or sees a delivery to wait for. Without a sink the
                // notification is dropped.
                m_delivering = static_cast<bool>(sink);
                m_deliveryThread = std::this_thread::get_id();
            }
            if (sink) {
                Deliver(sink, notification, recipients);
                std::lock_guard lock(m_lock);
                m_delivering = false;
                m_idle.notify_all();
            }
        }
    }

    static void Deliver(const platform::wdm::DeviceNotificationSink& sink,
                        const Notification& notification,
                        const std::vector<Registration>& recipients)
    {
        // The size runs from the start of the record to the end of the path with its terminator: a
        // path of 3 characters adds 4 WCHARs to the offset of dbcc_name.
        size_t bytes = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) +
                       (notification.path.size() + 1) * sizeof(WCHAR);
        // A very short path could otherwise give less than the structure's own size, which
        // includes tail padding.
        bytes = std::max(bytes, sizeof(DEV_BROADCAST_DEVICEINTERFACE_W));
        // The bytes start as zero, so fields not assigned below read as zero. The storage ends
        // with this call, so a sink must copy what it wants to keep.
        std::vector<std::byte> storage(bytes);
        auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
        record->dbcc_size = static_cast<DWORD>(bytes);
        record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        record->dbcc_classguid = notification.classGuid;
        std::wmemcpy(record->dbcc_name, notification.path.c_str(), notification.path.size() + 1);
        for (const Registration& r : recipients) {
            sink(r.recipient, r.flags, notification.eventType,
                 reinterpret_cast<const DEV_BROADCAST_HDR*>(record));
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle; // a delivery ended
    bool m_delivering = false;      // the sink runs on the delivery thread now
    std::thread::id m_deliveryThread;
    std::list<Registration> m_registrations; // stable addresses: they are the handles
    std::deque<Notification> m_queue;
    platform::wdm::DeviceNotificationSink m_sink;
    bool m_started = false;
};

// The detached delivery thread never leaves its loop, so the notifier it uses must not be
// destroyed.
Notifier& TheNotifier()
{
    static auto* notifier = new Notifier; // lives to the end of the process
    return *notifier;
}

} // namespace

namespace platform::wdm {

// An empty sink switches delivery off: queued notifications are still taken, then discarded.
void SetDeviceNotificationSink(DeviceNotificationSink sink)
{
    TheNotifier().SetSink(std::move(sink));
}

} // namespace platform::wdm

namespace platform::wdm::internal {

void QueueInterfaceNotification(UINT eventType, const GUID& classGuid, const std::wstring& path)
{
    TheNotifier().Queue(Notification{eventType, classGuid, path});
}

} // namespace platform::wdm::internal

HDEVNOTIFY RegisterDeviceNotificationW(HANDLE hRecipient, LPVOID NotificationFilter, DWORD Flags)
{
    auto* filter = static_cast<const DEV_BROADCAST_HDR*>(NotificationFilter);
    if (filter == nullptr || hRecipient == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Type and size are checked through the common header first, because the class GUID read below
    // lies beyond it.
    if (filter->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        filter->dbch_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    platform::wdm::EnsureKernelStarted();
    auto* interfaceFilter = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(NotificationFilter);
    // Only the class GUID is kept from the filter. With DEVICE_NOTIFY_ALL_INTERFACE_CLASSES in
    // Flags even that is ignored when matching.
    HDEVNOTIFY handle =
        TheNotifier().Register(Registration{hRecipient, Flags, interfaceFilter->dbcc_classguid});
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY Handle)
{
    if (!TheNotifier().Unregister(Handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
