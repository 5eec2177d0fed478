// Kernel services drivers use: dispatcher objects and waits, spin locks and IRQL, system
// threads, remove locks, pool blocks and their user mappings, and completion routines.
#include "TestBus.h"

#include "core/Dispatcher.h"
#include "core/HandleTable.h"
#include "win32/sync.h"

#include <atomic>
#include <thread>

namespace wdmtest {
namespace {

// These tests call the kernel routines directly, without adding a device. They check return values
// as well as effects, since several routines report the state an object had before the call.
// Objects shared with a second thread live on the test's stack, so each of those tests waits for
// its thread to end before returning. The completion tests build a request by hand, with two stack
// locations and a routine in each, and complete it themselves.
LARGE_INTEGER Milliseconds(LONGLONG ms)
{
    LARGE_INTEGER value;
    // A negative value is relative to now, in units of 100 ns: 5 ms becomes -50000.
    value.QuadPart = -ms * 10000;
    return value;
}

TEST(KernelSyncTest, EventKindsAndWaits)
{
    KEVENT notification;
    KEVENT synchronization;
    KeInitializeEvent(&notification, NotificationEvent, FALSE);
    KeInitializeEvent(&synchronization, SynchronizationEvent, TRUE);
    // A zero time makes a wait only test the object and return at once, whereas a null pointer
    // would wait without limit.
    LARGE_INTEGER poll{};
    EXPECT_EQ(KeWaitForSingleObject(&notification, Executive, KernelMode, FALSE, &poll),
              STATUS_TIMEOUT);
    // Returns the previous state, here 0 for not set.
    EXPECT_EQ(KeSetEvent(&notification, IO_NO_INCREMENT, FALSE), 0);
    EXPECT_EQ(KeWaitForSingleObject(&notification, Executive, KernelMode, FALSE, &poll),
              STATUS_SUCCESS);
    EXPECT_EQ(KeReadStateEvent(&notification), 1) << "a notification event stays set";
    // The event was created set; this wait succeeds and consumes that one signal.
    EXPECT_EQ(KeWaitForSingleObject(&synchronization, Executive, KernelMode, FALSE, &poll),
              STATUS_SUCCESS);
    EXPECT_EQ(KeReadStateEvent(&synchronization), 0) << "a synchronization event resets";
    LARGE_INTEGER shortWait = Milliseconds(5);
    EXPECT_EQ(KeWaitForSingleObject(&synchronization, Executive, KernelMode, FALSE, &shortWait),
              STATUS_TIMEOUT);
    // The previous state is still 1, because the successful wait above did not clear a
    // notification event.
    EXPECT_EQ(KeResetEvent(&notification), 1);
}

TEST(KernelSyncTest, SemaphoreAndWaitAny)
{
    KSEMAPHORE semaphore;
    KEVENT stop;
    // Starts at 2 with a limit of 3. The first two waits take it to 1 and then 0, so the third can
    // only be met by stop.
    KeInitializeSemaphore(&semaphore, 2, 3);
    KeInitializeEvent(&stop, SynchronizationEvent, FALSE);
    // The order matters: when several objects are signalled, the lowest index is the one reported
    // and consumed.
    PVOID objects[2] = {&semaphore, &stop};
    EXPECT_EQ(KeWaitForMultipleObjects(2, objects, WaitAny, Executive, KernelMode, FALSE, nullptr,
                                       nullptr),
              STATUS_WAIT_0);
    EXPECT_EQ(KeReadStateSemaphore(&semaphore), 1);
    KeSetEvent(&stop, IO_NO_INCREMENT, FALSE);
    // The semaphore is still signalled and has the lower index.
    EXPECT_EQ(KeWaitForMultipleObjects(2, objects, WaitAny, Executive, KernelMode, FALSE, nullptr,
                                       nullptr),
              STATUS_WAIT_0);
    EXPECT_EQ(KeWaitForMultipleObjects(2, objects, WaitAny, Executive, KernelMode, FALSE, nullptr,
                                       nullptr),
              STATUS_WAIT_1);
    // Returns the old count, 0, and raises it to 3, exactly the limit.
    EXPECT_EQ(KeReleaseSemaphore(&semaphore, IO_NO_INCREMENT, 3, FALSE), 0);
    EXPECT_EQ(KeReadStateSemaphore(&semaphore), 3);
}

TEST(KernelSyncTest, KernelEventNamesAUserModeEvent)
{
    HANDLE user = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PVOID object = nullptr;
    ASSERT_EQ(ObReferenceObjectByHandle(user, EVENT_MODIFY_STATE, *ExEventObjectType, KernelMode,
                                        &object, nullptr),
              STATUS_SUCCESS);
    // The referenced object is used as a PKEVENT, and the signal must show through the user-mode
    // handle it came from.
    KeSetEvent(static_cast<PKEVENT>(object), IO_NO_INCREMENT, FALSE);
    EXPECT_EQ(WaitForSingleObject(user, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // This reference is separate from the handle, so both have to be given up.
    ObDereferenceObject(object);
    CloseHandle(user);
    EXPECT_EQ(ObReferenceObjectByHandle(user, 0, *ExEventObjectType, KernelMode, &object, nullptr),
              STATUS_INVALID_HANDLE);
}

// Runs on for the life of the process, so the test compares it with an earlier reading and stays
// right when repeated.
std::atomic<int> g_threadRuns{0};

// Blocks until the test sets the event. The count is raised before PsTerminateSystemThread, which
// does not return.
void CountingThread(PVOID context)
{
    auto* release = static_cast<PKEVENT>(context);
    KeWaitForSingleObject(release, Executive, KernelMode, FALSE, nullptr);
    g_threadRuns.fetch_add(1);
    PsTerminateSystemThread(STATUS_SUCCESS);
}

TEST(KernelSyncTest, SystemThreadCanBeWaitedFor)
{
    KEVENT release;
    KeInitializeEvent(&release, NotificationEvent, FALSE);
    HANDLE handle = nullptr;
    ASSERT_EQ(PsCreateSystemThread(&handle, THREAD_ALL_ACCESS, nullptr, nullptr, nullptr,
                                   CountingThread, &release),
              STATUS_SUCCESS);
    PVOID thread = nullptr;
    // Taken while the handle is still open; this reference is what keeps the thread waitable after
    // ZwClose.
    ASSERT_EQ(ObReferenceObjectByHandle(handle, THREAD_ALL_ACCESS, *PsThreadType, KernelMode,
                                        &thread, nullptr),
              STATUS_SUCCESS);
    EXPECT_EQ(ZwClose(handle), STATUS_SUCCESS) << "closing the handle does not stop the thread";
    LARGE_INTEGER poll{};
    // A thread object is signalled only when the thread ends, and this one is still held by
    // release.
    EXPECT_EQ(KeWaitForSingleObject(thread, Executive, KernelMode, FALSE, &poll), STATUS_TIMEOUT);
    int before = g_threadRuns.load();
    KeSetEvent(&release, IO_NO_INCREMENT, FALSE);
    // Once this wait returns the thread has ended, so the counter below is final.
    EXPECT_EQ(KeWaitForSingleObject(thread, Executive, KernelMode, FALSE, nullptr), STATUS_SUCCESS);
    EXPECT_EQ(g_threadRuns.load(), before + 1);
    ObDereferenceObject(thread);
}

TEST(KernelSyncTest, SpinLockRaisesIrql)
{
    KSPIN_LOCK lock;
    KeInitializeSpinLock(&lock);
    EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL);
    KIRQL old;
    // Saves the caller's level in old, which the release needs to restore it.
    KeAcquireSpinLock(&lock, &old);
    EXPECT_EQ(KeGetCurrentIrql(), DISPATCH_LEVEL);
    EXPECT_EQ(old, PASSIVE_LEVEL);
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        // The IRQL belongs to each thread, so the second thread saves and restores its own.
        KIRQL irql;
        KeAcquireSpinLock(&lock, &irql);
        acquired = true;
        KeReleaseSpinLock(&lock, irql);
    });
    // Holds however far the other thread has got, as the lock is still owned here. The release
    // must come before join, or join would never return.
    EXPECT_FALSE(acquired.load());
    KeReleaseSpinLock(&lock, old);
    other.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL);
}

