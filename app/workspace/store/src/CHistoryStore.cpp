// The operation history store: recording, discarding and restoring steps.
#include "store/CHistoryStore.h"

#include "StoreFolders.h"

#include "store/MeasurementFile.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "mfc/CArchive.h"
#include "mfc/CFile.h"
#include "tallykit/CIMGCount.h"
#include "win32/error.h"

#include <algorithm>
#include <cstring>

namespace {

using platform::core::WideToUtf8;

// What a kind of step keeps besides the object list.
struct KindInfo {
    // String resource id of the step's display name; 0 means the step has no name.
    UINT nNameId;
    // The step writes its own image file. Steps without one rely on an earlier step's image, which
    // LoadLatestImage finds.
    bool bPicture;
    // The step also writes the edge image and the six counting ints, provided a counter is
    // attached.
    bool bCounting;
    // The counter is given the picture's new pixels before its state is stored.
    bool bReseed;
};

// Indexed directly by the numeric value of HistoryStepKind, so the rows must stay in the order of
// the enum. A row out of place would give a kind the wrong name and make it keep the wrong files.
const KindInfo kKinds[kHistoryStepKindCount] = {
    {45003, true, true, false},   // HSK_LOAD
    {45004, false, false, false}, // HSK_CREATE
    {45005, false, false, false}, // HSK_DELETE
    {45006, false, false, false}, // HSK_MODIFY
    {45018, true, false, false},  // HSK_SAVE
    {45007, true, true, true},    // HSK_PASTE
    {45008, true, true, true},    // HSK_CUT
    {45009, true, true, true},    // HSK_BLUR
    {45010, true, true, true},    // HSK_SHARPEN
    {45011, true, true, true},    // HSK_EMBOSS
    {45012, true, true, true},    // HSK_MIRROR
    {45013, true, true, true},    // HSK_INVERT
    {45014, true, true, true},    // HSK_EDGES
    {45015, true, true, true},    // HSK_ROTATE
    {45016, true, true, true},    // HSK_ADJUST
    {45017, true, true, true},    // HSK_RGB
    {45019, true, true, false},   // HSK_AUTOCOUNT
    {45026, true, true, false},   // HSK_MANUALCOUNT
    {45027, true, true, false},   // HSK_POINTCOUNT
    {45021, true, true, false},   // HSK_FILLHOLES
    {45020, true, true, false},   // HSK_ERASER
    {45022, true, true, false},   // HSK_CELLPEN
    {45023, true, true, false},   // HSK_DELETECELL
    {45024, true, true, false},   // HSK_SPLITCELL
    {45025, true, true, false},   // HSK_COUNTREGION
};

// A kind outside the table keeps only its object list.
const KindInfo& InfoOf(HistoryStepKind kind)
{
    static const KindInfo kNone = {0, false, false, false};
    const int n = static_cast<int>(kind);
    return n >= 0 && n < kHistoryStepKindCount ? kKinds[n] : kNone;
}

// The storeimpl folder functions take UTF-8 paths, while m_created keeps the wide form of the same
// names.
std::string Posix(const CString& path)
{
    return WideToUtf8(path.GetString());
}

// The trailing slash is part of the name: GetDocumentFolder appends the document number straight
// after it.
const wchar_t* const kBaseFolderName = L"Lumivue_TempFiles/";

// The counting state's six ints, in the order "~TCounts" keeps them.
struct CountState {
    // Zero means there is no selection rectangle; the load then releases the counter's rectangle
    // and ignores the four fields that follow.
    int selected = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int color = 0;
};

void SerializeCountState(CArchive& ar, CountState& state)
{
    // Both branches must name the same fields in the same order, because the file holds bare ints
    // with nothing to identify them.
    if (ar.IsStoring())
        ar << state.selected << state.x << state.y << state.width << state.height << state.color;
    else
        ar >> state.selected >> state.x >> state.y >> state.width >> state.height >> state.color;
}

// Gives the picture the pixels of the loaded one under the picture type.
bool AdoptPixels(CxImage& picture, const CxImage& loaded, int nImageType)
{
    // The pixels go into a fresh image first, so a failed Create leaves the caller's picture
    // untouched.
    CxImage typed;
    if (typed.Create(loaded.GetWidth(), loaded.GetHeight(), loaded.GetBpp(),
                     static_cast<DWORD>(nImageType)) == nullptr)
        return false;
    // Width, height and bit depth are equal on both sides, so the padded rows have the same length
    // and one block copy covers them all.
    std::memcpy(typed.GetBits(0), loaded.GetBits(0),
                static_cast<size_t>(loaded.GetEffWidth()) * loaded.GetHeight());
    picture = std::move(typed);
    return true;
}

} // namespace

