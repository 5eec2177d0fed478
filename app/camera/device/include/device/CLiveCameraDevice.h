// CLiveCameraDevice: what the CCD, UVC and GigE camera objects share, whose backend draws the live
// video into the view and hands every frame to a frame callback first: the open camera's
// handle, live view on and off, the stretch switch, the single burnt-in crossline with its
// frame callback, and AVI recording (live video runs for the recording when it is off; ending
// live video ends a recording first). The kind gives the backend calls: StartView, LayoutVideo
// and CaptureToAvi, and says whether a camera is open (IsCameraOpen: a handle by default).
// Thread context: the operations are bound to the user-interface thread; FrameCallback runs on
// the backend's stream thread and reads only m_frameCross and the user's crossline snapshot.
#pragma once

#include "CCameraDevice.h"
#include "device/FrameCrossLine.h"

class CScrollView;
class CWnd;

class CLiveCameraDevice : public CCameraDevice {
public:
    int IsStretched() override { return m_stretch; }
    int IsPreviewing() override { return m_previewing; }
    int IsRecording() override { return m_recording; }
    int IsCrossLineOn() override { return m_crossLineOn; }
    int IsCrossLineCentered() override { return m_crossCentered; }
    void SetCrossLineCentered(int bCentered) override;
    void EnableCrossLine(int bOn, int x, int y) override;
    void GetCrossLineStatus(int* pOn, int* pX, int* pY) override;
    void SetStretch(int bStretch) override;
    // Only with a camera open: live video into pWnd (the view, or the full-screen window).
    void StartPreview(CWnd* pWnd) override;
    void StopPreview() override;
    // Counts as running only when the backend started it.
    void StartRecording(CScrollView* pView) override;
    void StopRecording(CScrollView* pView) override;

    // The backend's camera handle; null while no camera is open.
    HANDLE GetHandle() const { return m_handle; }

protected:
    virtual bool IsCameraOpen() const { return m_handle != nullptr; }
    virtual void StartView(int bOn) = 0;
    virtual void LayoutVideo(int bToggle) = 0;
    // (1, path) starts a movie, (0, null) ends it; the backend's result, 0 for success.
    virtual int CaptureToAvi(int bStart, LPCWSTR pszPath) = 0;

    // Hands the crossline members to the stream thread.
    void PublishCrossLine();
    // The window the live video goes into: the view's client area, or none.
    CRect VideoClientRect() const;
    // The frame callback to register with the backend; the context is the object.
    static int CALLBACK FrameCallback(BYTE* pFrame, int nZero, void* pContext);
    // The user's crosslines and the single line burnt into a frame of that size and depth.
    void BurnOverlays(BYTE* pFrame, int nWidth, int nHeight, int nBits);

    HANDLE m_handle = nullptr;
    int m_stretch = 1;
    int m_previewing = 0;
    int m_recording = 0;
    int m_crossLineOn = 0;
    int m_crossOffX = 0;
    int m_crossOffY = 0;
    int m_crossCentered = 0;
    camera::CFrameCrossLine m_frameCross; // what the stream thread reads
    CWnd* m_videoWnd = nullptr;           // the window the video is drawn into (borrowed)

private:
    void OnFrame(BYTE* pFrame);
};
