// Kernel synchronisation and threads: IRQLs, spin locks, events, semaphores, waits, delays,
// system threads and object references.
//
// Dispatcher objects (KEVENT, KSEMAPHORE, thread objects) are the waitable objects of
// core/Dispatcher.h, so a kernel wait and a user-mode wait see the same signal states. The
// storage a driver embeds (in its device extension, pool or stack) holds a pointer to the
// object; KeInitialize... creates it, and it goes away when the memory holding it is freed
// (ExFreePool, IoDeleteDevice) or initialised again.
//
// IRQL: each thread has one. Spin locks raise it to DISPATCH_LEVEL; completion routines of
// requests that the USB layer finishes run at DISPATCH_LEVEL on that layer's threads. A wait
// with a non-zero timeout at DISPATCH_LEVEL stops the process with a message, as the system's
// bug check would.
#pragma once

#include "wdm/ntdef.h"
#include "win32/sync.h"

namespace platform::core {
class DispatcherObject;
}

KIRQL KeGetCurrentIrql();
void KeRaiseIrql(KIRQL NewIrql, PKIRQL OldIrql);
void KeLowerIrql(KIRQL NewIrql);

// Stops the process with the code and parameters on standard error.
[[noreturn]] void KeBugCheckEx(ULONG BugCheckCode, ULONG_PTR P1, ULONG_PTR P2, ULONG_PTR P3,
                               ULONG_PTR P4);
#define IRQL_NOT_LESS_OR_EQUAL 0x0000000A
#define NO_MORE_IRP_STACK_LOCATIONS 0x00000035
#define MULTIPLE_IRP_COMPLETE_REQUESTS 0x00000044
#define DRIVER_IRQL_NOT_LESS_OR_EQUAL 0x000000D1
#define SPIN_LOCK_NOT_OWNED 0x00000010
#define INVALID_KERNEL_HANDLE 0x00000093
#define BAD_POOL_CALLER 0x000000C2
#define DRIVER_INVALID_STACK_ACCESS 0x000000DC
#define SEMAPHORE_LIMIT_EXCEEDED 0x000000E5

// Spin locks. Acquire raises to DISPATCH_LEVEL and returns the previous IRQL in OldIrql.
typedef ULONG_PTR KSPIN_LOCK;
typedef KSPIN_LOCK* PKSPIN_LOCK;
void KeInitializeSpinLock(PKSPIN_LOCK SpinLock);
void KeAcquireSpinLock(PKSPIN_LOCK SpinLock, PKIRQL OldIrql);
void KeReleaseSpinLock(PKSPIN_LOCK SpinLock, KIRQL NewIrql);
// For callers already at DISPATCH_LEVEL.
void KeAcquireSpinLockAtDpcLevel(PKSPIN_LOCK SpinLock);
void KeReleaseSpinLockFromDpcLevel(PKSPIN_LOCK SpinLock);

// The first member of every waitable object a kernel wait accepts.
typedef struct _DISPATCHER_HEADER {
    platform::core::DispatcherObject* Object;
} DISPATCHER_HEADER;

typedef enum _EVENT_TYPE { NotificationEvent, SynchronizationEvent } EVENT_TYPE;

typedef struct _KEVENT {
    DISPATCHER_HEADER Header;
} KEVENT, *PKEVENT, *PRKEVENT;

typedef struct _KSEMAPHORE {
    DISPATCHER_HEADER Header;
    LONG Limit;
} KSEMAPHORE, *PKSEMAPHORE, *PRKSEMAPHORE;

typedef LONG KPRIORITY;
#define IO_NO_INCREMENT 0
#define EVENT_INCREMENT 1
#define SEMAPHORE_INCREMENT 1

void KeInitializeEvent(PRKEVENT Event, EVENT_TYPE Type, BOOLEAN State);
// Each returns the previous state (non-zero for signalled).
LONG KeSetEvent(PRKEVENT Event, KPRIORITY Increment, BOOLEAN Wait);
LONG KeResetEvent(PRKEVENT Event);
void KeClearEvent(PRKEVENT Event);
LONG KeReadStateEvent(PRKEVENT Event);

