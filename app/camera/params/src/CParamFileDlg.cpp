// The parameter-file dialog: listing the family's sets, saving the values as one, deleting one.
#include "params/CParamFileDlg.h"

#include "IniSettings.h"
#include "params/ParamFiles.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/CDataExchange.h"
#include "win32/file.h"

#include <algorithm>
#include <utility>

// Shows the values a parameter page hands over and saves them as a named set of the camera's
// family, or deletes a set. SetValues comes before the dialog runs, because its kind letter
// selects the folder, the section, the labels, the colour modes and the gain limit. DoDataExchange
// moves the values between m_values and the controls in both directions, and saving and deleting
// both pass through ReadName before they touch a file. Positions refer to m_names, which is
// scanned again whenever the files may have changed, so the current set is remembered by name and
// its position looked up anew.
BEGIN_MESSAGE_MAP(CParamFileDlg, CDialog)
ON_BN_CLICKED(CParamFileDlg::IDC_DELETE, &CParamFileDlg::OnDeleteCurrent)
ON_CBN_DROPDOWN(CParamFileDlg::IDC_NAME, &CParamFileDlg::OnNameDropDown)
ON_CBN_EDITUPDATE(CParamFileDlg::IDC_NAME, &CParamFileDlg::OnNameEdited)
ON_CBN_SELCHANGE(CParamFileDlg::IDC_NAME, &CParamFileDlg::OnNameSelected)
END_MESSAGE_MAP()

namespace {

// The limit of the red, green and blue gain for the letters '1' and '2', and for a letter
// AdaptToKind does not know.
constexpr int kColorGainLimit = 255;
// The same limit for the letters '0' and '3'.
constexpr int kCmosColorGainLimit = 6000;

// The position in the list is the number saved as "FilpKinds", so 2 stands for "V-Flip";
// reordering the entries would change the meaning of sets already saved.
const LPCTSTR kFlipModes[] = {L"Nature", L"H-Flip", L"V-Flip", L"Rotate180"};

} // namespace

CParamFileDlg::CParamFileDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CParamFileDlg::~CParamFileDlg() = default;

void CParamFileDlg::SetValues(ParamFileValues values)
{
    m_values = std::move(values);
    // This text is for display: 12.5 is shown as "12.500", while the set gets the separate whole
    // number m_values.exposure. The parameter was moved from above, so m_values is read from here
    // on.
    m_strExposureText.Format(L"%.3lf", m_values.exposureTime);
    m_nCurrentIndex = m_values.currentIndex;
}

void CParamFileDlg::ScanParamFiles()
{
    m_names = params::ScanParamFiles(params::ParamFolder(m_values.kindLetter));
}

// The new scan lets the position account for files just created or deleted. It replaces m_names
// but not the entries of the combo box.
int CParamFileDlg::IndexOfName(const CString& strName)
{
    ScanParamFiles();
    const auto it = std::find(m_names.begin(), m_names.end(), strName);
    return it == m_names.end() ? -1 : static_cast<int>(it - m_names.begin());
}

// The fields are read in the order of the system's own dialog: a value that fails leaves the
// fields after it, the name among them, unread.
void CParamFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_nameList);
    DDX_Control(pDX, IDC_FLIP, m_flipList);
    DDX_Control(pDX, IDC_COLOR_MODE, m_colorModeList);
    DDX_Text(pDX, IDC_GAIN_R, m_values.gainR);
    // A DDV call belongs directly after the DDX call of its field, so that a failure puts the
    // focus on that field. The limits are enforced when the fields are read, not when they are
    // filled, so the first filling may still run with the default limit of 255.
    DDV_MinMaxInt(pDX, m_values.gainR, 0, m_nGainLimit);
    DDX_Text(pDX, IDC_GAIN_G, m_values.gainG);
    DDV_MinMaxInt(pDX, m_values.gainG, 0, m_nGainLimit);
    DDX_Text(pDX, IDC_GAIN_B, m_values.gainB);
    DDV_MinMaxInt(pDX, m_values.gainB, 0, m_nGainLimit);
    DDX_Text(pDX, IDC_CONTRAST, m_values.contrast);
    DDV_MinMaxInt(pDX, m_values.contrast, 1, 63);
    DDX_Text(pDX, IDC_GAIN_AD, m_values.gainAD);
    DDV_MinMaxInt(pDX, m_values.gainAD, 1, 255);
    DDX_Text(pDX, IDC_GAMMA, m_values.gamma);
    DDV_MinMaxInt(pDX, m_values.gamma, 1, 255);
    DDX_Text(pDX, IDC_EXPOSURE_UNIT, m_values.exposureUnit);
    DDX_CBString(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_EXPOSURE, m_strExposureText);
    DDX_Text(pDX, IDC_SATURATION, m_values.saturation);
    DDX_Text(pDX, IDC_SHARPNESS, m_values.sharpness);
    DDX_CBIndex(pDX, IDC_FLIP, m_values.flipMode);
    DDX_CBIndex(pDX, IDC_COLOR_MODE, m_values.colorMode);
}