TEST(KernelSyncDeathTest, WaitingAtDispatchLevelStops)
{
    // This style runs the test binary afresh for the child instead of going on from a fork, which
    // matters when other threads may exist. The raised IRQL stays in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            KEVENT event;
            KeInitializeEvent(&event, NotificationEvent, FALSE);
            KIRQL old;
            KeRaiseIrql(DISPATCH_LEVEL, &old);
            KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
        },
        "bug check 0x0000000a");
}

TEST(KernelSyncTest, RemoveLockWaitsForHolders)
{
    IO_REMOVE_LOCK lock;
    IoInitializeRemoveLock(&lock, 0, 0, 0);
    ASSERT_EQ(IoAcquireRemoveLock(&lock, nullptr), STATUS_SUCCESS); // the remover's
    ASSERT_EQ(IoAcquireRemoveLock(&lock, nullptr), STATUS_SUCCESS); // a request in flight
    std::atomic<bool> removed{false};
    // Drops the remover's hold and blocks until the other one is gone. Of the two taken above, one
    // is left.
    std::thread remover([&] {
        IoReleaseRemoveLockAndWait(&lock, nullptr);
        removed = true;
    });
    // New requests are refused once removal has begun.
    while (IoAcquireRemoveLock(&lock, nullptr) == STATUS_SUCCESS) {
        // The remover may not have started yet. An acquire that succeeds until then has to be
        // given back, or the remover would wait forever; a refused one takes no hold.
        IoReleaseRemoveLock(&lock, nullptr);
    }
    EXPECT_FALSE(removed.load());
    IoReleaseRemoveLock(&lock, nullptr);
    remover.join();
    EXPECT_TRUE(removed.load());
}

