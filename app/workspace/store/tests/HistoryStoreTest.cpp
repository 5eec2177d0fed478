// The operation history: steps recorded, discarded and restored exactly (pictures, objects,
// counting state), a JPEG picture without loss, private folders removed on close, and links
// planted in the folders never followed.
#include "StoreTestSupport.h"

#include "store/CHistoryListBox.h"
#include "store/CHistoryStore.h"

#include "CLObjectType.h"
#include "tallykit/CIMGCount.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using storetest::OwnedLists;

// What a canvas holds, recorded and restored through the store as the canvas does it.
class HistoryTest : public testing::Test {
protected:
    HistoryTest() : m_store(CString(m_runtime.WideFolder().c_str()))
    {
        ::chmod(m_runtime.Path().c_str(), 0700);
        // This number becomes the folder name "7" that DocumentFolder expects.
        m_store.SetDocument(7);
        m_picture = storetest::PatternPicture(6, 4, 24);
    }

    // Records the canvas state held in the fixture as a new step. The fixture never deletes the
    // step it allocates here, so the tests rely on PushStep taking it over.
    void Push(HistoryStepKind kind)
    {
        auto* pStep = new HistoryStep;
        pStep->kind = kind;
        m_store.PushStep(pStep, m_lists.objects, m_lists.kinds, &m_picture, m_imageType);
    }
    // Empties the lists before the restore, so objects found in them afterwards were read back
    // from the stored step and are not leftovers.
    BOOL GoTo(int nStep)
    {
        m_lists.Clear();
        return m_store.RestoreStep(&m_picture, m_lists.objects, m_lists.kinds, nStep);
    }
    // The object-list block of what the canvas holds now.
    std::string Objects() { return storetest::StoreList(m_lists); }
    fs::path DocumentFolder() const { return m_runtime.Path() / "Lumivue_TempFiles" / "7"; }
    // Reduces the steps to their numbers in list order, so one comparison checks both which steps
    // are listed and their sequence.
    static std::vector<int> Numbers(const std::vector<HistoryStep*>& steps)
    {
        std::vector<int> numbers;
        for (const HistoryStep* pStep : steps)
            numbers.push_back(pStep->step);
        return numbers;
    }

    // Declared before m_store because members are initialised in declaration order and the store's
    // constructor needs this folder's path. Destruction runs in reverse, so the folder also
    // outlives the store.
    testsupport::TempDir m_runtime;
    CHistoryStore m_store;
    CxImage m_picture;
    int m_imageType = CXIMAGE_FORMAT_BMP;
    OwnedLists m_lists;
};

TEST_F(HistoryTest, LoadStepHoldsItsFilesAndStartsAnEmptyHistory)
{
    CIMGCount counter;
    // Size and depth must match m_picture, which the constructor made 6 by 4 at 24 bits, because
    // the counter is given its raw pixels.
    counter.Initialize(m_picture.GetBits(0), 6, 4, 24);
    m_store.SetCounter(&counter);
    Push(HSK_LOAD);
    EXPECT_EQ(m_store.GetLastStep(), 0);
    EXPECT_EQ(m_store.GetCurrentStep(), 0);
    // The load step has number 0 and is the base state, so it appears in neither the undo list nor
    // the redo list.
    EXPECT_TRUE(m_store.GetHistorySteps().empty());
    EXPECT_TRUE(m_store.GetRedoSteps().empty());
    EXPECT_EQ(m_store.GetStep(0)->name, CString(L"加载"));
    EXPECT_EQ(m_store.GetStep(0)->hasPicture, 1);
    EXPECT_EQ(m_store.GetStep(0)->hasCounting, 1);
    for (const char* name : {"~TImg", "~TEntityList", "~Edge.bmp", "~TCounts"})
        EXPECT_TRUE(fs::is_regular_file(DocumentFolder() / "0" / name)) << name;
    EXPECT_EQ(m_store.GetFolder(),
              CString((m_runtime.WideFolder() + L"Lumivue_TempFiles/").c_str()));
}

