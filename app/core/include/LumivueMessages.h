// Lumivue's private window messages: their values, senders and parameters, in one place.
//
// Every message here goes to a window of the user-interface thread; senders on other threads
// post instead of sending. A pointer parameter is valid only while its SendMessage call runs,
// so a receiver copies what it keeps. "The active view" is the main frame's GetActiveView (the
// program has one view); "the main window" is the application's main frame.
//
// The values of all private messages of Lumivue are listed here, also those handled by other
// windows than the view and the main frame, so that the checks at the end of the file can prove
// that no two of them collide.
#pragma once

#include "win32/message.h"

// Handled by the view (CLumivueView).

// The picture list made an item current. Sent to the active view; wParam 0, lParam 0.
// CLumivueView::OnOpenPicture opens or activates the list's current file.
#define WM_OPENPICTURE (WM_USER + 12)
// The camera tree stored the kind and index of a double-clicked device. Sent to the active view;
// wParam 0, lParam 0. CLumivueView::OnDeviceChosen switches to that camera after confirmation.
#define WM_DEVICECHOSEN (WM_USER + 13)
// An image canvas pushed a history step or moved to another step. Sent to the canvas's window,
// which is the view; wParam 0, lParam 0. CLumivueView::OnHistoryChanged refreshes the lists.
#define WM_HISTORYCHANGED (WM_USER + 14)
// The user picked an entry of the video tool bar's resolution combo box. Sent to the active
// view; wParam 0, lParam 0. CLumivueView::OnResolutionChosen applies it to the camera.
#define WM_RESOLUTIONCHOSEN (WM_USER + 15)
// A Word or Excel export of the live picture was pending when its snapshot was saved. Sent by
// CMainFrame::OnSnapshotSaved to the active view; wParam points to the wide string of the saved
// picture's path (valid during the call); lParam 0 exports to Word, 1 to Excel.
// CLumivueView::OnExportSnapshot.
#define WM_EXPORTSNAPSHOT (WM_USER + 16)
// The user picked an entry of the camera-parameter-file combo box. Sent to the active view;
// wParam 0, lParam the index of the chosen entry. CLumivueView::OnParamFileChosen.
#define WM_PARAMFILECHOSEN (WM_USER + 18)
// An image canvas changed the calibration table after the user confirmed a calibration line.
// Sent to the canvas's window, which is the view; wParam 0, lParam 0.
// CLumivueView::OnCalibrationChanged refills and reselects the calibration combo box.
#define WM_CALIBRATIONCHANGED (WM_USER + 104)
// The user picked an entry of the measurement tool bar's calibration combo box. Sent to the
// active view; wParam 0, lParam points to the chosen calibration record (valid during the call).
// CLumivueView::OnCalibrationChosen.
#define WM_CALIBRATIONCHOSEN (WM_USER + 105)
// Opens an image file; no component of Lumivue sends it. wParam 0, lParam points to a
// null-terminated path. CLumivueView::OnOpenImageFile.
#define WM_OPENIMAGEFILE (WM_USER + 1020)
// WM_COPYDATA (the system's message) reaches the view from the start-up and, through the main
// frame, from a second instance: wParam 0, lParam the COPYDATASTRUCT whose lpData is a
// null-terminated UTF-16 command line. CLumivueView::OnCopyData opens a measurement file named
// in it.

// Handled by the main frame (CMainFrame).

// A camera object wrote a snapshot file. Sent by the camera objects to the main window (posted
// by the DirectShow sample grabber, which runs on a graph thread); wParam points to the wide
// string of the saved file's path, or is 0 when there is nothing to report; lParam 0.
// CMainFrame::OnSnapshotSaved.
#define WM_SNAPSHOTSAVED (WM_USER + 101)
// The DirectShow sample grabber took a timed snapshot. Posted to the main window; wParam 0,
// lParam 0. The main frame has no handler for it, so it is ignored.
#define WM_TIMEDSNAPSHOTSAVED (WM_USER + 102)
// A camera object's stream resolution changed. Sent to the main window; wParam the new width,
// lParam the new height, in pixels. CMainFrame::OnResolutionChanged refills the resolution combo
// box and selects the entry of that size.
#define WM_RESOLUTIONCHANGED (WM_USER + 106)
// WM_COPYDATA from a second instance: wParam 0, lParam the COPYDATASTRUCT.
// CMainFrame::OnCopyData sends the same record to the active view, then lets the default
// processing run.

