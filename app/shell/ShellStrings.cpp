// String-table texts of the language library.
#include "ShellStrings.h"

namespace shell {

CString LoadShellString(UINT nID)
{
    CString str;
    if (nID != 0 && !str.LoadString(nID))
        str.Empty();
    return str;
}

} // namespace shell
