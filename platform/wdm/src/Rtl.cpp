// Run-time library helpers: counted strings, status translation, text helpers.
#include "KernelInternal.h"

#include "win32/error.h"
#include "win32/ioapiset.h"

#include <cwchar>
#include <cwctype>

// Provides counted-string setup and release, translation of NTSTATUS values to Win32 errors, and
// the text helpers that interface paths are built and compared with. A string set up here only
// points at the source, so the source must outlive it, and it must not go to RtlFreeUnicodeString,
// which returns the buffer to the pool.
void RtlInitUnicodeString(PUNICODE_STRING DestinationString, PCWSTR SourceString)
{
    size_t length = SourceString == nullptr ? 0 : std::wcslen(SourceString) * sizeof(WCHAR);
    DestinationString->Buffer = const_cast<PWSTR>(SourceString);
    DestinationString->Length = static_cast<USHORT>(length);
    DestinationString->MaximumLength =
        static_cast<USHORT>(SourceString == nullptr ? 0 : length + sizeof(WCHAR));
}

void RtlFreeUnicodeString(PUNICODE_STRING UnicodeString)
{
    if (UnicodeString->Buffer != nullptr) {
        ExFreePool(UnicodeString->Buffer);
    }
    // Clearing the fields makes a second call harmless, since a null buffer is skipped.
    UnicodeString->Buffer = nullptr;
    UnicodeString->Length = 0;
    UnicodeString->MaximumLength = 0;
}

// The table is searched for an exact match before the general rule applies. That matters for
// STATUS_PENDING, which counts as a success code but must give ERROR_IO_PENDING. Several statuses
// share one error, so the mapping cannot be reversed.
ULONG RtlNtStatusToDosError(NTSTATUS Status)
{
    struct Entry {
        NTSTATUS status;
        ULONG error;
    };
    static const Entry kTable[] = {
        {STATUS_SUCCESS, ERROR_SUCCESS},
        {STATUS_PENDING, ERROR_IO_PENDING},
        {STATUS_TIMEOUT, WAIT_TIMEOUT},
        {STATUS_BUFFER_OVERFLOW, ERROR_MORE_DATA},
        {STATUS_UNSUCCESSFUL, ERROR_GEN_FAILURE},
        {STATUS_NOT_IMPLEMENTED, ERROR_INVALID_FUNCTION},
        {STATUS_INVALID_HANDLE, ERROR_INVALID_HANDLE},
        {STATUS_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {STATUS_NO_SUCH_DEVICE, ERROR_FILE_NOT_FOUND},
        {STATUS_INVALID_DEVICE_REQUEST, ERROR_INVALID_FUNCTION},
        {STATUS_NO_MEMORY, ERROR_NOT_ENOUGH_MEMORY},
        {STATUS_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {STATUS_BUFFER_TOO_SMALL, ERROR_INSUFFICIENT_BUFFER},
        {STATUS_OBJECT_TYPE_MISMATCH, ERROR_INVALID_HANDLE},
        {STATUS_OBJECT_NAME_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {STATUS_OBJECT_NAME_COLLISION, ERROR_ALREADY_EXISTS},
        {STATUS_DELETE_PENDING, ERROR_ACCESS_DENIED},
        {STATUS_INSUFFICIENT_RESOURCES, ERROR_NO_SYSTEM_RESOURCES},
        {STATUS_DEVICE_NOT_READY, ERROR_NOT_READY},
        {STATUS_IO_TIMEOUT, ERROR_SEM_TIMEOUT},
        {STATUS_NOT_SUPPORTED, ERROR_NOT_SUPPORTED},
        {STATUS_CANCELLED, ERROR_OPERATION_ABORTED},
        {STATUS_DEVICE_DATA_ERROR, ERROR_CRC},
        {STATUS_DEVICE_NOT_CONNECTED, ERROR_DEVICE_NOT_CONNECTED},
        {STATUS_DEVICE_REMOVED, ERROR_DEV_NOT_EXIST},
        {STATUS_ACCESS_VIOLATION, ERROR_NOACCESS},
    };
    for (const Entry& entry : kTable) {
        if (entry.status == Status) {
            return entry.error;
        }
    }
    return NT_SUCCESS(Status) ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
}

namespace platform::wdm::internal {

// Changes only A to Z, so the result does not depend on the locale and other letters stay as they
// are.
std::wstring ToLowerAscii(std::wstring_view text)
{
    std::wstring lower(text);
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return lower;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && ToLowerAscii(a) == ToLowerAscii(b);
}

std::wstring GuidToString(const GUID& guid)
{
    // The text takes 38 characters: 32 hex digits, 4 hyphens and 2 braces. With the terminator
    // that is 39, which fits.
    wchar_t text[40];
    std::swprintf(text, 40, L"{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

} // namespace platform::wdm::internal
