// Pool blocks, memory descriptor lists and the mapping of locked memory into the process.
#include "KernelInternal.h"
#include "wdm/KernelHost.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Hands out pool memory from the heap or, for large blocks, from shared page mappings, and records
// each block by its start address in one locked table. Freeing looks the block up there, drops the
// dispatcher objects bound inside it and then releases the memory. An MDL merely describes an
// address range, and its flags tell whether it may be mapped. A user-mode mapping of a large block
// is a second view of the same pages, while other memory is mapped at its own address; both kinds
// are recorded so that unmapping can find them.
constexpr SIZE_T kPageSize = 4096;
// Blocks from this size on get pages of their own (mappable a second time, with a guard page).
constexpr SIZE_T kPagedBlockThreshold = 64 * 1024;

// Needs no power of two as unit: 70000 with 4096 gives 73728, which is 18 pages, and a value
// already a multiple stays as it is.
SIZE_T RoundUp(SIZE_T value, SIZE_T unit)
{
    return (value + unit - 1) / unit * unit;
}

struct PoolBlock {
    SIZE_T size;
    ULONG tag;
    char* pagesBase; // the mapping for page blocks, null for heap blocks
    // Leaves out the guard page, so unmapping the block has to add kPageSize.
    SIZE_T pagesBytes;
};

struct UserMapping {
    char* aliasBase; // null when the mapping is the memory's own address
    SIZE_T aliasBytes;
    PMDL mdl;
};

class Pool {
public:
    void* Allocate(POOL_TYPE type, SIZE_T size, ULONG tag)
    {
        {
            std::lock_guard lock(m_lock);
            // The hook runs with the pool lock held, so it must not call back into the pool.
            // Returning true makes this allocation fail.
            if (m_failureHook && m_failureHook(type, size, tag)) {
                return nullptr;
            }
        }
        PoolBlock block{size, tag, nullptr, 0};
        char* memory = nullptr;
        if (size >= kPagedBlockThreshold) {
            memory = AllocatePages(size, &block);
        } else {
            // A request for 0 bytes still gets a distinct non-null pointer, recorded with size 0.
            memory = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
        }
        if (memory == nullptr) {
            return nullptr;
        }
        std::lock_guard lock(m_lock);
        m_blocks[memory] = block;
        m_bytesInUse += size;
        return memory;
    }

    void Free(void* memory)
    {
        PoolBlock block;
        {
            std::lock_guard lock(m_lock);
            auto it = m_blocks.find(static_cast<char*>(memory));
            // Catches a second free of the same block as well as a pointer into the middle of one.
            if (it == m_blocks.end()) {
                KeBugCheckEx(BAD_POOL_CALLER, 7, reinterpret_cast<ULONG_PTR>(memory), 0, 0);
            }
            block = it->second;
            // The entry goes before the memory does; otherwise another thread could be given the
            // same address and have its new entry erased.
            m_blocks.erase(it);
            m_bytesInUse -= block.size;
        }
        // Done while the memory is still reserved, so an event created in a new block at this
        // address cannot lose its binding. It also runs outside the pool lock.
        platform::wdm::internal::ReleaseDispatcherObjectsIn(memory, block.size);
        if (block.pagesBase != nullptr) {
            munmap(block.pagesBase, block.pagesBytes + kPageSize);
        } else {
            std::free(memory);
        }
    }

    // Matches the exact start address; a pointer inside a block gives 0.
    SIZE_T BlockSize(const void* memory)
    {
        std::lock_guard lock(m_lock);
        auto it = m_blocks.find(static_cast<char*>(const_cast<void*>(memory)));
        return it == m_blocks.end() ? 0 : it->second.size;
    }

    // The page block holding [address, address + length), or null.
    bool FindPageBlock(const void* address, SIZE_T length, PoolBlock* found)
    {
        std::lock_guard lock(m_lock);
        // Finds the first block starting above the address, so the one before it is the only
        // candidate. With blocks at 0x10000 and 0x40000, address 0x40010 steps back to 0x40000,
        // and an address below 0x10000 has no candidate.
        auto it = m_blocks.upper_bound(static_cast<char*>(const_cast<void*>(address)));
        if (it == m_blocks.begin()) {
            return false;
        }
        --it;
        const char* begin = it->first;
        const char* end = begin + it->second.size;
        auto* target = static_cast<const char*>(address);
        // Heap blocks are refused because they have no mapping of their own to duplicate, and the
        // whole range must lie inside the block.
        if (it->second.pagesBase == nullptr || target < begin || target + length > end) {
            return false;
        }
        *found = it->second;
        return true;
    }

    void AddMapping(void* userAddress, UserMapping mapping)
    {
        std::lock_guard lock(m_lock);
        m_mappings[userAddress] = mapping;
    }

