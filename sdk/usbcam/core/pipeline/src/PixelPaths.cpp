// The switch between the vectorised pixel kernels and their scalar twins.
#include "pipeline/PixelPaths.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace pixlynx::pipeline {
namespace {

bool ScalarForcedByEnvironment()
{
    const char* value = std::getenv("PIXLYNX_SCALAR_PIXELS");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

std::atomic<bool>& FastFlag()
{
    static std::atomic<bool> flag{!ScalarForcedByEnvironment()};
    return flag;
}

bool CpuHasSse2()
{
#if defined(__x86_64__) || defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

bool CpuHasSsse3()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
#else
    return false;
#endif
}

} // namespace

void SetFastPixelPaths(bool enabled)
{
    FastFlag().store(enabled, std::memory_order_relaxed);
}

bool FastPixelPathsEnabled()
{
    return FastFlag().load(std::memory_order_relaxed);
}

bool UseSse2()
{
    return CpuHasSse2() && FastPixelPathsEnabled();
}

bool UseSsse3()
{
    return CpuHasSsse3() && FastPixelPathsEnabled();
}

} // namespace pixlynx::pipeline