TEST_F(HistoryTest, UndoKeepsTheRedoStepsUntilANewStepReplacesThem)
{
    // The load is step 0 and the loop adds steps 1 to 3, holding one, two and three lines.
    Push(HSK_LOAD);
    for (int i = 0; i < 3; ++i) {
        m_lists.objects.AddTail(storetest::CraftedObject(CL_LINE, i));
        Push(HSK_CREATE);
    }
    EXPECT_EQ(m_store.GetStep(2)->name, CString(L"创建"));
    GoTo(2);
    GoTo(1);
    EXPECT_EQ(m_store.GetCurrentStep(), 1);
    EXPECT_EQ(Numbers(m_store.GetHistorySteps()), std::vector<int>({1}));
    EXPECT_EQ(Numbers(m_store.GetRedoSteps()), std::vector<int>({2, 3}));
    // Going back removes nothing on disk, because steps 2 and 3 can still be redone from their
    // folders.
    for (const char* step : {"0", "1", "2", "3"})
        EXPECT_TRUE(fs::is_directory(DocumentFolder() / step)) << step;

    m_lists.objects.AddTail(storetest::CraftedObject(CL_ANGLE, 9));
    Push(HSK_CREATE);
    // Recorded while step 1 is current, the new step takes number 2. It replaces the old step 2,
    // and the old step 3 is dropped together with its folder.
    EXPECT_EQ(m_store.GetLastStep(), 2);
    EXPECT_EQ(Numbers(m_store.GetHistorySteps()), std::vector<int>({1, 2}));
    EXPECT_TRUE(m_store.GetRedoSteps().empty());
    EXPECT_FALSE(fs::exists(DocumentFolder() / "3"));
    // Step 2, with two lines, was read before step 1, with one. A result of 1 shows that each
    // restore starts the count afresh; adding up would give 3.
    EXPECT_EQ(m_store.GetSerialCounters().Get(CL_LINE), 1); // counted when step 1 was read
}

// Steps that change the picture, the objects or both, restored in any order.
TEST_F(HistoryTest, GoingToAnyStepRestoresPictureAndObjectsExactly)
{
    std::vector<CxImage> pictures;
    std::vector<std::string> objects;
    // Keeps the expected state beside each push. The first push is the load step 0, so the index
    // in both vectors equals the step number.
    auto record = [&](HistoryStepKind kind) {
        Push(kind);
        pictures.push_back(m_picture);
        objects.push_back(Objects());
    };
    m_lists.objects.AddTail(storetest::CraftedObject(CL_CIRCLE, 0));
    record(HSK_LOAD);
    m_lists.objects.AddTail(storetest::CraftedObject(CL_POLYGON, 1));
    m_lists.AddKind(CL_COUNT_CIRCLE, 255, 1, 2, 15);
    record(HSK_CREATE);
    m_picture.Negative();
    record(HSK_INVERT);
    // RemoveHead only unlinks the pointer and returns it, so the object has to be deleted here.
    delete m_lists.objects.RemoveHead();
    record(HSK_DELETE);
    m_picture.Mirror();
    record(HSK_MIRROR);

    // The order mixes jumps forward and back over picture changes. Step 3 altered only the
    // objects, so its expected picture is still the inverted one of step 2, and coming to it from
    // step 4 must undo the mirroring.
    for (int nStep : {3, 0, 4, 1, 2, 0, 4, 2, 3}) {
        ASSERT_TRUE(GoTo(nStep)) << nStep;
        EXPECT_TRUE(storetest::SamePixels(m_picture, pictures[static_cast<size_t>(nStep)]))
            << "picture of step " << nStep;
        // Comparing the serialized blocks covers the fields of objects and counter kinds without
        // checking them one by one.
        EXPECT_EQ(Objects(), objects[static_cast<size_t>(nStep)]) << "objects of step " << nStep;
    }
}