    bool RemoveMapping(void* userAddress, PMDL mdl, UserMapping* removed)
    {
        std::lock_guard lock(m_lock);
        auto it = m_mappings.find(userAddress);
        // The MDL must be the one that made the mapping, so an address paired with another MDL
        // removes nothing.
        if (it == m_mappings.end() || it->second.mdl != mdl) {
            return false;
        }
        *removed = it->second;
        m_mappings.erase(it);
        return true;
    }

    platform::wdm::PoolStatistics Statistics()
    {
        std::lock_guard lock(m_lock);
        return platform::wdm::PoolStatistics{m_blocks.size(), m_bytesInUse, m_mappings.size()};
    }

    // An empty hook turns failure injection off, since Allocate tests it before calling.
    void SetFailureHook(platform::wdm::PoolFailureHook hook)
    {
        std::lock_guard lock(m_lock);
        m_failureHook = std::move(hook);
    }

private:
    // Whole pages, shared so that they can be mapped again, and a guard page after them; the
    // block ends at the guard page (rounded to 16 bytes), so running past it faults.
    static char* AllocatePages(SIZE_T size, PoolBlock* block)
    {
        SIZE_T pagesBytes = RoundUp(size, kPageSize);
        // The mapping has to be shared: MmMapLockedPagesSpecifyCache duplicates it with mremap,
        // and both views must show the same memory.
        void* base = mmap(nullptr, pagesBytes + kPageSize, PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            return nullptr;
        }
        char* pages = static_cast<char*>(base);
        mprotect(pages + pagesBytes, kPageSize, PROT_NONE);
        block->pagesBase = pages;
        block->pagesBytes = pagesBytes;
        // For 70000 bytes the mapping has 73728, so the block starts 3728 bytes in and its end
        // touches the guard page. For 70001 bytes the size rounds to 70016, which leaves 15 bytes
        // before the guard.
        return pages + (pagesBytes - RoundUp(size, 16));
    }

    std::mutex m_lock;
    std::map<char*, PoolBlock> m_blocks;
    std::map<void*, UserMapping> m_mappings;
    SIZE_T m_bytesInUse = 0;
    platform::wdm::PoolFailureHook m_failureHook;
};

Pool& ThePool()
{
    static Pool* pool = new Pool; // lives to the end of the process
    return *pool;
}

} // namespace

namespace platform::wdm {

PoolStatistics GetPoolStatistics()
{
    return ThePool().Statistics();
}

void SetPoolFailureHook(PoolFailureHook hook)
{
    ThePool().SetFailureHook(std::move(hook));
}

} // namespace platform::wdm

namespace platform::wdm::internal {

SIZE_T PoolBlockSize(const void* block)
{
    return ThePool().BlockSize(block);
}

} // namespace platform::wdm::internal

PVOID ExAllocatePoolWithTag(POOL_TYPE PoolType, SIZE_T NumberOfBytes, ULONG Tag)
{
    return ThePool().Allocate(PoolType, NumberOfBytes, Tag);
}

PVOID ExAllocatePool(POOL_TYPE PoolType, SIZE_T NumberOfBytes)
{
    return ThePool().Allocate(PoolType, NumberOfBytes, 0);
}

void ExFreePool(PVOID P)
{
    // Null is not accepted as a harmless free; it stops the process before the table is searched.
    if (P == nullptr) {
        KeBugCheckEx(BAD_POOL_CALLER, 0, 0, 0, 0);
    }
    ThePool().Free(P);
}

// The tag is not compared with the one given at allocation.
void ExFreePoolWithTag(PVOID P, ULONG Tag)
{
    UNREFERENCED_PARAMETER(Tag);
    ExFreePool(P);
}

// Describes the range without touching or locking it. A zero length gives null, the same result as
// a failed allocation.
PMDL IoAllocateMdl(PVOID VirtualAddress, ULONG Length, BOOLEAN SecondaryBuffer, BOOLEAN ChargeQuota,
                   PIRP Irp)
{
    UNREFERENCED_PARAMETER(ChargeQuota);
    if (Length == 0) {
        return nullptr;
    }
    auto* mdl = static_cast<PMDL>(std::calloc(1, sizeof(MDL)));
    if (mdl == nullptr) {
        return nullptr;
    }
    auto address = reinterpret_cast<ULONG_PTR>(VirtualAddress);
    mdl->Size = static_cast<CSHORT>(sizeof(MDL));
    // Splits the address into page and offset: 0x12345 becomes StartVa 0x12000 and ByteOffset
    // 0x345. MmGetMdlVirtualAddress adds them together again.
    mdl->StartVa = reinterpret_cast<PVOID>(address & ~(ULONG_PTR)(kPageSize - 1));
    mdl->ByteOffset = static_cast<ULONG>(address & (kPageSize - 1));
    mdl->ByteCount = Length;
    if (Irp != nullptr) {
        // A primary MDL becomes the head of the request's list. A secondary one is appended at the
        // tail, or becomes the head when the list is empty.
        if (!SecondaryBuffer) {
            Irp->MdlAddress = mdl;
        } else {
            PMDL last = Irp->MdlAddress;
            while (last != nullptr && last->Next != nullptr) {
                last = last->Next;
            }
            if (last != nullptr) {
                last->Next = mdl;
            } else {
                Irp->MdlAddress = mdl;
            }
        }
    }
    return mdl;
}

