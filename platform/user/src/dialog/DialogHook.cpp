// The dialog hook: registered answers, strict mode and the record of what was shown.
#include "dialog/DialogInternal.h"
#include "dialog/DialogNavigation.h"

#include "controls/Control.h"

#include "core/StringConv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace platform::user {

namespace {

// Holds scripted answers for dialogs, message boxes, popup menus and common dialogs, along with a
// strict flag and a list of what was shown. The Answer functions append to queues, the Take
// functions copy out the earliest matching entry that has showings left, and RecordShown appends
// to the list that ShownDialogs returns as a copy. All of this state sits in one process-wide Hook
// guarded by its mutex. Answers are callables that are handed out and not run here, so the lock is
// not held on their behalf while they run.
template <class Answer>
struct Entry {
    Answer answer;
    // A positive count drops by one at each take and the entry is erased at zero; a negative count
    // is never lowered. An entry registered with 0 is skipped and stays queued until a reset.
    int remaining; // kAlways: every showing
};

// Serves entries in registration order: with A registered for 2 showings and then B for 1, four
// calls give A, A, B and false. The caller must hold the hook's lock, and *out stays untouched on
// false.
template <class Answer>
bool TakeFrom(std::deque<Entry<Answer>>& entries, Answer* out)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->remaining == 0)
            continue;
        *out = it->answer;
        // Erasing destroys the entry and invalidates the iterator, so the answer is copied out
        // first and the loop returns straight afterwards.
        if (it->remaining > 0 && --it->remaining == 0)
            entries.erase(it);
        return true;
    }
    return false;
}

// A non-empty LUMIVUE_STRICT_DIALOGS decides alone, and just the exact text "0" turns strict mode
// off, so "false" turns it on. Otherwise strict mode is on when nobody could see a dialog.
bool DefaultStrict()
{
    const char* strict = std::getenv("LUMIVUE_STRICT_DIALOGS");
    if (strict && *strict)
        return std::strcmp(strict, "0") != 0;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Comparing the first nine characters also accepts the platform name followed by options, as
    // in "offscreen:option".
    if (platform && std::strncmp(platform, "offscreen", 9) == 0)
        return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A display variable that is set but empty counts as unset.
    return !(display && *display) && !(wayland && *wayland);
}

struct Hook {
    std::mutex lock;
    // Read from the environment once, when the hook is first used; later changes to the variables
    // have no effect.
    bool strict = DefaultStrict();
    // Paired with a template id or kAnyTemplate. One queue serves all templates, so registration
    // order decides between a specific entry and a wildcard.
    std::deque<std::pair<int, Entry<DialogAnswer>>> dialogs;
    std::deque<Entry<MessageBoxAnswer>> messageBoxes;
    std::deque<Entry<PopupMenuAnswer>> menus;
    std::map<ShownKind, std::deque<Entry<CommonDialogAnswer>>> common;
    std::vector<ShownDialog> shown;
};

Hook& TheHook()
{
    // Deliberately never deleted, so code that runs during static destruction can still reach the
    // hook.
    static Hook* hook = new Hook;
    return *hook;
}

const char* KindName(ShownKind kind)
{
    switch (kind) {
    case ShownKind::Dialog:
        return "dialog";
    case ShownKind::MessageBox:
        return "message box";
    case ShownKind::PopupMenu:
        return "popup menu";
    case ShownKind::OpenFile:
        return "open-file dialog";
    case ShownKind::SaveFile:
        return "save-file dialog";
    case ShownKind::Color:
        return "colour dialog";
    case ShownKind::Font:
        return "font dialog";
    case ShownKind::Print:
        return "print dialog";
    case ShownKind::Folder:
        return "folder browser";
    }
    return "dialog";
}

} // namespace

// The first control with the id wins. An empty result can mean either no such control or a control
// without text.
std::wstring ShownDialog::ControlText(int id) const
{
    for (const ShownControl& control : controls) {
        if (control.id == id)
            return control.text;
    }
    return {};
}

void AnswerDialog(int templateId, DialogAnswer answer, int times)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    hook.dialogs.push_back({templateId, Entry<DialogAnswer>{std::move(answer), times}});
}

void AnswerMessageBox(MessageBoxAnswer answer, int times)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    hook.messageBoxes.push_back({std::move(answer), times});
}

