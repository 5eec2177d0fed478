// The dialogs that the image canvas's drawing tools, keys and commands open: the text input of
// the text tool, the modeless arrow-style popup of the arrow tool, the set-calibration dialog
// of a confirmed calibration line and the file information of the picture.
//
// The program installs one provider at start-up (tests install doubles); the canvas borrows
// it for each call and never deletes it. Without a provider the text tool places nothing, the
// arrow tool shows no popup, a calibration line stays pending and no file information shows.
// Bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"
#include "win32/gdi_types.h"

#include <memory>

class CCLArrow;

namespace canvas {

// The modeless arrow-style popup; it sets the style of the arrow prototype it was given while
// it is shown. Deleting it closes it.
class IArrowStylePopup {
public:
    virtual ~IArrowStylePopup() = default;
};

class ICanvasDialogs {
public:
    virtual ~ICanvasDialogs() = default;

    // The text-input dialog placed at ptScreen; true when it ended with OK, with the text.
    virtual bool AskText(POINT ptScreen, CString* pText) = 0;
    // Creates and shows the arrow-style popup for pPrototype (borrowed for the popup's life);
    // the canvas owns the result. nullptr when it cannot be shown.
    virtual std::unique_ptr<IArrowStylePopup> CreateArrowStylePopup(CCLArrow* pPrototype) = 0;
    // The set-calibration dialog for a line of fPixelLength picture pixels on a picture of
    // the given size; true when it ended with OK, with the units per pixel and the unit.
    virtual bool AskCalibration(float fPixelLength, SIZE pictureSize, float* pUnitsPerPixel,
                                CString* pUnit) = 0;
    // The file-information dialog showing strText, modally.
    virtual void ShowFileInfo(const CString& strText) = 0;
};

// Installs the provider (nullptr removes it) and returns the previous one.
ICanvasDialogs* SetCanvasDialogs(ICanvasDialogs* pDialogs);
ICanvasDialogs* GetCanvasDialogs();

} // namespace canvas