TEST_F(HistoryTest, OnlyStepsThatChangedThePictureReloadIt)
{
    Push(HSK_LOAD);
    Push(HSK_CREATE);
    Push(HSK_CREATE);
    // Undoing object steps leaves the picture in memory alone.
    m_picture.SetPixelColor(0, 0, RGB(1, 2, 3));
    // The altered pixel was never recorded in a step, so it serves as a marker: a reload from disk
    // would wipe it out, and its survival shows that the picture was left alone.
    const CxImage changed(m_picture);
    GoTo(1);
    EXPECT_TRUE(storetest::SamePixels(m_picture, changed));
    m_picture.Negative();
    const CxImage blurred(m_picture);
    Push(HSK_BLUR);
    // This time the way back crosses step 3, a blur that changed the picture. Step 1 has no
    // picture of its own, so the one saved with step 0 is loaded, and the unrecorded marker pixel
    // is gone as well.
    GoTo(1);
    EXPECT_FALSE(storetest::SamePixels(m_picture, blurred));
    EXPECT_TRUE(storetest::SamePixels(m_picture, storetest::PatternPicture(6, 4, 24)));
    // Steps 0 and 3 are the ones with a picture. Of these three calls only the second takes in
    // step 0, and none reaches step 3.
    EXPECT_EQ(m_store.HasImage(1, 1), 0);
    EXPECT_EQ(m_store.HasImage(0, 2), 1);
    EXPECT_EQ(m_store.HasImage(2, 1), 0);
}

TEST_F(HistoryTest, AJpegPictureIsRestoredWithoutLoss)
{
    const std::wstring jpeg = m_runtime.WidePath("shot.jpg");
    ASSERT_TRUE(storetest::PatternPicture(40, 30, 24).Save(jpeg.c_str(), CXIMAGE_FORMAT_JPG));
    ASSERT_TRUE(m_picture.Load(jpeg.c_str(), CXIMAGE_FORMAT_JPG));
    m_imageType = CXIMAGE_FORMAT_JPG;
    // The reference is the decoded picture rather than the pattern, because saving the pattern as
    // JPEG has already changed its pixels.
    const CxImage original(m_picture);
    Push(HSK_LOAD);
    m_picture.Negative();
    const CxImage inverted(m_picture);
    Push(HSK_INVERT);
    // Several rounds are used so that a loss too small to matter once would add up and show.
    for (int round = 0; round < 3; ++round) {
        GoTo(0);
        EXPECT_TRUE(storetest::SamePixels(m_picture, original)) << round;
        GoTo(1);
        EXPECT_TRUE(storetest::SamePixels(m_picture, inverted)) << round;
    }
    // The restored picture still reports JPEG as its type, so how the step is kept on disk must
    // not leak into the type the canvas sees.
    EXPECT_EQ(m_picture.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_JPG));
}

TEST_F(HistoryTest, APictureThatWasNotWrittenIsNotMarked)
{
    // Without pixels there is nothing to write, so the step must be recorded with hasPicture 0 and
    // no picture file.
    m_picture.Destroy();
    Push(HSK_LOAD);
    EXPECT_EQ(m_store.GetStep(0)->hasPicture, 0);
    EXPECT_FALSE(fs::exists(DocumentFolder() / "0" / "~TImg"));
    CxImage picture = storetest::PatternPicture(2, 2, 24);
    // The picture passed in is valid, so the 0 comes from the history: no step is marked as having
    // a picture to load.
    EXPECT_EQ(m_store.LoadCurrentImage(&picture), 0);
    EXPECT_EQ(m_store.LoadLatestImage(&picture, -1), 0);
}

TEST_F(HistoryTest, ANewLoadStepStartsTheHistoryAgain)
{
    Push(HSK_LOAD);
    Push(HSK_CREATE);
    Push(HSK_CREATE);
    Push(HSK_LOAD);
    // Four steps were pushed, yet the last number is 0: the second load discards steps 0 to 2 and
    // takes number 0 itself.
    EXPECT_EQ(m_store.GetLastStep(), 0);
    EXPECT_TRUE(m_store.GetHistorySteps().empty());
    EXPECT_FALSE(fs::exists(DocumentFolder() / "1"));
    EXPECT_TRUE(fs::exists(DocumentFolder() / "0" / "~TEntityList"));
    // Steps out of range change nothing.
    EXPECT_TRUE(GoTo(5));
    // With step 0 as the only step, -1 lies below the range and 3 above it. Neither may remove
    // step 0.
    m_store.DiscardStepsFrom(-1);
    m_store.DiscardStepsFrom(3);
    EXPECT_EQ(m_store.GetLastStep(), 0);
}

