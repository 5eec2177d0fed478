// CHistoryStore: the operation history of one canvas, kept on disk one folder per step.
//
// Folders: the base folder is "Lumivue_TempFiles/" in the private per-user runtime folder
// (platform::core::UserRuntimeFolder); a canvas's document folder is the base folder and its
// document number ("%s%d"), and step n's folder is "<document folder>/n". Every folder the
// store makes is created with mode 0700; a name that exists but is not a real folder of this
// user (a symbolic link, a file) is never used as one. A step folder holds:
// | file           | written when                                    | content                 |
// |----------------|-------------------------------------------------|-------------------------|
// | "~TImg"        | the kind changes the picture and it has pixels  | the picture as BMP      |
// | "~TEntityList" | every step                                      | object-list block       |
// | "~Edge.bmp"    | the kind changes the counting state and there   | the counting object's   |
// |                | is a counting object                            | edge image              |
// | "~TCounts"     | as "~Edge.bmp"                                  | six ints: selection     |
// |                |                                                 | flag, x, y, width,      |
// |                |                                                 | height, mark colour     |
// The picture of a step is always kept as BMP, whatever format the picture came from, so a
// restore gives back exactly the pixels that were recorded; it takes the caller's picture type
// again when loaded. A file is written only after removing whatever entry of that name was
// there (a link is removed, never written through). Deleting removes only the files and
// folders this store created, and never follows a link.
//
// Steps 0 to GetLastStep() exist; the canvas shows GetCurrentStep(). The history list holds
// steps 1 to current (what can be undone), the redo list steps current + 1 to last.
//
// Errors: a "~TEntityList" or "~TCounts" that cannot be written or read throws the class
// library's exception (see MeasurementFile.h); the store does not catch it. Without a usable
// base folder (the runtime folder or the base folder belongs to someone else) that exception
// is "access denied" naming the refused folder. Folder creation,
// deletion and picture saves report by their return values only.
//
// Thread context: bound to the thread that owns the canvas. The store owns its HistoryStep
// records; the counting object is the canvas's, borrowed from SetCounter on.
#pragma once

#include "store/CounterKind.h"
#include "store/HistoryStep.h"
#include "store/SerialCounters.h"

#include "cximage/CxImage.h"
#include "mfc/CList.h"
#include "mfc/CString.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CFile;
class CIMGCount;

class CHistoryStore {
public:
    // The file names inside a step folder.
    static constexpr const wchar_t* kImageFile = L"~TImg";
    static constexpr const wchar_t* kObjectFile = L"~TEntityList";
    static constexpr const wchar_t* kCountFile = L"~TCounts";
    static constexpr const wchar_t* kEdgeFile = L"~Edge.bmp";

    // Builds the base folder path and creates the base folder when missing.
    CHistoryStore();
    // The same under another private folder (with a trailing '/'), for tests.
    explicit CHistoryStore(const CString& runtimeFolder);
    virtual ~CHistoryStore();
    CHistoryStore(const CHistoryStore&) = delete;
    CHistoryStore& operator=(const CHistoryStore&) = delete;

    // Stores the document number, sets last and current to 0 and creates the document folder
    // when missing. Called once, before anything else.
    void SetDocument(int nDocument);
    // The counting object of the canvas (not owned), or null when it has none.
    void SetCounter(CIMGCount* pCounter) { m_pCounter = pCounter; }
    CIMGCount* GetCounter() const { return m_pCounter; }

    // Records a step of pStep's kind: the store takes ownership of pStep, numbers and names
    // it, and writes the step's files from the canvas's lists and picture (which may be
    // null). Returns 0.
    int PushStep(HistoryStep* pStep, CObList& objects, std::vector<CounterKind*>& kinds,
                 CxImage* pPicture, int nImageType);
    // Restores step nStep into the picture (may be null) and the lists, which the caller has
    // emptied; the serial counters are recounted from the objects. A step above last does
    // nothing. Returns FALSE when the step's picture or counting state could not be read back
    // (the picture then stays as it was); the objects and the current step are restored still.
    BOOL RestoreStep(CxImage* pPicture, CObList& objects, std::vector<CounterKind*>& kinds,
                     int nStep);
    // Removes every step after nStep; nothing for a negative step or one above last.
    void DiscardStepsFrom(int nStep);

