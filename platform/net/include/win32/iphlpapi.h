// The IP Helper adapter list: GetAdaptersInfo and its records, built from the system's
// interface list (getifaddrs). One record per network interface, in interface order, with its
// IPv4 addresses; unlike Windows the loopback interface is listed too ("lo", type
// MIB_IF_TYPE_LOOPBACK), so that callers can be pointed at it for local tests.
#pragma once

#include "win32/error.h"
#include "win32/types.h"

#include <ctime>

#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif
#ifndef ERROR_NO_DATA
#define ERROR_NO_DATA 232L
#endif

#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_ADDRESS_LENGTH 8

#define MIB_IF_TYPE_OTHER 1
#define MIB_IF_TYPE_ETHERNET 6
#define MIB_IF_TYPE_LOOPBACK 24

// Dotted-decimal text of an IPv4 address or mask, null-terminated.
typedef struct {
    char String[4 * 4];
} IP_ADDRESS_STRING, *PIP_ADDRESS_STRING, IP_MASK_STRING, *PIP_MASK_STRING;

typedef struct _IP_ADDR_STRING {
    struct _IP_ADDR_STRING* Next;
    IP_ADDRESS_STRING IpAddress;
    IP_MASK_STRING IpMask;
    DWORD Context;
} IP_ADDR_STRING, *PIP_ADDR_STRING;

typedef struct _IP_ADAPTER_INFO {
    struct _IP_ADAPTER_INFO* Next;
    DWORD ComboIndex;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];        // the interface name, "eth0"
    char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4]; // the interface name as well
    UINT AddressLength;                                   // 6 for a MAC, 0 without one
    BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
    DWORD Index;
    UINT Type;
    UINT DhcpEnabled;
    PIP_ADDR_STRING CurrentIpAddress;
    IP_ADDR_STRING IpAddressList; // "0.0.0.0" when the interface has no IPv4 address
    IP_ADDR_STRING GatewayList;   // "0.0.0.0": gateways are not listed
    IP_ADDR_STRING DhcpServer;
    BOOL HaveWins;
    IP_ADDR_STRING PrimaryWinsServer;
    IP_ADDR_STRING SecondaryWinsServer;
    time_t LeaseObtained;
    time_t LeaseExpires;
} IP_ADAPTER_INFO, *PIP_ADAPTER_INFO;

// Fills pAdapterInfo with the linked records (further addresses of an adapter hang off
// IpAddressList.Next, inside the same buffer). ERROR_BUFFER_OVERFLOW with *pOutBufLen set to
// the size needed when the buffer is missing or too small; ERROR_INVALID_PARAMETER when
// pOutBufLen is NULL; ERROR_NO_DATA when there is no interface.
DWORD GetAdaptersInfo(PIP_ADAPTER_INFO pAdapterInfo, PULONG pOutBufLen);
