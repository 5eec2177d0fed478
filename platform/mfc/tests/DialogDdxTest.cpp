// CDialog from a resource template with dialog data exchange: the modal round trip through the
// dialog hook, validation failures (the standard message through the hook, the focus back on
// the control, UpdateData FALSE, the dialog left open), the parse rules, and the thread's
// pre-translation during the modal loop.
#include "WndTestSupport.h"

#include <string>

namespace mfc_test {
namespace {

using platform::user::AnswerDialog;
using platform::user::AnswerMessageBox;
using platform::user::ChooseButton;
using platform::user::ShownDialog;
using platform::user::ShownDialogs;
using platform::user::ShownKind;

// The values have to match the dialog templates of the test resources. The radio buttons are
// numbered without a gap, so kRadioOne + 1 is the middle one and CheckRadioButton can take the
// first and last as a range.
enum : int {
    kDialogId = 300,
    kKeysDialogId = 301,
    kNumber = 1101,
    kScale = 1102,
    kName = 1103,
    kShow = 1104,
    kRadioOne = 1105,
    kRadioThree = 1107,
    kList = 1108,
    kSlider = 1109,
    kKeysEdit = 1201,
};

// Has one member for each kind of exchange under test. The starting values pass the validations
// below, so a test that changes one field sees the failure of that field alone.
class CDdxDialog : public CDialog {
public:
    CDdxDialog() : CDialog(kDialogId) {}

    int m_nNumber = 5;
    double m_dScale = 2.5;
    CString m_strName = L"abc";
    int m_bShow = 1;
    // Position in the radio group counted from 0, so 1 means the button kRadioOne + 1.
    int m_nChoice = 1;
    int m_nList = 2;
    int m_nSlider = 30;
    // Attached to the slider's window by DDX_Control; its m_hWnd is null before the dialog exists
    // and after it is gone.
    CSliderCtrl m_slider;

protected:
    // The items must be in the list before the base class runs, because that call loads the
    // members into the controls and index 2 cannot be selected in an empty list.
    BOOL OnInitDialog() override
    {
        auto* pList = static_cast<CComboBox*>(GetDlgItem(kList));
        for (LPCWSTR item : {L"red", L"green", L"blue"})
            pList->AddString(item);
        return CDialog::OnInitDialog();
    }
    // One function serves both directions; pDX says whether controls are filled or members are
    // saved. A check that fails while saving ends the exchange there, so the members listed before
    // it may already have new values.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kNumber, m_nNumber);
        // Each DDV check stands right after the DDX call of its value, because a failure puts the
        // focus on the control exchanged last.
        DDV_MinMaxInt(pDX, m_nNumber, 1, 10);
        DDX_Text(pDX, kScale, m_dScale);
        DDX_Text(pDX, kName, m_strName);
        DDV_MaxChars(pDX, m_strName, 8);
        DDX_Check(pDX, kShow, m_bShow);
        // Takes the id of the first button in the group and saves the position of the checked one:
        // kRadioThree gives 2.
        DDX_Radio(pDX, kRadioOne, m_nChoice);
        DDX_CBIndex(pDX, kList, m_nList);
        // Attaches m_slider on the first exchange; later exchanges find it attached and leave it
        // so.
        DDX_Control(pDX, kSlider, m_slider);
        DDX_Slider(pDX, kSlider, m_nSlider);
    }
};

// Holds up to 63 characters and cuts longer texts. The zeroed buffer gives an empty string if the
// item has no text.
std::wstring ItemText(HWND hDlg, int nID)
{
    WCHAR text[64] = {};
    ::GetDlgItemTextW(hDlg, nID, text, 64);
    return text;
}

// Template dialogs and message boxes share one record, so a test that counts boxes must filter by
// kind. Returns copies in the order they were shown.
std::vector<ShownDialog> Shown(ShownKind kind)
{
    std::vector<ShownDialog> shown;
    for (const ShownDialog& dialog : ShownDialogs()) {
        if (dialog.kind == kind)
            shown.push_back(dialog);
    }
    return shown;
}

class DialogDdxTest : public WndTest {
protected:
    void SetUp() override
    {
        WndTest::SetUp();
        UseTestResources();
    }
};

TEST_F(DialogDdxTest, ModalDialogLoadsAndSavesEveryMember)
{
    CDdxDialog dlg;
    bool loaded = false;
    // The callback runs inside DoModal, after OnInitDialog, and its result is the button that ends
    // the dialog. The locals captured by reference are still alive then.
    AnswerDialog(kDialogId, [&](HWND hDlg) {
        // What OnInitDialog loaded.
        loaded = ItemText(hDlg, kNumber) == L"5" && ItemText(hDlg, kScale) == L"2.5" &&
                 ItemText(hDlg, kName) == L"abc" && ::IsDlgButtonChecked(hDlg, kShow) == 1 &&
                 ::IsDlgButtonChecked(hDlg, kRadioOne + 1) == 1 &&
                 ::SendDlgItemMessageW(hDlg, kList, CB_GETCURSEL, 0, 0) == 2 &&
                 ::SendDlgItemMessageW(hDlg, kSlider, TBM_GETPOS, 0, 0) == 30;
        // What the user changes.
        ::SetDlgItemTextW(hDlg, kNumber, L"7");
        ::SetDlgItemTextW(hDlg, kScale, L"0.125");
        ::SetDlgItemTextW(hDlg, kName, L"xyz");
        ::CheckDlgButton(hDlg, kShow, BST_UNCHECKED);
        ::CheckRadioButton(hDlg, kRadioOne, kRadioThree, kRadioThree);
        ::SendDlgItemMessageW(hDlg, kList, CB_SETCURSEL, 0, 0);
        ::SendDlgItemMessageW(hDlg, kSlider, TBM_SETPOS, TRUE, 80);
        // Ends the dialog as its OK button would, with the saving exchange that copies the changed
        // controls into the members.
        return IDOK;
    });

    EXPECT_EQ(dlg.DoModal(), IDOK);
    // It starts as false, so this also fails if the callback was not called at all.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(dlg.m_nNumber, 7);
    // 0.125 is exact in binary, so the value survives the way through text without rounding.
    EXPECT_DOUBLE_EQ(dlg.m_dScale, 0.125);
    EXPECT_EQ(dlg.m_strName, L"xyz");
    EXPECT_EQ(dlg.m_bShow, 0);
    EXPECT_EQ(dlg.m_nChoice, 2);
    EXPECT_EQ(dlg.m_nList, 0);
    EXPECT_EQ(dlg.m_nSlider, 80);
    // The dialog and its attached control are gone with the modal loop.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_slider.m_hWnd, nullptr);
    const auto dialogs = Shown(ShownKind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].templateId, kDialogId);
    EXPECT_EQ(dialogs[0].caption, L"Data exchange");
}

