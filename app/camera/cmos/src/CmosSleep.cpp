// The wait of the USB CMOS camera object.
#include "cmos/CmosSleep.h"

#include "win32/thread.h"

#include <mutex>

namespace cmos {
namespace {

std::mutex g_lock;
SleepFunction g_sleep;

} // namespace

void SetSleepForTesting(SleepFunction sleep)
{
    std::lock_guard lock(g_lock);
    g_sleep = std::move(sleep);
}

void CameraSleep(DWORD milliseconds)
{
    SleepFunction sleep;
    {
        std::lock_guard lock(g_lock);
        sleep = g_sleep;
    }
    if (sleep) {
        sleep(milliseconds);
    } else {
        ::Sleep(milliseconds);
    }
}

} // namespace cmos
