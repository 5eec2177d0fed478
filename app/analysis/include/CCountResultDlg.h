// CCountResultDlg: the count results dialog (template 204, resizable). It shows the marked
// picture in box 1097, the statistics list (101) on box 1098 and the object list (100) on box
// 1099, check boxes 1000 to 1010 that show or hide the feature columns, and buttons that filter
// the objects (1103), save the marked picture (1104) and export the results to Word (1105).
// Ownership: the counter is the canvas's; the pictures are the dialog's own.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CCountResultModel.h"

#include "cximage/CxImage.h"
#include "mfc/CDialog.h"
#include "mfc/CListCtrl.h"

#include <array>

class CIMGCount;

class CCountResultDlg : public CDialog {
public:
    enum { IDD = 204 };
    static constexpr int IDC_OBJECTS = 100;
    static constexpr int IDC_STATISTICS = 101;
    static constexpr int IDC_FIRST_FEATURE = 1000;
    static constexpr int IDC_PREVIEW_BOX = 1097;
    static constexpr int IDC_STATISTICS_BOX = 1098;
    static constexpr int IDC_OBJECT_BOX = 1099;
    static constexpr int IDC_TARGET_FILTER = 1103;
    static constexpr int IDC_SAVE_IMAGE = 1104;
    static constexpr int IDC_EXPORT = 1105;
    static constexpr int kColumnWidth = 80;
    static constexpr int kLabelWidth = 200;

    explicit CCountResultDlg(CWnd* pParent = NULL);

    void SetPictureSize(int nWidth, int nHeight);
    void SetCounter(CIMGCount* pCounter);
    void SetCalibration(float fScale, int nDecimals, const CString& strUnit);

    // The picture format a chosen save name asks for: "jpg", "bmp" and "tiff" (exact, lower
    // case) give JPEG, BMP and TIFF; any other extension gives JPEG.
    static DWORD SaveFormatOf(const CString& strPath);

    CCountResultModel m_model;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnToggleFeature(UINT nID);
    afx_msg void OnTargetFilter();
    afx_msg void OnSaveImage();
    afx_msg void OnExportData();
    DECLARE_MESSAGE_MAP()

private:
    void CreateList(CListCtrl& list, UINT nID, int nBox);
    void FillLists(bool bFirst);
    void BuildPreview();
    RECT BoxRect(int nBox) const;

    CIMGCount* m_pCounter = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CListCtrl m_objects;
    CListCtrl m_statistics;
    CxImage m_highlight;
    std::array<bool, countfeature::kCount> m_bShown{};
    // The filter handed to the target filter dialog: the ranges at the first fill, then what
    // the dialog confirmed.
    _tagOBJFILTER m_filter{};
    float m_fScale = 1.0f;
    int m_nDecimals = 0;
    CString m_strUnit;
};
