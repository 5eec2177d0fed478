// String-table texts of the language library.
#include "AppStrings.h"

namespace appcore {

CString LoadAppString(UINT nID)
{
    CString str;
    if (nID != 0 && !str.LoadString(nID))
        str.Empty();
    return str;
}

} // namespace appcore