TEST_F(HistoryTest, CountingStateIsSavedAndRestored)
{
    CIMGCount counter;
    counter.Initialize(m_picture.GetBits(0), 6, 4, 24);
    counter.creatGrayImg(3);
    m_store.SetCounter(&counter);
    Push(HSK_LOAD);
    // Two objects in the edge image, a region and a colour: an automatic count.
    counter.GetEdgeBits()[0] = 255;
    // The edge image has one byte per pixel, 24 for 6 by 4. Index 6 * 3 + 5 = 23 is the last of
    // them and index 0 the first, so the two marks lie in opposite corners, do not touch and count
    // as two objects.
    counter.GetEdgeBits()[6 * 3 + 5] = 255;
    counter.setSelRect(POINT{0, 0}, 6, 4);
    counter.setMarkColor(RGB(0, 255, 0));
    counter.RefCountsResultList();
    Push(HSK_AUTOCOUNT);
    // A copy, not a reference, since the blur below clears the engine's own edge image before the
    // comparison.
    const std::vector<BYTE> edge = counter.GetEdgeImg();
    // A blur reseeds the engine: its edge image starts empty.
    Push(HSK_BLUR);
    EXPECT_EQ(counter.getObjCounts(), 0);

    // Step 2 left the engine empty, so the edge image, count, region and colour checked next must
    // come from what step 1 saved.
    GoTo(1);
    EXPECT_EQ(counter.GetEdgeImg(), edge);
    EXPECT_EQ(counter.getObjCounts(), 2);
    POINT corner{};
    int width = 0;
    int height = 0;
    EXPECT_EQ(counter.getSelRect(corner, width, height), 1);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(counter.getMarkColor(), RGB(0, 255, 0));
    // Step 0 was recorded before anything was counted. Going there must clear the region and bring
    // back the red mark colour rather than keep the values of step 1.
    GoTo(0);
    EXPECT_EQ(counter.getObjCounts(), 0);
    EXPECT_EQ(counter.getSelRect(corner, width, height), 0);
    EXPECT_EQ(counter.getMarkColor(), RGB(255, 0, 0));
}

