// Compiling part of a source for an instruction set that the processor may lack: every function
// defined between a BEGIN macro and PIXLYNX_TARGET_END is compiled for that set, and runs only
// when the pixel paths allow it (pipeline/PixelPaths.h). Include the standard and system headers
// the source needs before the BEGIN macro, so that their inline functions keep the base set.
#pragma once

#if defined(__clang__)
#define PIXLYNX_TARGET_SSSE3_BEGIN                                                                 \
    _Pragma("clang attribute push(__attribute__((target(\"ssse3\"))), apply_to = function)")
#define PIXLYNX_TARGET_AVX2_BEGIN                                                                  \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define PIXLYNX_TARGET_END _Pragma("clang attribute pop")
#else
#define PIXLYNX_TARGET_SSSE3_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"ssse3\")")
#define PIXLYNX_TARGET_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define PIXLYNX_TARGET_END _Pragma("GCC pop_options")
#endif
