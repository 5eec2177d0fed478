// CCL_CountCircle: the circle counting mark (type code CL_COUNT_CIRCLE).
// Bound to the user-interface thread.
#pragma once

#include "CCL_Count.h"

class CCL_CountCircle : public CCL_Count {
public:
    // Type code CL_COUNT_CIRCLE and the shape's name from the string table.
    CCL_CountCircle();
    CCL_CountCircle(const CCL_CountCircle& src) = default;
    CCL_CountCircle& operator=(const CCL_CountCircle& src) = default;
    ~CCL_CountCircle() override;

    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
};
