// Selection by click, Ctrl-click and rectangle with the overlap rules, dragging, key moves
// and their history steps, deletion with renumbering, style commands, and undo and redo
// across them giving back exactly the earlier objects.
#include "ToolTestSupport.h"

#include "user/TestInput.h"
#include "win32/input.h"

namespace canvastest {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Compares pointers, so it tells whether this very object is selected, not an equal one.
bool IsSelected(CImageCanvas& canvas, CCLObject* pObject)
{
    return canvas.selection.Find(pObject) != nullptr;
}

class SelectionTest : public ToolCanvasTest {
protected:
    // Two horizontal lines, at rows 20 and 50.
    void OpenWithTwoLines()
    {
        // The lines go straight into the list instead of being drawn by clicks, so the tests
        // compare step counts with one taken beforehand rather than with fixed numbers.
        Open(100, 80, kWhite);
        m_canvas->objects.AddTail(m_pA = NewLine(10, 20, 90, 20));
        m_canvas->objects.AddTail(m_pB = NewLine(10, 50, 90, 50));
        m_canvas->BeginSelect();
    }
    // Goes through the canvas's own key handlers and leaves the system's keyboard state alone. The
    // canvas remembers the key, so each press needs its release before plain clicks follow.
    void Ctrl(bool bDown)
    {
        if (bDown)
            m_canvas->OnKeyDown(VK_CONTROL);
        else
            m_canvas->OnKeyUp(VK_CONTROL);
    }
    CCLLine* m_pA = nullptr;
    CCLLine* m_pB = nullptr;
};

TEST_F(SelectionTest, ClickSelectsCtrlClickAddsAndRemoves)
{
    OpenWithTwoLines();
    Click(50, 20);
    EXPECT_TRUE(IsSelected(*m_canvas, m_pA));
    EXPECT_EQ(m_canvas->selection.GetCount(), 1);
    Click(50, 20); // a press on the selected object keeps the selection
    EXPECT_EQ(m_canvas->selection.GetCount(), 1);
    EXPECT_NE(m_pA->m_nHitMode, 0);
    Ctrl(true);
    Click(50, 50);
    EXPECT_TRUE(IsSelected(*m_canvas, m_pB));
    // Hit mode 4 takes the line as a whole, as a band selection does; 0 means not selected and 1
    // is the start handle. Adding the second line puts both into mode 4.
    EXPECT_EQ(m_pA->m_nHitMode, 4);
    EXPECT_EQ(m_pB->m_nHitMode, 4);
    Click(50, 20); // Ctrl on a selected object deselects it
    EXPECT_FALSE(IsSelected(*m_canvas, m_pA));
    EXPECT_EQ(m_pA->m_nHitMode, 0);
    EXPECT_TRUE(IsSelected(*m_canvas, m_pB));
    Ctrl(false);
    Click(50, 20); // without Ctrl a press on another object replaces the selection
    EXPECT_TRUE(IsSelected(*m_canvas, m_pA));
    EXPECT_FALSE(IsSelected(*m_canvas, m_pB));
    EXPECT_EQ(m_pB->m_nHitMode, 0);
}

TEST_F(SelectionTest, OverlapTheOldestWinsUnlessAnotherIsSelected)
{
    Open(100, 80, kWhite);
    // The lines cross at (50, 30). There the first in the list wins, until the click at (50, 60),
    // which meets the newer line alone, has selected that one; then a press on the crossing keeps
    // it.
    CCLLine* pOld = NewLine(10, 30, 90, 30);
    CCLLine* pNew = NewLine(50, 5, 50, 75);
    m_canvas->objects.AddTail(pOld);
    m_canvas->objects.AddTail(pNew);
    m_canvas->BeginSelect();
    Click(50, 30);
    EXPECT_TRUE(IsSelected(*m_canvas, pOld));
    EXPECT_FALSE(IsSelected(*m_canvas, pNew));
    Click(50, 60);
    ASSERT_TRUE(IsSelected(*m_canvas, pNew));
    Click(50, 30);
    EXPECT_TRUE(IsSelected(*m_canvas, pNew));
    EXPECT_FALSE(IsSelected(*m_canvas, pOld));
}

TEST_F(SelectionTest, BandSelectsWhatItHoldsAndAnEmptyBandKeepsTheSelection)
{
    OpenWithTwoLines();
    // The band encloses the whole of the line at row 20, columns 10 to 90, and ends above the one
    // at row 50.
    Drag(5, 5, 95, 30);
    EXPECT_TRUE(IsSelected(*m_canvas, m_pA));
    EXPECT_FALSE(IsSelected(*m_canvas, m_pB));
    EXPECT_EQ(m_pA->m_nHitMode, 4);
    // The release must clear the band.
    EXPECT_TRUE(m_canvas->bandRect.IsRectNull());
    Click(95, 75); // a zero-size band
    EXPECT_TRUE(IsSelected(*m_canvas, m_pA));
    // A band the other way round, with Ctrl, adds.
    Ctrl(true);
    // Dragged from bottom right to top left, so the corners have to be put in order before the
    // test for what lies inside. The band misses row 20; the first line stays selected because
    // Ctrl is down.
    Drag(95, 70, 5, 40);
    Ctrl(false);
    EXPECT_TRUE(IsSelected(*m_canvas, m_pA));
    EXPECT_TRUE(IsSelected(*m_canvas, m_pB));
}

TEST_F(SelectionTest, DraggingMovesTheSelectionButNotMarkersWithOneStep)
{
    OpenWithTwoLines();
    auto* pMarker = new CCL_CountCircle;
    pMarker->m_ptCentre = {60, 65};
    pMarker->m_nSize = 10;
    m_canvas->objects.AddTail(pMarker);
    Ctrl(true);
    Click(50, 20);
    Click(50, 50);
    // The marker is hit on its ring, 10 pixels to the right of its centre.
    Click(70, 65);
    Ctrl(false);
    ASSERT_EQ(m_canvas->selection.GetCount(), 3);
    const size_t nSteps = StepCount();
    // The drag starts on a selected line, so the press keeps all three objects selected. The shift
    // is (5, 7): the first line's start goes from (10, 20) to (15, 27) and the second's end from
    // (90, 50) to (95, 57), while the marker stays although it is selected.
    Drag(30, 20, 35, 27);
    EXPECT_FLOAT_EQ(m_pA->m_ptStart.x, 15.0f);
    EXPECT_FLOAT_EQ(m_pA->m_ptStart.y, 27.0f);
    EXPECT_FLOAT_EQ(m_pB->m_ptEnd.x, 95.0f);
    EXPECT_FLOAT_EQ(m_pB->m_ptEnd.y, 57.0f);
    EXPECT_FLOAT_EQ(pMarker->m_ptCentre.x, 60.0f);
    EXPECT_FLOAT_EQ(pMarker->m_ptCentre.y, 65.0f);
    // Moving two objects is a single step, so one undo takes the whole drag back.
    EXPECT_EQ(StepCount(), nSteps + 1);
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_MODIFY);
    // A press and release without a move records nothing.
    Click(35, 27);
    EXPECT_EQ(StepCount(), nSteps + 1);
}

