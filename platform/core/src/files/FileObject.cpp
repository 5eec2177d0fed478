// The defaults of the file object base: what a device without a file position answers.
#include "core/FileObject.h"

#include "win32/error.h"

namespace platform::core {

FileObject::~FileObject() = default;

DWORD FileObject::Seek(LONGLONG, DWORD, ULONGLONG*)
{
    return ERROR_INVALID_FUNCTION;
}

DWORD FileObject::GetSize(ULONGLONG*)
{
    return ERROR_INVALID_FUNCTION;
}

DWORD FileObject::SetEndOfFile()
{
    return ERROR_INVALID_FUNCTION;
}

DWORD FileObject::Flush()
{
    return ERROR_INVALID_FUNCTION;
}

DWORD FileObject::DeviceControl(DWORD, const void*, DWORD, void*, DWORD, DWORD* returned)
{
    *returned = 0;
    return ERROR_INVALID_FUNCTION;
}

} // namespace platform::core
