// The model-dependent value ranges of the GigE camera.
#include "GigEValueRanges.h"

#include "GigEModelTable.h"

namespace gige {

ValueRange GlobalGainRange(DWORD typeCode, int bCmosSensor)
{
    if (bCmosSensor)
        return {16, 63};
    if (typeCode == kTypeCcd100Dm)
        return {1, 250};
    return {1, 255};
}

ValueRange ColorGainRange(DWORD typeCode)
{
    if (typeCode == kTypeCmos120Cg)
        return {1, 255};
    if (typeCode == kTypeCmos130Cg || typeCode == kTypeCmos200Cg)
        return {1, 511};
    return {1, 63};
}

} // namespace gige
