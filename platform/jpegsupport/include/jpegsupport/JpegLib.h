// libjpeg's header beside the kernel types: its own INT32 (a long) would clash with ours, so
// it is told that the platform defines the fixed-size types already (as X11 does).
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <cstdio>

#ifndef XMD_H
#define XMD_H
#define LUMIVUE_DEFINED_XMD_H
#endif
#include <jpeglib.h>
#ifdef LUMIVUE_DEFINED_XMD_H
#undef XMD_H
#undef LUMIVUE_DEFINED_XMD_H
#endif