// An empty result from UserRuntimeFolder leads to the branch without a base folder in the
// constructor below.
CHistoryStore::CHistoryStore() : CHistoryStore(CString(platform::core::UserRuntimeFolder().c_str()))
{}

CHistoryStore::CHistoryStore(const CString& runtimeFolder)
{
    // Without a private folder there is no base folder: every step file then fails to open.
    if (runtimeFolder.IsEmpty()) {
        // Kept only for the error text: OpenStepFile names this folder when it refuses an empty
        // path.
        m_strRefusedFolder = platform::core::UserRuntimeFolderName().c_str();
        return;
    }
    // With "/a" as the runtime folder the base becomes "/a/Lumivue_TempFiles/", and step 5 of
    // document 2 lives in "/a/Lumivue_TempFiles/2/5".
    m_strBaseFolder = runtimeFolder;
    if (m_strBaseFolder[m_strBaseFolder.GetLength() - 1] != L'/')
        m_strBaseFolder += L'/';
    m_strBaseFolder += kBaseFolderName;
    bool bCreated = false;
    // The base folder is shared by every canvas and never removed, so it is not recorded.
    if (!storeimpl::MakePrivateFolder(Posix(m_strBaseFolder.Left(m_strBaseFolder.GetLength() - 1)),
                                      bCreated)) {
        // The name has to be saved before the base folder is emptied, since an empty base folder
        // is what marks the store as having no place for files.
        m_strRefusedFolder = m_strBaseFolder;
        m_strBaseFolder.Empty();
    }
}

CHistoryStore::~CHistoryStore() = default;

CString CHistoryStore::GetDocumentFolder() const
{
    if (m_strBaseFolder.IsEmpty())
        return CString();
    CString folder;
    folder.Format(L"%s%d", m_strBaseFolder.GetString(), m_nDocument);
    return folder;
}

// The last path component is the step number, which PushStep keeps equal to the step's index in
// m_steps.
CString CHistoryStore::GetStepFolder(int nStep) const
{
    if (m_strBaseFolder.IsEmpty())
        return CString();
    CString folder;
    folder.Format(L"%s/%d", GetDocumentFolder().GetString(), nStep);
    return folder;
}

CString CHistoryStore::StepFile(int nStep, const wchar_t* name) const
{
    // Without this test the result would be "/" plus the name, a path at the root of the file
    // system. The empty string is what OpenStepFile and TransferImage check for.
    if (m_strBaseFolder.IsEmpty())
        return CString();
    return GetStepFolder(nStep) + L"/" + name;
}

const HistoryStep* CHistoryStore::GetStep(int nStep) const
{
    return nStep >= 0 && nStep < StepCount() ? m_steps[static_cast<size_t>(nStep)].get() : nullptr;
}

// Either opens the file or throws, so callers need no result check. Storing creates or truncates
// the file; loading requires it to exist.
void CHistoryStore::OpenStepFile(CFile& file, const CString& path, BOOL bStore) const
{
    if (path.IsEmpty())
        AfxThrowFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED,
                              m_strRefusedFolder);
    const UINT nFlags = bStore ? CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive
                               : CFile::modeRead | CFile::shareExclusive;
    // Open reports failure through this object instead of throwing, which lets the throw below
    // carry the cause, the system error and the full path.
    CFileException error;
    if (!file.Open(path, nFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, path);
}

bool CHistoryStore::MakeFolder(const CString& path)
{
    bool bCreated = false;
    const bool bOk = storeimpl::MakePrivateFolder(Posix(path), bCreated);
    // Only folders made here are recorded. DeleteFolder leaves a folder that is not in m_created
    // in place, so one that already existed survives.
    if (bCreated)
        m_created.insert(std::wstring(path.GetString()));
    return bOk;
}

// Must run before a step file is written: it clears the name and records the path, and
// DeleteFolder removes only recorded entries.
void CHistoryStore::PrepareFile(const CString& path)
{
    storeimpl::ClearFileName(Posix(path));
    m_created.insert(std::wstring(path.GetString()));
}