// A modal dialog stands centred on its owner; when it ends, its owner is the active window
// again and takes the keys.
TEST_F(DialogDdxTest, ModalDialogIsCentredOnItsOwnerWhichIsActiveAfterIt)
{
    CWnd owner;
    ASSERT_TRUE(CreateTopLevel(owner, 600, 400));
    // Moved away from the screen corner, so that a dialog placed at a default position would not
    // pass as centred. The rectangle is read back below instead of assumed.
    owner.SetWindowPos(nullptr, 100, 80, 600, 400, SWP_NOZORDER);
    owner.SetActiveWindow();
    CRect rectOwner;
    owner.GetWindowRect(&rectOwner);
    CRect rectDialog;
    HWND hOwnerSeen = nullptr;
    CDdxDialog dlg;
    // Set directly because the constructor of CDdxDialog takes no parent; it must be set before
    // DoModal creates the window.
    dlg.m_pParentWnd = &owner;
    AnswerDialog(kDialogId, [&](HWND hDlg) {
        ::GetWindowRect(hDlg, &rectDialog);
        // The rectangle and the owner are noted here because the dialog's window no longer exists
        // when DoModal returns.
        hOwnerSeen = ::GetWindow(hDlg, GW_OWNER);
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(hOwnerSeen, owner.m_hWnd);
    // One pixel of tolerance covers the rounding when an odd width or height is halved.
    EXPECT_NEAR(rectDialog.CenterPoint().x, rectOwner.CenterPoint().x, 1);
    EXPECT_NEAR(rectDialog.CenterPoint().y, rectOwner.CenterPoint().y, 1);
    EXPECT_EQ(::GetActiveWindow(), owner.m_hWnd);
    EXPECT_EQ(::GetFocus(), owner.m_hWnd);
    // The modal loop disables the owner; if it stayed disabled, it could not take input after the
    // dialog.
    EXPECT_TRUE(owner.IsWindowEnabled());
    owner.DestroyWindow();
}

TEST_F(DialogDdxTest, CancelKeepsTheMembers)
{
    CDdxDialog dlg;
    AnswerDialog(kDialogId, [](HWND hDlg) {
        ::SetDlgItemTextW(hDlg, kNumber, L"9");
        return IDCANCEL;
    });
    // The 9 typed above is within 1 to 10, so it would have been saved if Cancel ran the exchange.
    // The member staying at 5 shows that it does not.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nNumber, 5);
}

TEST_F(DialogDdxTest, OkWithAValueOutOfRangeShowsTheMessageAndKeepsTheDialogOpen)
{
    // Answers the validation message, which would otherwise wait for a user in the middle of the
    // test.
    AnswerMessageBox(ChooseButton(IDOK));
    CDdxDialog dlg;
    bool stayedOpen = false;
    bool focusKept = false;
    DWORD selection = 0;
    // Presses OK itself with a bad value first. The message is sent, not posted, so the check, the
    // message box and the refusal are all over when the next line runs. The callback then corrects
    // the value and really ends the dialog.
    AnswerDialog(kDialogId, [&](HWND hDlg) {
        ::SetDlgItemTextW(hDlg, kNumber, L"42");
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, IDOK)));
        stayedOpen = ::IsWindow(hDlg) && ::IsWindowVisible(hDlg);
        focusKept = ::GetFocus() == ::GetDlgItem(hDlg, kNumber);
        // EM_GETSEL packs the start into the low word and the end into the high word: for the two
        // characters of "42" that is 0 and 2.
        selection = static_cast<DWORD>(::SendDlgItemMessageW(hDlg, kNumber, EM_GETSEL, 0, 0));
        ::SetDlgItemTextW(hDlg, kNumber, L"3");
        return IDOK;
    });

    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusKept);
    EXPECT_EQ(selection, static_cast<DWORD>(MAKELONG(0, 2))); // the whole text selected
    EXPECT_EQ(dlg.m_nNumber, 3);
    const auto boxes = Shown(ShownKind::MessageBox);
    // Exactly one box: the first OK with 42 was refused, the second with 3 passed without a
    // message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Please enter an integer between 1 and 10.");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

