// The switch between the vectorised and the scalar pixel kernels.
#include "FastPixels.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace netlynx::pixels {
namespace {

// Holds one process-wide flag that decides whether vectorised kernels may run. Its first use reads
// the environment, and later calls of the setter replace that value. The Use functions combine the
// flag with what the processor offers.
std::atomic<bool>& Allowed()
{
    static std::atomic<bool> allowed{[] {
        const char* forced = std::getenv("NETLYNX_SCALAR_PIXELS");
        return forced == nullptr || *forced == '\0' || std::string_view(forced) == "0";
    }()};
    return allowed;
}

} // namespace

void SetFastPixelPaths(bool enabled)
{
    Allowed().store(enabled, std::memory_order_relaxed);
}

bool FastPixelPathsEnabled()
{
    return Allowed().load(std::memory_order_relaxed);
}

bool UseSse2()
{
#if defined(__x86_64__)
    return FastPixelPathsEnabled();
#else
    return false;
#endif
}

bool UseSsse3()
{
#if defined(__x86_64__)
    // The processor is asked once, but the flag is read on each call, so switching at run time
    // still works.
    static const bool present = __builtin_cpu_supports("ssse3");
    return present && FastPixelPathsEnabled();
#else
    return false;
#endif
}

} // namespace netlynx::pixels