void CHistoryStore::SetDocument(int nDocument)
{
    // Set before the folder is made, because GetDocumentFolder builds its path from this number.
    m_nDocument = nDocument;
    m_nLast = 0;
    m_nCurrent = 0;
    if (!m_strBaseFolder.IsEmpty())
        MakeFolder(GetDocumentFolder());
}

// Takes ownership of pStep at once, so the step is freed even when saving throws. The step enters
// m_steps only after its files are written, and m_pictureTypes grows with it so that both share
// one index.
int CHistoryStore::PushStep(HistoryStep* pStep, CObList& objects, std::vector<CounterKind*>& kinds,
                            CxImage* pPicture, int nImageType)
{
    std::unique_ptr<HistoryStep> step(pStep);
    // A new operation after an undo drops the steps that could be redone. With steps 0 to 5 and
    // the current step at 3, steps 4 and 5 go and the new step becomes number 4.
    if (m_nCurrent < m_nLast)
        DiscardStepsFrom(m_nCurrent);
    // A load starts a new history: its step is number 0, the state every later step builds on.
    if (step->kind == HSK_LOAD) {
        DiscardAllSteps();
        m_nLast = m_nCurrent = 0;
    } else {
        m_nLast = StepCount();
        m_nCurrent = m_nLast;
    }
    step->step = m_nLast;
    MakeFolder(GetStepFolder(m_nLast));
    try {
        SaveStepFiles(*step, objects, kinds, pPicture, nImageType);
    } catch (...) {
        // The step is not recorded: its folder goes, and the history stays as it was.
        DeleteFolder(GetStepFolder(step->step));
        m_nLast = m_nCurrent = std::max(StepCount() - 1, 0);
        RebuildLists();
        throw;
    }
    m_steps.push_back(std::move(step));
    m_pictureTypes.push_back(nImageType);
    RebuildLists();
    return 0;
}

void CHistoryStore::SaveStepFiles(HistoryStep& step, CObList& objects,
                                  std::vector<CounterKind*>& kinds, CxImage* pPicture,
                                  int nImageType)
{
    // The order matters: the picture is stored, then the counter is reseeded from it, and only
    // then is the counting state saved, so that state is taken after the new pixels are in place.
    // An exception from here makes PushStep remove the step's folder.
    const KindInfo& info = InfoOf(step.kind);
    step.name.Empty();
    if (info.nNameId != 0 && !step.name.LoadString(info.nNameId))
        step.name.Empty();
    step.hasPicture = 0;
    // Becomes nonzero only if the file was written; LoadLatestImage trusts this flag when it looks
    // for an image to load.
    if (info.bPicture)
        step.hasPicture =
            TransferImage(pPicture, nImageType, StepFile(step.step, kImageFile), TRUE);
    if (info.bReseed && m_pCounter != nullptr && pPicture != nullptr && pPicture->IsValid())
        m_pCounter->resetSrcImg(pPicture->GetBits(0), static_cast<int>(pPicture->GetWidth()),
                                static_cast<int>(pPicture->GetHeight()), pPicture->GetBpp());
    step.hasCounting = 0;
    if (info.bCounting && m_pCounter != nullptr)
        step.hasCounting = TransferCountState(StepFile(step.step, kEdgeFile), TRUE) ? 1 : 0;
    TransferObjects(objects, kinds, StepFile(step.step, kObjectFile), TRUE);
}

// Keeps nStep itself and removes the steps after it, newest first, so m_steps and m_pictureTypes
// shrink together from the end.
void CHistoryStore::DiscardStepsFrom(int nStep)
{
    if (nStep < 0 || nStep > m_nLast)
        return;
    for (int k = StepCount() - 1; k > nStep; --k) {
        DeleteFolder(GetStepFolder(k));
        m_steps.pop_back();
        m_pictureTypes.pop_back();
    }
    m_nLast = m_nCurrent = nStep;
    // The two lists still point at the steps just freed, so they must be rebuilt before anyone
    // reads them.
    RebuildLists();
}

void CHistoryStore::DiscardAllSteps()
{
    // The folders go first, while StepCount still tells how many there are.
    for (int k = StepCount() - 1; k >= 0; --k)
        DeleteFolder(GetStepFolder(k));
    m_steps.clear();
    m_pictureTypes.clear();
    m_history.clear();
    m_redo.clear();
}

