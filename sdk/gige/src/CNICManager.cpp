// CNICManager: adapters, driver handles and their CNIC objects.
#include "CNICManager.h"

#include "DriverIo.h"
#include "NetlynxCodes.h"

#include "gigenet/GigENetDriver.h"
#include "gigeserver/AdapterServerProtocol.h"

#include "core/StringConv.h"
#include "win32/handle.h"
#include "win32/iphlpapi.h"
#include "win32/winsock2.h"

#include <cstring>

namespace netlynx {

namespace {

// Builds the adapter list and one CNIC per usable adapter, by two routes that fill the same
// m_nodes and m_adapters. Initialize opens the driver once as a probe, lists the adapters through
// the system, then opens and binds a separate driver handle for each node.
// CreateAdaptersFromRecords takes nodes and handles from packed records instead and sends no bind
// request. On both routes Setup runs on a CNIC before it joins m_adapters.
constexpr ULONG kFirstAdapterBuffer = 648;
constexpr const wchar_t* kDevicePrefix = L"\\DEVICE\\";

// Asks the adapter list into a small buffer first, then at the size the system asks for.
std::vector<BYTE> QueryAdapters()
{
    std::vector<BYTE> buffer(kFirstAdapterBuffer);
    ULONG size = kFirstAdapterBuffer;
    DWORD result = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size);
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.assign(size, 0);
        result = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size);
    }
    // Any failure, also of the second call, is reported as an empty vector, which
    // EnumerateAdapters takes as no adapters.
    if (result != ERROR_SUCCESS) {
        buffer.clear();
    }
    return buffer;
}

bool BindToAdapter(HANDLE driver, const std::wstring& deviceName)
{
    std::vector<BYTE> answer(gigenet::BINDING_INFO_SIZE);
    // The index rises until the driver refuses a query, which is the only way out of the loop. The
    // answers are not examined, and the bind request below is sent whatever they held.
    for (uint32_t index = 0;; ++index) {
        BYTE query[gigenet::BINDING_QUERY_SIZE] = {};
        std::memcpy(query, &index, sizeof(index));
        DWORD returned = 0;
        if (!DriverControl(driver, IOCTL_GIGENET_QUERY_BINDING, query, sizeof(query), answer.data(),
                           static_cast<DWORD>(answer.size()), &returned)) {
            break;
        }
    }
    const std::string name = platform::core::WideToUtf16LeBytes(deviceName);
    DWORD returned = 0;
    return DriverControl(driver, IOCTL_GIGENET_BIND_ADAPTER, name.data(),
                         static_cast<DWORD>(name.size()), nullptr, 0, &returned) != FALSE;
}

// A UTF-16LE text field of a record, up to its terminator: at most 127 characters, the last
// place being the terminator's.
std::wstring RecordText(const BYTE* field)
{
    size_t length = 0;
    // length counts bytes and moves by 2. Both bytes of a pair must be zero to end the text, so
    // "A" (41 00) does not stop it.
    while (length + 2 < gigeserver::RECORD_TEXT_SIZE && (field[length] | field[length + 1]) != 0) {
        length += 2;
    }
    return platform::core::Utf16LeBytesToWide(
        std::string_view(reinterpret_cast<const char*>(field), length));
}

} // namespace

CNICManager::CNICManager(const wchar_t* driverDeviceName)
    : m_driverName(std::wstring(driverDeviceName).substr(0, 256))
{}

CNICManager::~CNICManager()
{
    m_adapters.clear();
    m_nodes.clear();
}

int CNICManager::Initialize()
{
    // This handle only proves that the driver can be opened. It is closed before CreateAdapters
    // opens the handles that are kept, and kOk is returned even if no adapter could be bound.
    HANDLE first = OpenDriver(m_driverName.c_str());
    if (first == nullptr) {
        return kNoDriver;
    }
    EnumerateAdapters();
    CloseHandle(first);
    CreateAdapters();
    return kOk;
}

int CNICManager::EnumerateAdapters()
{
    if (m_enumerated) {
        return kAlreadyEnumerated;
    }
    const std::vector<BYTE> buffer = QueryAdapters();
    if (!buffer.empty()) {
        int id = 0;
        for (auto* a = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); a; a = a->Next) {
            GigEAdapterNode node;
            node.id = id++;
            node.deviceName = kDevicePrefix + platform::core::Utf8ToWide(a->AdapterName);
            node.description = kDevicePrefix + platform::core::Utf8ToWide(a->Description);
            std::memcpy(node.mac.data(), a->Address, node.mac.size());
            // inet_addr leaves the address in network byte order, and only the first address of
            // each adapter is taken.
            node.ip = inet_addr(a->IpAddressList.IpAddress.String);
            node.mask = inet_addr(a->IpAddressList.IpMask.String);
            m_nodes.push_back(node);
        }
    }
    m_enumerated = true;
    return kOk;
}

int CNICManager::CreateAdaptersFromRecords(int count, const BYTE* records)
{
    if (count < 1 || records == nullptr) {
        return kNoRecords;
    }
    for (int i = 0; i < count; ++i) {
        const BYTE* record = records + static_cast<size_t>(i) * gigeserver::kAdapterRecordSize;
        GigEAdapterNode node;
        // The id continues from the nodes already present: with two nodes stored, the first record
        // gets id 2.
        node.id = static_cast<int>(m_nodes.size());
        node.deviceName = RecordText(record + gigeserver::RECORD_NAME_OFFSET);
        node.description = RecordText(record + gigeserver::RECORD_DESCRIPTION_OFFSET);
        std::memcpy(&node.ip, record + gigeserver::RECORD_IP_OFFSET, sizeof(node.ip));
        std::memcpy(&node.mask, record + gigeserver::RECORD_MASK_OFFSET, sizeof(node.mask));
        std::memcpy(node.mac.data(), record + gigeserver::RECORD_MAC_OFFSET, node.mac.size());
        uint32_t handle = 0;
        // The record holds the handle in 32 bits; it is zero-extended to pointer width below.
        std::memcpy(&handle, record + gigeserver::RECORD_HANDLE_OFFSET, sizeof(handle));
        m_nodes.push_back(node);
        auto adapter =
            std::make_unique<CNIC>(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle)), node);
        adapter->Setup();
        m_adapters.push_back(std::move(adapter));
    }
    return kOk;
}

void CNICManager::CreateAdapters()
{
    for (const GigEAdapterNode& node : m_nodes) {
        HANDLE driver = OpenDriver(m_driverName.c_str());
        // An adapter that cannot be opened or bound is skipped but stays in m_nodes, so positions
        // in the two lists can differ: if the second of three nodes fails, Adapter(1) was made
        // from the third.
        if (driver == nullptr) {
            continue;
        }
        if (!BindToAdapter(driver, node.deviceName)) {
            // No CNIC has been given this handle yet, so it must be closed here.
            CloseHandle(driver);
            continue;
        }
        auto adapter = std::make_unique<CNIC>(driver, node);
        adapter->Setup();
        m_adapters.push_back(std::move(adapter));
    }
}

} // namespace netlynx
