// Pool memory and memory descriptor lists (MDLs), with the mapping of locked memory into the
// calling process.
//
// Pool blocks of 64 KB and more are whole pages of their own, followed by an inaccessible guard
// page, and can be mapped a second time: MmMapLockedPagesSpecifyCache in UserMode gives the
// process a second address for the same memory, valid until MmUnmapLockedPages. Smaller blocks
// come from the heap; a user mapping of those returns their own address.
#pragma once

#include "wdm/ntdef.h"

typedef enum _POOL_TYPE {
    NonPagedPool = 0,
    PagedPool = 1,
    NonPagedPoolNx = 512,
} POOL_TYPE;

// Builds a pool tag from four characters, first character in the lowest byte.
constexpr ULONG MakePoolTag(char a, char b, char c, char d)
{
    return static_cast<ULONG>(static_cast<unsigned char>(a)) |
           (static_cast<ULONG>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<ULONG>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<ULONG>(static_cast<unsigned char>(d)) << 24);
}

namespace platform::wdm {
constexpr ULONG kIoManagerPoolTag = MakePoolTag('I', 'o', 'M', 'g');
}

// NULL when the memory is short (or a test's failure hook says so). The memory is not cleared.
PVOID ExAllocatePoolWithTag(POOL_TYPE PoolType, SIZE_T NumberOfBytes, ULONG Tag);
PVOID ExAllocatePool(POOL_TYPE PoolType, SIZE_T NumberOfBytes);
// Freeing NULL or a block the pool did not hand out is a bug check.
void ExFreePool(PVOID P);
void ExFreePoolWithTag(PVOID P, ULONG Tag);

typedef struct _MDL {
    struct _MDL* Next;
    CSHORT Size;
    CSHORT MdlFlags;
    PVOID Process;
    PVOID MappedSystemVa;
    PVOID StartVa;
    ULONG ByteCount;
    ULONG ByteOffset;
} MDL, *PMDL;

#define MDL_MAPPED_TO_SYSTEM_VA 0x0001
#define MDL_PAGES_LOCKED 0x0002
#define MDL_SOURCE_IS_NONPAGED_POOL 0x0004
#define MDL_MAPPED_TO_USER_VA 0x0008

typedef struct _IRP* PIRP;

typedef enum _LOCK_OPERATION { IoReadAccess, IoWriteAccess, IoModifyAccess } LOCK_OPERATION;
typedef enum _MEMORY_CACHING_TYPE { MmNonCached, MmCached, MmWriteCombined } MEMORY_CACHING_TYPE;
typedef enum _MM_PAGE_PRIORITY {
    LowPagePriority = 0,
    NormalPagePriority = 16,
    HighPagePriority = 32
} MM_PAGE_PRIORITY;

// Describes Length bytes at VirtualAddress. With Irp and SecondaryBuffer FALSE the MDL becomes
// the request's MdlAddress. NULL when Length is 0 or the memory is short.
PMDL IoAllocateMdl(PVOID VirtualAddress, ULONG Length, BOOLEAN SecondaryBuffer, BOOLEAN ChargeQuota,
                   PIRP Irp);
void IoFreeMdl(PMDL Mdl);
void MmBuildMdlForNonPagedPool(PMDL MemoryDescriptorList);
void MmProbeAndLockPages(PMDL MemoryDescriptorList, KPROCESSOR_MODE AccessMode,
                         LOCK_OPERATION Operation);
void MmUnlockPages(PMDL MemoryDescriptorList);
// KernelMode: the system address of the memory. UserMode: a new address of the same memory in
// the calling process; NULL when it cannot be mapped.
PVOID MmMapLockedPagesSpecifyCache(PMDL MemoryDescriptorList, KPROCESSOR_MODE AccessMode,
                                   MEMORY_CACHING_TYPE CacheType, PVOID RequestedAddress,
                                   ULONG BugCheckOnFailure, ULONG Priority);
void MmUnmapLockedPages(PVOID BaseAddress, PMDL MemoryDescriptorList);
PVOID MmGetSystemAddressForMdlSafe(PMDL Mdl, ULONG Priority);

inline PVOID MmGetMdlVirtualAddress(const MDL* Mdl)
{
    return (PVOID)((PCHAR)Mdl->StartVa + Mdl->ByteOffset);
}

inline ULONG MmGetMdlByteCount(const MDL* Mdl)
{
    return Mdl->ByteCount;
}
