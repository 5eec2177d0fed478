// COverlayCanvas: the measurement canvas over the live video. It has no picture: its surface
// (the back buffer) has the displayed video size, is filled with the key colour and takes the
// measurement objects, the pending calibration line, the DXF overlay and the camera's
// crosshairs; the surface is then copied into the video window, a layered window over the live
// picture whose key colour lets the video through.
//
// Coordinates: the picture coordinates of the objects are frame pixels; zoom is displayed size
// over frame size, and the overlay always draws with offset (0, 0) (no centring, no scrolling).
// Its history lives in document folder -1.
//
// Ownership: the view creates and deletes it and lends it the view window, the video window
// and the grid window. Bound to the user-interface thread.
#pragma once

#include "canvas/CImageCanvas.h"

#include <utility>

class COverlayCanvas : public CImageCanvas {
public:
    // The key colour of the surface and of the grid window.
    static constexpr COLORREF kKeyColor = RGB(255, 157, 0);

    COverlayCanvas();
    ~COverlayCanvas() override;

    void RenderImage() override;
    void BlitToWindow() override;
    void Redraw(BOOL bRenderSurface) override;
    BOOL TrackTool(BOOL bMove) override;
    void ExportToExcel() override;
    void ExportToWord() override;
    void ShowContextMenu(UINT nFlags, int x, int y) override;
    // Draws the objects and the DXF overlay into the picture file at the displayed size and
    // writes it back in nImageType; the file is replaced only once the new one is complete.
    void SaveWithObjects(CString strPath, int nImageType) override;
    void SetGridWindow(HWND hWnd) override;
    void DrawGridPlate(int nUnused) override;
    // The frame size: what the set-calibration dialog calls the picture size.
    std::pair<int, int> GetImageSize() const override;

    // Sets the video window and restarts the numbering of the default marker kinds at 1.
    void SetVideoWindow(HWND hWnd);
    void SetZoom(float fZoom);
    // Stores the frame size; the surface becomes the frame size times the zoom (truncated).
    void SetFrameSize(int nWidth, int nHeight);
    std::pair<int, int> GetFrameSize() const;
    void SetExportPicture(CString strPath);
    // Forgets every object, counter kind and history step after the first; margins, scroll
    // position and serial counters return to 0.
    void ClearAll();

    int frameWidth = 0;
    int frameHeight = 0;
    HWND videoWindow = nullptr;
    HWND overlayGridWindow = nullptr;
    CString exportPicture;

protected:
    void RepaintObjects() override;

private:
    // DXF overlay and crosshairs over the objects of the surface.
    void DrawLiveOverlays();
    // The export picture's type code: 1 "bmp", 2 "jpg", 3 "tiff" (without regard to case);
    // 0 for any other name, which ends an export.
    int ExportPictureType() const;
};
