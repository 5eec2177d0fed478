// The process-wide sleep and allocation seams of the device objects.
#include "device/DeviceHooks.h"
#include "device/DeviceBuffer.h"

#include "win32/thread.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace pixlynx::device {
namespace {

// Lets a caller replace the sleep and force allocation failures, and implements the device buffers
// that honour the latter. Both hooks are shared by the whole process and guarded by this lock.
std::mutex g_hookLock;
SleepFunction g_sleep;
AllocationFailure g_allocationFailure;

// A copy of an installed hook, taken under the lock so it can run without it.
template <class Hook>
Hook Installed(const Hook& hook)
{
    std::lock_guard lock(g_hookLock);
    return hook;
}

template <class Hook>
void Install(Hook& slot, Hook hook)
{
    std::lock_guard lock(g_hookLock);
    slot = std::move(hook);
}

} // namespace

// Installing an empty function removes the hook, and DeviceSleep then falls back to the system
// sleep.
void SetSleepForTesting(SleepFunction sleep)
{
    Install(g_sleep, std::move(sleep));
}

void DeviceSleep(DWORD milliseconds)
{
    if (SleepFunction sleep = Installed(g_sleep)) {
        sleep(milliseconds);
    } else {
        ::Sleep(milliseconds);
    }
}

void SetAllocationFailureForTesting(AllocationFailure failure)
{
    Install(g_allocationFailure, std::move(failure));
}

bool AllocationShouldFail(size_t bytes)
{
    AllocationFailure failure = Installed(g_allocationFailure);
    return failure && failure(bytes);
}

bool DeviceBuffer::Allocate(size_t size, bool zero)
{
    // The old memory goes first, so a failed call leaves the buffer empty with size 0, not with
    // its former contents.
    Free();
    if (size == 0 || AllocationShouldFail(size)) {
        return false;
    }
    m_data.reset(new (std::nothrow) BYTE[size]);
    if (m_data == nullptr) {
        return false;
    }
    if (zero) {
        std::memset(m_data.get(), 0, size);
    }
    m_size = size;
    return true;
}

bool AllocateAll(std::initializer_list<PlannedBuffer> plan)
{
    // Everything is allocated here before a target changes. If the third of three entries fails,
    // the first two new buffers are freed and the targets keep their old memory.
    std::vector<DeviceBuffer> fresh(plan.size());
    size_t i = 0;
    for (const PlannedBuffer& entry : plan) {
        if (entry.target != nullptr && !fresh[i].Allocate(entry.size, entry.zero)) {
            return false;
        }
        // Entries with a null target still advance the index, which keeps fresh[i] matched to its
        // plan entry in both loops.
        ++i;
    }
    i = 0;
    for (const PlannedBuffer& entry : plan) {
        if (entry.target != nullptr) {
            *entry.target = std::move(fresh[i]);
        }
        ++i;
    }
    return true;
}

void DeviceBuffer::Free()
{
    m_data.reset();
    m_size = 0;
}

} // namespace pixlynx::device
