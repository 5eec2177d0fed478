// Base types of the kernel layer: processor modes, IRQLs, doubly linked lists, counted strings,
// status blocks and the run-time library helpers the driver uses.
#pragma once

#include "wdm/ntstatus.h"
#include "win32/types.h"

#include <cstddef>
#include <cstring>

typedef char CCHAR;
typedef short CSHORT;
typedef wchar_t* PWSTR;
typedef const wchar_t* PCWSTR;
typedef void* PVOID;
typedef UCHAR* PUCHAR;
typedef USHORT* PUSHORT;
typedef LONG* PLONG;
typedef BOOLEAN* PBOOLEAN;
typedef ULONG_PTR KAFFINITY;
typedef LARGE_INTEGER PHYSICAL_ADDRESS;

// The interrupt request level of the running thread. Code at DISPATCH_LEVEL must not wait; the
// layer checks this and stops the process with a message when a wait is attempted there.
typedef UCHAR KIRQL;
typedef KIRQL* PKIRQL;
#define PASSIVE_LEVEL 0
#define APC_LEVEL 1
#define DISPATCH_LEVEL 2

typedef CCHAR KPROCESSOR_MODE;
#define KernelMode 0
#define UserMode 1

typedef struct _LIST_ENTRY {
    struct _LIST_ENTRY* Flink;
    struct _LIST_ENTRY* Blink;
} LIST_ENTRY, *PLIST_ENTRY;

typedef CHAR* PCHAR;
#define CONTAINING_RECORD(address, type, field) ((type*)((PCHAR)(address)-offsetof(type, field)))

inline void InitializeListHead(PLIST_ENTRY head)
{
    head->Flink = head->Blink = head;
}

inline BOOLEAN IsListEmpty(const LIST_ENTRY* head)
{
    return head->Flink == head;
}

// Unlinks entry; TRUE when the list is empty afterwards.
inline BOOLEAN RemoveEntryList(PLIST_ENTRY entry)
{
    PLIST_ENTRY next = entry->Flink;
    PLIST_ENTRY prev = entry->Blink;
    prev->Flink = next;
    next->Blink = prev;
    return prev == next;
}

inline PLIST_ENTRY RemoveHeadList(PLIST_ENTRY head)
{
    PLIST_ENTRY entry = head->Flink;
    RemoveEntryList(entry);
    return entry;
}

inline void InsertTailList(PLIST_ENTRY head, PLIST_ENTRY entry)
{
    PLIST_ENTRY last = head->Blink;
    entry->Flink = head;
    entry->Blink = last;
    last->Flink = entry;
    head->Blink = entry;
}

inline void InsertHeadList(PLIST_ENTRY head, PLIST_ENTRY entry)
{
    PLIST_ENTRY first = head->Flink;
    entry->Flink = first;
    entry->Blink = head;
    first->Blink = entry;
    head->Flink = entry;
}

// A counted wide string; Length and MaximumLength are in bytes of the platform's WCHAR.
typedef struct _UNICODE_STRING {
    USHORT Length;
    USHORT MaximumLength;
    PWSTR Buffer;
} UNICODE_STRING, *PUNICODE_STRING;
typedef const UNICODE_STRING* PCUNICODE_STRING;

typedef struct _IO_STATUS_BLOCK {
    union {
        NTSTATUS Status;
        PVOID Pointer;
    };
    ULONG_PTR Information;
} IO_STATUS_BLOCK, *PIO_STATUS_BLOCK;

#define RtlZeroMemory(Destination, Length) std::memset((void*)(Destination), 0, (Length))
#define RtlCopyMemory(Destination, Source, Length)                                                 \
    std::memcpy((void*)(Destination), (const void*)(Source), (Length))
#define RtlMoveMemory(Destination, Source, Length)                                                 \
    std::memmove((void*)(Destination), (const void*)(Source), (Length))
#define RtlFillMemory(Destination, Length, Fill) std::memset((void*)(Destination), (Fill), (Length))

// Points the string at a null-terminated source without copying it.
void RtlInitUnicodeString(PUNICODE_STRING DestinationString, PCWSTR SourceString);
// Frees a string whose buffer the kernel layer allocated (IoRegisterDeviceInterface), and
// leaves it empty.
void RtlFreeUnicodeString(PUNICODE_STRING UnicodeString);
// The Win32 error code that user mode reports for a status.
ULONG RtlNtStatusToDosError(NTSTATUS Status);
