// CWaitCursor: shows the wait cursor for the lifetime of the object (see mfc/CCmdTarget.h,
// where it is declared beside CCmdTarget's BeginWaitCursor and EndWaitCursor, which share its
// per-thread count).
#pragma once

#include "mfc/CCmdTarget.h"
