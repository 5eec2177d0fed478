// Remove locks: the count of requests inside a driver that device removal waits for.
#include "KernelInternal.h"

#include "win32/sync.h"

// Counts the requests inside a driver so that removal can wait for them to drain. The count starts
// at 1 for the lock itself. With the remover and one other request inside it is 3;
// IoReleaseRemoveLockAndWait drops it to 1, and the other request's release brings it to 0 and
// sets the event.
void IoInitializeRemoveLock(PIO_REMOVE_LOCK Lock, ULONG AllocateTag, ULONG MaxLockedMinutes,
                            ULONG HighWatermark)
{
    UNREFERENCED_PARAMETER(AllocateTag);
    UNREFERENCED_PARAMETER(MaxLockedMinutes);
    UNREFERENCED_PARAMETER(HighWatermark);
    Lock->IoCount = 1;
    Lock->Removed = 0;
    KeInitializeEvent(&Lock->RemoveEvent, NotificationEvent, FALSE);
}

NTSTATUS IoAcquireRemoveLock(PIO_REMOVE_LOCK RemoveLock, PVOID Tag)
{
    UNREFERENCED_PARAMETER(Tag);
    // Counted before Removed is read. In the opposite order, removal could finish between the
    // check and the increment, and the request would enter a removed device.
    InterlockedIncrement(&RemoveLock->IoCount);
    if (InterlockedCompareExchange(&RemoveLock->Removed, 0, 0) != 0) {
        IoReleaseRemoveLock(RemoveLock, Tag);
        return STATUS_DELETE_PENDING;
    }
    return STATUS_SUCCESS;
}

void IoReleaseRemoveLock(PIO_REMOVE_LOCK RemoveLock, PVOID Tag)
{
    UNREFERENCED_PARAMETER(Tag);
    LONG count = InterlockedDecrement(&RemoveLock->IoCount);
    if (count < 0) {
        KeBugCheckEx(MULTIPLE_IRP_COMPLETE_REQUESTS, reinterpret_cast<ULONG_PTR>(RemoveLock), 4, 0,
                     0);
    }
    if (count == 0) {
        KeSetEvent(&RemoveLock->RemoveEvent, IO_NO_INCREMENT, FALSE);
    }
}

void IoReleaseRemoveLockAndWait(PIO_REMOVE_LOCK RemoveLock, PVOID Tag)
{
    InterlockedExchange(&RemoveLock->Removed, 1);
    // The caller's own lock, then the initial count.
    IoReleaseRemoveLock(RemoveLock, Tag);
    IoReleaseRemoveLock(RemoveLock, Tag);
    KeWaitForSingleObject(&RemoveLock->RemoveEvent, Executive, KernelMode, FALSE, nullptr);
}
