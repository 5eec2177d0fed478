// The installed source of the active view's frame.
#include "dialogs/ActiveFrame.h"

namespace measure {
namespace {

IActiveFrame* g_pFrame = nullptr;

} // namespace

IActiveFrame* SetActiveFrame(IActiveFrame* pFrame)
{
    IActiveFrame* pPrevious = g_pFrame;
    g_pFrame = pFrame;
    return pPrevious;
}

IActiveFrame* GetActiveFrame()
{
    return g_pFrame;
}

} // namespace measure

SIZE GetActiveFrameSize(int nFlag)
{
    if (measure::IActiveFrame* pFrame = measure::GetActiveFrame())
        return pFrame->GetActiveFrameSize(nFlag);
    return SIZE{0, 0};
}
