// CCompressorDlg: the choice of the movie compressor (template 137): no compressor (radio 1001,
// value 0) or the compressor chosen in the list (radio 1007, value 1; combo 1012 lists every
// video compressor by friendly name). The list is enabled only with the second radio. On OK
// m_nRadio and m_strName hold the choice; the caller stores them.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControls.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"

class CCompressorDlg : public CDialog {
public:
    enum { IDD = 137 };
    static constexpr int IDC_NO_COMPRESSOR = 1001;
    static constexpr int IDC_USE_COMPRESSOR = 1007;
    static constexpr int IDC_COMPRESSOR_GROUP = 1008;
    static constexpr int IDC_COMPRESSOR_LIST = 1012;

    CCompressorDlg(int nRadio, CString strName, CWnd* pParent = NULL);
    ~CCompressorDlg() override;

    int m_nRadio;
    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnNoCompressor();
    afx_msg void OnUseCompressor();
    DECLARE_MESSAGE_MAP()

private:
    void FillCompressorList();

    CComboBox m_compressorList;
};
