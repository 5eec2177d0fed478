// CCountRegionModel: the counting region dialog's state without its window: the region mode and
// rectangle (picture pixels, rows from the top), the picture fitted into the preview, the edit
// clamping and the rectangle a mouse drag gives.
#pragma once

#include "win32/rect.h"

class CCountRegionModel {
public:
    // From the engine's picture size and region (corner with rows from the bottom).
    void Open(int nWidth, int nHeight, bool bRegion, POINT corner, int nRegionWidth,
              int nRegionHeight);
    // Fits the picture into a preview of that size: a factor of at most 1, centred.
    void Fit(int nPreviewWidth, int nPreviewHeight);
    // An edit changed (0 X, 1 Y, 2 W, 3 H): the four values are clamped to the picture.
    void Edited(int nEdit, int x, int y, int w, int h);
    // A point of the preview clamped to the shown picture, relative to its top-left.
    POINT ShownPoint(POINT inPreview) const;
    // The rectangle of a drag between two shown-picture points becomes the region; an empty
    // preview (factor 0) changes nothing.
    void Dragged(POINT start, POINT current);
    // The outline drawn in the preview, in preview pixels.
    RECT Outline() const;

    int mode = 0; // 0 whole picture, 1 rectangle
    int x = 0, y = 0, width = 0, height = 0;
    float factor = 1.0f;
    int shownWidth = 0, shownHeight = 0;
    int offsetX = 0, offsetY = 0;

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
};
