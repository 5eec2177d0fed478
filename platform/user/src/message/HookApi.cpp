// WH_GETMESSAGE hooks: called for every message a thread of the process retrieves with PM_REMOVE.
#include "message/MessageDispatch.h"

#include "win32/error.h"
#include "win32/thread.h"

#include <algorithm>
#include <mutex>
#include <vector>

using namespace platform::user;

namespace {

// Keeps the registered message hooks in one locked list and runs them when a message is retrieved.
// Each retrieval copies the hooks that apply to its thread into a thread-local chain and calls the
// first; the others run only if each hook passes the call on with CallNextHookEx.
struct Hook {
    HHOOK handle;
    HOOKPROC proc;
    DWORD threadId; // 0: every thread
};

struct HookList {
    std::mutex lock;
    std::vector<Hook> hooks; // newest first
    uintptr_t nextHandle = 0x00030001;
};

HookList& Hooks()
{
    static HookList* list = new HookList;
    return *list;
}

// The hooks that apply to the calling thread, newest first; the chain a retrieval walks.
thread_local std::vector<Hook> t_chain;

// Past the end of the chain the result is 0, so the oldest hook can pass the call on like the
// others.
LRESULT CallFrom(size_t index, int code, WPARAM wParam, LPARAM lParam)
{
    if (index >= t_chain.size())
        return 0;
    return t_chain[index].proc(code, wParam, lParam);
}

} // namespace

void platform::user::CallGetMessageHooks(MSG* msg)
{
    // The hooks are copied and the lock released before one is called; the mutex is not recursive,
    // so a hook that adds or removes hooks would otherwise deadlock.
    std::vector<Hook> chain;
    {
        std::lock_guard guard(Hooks().lock);
        if (Hooks().hooks.empty())
            return;
        DWORD self = GetCurrentThreadId();
        for (auto& hook : Hooks().hooks) {
            if (!hook.threadId || hook.threadId == self)
                chain.push_back(hook);
        }
    }
    // A hook may retrieve messages itself and enter this function again, so the outer chain is put
    // aside and restored.
    auto saved = std::move(t_chain);
    t_chain = std::move(chain);
    CallFrom(0, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(msg));
    t_chain = std::move(saved);
}

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE /*hmod*/, DWORD dwThreadId)
{
    if (idHook != WH_GETMESSAGE || !lpfn) {
        SetLastError(lpfn ? ERROR_INVALID_PARAMETER : ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    std::lock_guard guard(Hooks().lock);
    auto handle = reinterpret_cast<HHOOK>(Hooks().nextHandle);
    Hooks().nextHandle += 2;
    Hooks().hooks.insert(Hooks().hooks.begin(), Hook{handle, lpfn, dwThreadId});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    std::lock_guard guard(Hooks().lock);
    if (std::erase_if(Hooks().hooks, [&](const Hook& hook) { return hook.handle == hhk; }) == 0) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam)
{
    // With the chain C, B, A, a call with B's handle runs A and one with A's handle returns 0.
    auto it = std::find_if(t_chain.begin(), t_chain.end(),
                           [&](const Hook& hook) { return hook.handle == hhk; });
    if (it == t_chain.end())
        return 0;
    return CallFrom(static_cast<size_t>(it - t_chain.begin()) + 1, nCode, wParam, lParam);
}
