// The window layer in one include: windows, messages and queues, input, painting, resources,
// dialogs, menus, the standard controls and the clipboard.
#pragma once

#include "win32/clipboard.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/input.h"
#include "win32/menu.h"
#include "win32/message.h"
#include "win32/paint.h"
#include "win32/resource.h"
#include "win32/sysparams.h"
#include "win32/window.h"