BOOL CParamFileDlg::OnInitDialog()
{
    // The base class runs the first data exchange, which attaches the combo box members; the lists
    // cannot be filled before it.
    CDialog::OnInitDialog();
    FillNameList();
    for (LPCTSTR pszMode : kFlipModes)
        m_flipList.AddString(pszMode);
    FillColorModes();
    AdaptToKind();
    // The position comes from the caller and may be -1 or no longer fit the list just scanned; the
    // current name then stays empty.
    if (m_nCurrentIndex >= 0 && m_nCurrentIndex < static_cast<int>(m_names.size()))
        m_strCurrentName = m_names[static_cast<size_t>(m_nCurrentIndex)];
    m_strName = m_strCurrentName;
    // Once more, now that the lists hold their entries.
    UpdateData(FALSE);
    EnableDeleteFor(m_strName);
    return TRUE;
}

// The entries go in by the order of m_names, because OnNameSelected uses the position in the combo
// box as an index into it.
void CParamFileDlg::FillNameList()
{
    ScanParamFiles();
    m_nameList.ResetContent();
    for (const CString& strName : m_names)
        m_nameList.AddString(strName);
}

// The position of an entry is the number saved as the colour mode, so the same number differs
// between families: 1 is "BW24" for '0', '1' and '2' but "YUV" for '3'.
void CParamFileDlg::FillColorModes()
{
    static const LPCTSTR kCmosCcd[] = {L"RGB", L"BW24", L"Gray", L"Bayer", L"RGB_Microscope"};
    static const LPCTSTR kGigE[] = {L"RGB",   L"BW24",   L"Gray",
                                    L"Bayer", L"MONO10", L"RGB_Microscope"};
    static const LPCTSTR kMicroscope[] = {L"RGB", L"YUV", L"BW24", L"Gray", L"Bayer"};
    const LPCTSTR* pModes = kCmosCcd;
    // An unknown letter gets the first four entries, without "RGB_Microscope".
    size_t nModes = 4;
    switch (m_values.kindLetter) {
    case L'0':
    case L'1':
        nModes = std::size(kCmosCcd);
        break;
    case L'2':
        pModes = kGigE;
        nModes = std::size(kGigE);
        break;
    case L'3':
        pModes = kMicroscope;
        nModes = std::size(kMicroscope);
        break;
    default:
        break;
    }
    for (size_t i = 0; i < nModes; ++i)
        m_colorModeList.AddString(pModes[i]);
}

void CParamFileDlg::AdaptToKind()
{
    m_nGainLimit = kColorGainLimit;
    switch (m_values.kindLetter) {
    // For this letter the sharpness field carries the HDR value and the gamma field the brightness
    // value, which is why WriteSet also stores them as MicroHDR and MicroAELight.
    case L'3': {
        SetDlgItemText(IDC_SHARPNESS_LABEL, L"HDR:");
        SetDlgItemText(IDC_GAIN_AD_LABEL, L"Gain:");
        CString strBest;
        strBest.LoadString(IDS_BEST_BRIGHTNESS);
        SetDlgItemText(IDC_GAMMA_LABEL, strBest);
        m_nGainLimit = kCmosColorGainLimit;
        break;
    }
    case L'0':
        SetDlgItemText(IDC_GAIN_AD_LABEL, L"Gain:");
        m_nGainLimit = kCmosColorGainLimit;
        break;
    case L'2':
        // The field is hidden but still takes part in the data exchange: its value is checked
        // against 1 to 255 and written to the set.
        GetDlgItem(IDC_GAMMA)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_GAMMA_LABEL)->ShowWindow(SW_HIDE);
        break;
    default:
        break;
    }
}

void CParamFileDlg::EnableDeleteFor(const CString& strName)
{
    const bool bListed = std::find(m_names.begin(), m_names.end(), strName) != m_names.end();
    GetDlgItem(IDC_DELETE)->EnableWindow(bListed ? TRUE : FALSE);
}

void CParamFileDlg::OnNameDropDown()
{
    // Clearing a combo box also clears its edit field, so the typed name is kept aside and put
    // back after the list was refreshed.
    CString strTyped;
    GetDlgItemText(IDC_NAME, strTyped);
    m_nameList.ResetContent();
    ScanParamFiles();
    for (const CString& strName : m_names)
        m_nameList.AddString(strName);
    SetDlgItemText(IDC_NAME, strTyped);
}

