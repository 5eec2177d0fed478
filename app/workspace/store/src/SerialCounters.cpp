// The per-kind serial counters and the slot of each type code.
#include "store/SerialCounters.h"

#include "CLObjectType.h"

// Gives each listed type code an index into m_values, the array that Bump and Get share.
// CL_DISTANCE and CL_LINE both take slot 0, so bumping either one raises the number Get returns
// for both. Any other code yields -1, which Bump ignores and Get answers with 0; both test it
// before the cast, since -1 as size_t would be a huge index.
int SerialCounters::SlotOf(int nType)
{
    switch (nType) {
    case CL_DISTANCE:
    case CL_LINE:
        return 0;
    case CL_ANGLE:
        return 1;
    case CL_ANGLE4POINT:
        return 2;
    case CL_PSTOLINE:
        return 3;
    case CL_PARALLEL:
        return 4;
    case CL_RECTANGLE:
        return 5;
    case CL_CIRCLE_T:
        return 6;
    case CL_CIRCLE_D:
        return 7;
    case CL_CIRCLE:
        return 8;
    case CL_CENCIRCLE:
        return 9;
    case CL_DCCIRCLE:
        return 10;
    case CL_ELLIPSE:
        return 11;
    case CL_CURVE:
        return 12;
    case CL_POLYGON:
        return 13;
    case CL_TEXT:
        return 14;
    case CL_BIAOCHI:
        return 15;
    case CL_ARROW:
        return 16;
    default:
        return -1;
    }
}

void SerialCounters::Bump(int nType)
{
    const int nSlot = SlotOf(nType);
    if (nSlot >= 0)
        ++m_values[static_cast<size_t>(nSlot)];
}

int SerialCounters::Get(int nType) const
{
    const int nSlot = SlotOf(nType);
    return nSlot >= 0 ? m_values[static_cast<size_t>(nSlot)] : 0;
}
