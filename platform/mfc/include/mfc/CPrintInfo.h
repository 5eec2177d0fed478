// Printing: the print dialog object, the state of one print job (CPrintInfo), and the
// application's printer selection.
//
// CPrintDialog wraps the window layer's print dialog (PrintDlgW): m_pd is its record; the
// chosen printer comes back as global blocks in m_pd.hDevMode / hDevNames and, with
// PD_RETURNDC (set unless the dialog is print set-up only), a printer DC in m_pd.hDC.
//
// The printer selection is the printer the application prints on: the printer chosen in the
// last print or print set-up dialog, or, before any, the system's default printer (the drawing
// layer's PDF printer when no printer is set up). A selection whose DEVNAMES output names a file
// prints into that file.
//
// Ownership: a CPrintInfo owns its CPrintDialog and the printer DC in it (deleted with it); the
// DEVMODE and DEVNAMES blocks belong to the printer selection, not to the dialog.
//
// Thread context: the selection and the objects belong to the user-interface thread.
#pragma once

#include "mfc/CGeometry.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"

#include "win32/clipboard.h"
#include "win32/commdlg.h"
#include "win32/gdi_print.h"

#include <vector>

class CView;
class CWnd;

// The message shown when a print job cannot be started (read from the resource module when it
// has it).
#define AFX_IDP_FAILED_TO_START_PRINT 0xF118

class CPrintDialog : public CObject {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = NULL);
    ~CPrintDialog() override;

    // Runs the dialog: IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    // Fills hDevMode and hDevNames for the default printer without showing anything.
    BOOL GetDefaults();

    // The DC the dialog made (PD_RETURNDC); the caller takes it over.
    HDC GetPrinterDC() const;
    // A DC for the printer of hDevNames / hDevMode, kept in m_pd.hDC (an earlier one is
    // deleted); NULL when it cannot be made.
    HDC CreatePrinterDC();
    // The DEVMODE of the chosen printer, locked while the dialog exists; NULL when there is none.
    LPDEVMODE GetDevMode() const;
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    int GetCopies() const;
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }

    PRINTDLG m_pd;

private:
    // The text at one offset of the DEVNAMES block.
    CString DevNamesField(size_t offset) const;
};

struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    // 0xFFFF: the document does not know its page count (printing ends after page 1 unless
    // the view says otherwise).
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The range the user chose (PD_PAGENUMS), else the document's.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    CPrintDialog* m_pPD;
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    // The printable area of the page, in logical units, for OnPrint.
    CRect m_rectDraw;
    // The job number StartDoc gave, 0 before.
    int m_nJobNumber = 0;
};

// Gives pPrintDlg->hDevMode and hDevNames the selection's blocks (choosing the default printer
// first when there is none). They stay the selection's: a change to the DEVMODE changes the
// selection, and the caller does not free them. FALSE when no printer is known.
BOOL AfxGetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
// Makes the printer of the blocks the selection, taking them over; with bFreeOld the previous
// blocks are freed.
void AfxSelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld = TRUE);
// Runs pPD with the selection as its initial printer and keeps the printer it chose.
INT_PTR AfxDoPrintDialog(CPrintDialog* pPD);
// Print set-up: the print dialog in set-up mode; the choice becomes the selection.
void AfxFilePrintSetup();
// Frees the selection (at the end of the program).
void AfxClearPrinterSelection();
// New global blocks naming a printer: a DEVNAMES with an empty driver, the device and the
// output (a file to print into, or empty), and a DEVMODE copied from pDevMode (NULL: A4,
// portrait, one copy) with the device's name. NULL when the block cannot be made.
HGLOBAL AfxCreateDevNames(LPCTSTR lpszDevice, LPCTSTR lpszOutput);
HGLOBAL AfxCreateDevMode(const DEVMODE* pDevMode, LPCTSTR lpszDevice);

// What a frame keeps while it shows a print preview in place of its views: the active view
// and the children it hid (bars and panes), to show again when the preview ends.
struct CPrintPreviewState {
    CView* pViewActiveOld = nullptr;
    std::vector<HWND> hiddenWindows;
    HWND hWndPane = nullptr; // the frame's pane, which lends its id to the preview
};