// One text typed into one control. The name becomes part of the test's name, so it must be unique
// in the table and made of letters and digits.
struct ParseCase {
    const char* name;
    int nID;
    const wchar_t* text;
    const wchar_t* message; // empty: the exchange succeeds
};

// Adds just the parameter interface, as the fixture already brings the test base class;
// TestWithParam would bring it in a second time.
class DialogParseTest : public DialogDdxTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(DialogParseTest, SaveAcceptsOrRefusesTheText)
{
    const ParseCase& c = GetParam();
    AnswerMessageBox(ChooseButton(IDOK));
    CDdxDialog dlg;
    // Modeless, so the test can call UpdateData itself and see its result without a modal loop.
    ASSERT_TRUE(dlg.Create(kDialogId));
    dlg.ShowWindow(SW_SHOW);
    // Must come after Create, whose first exchange would overwrite the text with the member's
    // value.
    dlg.SetDlgItemText(c.nID, c.text);
    const int nNumberBefore = dlg.m_nNumber;

    const BOOL bSaved = dlg.UpdateData(TRUE);

    const auto boxes = Shown(ShownKind::MessageBox);
    if (*c.message == L'\0') {
        EXPECT_TRUE(bSaved);
        EXPECT_TRUE(boxes.empty());
    } else {
        EXPECT_FALSE(bSaved);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(c.nID)->m_hWnd);
        // A text that does not parse leaves the member alone (a range check comes after the
        // member took the value, as in the class library).
        if (c.nID == kNumber && std::wstring(c.message) == L"Please enter an integer.") {
            // For "abc" the member still holds its 5. The case "-3" is left out on purpose: it
            // parses, so the member is already -3 when the range check refuses it.
            EXPECT_EQ(dlg.m_nNumber, nNumberBefore);
        }
    }
    dlg.DestroyWindow();
}

// The other controls keep their valid starting values, so any message comes from the listed text.
// The integer 99999999999 lies above the int limit of 2147483647, and "123456789" has nine
// characters where eight are allowed.
const ParseCase kParseCases[] = {
    {"IntegerWithBlanks", kNumber, L" 7 ", L""},
    {"IntegerWithPlus", kNumber, L"+8", L""},
    {"IntegerLetters", kNumber, L"abc", L"Please enter an integer."},
    {"IntegerTrailingText", kNumber, L"12x", L"Please enter an integer."},
    {"IntegerEmpty", kNumber, L"", L"Please enter an integer."},
    {"IntegerFraction", kNumber, L"2.5", L"Please enter an integer."},
    // Beyond 32 bits is no integer for an int member (not a clamped one).
    {"IntegerOverflow", kNumber, L"99999999999", L"Please enter an integer."},
    {"IntegerBelowRange", kNumber, L"-3", L"Please enter an integer between 1 and 10."},
    {"RealExponent", kScale, L"1.5e3", L""},
    {"RealLeadingPoint", kScale, L"-.5", L""},
    {"RealLetters", kScale, L"x1", L"Please enter a number."},
    {"RealInfinity", kScale, L"inf", L"Please enter a number."},
    {"RealHex", kScale, L"0x10", L"Please enter a number."},
    {"RealOverflow", kScale, L"1e999", L"Please enter a number."},
    {"TextTooLong", kName, L"123456789", L"Please enter no more than 8 characters."},
};

