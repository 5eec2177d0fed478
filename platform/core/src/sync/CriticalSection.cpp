// Critical sections: a recursive mutex behind the CRITICAL_SECTION record.
#include "win32/sync.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

// Implements the critical section calls on a heap-allocated recursive mutex, which exists from
// initialization until DeleteCriticalSection and must be there for enter, try and leave.
struct CriticalSectionState {
    std::recursive_mutex mutex;
};

namespace {

bool Initialize(LPCRITICAL_SECTION section, DWORD spinCount)
{
    // An allocation failure gives a null State rather than an exception, and each caller reports
    // it in its own way.
    section->State = new (std::nothrow) CriticalSectionState;
    section->SpinCount = spinCount;
    return section->State != nullptr;
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    // This form cannot report failure, and every later Enter would fault on a missing lock.
    if (!Initialize(lpCriticalSection, 0)) {
        std::fputs("InitializeCriticalSection: out of memory\n", stderr);
        std::abort();
    }
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount)
{
    if (!Initialize(lpCriticalSection, dwSpinCount)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

// The owning thread may enter again; it must leave as many times as it entered.
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    lpCriticalSection->State->mutex.lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    return lpCriticalSection->State->mutex.try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    lpCriticalSection->State->mutex.unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    // The section must not be held here. Clearing State makes a repeated delete harmless.
    delete lpCriticalSection->State;
    lpCriticalSection->State = nullptr;
}
