// The writers' message boxes.
#include "writers/WriterMessages.h"

#include "core/StringConv.h"

#include <cstdio>
#include <mutex>

namespace writers {

namespace {

// Passes a message to the installed hook, or prints it to stderr when there is none; the mutex
// guards the hook against a change during the copy.
std::mutex g_hookMutex;
MessageBoxHook g_hook;

} // namespace

void SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

void ShowWriterMessage(const std::wstring& text, const std::wstring& caption, UINT style)
{
    MessageBoxHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        // Copied so the hook runs unlocked and may itself call SetMessageBoxHook without deadlock.
        hook = g_hook;
    }
    if (hook) {
        hook(text, caption, style);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", platform::core::WideToUtf8(caption).c_str(),
                 platform::core::WideToUtf8(text).c_str());
}

} // namespace writers