// The lists borrow pointers owned by m_steps, so this must follow any change to the steps or to
// m_nCurrent. Step 0 appears in neither list because there is nothing before it to undo to. With
// steps 0 to 4 and the current step at 2, history holds 1 and 2, redo holds 3 and 4.
void CHistoryStore::RebuildLists()
{
    m_history.clear();
    m_redo.clear();
    for (int k = 1; k < StepCount(); ++k)
        (k <= m_nCurrent ? m_history : m_redo).push_back(m_steps[static_cast<size_t>(k)].get());
}

// Moves to step nStep in either direction; an out-of-range number changes nothing and returns
// TRUE. A failure with the picture or counting state returns FALSE but the position still moves.
BOOL CHistoryStore::RestoreStep(CxImage* pPicture, CObList& objects,
                                std::vector<CounterKind*>& kinds, int nStep)
{
    if (nStep < 0 || nStep >= StepCount())
        return TRUE;
    // Loaded objects and kinds are appended to the caller's lists, not put in place of their
    // contents. An exception here reaches the caller with m_nCurrent unchanged.
    TransferObjects(objects, kinds, StepFile(nStep, kObjectFile), FALSE);
    BOOL bOk = TRUE;
    // The range a to b holds the steps crossed by the move, and the picture is reloaded only if
    // one of them stored an image. Going from 5 back to 3 checks 4 and 5, and so does going from 3
    // to 5.
    const int a = std::min(nStep, m_nCurrent) + 1;
    const int b = std::max(nStep, m_nCurrent);
    if (pPicture != nullptr && HasImage(a, b) && !LoadLatestImage(pPicture, nStep))
        bOk = FALSE;
    if (pPicture != nullptr) {
        try {
            // Runs after the picture is loaded, because the counter is reseeded from the picture's
            // current pixels.
            if (!RestoreCountState(nStep, pPicture))
                bOk = FALSE;
        } catch (CException* e) {
            e->Delete();
            bOk = FALSE;
        }
    }
    m_nCurrent = nStep;
    RebuildLists();
    return bOk;
}

int CHistoryStore::LoadLatestImage(CxImage* pPicture, int nStep)
{
    if (pPicture == nullptr || nStep < 0)
        return 0;
    // Walks back to the nearest step with an image. If steps 0 and 3 have one, restoring step 2
    // loads the image of step 0, with the picture type recorded for step 0.
    for (int k = std::min(nStep, StepCount() - 1); k >= 0; --k) {
        if (m_steps[static_cast<size_t>(k)]->hasPicture)
            return TransferImage(pPicture, m_pictureTypes[static_cast<size_t>(k)],
                                 StepFile(k, kImageFile), FALSE);
    }
    return 0;
}

// Both ends are inclusive and clamped to the recorded steps; an empty range gives 0.
int CHistoryStore::HasImage(int nFirst, int nLast) const
{
    const int first = std::max(nFirst, 0);
    const int last = std::min(nLast, StepCount() - 1);
    for (int k = first; k <= last; ++k) {
        if (m_steps[static_cast<size_t>(k)]->hasPicture)
            return 1;
    }
    return 0;
}

int CHistoryStore::TransferImage(CxImage* pPicture, int nImageType, const CString& path,
                                 BOOL bStore)
{
    if (pPicture == nullptr || path.IsEmpty())
        return 0;
    if (bStore) {
        if (!pPicture->IsValid())
            return 0;
        PrepareFile(path);
        // Always BMP: the step keeps exactly the pixels, whatever the picture's own format.
        return pPicture->Save(path, CXIMAGE_FORMAT_BMP) ? 1 : 0;
    }
    // Loading goes through a separate image, so a missing or unreadable file leaves the caller's
    // picture as it was. AdoptPixels then restores the type that the BMP file does not keep.
    CxImage loaded;
    if (!loaded.Load(path, CXIMAGE_FORMAT_UNKNOWN))
        return 0;
    return AdoptPixels(*pPicture, loaded, nImageType) ? 1 : 0;
}

