// The measurement files of the view tests.
#include "MeasurementFileSupport.h"

#include "CLumivueView.h"

#include "canvas/CImageCanvas.h"

#include "store/CounterKind.h"
#include "store/MeasurementFile.h"
#include "store/SerialCounters.h"

#include "cximage/CxImage.h"
#include "mfc/CArchive.h"
#include "mfc/CList.h"
#include "user/DialogHook.h"

#include <vector>

namespace shelltest {

// Builds measurement files in memory and reports what opening them did to a view. The writer fills
// a picture, then passes the store a callback that serializes the picture block and an empty
// object list into the archive. The other two functions change nothing: one filters the view's
// canvases, the other counts entries in the dialog hook's record.
void WriteMeasurementFile(const std::wstring& path, int w, int h, COLORREF color)
{
    CxImage picture(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, CXIMAGE_FORMAT_BMP);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixelColor(x, y, color);
    int imageType = CXIMAGE_FORMAT_BMP;
    CObList objects;
    std::vector<CounterKind*> kinds;
    SerialCounters counters;
    SaveMeasurementFileAtomically(CString(path.c_str()), [&](CArchive& ar) {
        SerializePictureBlock(ar, picture, imageType);
        // The picture block comes first and the object list second; this order is the file's
        // layout, so whatever reads the file has to take the blocks in the same order.
        SerializeObjectList(ar, objects, kinds, counters);
    });
}

std::vector<CString> OpenMeasurementFiles(const CLumivueView& view)
{
    std::vector<CString> files;
    for (const CImageCanvas* pCanvas : view.m_canvases)
        if (pCanvas->fromMeasurementFile)
            files.push_back(pCanvas->companionPath);
    return files;
}

size_t ShownMessageBoxCount()
{
    size_t nBoxes = 0;
    for (const platform::user::ShownDialog& shown : platform::user::ShownDialogs())
        nBoxes += shown.kind == platform::user::ShownKind::MessageBox ? 1 : 0;
    return nBoxes;
}

} // namespace shelltest
