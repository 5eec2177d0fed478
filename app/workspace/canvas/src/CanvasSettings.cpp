// CImageCanvas: the drawing defaults and print calibration in "Config.ini", the cursor choice
// and the file information.
//
// A key missing from "Config.ini" keeps the value the canvas holds before loading (the
// constructor's, for a new canvas): the settings reader's own defaults for missing keys (0,
// 0.0, "NULL", an empty face name) are never taken as values.
#include "canvas/CImageCanvas.h"
#include "canvas/CanvasDialogs.h"

#include "CanvasInternal.h"
#include "MeasureStrings.h"

#include "cximage/CxImage.h"
#include "mfc/AfxMessageBox.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "win32/file.h"
#include "win32/input.h"

#include <cwchar>

namespace {

// Moves the drawing defaults, the print calibration and the label font between the canvas fields
// and the settings store, and turns the canvas mode into a cursor and the picture into an
// information text. LoadSettings and SaveSettings mirror each other key by key, and each hands the
// font to a helper of its own, so a new setting needs a line on both sides. The style commands
// change a field first and then call SaveSettings, which writes the whole set. OnSetCursor only
// reads the mode flags that the tool code sets, and remembers its last choice in pickCursor.
constexpr wchar_t kMissing[] = L"NULL";

// Lets the integer reader store straight into a COLORREF field. The reader writes a whole int
// through the pointer, so the static_assert stops a build in which the two sizes differ.
int* AsInt(COLORREF* pColor)
{
    static_assert(sizeof(COLORREF) == sizeof(int));
    return reinterpret_cast<int*>(pColor);
}

} // namespace

// Reads into a local string, so pValue is touched only when the result differs from the marker
// text. A stored value that is itself "NULL" therefore also leaves the old unit in place, while an
// empty result differs from the marker and is taken.
void CImageCanvas::ReadUnitSetting(CString* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey)
{
    CString strValue;
    settings.ReadString(&strValue, lpszSection, lpszKey);
    if (strValue != kMissing)
        *pValue = strValue;
}

void CImageCanvas::LoadSettings()
{
    // Each integer read passes the field's own current value as its fallback, so the fields must
    // already hold usable values when this runs.
    settings.ReadInt(&cursorType, L"CLdraw", L"PenType", cursorType);
    settings.ReadInt(&penWidth, L"CLdraw", L"LW", penWidth);
    settings.ReadInt(AsInt(&drawColor), L"CLdraw", L"Color", static_cast<int>(drawColor));
    settings.ReadInt(AsInt(&selectColor), L"CLdraw", L"SColor", static_cast<int>(selectColor));
    settings.ReadInt(&labelBackground, L"CLdraw", L"TB", labelBackground);
    settings.ReadInt(AsInt(&labelBackColor), L"CLdraw", L"TBColor",
                     static_cast<int>(labelBackColor));
    settings.ReadInt(&penStyle, L"CLdraw", L"LT", penStyle);
    ReadUnitSetting(&unit, L"CLdraw", L"Unit");
    settings.ReadInt(&precision, L"Option", L"NF", precision);
    settings.ReadInt(&labelMode, L"Option", L"TH", labelMode);
    settings.ReadInt(&printMagnification, L"Print", L"PScl", printMagnification);
    // ReadFloat is given no fallback here, so the key is first read as text to find out whether it
    // exists. Without this probe a missing key would replace printScale with 0.0.
    CString strScale;
    settings.ReadString(&strScale, L"Print", L"PBS");
    if (strScale != kMissing)
        settings.ReadFloat(&printScale, L"Print", L"PBS");
    ReadUnitSetting(&printUnit, L"Print", L"PUnit");
    LoadFontSettings();
}