// Frees the descriptor alone. It neither unlocks pages nor unlinks the MDL from a request, so the
// caller handles both, as FinishDeviceControlBuffers does.
void IoFreeMdl(PMDL Mdl)
{
    std::free(Mdl);
}

// The flag set here lets the MDL be mapped without MmProbeAndLockPages.
void MmBuildMdlForNonPagedPool(PMDL MemoryDescriptorList)
{
    MemoryDescriptorList->MdlFlags |= MDL_SOURCE_IS_NONPAGED_POOL;
    MemoryDescriptorList->MappedSystemVa = MmGetMdlVirtualAddress(MemoryDescriptorList);
}

// Locking amounts to this flag, which MmMapLockedPagesSpecifyCache requires and
// FinishDeviceControlBuffers checks before unlocking.
void MmProbeAndLockPages(PMDL MemoryDescriptorList, KPROCESSOR_MODE AccessMode,
                         LOCK_OPERATION Operation)
{
    UNREFERENCED_PARAMETER(AccessMode);
    UNREFERENCED_PARAMETER(Operation);
    MemoryDescriptorList->MdlFlags |= MDL_PAGES_LOCKED;
}

void MmUnlockPages(PMDL MemoryDescriptorList)
{
    MemoryDescriptorList->MdlFlags &= ~MDL_PAGES_LOCKED;
}

// Falls back to the memory's own address when no system address was recorded, since drivers and
// callers share one address space.
PVOID MmGetSystemAddressForMdlSafe(PMDL Mdl, ULONG Priority)
{
    UNREFERENCED_PARAMETER(Priority);
    if (Mdl->MappedSystemVa != nullptr) {
        return Mdl->MappedSystemVa;
    }
    return MmGetMdlVirtualAddress(Mdl);
}

PVOID MmMapLockedPagesSpecifyCache(PMDL MemoryDescriptorList, KPROCESSOR_MODE AccessMode,
                                   MEMORY_CACHING_TYPE CacheType, PVOID RequestedAddress,
                                   ULONG BugCheckOnFailure, ULONG Priority)
{
    UNREFERENCED_PARAMETER(CacheType);
    UNREFERENCED_PARAMETER(RequestedAddress);
    UNREFERENCED_PARAMETER(BugCheckOnFailure);
    UNREFERENCED_PARAMETER(Priority);
    PMDL mdl = MemoryDescriptorList;
    // The MDL must have been locked or built for non-paged pool before it can be mapped.
    if ((mdl->MdlFlags & (MDL_SOURCE_IS_NONPAGED_POOL | MDL_PAGES_LOCKED)) == 0) {
        KeBugCheckEx(BAD_POOL_CALLER, 0x40, reinterpret_cast<ULONG_PTR>(mdl), 0, 0);
    }
    PVOID address = MmGetMdlVirtualAddress(mdl);
    // Kernel mappings are not recorded; MmUnmapLockedPages recognises them by their address.
    if (AccessMode == KernelMode) {
        return address;
    }
    PoolBlock block{};
    if (!ThePool().FindPageBlock(address, mdl->ByteCount, &block)) {
        // Memory outside a page block is used in place. The null alias tells the unmap step that
        // there is nothing to release.
        ThePool().AddMapping(address, UserMapping{nullptr, 0, mdl});
        return address;
    }
    // An old size of 0 makes mremap leave the shared mapping in place and create a second one of
    // the same pages. The length excludes the guard page.
    void* alias = mremap(block.pagesBase, 0, block.pagesBytes, MREMAP_MAYMOVE);
    if (alias == MAP_FAILED) {
        return nullptr;
    }
    // The alias starts at the page base, so the block's offset is added back: memory 3728 bytes
    // into the original is 3728 bytes into the alias.
    char* user = static_cast<char*>(alias) + (static_cast<char*>(address) - block.pagesBase);
    ThePool().AddMapping(user, UserMapping{static_cast<char*>(alias), block.pagesBytes, mdl});
    return user;
}

void MmUnmapLockedPages(PVOID BaseAddress, PMDL MemoryDescriptorList)
{
    UserMapping mapping{};
    if (!ThePool().RemoveMapping(BaseAddress, MemoryDescriptorList, &mapping)) {
        if (BaseAddress == MmGetMdlVirtualAddress(MemoryDescriptorList)) {
            return; // a kernel-mode mapping is the memory's own address
        }
        KeBugCheckEx(BAD_POOL_CALLER, 0x41, reinterpret_cast<ULONG_PTR>(BaseAddress), 0, 0);
    }
    if (mapping.aliasBase != nullptr) {
        // Unmaps from the alias base over its whole length, because BaseAddress may point partway
        // into it.
        munmap(mapping.aliasBase, mapping.aliasBytes);
    }
}
