// The search of one message map table.
#include "mfc/MessageMap.h"

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                            UINT nID)
{
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
        bool messageMatches = lpEntry->nMessage == nMsg;
        // A registered message's number is known only at run time; 0 means not registered yet.
        if (lpEntry->pnRegisteredMessage)
            messageMatches = nMsg != 0 && *lpEntry->pnRegisteredMessage == nMsg;
        if (messageMatches && lpEntry->nCode == nCode && nID >= lpEntry->nID &&
            nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}