void CHistoryStore::TransferObjects(CObList& objects, std::vector<CounterKind*>& kinds,
                                    const CString& path, BOOL bStore)
{
    if (bStore)
        PrepareFile(path);
    CFile file;
    OpenStepFile(file, path, bStore);
    CArchive ar(&file, bStore ? CArchive::store : CArchive::load, 4096);
    SerializeObjectList(ar, objects, kinds, m_counters);
    // Closing the archive flushes its buffer into the file, so it has to come before the file is
    // closed, and a write error surfaces here as an exception.
    ar.Close();
    file.Close();
}

// Handles the edge image and the counts file as a pair. The result reports only the edge image;
// trouble with the counts file arrives as an exception.
BOOL CHistoryStore::TransferCountState(const CString& edgePath, BOOL bStore)
{
    if (m_pCounter == nullptr)
        return TRUE;
    // The counts file sits beside the edge image: everything up to the last slash is kept and the
    // file name replaced.
    const int slash = edgePath.ReverseFind(L'/');
    const CString countsPath = edgePath.Left(slash + 1) + kCountFile;
    CountState state;
    BOOL bOk = TRUE;
    if (bStore) {
        state.color = static_cast<int>(m_pCounter->getMarkColor());
        PrepareFile(edgePath);
        bOk = m_pCounter->saveEdgeImg(edgePath, 1);
        POINT corner{};
        state.selected = m_pCounter->getSelRect(corner, state.width, state.height);
        state.x = corner.x;
        state.y = corner.y;
        PrepareFile(countsPath);
    } else {
        bOk = m_pCounter->loadEdgeImg(edgePath);
    }
    CFile file;
    OpenStepFile(file, countsPath, bStore);
    CArchive ar(&file, bStore ? CArchive::store : CArchive::load, 4096);
    SerializeCountState(ar, state);
    ar.Close();
    file.Close();
    if (!bStore) {
        if (state.selected != 0)
            m_pCounter->setSelRect(POINT{state.x, state.y}, state.width, state.height);
        else
            m_pCounter->releaseSelRect();
        // The results are refreshed only once the edge image and the selection are both back in
        // the counter.
        m_pCounter->RefCountsResultList();
        m_pCounter->setMarkColor(static_cast<COLORREF>(state.color));
    }
    return bOk;
}

// Steps without counting state share that of the nearest earlier step that has it. If there is
// none, the counter is left alone and the result is TRUE.
BOOL CHistoryStore::RestoreCountState(int nStep, CxImage* pPicture)
{
    if (m_pCounter == nullptr)
        return TRUE;
    for (int k = std::min(nStep, StepCount() - 1); k >= 0; --k) {
        if (!m_steps[static_cast<size_t>(k)]->hasCounting)
            continue;
        // The counter needs the source pixels before the edge image is loaded; without a valid
        // picture the restore stops here.
        if (pPicture == nullptr || !pPicture->IsValid() ||
            !m_pCounter->resetSrcImg(pPicture->GetBits(0), static_cast<int>(pPicture->GetWidth()),
                                     static_cast<int>(pPicture->GetHeight()), pPicture->GetBpp()))
            return FALSE;
        return TransferCountState(StepFile(k, kEdgeFile), FALSE);
    }
    return TRUE;
}

// Removes only what this store recorded in m_created. Returns FALSE if the folder itself was not
// recorded, even though recorded entries inside it have been removed by then.
BOOL CHistoryStore::DeleteFolder(const CString& path)
{
    if (path.IsEmpty())
        return FALSE;
    const std::wstring folder(path.GetString());
    // The slash keeps step 3 from matching step 30: "2/3/" is not a prefix of "2/30/". The set is
    // sorted, so all matches follow lower_bound without a gap.
    const std::wstring prefix = folder + L"/";
    // The names are copied out first because the loop below erases from the set being searched.
    std::vector<std::wstring> inside;
    for (auto it = m_created.lower_bound(prefix);
         it != m_created.end() && it->compare(0, prefix.size(), prefix) == 0; ++it)
        inside.push_back(*it);
    // Deepest first: a folder's entries are longer names than the folder.
    std::sort(inside.begin(), inside.end(),
              [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
    for (const std::wstring& entry : inside) {
        (void)storeimpl::RemoveEntry(WideToUtf8(entry));
        // The name is dropped from the record even if the removal fails, so it is not tried again.
        m_created.erase(entry);
    }
    if (m_created.erase(folder) == 0)
        return FALSE;
    return storeimpl::RemoveEntry(WideToUtf8(folder)) ? TRUE : FALSE;
}