INSTANTIATE_TEST_SUITE_P(Texts, DialogParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DialogDdxTest, LoadingAValueOutOfRangeShowsIt)
{
    CDdxDialog dlg;
    dlg.m_nNumber = 42;
    ASSERT_TRUE(dlg.Create(kDialogId));
    // Loading does not refuse a value: 42 is above the limit of 10 and is still shown, without a
    // message. The range applies when the dialog is saved.
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(ItemText(dlg.m_hWnd, kNumber), L"42");
    EXPECT_TRUE(Shown(ShownKind::MessageBox).empty());
    dlg.DestroyWindow();
}

TEST_F(DialogDdxTest, RealsAreShownWithTheirSignificantDigits)
{
    CDdxDialog dlg;
    dlg.m_dScale = 1.0 / 3.0;
    ASSERT_TRUE(dlg.Create(kDialogId));
    // A double is shown with 15 significant digits, here 15 threes. Trailing zeros are not padded,
    // as the "2.5" of the modal test shows.
    EXPECT_EQ(ItemText(dlg.m_hWnd, kScale), L"0.333333333333333");
    dlg.DestroyWindow();
}

// A dialog whose number edit clamps what is typed and shows it again at once.
class CClampDialog : public CDdxDialog {
public:
    int m_nChanges = 0;

protected:
    // Writing the edit from its own change handler would raise EN_CHANGE again. Without the
    // suppression during UpdateData the handler would call itself over and over.
    afx_msg void OnNumberChange()
    {
        ++m_nChanges;
        m_nNumber = 10;
        UpdateData(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CClampDialog, CDdxDialog)
ON_EN_CHANGE(kNumber, &CClampDialog::OnNumberChange)
END_MESSAGE_MAP()

TEST_F(DialogDdxTest, ControlsEchoDuringUpdateDataIsNotNews)
{
    CClampDialog dlg;
    ASSERT_TRUE(dlg.Create(kDialogId));
    // Filling the edit during Create may already have counted, so the count starts afresh before
    // the change under test.
    dlg.m_nChanges = 0;
    dlg.SetDlgItemText(kNumber, L"50");
    // The handler's own UpdateData wrote "10" back without a second EN_CHANGE reaching it.
    EXPECT_EQ(dlg.m_nChanges, 1);
    EXPECT_EQ(ItemText(dlg.m_hWnd, kNumber), L"10");
    dlg.DestroyWindow();
}

// A dialog that takes the 'Q' key presses of its edit before the dialog manager does, and
// notes the edit's text at OK.
class CKeysDialog : public CDialog {
public:
    CKeysDialog() : CDialog(kKeysDialogId) {}
    int m_nKeysTaken = 0;
    CString m_strAtOk;

    // TRUE means the message is used up: it is neither translated into a character nor dispatched
    // to the edit. All others go to the base class, which handles the dialog keys.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'Q') {
            ++m_nKeysTaken;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
    void OnOK() override
    {
        // Read before the base class ends the dialog, because the edit no longer exists when
        // DoModal has returned.
        GetDlgItemText(kKeysEdit, m_strAtOk);
        CDialog::OnOK();
    }
};

TEST_F(DialogDdxTest, ModalLoopPreTranslatesThroughTheThread)
{
    CKeysDialog dlg;
    // The messages are posted, so they wait until the callback returns and then pass through the
    // modal loop in this order. Sent messages would go straight to the window procedure and skip
    // PreTranslateMessage.
    AnswerDialog(kKeysDialogId, [](HWND hDlg) {
        HWND hEdit = ::GetDlgItem(hDlg, kKeysEdit);
        ::SetFocus(hEdit);
        ::PostMessageW(hEdit, WM_KEYDOWN, 'Q', 1);
        ::PostMessageW(hEdit, WM_CHAR, L'z', 1);
        ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
        return 0; // the posted IDOK ends the dialog
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nKeysTaken, 1);
    // The taken key typed nothing; the message after it was dispatched as usual.
    EXPECT_EQ(dlg.m_strAtOk, L"z");
}

} // namespace
} // namespace mfc_test
