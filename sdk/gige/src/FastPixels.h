// The switch between the vectorised pixel kernels of the image algorithms and their scalar
// twins, which give the same bytes.
//
// The vectorised forms run when the processor has the instructions and they are not forced
// off: the environment variable NETLYNX_SCALAR_PIXELS set to a non-empty value other than "0"
// forces the scalar forms from the start of the process (for the sanitizer runs), and
// SetFastPixelPaths switches at run time (for tests and benchmarks). Thread-safe; a frame
// converted while the switch changes may mix both forms, which agree.
#pragma once

namespace netlynx::pixels {

void SetFastPixelPaths(bool enabled);
bool FastPixelPathsEnabled();

// 16-byte integer kernels (every x86-64 processor has them), when allowed.
bool UseSse2();
// Kernels that shuffle bytes between blue-green-red pixels and planes, when allowed and
// supported by the processor.
bool UseSsse3();

} // namespace netlynx::pixels
