// GetAdaptersInfo on the system's interface list.
#include "win32/iphlpapi.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The adapter list is made in two stages. ListInterfaces first gathers the system's entries, which
// come one per address, into one Interface per name. GetAdaptersInfo then adds up the record
// sizes, and only when the caller's buffer is large enough does FillRecord lay the records out one
// after another and the caller link them. RecordSize serves both the sum and the layout, so the
// two must stay in step.
struct Address {
    in_addr ip{};
    in_addr mask{};
};

struct Interface {
    std::string name;
    unsigned index = 0;
    bool loopback = false;
    bool ethernet = false;
    // Either empty or exactly 6 bytes, which fits the record's 8-byte Address field.
    std::vector<uint8_t> mac;
    std::vector<Address> addresses;
};

// New names go to the end, which keeps the system's order. The reference holds only until the next
// interface is added, since the vector may then move its items.
Interface& FindOrAdd(std::vector<Interface>& list, const char* name)
{
    for (Interface& item : list) {
        if (item.name == name) {
            return item;
        }
    }
    list.push_back({});
    list.back().name = name;
    list.back().index = if_nametoindex(name);
    return list.back();
}

void AddEntry(std::vector<Interface>& list, const ifaddrs& entry)
{
    Interface& item = FindOrAdd(list, entry.ifa_name);
    item.loopback = item.loopback || (entry.ifa_flags & IFF_LOOPBACK) != 0;
    if (entry.ifa_addr->sa_family == AF_INET) {
        Address address;
        address.ip = reinterpret_cast<const sockaddr_in*>(entry.ifa_addr)->sin_addr;
        if (entry.ifa_netmask != nullptr) {
            address.mask = reinterpret_cast<const sockaddr_in*>(entry.ifa_netmask)->sin_addr;
        }
        item.addresses.push_back(address);
    } else if (entry.ifa_addr->sa_family == AF_PACKET) {
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry.ifa_addr);
        item.ethernet = link->sll_hatype == ARPHRD_ETHER;
        if (link->sll_halen == 6) {
            item.mac.assign(link->sll_addr, link->sll_addr + 6);
        }
    }
}

std::vector<Interface> ListInterfaces()
{
    std::vector<Interface> list;
    ifaddrs* head = nullptr;
    // A failed read gives an empty list, which GetAdaptersInfo reports as ERROR_NO_DATA.
    if (getifaddrs(&head) != 0) {
        return list;
    }
    for (const ifaddrs* entry = head; entry != nullptr; entry = entry->ifa_next) {
        // The address may be null and AddEntry reads it unchecked, so the test belongs here.
        // Link-level entries are kept too, so an interface without IPv4 is still listed.
        if (entry->ifa_addr != nullptr &&
            (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_PACKET)) {
            AddEntry(list, *entry);
        }
    }
    // Names and addresses were copied by AddEntry, so nothing in the list points into the freed
    // entries.
    freeifaddrs(head);
    return list;
}

void SetAddressText(IP_ADDR_STRING* target, const Address& address)
{
    inet_ntop(AF_INET, &address.ip, target->IpAddress.String, sizeof(target->IpAddress.String));
    inet_ntop(AF_INET, &address.mask, target->IpMask.String, sizeof(target->IpMask.String));
}

size_t RecordSize(const Interface& item)
{
    // The record holds the first address itself, so three addresses need two extra entries.
    const size_t extra = item.addresses.empty() ? 0 : item.addresses.size() - 1;
    return sizeof(IP_ADAPTER_INFO) + extra * sizeof(IP_ADDR_STRING);
}

// Lays one record at record, its further addresses right behind it; returns the bytes used.
size_t FillRecord(const Interface& item, IP_ADAPTER_INFO* record)
{
    // The zeros end every Next chain and terminate names that strncpy cuts at its limit.
    std::memset(record, 0, RecordSize(item));
    std::strncpy(record->AdapterName, item.name.c_str(), MAX_ADAPTER_NAME_LENGTH);
    std::strncpy(record->Description, item.name.c_str(), MAX_ADAPTER_DESCRIPTION_LENGTH);
    record->AddressLength = static_cast<UINT>(item.mac.size());
    std::memcpy(record->Address, item.mac.data(), item.mac.size());
    record->Index = item.index;
    record->ComboIndex = item.index;
    record->Type = item.loopback   ? MIB_IF_TYPE_LOOPBACK
                   : item.ethernet ? MIB_IF_TYPE_ETHERNET
                                   : MIB_IF_TYPE_OTHER;
    record->CurrentIpAddress = &record->IpAddressList;
    Address none;
    SetAddressText(&record->IpAddressList, item.addresses.empty() ? none : item.addresses[0]);
    auto* more = reinterpret_cast<IP_ADDR_STRING*>(record + 1);
    IP_ADDR_STRING* last = &record->IpAddressList;
    // Address 1 goes to more[0] and is linked from IpAddressList, address 2 goes to more[1] and is
    // linked from more[0].
    for (size_t i = 1; i < item.addresses.size(); ++i) {
        SetAddressText(&more[i - 1], item.addresses[i]);
        last->Next = &more[i - 1];
        last = &more[i - 1];
    }
    SetAddressText(&record->GatewayList, none);
    SetAddressText(&record->DhcpServer, none);
    return RecordSize(item);
}

} // namespace

DWORD GetAdaptersInfo(PIP_ADAPTER_INFO pAdapterInfo, PULONG pOutBufLen)
{
    if (pOutBufLen == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::vector<Interface> list = ListInterfaces();
    if (list.empty()) {
        return ERROR_NO_DATA;
    }
    size_t needed = 0;
    for (const Interface& item : list) {
        // Records stay pointer-aligned: each size is a multiple of the record alignment.
        needed += RecordSize(item);
    }
    // The interfaces are read anew on each call, so a second call may need more than the first one
    // reported.
    if (pAdapterInfo == nullptr || *pOutBufLen < needed) {
        *pOutBufLen = static_cast<ULONG>(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    auto* cursor = reinterpret_cast<uint8_t*>(pAdapterInfo);
    IP_ADAPTER_INFO* previous = nullptr;
    for (const Interface& item : list) {
        auto* record = reinterpret_cast<IP_ADAPTER_INFO*>(cursor);
        cursor += FillRecord(item, record);
        // The last record keeps the null Next that FillRecord left.
        if (previous != nullptr) {
            previous->Next = record;
        }
        previous = record;
    }
    return ERROR_SUCCESS;
}
