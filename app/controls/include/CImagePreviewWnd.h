// CImagePreviewWnd: one bitmap shown in a dialog, either fitted into the window with its
// aspect ratio kept or at actual size with the scroll bars it needs (17 pixels thick), with an
// optional green selection frame that the user drags edge by edge. The analysis dialogs hand it
// the picture they work on and read back the selected region or the last clicked point.
//
// Coordinates: the selection is kept in picture pixels as floats; the frame lines are 2-pixel
// static children (ids 200 top, 201 bottom, 202 left, 203 right) placed in client coordinates
// at selection x zoom + centre - scroll offset. The window is an owner-drawn static, so that
// what it paints itself is what shows.
// Ownership: the window owns the bitmap it is given. Thread context: bound to the
// user-interface thread.
#pragma once

#include "ScrollLayout.h"

#include "mfc/CControls.h"
#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

class CImagePreviewWnd : public CStatic {
    DECLARE_DYNAMIC(CImagePreviewWnd)
public:
    static constexpr int kBarSize = 17;
    static constexpr int kHorizontalBarId = 100;
    static constexpr int kVerticalBarId = 101;
    static constexpr int kFirstFrameLineId = 200; // top, bottom, left, right
    static constexpr int kFrameThickness = 2;
    static constexpr COLORREF kFrameColor = RGB(0, 200, 0);
    static constexpr COLORREF kBackground = RGB(192, 192, 192);
    static constexpr UINT kFreeCursor = 170;
    static constexpr UINT kSideCursor = 174;
    static constexpr UINT kTopBottomCursor = 175;

    struct SelectionF {
        float left = 0, top = 0, right = 0, bottom = 0;
    };

    CImagePreviewWnd();
    ~CImagePreviewWnd() override;

    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE);
    // Takes the bitmap over and lays out; false (and no picture) for a null bitmap, one that
    // cannot be selected or one without width or height.
    bool SetImage(HBITMAP hBitmap);
    // A new picture of the same size, without a new layout.
    bool ReplaceImage(HBITMAP hBitmap);
    // 1: actual size, 0: fitted.
    void SetViewMode(BOOL bActualSize);
    void ShowSelectionRect(float left, float top, float right, float bottom);
    // The frame in whole picture pixels, inside the picture.
    CRect GetSelectionRect() const;
    // The last left click relative to the picture; reset to (0, 0).
    CPoint TakeClickPoint();

    BOOL HasImage() const { return m_bHasImage; }
    float GetZoom() const { return m_fZoom; }
    CPoint GetCentre() const { return m_ptCentre; }
    CRect GetInner() const { return m_rectInner; }
    CPoint GetOffset() const { return m_ptOffset; }
    int GetHitEdge() const { return m_nHitEdge; }
    BOOL IsHorizontalBarShown() const { return m_layout.horizontalBar; }
    BOOL IsVerticalBarShown() const { return m_layout.verticalBar; }
    SelectionF GetSelection() const { return m_selection; }

protected:
    void PreSubclassWindow() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void CreateChildren();
    void FreeImage();
    bool TakeBitmap(HBITMAP hBitmap);
    void Layout(BOOL bActualSize);
    void PlaceBars();
    void PlaceFrameLines(bool bRound);
    CRect DrawnPicture() const;
    CPoint ScrollShift() const;
    int HitTestEdge(CPoint point) const;
    void SetEdgeCursor(int nEdge);
    void Drag(CPoint point);

    CBitmap m_bitmap;
    CDC m_memoryDC;
    CBitmap* m_pOldBitmap = nullptr;
    BOOL m_bHasImage = FALSE;
    int m_nWidth = 0;
    int m_nHeight = 0;
    BOOL m_bActualSize = TRUE;
    float m_fZoom = 1.0f;
    CPoint m_ptCentre{0, 0};
    CRect m_rectInner{0, 0, 0, 0};
    appcontrols::ScrollLayout m_layout;
    CPoint m_ptOffset{0, 0};
    CScrollBar m_horizontalBar;
    CScrollBar m_verticalBar;
    CStatic m_frameLines[4];
    CBrush m_frameBrush;
    BOOL m_bSelectionOn = FALSE;
    SelectionF m_selection;
    int m_nHitEdge = -1;
    BOOL m_bDragging = FALSE;
    CPoint m_ptLast{0, 0};
    CPoint m_ptCurrent{0, 0};
    CPoint m_ptClick{0, 0};
    HCURSOR m_hCursor = nullptr;
};
