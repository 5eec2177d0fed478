// CThumbnailGrid: the matrix of picture thumbnails of the image analysis and export features,
// a static child window whose size is its columns and rows of cells (kCellWidth x kCellHeight
// pixels at zoom 1, scaled by the zoom). The thumbnail pane of the shell hosts one and lays
// out and scrolls by GetSize.
// Until the grid's cells are built, a grid holds no cells and its size is 0 x 0; the tests'
// doubles (testsupport/) answer GetSize from their script.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControls.h"

class CThumbnailGrid : public CStatic {
public:
    static constexpr int kCellWidth = 100;
    static constexpr int kCellHeight = 120;

    // No cells, no selection, zoom 1, no window.
    CThumbnailGrid();
    ~CThumbnailGrid() override;

    // The grid as a static child of pParent at (x, y) with its present size; nonzero on
    // success.
    BOOL Create(CWnd* pParent, int x, int y, DWORD dwStyle);
    // Columns x cell width x zoom by rows x cell height x zoom, in pixels.
    CSize GetSize() const;

protected:
    int m_nColumns = 0;
    int m_nRows = 0;
    float m_fZoom = 1.0f;
};
