// What the common dialogs share: their extended error, the dialog hook, filters.
#pragma once

#include "dialog/DialogInternal.h"

#include "win32/commdlg.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::user {

void SetCommDlgError(DWORD error);

enum class HookOutcome {
    Answered, // the hook answered: *result holds the answer
    Strict,   // strict mode without an answer: a cancel, recorded
    User,     // no answer: the dialog is for the user
};

// Asks the hook for an answer to the dialog described by record (which is recorded when the
// outcome is not User; the caller records User outcomes itself after the dialog).
HookOutcome AskCommonDialogHook(ShownDialog* record, CommonDialogResult* result);

// The (text, pattern) pairs of a filter list: texts separated by nulls, ended by an empty text.
// At most kMaxFilterChars characters are read.
inline constexpr size_t kMaxFilterChars = 32768;
std::vector<std::pair<std::wstring, std::wstring>> ParseFilter(LPCWSTR filter);
// A caller's string of at most max characters (without its terminator, if any within max).
std::wstring BoundedText(LPCWSTR text, size_t max);

} // namespace platform::user
