// CCL_CountDiamond: the diamond counting mark (type code CL_COUNT_DIAMOND).
// Bound to the user-interface thread.
#pragma once

#include "CCL_Count.h"

class CCL_CountDiamond : public CCL_Count {
public:
    // Type code CL_COUNT_DIAMOND and the shape's name from the string table.
    CCL_CountDiamond();
    CCL_CountDiamond(const CCL_CountDiamond& src) = default;
    CCL_CountDiamond& operator=(const CCL_CountDiamond& src) = default;
    ~CCL_CountDiamond() override;

    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
};
