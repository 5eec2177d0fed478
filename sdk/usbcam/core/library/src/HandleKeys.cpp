// Camera handle keys from one process-wide counter.
#include "HandleKeys.h"

#include <atomic>
#include <cstdint>

namespace pixlynx::library {
namespace {

std::atomic<uint32_t> g_lastKey{0};

} // namespace

HANDLE NextHandleKey()
{
    uint32_t last = g_lastKey.load();
    do {
        if (last == UINT32_MAX) {
            return nullptr;
        }
    } while (!g_lastKey.compare_exchange_weak(last, last + 1));
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(last + 1));
}

} // namespace pixlynx::library
