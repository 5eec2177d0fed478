// COneThumbnail: one cell of the thumbnail grid. It shows a thumbnail of its file fitted into
// the cell with the file name below, a green frame while it has the focus or is dragged, and a
// green frame round the whole cell while a drag hovers over it. A double-click on a filled cell
// replaces its file; dragging a filled cell onto another swaps the two (the grid does the swap);
// resting the cursor on the picture of a cell whose name was shortened shows the full name in a
// label over the pane.
//
// The one thumbnail, four times the fitted base size, serves every zoom. Ownership: the cell
// owns its thumbnail, its name label and, while a drag runs, the drag copy; the grid is
// borrowed for the cell's lifetime. Thread context: bound to the user-interface thread.
#pragma once

#include "cximage/CxImage.h"
#include "mfc/CControls.h"
#include "mfc/CGdiObject.h"
#include "mfc/CString.h"

#include <functional>
#include <memory>

class CDC;
class CThumbnailGrid;

class COneThumbnail : public CStatic {
    DECLARE_DYNAMIC(COneThumbnail)
public:
    static constexpr COLORREF kSelectionColor = 0x00C800;
    static constexpr COLORREF kBackground = 0xDDDDDD;
    static constexpr int kFrameWidth = 2;
    static constexpr int kNoHighlight = -1;
    static constexpr int kFrameHighlight = 4;
    static constexpr BYTE kDragAlpha = 128;
    static constexpr UINT_PTR kShowTimer = 0;   // 1000 ms: the cursor rested on the picture
    static constexpr UINT_PTR kSampleTimer = 1; // 200 ms: samples the cursor
    static constexpr UINT kShowDelay = 1000;
    static constexpr UINT kSampleDelay = 200;

    COneThumbnail();
    ~COneThumbnail() override;

    // The cell window (text "OneThumbnail", id 0xFFFF) as a child of the grid; nonzero on success.
    BOOL Create(CThumbnailGrid* pGrid, int nBaseWidth, int nBaseHeight, int nMargin, DWORD dwStyle);
    // The picture's thumbnail and name label; false, with the cell left as it was, for a path
    // of an unsupported type or one that does not load as a picture.
    bool LoadImage(const CString& strPath);
    CString GetPath() const { return m_strPath; }
    CString GetCaption() const { return m_strCaption; }
    // Drops path, caption, thumbnail and label; repaints.
    BOOL Clear();
    // False unless 1..4; resizes the cell and refits the picture.
    bool SetZoom(int nZoom);
    CSize GetSize() const { return CSize(m_nCellWidth, m_nCellHeight); }
    void SetIndex(LPARAM lIndex) { m_lIndex = lIndex; }
    LPARAM GetIndex() const { return m_lIndex; }
    void SetAccept(int nAccept) { m_nAccept = nAccept; }
    int GetAccept() const { return m_nAccept; }
    void SetDropHighlight(int nHighlight);
    int GetDropHighlight() const { return m_nDropHighlight; }
    // Shows the name label near the cursor, or hides it; false without a label.
    bool ShowPreview(BOOL bShow);

    CRect GetPictureRect() const { return m_rectPicture; }
    bool HasThumbnail() const { return m_thumbnail.IsValid(); }
    CSize GetThumbnailSize() const;
    bool IsCaptionShortened() const { return m_bShortened; }
    bool IsDragging() const { return m_bDragging; }
    COneThumbnail* GetDragCopy() const { return m_pDragCopy.get(); }
    CStatic* GetLabel() const { return m_pLabel.get(); }
    // The caption as the last paint drew it.
    CString GetShownCaption() const { return m_strShown; }
    // For tests: measures caption texts in place of the caption font.
    void SetTextMeasure(std::function<int(const CString&)> measure);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void Fit();
    void ChooseFile();
    void MakeLabel();
    void StartDragCopy();
    void EndDrag(CPoint point);
    void StopHoverTimers();
    void HoverMove(CPoint point);
    void PaintCell(CDC& dc);
    void PaintCaption(CDC& dc);
    int CaptionWidth(CDC* pDC, const CString& strText) const;
    CWnd* GridWindow() const;

    int m_nZoom = 1;
    CThumbnailGrid* m_pGrid = nullptr;
    int m_nAccept = 1;
    int m_nBaseWidth = 100;
    int m_nBaseHeight = 120;
    int m_nCellWidth = 100;
    int m_nCellHeight = 120;
    CRect m_rectPicture;
    bool m_bFocus = false;
    CString m_strPath;
    CString m_strCaption;
    CString m_strShown;
    CxImage m_thumbnail;
    LPARAM m_lIndex = 0;
    int m_nMargin = 20;
    std::unique_ptr<COneThumbnail> m_pDragCopy;
    bool m_bDragging = false;
    CPoint m_ptGrab;
    int m_nDropHighlight = kNoHighlight;
    std::unique_ptr<CStatic> m_pLabel;
    CFont m_font;
    bool m_bShortened = false;
    CPoint m_ptSampled;
    bool m_bHover = false;
    CPoint m_ptCursor;
    CWnd* m_pLabelHost = nullptr;
    std::function<int(const CString&)> m_measure;
};
