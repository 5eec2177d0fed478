// The switch between the vectorised pixel kernels and their scalar twins.
//
// Every kernel with a vectorised form also has a scalar form that gives the same bytes. The
// kernels come in levels: scalar, SSE2 (16-byte integer instructions), SSSE3 (byte shuffles) and
// AVX2 (32-byte integer instructions); a kernel runs the highest level that the processor
// supports and that is allowed, and falls back to the next lower form it has. Two environment
// variables cap the level for the whole process, read once at the first use: a non-empty value
// other than "0" in PIXLYNX_SCALAR_PIXELS allows only the scalar forms, and in
// PIXLYNX_SSE2_PIXELS only the scalar and SSE2 forms (for the sanitizer and test runs that force
// each path once). SetPixelPathLimit and SetFastPixelPaths change the allowed level at run time
// (for tests and benchmarks), never above the environment's cap. Thread-safe; a frame being
// converted while the level changes may mix forms, which is harmless because they agree.
#pragma once

namespace pixlynx::pipeline {

enum class PixelPathLevel {
    Scalar,
    Sse2,
    Ssse3,
    Avx2,
};

// Allows the kernels up to the level (then capped by the environment and the processor).
void SetPixelPathLimit(PixelPathLevel level);

// true allows every level (as SetPixelPathLimit(Avx2)); false forces the scalar forms.
void SetFastPixelPaths(bool enabled);

// The level the kernels run at now: the lowest of the limit, the environment's cap and what the
// processor supports.
PixelPathLevel ActivePixelPathLevel();

// Whether the vectorised kernels are allowed (the active level is above scalar).
bool FastPixelPathsEnabled();

// Whether the kernels of each level may run: allowed and supported by the processor.
bool UseSse2();
bool UseSsse3();
bool UseAvx2();

} // namespace pixlynx::pipeline
