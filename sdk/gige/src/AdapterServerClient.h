// QMGE_InitializeNew: the library's adapters come from the outside adapter server instead of
// the system's adapter list. The server answers with one record per adapter and a channel
// for each; the network driver adopts a channel as a bound handle only when it is a UDP
// socket bound to the record's address on an adapter the driver may use.
#pragma once

#include "win32/types.h"

#include <span>

namespace netlynx {

// 0 at once when the server was asked before (until QMGE_UnInitialize); otherwise 0 with the
// adapters set up, 22 when the reply cannot be read, 23 when it holds no usable adapter, 24
// when the library is initialised already. Only success marks the server as asked.
int InitializeFromAdapterServer();

// The handle the driver makes of one adopted channel (a descriptor this process owns, closed
// when the adoption fails); null when it is refused.
HANDLE AdoptAdapterChannel(int descriptor, DWORD ip);

} // namespace netlynx
