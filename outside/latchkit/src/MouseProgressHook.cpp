// The mouse-progress hook's one body, built into libLatchkit.so and into the Lumivue program.
#include "latchkit/MouseProgressHook.h"

#include "win32/input.h"
#include "win32/message.h"

namespace {

// The running poll of this module; written and read on the indicator's thread only.
struct HookState {
    HWND indicator = nullptr;
    HWND watched = nullptr;
    UINT showMessage = 0;
    UINT hideMessage = 0;
};

// A static inside a function of the unnamed namespace, so each module built with this file has a
// state of its own.
HookState& State()
{
    static HookState state;
    return state;
}

bool PointerOverWatched(const HookState& state)
{
    POINT pointer{};
    if (!GetCursorPos(&pointer))
        return false;
    HWND under = WindowFromPoint(pointer);
    if (!under)
        return false;
    // IsChild covers descendants at any depth but not the window itself, so the watched window
    // needs its own comparison.
    return under == state.watched || under == state.indicator || IsChild(state.watched, under);
}

void CALLBACK PollTick(HWND hwnd, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/)
{
    const HookState& state = State();
    // A tick that still arrives for an earlier indicator, or after the state was cleared, posts
    // nothing.
    if (hwnd != state.indicator)
        return;
    if (PointerOverWatched(state))
        PostMessageW(state.indicator, state.showMessage, WM_MOUSEMOVE, 0);
    else
        PostMessageW(state.indicator, state.hideMessage, 0, 0);
}

} // namespace

extern "C" int setMouseProgressHook(HWND hIndicator, HWND hWatched)
{
    if (!IsWindow(hIndicator) || !IsWindow(hWatched))
        return 0;
    HookState& state = State();
    // Just a different indicator's timer needs stopping; for the same window SetTimer replaces the
    // timer with that id.
    if (state.indicator && state.indicator != hIndicator && IsWindow(state.indicator))
        KillTimer(state.indicator, latchkit::kPollTimerId);
    state.showMessage = RegisterWindowMessageW(latchkit::kShowMessageName);
    state.hideMessage = RegisterWindowMessageW(latchkit::kHideMessageName);
    if (!state.showMessage || !state.hideMessage ||
        !SetTimer(hIndicator, latchkit::kPollTimerId, latchkit::kPollTimerMs, &PollTick)) {
        state = HookState{};
        return 0;
    }
    // Stored once the timer runs; ticks are dispatched on this same thread, so none can come in
    // between.
    state.indicator = hIndicator;
    state.watched = hWatched;
    return 1;
}

extern "C" int clearMouseProgressHook(HWND hIndicator)
{
    HookState& state = State();
    if (!hIndicator || hIndicator != state.indicator)
        return 0;
    // An indicator destroyed earlier has no timer to stop, but the state is still cleared and the
    // result is 1.
    if (IsWindow(hIndicator))
        KillTimer(hIndicator, latchkit::kPollTimerId);
    state = HookState{};
    return 1;
}
