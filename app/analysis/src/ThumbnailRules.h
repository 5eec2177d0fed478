// The pure rules of the thumbnail grid's cells: the picture format a path names, the fitting of
// a thumbnail into a cell, the shortening of a caption that does not fit and the placing of the
// name label near the cursor. Coordinates are cell pixels unless a rule says otherwise.
#pragma once

#include "mfc/CGeometry.h"
#include "mfc/CString.h"

#include <functional>
#include <vector>

class CWnd;

namespace thumbgrid {

// Below the picture a cell keeps room for one and a half caption lines.
inline constexpr int kCaptionHeight = 12;
inline constexpr int kCaptionRoom = kCaptionHeight + kCaptionHeight / 2;

// The picture kit's format code for the lower-cased end of the path: "jpg" or "jpeg" JPEG,
// "bmp" BMP, "tiff" TIFF; 0 for anything else (".tif" included).
int FormatOfPath(const CString& strPath);
// The text after the last path separator.
CString CaptionOfPath(const CString& strPath);

// The thumbnail's base size: the picture fitted at zoom 1 into the cell less its margin on every
// side, the aspect ratio kept and each side truncated (at least one pixel).
CSize FitBaseSize(CSize picture, CSize cell, int nMargin);
// The picture rectangle of a cell of that size for a thumbnail of that size: fitted into the
// cell less its margin and centred; a picture that leaves less than kCaptionRoom below it is
// fitted again into the height less that room. Without a thumbnail (an empty size), the cell
// less its margin.
CRect FitPicture(CSize cell, int nMargin, CSize thumbnail);

// The caption as shown in a cell of that width: while the text leaves at most one pixel on
// each side, the name is halved and "..." appended. Halving stops at the bare "...", which is
// shown even when it does not fit. *pShortened tells whether the text was cut.
CString ShortenCaption(const CString& strCaption, int nCellWidth,
                       const std::function<int(const CString&)>& textWidth, bool* pShortened);

// The name label's window rectangle in screen coordinates: 10 pixels right of and 20 below the
// cursor, pulled back left of the cursor when it would pass the host's right edge and above the
// cursor (10 pixels further left) when it would pass the host's bottom.
CRect PlaceLabel(CPoint cursor, CSize label, const CRect& host);

// Runs the file-open dialog with the grid's filter, starting in the folder. Every chosen path,
// however many and however long their names; empty after a cancel.
std::vector<CString> ChoosePictureFiles(CWnd* pOwner, const CString& strFolder, bool bMultiple);

} // namespace thumbgrid
