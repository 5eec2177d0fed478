// CScrollView: a view larger than its window, scrolled with the window's own scroll bars.
//
// Units: SetScrollSizes takes the total, page and line sizes in logical units of its mapping
// mode; they are kept in device units (pixels). GetScrollPosition gives the position in
// logical units (y negative down for the mapping modes other than MM_TEXT, whose y grows up),
// GetDeviceScrollPosition in pixels. OnPrepareDC sets the mapping mode and moves the viewport
// origin by the scroll position, so OnDraw paints in document coordinates; when the document is
// smaller than the window and m_bCenter is set, it is centred.
//
// A scroll bar shows only while its direction needs scrolling; the scroll position is clamped
// to 0 .. total - client size. The mouse wheel scrolls vertically by three lines per notch (at
// most a page), or horizontally when there is no vertical bar; a turn with Ctrl or Shift held is
// left to the caller (OnMouseWheel returns FALSE).
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CView.h"

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    // The default page and line sizes: a tenth of the total, and a tenth of the page.
    static const SIZE sizeDefault;

    // nMapMode MM_TEXT, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH or MM_TWIPS.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    // Scrolls to the logical point (clamped to the scroll range).
    void ScrollToPosition(POINT pt);
    // Fills the part of the client area outside the document.
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;

    // A scroll request: nScrollCode is MAKEWORD(horizontal code, vertical code), 0xFF for "none"
    // in either byte. Returns TRUE when the view moved (or would, without bDoScroll).
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    // Scrolls by sizeScroll pixels, clamped; TRUE when the position changed.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    BOOL m_bCenter = FALSE;

protected:
    CScrollView();
    ~CScrollView() override;

    // Shows or hides the bars and sets their ranges for the client size.
    void UpdateBars();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    int m_nMapMode = 0; // 0 until SetScrollSizes
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;

    DECLARE_MESSAGE_MAP()

private:
    // The client size the bars leave when both directions need them or not.
    void ClientSizeWithoutBars(CSize& sizeClient) const;
    int ScrollDelta(int nCode, int nBar, UINT nPos, int nPage, int nLine) const;
    UINT ThumbPosition(int nBar, UINT nSBCode, UINT nPos);
    BOOL m_bInsideUpdate = FALSE;
};