TEST_F(HistoryTest, FoldersArePrivateAndTheDocumentFolderGoesOnClose)
{
    Push(HSK_LOAD);
    Push(HSK_BLUR);
    // A second store on the same runtime folder with document number 8. Both documents sit under
    // one parent, so closing document 7 must leave the parent and folder 8 in place.
    CHistoryStore other(CString(m_runtime.WideFolder().c_str()));
    other.SetDocument(8);
    auto* pStep = new HistoryStep;
    other.PushStep(pStep, m_lists.objects, m_lists.kinds, &m_picture, m_imageType);
    for (const fs::path& folder : {DocumentFolder().parent_path(), DocumentFolder(),
                                   DocumentFolder() / "0", DocumentFolder() / "1"}) {
        // lstat is used so that a link in place of a folder is judged by its own mode and not by
        // that of its target.
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_TRUE(m_store.DeleteDocumentFolder());
    EXPECT_FALSE(fs::exists(DocumentFolder()));
    EXPECT_TRUE(fs::is_directory(DocumentFolder().parent_path()));
    EXPECT_TRUE(fs::exists(DocumentFolder().parent_path() / "8" / "0" / "~TEntityList"));
    EXPECT_TRUE(other.DeleteDocumentFolder());
}

TEST_F(HistoryTest, LinksPlantedInTheFoldersAreNeverFollowed)
{
    testsupport::TempDir outside;
    outside.WriteFile("victim", "precious");
    fs::create_directory(outside.Path() / "folder");
    outside.WriteFile("folder/file", "kept");
    Push(HSK_LOAD);
    // A link where the next step's picture goes, and one in place of a later step's folder.
    fs::create_directory(DocumentFolder() / "1");
    // Writing the picture of step 1 through this link would overwrite the victim file outside.
    fs::create_symlink(outside.Path() / "victim", DocumentFolder() / "1" / "~TImg");
    // If step 2 used this link as its folder, its files would land in the outside folder.
    fs::create_directory_symlink(outside.Path() / "folder", DocumentFolder() / "2");
    // No step has this name, so the store never has cause to replace the link; it is there for the
    // close below.
    fs::create_directory_symlink(outside.Path() / "folder", DocumentFolder() / "planted");
    Push(HSK_BLUR);
    Push(HSK_BLUR);
    EXPECT_EQ(outside.ReadFile("victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(DocumentFolder() / "1" / "~TImg"));
    EXPECT_FALSE(fs::is_symlink(DocumentFolder() / "2"));

    // Closing removes what the store made and leaves the link it did not make.
    EXPECT_FALSE(m_store.DeleteDocumentFolder());
    EXPECT_EQ(outside.ReadFile("folder/file"), "kept");
    EXPECT_TRUE(fs::is_symlink(DocumentFolder() / "planted"));
    EXPECT_FALSE(fs::exists(DocumentFolder() / "0"));
    EXPECT_FALSE(fs::exists(DocumentFolder() / "2"));
}

TEST(HistoryListBox, RowsNameTheirStepsAndChoosingOneGoesToTheRightStep)
{
    // The steps live on the stack and the vector only points to them, so nothing here is to be
    // deleted.
    HistoryStep steps[5];
    std::vector<HistoryStep*> history;
    for (int i = 0; i < 5; ++i) {
        steps[i].step = i + 1;
        steps[i].name = L"创建";
        history.push_back(&steps[i]);
    }
    EXPECT_EQ(CHistoryListBox::RowText(steps[2]), CString(L"3 创建"));
    // The history box shows the newest step on top: its first row undoes step 5.
    EXPECT_EQ(CHistoryListBox::TargetStep(TRUE, history, 0), 4);
    // Choosing a history row undoes the step it shows, so the target is the step before. With five
    // steps, row r shows step 5 - r and leads to 4 - r: row 2 shows step 3 and leads to step 2.
    EXPECT_EQ(CHistoryListBox::TargetStep(TRUE, history, 2), 2);  // the row of step 3
    EXPECT_EQ(CHistoryListBox::TargetStep(TRUE, history, 4), 0);  // the row of step 1
    EXPECT_EQ(CHistoryListBox::TargetStep(FALSE, history, 4), 5); // redo up to step 5
    // Five steps give rows 0 to 4; an index on either side of that range yields -1.
    EXPECT_EQ(CHistoryListBox::TargetStep(FALSE, history, 5), -1);
    EXPECT_EQ(CHistoryListBox::TargetStep(TRUE, history, -1), -1);
}

// A runtime folder that is not private to the user (someone else made it to catch our files)
// is refused; recording a step then fails with a message that names that folder.
TEST(HistoryRefusedFolder, TheMessageNamesTheRefusedFolder)
{
    testsupport::TempDir root;
    // The values are copied into strings because a pointer from getenv may no longer hold once the
    // environment is changed below.
    const std::string xdg = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    const std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", root.Path().c_str(), 1);
    // With XDG_RUNTIME_DIR unset, the store falls back to a folder of this name under TMPDIR.
    // Creating it beforehand with mode 0755 makes it readable to others, which is what gets it
    // refused.
    const fs::path folder = root.Path() / ("lumivue-" + std::to_string(::geteuid()));
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0755);

    CString strMessage;
    // Stays at none if PushStep does not throw, so the check on the cause at the end fails in that
    // case too.
    int nCause = CFileException::none;
    {
        // The inner block destroys the store while TMPDIR still points at the test's root, before
        // the environment is put back.
        CHistoryStore store;
        store.SetDocument(1);
        OwnedLists lists;
        CxImage picture = storetest::PatternPicture(2, 2, 24);
        try {
            store.PushStep(new HistoryStep, lists.objects, lists.kinds, &picture,
                           CXIMAGE_FORMAT_BMP);
        } catch (CFileException* e) {
            WCHAR szMessage[512] = {};
            e->GetErrorMessage(szMessage, 512);
            strMessage = szMessage;
            nCause = e->m_cause;
            e->Delete();
        }
    }
    // An empty saved string means the variable was unset or blank, and it then stays unset.
    if (!xdg.empty())
        ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
    if (!tmp.empty())
        ::setenv("TMPDIR", tmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(nCause, CFileException::accessDenied);
    EXPECT_GE(strMessage.Find(CString(folder.wstring().c_str())), 0) << strMessage.GetString();
}

} // namespace
