// Resource and command ids of the window-layer demo (res/uidemo.rcs uses the same numbers).
#pragma once

#include "win32/types.h"

namespace uidemo {

// The frame's title, menu, accelerators and main tool bar; the second tool bar.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_SHAPEBAR = 129;

// Shapes the view draws, each switched by its command (handled by the view, which checks it).
constexpr UINT ID_SHAPE_ELLIPSE = 32771;
constexpr UINT ID_SHAPE_RECTANGLE = 32772;
constexpr UINT ID_SHAPE_LINES = 32773;
constexpr UINT ID_SHAPE_TEXT = 32774;
// Back to the shapes and settings of a new document.
constexpr UINT ID_SHAPE_RESET = 32775;
// The colour combo box on the second tool bar.
constexpr UINT ID_SHAPE_COLOR = 32776;

// The bars besides the main tool bar and the status bar; their commands show and hide them.
constexpr UINT ID_VIEW_SHAPEBAR = 0xE803;
constexpr UINT ID_VIEW_CONTROLSBAR = 0xE804;

// The status-bar pane that counts the shapes shown.
constexpr UINT ID_INDICATOR_SHAPES = 32790;

// The controls on the docking bar.
constexpr UINT IDC_DEMO_BUTTON = 1001;
constexpr UINT IDC_DEMO_CHECK = 1002;
constexpr UINT IDC_DEMO_EDIT = 1003;
constexpr UINT IDC_DEMO_SLIDER = 1004;
constexpr UINT IDC_DEMO_LIST = 1005;

// Strings besides the commands' prompts.
constexpr UINT IDS_SHAPE_COUNT = 200; // "%d shapes"
constexpr UINT IDS_ABOUT = 201;

} // namespace uidemo