// Handled by other windows; listed so that no two components collide.

// The colour button and its popup (button to parent, popup to button).
#define WM_COLORBUTTON_SELCHANGE (WM_USER + 1001)
#define WM_COLORBUTTON_POPUPOPEN (WM_USER + 1002)
#define WM_COLORBUTTON_POPUPCLOSED (WM_USER + 1003)
#define WM_COLORBUTTON_SELENDOK (WM_USER + 1004)
#define WM_COLORBUTTON_SELENDCANCEL (WM_USER + 1005)
// The splitter bars of the auto-layout dialogs: a bar moved a control (posted to its parent),
// then the dialog re-anchored it (posted to itself); lParam the control's window handle.
#define WM_SPLITTER_MOVED (WM_USER + 110)
#define WM_SPLITTER_REANCHORED (WM_USER + 111)
// The cells of the thumbnail grid of the image analysis and export features.
#define WM_THUMB_DRAGOVER (WM_USER + 2000)
#define WM_THUMB_DROP (WM_USER + 2001)
#define WM_THUMB_SELECT (WM_USER + 2002)
#define WM_THUMB_CHECKDUPLICATE (WM_USER + 2003)
#define WM_THUMB_SETPATH (WM_USER + 2004)

namespace lumivue_messages {

// Every private message of Lumivue, for the checks below.
inline constexpr UINT kPrivateMessages[] = {
    WM_OPENPICTURE,
    WM_DEVICECHOSEN,
    WM_HISTORYCHANGED,
    WM_RESOLUTIONCHOSEN,
    WM_EXPORTSNAPSHOT,
    WM_PARAMFILECHOSEN,
    WM_CALIBRATIONCHANGED,
    WM_CALIBRATIONCHOSEN,
    WM_OPENIMAGEFILE,
    WM_SNAPSHOTSAVED,
    WM_TIMEDSNAPSHOTSAVED,
    WM_RESOLUTIONCHANGED,
    WM_COLORBUTTON_SELCHANGE,
    WM_COLORBUTTON_POPUPOPEN,
    WM_COLORBUTTON_POPUPCLOSED,
    WM_COLORBUTTON_SELENDOK,
    WM_COLORBUTTON_SELENDCANCEL,
    WM_SPLITTER_MOVED,
    WM_SPLITTER_REANCHORED,
    WM_THUMB_DRAGOVER,
    WM_THUMB_DROP,
    WM_THUMB_SELECT,
    WM_THUMB_CHECKDUPLICATE,
    WM_THUMB_SETPATH,
};

// Whether no value of the table appears twice.
template <size_t N>
constexpr bool AllDistinct(const UINT (&values)[N])
{
    for (size_t i = 0; i < N; ++i) {
        for (size_t j = i + 1; j < N; ++j) {
            if (values[i] == values[j])
                return false;
        }
    }
    return true;
}

// Whether every value of the table lies in the private range WM_USER .. WM_APP - 1.
template <size_t N>
constexpr bool AllPrivate(const UINT (&values)[N])
{
    for (UINT value : values) {
        if (value < WM_USER || value >= WM_APP)
            return false;
    }
    return true;
}

} // namespace lumivue_messages

static_assert(lumivue_messages::AllDistinct(lumivue_messages::kPrivateMessages),
              "two private messages of Lumivue share a value");
static_assert(lumivue_messages::AllPrivate(lumivue_messages::kPrivateMessages),
              "a private message lies outside the WM_USER range");
static_assert(WM_COPYDATA < WM_USER, "WM_COPYDATA is the system's message");

// The same values in decimal.
static_assert(WM_OPENPICTURE == 1036 && WM_DEVICECHOSEN == 1037 && WM_HISTORYCHANGED == 1038 &&
              WM_RESOLUTIONCHOSEN == 1039 && WM_EXPORTSNAPSHOT == 1040 &&
              WM_PARAMFILECHOSEN == 1042);
static_assert(WM_CALIBRATIONCHANGED == 1128 && WM_CALIBRATIONCHOSEN == 1129 &&
              WM_OPENIMAGEFILE == 2044);
static_assert(WM_SNAPSHOTSAVED == 1125 && WM_TIMEDSNAPSHOTSAVED == 1126 &&
              WM_RESOLUTIONCHANGED == 1130);
