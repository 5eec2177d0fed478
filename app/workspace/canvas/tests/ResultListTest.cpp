// The canvas keeps its result table in step with its objects: a completed object adds its row,
// and a change to the objects already on the picture hands the whole list again.
#include "ToolTestSupport.h"

#include <vector>

namespace canvastest {
namespace {

// Records what the canvas reports: the type of each added object and the size of each list.
class RecordingResults : public canvas::IResultList {
public:
    void AddResult(CCLObject* pObject) override { added.push_back(pObject->m_nType); }
    void SetResults(const CObList& list) override
    {
        listed.push_back(static_cast<int>(list.GetCount()));
    }
    std::vector<int> added;
    std::vector<int> listed;
};

class ResultListTest : public ToolCanvasTest {
protected:
    void SetUp() override
    {
        ToolCanvasTest::SetUp();
        Open(200, 100, RGB(255, 255, 255));
        m_canvas->resultBar = &m_results;
        m_canvas->SetTool(CL_LINE);
        Click(10, 10);
        Click(60, 10);
        m_canvas->SetTool(CL_CIRCLE_T);
        Click(100, 50);
        Click(120, 50);
        Click(110, 60);
    }
    void TearDown() override
    {
        m_canvas->resultBar = nullptr;
        ToolCanvasTest::TearDown();
    }
    RecordingResults m_results;
};

TEST_F(ResultListTest, CompletedObjectsAddTheirRows)
{
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(m_results.added, (std::vector<int>{CL_LINE, CL_CIRCLE_T}));
}

TEST_F(ResultListTest, ChangesToTheObjectsListThemAllAgain)
{
    struct Step {
        const char* name;
        void (*run)(CImageCanvas*);
        int listed; // objects in the list handed over
    };
    const Step steps[] = {
        {"undo", [](CImageCanvas* p) { p->Undo(); }, 1},
        {"redo", [](CImageCanvas* p) { p->Redo(); }, 2},
        {"calibration", [](CImageCanvas* p) { p->SetCalibration(0.5f, L"mm"); }, 2},
        {"deletion",
         [](CImageCanvas* p) {
             p->DeselectAll();
             p->selection.AddTail(p->objects.GetHead());
             static_cast<CCLObject*>(p->objects.GetHead())->SetHitMode(3);
             p->DeleteSelected();
         },
         1},
        {"reset", [](CImageCanvas* p) { p->Reset(); }, 1},
    };
    for (const Step& step : steps) {
        m_results.listed.clear();
        step.run(m_canvas.get());
        ASSERT_FALSE(m_results.listed.empty()) << step.name;
        EXPECT_EQ(m_results.listed.back(), step.listed) << step.name;
    }
}

} // namespace
} // namespace canvastest
