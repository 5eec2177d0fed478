// Processes: starting programs, waiting for them and reading their exit codes, the start-up
// information of the calling process, and what the system runs on.
//
// CreateProcess starts the program directly, never through a shell: the command line is cut
// into arguments by the Windows rules (blanks and tabs separate; double quotes group, and two
// quotes inside a group give one literal quote; 2n backslashes before a quote give n
// backslashes and the quote groups, 2n + 1 give n and a literal quote; other backslashes stand
// as written; the first argument, the program, ends at its closing quote or first blank and
// keeps its backslashes), so the metacharacters of a shell mean nothing.
// The program is lpApplicationName when given (the command line then only supplies the
// arguments, its first one included), else the first argument; a name with a '/' is taken as
// it is, relative to the caller's current folder, a bare name is looked for in the program
// folder, the current folder and the folders of PATH. Errors: ERROR_FILE_NOT_FOUND for a
// missing program, ERROR_ACCESS_DENIED for one that may not be run, ERROR_BAD_EXE_FORMAT for a
// file that is not a program, ERROR_DIRECTORY for a current folder that does not exist,
// ERROR_INVALID_PARAMETER for an empty command line.
//
// The new process keeps the caller's standard input, output and error and, unless
// lpEnvironment gives one (a block of "name=value" texts ended by an empty one, UTF-8, or
// wide with CREATE_UNICODE_ENVIRONMENT), its environment. Kernel handles are objects of one
// process here, so bInheritHandles passes nothing on; priority classes, window and console
// flags and the STARTUPINFO fields are accepted and have no effect.
//
// The process handle and the thread handle both name the new process: each is signalled, for
// good, when it ends, and GetExitCodeProcess then gives its exit status (128 + the signal's
// number when a signal ended it). Close both; the process runs on when they are closed.
// All functions are thread-safe.
#pragma once

#include "win32/thread.h" // STILL_ACTIVE
#include "win32/types.h"

#include <string>
#include <vector>

#define NORMAL_PRIORITY_CLASS 0x00000020
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define CREATE_NO_WINDOW 0x08000000

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESTDHANDLES 0x00000100

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF

typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

typedef struct _SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

// lpCommandLine is UTF-8 text (CreateProcessA) or wide text (CreateProcessW); the caller's
// buffer is not changed. lpCurrentDirectory NULL keeps the caller's current folder.
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                    LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                    DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                    LPSTARTUPINFOA lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                    LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                    DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                    LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);

// STILL_ACTIVE while the process runs, then its exit status.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);

// The calling process's start-up information: cb set, every other field zero (no start-up
// flags: the program was not started with a show-window setting).
void GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo);
void GetStartupInfoW(LPSTARTUPINFOW lpStartupInfo);

// What the system runs on; the architecture is the machine's own, whatever the calling
// program was built for. GetSystemInfo gives the same here.
void GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo);
void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);

namespace platform::core {
// The arguments of a command line by the rules above.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);
// An argument as a command line carries it whole: as it is when it has no blank, tab or quote,
// else in quotes with its quotes and the backslashes before them escaped, so that
// SplitCommandLine gives it back unchanged (as any argument but the first).
std::wstring QuoteArgument(const std::wstring& argument);
} // namespace platform::core

#ifdef WIN32_TCHAR_IS_CHAR
#define CreateProcess CreateProcessA
#define GetStartupInfo GetStartupInfoA
typedef STARTUPINFOA STARTUPINFO;
typedef LPSTARTUPINFOA LPSTARTUPINFO;
#else
#define CreateProcess CreateProcessW
#define GetStartupInfo GetStartupInfoW
typedef STARTUPINFOW STARTUPINFO;
typedef LPSTARTUPINFOW LPSTARTUPINFO;
#endif