void CImageCanvas::LoadFontSettings()
{
    settings.ReadInt(reinterpret_cast<int*>(&font.lfHeight), L"FSet", L"He", font.lfHeight);
    settings.ReadInt(reinterpret_cast<int*>(&font.lfWidth), L"FSet", L"Wi", font.lfWidth);
    settings.ReadInt(reinterpret_cast<int*>(&font.lfEscapement), L"FSet", L"Es", font.lfEscapement);
    settings.ReadInt(reinterpret_cast<int*>(&font.lfOrientation), L"FSet", L"Or",
                     font.lfOrientation);
    settings.ReadInt(reinterpret_cast<int*>(&font.lfWeight), L"FSet", L"We", font.lfWeight);
    settings.ReadByte(&font.lfItalic, L"FSet", L"It", font.lfItalic);
    settings.ReadByte(&font.lfUnderline, L"FSet", L"Un", font.lfUnderline);
    settings.ReadByte(&font.lfStrikeOut, L"FSet", L"St", font.lfStrikeOut);
    settings.ReadByte(&font.lfCharSet, L"FSet", L"Ch", font.lfCharSet);
    settings.ReadByte(&font.lfOutPrecision, L"FSet", L"Ou", font.lfOutPrecision);
    settings.ReadByte(&font.lfClipPrecision, L"FSet", L"Cl", font.lfClipPrecision);
    settings.ReadByte(&font.lfQuality, L"FSet", L"Qu", font.lfQuality);
    settings.ReadByte(&font.lfPitchAndFamily, L"FSet", L"Pi", font.lfPitchAndFamily);
    // The face name goes through a local buffer because font.lfFaceName must survive an empty
    // result. The buffer has 32 elements, the same count that is passed to the reader and to the
    // copy.
    WCHAR face[32] = {};
    const CString strDefault(font.lfFaceName);
    settings.ReadFontFaceName(face, L"FSet", strDefault, 32);
    // Forces a terminator, so a name that fills the buffer is cut to 31 characters and the copy
    // below always carries its end.
    face[31] = 0;
    // A present but empty face name would give the label no font; the previous one stays.
    if (face[0] != 0)
        wcsncpy(font.lfFaceName, face, 32);
}

// Writes every setting, not just the one that changed. The section and key names must stay
// identical to those in LoadSettings, or a saved value would not be found again.
void CImageCanvas::SaveSettings()
{
    settings.WriteInt(cursorType, L"CLdraw", L"PenType");
    settings.WriteInt(penWidth, L"CLdraw", L"LW");
    settings.WriteInt(static_cast<int>(drawColor), L"CLdraw", L"Color");
    settings.WriteInt(static_cast<int>(selectColor), L"CLdraw", L"SColor");
    settings.WriteInt(labelBackground, L"CLdraw", L"TB");
    settings.WriteInt(static_cast<int>(labelBackColor), L"CLdraw", L"TBColor");
    settings.WriteInt(penStyle, L"CLdraw", L"LT");
    settings.WriteString(unit, L"CLdraw", L"Unit");
    settings.WriteInt(precision, L"Option", L"NF");
    settings.WriteInt(labelMode, L"Option", L"TH");
    settings.WriteInt(printMagnification, L"Print", L"PScl");
    settings.WriteFloat(printScale, L"Print", L"PBS");
    settings.WriteString(printUnit, L"Print", L"PUnit");
    SaveFontSettings();
}

// The one-byte fields are widened to int for writing, while LoadFontSettings reads the same keys
// back with ReadByte.
void CImageCanvas::SaveFontSettings()
{
    settings.WriteInt(font.lfHeight, L"FSet", L"He");
    settings.WriteInt(font.lfWidth, L"FSet", L"Wi");
    settings.WriteInt(font.lfEscapement, L"FSet", L"Es");
    settings.WriteInt(font.lfOrientation, L"FSet", L"Or");
    settings.WriteInt(font.lfWeight, L"FSet", L"We");
    settings.WriteInt(font.lfItalic, L"FSet", L"It");
    settings.WriteInt(font.lfUnderline, L"FSet", L"Un");
    settings.WriteInt(font.lfStrikeOut, L"FSet", L"St");
    settings.WriteInt(font.lfCharSet, L"FSet", L"Ch");
    settings.WriteInt(font.lfOutPrecision, L"FSet", L"Ou");
    settings.WriteInt(font.lfClipPrecision, L"FSet", L"Cl");
    settings.WriteInt(font.lfQuality, L"FSet", L"Qu");
    settings.WriteInt(font.lfPitchAndFamily, L"FSet", L"Pi");
    settings.WriteString(font.lfFaceName, L"FSet", L"Fa");
}

