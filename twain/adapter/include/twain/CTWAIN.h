// The contract between the TWAIN data source (Pixtwain.ds) and the camera adapter
// (Pixtwain.dll): the adapter interface CTWAIN, the parameter ids it reads and sets, the frame
// request of a grab, the resolution-list entry and the message through which the adapter tells
// the source's dialog about changed parameters.
//
// The data source loads the adapter library by name, creates the adapter with the export
// RegsterKTTwain (a CTWAIN*, or null when no camera could be opened) and releases it with
// UnRegsterKTTwain(adapter), which also saves the adapter's settings. CTWAIN has no virtual
// destructor: only UnRegsterKTTwain ends an adapter.
//
// Parameter values: most GetParam answers carry the value in the low 16 bits and its maximum in
// the high 16 bits (value | maximum << 16); WM_TWAIN_PARAM_UPDATE carries the same form in
// lParam and the TwainParamId in wParam.
//
// Thread context: an adapter is bound to the thread that created it (the data source's thread);
// its reports to the dialog are sent from that thread.
#pragma once

#include "win32/gdi_bitmap.h"
#include "win32/types.h"

typedef struct HWND__* HWND;

// WM_USER + 150, sent (not posted) to CTWAIN::DialogWindow.
#define WM_TWAIN_PARAM_UPDATE (0x0400 + 150)

// The parameters of CTWAIN::GetParam and CTWAIN::SetParam. Where a micro model (see
// MicroModel) serves another parameter under the same id, the second name says which.
enum class TwainParamId : int {
    Exposure = 0,
    BlueGain = 1,
    GreenGain = 2,
    RedGain = 3,
    VerticalOffset = 4,   // micro models: HDR level
    HorizontalOffset = 5, // micro models: saturation
    Contrast = 6,
    Width = 7,
    Height = 8,
    OverallGain = 9,
    ResolutionIndex = 10,
    ColorModeWrite = 11,
    Flip = 12,
    ColorModeRead = 13,
    GammaTable = 14,
    AutoWhiteBalanceOnce = 15,
    AutoExposureOnce = 16,
    RedBlueSwap = 17,
    Stretch = 18,
    Subsampling = 19,
    ClearView = 21,
    FullScreen = 22,
    ContinuousAutoExposure = 23,
    Sharpen = 24,
    RemoveNoise = 25,
    Sensitivity = 26,
    UpsideDown = 27,
    PlainWidth = 28,
    PlainHeight = 29,
    BitDepth = 30,
    Hdr = 31,
    ColorCorrection = 32,
    AdValue = 33, // micro models: auto-exposure light target
    Zoom = 34,
    MicroModel = 35,
};

// One grab: the data source fills it, GrabFrame writes Height and Width and copies the frame's
// rows, each padded to a multiple of four bytes, to Destination, never more than BytesToCopy.
// The 32-bit fields keep their order; Destination is pointer-sized in memory.
struct TwainFrameRequest {
    DWORD Height = 0;
    DWORD Width = 0;
    DWORD ImageBytes = 0;
    DWORD BitsPerPixel = 0;
    BYTE* Destination = nullptr;
    DWORD BytesToCopy = 0;
    DWORD BitsPerPixelAgain = 0;
};

// One entry of the camera's resolution list: Name is the 8-bit text "<width> * <height>" (for
// example "1280 * 1024"), owned by the adapter. Name is pointer-sized in memory.
struct TwainResolution {
    const char* Name = nullptr;
    int Width = 0;
    int Height = 0;
};

class CTWAIN {
public:
    // Written by the data source when its dialog starts.
    HWND DialogWindow = nullptr;  // receives WM_TWAIN_PARAM_UPDATE
    HWND PreviewWindow = nullptr; // shows the live picture; gets the focus after changes

    // Slot 0: starts the live view in PreviewWindow at the rectangle.
    virtual void StartPreview(int x, int y, int width, int height) = 0;
    // Slot 1.
    virtual void StopPreview() = 0;
    // Slot 2: 1 when the id is served (value written), else 0.
    virtual int GetParam(TwainParamId id, LONG* value) = 0;
    // Slot 3: ids the adapter does not serve are ignored.
    virtual void SetParam(TwainParamId id, LONG value) = 0;
    // Slot 4: entry i = (i, i, i, 0) for the 256 entries; returns 256.
    virtual int GetGrayPalette(RGBQUAD* palette) = 0;
    // Slot 5: grabs one frame into the request (see TwainFrameRequest). TRUE when the camera
    // gave a frame; FALSE, with nothing copied, when it did not.
    virtual BOOL GrabFrame(TwainFrameRequest* request) = 0;
    // Slot 6: scrolling of the preview window by WM_HSCROLL and WM_VSCROLL: 1 after a move and
    // for every other message or scroll code, 0 when the view stands at an end (or a page step
    // reached it).
    virtual int OnScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int viewHeight,
                         int viewWidth) = 0;
    // Slot 7: the adapter's resolution list (owned by the adapter) and its count; 1, or 0
    // without a list.
    virtual int GetResolutionList(TwainResolution** list, int* count) = 0;

protected:
    CTWAIN() = default;
    ~CTWAIN() = default;
    CTWAIN(const CTWAIN&) = delete;
    CTWAIN& operator=(const CTWAIN&) = delete;
};

// The adapter library's exports, looked up by name: "RegsterKTTwain" and "UnRegsterKTTwain".
typedef CTWAIN* (*RegsterKTTwainProc)();
typedef void(WINAPI* UnRegsterKTTwainProc)(CTWAIN* adapter);

static_assert(sizeof(TwainFrameRequest) == 4 * sizeof(DWORD) + sizeof(BYTE*) + 2 * sizeof(DWORD));
static_assert(sizeof(TwainResolution) == sizeof(const char*) + 2 * sizeof(int));
