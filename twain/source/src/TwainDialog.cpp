// The source dialog's side of the camera connection: filling the dialog from the adapter's
// parameters, handing each changed control to the adapter, and showing what the adapter reports.
#include "CTwainConnection.h"

#include "CTwainPreview.h"
#include "DialogControls.h"
#include "SourceDebug.h"

#include "core/StringConv.h"

#include "win32/commctrl.h"
#include "win32/dialog.h"

#include <initializer_list>

namespace twainsource {

namespace {

// The preview window sits 10 pixels into the dialog's client area.
constexpr int kPreviewInset = 10;
// Must stay within 16 bits, because SpinValue reads the position back from a low word.
constexpr int kMaximumFrames = 10000;

// Each entry's item data is its place in the given order, and that number is the parameter value
// ComboValue later returns: H-Flip, second in its list, yields 1. Reordering the entries therefore
// changes what the adapter receives.
void FillCombo(HWND dialog, int combo, std::initializer_list<const wchar_t*> entries)
{
    SendDlgItemMessageW(dialog, combo, CB_RESETCONTENT, 0, 0);
    LPARAM position = 0;
    for (const wchar_t* entry : entries) {
        const LRESULT index =
            SendDlgItemMessageW(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        SendDlgItemMessageW(dialog, combo, CB_SETITEMDATA, static_cast<WPARAM>(index), position++);
    }
}

// CB_SETCURSEL raises no CBN_SELCHANGE, so a selection made by code does not come back as a user's
// choice. A position of -1 or past the end clears the selection.
void SelectCombo(HWND dialog, int combo, LONG position)
{
    SendDlgItemMessageW(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

// The item data of the selection, or -1 without one.
LONG ComboValue(HWND dialog, int combo)
{
    const LRESULT selection = SendDlgItemMessageW(dialog, combo, CB_GETCURSEL, 0, 0);
    if (selection == CB_ERR) {
        return -1;
    }
    return static_cast<LONG>(
        SendDlgItemMessageW(dialog, combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
}

// The range goes first because an up-down limits a new position to the range it has at that
// moment; a position above the old maximum would be cut.
void SetSpin(HWND dialog, int upDown, int lowest, int highest, int position)
{
    SendDlgItemMessageW(dialog, upDown, UDM_SETRANGE32, static_cast<WPARAM>(lowest), highest);
    SendDlgItemMessageW(dialog, upDown, UDM_SETPOS32, 0, position);
}

// UDM_GETPOS puts the position in the low word and an error flag in the high word, so the result
// is 0 to 65535 and never negative.
LONG SpinValue(HWND dialog, int upDown)
{
    return LOWORD(SendDlgItemMessageW(dialog, upDown, UDM_GETPOS, 0, 0));
}

void Show(HWND dialog, std::initializer_list<int> controls, bool visible)
{
    for (int control : controls) {
        ShowWindow(GetDlgItem(dialog, control), visible ? SW_SHOW : SW_HIDE);
    }
}

void Enable(HWND dialog, std::initializer_list<int> controls, bool enabled)
{
    for (int control : controls) {
        EnableWindow(GetDlgItem(dialog, control), enabled ? TRUE : FALSE);
    }
}

// The list that shows a parameter the adapter may report; 0 for none.
int ReportedCombo(TwainParamId id)
{
    // 0 can mean none because no list has that id. The adapter's colour mode is shown in the
    // colour-or-grey list, not in IDC_COLOR_MODE.
    switch (id) {
    case TwainParamId::ResolutionIndex:
        return IDC_RESOLUTION;
    case TwainParamId::Flip:
        return IDC_FLIP;
    case TwainParamId::ColorModeRead:
        return IDC_COLOR_OR_BW;
    case TwainParamId::GammaTable:
        return IDC_GAMMA_TABLE;
    case TwainParamId::Subsampling:
        return IDC_SUBSAMPLING;
    default:
        return 0;
    }
}

} // namespace

// Runs in steps that depend on each other and returns at the first that fails, leaving the later
// controls unfilled: the resolution gives the preview its size, and the preview window must exist
// before the adapter starts drawing.
void CTwainConnection::InitDialog(HWND dialog)
{
    if (m_pAdapter == nullptr) {
        return;
    }
    m_pAdapter->DialogWindow = dialog;
    CheckDlgButton(dialog, IDC_UPSIDE_DOWN, Param(TwainParamId::UpsideDown) ? BST_CHECKED : 0);
    CheckDlgButton(dialog, IDC_FULL_SCREEN, Param(TwainParamId::FullScreen) ? BST_CHECKED : 0);
    bool known = false;
    const LONG index = Param(TwainParamId::ResolutionIndex, &known);
    // The order of the tests matters: SelectResolution sets the width and height that StartPreview
    // takes below, and MakePreview hands the adapter its window.
    if (!known || !SelectResolution(index) || !MakePreview(dialog)) {
        return;
    }
    m_pAdapter->StartPreview(0, 0, m_nWidth, m_nHeight);
    FillCombo(dialog, IDC_SUBSAMPLING,
              {L"No SubSample", L"2*2 SubSample", L"4*4 SubSample", L"8*8 SubSample"});
    Kept(TwainParamId::Subsampling) = Param(TwainParamId::Subsampling);
    SelectCombo(dialog, IDC_SUBSAMPLING, Kept(TwainParamId::Subsampling));
    // Just the known flag is used here; the value itself is dropped.
    Param(TwainParamId::Sensitivity, &known);
    if (!known) {
        return;
    }
    InitResolutions(dialog);
    m_nFramesRequested = m_nFramesPending = 1;
    SetSpin(dialog, IDC_FRAMES_SPIN, 1, kMaximumFrames, 1);
    // InitSpins leaves out the AD value, which InitMicroModel then fills together with the labels
    // that depend on the model.
    InitSpins(dialog);
    InitMicroModel(dialog);
    InitCombos(dialog);
    for (const CheckControl& check : kCheckControls) {
        Kept(check.Param) = Param(check.Param);
        CheckDlgButton(dialog, check.Check, Kept(check.Param) ? BST_CHECKED : BST_UNCHECKED);
    }
    DebugOutput("Display\n");
}

void CTwainConnection::InitResolutions(HWND dialog)
{
    SendDlgItemMessageW(dialog, IDC_RESOLUTION, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < m_Resolutions.size(); ++i) {
        // The wide name is a local so that its buffer outlives the CB_ADDSTRING call that reads
        // it.
        const std::wstring name = platform::core::Utf8ToWide(m_Resolutions[i].Name);
        const LRESULT at = SendDlgItemMessageW(dialog, IDC_RESOLUTION, CB_ADDSTRING, 0,
                                               reinterpret_cast<LPARAM>(name.c_str()));
        // The item data is the index into m_Resolutions, which OnComboChanged passes to
        // SelectResolution.
        SendDlgItemMessageW(dialog, IDC_RESOLUTION, CB_SETITEMDATA, static_cast<WPARAM>(at),
                            static_cast<LPARAM>(i));
    }
    SelectCombo(dialog, IDC_RESOLUTION, m_nResolution);
}

bool CTwainConnection::MakePreview(HWND dialog)
{
    m_pPreview = CTwainPreview::Create(this, dialog, m_hModule, kPreviewInset, kPreviewInset);
    if (m_pPreview == nullptr) {
        return false;
    }
    m_pAdapter->PreviewWindow = m_pPreview->Window();
    return true;
}

// Parameters 0 to 9 and the resolution index: current value kept, up-down range and position.
void CTwainConnection::InitSpins(HWND dialog)
{
    // A reported value packs two numbers: the low word is the current position, the high word the
    // maximum. 0x00640032 gives position 50 in a range up to 100.
    for (const SpinControl& spin : kSpinControls) {
        if (spin.Param == TwainParamId::AdValue) {
            continue;
        }
        const LONG value = Param(spin.Param);
        Kept(spin.Param) = LOWORD(value);
        // With a maximum of 0 the lower bound is 0 too; for Width the range would otherwise run
        // backwards from 640 to 0.
        SetSpin(dialog, spin.UpDown, HIWORD(value) != 0 ? spin.Lowest : 0, HIWORD(value),
                LOWORD(value));
    }
    Kept(TwainParamId::ResolutionIndex) = LOWORD(Param(TwainParamId::ResolutionIndex));
}

// Micro models show saturation, HDR level and target brightness where the others show the
// offsets and the AD value, and have no green gain, colour correction or HDR switch.
void CTwainConnection::InitMicroModel(HWND dialog)
{
    const bool micro = Param(TwainParamId::MicroModel) == 1;
    const LONG ad = Param(TwainParamId::AdValue);
    Show(dialog, {IDC_SATURATION_LABEL, IDC_HDR_LABEL, IDC_TARGET_LABEL}, micro);
    Show(dialog, {IDC_HOFFSET_LABEL, IDC_VOFFSET_LABEL, IDC_AD_LABEL, IDC_HDR}, !micro);
    Enable(dialog, {IDC_GREEN_EDIT, IDC_GREEN_SPIN, IDC_COLOR_CORRECTION}, !micro);
    Kept(TwainParamId::AdValue) = LOWORD(ad);
    // The AD up-down serves both kinds of model with the same packed value; just its label
    // differs.
    SetSpin(dialog, IDC_AD_SPIN, 0, HIWORD(ad), LOWORD(ad));
}

void CTwainConnection::InitCombos(HWND dialog)
{
    FillCombo(dialog, IDC_FLIP, {L"NATURAL", L"H-Flip", L"V-Flip"});
    Kept(TwainParamId::Flip) = Param(TwainParamId::Flip);
    SelectCombo(dialog, IDC_FLIP, Kept(TwainParamId::Flip));
    FillCombo(dialog, IDC_COLOR_MODE, {L"24 bit", L"8 bit", L"Microscope"});
    // The mode is read under one parameter and written under another, so the kept value of the
    // written one starts from the read one.
    Kept(TwainParamId::ColorModeWrite) = Param(TwainParamId::ColorModeRead);
    SelectCombo(dialog, IDC_COLOR_MODE, Kept(TwainParamId::ColorModeWrite));
    FillCombo(dialog, IDC_COLOR_CORRECTION, {L"No", L"Cold", L"Warm"});
    Kept(TwainParamId::ColorCorrection) = Param(TwainParamId::ColorCorrection);
    SelectCombo(dialog, IDC_COLOR_CORRECTION, Kept(TwainParamId::ColorCorrection));
    // Only mode 1 counts as 8-bit. Mode 2, Microscope, therefore shows as the first entry of the
    // colour-or-grey list.
    m_b8Bit = Param(TwainParamId::ColorModeRead) == 1;
    FillCombo(dialog, IDC_COLOR_OR_BW, {L"彩色模式", L"黑白模式"});
    SelectCombo(dialog, IDC_COLOR_OR_BW, m_b8Bit ? 1 : 0);
    FillCombo(dialog, IDC_GAMMA_TABLE, {L"load gamma table", L"unload gamma table"});
    Kept(TwainParamId::GammaTable) = Param(TwainParamId::GammaTable);
    SelectCombo(dialog, IDC_GAMMA_TABLE, Kept(TwainParamId::GammaTable));
}

void CTwainConnection::OnControlChanged(HWND dialog, int controlId)
{
    if (controlId == IDC_FRAMES_SPIN) {
        // The frame count stays in the connection and is not sent to the adapter. A change also
        // restarts the pending count.
        m_nFramesRequested = m_nFramesPending = SpinValue(dialog, IDC_FRAMES_SPIN);
    } else if (const SpinControl* spin = SpinOfUpDown(controlId)) {
        OnSpinChanged(dialog, spin->UpDown, spin->Param);
    } else if (const CheckControl* check = CheckOf(controlId)) {
        OnCheckChanged(dialog, check->Check, check->Param);
    } else if (controlId == IDC_AUTO_EXPOSURE) {
        // The two automatic buttons start a one-time action: the value sent is 0 and nothing is
        // kept, so each press is passed on.
        SetParam(TwainParamId::AutoExposureOnce, 0);
    } else if (controlId == IDC_AUTO_WHITE_BALANCE) {
        SetParam(TwainParamId::AutoWhiteBalanceOnce, 0);
    } else {
        // Ids that are no list end here too, and ComboParam turns them away.
        OnComboChanged(dialog, controlId);
    }
}

void CTwainConnection::OnSpinChanged(HWND dialog, int upDown, TwainParamId id)
{
    const LONG value = SpinValue(dialog, upDown);
    // The comparison lets this be called repeatedly, as when up-downs are read on mouse moves,
    // without sending an unchanged value again.
    if (value != Kept(id)) {
        Kept(id) = value;
        SetParam(id, value);
    }
}

void CTwainConnection::OnCheckChanged(HWND dialog, int check, TwainParamId id)
{
    // Unlike the up-downs, a box is sent on without comparing it with the kept value.
    Kept(id) = IsDlgButtonChecked(dialog, check) == BST_CHECKED ? 1 : 0;
    SetParam(id, Kept(id));
}

// The parameter a drop-down list writes; false for other controls.
bool CTwainConnection::ComboParam(int combo, TwainParamId* id)
{
    switch (combo) {
    case IDC_RESOLUTION:
        *id = TwainParamId::ResolutionIndex;
        return true;
    case IDC_SUBSAMPLING:
        *id = TwainParamId::Subsampling;
        return true;
    case IDC_COLOR_MODE:
        *id = TwainParamId::ColorModeWrite;
        return true;
    case IDC_COLOR_OR_BW:
        *id = TwainParamId::ColorModeRead;
        return true;
    case IDC_GAMMA_TABLE:
        *id = TwainParamId::GammaTable;
        return true;
    case IDC_FLIP:
        *id = TwainParamId::Flip;
        return true;
    case IDC_COLOR_CORRECTION:
        *id = TwainParamId::ColorCorrection;
        return true;
    default:
        // The id is left unset here, so a caller may use it only after true.
        return false;
    }
}

// The index is checked before any member changes, so a refused one leaves index, width and height
// in agreement. With three resolutions 0 to 2 pass, while -1 and 3 are refused.
bool CTwainConnection::SelectResolution(LONG index)
{
    if (index < 0 || index >= static_cast<LONG>(m_Resolutions.size())) {
        return false;
    }
    m_nResolution = index;
    m_nWidth = m_Resolutions[static_cast<size_t>(index)].Width;
    m_nHeight = m_Resolutions[static_cast<size_t>(index)].Height;
    return true;
}

// A list's choice goes to the adapter when it differs from the kept one. The colour-or-grey list
// keeps the 8-bit flag as its value; resolution and subsampling refuse changes while the
// exposure runs by itself.
void CTwainConnection::OnComboChanged(HWND dialog, int combo)
{
    TwainParamId id;
    if (!ComboParam(combo, &id)) {
        return;
    }
    if ((combo == IDC_RESOLUTION || combo == IDC_SUBSAMPLING) &&
        Kept(TwainParamId::ContinuousAutoExposure) != 0) {
        // The list already shows the new choice when its notification arrives, so the kept entry
        // has to be selected again.
        SelectCombo(dialog, combo, Kept(id));
        return;
    }
    const LONG value = ComboValue(dialog, combo);
    // Example: with the 8-bit flag set the kept value is 1; choosing the first entry gives 0,
    // which differs, so the flag is cleared and 0 is sent as ColorModeRead.
    const LONG kept = combo == IDC_COLOR_OR_BW ? (m_b8Bit ? 1 : 0) : Kept(id);
    if (value < 0 || value == kept) {
        return;
    }
    // The size is updated before SetParam, so width and height already match the resolution when
    // the adapter receives it.
    if (id == TwainParamId::ResolutionIndex && !SelectResolution(value)) {
        return;
    }
    if (combo == IDC_COLOR_MODE || combo == IDC_COLOR_OR_BW) {
        m_b8Bit = value == 1;
    }
    if (combo != IDC_COLOR_OR_BW) {
        Kept(id) = value;
    }
    SetParam(id, value);
}

// The opposite direction to OnControlChanged: the report changes the kept value and the control
// but calls no SetParam, so it is not echoed to the adapter.
void CTwainConnection::OnParamUpdate(HWND dialog, int paramId, LPARAM value)
{
    // The number comes from outside and is checked against the size of m_Kept before it is used as
    // a parameter id.
    if (paramId < 0 || paramId >= static_cast<int>(m_Kept.size())) {
        return;
    }
    const auto id = static_cast<TwainParamId>(paramId);
    const LONG current = LOWORD(value);
    if (const SpinControl* spin = SpinOfParam(id)) {
        // Kept is set before the up-down moves, so a notification caused by the move finds an
        // equal value in OnSpinChanged and sends nothing.
        Kept(id) = current;
        SetSpin(dialog, spin->UpDown, 0, HIWORD(value), current);
    } else if (id == TwainParamId::ContinuousAutoExposure || id == TwainParamId::RemoveNoise) {
        Kept(id) = current != 0 ? 1 : 0;
        CheckDlgButton(dialog,
                       id == TwainParamId::RemoveNoise ? IDC_REMOVE_NOISE : IDC_CONTINUOUS_AE,
                       current != 0 ? BST_CHECKED : BST_UNCHECKED);
    } else if (const int combo = ReportedCombo(id)) {
        // The list selects the reported entry; a value that names none leaves it without one.
        SelectCombo(dialog, combo, current);
        if (id == TwainParamId::ResolutionIndex) {
            SelectResolution(current);
        }
        if (id == TwainParamId::ColorModeRead) {
            // For this parameter the flag takes the place of the kept value, matching the
            // comparison in OnComboChanged.
            m_b8Bit = current == 1;
        } else {
            Kept(id) = current;
        }
    } else if (id == TwainParamId::Sensitivity) {
        // Sensitivity has no control in these tables, so its report is just remembered.
        Kept(id) = current;
    }
}

} // namespace twainsource