namespace {

// Type 0 lets bCrosshair pick between the two cross cursors, type 1 is the plain cross whatever
// bCrosshair says, and any other value gives the arrow.
int DrawingCursor(int nCursorType, BOOL bCrosshair)
{
    if (nCursorType == 0)
        return bCrosshair ? canvas::kCursorDrawCross : canvas::kCursorCross;
    return nCursorType == 1 ? canvas::kCursorCross : canvas::kCursorArrow;
}

// 0 keeps the cursor last set.
int CountingPenCursor(int nPenSize)
{
    switch (nPenSize) {
    case 0:
        return canvas::kCursorPenSmall;
    case 3:
        return canvas::kCursorPenMedium;
    case 5:
        return canvas::kCursorPenLarge;
    default:
        return 0;
    }
}

} // namespace

// The modes are tested in a fixed order: drawing or region mode wins over selecting, which wins
// over the counting modes. With none of them active the plain cross is used.
BOOL CImageCanvas::OnSetCursor()
{
    int nCursor = canvas::kCursorCross;
    if (drawing || regionMode)
        nCursor = DrawingCursor(cursorType, cursorOption);
    else if (selecting)
        nCursor = hitUnderCursor == 0   ? canvas::kCursorSelect
                  : hitUnderCursor == 1 ? canvas::kCursorHandle
                                        : canvas::kCursorMove;
    else if (countMode == 4 || countMode == 5)
        nCursor = CountingPenCursor(penSize);
    else if (countMode == 6)
        nCursor = canvas::kCursorArrow;
    // A zero comes only from CountingPenCursor, for a pen size other than 0, 3 or 5. Loading is
    // then skipped and pickCursor is set again unchanged.
    if (nCursor != 0) {
        HCURSOR hCursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nCursor));
        // The arrow stands in only for cursor type 0 while drawing or in region mode. In the other
        // cases a failed load leaves pickCursor as it was.
        if (!hCursor && (drawing || regionMode) && cursorType == 0)
            hCursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(canvas::kCursorArrow));
        if (hCursor)
            pickCursor = hCursor;
    }
    ::SetCursor(pickCursor);
    // TRUE marks the cursor message as handled, so default processing does not put the window
    // class cursor back.
    return TRUE;
}

// Gives the length in units of 1024 bytes, so 1536 bytes become 1.5. A file that cannot be opened
// gives 0, the same result as an empty file.
float CImageCanvas::GetFileLength(const CString& strPath)
{
    CFile file;
    CFileException error;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &error))
        return 0.0f;
    const ULONGLONG bytes = file.GetLength();
    file.Close();
    // The division is done in double and narrowed at the end, so precision is lost in one step
    // only.
    return static_cast<float>(static_cast<double>(bytes) * (1.0 / 1024.0));
}

// Builds the text in the order path, resolution, file size, with blank lines between. A 640 by 480
// picture of 1.5 KB gives "640*480" and "1.50KB" after their labels; without a picture the
// resolution reads "0*0".
CString CImageCanvas::FileInfoText() const
{
    const int w = picture ? static_cast<int>(picture->GetWidth()) : 0;
    const int h = picture ? static_cast<int>(picture->GetHeight()) : 0;
    CString strSize;
    strSize.Format(L"%d*%d\n\n", w, h);
    CString strKB;
    strKB.Format(L"%0.2fKB", static_cast<double>(fileSizeKB));
    CString strResolution, strFileSize;
    strResolution.LoadString(canvas::kIdsResolution);
    strFileSize.LoadString(canvas::kIdsFileSize);
    return picturePath + L"\n\n" + strResolution + strSize + strFileSize + strKB;
}

void CImageCanvas::ShowFileInfo()
{
    if (!window)
        return;
    // Without a registered dialog provider the request ends silently.
    if (canvas::ICanvasDialogs* pDialogs = canvas::GetCanvasDialogs())
        pDialogs->ShowFileInfo(FileInfoText());
}
