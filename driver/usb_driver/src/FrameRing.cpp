// The frame ring: slots of non-paged memory mapped into the client that allocated them.
#include "PixusbDevice.h"

namespace {

constexpr int kAllocationTries = 3;

// One slot: memory (tried three times), its description and its mapping into the caller.
bool AllocateSlot(SIZE_T bytes, PixusbRingSlot* slot)
{
    // Each failure below undoes the steps before it, so a false return leaves nothing allocated
    // and slot unwritten.
    PUCHAR memory = nullptr;
    for (int attempt = 0; attempt < kAllocationTries && memory == nullptr; ++attempt) {
        memory = static_cast<PUCHAR>(ExAllocatePoolWithTag(NonPagedPool, bytes, PIXUSB_POOL_TAG));
    }
    if (memory == nullptr) {
        return false;
    }
    // The cast loses nothing, because AllocateRing has refused sizes above 0xFFFFFFFF.
    PMDL mdl = IoAllocateMdl(memory, static_cast<ULONG>(bytes), FALSE, FALSE, nullptr);
    if (mdl == nullptr) {
        ExFreePool(memory);
        return false;
    }
    // Non-paged pool stays resident, so the description is filled in without locking pages, and
    // ReleaseSlot has none to unlock.
    MmBuildMdlForNonPagedPool(mdl);
    // A UserMode mapping lands in the current process, so this has to run in the context of the
    // client that sent the request.
    PVOID user =
        MmMapLockedPagesSpecifyCache(mdl, UserMode, MmCached, nullptr, FALSE, NormalPagePriority);
    if (user == nullptr) {
        IoFreeMdl(mdl);
        ExFreePool(memory);
        return false;
    }
    slot->KernelAddress = memory;
    slot->OverrunCount = 0;
    slot->Mdl = mdl;
    slot->UserAddress = reinterpret_cast<ULONGLONG>(user);
    return true;
}

// Undoes AllocateSlot in reverse: the unmapping still needs the MDL, and the MDL describes the
// memory. A zeroed slot passes through untouched. The caller has to run in the process that holds
// the mapping.
void ReleaseSlot(const PixusbRingSlot& slot)
{
    if (slot.UserAddress != 0) {
        MmUnmapLockedPages(reinterpret_cast<PVOID>(slot.UserAddress), slot.Mdl);
    }
    if (slot.Mdl != nullptr) {
        IoFreeMdl(slot.Mdl);
    }
    if (slot.KernelAddress != nullptr) {
        ExFreePool(slot.KernelAddress);
    }
}

// Operation 1. The stream is stopped and the previous ring freed first, so no read is filling
// memory that goes away. Stream-control lock held.
NTSTATUS AllocateRing(PixusbDeviceExtension* Extension, ULONG SlotBytes, ULONG SlotCount,
                      PFILE_OBJECT Owner)
{
    // A ring without slots has no slot to fill and divides the positions by zero.
    if (SlotCount > PIXUSB_MAX_RING_SLOTS || SlotCount == 0) {
        // Refused before the old ring is touched; a failure further down leaves the device without
        // a ring.
        return STATUS_INVALID_PARAMETER;
    }
    PixusbStopStreamLocked(Extension);
    PixusbFreeRing(Extension);
    // The extra block leaves room for the last read of a frame, which is issued for a whole block
    // although only R bytes should arrive. With 2^19-byte blocks, a frame of 1,000,000 bytes has W
    // = 1 and R = 475,712, yet its second read may write up to offset 1,048,576.
    SIZE_T bytes = SIZE_T{SlotBytes} + PIXUSB_BLOCK_BYTES;
    if (bytes > 0xFFFFFFFFu) {
        return STATUS_INVALID_PARAMETER; // one memory description covers at most 4 GB
    }
    // Built locally, so the spin lock is not held while allocating and no half-built ring becomes
    // visible.
    PixusbRingSlot slots[PIXUSB_MAX_RING_SLOTS] = {};
    for (ULONG i = 0; i < SlotCount; ++i) {
        if (!AllocateSlot(bytes, &slots[i])) {
            // Slot i has cleaned up after itself. A failure at i = 2 releases slots 0 and 1.
            for (ULONG j = 0; j < i; ++j) {
                ReleaseSlot(slots[j]);
            }
            return STATUS_INVALID_PARAMETER;
        }
    }
    KIRQL irql;
    KeAcquireSpinLock(&Extension->StreamLock, &irql);
    // Copies the unused entries too; their zeros let PixusbFreeRing walk the whole array.
    RtlCopyMemory(Extension->RingSlots, slots, sizeof(slots));
    Extension->SlotBytes = SlotBytes;
    Extension->SlotCount = static_cast<LONG>(SlotCount);
    Extension->ReadIndex = 0;
    Extension->WriteIndex = 0;
    KeReleaseSpinLock(&Extension->StreamLock, irql);
    Extension->RingOwner = Owner;
    return STATUS_SUCCESS;
}

} // namespace

