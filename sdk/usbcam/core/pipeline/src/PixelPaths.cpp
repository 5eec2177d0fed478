// The switch between the vectorised pixel kernels and their scalar twins.
#include "pipeline/PixelPaths.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace pixlynx::pipeline {
namespace {

// Picks the highest level of pixel kernel that may run: the lowest of a limit set at run time, a
// cap from the environment and what the processor supports. Environment and processor are read
// once, on first use, so later changes to the variables have no effect. The limit is atomic and
// can change between two queries. Levels are compared by value, so the enumerators must stay in
// ascending order of capability.
bool EnvironmentFlag(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

PixelPathLevel EnvironmentCap()
{
    // Tested first, so the scalar flag wins when both are set.
    if (EnvironmentFlag("PIXLYNX_SCALAR_PIXELS")) {
        return PixelPathLevel::Scalar;
    }
    if (EnvironmentFlag("PIXLYNX_SSE2_PIXELS")) {
        return PixelPathLevel::Sse2;
    }
    return PixelPathLevel::Avx2;
}

PixelPathLevel ProcessorLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) {
        return PixelPathLevel::Avx2;
    }
    if (__builtin_cpu_supports("ssse3")) {
        return PixelPathLevel::Ssse3;
    }
#if defined(__x86_64__) || defined(__SSE2__)
    return PixelPathLevel::Sse2;
#else
    return __builtin_cpu_supports("sse2") ? PixelPathLevel::Sse2 : PixelPathLevel::Scalar;
#endif
#else
    return PixelPathLevel::Scalar;
#endif
}

// The highest level allowed by the environment and the processor, fixed for the process.
PixelPathLevel Ceiling()
{
    static const PixelPathLevel ceiling = std::min(EnvironmentCap(), ProcessorLevel());
    return ceiling;
}

std::atomic<PixelPathLevel>& Limit()
{
    static std::atomic<PixelPathLevel> limit{PixelPathLevel::Avx2};
    return limit;
}

bool AtLeast(PixelPathLevel level)
{
    return ActivePixelPathLevel() >= level;
}

} // namespace

void SetPixelPathLimit(PixelPathLevel level)
{
    Limit().store(level, std::memory_order_relaxed);
}

void SetFastPixelPaths(bool enabled)
{
    // Enabling only lifts the run-time limit; Ceiling still holds the level down.
    SetPixelPathLimit(enabled ? PixelPathLevel::Avx2 : PixelPathLevel::Scalar);
}

PixelPathLevel ActivePixelPathLevel()
{
    // Taken afresh on each query, so a new limit applies from the next one.
    return std::min(Limit().load(std::memory_order_relaxed), Ceiling());
}

bool FastPixelPathsEnabled()
{
    return AtLeast(PixelPathLevel::Sse2);
}

bool UseSse2()
{
    return AtLeast(PixelPathLevel::Sse2);
}

bool UseSsse3()
{
    return AtLeast(PixelPathLevel::Ssse3);
}

bool UseAvx2()
{
    return AtLeast(PixelPathLevel::Avx2);
}

} // namespace pixlynx::pipeline