// The parameter is the zoom, since a key press moves by a distance on the screen and not on the
// picture.
class KeyMoveTest : public SelectionTest, public testing::WithParamInterface<float> {};

TEST_P(KeyMoveTest, HeldKeyMovesEverySelectedObjectWithOneStepOnRelease)
{
    OpenWithTwoLines();
    SetZoom(GetParam());
    Drag(98, 78, 5, 5); // from a corner far from the labels

    ASSERT_EQ(m_canvas->selection.GetCount(), 2);
    const size_t nSteps = StepCount();
    // Repeated presses without a release, as a held key sends them. The objects move with each
    // press, but the step is recorded at the release.
    for (int i = 0; i < 10; ++i)
        m_canvas->OnKeyDown(VK_RIGHT);
    EXPECT_EQ(StepCount(), nSteps);
    m_canvas->OnKeyUp(VK_RIGHT);
    // One press moves one screen pixel, that is 1 / zoom picture pixels: ten presses at zoom 2
    // move 5, so the start goes from 10 to 15.
    const float fMoved = 10.0f / GetParam();
    EXPECT_FLOAT_EQ(m_pA->m_ptStart.x, 10.0f + fMoved);
    EXPECT_FLOAT_EQ(m_pB->m_ptEnd.x, 90.0f + fMoved);
    EXPECT_FLOAT_EQ(m_pB->m_ptEnd.y, 50.0f);
    EXPECT_EQ(StepCount(), nSteps + 1);
    // The release ends the held move, so the next key press gets a step of its own.
    EXPECT_FALSE(m_canvas->keyMoving);
    Key('S');
    EXPECT_FLOAT_EQ(m_pA->m_ptStart.y, 20.0f + 1.0f / GetParam());
    EXPECT_EQ(StepCount(), nSteps + 2);
}

INSTANTIATE_TEST_SUITE_P(Zooms, KeyMoveTest, testing::Values(1.0f, 2.0f));

