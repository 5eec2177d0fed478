// The message boxes of the writers, shown through a hook that the window layer fills.
#pragma once

#include "win32/types.h"

#include <functional>
#include <string>

namespace writers {

// Message-box styles the writers ask for (the MB_ values of the window layer).
constexpr UINT kMessageBoxOk = 0x00000000;
constexpr UINT kMessageBoxIconError = 0x00000010;

// Shows text under caption; runs on the writer's thread and returns when the box is closed.
using MessageBoxHook =
    std::function<void(const std::wstring& text, const std::wstring& caption, UINT style)>;

// Installs the hook for the library this code is linked into (each library keeps its own);
// an empty function restores the default, which prints the message to standard error.
// Thread-safe.
void SetMessageBoxHook(MessageBoxHook hook);

// Shows a message through the hook. Thread-safe.
void ShowWriterMessage(const std::wstring& text, const std::wstring& caption, UINT style);

} // namespace writers
