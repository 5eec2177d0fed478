// The fixture and control helpers of the CMOS parameter dialog's tests.
#include "CmosDialogFixture.h"

#include "user/Application.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/window.h"

namespace cmosdlgtest {

INSTANTIATE_TEST_SUITE_P(Languages, CmosDialogTest, ::testing::Values(0, 1));

void CmosDialogTest::SetUp()
{
    platform::user::EnsureApplication();
    ASSERT_TRUE(m_language.Loaded());
    m_capInfo.Width = 1280;
    m_capInfo.Height = 960;
    m_capInfo.HOff = 100;
    m_capInfo.VOff = 50;
    m_capInfo.Exposure = 200;
    m_capInfo.Gain[0] = m_capInfo.Gain[1] = m_capInfo.Gain[2] = 32;
    m_pixlynx.State().capInfo = m_capInfo;
    m_camera.crossX = 640;
    m_camera.crossY = 480;
}

CmosDialogInput CmosDialogTest::Input(int nDeviceType)
{
    CmosDialogInput input;
    input.hCamera = FakePixlynx::kHandle;
    input.pCamera = &m_camera;
    input.pCapInfo = &m_capInfo;
    input.nMaxWidth = 2592;
    input.nMaxHeight = 1944;
    input.nWidth = 1280;
    input.nHeight = 960;
    input.nGainR = m_pixlynx.State().gainR;
    input.nGainG = m_pixlynx.State().gainG;
    input.nGainB = m_pixlynx.State().gainB;
    input.bOffsetsEnabled = 1;
    input.nDeviceType = nDeviceType;
    input.nColorMode = m_pixlynx.State().colorFormat;
    input.nFlipMode = m_pixlynx.State().flip;
    input.nColorAdjust = m_pixlynx.State().colorAdjust;
    input.bLightAverage = m_pixlynx.State().lightAverage;
    input.bApplyCorrection = m_pixlynx.State().erasure;
    input.bHdr = m_pixlynx.State().hdr;
    input.nAeLevel = m_pixlynx.State().aeLevel;
    input.bStripeCorrection = 1;
    input.nParamFileIndex = 3;
    return input;
}

INT_PTR CmosDialogTest::Run(const CmosDialogInput& input, const std::function<void(HWND)>& act,
                            int nButton)
{
    platform::user::AnswerDialog(
        CCmosParamDlg::IDD,
        [&](HWND hDlg) {
            act(hDlg);
            return nButton;
        },
        1);
    CCmosParamDlg dlg;
    dlg.SetInput(input);
    m_pDlg = &dlg;
    const INT_PTR nResult = dlg.DoModal();
    m_pDlg = nullptr;
    m_values = dlg.GetValues();
    m_openValues = dlg.GetOpenValues();
    m_nChosenFile = dlg.GetChosenParamFileIndex();
    m_nParamFileIndex = dlg.GetParamFileIndex();
    return nResult;
}

std::wstring Text(HWND hPage, int nId)
{
    WCHAR text[64] = {};
    ::GetDlgItemTextW(hPage, nId, text, 64);
    return text;
}

void Type(HWND hPage, int nId, const wchar_t* pszText)
{
    ::SetDlgItemTextW(hPage, nId, pszText);
}

void Slide(HWND hPage, int nSliderId, int nPos)
{
    HWND hSlider = ::GetDlgItem(hPage, nSliderId);
    ::SendMessageW(hSlider, TBM_SETPOS, TRUE, nPos);
    ::SendMessageW(hPage, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nPos),
                   reinterpret_cast<LPARAM>(hSlider));
}

void Click(HWND hPage, int nId)
{
    ::SendMessageW(hPage, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hPage, nId)));
}

void Toggle(HWND hPage, int nId)
{
    const UINT nState = ::IsDlgButtonChecked(hPage, nId);
    ::CheckDlgButton(hPage, nId, nState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Click(hPage, nId);
}

void Choose(HWND hPage, int nComboId, int nIndex)
{
    ::SendDlgItemMessageW(hPage, nComboId, CB_SETCURSEL, nIndex, 0);
    ::SendMessageW(hPage, WM_COMMAND, MAKEWPARAM(nComboId, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hPage, nComboId)));
}

int SliderPos(HWND hPage, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, TBM_GETPOS, 0, 0));
}

int SliderMin(HWND hPage, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, TBM_GETRANGEMIN, 0, 0));
}

int SliderMax(HWND hPage, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, TBM_GETRANGEMAX, 0, 0));
}

int ComboSel(HWND hPage, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, CB_GETCURSEL, 0, 0));
}

std::wstring ComboItem(HWND hPage, int nId, int nIndex)
{
    WCHAR item[64] = {};
    ::SendDlgItemMessageW(hPage, nId, CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(item));
    return item;
}

int ComboCount(HWND hPage, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, CB_GETCOUNT, 0, 0));
}

bool Enabled(HWND hPage, int nId)
{
    return ::IsWindowEnabled(::GetDlgItem(hPage, nId)) != FALSE;
}

bool Visible(HWND hPage, int nId)
{
    return (::GetWindowLongW(::GetDlgItem(hPage, nId), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool Checked(HWND hPage, int nId)
{
    return ::IsDlgButtonChecked(hPage, nId) == BST_CHECKED;
}

void SelectTab(HWND hDlg, int nTab)
{
    HWND hTabs = ::GetDlgItem(hDlg, CCmosParamDlg::IDC_TABS);
    ::SendMessageW(hTabs, TCM_SETCURSEL, nTab, 0);
    NMHDR header{hTabs, static_cast<UINT_PTR>(CCmosParamDlg::IDC_TABS), TCN_SELCHANGE};
    ::SendMessageW(hDlg, WM_NOTIFY, CCmosParamDlg::IDC_TABS, reinterpret_cast<LPARAM>(&header));
}

} // namespace cmosdlgtest
