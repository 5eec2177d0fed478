// Dialog data exchange: CDataExchange carries the direction of one UpdateData run, and the DDX_
// functions move a member to or from a control while the DDV_ functions check it.
//
// Saving (m_bSaveAndValidate TRUE) reads the controls into the members; a text that does not
// parse, or a value out of its range, shows the standard message ("Please enter an integer.",
// "Please enter an integer between 1 and 10.", ...) through AfxMessageBox, puts the focus back
// on the control (selecting an edit's whole text) and ends the exchange with a CUserException,
// which UpdateData turns into FALSE. A DDV_ call checks the control of the DDX_ call just
// before it. Loading writes the members into the controls and never fails on a range.
//
// Numbers are parsed and formatted in the "C" locale. An integer text has optional blanks, an
// optional sign and decimal digits, and must fit the member's type; a real text is a decimal
// number with an optional exponent (no hexadecimal, infinity or NaN). Reals are shown with 6
// (float) or 15 (double) significant digits.
//
// Thread context: runs on the dialog's thread.
#pragma once

#include "mfc/CString.h"
#include "mfc/CWnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control nIDC, made the one that DDV_ checks and Fail returns to. A missing control is
    // a programming error: CNotSupportedException.
    HWND PrepareCtrl(int nIDC);
    // The same for an edit control, whose text Fail selects.
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus on the last prepared control and throws CUserException.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    UINT m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// Texts.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value); // also DWORD
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);

// Buttons: the check state (0, 1, 2) of a check box; the index of the checked button of the
// radio group that starts at nIDC (a WS_GROUP button) and runs to the next WS_GROUP control, -1
// for none.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

// Lists: the selected index (-1 for none), or the selected text.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);

// Positions of a trackbar and of a scroll bar control.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);

// Attaches rControl to the control nIDC (subclassing it) the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Ranges ("Please enter an integer between %1 and %2." / "... a number ...").
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
// At most nChars characters ("Please enter no more than %1 characters."); on loading, the edit
// control is limited to nChars.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
// Sets the trackbar's range on loading.
void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);

// Sets the control's text only when it differs, so an unchanged value causes no EN_CHANGE.
void AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew);
