// The thumbnail cells' pure rules and the grid's file dialog.
#include "ThumbnailRules.h"

#include "CThumbnailGrid.h"
#include "FileDialogPaths.h"

#include "cximage/CxImage.h"
#include "mfc/CWnd.h"
#include "win32/commdlg.h"

#include <algorithm>
#include <string>

namespace thumbgrid {

namespace {

// Several chosen files come back as the folder and then each name; the buffer holds as many
// names as a folder of long names gives, far beyond one 260-character path.
constexpr DWORD kDialogChars = 1u << 20;

std::wstring DialogFilter()
{
    std::wstring filter = CThumbnailGrid::kFileFilter;
    // The dialog wants the parts of the filter separated by NUL characters, not by '|'. A
    // std::wstring can hold them inside its text, since it keeps its length separately.
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    return filter;
}

} // namespace

int FormatOfPath(const CString& strPath)
{
    CString strLower = strPath;
    strLower.MakeLower();
    if (strLower.Right(3) == L"jpg" || strLower.Right(4) == L"jpeg")
        return CXIMAGE_FORMAT_JPG;
    if (strLower.Right(3) == L"bmp")
        return CXIMAGE_FORMAT_BMP;
    if (strLower.Right(4) == L"tiff")
        return CXIMAGE_FORMAT_TIF;
    return CXIMAGE_FORMAT_UNKNOWN;
}

CString CaptionOfPath(const CString& strPath)
{
    // ReverseFind gives -1 for a separator that is absent, so the larger index is the last
    // separator of either kind. For "C:\a/b.jpg" that is the '/', which leaves "b.jpg". Without a
    // separator, -1 + 1 starts at 0 and the whole text is the caption.
    const int nSlash = std::max(strPath.ReverseFind(L'/'), strPath.ReverseFind(L'\\'));
    return strPath.Mid(nSlash + 1);
}

CSize FitBaseSize(CSize picture, CSize cell, int nMargin)
{
    // Keeps the divisions below from dividing by zero.
    if (picture.cx <= 0 || picture.cy <= 0)
        return CSize(0, 0);
    // The smaller ratio makes both sides fit. A 400 x 200 picture in a 120 x 100 cell with margin
    // 10 has the ratios 0.25 and 0.4, so it becomes 100 x 50.
    const double dScale = std::min(static_cast<double>(cell.cx - 2 * nMargin) / picture.cx,
                                   static_cast<double>(cell.cy - 2 * nMargin) / picture.cy);
    // A very flat picture, or a cell no larger than its margins, would otherwise truncate to a
    // side of zero or less.
    return CSize(std::max(1, static_cast<int>(picture.cx * dScale)),
                 std::max(1, static_cast<int>(picture.cy * dScale)));
}

namespace {

CRect Centred(CSize cell, int nWidth, int nHeight)
{
    const int nLeft = (cell.cx - nWidth) / 2;
    const int nTop = (cell.cy - nHeight) / 2;
    return CRect(nLeft, nTop, nLeft + nWidth, nTop + nHeight);
}

} // namespace

CRect FitPicture(CSize cell, int nMargin, CSize thumbnail)
{
    if (thumbnail.cx <= 0 || thumbnail.cy <= 0)
        return CRect(nMargin, nMargin, cell.cx - nMargin, cell.cy - nMargin);
    const float fWide =
        static_cast<float>(cell.cx - 2 * nMargin) / static_cast<float>(thumbnail.cx);
    const float fHigh =
        static_cast<float>(cell.cy - 2 * nMargin) / static_cast<float>(thumbnail.cy);
    float fScale = std::min(fWide, fHigh);
    int nWidth = static_cast<int>(static_cast<float>(thumbnail.cx) * fScale);
    int nHeight = static_cast<int>(static_cast<float>(thumbnail.cy) * fScale);
    CRect picture = Centred(cell, nWidth, nHeight);
    // The first fit ignores the caption. A 72 x 72 thumbnail in a 92 x 92 cell with margin 10 fits
    // at scale 1 from 10 to 82, leaving 10 pixels, less than kCaptionRoom (18). The second fit has
    // 92 - 20 - 18 = 54 pixels of height, scale 0.75, so the picture becomes 54 x 54 from 19 to
    // 73.
    if (cell.cy - picture.bottom < kCaptionRoom) {
        // The first ratio is the scale already reached, so the second fit can't enlarge the
        // picture.
        fScale = std::min(static_cast<float>(nWidth) / static_cast<float>(thumbnail.cx),
                          static_cast<float>(cell.cy - 2 * nMargin - kCaptionRoom) /
                              static_cast<float>(thumbnail.cy));
        // In a cell lower than its margins and the caption room the scale is negative; the sides
        // then stop at zero.
        nWidth = std::max(0, static_cast<int>(static_cast<float>(thumbnail.cx) * fScale));
        nHeight = std::max(0, static_cast<int>(static_cast<float>(thumbnail.cy) * fScale));
        picture = Centred(cell, nWidth, nHeight);
    }
    return picture;
}

CString ShortenCaption(const CString& strCaption, int nCellWidth,
                       const std::function<int(const CString&)>& textWidth, bool* pShortened)
{
    const CString strEllipsis = L"...";
    CString strName = strCaption;
    CString strShown = strCaption;
    bool bShortened = false;
    // The integer division cuts at a remainder of 3 pixels but not at 4: a text of 57 in a cell of
    // 60 is shortened, one of 56 stays.
    while (strShown != strEllipsis && (nCellWidth - textWidth(strShown)) / 2 <= 1) {
        // The bare name is halved, not the shown text, so the dots don't pile up: "abcdefgh" gives
        // "abcd...", "ab...", "a..." and at last "...", which ends the loop.
        strName = strName.Left(strName.GetLength() / 2);
        strShown = strName + strEllipsis;
        bShortened = true;
    }
    if (pShortened)
        *pShortened = bShortened;
    return strShown;
}

CRect PlaceLabel(CPoint cursor, CSize label, const CRect& host)
{
    CRect rect(CPoint(cursor.x + 10, cursor.y + 20), label);
    // Puts the right edge at cursor.x + 10. With the cursor at 500, a label 80 wide and the host
    // ending at 560, 510 to 590 becomes 430 to 510.
    if (rect.right > host.right)
        rect.OffsetRect(cursor.x + 10 - rect.right, 0);
    // Puts the bottom edge at the cursor's height.
    if (rect.bottom > host.bottom)
        rect.OffsetRect(-10, cursor.y - rect.bottom);
    return rect;
}

std::vector<CString> ChoosePictureFiles(CWnd* pOwner, const CString& strFolder, bool bMultiple)
{
    const std::wstring filter = DialogFilter();
    // The dialog reads this buffer as the initial file name too, so it must start with a NUL to
    // propose none.
    std::wstring buffer(kDialogChars, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kDialogChars;
    ofn.lpstrInitialDir = strFolder.IsEmpty() ? nullptr : static_cast<LPCWSTR>(strFolder);
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
    if (bMultiple)
        ofn.Flags |= OFN_ALLOWMULTISELECT;
    // False after a cancel and also when the dialog fails; both give an empty list.
    if (!::GetOpenFileNameW(&ofn))
        return {};
    // The whole buffer is passed on, because several names are separated by NULs and a C string
    // would end at the first.
    return appcore::FileDialogPaths(buffer);
}

} // namespace thumbgrid