TEST_F(SelectionTest, ArrowsMoveOnlyAGrabbedHandleOfASingleObject)
{
    OpenWithTwoLines();
    Drag(5, 5, 95, 30); // m_pA selected whole
    const size_t nSteps = StepCount();
    // An arrow key leaves a single object selected as a whole where it is, while the letter keys
    // move it. With several objects selected the arrows do move them, as KeyMoveTest shows.
    Key(VK_RIGHT);
    EXPECT_FLOAT_EQ(m_pA->m_ptStart.x, 10.0f);
    Key('D');
    EXPECT_FLOAT_EQ(m_pA->m_ptStart.x, 11.0f);
    EXPECT_FLOAT_EQ(m_pA->m_ptEnd.x, 91.0f);
    m_canvas->DeselectAll();
    // The start handle is now at column 11, because the 'D' above moved the line by one.
    Click(11, 20); // the start handle
    ASSERT_EQ(m_pA->m_nHitMode, 1);
    const size_t nBefore = StepCount();
    m_canvas->OnKeyDown(VK_DOWN);
    m_canvas->OnKeyDown(VK_DOWN);
    m_canvas->OnKeyUp(VK_DOWN);
    EXPECT_FLOAT_EQ(m_pA->m_ptStart.y, 22.0f);
    EXPECT_FLOAT_EQ(m_pA->m_ptEnd.y, 20.0f);
    // Moving a handle records differently from moving a selection: two presses and one release add
    // three steps here, against a single one there.
    EXPECT_EQ(StepCount(), nBefore + 3);
    // The move by 'D' was recorded before the handle was touched.
    EXPECT_GT(nBefore, nSteps);
}

