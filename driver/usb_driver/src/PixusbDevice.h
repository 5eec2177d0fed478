// Pixusb's device extension and the routines its parts share.
//
// Contexts: dispatch routines run on the sending thread (passive level); Plug and Play and
// power requests on the system's Plug and Play thread; the streaming thread at passive level;
// the read completion routine at DISPATCH_LEVEL on the bus driver's thread.
// Locks: the stream spin lock guards the ring records, the stream positions and counters; the
// wait-queue spin lock (always taken after the system cancel spin lock) guards the queue of
// waiting get-frame requests; the stream-control lock serialises starting and stopping the
// stream and the ring operations; the busy flag serialises command transfers with stream
// resynchronisation. Flags shared between contexts are read and written atomically.
#pragma once

#include "pixusb/PixusbIoctl.h"
#include "usb/usbdlib.h"
#include "wdm/wdm.h"

#define PIXUSB_READ_SLOTS 10
#define PIXUSB_URB_BYTES 128
#define PIXUSB_POOL_TAG MakePoolTag('P', 'x', 'u', 's')

struct PixusbDeviceExtension;

// One of the ten bulk reads the streaming thread keeps in flight, allocated with the device.
struct PixusbReadSlot {
    PIO_STACK_LOCATION NextStack; // the location passed to the lower driver
    PIRP Irp;                     // stack size of the lower device + 1, reused for every read
    PURB Urb;                     // PIXUSB_URB_BYTES of non-paged pool
    PixusbDeviceExtension* Extension;
    LONG Busy;            // 1 while the read is submitted; interlocked
    PUCHAR DiscardBuffer; // PIXUSB_BLOCK_BYTES, the destination of discarded reads
    PUCHAR Destination;   // of the read in flight
};

// One slot of the frame ring.
struct PixusbRingSlot {
    PUCHAR KernelAddress;
    LONG OverrunCount;
    PMDL Mdl;
    ULONGLONG UserAddress; // of the mapping in the client that allocated the ring
};

struct PixusbDeviceExtension {
    PDEVICE_OBJECT DeviceObject;
    PDEVICE_OBJECT LowerDeviceObject;
    BOOLEAN Started;
    USBD_CONFIGURATION_HANDLE ConfigurationHandle;
    PUSB_DEVICE_DESCRIPTOR DeviceDescriptor;
    PUSBD_INTERFACE_INFORMATION InterfaceInformation;
    LONG OpenHandleCount;
    LONG LastUrbStatus;
    LONG IoCount; // in-flight requests, 1 for the device's life; interlocked
    KEVENT RemoveEvent;
    BOOLEAN Removing;
    KSPIN_LOCK WaitQueueLock;
    LIST_ENTRY WaitQueue;
    LONG WaitQueueCount;
    KSPIN_LOCK StreamLock;
    LONG BusyFlag;
    USBD_PIPE_HANDLE CommandPipe; // bulk OUT
    USBD_PIPE_HANDLE StreamPipe;  // bulk IN
    USBD_PIPE_HANDLE ReplyPipe;   // bulk IN; absent unless the interface has exactly 3 pipes
    PixusbReadSlot ReadSlots[PIXUSB_READ_SLOTS];
    LONG Streaming;
    PixusbRingSlot RingSlots[PIXUSB_MAX_RING_SLOTS];
    LONG SlotCount;
    ULONG SlotBytes;
    LONG WaitMode;
    ULONG FrameBytes;
    LONG WholeBlocks; // W: whole PIXUSB_BLOCK_BYTES blocks of a frame
    ULONG Remainder;  // R: bytes of the last, short transfer of a frame
    // Fill side (the streaming thread).
    LONG FillSlot;
    PUCHAR FillAddress;
    LONG FillBlock;
    LONG DiscardCount;
    // Completion side.
    LONG CompletionBlock;
    LONG WriteIndex;
    LONG CopyCount;
    LONG ResyncFlag;
    LONG InFlightCount;
    LONG ReadIndex;
    PVOID StreamThread; // referenced thread object
    KSEMAPHORE ReadSemaphore;
    LONG SurpriseRemoved;
    UNICODE_STRING InterfaceLinkName;
    KEVENT StopEvent;
    LONG CompletionRunning;
    // Serialises stream start and stop and the ring operations (a synchronization event used
    // as a lock: signalled while free).
    KEVENT StreamControlLock;
    // The files that allocated the ring and started the stream: only their clean-up takes
    // these down.
    PFILE_OBJECT RingOwner;
    PFILE_OBJECT StreamOwner;
};

inline PixusbDeviceExtension* PixusbExtension(PDEVICE_OBJECT DeviceObject)
{
    return static_cast<PixusbDeviceExtension*>(DeviceObject->DeviceExtension);
}

