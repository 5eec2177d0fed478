// The switch between the vectorised pixel kernels and their scalar twins.
//
// Every kernel with a vectorised form also has a scalar form that gives the same bytes. The fast
// forms run when the processor supports them and they are not forced off; setting the environment
// variable PIXLYNX_SCALAR_PIXELS to a non-empty value other than "0" forces the scalar forms from
// the start of the process (for the sanitizer runs), and SetFastPixelPaths switches at run time
// (for tests). Thread-safe; a frame being converted while the switch changes may mix both forms,
// which is harmless because they agree.
#pragma once

namespace pixlynx::pipeline {

// Turns the vectorised kernels on (when the processor has them) or forces the scalar ones.
void SetFastPixelPaths(bool enabled);

// Whether the vectorised kernels are allowed (not forced off).
bool FastPixelPathsEnabled();

// Whether the 16-byte integer kernels may run: allowed and supported by the processor.
bool UseSse2();

// Whether the kernels that shuffle bytes (interpolation output) may run.
bool UseSsse3();

} // namespace pixlynx::pipeline
