// The table a canvas reports its measured objects to: the main frame's result bar, which the
// canvas borrows. The canvas hands it each object it completes and, after a change to the
// objects already on the picture (reset, moves, deletion, history steps, a new calibration),
// its whole object list again.
#pragma once

#include "mfc/CList.h"

class CCLObject;

namespace canvas {

class IResultList {
public:
    virtual ~IResultList() = default;
    // The row of an object just completed, added at the top.
    virtual void AddResult(CCLObject* pObject) = 0;
    // Every row again, one per object (CCLObject*) of the list.
    virtual void SetResults(const CObList& objects) = 0;
};

} // namespace canvas