void KeInitializeSemaphore(PRKSEMAPHORE Semaphore, LONG Count, LONG Limit);
// Adds Adjustment to the count and returns the previous count. Passing the limit is a bug
// check, as on the system.
LONG KeReleaseSemaphore(PRKSEMAPHORE Semaphore, KPRIORITY Increment, LONG Adjustment, BOOLEAN Wait);
LONG KeReadStateSemaphore(PRKSEMAPHORE Semaphore);

typedef enum _KWAIT_REASON { Executive, Suspended, UserRequest } KWAIT_REASON;
typedef enum _WAIT_TYPE { WaitAll, WaitAny } WAIT_TYPE;
typedef struct _KWAIT_BLOCK {
    PVOID Reserved;
} KWAIT_BLOCK, *PKWAIT_BLOCK;
#define THREAD_WAIT_OBJECTS 3

// Timeout: NULL waits forever; a negative value is relative, a positive one absolute, both in
// 100 ns units (absolute times are measured on the same clock as KeQuerySystemTime). Returns
// STATUS_SUCCESS (STATUS_WAIT_0 + index for a wait-any) or STATUS_TIMEOUT.
NTSTATUS KeWaitForSingleObject(PVOID Object, KWAIT_REASON WaitReason, KPROCESSOR_MODE WaitMode,
                               BOOLEAN Alertable, PLARGE_INTEGER Timeout);
NTSTATUS KeWaitForMultipleObjects(ULONG Count, PVOID Object[], WAIT_TYPE WaitType,
                                  KWAIT_REASON WaitReason, KPROCESSOR_MODE WaitMode,
                                  BOOLEAN Alertable, PLARGE_INTEGER Timeout,
                                  PKWAIT_BLOCK WaitBlockArray);
// Interval as for the wait timeouts; sleeps on the real clock.
NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE WaitMode, BOOLEAN Alertable,
                                PLARGE_INTEGER Interval);
void KeQuerySystemTime(PLARGE_INTEGER CurrentTime);

// System threads. The handle is a kernel handle (core's handle table); closing it with ZwClose
// does not stop the thread. A thread ends by returning from its start routine;
// PsTerminateSystemThread records the exit status and returns, so callers return right after.
typedef void (*PKSTART_ROUTINE)(PVOID StartContext);
typedef struct _OBJECT_ATTRIBUTES OBJECT_ATTRIBUTES, *POBJECT_ATTRIBUTES;
typedef struct _CLIENT_ID CLIENT_ID, *PCLIENT_ID;
typedef ULONG ACCESS_MASK;
#define THREAD_ALL_ACCESS 0x001FFFFFu

NTSTATUS PsCreateSystemThread(PHANDLE ThreadHandle, ULONG DesiredAccess,
                              POBJECT_ATTRIBUTES ObjectAttributes, HANDLE ProcessHandle,
                              PCLIENT_ID ClientId, PKSTART_ROUTINE StartRoutine,
                              PVOID StartContext);
NTSTATUS PsTerminateSystemThread(NTSTATUS ExitStatus);
NTSTATUS ZwClose(HANDLE Handle);

// Object references. A thread handle gives a waitable thread object (PKTHREAD, usable with
// KeWaitForSingleObject); an event handle gives a PKEVENT naming the same event as the handle.
typedef struct _KTHREAD* PKTHREAD;
typedef struct _OBJECT_TYPE* POBJECT_TYPE;
extern POBJECT_TYPE* PsThreadType;
extern POBJECT_TYPE* ExEventObjectType;
typedef struct _OBJECT_HANDLE_INFORMATION OBJECT_HANDLE_INFORMATION, *POBJECT_HANDLE_INFORMATION;

NTSTATUS ObReferenceObjectByHandle(HANDLE Handle, ACCESS_MASK DesiredAccess,
                                   POBJECT_TYPE ObjectType, KPROCESSOR_MODE AccessMode,
                                   PVOID* Object, POBJECT_HANDLE_INFORMATION HandleInformation);
void ObReferenceObject(PVOID Object);
void ObDereferenceObject(PVOID Object);