void CParamFileDlg::OnNameEdited()
{
    CString strTyped;
    GetDlgItemText(IDC_NAME, strTyped);
    EnableDeleteFor(strTyped);
}

void CParamFileDlg::OnNameSelected()
{
    // At this notification the edit field still holds the previous text, so the name is taken from
    // the chosen position instead.
    const int nSelected = m_nameList.GetCurSel();
    if (nSelected >= 0 && nSelected < static_cast<int>(m_names.size()))
        EnableDeleteFor(m_names[static_cast<size_t>(nSelected)]);
}

bool CParamFileDlg::ReadName()
{
    // A field that fails has already shown its own message, so no second one follows.
    if (!UpdateData(TRUE))
        return false;
    if (m_strName.IsEmpty()) {
        AfxMessageBox(L"No Name", MB_OK);
        return false;
    }
    if (!params::IsValidParamName(m_strName)) {
        AfxMessageBox(L"Invalid Name", MB_OK);
        return false;
    }
    return true;
}

void CParamFileDlg::OnOK()
{
    if (!ReadName())
        return;
    const CString strFolder = params::ParamFolder(m_values.kindLetter);
    CIniSettings set;
    set.path = params::ParamFilePath(m_values.kindLetter, m_strName);
    m_strLvfPath = strFolder + m_strName + L".lvf";
    if (set.path.IsEmpty() || (!set.FileExists() && !set.CreateEmptyFile())) {
        // The family's folder is missing: nothing is written and the dialog stays open.
        m_strLvfPath.Empty();
        return;
    }
    // The file has to exist before this scan, or a new set would be reported as -1. The current
    // position is looked up again too, since a new file can shift it; an empty current name gives
    // -1.
    m_nSavedIndex = IndexOfName(m_strName);
    m_nCurrentIndex = IndexOfName(m_strCurrentName);
    WriteSet(set);
    EndDialog(IDOK);
}

void CParamFileDlg::WriteSet(CIniSettings& set)
{
    const CString strSection = params::ParamSection(m_values.kindLetter);
    const auto write = [&](int nValue, LPCTSTR pszKey) {
        set.WriteInt(nValue, strSection, pszKey);
    };
    write(m_values.exposure, L"Exposure");
    write(m_values.gainR, L"Gain_R");
    write(m_values.gainG, L"Gain_G");
    write(m_values.gainB, L"Gain_B");
    write(m_values.gainAD, L"Gain_AD");
    write(m_values.contrast, L"Contrast");
    write(m_values.gamma, L"Gamma");
    write(m_values.flipMode, L"FilpKinds");
    write(m_values.colorMode, L"ColorKinds");
    write(m_values.sharpness, L"Sharpness");
    write(m_values.saturation, L"Saturation");
    // The average values are written for CCD and GigE cameras alone; a CMOS set has no such keys.
    if (m_values.kindLetter == L'1' || m_values.kindLetter == L'2') {
        write(m_nAvgR, L"AVGR");
        write(m_nAvgG, L"AVGG");
        write(m_nAvgB, L"AVGB");
    }
    write(m_nLightAverage, L"LAVG");
    write(m_nVideoWidth, L"VideoWidth");
    write(m_nVideoHeight, L"VideoHeight");
    // The Micro keys repeat values written above, for every family: a sharpness of 3 is stored as
    // Sharpness, MicroSharp and MicroHDR.
    write(m_values.saturation, L"MicroSaturation");
    write(m_values.sharpness, L"MicroSharp");
    write(m_values.contrast, L"MicroContrast");
    write(m_values.gainAD, L"MicroGain");
    write(m_values.sharpness, L"MicroHDR");
    write(m_values.gainR, L"MicroGainR");
    write(m_values.gainB, L"MicroGainB");
    write(m_values.gamma, L"MicroAELight");
    write(m_values.colorMode, L"MicroColorMode");
}

void CParamFileDlg::OnDeleteCurrent()
{
    // Deleting reads all the fields as saving does, so a number outside its limits stops it as
    // well.
    if (!ReadName())
        return;
    const CString strPath = params::ParamFilePath(m_values.kindLetter, m_strName);
    if (!strPath.IsEmpty() && ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES)
        ::DeleteFileW(strPath);
    FillNameList();
    m_nameList.SetCurSel(-1);
    // Removing another set can move the current one: with "Alpha" and "Cold" in this order,
    // deleting "Alpha" takes "Cold" from 1 to 0. Both results then name the current set, or none
    // when that set itself was deleted.
    if (m_strCurrentName != m_strName) {
        m_nCurrentIndex = IndexOfName(m_strCurrentName);
        m_nSavedIndex = m_nCurrentIndex;
    } else {
        m_nCurrentIndex = -1;
        m_nSavedIndex = -1;
    }
    EnableDeleteFor(CString());
}
