// The control classes and the registry of live controls.
//
// Each control class is a window class whose procedure creates the kind's Control object at
// WM_NCCREATE and drops it after WM_NCDESTROY, with a peer factory that asks the Control for
// its widget. The standard classes are registered when the library loads (as on Windows, they
// exist before the first window). Thread-safe.
#pragma once

#include "controls/Control.h"

#include <memory>

namespace platform::user {

using ControlMaker = std::shared_ptr<Control> (*)(HWND hwnd, const CREATESTRUCTW* create);

// Registers a class whose windows are controls made by maker.
bool RegisterControlClass(LPCWSTR name, UINT classStyle, HBRUSH background, ControlMaker maker);

template <class T>
std::shared_ptr<Control> MakeControl(HWND hwnd, const CREATESTRUCTW* create)
{
    return std::make_shared<T>(hwnd, create);
}

std::shared_ptr<Control> FindControl(HWND hwnd);

template <class T>
std::shared_ptr<T> FindControlAs(HWND hwnd)
{
    return std::dynamic_pointer_cast<T>(FindControl(hwnd));
}

// Registers every standard control class once (also called by InitCommonControls).
void RegisterStandardControls();

// The classes, each registered by its own file.
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterComboBoxClass();
void RegisterListBoxClass();
void RegisterScrollBarClass();
void RegisterTrackbarClass();
void RegisterProgressClass();
void RegisterUpDownClass();
void RegisterTabClass();
void RegisterListViewClass();
// The header windows of list views (ListViewHeader.cpp), registered with the list view class.
void RegisterHeaderClass();
void RegisterTreeViewClass();
void RegisterTooltipClass();

// A key pressed on the buddy of an up-down control with UDS_ARROWKEYS steps the up-down
// control; true when it did (the key is then eaten). Qt thread.
bool UpDownBuddyKey(HWND buddy, int qtKey);

// The control whose peer widget is widget or an ancestor of it in the same top-level window;
// nullptr when there is none. Qt thread.
std::shared_ptr<Control> ControlOfWidget(QWidget* widget);
// Records widget as the peer of hwnd (Qt thread), and installs the application-wide filter
// that hands peer events to their controls.
void RegisterPeerWidget(HWND hwnd, QWidget* widget);

} // namespace platform::user