// Ctrl+D reaches the canvas from the pre-translation and again from the normal dispatch of
// the same message: it moves once.
TEST_F(SelectionTest, CtrlKeyPressActsOnce)
{
    OpenWithTwoLines();
    Drag(5, 5, 95, 30);
    ::SetFocus(m_hWnd);
    // Here the system's key state must be set as well, not just the canvas's own flag as in
    // Ctrl().
    platform::user::InjectKey(VK_CONTROL, true);
    MSG msg{};
    // GetKeyState follows the key messages the thread has taken from its queue, so the queue is
    // emptied before the state is read.
    while (::PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    ASSERT_NE(::GetKeyState(VK_CONTROL) & 0x8000, 0);
    // The message is built by hand and passed to the canvas directly; OnKeyDown then plays the
    // second delivery of the same press. Moving twice would give 12 instead of 11.
    MSG key{};
    key.hwnd = m_hWnd;
    key.message = WM_KEYDOWN;
    key.wParam = 'D';
    EXPECT_TRUE(m_canvas->PreTranslateKey(&key));
    EXPECT_TRUE(m_canvas->ctrlDown);
    m_canvas->OnKeyDown('D');
    m_canvas->OnKeyUp('D');
    EXPECT_FLOAT_EQ(m_pA->m_ptStart.x, 11.0f);
    // The next press, not pre-translated with Ctrl, acts again.
    m_canvas->OnKeyDown('D');
    m_canvas->OnKeyUp('D');
    EXPECT_FLOAT_EQ(m_pA->m_ptStart.x, 12.0f);
    // The key state outlives the test, so Ctrl is released and the queue emptied again; otherwise
    // later tests would run with Ctrl held.
    platform::user::InjectKey(VK_CONTROL, false);
    while (::PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    EXPECT_EQ(::GetKeyState(VK_CONTROL) & 0x8000, 0);
}

// The clicks come from a function of the object's number, so one test body serves tools that need
// two clicks and tools that need four.
struct RenumberCase {
    const char* pszName;
    int nTool;
    // The clicks of object i (0, 1, 2 and the new one, 3), and where a click selects object 1.
    std::vector<std::pair<float, float>> (*clicks)(int i);
    float selectX;
    float selectY;
};

// The spacing keeps the four objects apart and inside the 100 x 80 picture. The selecting click
// falls on object 1: for the line y = 10 + 15 = 25, for the circle x = 12 + 24 = 36, for the
// circle distance y = 10 + 18 = 28.
const RenumberCase kRenumberCases[] = {
    {"Line", CL_LINE,
     [](int i) {
         const float y = 10.0f + 15.0f * static_cast<float>(i);
         return std::vector<std::pair<float, float>>{{10, y}, {60, y}};
     },
     20, 25},
    {"Circle", CL_CIRCLE,
     [](int i) {
         const float x = 12.0f + 24.0f * static_cast<float>(i);
         return std::vector<std::pair<float, float>>{{x, 40}, {x + 8, 40}};
     },
     36, 40},
    {"CircleDistance", CL_DCCIRCLE,
     [](int i) {
         const float y = 10.0f + 18.0f * static_cast<float>(i);
         return std::vector<std::pair<float, float>>{{10, y}, {14, y}, {60, y}, {64, y}};
     },
     10, 28},
};

class RenumberTest : public ToolCanvasTest, public testing::WithParamInterface<RenumberCase> {
protected:
    void Draw(int i)
    {
        for (const auto& [x, y] : GetParam().clicks(i))
            Click(x, y);
    }
};

TEST_P(RenumberTest, DeletingTheMiddleObjectRenumbersTheRestAndTheCounter)
{
    const RenumberCase& c = GetParam();
    Open(100, 80, kWhite);
    // Labels can take a click too, so they are switched off to let the selecting click reach the
    // object itself.
    m_canvas->labelMode = LM_NONE;
    m_canvas->SetTool(c.nTool);
    for (int i = 0; i < 3; ++i)
        Draw(i);
    ASSERT_EQ(ObjectCount(), 3);
    // The pointers are kept to show that the remaining objects are the same ones, in the same
    // order, with just their numbers changed: the last goes from 3 to 2.
    CCLObject* pFirst = Object(0);
    CCLObject* pLast = Object(2);
    m_canvas->BeginSelect();
    Click(c.selectX, c.selectY);
    ASSERT_EQ(m_canvas->selection.GetCount(), 1);
    ASSERT_EQ(m_canvas->selection.GetHead(), Object(1));
    const size_t nSteps = StepCount();
    Key(VK_DELETE);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Object(0), pFirst);
    EXPECT_EQ(Object(1), pLast);
    EXPECT_EQ(pFirst->m_nIndex, 1);
    EXPECT_EQ(pLast->m_nIndex, 2);
    EXPECT_EQ(StepCount(), nSteps + 1);
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_DELETE);
    EXPECT_TRUE(m_canvas->selection.IsEmpty());
    // BeginSelect ended the drawing, so the tool is chosen again. The new object must get number
    // 3: the counter follows the renumbering and does not go on to 4.
    m_canvas->SetTool(c.nTool);
    Draw(3);
    ASSERT_EQ(ObjectCount(), 3);
    EXPECT_EQ(Object(2)->m_nIndex, 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RenumberTest, testing::ValuesIn(kRenumberCases),
                         [](const testing::TestParamInfo<RenumberCase>& param) {
                             return std::string(param.param.pszName);
                         });

TEST_F(SelectionTest, DeletingMarkersKeepsTheirNumbersContiguous)
{
    Open(100, 80, kWhite);
    m_canvas->SetTool(CL_COUNT_CIRCLE);
    Click(20, 20);
    Click(50, 20);
    Click(80, 20);
    ASSERT_EQ(ObjectCount(), 3);
    m_canvas->BeginSelect();
    Click(50 + 15, 20); // on the ring of the second mark
    ASSERT_EQ(m_canvas->selection.GetCount(), 1);
    Key(VK_DELETE);
    ASSERT_EQ(ObjectCount(), 2);
    // The third mark moves up to number 2, and the next one drawn becomes 3, without a gap or a
    // repeat.
    EXPECT_EQ(Object(1)->m_nIndex, 2);
    m_canvas->SetTool(CL_COUNT_CIRCLE);
    Click(20, 60);
    EXPECT_EQ(Object(2)->m_nIndex, 3);
}

// Deleting the selected points of a point-to-line set keeps the set and is one undo step.
TEST_F(SelectionTest, DeletingPointsOfAPointToLineSetIsOneUndoStep)
{
    Open(100, 80, kWhite);
    m_canvas->SetTool(CL_PSTOLINE);
    // The first two clicks give the line and the next two the measured points; the repeated last
    // click ends the set and adds no point, hence a count of 4 from five clicks.
    for (const auto& [x, y] :
         {std::pair{10.f, 10.f}, {90.f, 10.f}, {30.f, 40.f}, {70.f, 60.f}, {70.f, 60.f}})
        Click(x, y);
    ASSERT_EQ(ObjectCount(), 1);
    auto* pSet = static_cast<CCLPsToLine*>(Object(0));
    ASSERT_EQ(pSet->m_nCount, 4);
    // The serialized list is the reference for the undo, so a change in any stored field would
    // show, not just in the count.
    const std::string before = ObjectListBytes(*m_canvas);
    m_canvas->BeginSelect();
    m_canvas->Redraw(FALSE); // measures the labels
    const CTextObject& label = pSet->m_elements[0].m_label;
    // A point is selected through its label, 2 pixels in from the label's corner; that is why the
    // labels had to be measured by the redraw first.
    Click(label.m_fX + 2, label.m_fY + 2);
    ASSERT_EQ(pSet->m_nHitMode, 2);
    const size_t nSteps = StepCount();
    Key(VK_DELETE);
    ASSERT_EQ(ObjectCount(), 1);
    // Delete removes the selected point from the set, not the set from the canvas.
    EXPECT_EQ(pSet->m_nCount, 3);
    EXPECT_EQ(StepCount(), nSteps + 1);
    EXPECT_EQ(m_canvas->GetHistorySteps().back()->kind, HSK_DELETE);
    m_canvas->Undo();
    EXPECT_EQ(ObjectListBytes(*m_canvas), before);
}

TEST_F(SelectionTest, UndoAndRedoGiveBackExactlyTheEarlierObjects)
{
    Open(100, 80, kWhite);
    // One snapshot per history step, starting with the empty canvas: line, rectangle, move and
    // deletion make five states.
    std::vector<std::string> states{ObjectListBytes(*m_canvas)};
    m_canvas->SetTool(CL_LINE);
    Click(10, 20);
    Click(70, 20);
    states.push_back(ObjectListBytes(*m_canvas));
    m_canvas->SetTool(CL_RECTANGLE);
    Click(20, 40);
    Click(60, 70);
    states.push_back(ObjectListBytes(*m_canvas));
    m_canvas->BeginSelect();
    // The band holds the line at row 20 and ends above the rectangle, which starts at row 40, so
    // the move and the deletion touch the line alone.
    Drag(2, 2, 98, 30);
    Key('D');
    states.push_back(ObjectListBytes(*m_canvas));
    Key(VK_DELETE);
    states.push_back(ObjectListBytes(*m_canvas));
    ASSERT_EQ(ObjectCount(), 1);

    // The index is tested before it is lowered, so with five states the body sees 3, 2, 1, 0 and
    // the unsigned counter is never used after it wraps.
    for (size_t i = states.size() - 1; i-- > 0;) {
        m_canvas->Undo();
        EXPECT_EQ(ObjectListBytes(*m_canvas), states[i]) << "undo to state " << i;
    }
    // Redo starts from the empty canvas the undo loop ended on and must pass through the same
    // states forwards.
    for (size_t i = 1; i < states.size(); ++i) {
        m_canvas->Redo();
        EXPECT_EQ(ObjectListBytes(*m_canvas), states[i]) << "redo to state " << i;
    }
}

TEST_F(SelectionTest, StyleCommandsApplyToTheSelectionOrSetTheDefault)
{
    OpenWithTwoLines();
    const size_t nSteps = StepCount();
    // With nothing selected the width becomes the default for new objects: the existing line keeps
    // its 1 and no step is recorded.
    m_canvas->SetLineWidth(5);
    EXPECT_EQ(m_pA->m_nPenWidth, 1);
    EXPECT_EQ(m_canvas->penWidth, 5);
    EXPECT_EQ(StepCount(), nSteps);
    Click(50, 20);
    // With a selection the colour goes to the selected object as an undoable step, and the default
    // stays black.
    m_canvas->SetDrawColor(RGB(0, 200, 0));
    EXPECT_EQ(m_pA->m_crColor, RGB(0, 200, 0));
    EXPECT_EQ(m_pB->m_crColor, RGB(0, 0, 0));
    EXPECT_EQ(m_canvas->drawColor, RGB(0, 0, 0));
    EXPECT_EQ(StepCount(), nSteps + 1);
    // The label background changes the canvas's own value even though a line is selected, and
    // records no step.
    m_canvas->SetLabelBackColor(RGB(1, 2, 3));
    EXPECT_EQ(m_canvas->labelBackColor, RGB(1, 2, 3));
    EXPECT_EQ(StepCount(), nSteps + 1);
    m_canvas->DeselectAll();
    // Unlike the width, the label mode with nothing selected reaches the existing objects as well
    // as new ones.
    m_canvas->SetLabelMode(LM_RESULT);
    EXPECT_EQ(m_pA->m_nLabelMode, LM_RESULT);
    EXPECT_EQ(m_pB->m_nLabelMode, LM_RESULT);
    m_canvas->SetTool(CL_LINE);
    Click(10, 70);
    Click(50, 70);
    ASSERT_EQ(ObjectCount(), 3);
    // The new line takes up the width set at the start and the label mode set last.
    EXPECT_EQ(Object(2)->m_nPenWidth, 5);
    EXPECT_EQ(Object(2)->m_nLabelMode, LM_RESULT);
}

} // namespace
} // namespace canvastest
