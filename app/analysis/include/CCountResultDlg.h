// CCountResultDlg: the count results dialog (template 204, resizable). It shows the marked
// picture in the preview (102) on box 1097, the statistics list (101) on box 1098 and the
// object list (100) on box 1099, stacked on the right and separated by splitter bars; check
// boxes 1000 to 1010 show or hide the feature columns, and buttons filter the objects (1103),
// save the marked picture (1104) and export the results to Word (1105). Objects chosen in the
// list or by a click on the picture blink: the preview shows the plain and the highlight
// picture in turn, once a second (timer 1).
// Ownership: the counter is the canvas's; the pictures are the dialog's own, their bitmaps the
// preview's.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CCountResultModel.h"
#include "CImagePreviewWnd.h"
#include "CSplitterDialog.h"
#include "CountResultPanes.h"

#include "cximage/CxImage.h"
#include "mfc/CListCtrl.h"

#include <array>
#include <functional>
#include <memory>

class CIMGCount;

class CCountResultDlg : public CSplitterDialog {
public:
    enum { IDD = 204 };
    static constexpr int IDC_OBJECTS = 100;
    static constexpr int IDC_STATISTICS = 101;
    static constexpr int IDC_PREVIEW = 102;
    static constexpr int IDC_FIRST_FEATURE = 1000;
    static constexpr int IDC_PREVIEW_BOX = 1097;
    static constexpr int IDC_STATISTICS_BOX = 1098;
    static constexpr int IDC_OBJECT_BOX = 1099;
    static constexpr int IDC_LINE = 1101;
    static constexpr int IDC_TARGET_FILTER = 1103;
    static constexpr int IDC_SAVE_IMAGE = 1104;
    static constexpr int IDC_EXPORT = 1105;
    static constexpr int kColumnWidth = 80;
    static constexpr int kLabelWidth = 200;
    static constexpr UINT_PTR kBlinkTimer = 1;
    static constexpr UINT kBlinkPeriod = 1000;
    static constexpr UINT kIconId = 130;
    static constexpr UINT kIdsSaveFailed = 47197;

    explicit CCountResultDlg(CWnd* pParent = NULL);
    ~CCountResultDlg() override;

    void SetPictureSize(int nWidth, int nHeight);
    void SetCounter(CIMGCount* pCounter);
    void SetCalibration(float fScale, int nDecimals, const CString& strUnit);

    // The picture format a chosen save name asks for: "jpg", "bmp" and "tiff" (exact, lower
    // case) give JPEG, BMP and TIFF; any other extension gives JPEG.
    static DWORD SaveFormatOf(const CString& strPath);

    CCountResultModel m_model;

    // What the blinking shows now: the highlight picture (true) or the plain one.
    bool IsBlinking() const { return m_bBlinking; }
    bool ShowsHighlight() const { return m_bShowingHighlight; }
    const CxImage& GetHighlightPicture() const { return m_highlight; }
    const countresultpanes::Shares& GetShares() const { return m_shares; }
    CImagePreviewWnd* GetPreview() const;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnToggleFeature(UINT nID);
    afx_msg void OnTargetFilter();
    afx_msg void OnSaveImage();
    afx_msg void OnExportData();
    afx_msg void OnObjectsClicked(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSplitterReanchored(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void CreateList(CListCtrl& list, UINT nID, int nBox);
    void FillLists(bool bFirst);
    void BuildPreview();
    void ShowPicture(const CxImage& picture);
    void SetAllResultFlags();
    void HighlightSelection();
    void PickObjectAt(int x, int y);
    void SelectRowOfObject(int nId);
    void StartBlinking();
    RECT BoxRect(int nBox) const;
    // Panes (CountResultPanes.cpp).
    void SetUpPanes();
    void FollowBox(int nBox);
    countresultpanes::Heights PaneHeights() const;
    void MeasureShares();
    void ApplyShares();
    void MoveBarBelow(int nBox, int dy);
    void SpanLine();

    CIMGCount* m_pCounter = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CListCtrl m_objects;
    CListCtrl m_statistics;
    class CPickPreview;
    std::unique_ptr<CPickPreview> m_pPreview;
    CxImage m_plain;
    CxImage m_highlight;
    bool m_bBlinking = false;
    bool m_bShowingHighlight = false;
    HICON m_hIcon = nullptr;
    std::array<bool, countfeature::kCount> m_bShown{};
    // The filter handed to the target filter dialog: the ranges at the first fill, then what
    // the dialog confirmed.
    _tagOBJFILTER m_filter{};
    float m_fScale = 1.0f;
    int m_nDecimals = 0;
    CString m_strUnit;
    countresultpanes::Shares m_shares{};
    countresultpanes::Shares m_savedShares{}; // the last shares with both lists high enough
    bool m_bMeasured = false;
    std::array<RECT, countresultpanes::kPanes> m_minimisedPanes{};
    bool m_bMinimised = false;
};
