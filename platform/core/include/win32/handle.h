// Closing kernel handles.
#pragma once

#include "win32/types.h"

// Closes a handle from the process-wide table; FALSE with ERROR_INVALID_HANDLE for a handle
// that names nothing.
BOOL CloseHandle(HANDLE hObject);
