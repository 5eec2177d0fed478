// The dialogs that the view's settings commands open: the system colour and font choosers, the
// line width, the number of decimals, the custom counter and the scale bar.
//
// The view asks the installed provider (tests install doubles) and otherwise the program's own:
// the system colour and font dialogs, and the line-width, decimals, custom-counter and
// scale-bar dialogs of the language library. The view borrows the provider for each call and never
// deletes it. Bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"
#include "win32/gdi_text.h"
#include "win32/gdi_types.h"

class CIMGCount;
class CImageCanvas;

namespace shell {

// What the scale-bar dialog ends with.
struct ScaleBarChoice {
    float fLength = 100.0f;
    int nThickness = 1;
    CString strUnit;
    BOOL bBackground = TRUE;
    COLORREF crColor = 0;
};

class IViewDialogs {
public:
    virtual ~IViewDialogs() = default;

    // The system colour dialog, without parent, opened on crInitial; true on OK, with the
    // colour.
    virtual bool AskColor(COLORREF crInitial, COLORREF* pColor) = 0;
    // The system font dialog (screen fonts with effects) opened on *pFont; true on OK, with
    // the chosen font in *pFont.
    virtual bool AskFont(LOGFONTW* pFont) = 0;
    // The line-width dialog opened at *pWidth; true on OK, with a width of 1 to 10.
    virtual bool AskLineWidth(int* pWidth) = 0;
    // The decimals dialog opened at *pDecimals; true on OK, with the value entered.
    virtual bool AskPrecision(int* pDecimals) = 0;
    // The custom-counter dialog, modal on the canvas, which it updates itself.
    virtual void RunCounterDialog(CImageCanvas* pCanvas) = 0;
    // The scale-bar dialog opened with crColor as its colour; true on OK, with its settings.
    virtual bool AskScaleBar(COLORREF crColor, ScaleBarChoice* pChoice) = 0;
    // The busy popup in its counting mode while the counter measures; it returns once the
    // measuring has ended.
    virtual void RunCountBusy(CIMGCount* pCounter) = 0;
};

// Installs the provider (nullptr restores the program's own) and returns the previous one.
IViewDialogs* SetViewDialogs(IViewDialogs* pDialogs);
// The installed provider, else the program's own.
IViewDialogs& GetViewDialogs();

// Makes the program's own canvas dialogs (text input, arrow style, set calibration, file
// information) the canvas tools' provider unless one is installed already (tests install
// doubles first).
void InstallProgramCanvasDialogs();

} // namespace shell
