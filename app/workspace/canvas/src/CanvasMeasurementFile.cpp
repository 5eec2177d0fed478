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

namespace {

// What a measurement file holds, read completely before any of it goes to the canvas; it owns
// what it read until then.
struct LoadedFile {
    LoadedFile() = default;
    LoadedFile(const LoadedFile&) = delete;
    LoadedFile& operator=(const LoadedFile&) = delete;
    ~LoadedFile()
    {
        for (POSITION pos = objects.GetHeadPosition(); pos;)
            delete objects.GetNext(pos);
        for (CounterKind* pKind : kinds)
            delete pKind;
    }

    CxImage picture;
    int imageType = 0;
    CObList objects;
    std::vector<CounterKind*> kinds;
    SerialCounters counters;
};

void ReadFile(const CString& strPath, LoadedFile& loaded)
{
    CFile file(strPath, CFile::modeRead | CFile::shareExclusive);
    CArchive ar(&file, CArchive::load, kMeasurementArchiveBuffer);
    SerializePictureBlock(ar, loaded.picture, loaded.imageType);
    SerializeObjectList(ar, loaded.objects, loaded.kinds, loaded.counters);
    ar.Close();
    file.Close();
}

} // namespace

// The file's objects are appended to the canvas's (a new canvas has none); its counter kinds
// replace the canvas's default records, so that a file saved again keeps its own kinds only.
// A file that fails to read leaves the canvas as it was; the exception passes to the caller.
int CImageCanvas::LoadMeasurementFile(CString strPath)
{
    LoadedFile loaded;
    ReadFile(strPath, loaded);
    fromMeasurementFile = TRUE;
    companionPath = strPath;
    firstLoad = FALSE;
    if (!picture)
        picture = new CxImage;
    *picture = std::move(loaded.picture);
    imageType = loaded.imageType;
    serialCounters = loaded.counters;
    // One by one, so that each object has exactly one owner at every moment.
    while (!loaded.objects.IsEmpty()) {
        objects.AddTail(loaded.objects.GetHead());
        loaded.objects.RemoveHead();
    }
    if (!loaded.kinds.empty()) {
        DeleteCounterKinds();
        counterKinds.swap(loaded.kinds);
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