TEST(PoolTest, LargeBlocksMapIntoTheProcessAtAnotherAddress)
{
    // The statistics may already count other blocks, so only differences from this reading are
    // checked.
    auto before = platform::wdm::GetPoolStatistics();
    SIZE_T size = 600000;
    auto* kernel = static_cast<uint8_t*>(ExAllocatePoolWithTag(NonPagedPool, size, 0));
    ASSERT_NE(kernel, nullptr);
    PMDL mdl = IoAllocateMdl(kernel, static_cast<ULONG>(size), FALSE, FALSE, nullptr);
    // Fills in the MDL for the pool block, which has to happen before it can be mapped.
    MmBuildMdlForNonPagedPool(mdl);
    auto* user = static_cast<uint8_t*>(
        MmMapLockedPagesSpecifyCache(mdl, UserMode, MmCached, nullptr, FALSE, NormalPagePriority));
    ASSERT_NE(user, nullptr);
    EXPECT_NE(user, kernel);
    // The first and last bytes are written through one address and read through the other, and
    // byte 1000 goes the opposite way, so both must show the same memory.
    kernel[0] = 0x11;
    kernel[size - 1] = 0x22;
    user[1000] = 0x33;
    EXPECT_EQ(user[0], 0x11);
    EXPECT_EQ(user[size - 1], 0x22);
    EXPECT_EQ(kernel[1000], 0x33);
    EXPECT_EQ(platform::wdm::GetPoolStatistics().userMappings, before.userMappings + 1);
    // Undone in reverse order: the mapping relies on the MDL, and the MDL describes the pool
    // block.
    MmUnmapLockedPages(user, mdl);
    IoFreeMdl(mdl);
    ExFreePool(kernel);
    auto after = platform::wdm::GetPoolStatistics();
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.userMappings, before.userMappings);
}

// The three flags are those the routine is registered with; status and cancel describe how the
// request ends, and invoked is the expected result.
struct CompletionCase {
    NTSTATUS status;
    bool cancel;
    BOOLEAN onSuccess, onError, onCancel;
    bool invoked;
};

class CompletionRoutineTest : public ::testing::TestWithParam<CompletionCase> {};

NTSTATUS NoteCompletion(PDEVICE_OBJECT, PIRP, PVOID context)
{
    *static_cast<bool*>(context) = true;
    // Any status but STATUS_MORE_PROCESSING_REQUIRED lets completion move on to the next location
    // up.
    return STATUS_SUCCESS;
}

// The routine of the request's owner, above the driver under test: keeps the request.
NTSTATUS KeepRequest(PDEVICE_OBJECT, PIRP, PVOID context)
{
    *static_cast<bool*>(context) = true;
    // Stops completion here, so the request stays with the test, which then frees it itself.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

TEST_P(CompletionRoutineTest, InvokedOnlyForItsOutcomes)
{
    const CompletionCase& c = GetParam();
    // Two locations, one for each driver. IoSetCompletionRoutine stores into the next lower
    // location, so each routine has to be set before the step down that follows it.
    PIRP irp = IoAllocateIrp(2, FALSE);
    bool kept = false;
    IoSetCompletionRoutine(irp, KeepRequest, &kept, TRUE, TRUE, TRUE);
    IoSetNextIrpStackLocation(irp); // the driver under test
    bool invoked = false;
    IoSetCompletionRoutine(irp, NoteCompletion, &invoked, c.onSuccess, c.onError, c.onCancel);
    IoSetNextIrpStackLocation(irp); // the driver below it, which completes the request
    // Set by hand to stand for a cancelled request; the onCancel flag is judged by this field, not
    // by the status.
    irp->Cancel = c.cancel;
    irp->IoStatus.Status = c.status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    EXPECT_EQ(invoked, c.invoked);
    EXPECT_TRUE(kept) << "completion goes on up the stack either way";
    IoFreeIrp(irp);
}

// The cases come in pairs, with the matching flag set and then not set. STATUS_CANCELLED is also
// an error status, so the last case sets only onSuccess to keep the routine from running.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CompletionRoutineTest,
    ::testing::Values(CompletionCase{STATUS_SUCCESS, false, TRUE, FALSE, FALSE, true},
                      CompletionCase{STATUS_SUCCESS, false, FALSE, TRUE, TRUE, false},
                      CompletionCase{STATUS_UNSUCCESSFUL, false, FALSE, TRUE, FALSE, true},
                      CompletionCase{STATUS_UNSUCCESSFUL, false, TRUE, FALSE, FALSE, false},
                      CompletionCase{STATUS_CANCELLED, true, FALSE, FALSE, TRUE, true},
                      CompletionCase{STATUS_CANCELLED, true, TRUE, FALSE, FALSE, false}));

} // namespace
} // namespace wdmtest
