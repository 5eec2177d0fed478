// Threads of the kernel subset: creation, identity, exit codes, priorities and Sleep.
// Threads end cooperatively by returning from their start routine; nothing terminates a thread.
#pragma once

#include "win32/error.h"
#include "win32/handle.h"
#include "win32/types.h"

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
#define STILL_ACTIVE 259

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// Starts a thread running lpStartAddress(lpParameter). The handle is signalled when the thread
// ends; closing it while the thread runs detaches the thread, which runs on. dwStackSize is a
// minimum (0 for the default). With CREATE_SUSPENDED the routine starts at ResumeThread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId);
// The same as CreateThread, in the C runtime's shape; 0 on failure.
uintptr_t _beginthreadex(void* security, unsigned stack_size,
                         unsigned(WINAPI* start_address)(void*), void* arglist, unsigned initflag,
                         unsigned* thrdaddr);
// Decrements the suspend count and returns the previous one; (DWORD)-1 on failure.
DWORD ResumeThread(HANDLE hThread);

// Thread ids are unique for the life of the process and never 0.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// Pseudo handles that name the calling thread or process in the functions that take them.
// Waiting on either can only time out, since neither ends while the caller waits.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();

// STILL_ACTIVE while the thread runs, then the start routine's return value.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
// Priorities are checked and recorded; scheduling is left to the system.
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);

// Suspends the calling thread; Sleep(0) gives up the rest of its time slice.
void Sleep(DWORD dwMilliseconds);
