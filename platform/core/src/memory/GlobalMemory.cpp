// Global memory blocks: a handle per block, its bytes, a lock count.
//
// A GMEM_FIXED block's handle is the address of its bytes; a moveable block's handle is a
// value of this table, never reused. Thread-safe.
#include "win32/error.h"
#include "win32/memory.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Keeps the process's blocks in one table behind one mutex. GlobalAlloc enters a block in two
// maps, by handle and by the address of its bytes; calls that take a handle use the first, and
// GlobalHandle goes back from an address through the second. Code that moves or frees the bytes
// must change both maps under the same lock.
constexpr uintptr_t kFirstMoveable = 0x000A0002;
constexpr SIZE_T kMaxBlock = SIZE_T(1) << 31;

struct Block {
    std::unique_ptr<BYTE[]> bytes;
    SIZE_T size = 0;
    bool fixed = false;
    int locks = 0;
};

struct BlockTable {
    std::mutex lock;
    std::map<uintptr_t, Block> blocks;
    std::map<const BYTE*, uintptr_t> byAddress;
    uintptr_t next = kFirstMoveable;
};

// The table is created on first use and never deleted, so calls made while static objects are
// being destroyed still find it.
BlockTable& Blocks()
{
    static BlockTable* table = new BlockTable;
    return *table;
}

uintptr_t Key(HGLOBAL handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}

// Storage of at least one byte, so that every block has an address.
std::unique_ptr<BYTE[]> NewBytes(SIZE_T size)
{
    // The nothrow form gives null on failure, which callers turn into ERROR_NOT_ENOUGH_MEMORY. The
    // trailing () zeroes the bytes, so a block starts cleared whatever the flags say.
    return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[size ? size : 1]());
}

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    if (dwBytes > kMaxBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block block;
    block.bytes = NewBytes(dwBytes);
    if (!block.bytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block.size = dwBytes;
    block.fixed = !(uFlags & GMEM_MOVEABLE);
    auto& table = Blocks();
    std::lock_guard guard(table.lock);
    const BYTE* address = block.bytes.get();
    // The first moveable block gets 0xA0002, the next 0xA0004. The address was read before the
    // block is moved into the map; moving the unique_ptr does not change it.
    uintptr_t handle = block.fixed ? reinterpret_cast<uintptr_t>(address) : table.next;
    if (!block.fixed)
        table.next += 2;
    table.byAddress[address] = handle;
    table.blocks[handle] = std::move(block);
    return reinterpret_cast<HGLOBAL>(handle);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT /*uFlags*/)
{
    if (dwBytes > kMaxBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto& table = Blocks();
    std::lock_guard guard(table.lock);
    auto it = table.blocks.find(Key(hMem));
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Block& block = it->second;
    if (block.fixed && block.locks > 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_ptr<BYTE[]> bytes = NewBytes(dwBytes);
    if (!bytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Growing from 100 to 300 bytes copies 100 and leaves the other 200 zero; shrinking to 40
    // copies 40.
    std::memcpy(bytes.get(), block.bytes.get(), std::min(block.size, dwBytes));
    // The old address must leave the map before the assignment below frees the bytes it points to.
    table.byAddress.erase(block.bytes.get());
    const BYTE* address = bytes.get();
    block.bytes = std::move(bytes);
    block.size = dwBytes;
    if (!block.fixed) {
        table.byAddress[address] = it->first;
        return hMem;
    }
    // A fixed block's handle is its address, which has moved.
    Block moved = std::move(block);
    // The contents were moved out first because erasing the entry destroys the object that block
    // refers to.
    table.blocks.erase(it);
    uintptr_t handle = reinterpret_cast<uintptr_t>(address);
    table.byAddress[address] = handle;
    table.blocks[handle] = std::move(moved);
    return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    auto& table = Blocks();
    std::lock_guard guard(table.lock);
    auto it = table.blocks.find(Key(hMem));
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++it->second.locks;
    return it->second.bytes.get();
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    auto& table = Blocks();
    std::lock_guard guard(table.lock);
    auto it = table.blocks.find(Key(hMem));
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // An unlock too many leaves the count at zero instead of making it negative.
    if (it->second.locks > 0)
        --it->second.locks;
    // After two locks, the first unlock returns TRUE and the second FALSE with ERROR_SUCCESS, so a
    // caller tells this FALSE from a failure by the last error.
    if (it->second.locks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    auto& table = Blocks();
    std::lock_guard guard(table.lock);
    auto it = table.blocks.find(Key(hMem));
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    if (!hMem)
        return nullptr;
    auto& table = Blocks();
    std::lock_guard guard(table.lock);
    auto it = table.blocks.find(Key(hMem));
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    table.byAddress.erase(it->second.bytes.get());
    table.blocks.erase(it);
    return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pMem)
{
    auto& table = Blocks();
    std::lock_guard guard(table.lock);
    // Only the exact start of a block is found; a pointer into its middle is not.
    auto it = table.byAddress.find(static_cast<const BYTE*>(pMem));
    if (it == table.byAddress.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<HGLOBAL>(it->second);
}
