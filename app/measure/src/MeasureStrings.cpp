// Loading the measurement objects' strings from the resource library.
#include "MeasureStrings.h"

namespace measure {

namespace {

MeasureStringSource g_source = nullptr;

} // namespace

CString LoadMeasureString(UINT nID)
{
    if (g_source != nullptr)
        return g_source(nID);
    CString str;
    if (!str.LoadString(nID))
        str.Empty();
    return str;
}

void SetMeasureStringSourceForTesting(MeasureStringSource source)
{
    g_source = source;
}

} // namespace measure