    // Loads the picture of the latest step at or before nStep that has one: 1 on success, 0
    // when there is none, nStep is negative or the load fails (the picture is then unchanged).
    int LoadLatestImage(CxImage* pPicture, int nStep);
    int LoadCurrentImage(CxImage* pPicture) { return LoadLatestImage(pPicture, m_nCurrent); }
    // 1 when any step from nFirst to nLast (inclusive) has its picture flag set.
    int HasImage(int nFirst, int nLast) const;

    // Storing saves the picture as BMP when it has pixels; loading reads the file (format from
    // its content) and gives the picture nImageType. 1 on success, 0 on failure or without a
    // picture. A failed load leaves the picture unchanged.
    int TransferImage(CxImage* pPicture, int nImageType, const CString& path, BOOL bStore);
    // Writes or reads an object-list block in a file of its own; reading appends to the lists
    // and recounts the store's serial counters.
    void TransferObjects(CObList& objects, std::vector<CounterKind*>& kinds, const CString& path,
                         BOOL bStore);
    // Saves or reads the counting state: the edge image at edgePath and "~TCounts" beside it.
    // Nothing without a counting object. Reading returns FALSE when the state could not be
    // read back.
    BOOL TransferCountState(const CString& edgePath, BOOL bStore);
    // Reseeds the counting object from the picture and reads the counting state of the latest
    // step at or before nStep that has one; TRUE also when there is none.
    BOOL RestoreCountState(int nStep, CxImage* pPicture);

    // Deletes what the store created inside the folder (files, then subfolders, deepest
    // first), then the folder itself when the store created it. Returns whether that last
    // removal succeeded. Single failures are ignored; links are removed only when the store
    // wrote them, and never followed.
    BOOL DeleteFolder(const CString& path);
    BOOL DeleteDocumentFolder() { return DeleteFolder(GetDocumentFolder()); }

    // The base folder (with its trailing '/'), the document folder and a step's folder.
    CString GetFolder() const { return m_strBaseFolder; }
    CString GetDocumentFolder() const;
    CString GetStepFolder(int nStep) const;

    int GetDocument() const { return m_nDocument; }
    int GetLastStep() const { return m_nLast; }
    int GetCurrentStep() const { return m_nCurrent; }
    // Copies of the history list (steps 1..current) and the redo list (current + 1..last);
    // the records stay the store's.
    std::vector<HistoryStep*> GetHistorySteps() const { return m_history; }
    std::vector<HistoryStep*> GetRedoSteps() const { return m_redo; }
    // The step record nStep, or null.
    const HistoryStep* GetStep(int nStep) const;
    // The serial counters counted when the last "~TEntityList" was read.
    const SerialCounters& GetSerialCounters() const { return m_counters; }

private:
    bool MakeFolder(const CString& path);
    // Removes a stale entry at path and records the file about to be written there.
    void PrepareFile(const CString& path);
    void DiscardAllSteps();
    void RebuildLists();
    void SaveStepFiles(HistoryStep& step, CObList& objects, std::vector<CounterKind*>& kinds,
                       CxImage* pPicture, int nImageType);
    CString StepFile(int nStep, const wchar_t* name) const;
    int StepCount() const { return static_cast<int>(m_steps.size()); }
    // Opens a step file for an archive; throws the class library's file exception when it
    // cannot, naming the refused folder when there is no base folder.
    void OpenStepFile(CFile& file, const CString& path, BOOL bStore) const;

    CString m_strBaseFolder;
    CString m_strRefusedFolder; // the folder that could not be used, when m_strBaseFolder is empty
    int m_nDocument = 0;
    int m_nLast = 0;
    int m_nCurrent = 0;
    std::vector<std::unique_ptr<HistoryStep>> m_steps; // indexed by step number
    std::vector<int> m_pictureTypes;                   // the picture type of each step
    std::vector<HistoryStep*> m_history;
    std::vector<HistoryStep*> m_redo;
    SerialCounters m_counters;
    CIMGCount* m_pCounter = nullptr;
    std::set<std::wstring> m_created; // files and folders this store made
};
