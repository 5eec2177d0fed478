// The per-thread last-error value and the errno mapping.
#include "win32/error.h"

#include <cerrno>

namespace {
// Each thread has its own copy, so a failure on one thread does not overwrite the code another is
// about to read.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return t_lastError;
}

// A read leaves the value in place, so an old code stays until the next call here.
void SetLastError(DWORD dwErrCode)
{
    t_lastError = dwErrCode;
}

namespace platform::core {

// Several errno values share one code, so the mapping cannot be reversed. A new label must differ
// in number from those present, since some errno names are aliases, as EAGAIN and EWOULDBLOCK are
// on Linux.
DWORD ErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT: // the user's quota
    case EFBIG:  // the file-size limit of the process
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Takes the errno value as an argument, so save errno before calls that may change it.
DWORD SetLastErrorFromErrno(int err)
{
    DWORD code = ErrorFromErrno(err);
    SetLastError(code);
    return code;
}

} // namespace platform::core
