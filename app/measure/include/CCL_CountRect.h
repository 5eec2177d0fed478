// CCL_CountRect: the square counting mark (type code CL_COUNT_RECT).
// Bound to the user-interface thread.
#pragma once

#include "CCL_Count.h"

class CCL_CountRect : public CCL_Count {
public:
    // Type code CL_COUNT_RECT and the shape's name from the string table.
    CCL_CountRect();
    CCL_CountRect(const CCL_CountRect& src) = default;
    CCL_CountRect& operator=(const CCL_CountRect& src) = default;
    ~CCL_CountRect() override;

    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
};
