// Printer and display DCs and print jobs.
//
// CreateDCW(L"DISPLAY", ...) gives a DC of the screen (its capabilities; drawing reaches no
// pixels). For a printer name it gives a printer DC: a printer the system has set up is
// printed on through Qt's print support; when none is set up, or for the name
// platform::gdi::PdfPrinterName() (gdi/Printing.h), each document becomes a PDF file.
// Pages are painted at the printer's resolution (300 pixels per inch unless the DEVMODEW
// asks for another between 72 and 600) into a page image with the usual pixel rules and
// handed to the printer or the PDF at EndPage. A PDF DC has no unprintable margins.
#pragma once

#include "win32/gdi_types.h"

#ifndef ERROR_INVALID_PRINTER_NAME
#define ERROR_INVALID_PRINTER_NAME 1801L
#endif
#ifndef ERROR_PRINT_CANCELLED
#define ERROR_PRINT_CANCELLED 63L
#endif

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

// The printer part of a device mode record (held in memory only).
typedef struct _devicemodeW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    SHORT dmOrientation;
    SHORT dmPaperSize;
    SHORT dmPaperLength; // tenths of a millimetre
    SHORT dmPaperWidth;  // tenths of a millimetre
    SHORT dmScale;
    SHORT dmCopies;
    SHORT dmDefaultSource;
    SHORT dmPrintQuality; // positive: pixels per inch
    SHORT dmColor;
    SHORT dmDuplex;
    SHORT dmYResolution;
    SHORT dmTTOption;
    SHORT dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;

#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
#define DM_YRESOLUTION 0x00002000L
#define DM_COLLATE 0x00008000L
#define DM_FORMNAME 0x00010000L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B5 13

typedef struct _DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput; // the file to print to (for a PDF DC: the PDF file)
    LPCWSTR lpszDatatype;
    DWORD fwType;
} DOCINFOW, *LPDOCINFOW;

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)

typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
// An information context: a DC for the same device, used for its capabilities.
HDC CreateICW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);

// A PDF DC writes lpszOutput, else the port given to CreateDCW when it names a file, else
// "<document name>.pdf" in the user's documents folder. Returns a job number > 0, or
// SP_ERROR.
int StartDocW(HDC hdc, const DOCINFOW* lpdi);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
// The procedure is called with the DC and 0 at every EndPage; FALSE from it aborts the job.
int SetAbortProc(HDC hdc, ABORTPROC proc);

#ifndef WIN32_TCHAR_IS_CHAR
typedef DEVMODEW DEVMODE;
typedef LPDEVMODEW LPDEVMODE;
typedef DOCINFOW DOCINFO;
typedef LPDOCINFOW LPDOCINFO;
#define CreateDC CreateDCW
#define CreateIC CreateICW
#define StartDoc StartDocW
#endif