// Takes the records out under the spin lock and releases them afterwards, since user mappings
// cannot be removed at DISPATCH_LEVEL. Without a ring it does no harm.
void PixusbFreeRing(PixusbDeviceExtension* Extension)
{
    PixusbRingSlot slots[PIXUSB_MAX_RING_SLOTS];
    KIRQL irql;
    KeAcquireSpinLock(&Extension->StreamLock, &irql);
    RtlCopyMemory(slots, Extension->RingSlots, sizeof(slots));
    RtlZeroMemory(Extension->RingSlots, sizeof(Extension->RingSlots));
    Extension->SlotBytes = 0;
    Extension->SlotCount = 0;
    Extension->ReadIndex = 0;
    Extension->WriteIndex = 0;
    KeReleaseSpinLock(&Extension->StreamLock, irql);
    for (const PixusbRingSlot& slot : slots) {
        ReleaseSlot(slot);
    }
    Extension->RingOwner = nullptr;
}

NTSTATUS PixusbResetPositions(PixusbDeviceExtension* Extension)
{
    // Exchanging 0 for 0 changes nothing and serves as an atomic read. PixusbStartStream gets its
    // one-handle check from here.
    if (InterlockedCompareExchange(&Extension->OpenHandleCount, 0, 0) > 1) {
        return STATUS_INVALID_PARAMETER;
    }
    KIRQL irql;
    KeAcquireSpinLock(&Extension->StreamLock, &irql);
    Extension->WriteIndex = 0;
    Extension->ReadIndex = 0;
    for (PixusbRingSlot& slot : Extension->RingSlots) {
        slot.OverrunCount = 0;
    }
    for (LONG i = 0; i < Extension->SlotCount; ++i) {
        if (Extension->RingSlots[i].KernelAddress == nullptr) {
            KeReleaseSpinLock(&Extension->StreamLock, irql);
            return STATUS_INVALID_PARAMETER;
        }
    }
    Extension->FillSlot = 0;
    Extension->FillAddress = Extension->RingSlots[0].KernelAddress;
    Extension->FillBlock = 0;
    // Correct only once the reads have drained: a later completion would take the count to -1.
    Extension->InFlightCount = 0;
    Extension->CopyCount = 0;
    Extension->DiscardCount = 0;
    Extension->CompletionBlock = 0;
    KeReleaseSpinLock(&Extension->StreamLock, irql);
    return STATUS_SUCCESS;
}

// Contract: with more than one handle open every operation is refused. Free and reset stop a
// running stream first; allocate replaces a ring that exists.
NTSTATUS PixusbFrameRingRequest(PixusbDeviceExtension* Extension, const PixusbRingRequest* Request,
                                PFILE_OBJECT FileObject)
{
    if (InterlockedCompareExchange(&Extension->OpenHandleCount, 0, 0) > 1) {
        return STATUS_INVALID_PARAMETER;
    }
    NTSTATUS status = STATUS_INVALID_PARAMETER;
    // Held across stop and ring change, so no stream can start between them.
    PixusbLockStreamControl(Extension);
    switch (Request->operation) {
    case PIXUSB_RING_ALLOCATE:
        status = AllocateRing(Extension, Request->slotBytes, Request->slotCount, FileObject);
        break;
    case PIXUSB_RING_FREE:
        PixusbStopStreamLocked(Extension);
        PixusbFreeRing(Extension);
        status = STATUS_SUCCESS;
        break;
    case PIXUSB_RING_RESET:
        PixusbStopStreamLocked(Extension);
        status = PixusbResetPositions(Extension);
        break;
    default:
        break;
    }
    PixusbUnlockStreamControl(Extension);
    return status;
}
