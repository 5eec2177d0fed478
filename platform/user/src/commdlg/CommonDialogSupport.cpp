// The common dialogs' extended error, hook questions and filter lists.
#include "commdlg/CommonDialogSupport.h"

namespace platform::user {

namespace {

// These helpers carry the state and parsing that the dialogs share. The extended error is kept per
// thread, so dialogs on different threads do not overwrite each other's. A dialog asks the hook
// before showing anything, and the text helpers read caller memory within a given limit.
thread_local DWORD t_error = 0;

} // namespace

void SetCommDlgError(DWORD error)
{
    t_error = error;
}

HookOutcome AskCommonDialogHook(ShownDialog* record, CommonDialogResult* result)
{
    CommonDialogAnswer answer;
    if (TakeCommonDialogAnswer(record->kind, &answer)) {
        record->answered = true;
        *result = answer(*record);
        record->result = result->ok ? TRUE : FALSE;
        RecordShown(*record);
        return HookOutcome::Answered;
    }
    // In strict mode an unanswered dialog is reported and cancelled, so nothing waits for a user.
    if (StrictDialogs()) {
        *result = CommonDialogResult::Cancel();
        record->answered = false;
        record->result = FALSE;
        ReportUnanswered(*record);
        RecordShown(*record);
        return HookOutcome::Strict;
    }
    return HookOutcome::User;
}

std::wstring BoundedText(LPCWSTR text, size_t max)
{
    if (!text)
        return {};
    size_t length = 0;
    // The limit is tested before the character, so text[max] is not read.
    while (length < max && text[length])
        ++length;
    return std::wstring(text, length);
}

std::vector<std::pair<std::wstring, std::wstring>> ParseFilter(LPCWSTR filter)
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    if (!filter)
        return pairs;
    size_t at = 0;
    while (at < kMaxFilterChars && filter[at]) {
        std::wstring text = BoundedText(filter + at, kMaxFilterChars - at);
        at += text.size() + 1;
        // A text without a pattern after it ends the list and is dropped. For "Text\0*.txt\0\0",
        // at moves from 0 to 5 to 11, where the empty text ends the loop.
        if (at >= kMaxFilterChars || !filter[at])
            break;
        std::wstring pattern = BoundedText(filter + at, kMaxFilterChars - at);
        at += pattern.size() + 1;
        pairs.emplace_back(std::move(text), std::move(pattern));
    }
    return pairs;
}

} // namespace platform::user

DWORD CommDlgExtendedError()
{
    return platform::user::t_error;
}
