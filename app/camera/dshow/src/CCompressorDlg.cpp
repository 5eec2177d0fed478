// The compressor choice dialog.
#include "dshow/CCompressorDlg.h"

#include "mfc/CDataExchange.h"
#include "win32/dshow.h"

#include <utility>

// The two radio buttons only enable or disable the list while the dialog is open. The members are
// filled once at the end, when OnOK runs the data exchange and then reads the selected name.
BEGIN_MESSAGE_MAP(CCompressorDlg, CDialog)
ON_BN_CLICKED(CCompressorDlg::IDC_NO_COMPRESSOR, &CCompressorDlg::OnNoCompressor)
ON_BN_CLICKED(CCompressorDlg::IDC_USE_COMPRESSOR, &CCompressorDlg::OnUseCompressor)
END_MESSAGE_MAP()

CCompressorDlg::CCompressorDlg(int nRadio, CString strName, CWnd* pParent)
    : CDialog(IDD, pParent), m_nRadio(nRadio), m_strName(std::move(strName))
{}

CCompressorDlg::~CCompressorDlg() = default;

void CCompressorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The combo box is attached to its member during the first exchange; before that, calls on
    // m_compressorList reach no window.
    DDX_Control(pDX, IDC_COMPRESSOR_LIST, m_compressorList);
    // DDX_Radio takes the first button of the group and exchanges a zero-based position: 0 for the
    // first radio, 1 for the second.
    DDX_Radio(pDX, IDC_NO_COMPRESSOR, m_nRadio);
}

BOOL CCompressorDlg::OnInitDialog()
{
    // Only 0 and 1 name a radio; anything else shows as no compressor.
    if (m_nRadio != 1)
        m_nRadio = 0;
    // The base class runs the first data exchange, which checks the radio from m_nRadio and
    // attaches the list. The value therefore has to be corrected before this call and the list
    // filled after it.
    CDialog::OnInitDialog();
    FillCompressorList();
    // The search compares whole strings, starting from the top (-1). A name that is no longer
    // installed gives a negative result, and the first entry is selected instead.
    const int nFound = m_compressorList.FindStringExact(-1, m_strName);
    m_compressorList.SetCurSel(nFound >= 0 ? nFound : 0);
    m_compressorList.EnableWindow(m_nRadio == 1);
    return TRUE;
}

void CCompressorDlg::FillCompressorList()
{
    ICreateDevEnum* pDevices = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&pDevices))))
        return;
    IEnumMoniker* pList = nullptr;
    // An empty category returns S_FALSE with a null list, so SUCCEEDED would not be enough here.
    if (pDevices->CreateClassEnumerator(CLSID_VideoCompressorCategory, &pList, 0) == S_OK) {
        IMoniker* pMoniker = nullptr;
        while (pList->Next(1, &pMoniker, nullptr) == S_OK) {
            IPropertyBag* pBag = nullptr;
            if (SUCCEEDED(pMoniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&pBag)))) {
                VARIANT name;
                VariantInit(&name);
                name.vt = VT_BSTR;
                if (SUCCEEDED(pBag->Read(L"FriendlyName", &name, nullptr)))
                    m_compressorList.AddString(name.bstrVal);
                VariantClear(&name);
                pBag->Release();
            }
            pMoniker->Release();
        }
        pList->Release();
    }
    pDevices->Release();
}

void CCompressorDlg::OnNoCompressor()
{
    m_compressorList.EnableWindow(FALSE);
}

void CCompressorDlg::OnUseCompressor()
{
    m_compressorList.EnableWindow(TRUE);
}

void CCompressorDlg::OnOK()
{
    // A failed exchange keeps the dialog open with its result not yet given.
    if (!UpdateData(TRUE))
        return;
    const int nSelected = m_compressorList.GetCurSel();
    // A disabled list keeps its selection, so the name is stored even with the first radio. With
    // an empty list nothing is selected and m_strName keeps the name passed in.
    if (nSelected >= 0)
        m_compressorList.GetLBText(nSelected, m_strName);
    // The exchange has already been done above, so the dialog is closed directly and not through
    // CDialog::OnOK, which would run it again.
    EndDialog(IDOK);
}
