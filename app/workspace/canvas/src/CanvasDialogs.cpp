// The provider of the canvas's dialogs.
#include "canvas/CanvasDialogs.h"

namespace canvas {

namespace {

ICanvasDialogs* g_pDialogs = nullptr;

} // namespace

ICanvasDialogs* SetCanvasDialogs(ICanvasDialogs* pDialogs)
{
    ICanvasDialogs* pPrevious = g_pDialogs;
    g_pDialogs = pDialogs;
    return pPrevious;
}

ICanvasDialogs* GetCanvasDialogs()
{
    return g_pDialogs;
}

} // namespace canvas
