// AfxMessageBox and the standard message texts of the class library.
//
// AfxMessageBox shows a message box through the application (CWinApp::DoMessageBox: owned by
// the thread's active window or main window, captioned with the application's name), and thus
// through the window layer's dialog hook, which tests use to answer it. A string id is read from
// the resource module; the ids of the standard messages below fall back to the class library's
// own English texts when the resources lack them.
#pragma once

#include "mfc/CString.h"

#include "win32/dialog.h"

// The standard messages of dialog data exchange.
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117
#define AFX_IDP_INTERNAL_FAILURE 0xF108

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// The string nIDS (resource module, else the standard text) with "%1" (and "%2") replaced.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// The string nID of the resource module, else the standard text for the ids above, else empty.
CString AfxLoadStandardString(UINT nID);
