// The window layer in one include: windows, messages and queues, input, painting, and the
// resource part (strings, dialog and menu templates) when it is built.
#pragma once

#include "win32/input.h"
#include "win32/message.h"
#include "win32/paint.h"
#include "win32/window.h"

#if __has_include("win32/resource.h")
#include "win32/resource.h"
#endif
