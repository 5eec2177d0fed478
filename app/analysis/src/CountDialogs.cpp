// The counting dialogs as the program links them; not built yet, so each refuses: IDCANCEL and
// nothing changed.
#include "CountDialogs.h"

#include "win32/dialog.h"

INT_PTR countdialogs::RunManualThreshold(CIMGCount* /*pCounter*/, CxImage* /*pPicture*/,
                                         CxImage* /*pSavedCopy*/,
                                         const std::function<void()>& /*redraw*/)
{
    return IDCANCEL;
}

INT_PTR countdialogs::RunCountRegion(CIMGCount* /*pCounter*/, RegionChoice* /*pChoice*/)
{
    return IDCANCEL;
}

void countdialogs::RunCountResults(int /*nWidth*/, int /*nHeight*/, CIMGCount* /*pCounter*/,
                                   float /*fScale*/, int /*nDecimals*/, const CString& /*strUnit*/)
{}
