// What the manager tests read from and tell their test data sources, through the sources' own
// exports (TestSource_Probe): every call the source received, and how it answers.
#pragma once

#include "twain/TwainTypes.h"

#include <vector>

namespace platform::twain::test {

struct SourceCall {
    TW_UINT32 origin = 0; // the caller's Id
    TW_UINT32 dg = 0;
    TW_UINT16 dat = 0;
    TW_UINT16 msg = 0;
    TW_MEMREF data = nullptr;
};

struct SourceProbe {
    std::vector<SourceCall> calls;
    TW_IDENTITY own{};                     // the identity as last opened (with the manager's Id)
    TW_UINT16 openCondition = 0;           // not 0: MSG_OPENDS fails with this condition code
    TW_UINT16 routedAnswer = TWRC_SUCCESS; // what every routed triplet returns
    DSMENTRYPROC managerEntry = nullptr;   // DSM_Entry as the source found it by name
    TW_UINT16 notifyAnswer = 0xFFFF;       // what the manager answered the last notification
};

using ProbeProc = SourceProbe* (*)();
// Sends a notification to the application as a dialog button would, outside any call.
using NotifyProc = TW_UINT16 (*)(TW_UINT16 msg);

} // namespace platform::twain::test