// Atomic accessors of the fields shared between contexts.
inline LONG PixusbRead(const LONG* Field)
{
    return __atomic_load_n(Field, __ATOMIC_SEQ_CST);
}
inline void PixusbWrite(LONG* Field, LONG Value)
{
    __atomic_store_n(Field, Value, __ATOMIC_SEQ_CST);
}
inline USBD_PIPE_HANDLE PixusbReadPipe(USBD_PIPE_HANDLE* Pipe)
{
    return __atomic_load_n(Pipe, __ATOMIC_SEQ_CST);
}
inline void PixusbForgetPipes(PixusbDeviceExtension* Extension)
{
    __atomic_store_n(&Extension->CommandPipe, nullptr, __ATOMIC_SEQ_CST);
    __atomic_store_n(&Extension->StreamPipe, nullptr, __ATOMIC_SEQ_CST);
    __atomic_store_n(&Extension->ReplyPipe, nullptr, __ATOMIC_SEQ_CST);
}

// The driver's entry, the only name the module exports (DriverEntry.cpp).
extern "C" __attribute__((visibility("default"))) NTSTATUS
DriverEntry(PDRIVER_OBJECT DriverObject, PUNICODE_STRING RegistryPath);

// In-flight request references (DriverEntry.cpp).
BOOLEAN PixusbAcquireIo(PixusbDeviceExtension* Extension);
void PixusbReleaseIo(PixusbDeviceExtension* Extension);
NTSTATUS PixusbCompleteRequest(PIRP Irp, NTSTATUS Status, ULONG_PTR Information);
void PixusbLockStreamControl(PixusbDeviceExtension* Extension);
void PixusbUnlockStreamControl(PixusbDeviceExtension* Extension);
void PixusbSleepMilliseconds(LONG Milliseconds);

// Plug and Play and power (PnpPower.cpp).
NTSTATUS PixusbAddDevice(PDRIVER_OBJECT DriverObject, PDEVICE_OBJECT PhysicalDeviceObject);
NTSTATUS PixusbDispatchPnp(PDEVICE_OBJECT DeviceObject, PIRP Irp);
NTSTATUS PixusbDispatchPower(PDEVICE_OBJECT DeviceObject, PIRP Irp);

// Open, close and clean-up (CreateClose.cpp).
NTSTATUS PixusbDispatchCreate(PDEVICE_OBJECT DeviceObject, PIRP Irp);
NTSTATUS PixusbDispatchClose(PDEVICE_OBJECT DeviceObject, PIRP Irp);
NTSTATUS PixusbDispatchCleanup(PDEVICE_OBJECT DeviceObject, PIRP Irp);

// The request set (DeviceControl.cpp).
NTSTATUS PixusbDispatchDeviceControl(PDEVICE_OBJECT DeviceObject, PIRP Irp);

// Synchronous requests to the bus driver (UsbRequests.cpp).
NTSTATUS PixusbSubmitUrb(PixusbDeviceExtension* Extension, PURB Urb);
NTSTATUS PixusbResetPipe(PixusbDeviceExtension* Extension, USBD_PIPE_HANDLE Pipe);
NTSTATUS PixusbAbortPipe(PixusbDeviceExtension* Extension, USBD_PIPE_HANDLE Pipe);
NTSTATUS PixusbResetPort(PixusbDeviceExtension* Extension);
NTSTATUS PixusbGetPortStatus(PixusbDeviceExtension* Extension, PULONG PortStatus);

// Command transfers (CommandTransfer.cpp).
NTSTATUS PixusbBulkTransfer(PixusbDeviceExtension* Extension, PIRP Irp, BOOLEAN Read);

// The frame ring (FrameRing.cpp). The ring operations take the stream-control lock.
NTSTATUS PixusbFrameRingRequest(PixusbDeviceExtension* Extension, const PixusbRingRequest* Request,
                                PFILE_OBJECT FileObject);
// Frees the ring; the stream must be stopped. Stream-control lock held.
void PixusbFreeRing(PixusbDeviceExtension* Extension);
// Back to an empty ring with the fill position at slot 0. Stream stopped; stream-control lock
// held.
NTSTATUS PixusbResetPositions(PixusbDeviceExtension* Extension);

// Streaming (Stream.cpp). Start and stop take the stream-control lock; the Locked form expects
// it held.
NTSTATUS PixusbStartStream(PixusbDeviceExtension* Extension, const PixusbStreamRequest* Request,
                           PFILE_OBJECT FileObject);
void PixusbStopStream(PixusbDeviceExtension* Extension);
void PixusbStopStreamLocked(PixusbDeviceExtension* Extension);

// Waiting get-frame requests (FrameQueue.cpp).
NTSTATUS PixusbGetFrame(PixusbDeviceExtension* Extension, PIRP Irp);
NTSTATUS PixusbReleaseFrame(PixusbDeviceExtension* Extension, PIRP Irp);
// Completes the oldest waiting request with the frame at the read index, when one is published.
void PixusbCompleteOneWaiter(PixusbDeviceExtension* Extension);
// Completes with STATUS_CANCELLED every waiting request (of FileObject only, when not null).
void PixusbCancelWaiters(PixusbDeviceExtension* Extension, PFILE_OBJECT FileObject);
