// The kernel interface a driver is written against.
#pragma once

#include "wdm/io.h"
#include "wdm/ke.h"
#include "wdm/mm.h"
#include "wdm/ntdef.h"
#include "wdm/ntstatus.h"
#include "win32/winioctl.h"