void AnswerPopupMenu(PopupMenuAnswer answer, int times)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    hook.menus.push_back({std::move(answer), times});
}

void AnswerCommonDialog(ShownKind kind, CommonDialogAnswer answer, int times)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    hook.common[kind].push_back({std::move(answer), times});
}

DialogAnswer PressButton(int id)
{
    return [id](HWND) { return id; };
}

MessageBoxAnswer ChooseButton(int id)
{
    return [id](const ShownDialog&) { return id; };
}

PopupMenuAnswer ChooseCommand(UINT id)
{
    return [id](const ShownDialog&) { return id; };
}

void SetStrictDialogs(bool strict)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    hook.strict = strict;
}

bool StrictDialogs()
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    return hook.strict;
}

std::vector<ShownDialog> ShownDialogs()
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    return hook.shown;
}

void ResetDialogHook()
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    hook.dialogs.clear();
    hook.messageBoxes.clear();
    hook.menus.clear();
    hook.common.clear();
    hook.shown.clear();
}

// The old strict setting is read before the body changes it. Queued answers and records are
// cleared and not saved, so a nested scope also wipes what the outer one registered.
DialogHookScope::DialogHookScope() : m_wasStrict(StrictDialogs())
{
    // The hook's mutex is not recursive, so these calls each lock it in turn instead of running
    // under one outer lock.
    ResetDialogHook();
    SetStrictDialogs(true);
}

DialogHookScope::~DialogHookScope()
{
    ResetDialogHook();
    SetStrictDialogs(m_wasStrict);
}

// Works as TakeFrom does, with a filter on the template. If a kAnyTemplate entry was queued before
// one for template 101, showing 101 uses the wildcard first.
bool TakeDialogAnswer(int templateId, DialogAnswer* answer)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    for (auto it = hook.dialogs.begin(); it != hook.dialogs.end(); ++it) {
        auto& [id, entry] = *it;
        if ((id != templateId && id != kAnyTemplate) || entry.remaining == 0)
            continue;
        *answer = entry.answer;
        if (entry.remaining > 0 && --entry.remaining == 0)
            hook.dialogs.erase(it);
        return true;
    }
    return false;
}

bool TakeMessageBoxAnswer(MessageBoxAnswer* answer)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    return TakeFrom(hook.messageBoxes, answer);
}

bool TakePopupMenuAnswer(PopupMenuAnswer* answer)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    return TakeFrom(hook.menus, answer);
}

bool TakeCommonDialogAnswer(ShownKind kind, CommonDialogAnswer* answer)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    auto it = hook.common.find(kind);
    // Looking up with find keeps a mere query from creating an empty queue for the kind.
    return it != hook.common.end() && TakeFrom(it->second, answer);
}

void RecordShown(const ShownDialog& shown)
{
    auto& hook = TheHook();
    std::lock_guard guard(hook.lock);
    hook.shown.push_back(shown);
}

// Takes direct children only, in Z order; the controls inside a child dialog are not listed.
std::vector<ShownControl> SnapshotControls(HWND dialog)
{
    std::vector<ShownControl> controls;
    for (HWND child : ChildrenInOrder(dialog)) {
        ShownControl control;
        control.id = GetDlgCtrlID(child);
        // Room for 63 characters and the terminator; the zeroed buffer yields an empty name if the
        // call fails.
        wchar_t className[64] = {};
        GetClassNameW(child, className, 64);
        control.className = className;
        control.text = WindowTextOf(child);
        control.style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        controls.push_back(std::move(control));
    }
    return controls;
}

// The text part appears only when there is text, for example: message box 0 "Save" ("Keep
// changes?") had no answer; ended with 2.
void ReportUnanswered(const ShownDialog& shown)
{
    std::string caption = core::WideToUtf8(shown.caption);
    std::string text = core::WideToUtf8(shown.text);
    std::fprintf(stderr, "user: dialog hook: %s %d \"%s\"%s%s%s %s; ended with %ld\n",
                 KindName(shown.kind), shown.templateId, caption.c_str(),
                 text.empty() ? "" : " (\"", text.c_str(), text.empty() ? "" : "\")",
                 shown.answered ? "stayed open after its answer" : "had no answer",
                 static_cast<long>(shown.result));
}

} // namespace platform::user
