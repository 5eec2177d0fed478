// CCrosshairPainter: draws the current camera's user crosslines over the live video.
//
// The view creates one painter at its initial update, attaches it to the live-video overlay
// canvas and gives it the new camera object after every camera change; the canvas calls Draw
// whenever it repaints its surface, with its own zoom and no scroll offsets. Neither the view's
// camera nor the canvas is owned by the painter, and the canvas does not own the painter.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CObject.h"

class CCameraDevice;
class CDC;

class CCrosshairPainter : public CObject {
public:
    CCrosshairPainter() = default;

    // The camera whose crosslines are drawn (borrowed); null draws nothing.
    void SetCamera(CCameraDevice* pCamera) { m_pCamera = pCamera; }
    CCameraDevice* GetCamera() const { return m_pCamera; }

    // Draws every visible crossline of the camera (one-pixel solid pens in their colours,
    // rotated about their crossing points) at that zoom, shifted by the scroll offsets.
    void Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY);

private:
    CCameraDevice* m_pCamera = nullptr;
};
