// CImageCanvas: saving and loading the measurement file ("qmmk").
#include "canvas/CImageCanvas.h"

#include "store/MeasurementFile.h"

#include "cximage/CxImage.h"
#include "mfc/CArchive.h"
#include "mfc/CFile.h"

void CImageCanvas::SerializePicture(CArchive& ar)
{
    if (!picture)
        picture = new CxImage;
    SerializePictureBlock(ar, *picture, imageType);
}

void CImageCanvas::SerializeObjects(CArchive& ar)
{
    SerializeObjectList(ar, objects, counterKinds, serialCounters);
}

// The blocks are written into a temporary file that replaces the old file only once complete.
int CImageCanvas::SaveMeasurementFile(CString strPath)
{
    DeselectAll();
    SaveMeasurementFileAtomically(strPath, [this](CArchive& ar) {
        SerializePicture(ar);
        SerializeObjects(ar);
    });
    return 1;
}

// The file's objects are appended to the canvas's (a new canvas has none); its counter kinds
// replace the canvas's default records, so that a file saved again keeps its own kinds only.
// A file that fails to read leaves the canvas as it was; the exception passes to the caller.
int CImageCanvas::LoadMeasurementFile(CString strPath)
{
    fromMeasurementFile = TRUE;
    companionPath = strPath;
    firstLoad = FALSE;
    CObList loadedObjects;
    std::vector<CounterKind*> loadedKinds;
    {
        CFile file(strPath, CFile::modeRead | CFile::shareExclusive);
        CArchive ar(&file, CArchive::load, 4096);
        SerializePicture(ar);
        SerializeObjectList(ar, loadedObjects, loadedKinds, serialCounters);
        ar.Close();
        file.Close();
    }
    for (POSITION pos = loadedObjects.GetHeadPosition(); pos;)
        objects.AddTail(loadedObjects.GetNext(pos));
    if (!loadedKinds.empty()) {
        DeleteCounterKinds();
        counterKinds = loadedKinds;
    }
    if (!counter && window && picture && picture->IsValid())
        InitCounting();
    auto* pStep = new HistoryStep;
    pStep->kind = HSK_LOAD;
    history.PushStep(pStep, objects, counterKinds, picture, imageType);
    CString strNumber;
    strNumber.Format(L"%d", documentNumber);
    picturePath = history.GetFolder() + strNumber + L"/0/~TImg";
    return 1;
}
