// One open handle of the GigE network driver.
#include "GigENetDevice.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"

#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/iphlpapi.h"
#include "win32/sync.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace gigenet {

namespace {

// Serves one open handle: control codes list the adapters, bind the handle to one of them, and
// then send commands and manage streams through that binding, while Read takes finished frames
// from it. A handle has at most one binding, and requests that need one fail with
// ERROR_INVALID_FUNCTION until it exists. Each such request works on its own shared reference, so
// closing the adapter on another thread does not destroy the binding under it. Acknowledge signals
// travel the other way, from the binding's channel to the event that the caller has set.
constexpr std::wstring_view kDevicePrefix = L"\\DEVICE\\";
// Packets larger than a jumbo frame are not offered, whatever the interface allows.
constexpr uint32_t kMaxPacketSize = 9000;

// Uses the interface's MTU, or 1500 when it cannot be read, held between 576 and 9000. A loopback
// MTU of 65536 thus becomes 9000.
uint32_t InterfacePacketSize(const std::string& name)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 1500;
    }
    ifreq request{};
    // The zeroed request and the limit of IFNAMSIZ - 1 keep the name terminated even when it is
    // cut.
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    const int mtu = ioctl(fd, SIOCGIFMTU, &request) == 0 ? request.ifr_mtu : 1500;
    close(fd);
    return std::clamp<uint32_t>(static_cast<uint32_t>(mtu), 576, kMaxPacketSize);
}

std::vector<uint8_t> QueryAdapterList()
{
    std::vector<uint8_t> buffer(sizeof(IP_ADAPTER_INFO));
    ULONG size = static_cast<ULONG>(buffer.size());
    DWORD result = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size);
    // The first call reports the size it needs and the second fills the larger buffer. Should that
    // one fail as well, the empty result reads as no adapters.
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.resize(size);
        result = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size);
    }
    if (result != ERROR_SUCCESS) {
        buffer.clear();
    }
    return buffer;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

} // namespace

std::vector<AdapterInfo> AllowedAdapters(const DriverSettings& settings)
{
    std::vector<AdapterInfo> adapters;
    std::vector<uint8_t> buffer = QueryAdapterList();
    if (buffer.empty()) {
        return adapters;
    }
    // The entries are linked by pointers into buffer, which must stay alive and unresized during
    // the walk.
    for (auto* a = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); a; a = a->Next) {
        AdapterInfo info;
        info.name = a->AdapterName;
        info.description = a->Description;
        std::copy(a->Address, a->Address + info.mac.size(), info.mac.begin());
        info.ip = inet_addr(a->IpAddressList.IpAddress.String);
        info.mask = inet_addr(a->IpAddressList.IpMask.String);
        info.loopback = a->Type == MIB_IF_TYPE_LOOPBACK;
        // Adapters without a usable IPv4 address are left out, since a binding opens its sockets
        // on that address.
        if (info.ip == 0 || info.ip == INADDR_NONE || !settings.AdapterAllowed(info.name)) {
            continue;
        }
        info.packetSize = InterfacePacketSize(info.name);
        adapters.push_back(info);
    }
    return adapters;
}

std::vector<AdapterInfo> AllowedAdapters()
{
    return AllowedAdapters(ReadDriverSettings());
}

GigENetDevice::GigENetDevice(DriverSettings settings) : m_settings(std::move(settings)) {}

GigENetDevice::~GigENetDevice() = default;

// Copies the pointer under the lock; the caller then works without it, so a Read that waits for a
// frame does not block other requests on the handle.
std::shared_ptr<AdapterBinding> GigENetDevice::Binding() const
{
    std::lock_guard lock(m_lock);
    return m_binding;
}

DWORD GigENetDevice::Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped)
{
    *done = 0;
    // Reads are synchronous: the wait is bounded by readWaitMs, and success with 0 bytes means
    // that no frame came in that time.
    if (overlapped != nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::shared_ptr<AdapterBinding> binding = Binding();
    if (!binding) {
        return ERROR_INVALID_FUNCTION;
    }
    return binding->ReadFrame(buffer, size, done, m_settings.readWaitMs);
}

DWORD GigENetDevice::Write(const void*, DWORD, DWORD* done, OVERLAPPED*)
{
    *done = 0;
    return ERROR_INVALID_FUNCTION;
}

bool GigENetDevice::Counters(BindingCounters* counters) const
{
    const std::shared_ptr<AdapterBinding> binding = Binding();
    if (!binding) {
        return false;
    }
    *counters = binding->Counters();
    return true;
}

void GigENetDevice::SignalAck() const
{
    // Loaded once, so the value tested is the value used even if the event is changed meanwhile.
    // No lock is taken here, so the receive thread can signal while BindFirst holds m_lock.
    const uintptr_t event = m_ackEvent.load();
    if (event != 0) {
        SetEvent(reinterpret_cast<HANDLE>(event));
    }
}

DWORD GigENetDevice::Bind(const void* in, DWORD inSize)
{
    // The name comes as UTF-16, two bytes per unit, so an odd length cannot be valid.
    if (in == nullptr || inSize == 0 || inSize % 2 != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::wstring name =
        platform::core::Utf16LeBytesToWide(std::string_view(static_cast<const char*>(in), inSize));
    if (!StartsWithNoCase(name, kDevicePrefix)) {
        return ERROR_FILE_NOT_FOUND;
    }
    const std::string adapter = platform::core::WideToUtf8(name.substr(kDevicePrefix.size()));
    // The prefix matched without regard to case, but the adapter name must match exactly. The -1
    // makes the binding open its own control socket.
    return BindFirst([&](const AdapterInfo& info) { return info.name == adapter; }, -1);
}

// Binds the handle to the first adapter the driver may use that matches; ERROR_FILE_NOT_FOUND
// for none.
DWORD GigENetDevice::BindFirst(const std::function<bool(const AdapterInfo&)>& matches, int channel)
{
    for (const AdapterInfo& info : AllowedAdapters(m_settings)) {
        if (!matches(info)) {
            continue;
        }
        // Held from the check through the creation, so two bind requests at once cannot both
        // succeed.
        std::lock_guard lock(m_lock);
        if (m_binding) {
            return ERROR_ALREADY_EXISTS;
        }
        DWORD error = ERROR_SUCCESS;
        // On failure this stores null, which leaves the handle unbound and free to try again.
        m_binding = AdapterBinding::Create(
            info, m_settings, [this] { SignalAck(); }, &error, channel);
        return error;
    }
    return ERROR_FILE_NOT_FOUND;
}

// Binds the handle to the adapter of a channel that another process opened for this one.
DWORD GigENetDevice::Adopt(const void* in, DWORD inSize)
{
    if (in == nullptr || inSize != ADOPT_SIZE) {
        return ERROR_INVALID_PARAMETER;
    }
    int32_t channel = -1;
    uint32_t ip = 0;
    // Copied byte by byte, because the caller's buffer need not be aligned for an integer.
    std::memcpy(&channel, static_cast<const uint8_t*>(in) + ADOPT_DESCRIPTOR_OFFSET, 4);
    std::memcpy(&ip, static_cast<const uint8_t*>(in) + ADOPT_IP_OFFSET, 4);
    // A negative channel must stop here: further down it would mean "open a new socket" instead of
    // an error.
    if (channel < 0) {
        return ERROR_INVALID_HANDLE;
    }
    return BindFirst([ip](const AdapterInfo& info) { return info.ip == ip; }, channel);
}

DWORD GigENetDevice::QueryBinding(const void* in, DWORD inSize, void* out, DWORD outSize,
                                  DWORD* returned)
{
    if (in == nullptr || inSize < 4 || out == nullptr || outSize < BINDING_INFO_SIZE) {
        return ERROR_INVALID_PARAMETER;
    }
    uint32_t index = 0;
    std::memcpy(&index, in, sizeof(index));
    // The list is built anew for each query, so an index refers to the adapters present now. A
    // caller counts up from 0 until ERROR_NO_MORE_ITEMS.
    const std::vector<AdapterInfo> adapters = AllowedAdapters(m_settings);
    if (index >= adapters.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    auto* answer = static_cast<uint8_t*>(out);
    std::memset(answer, 0, BINDING_INFO_SIZE);
    const std::string name = platform::core::WideToUtf16LeBytes(
        std::wstring(kDevicePrefix) + platform::core::Utf8ToWide(adapters[index].name));
    // Stops two bytes short of the field, so that the zeros set above end even a cut name with a
    // UTF-16 terminator.
    std::memcpy(answer + BINDING_NAME_OFFSET, name.data(),
                std::min(name.size(), BINDING_NAME_SIZE - 2));
    std::memcpy(answer + BINDING_IP_OFFSET, &adapters[index].ip, 4);
    std::memcpy(answer + BINDING_MASK_OFFSET, &adapters[index].mask, 4);
    *returned = BINDING_INFO_SIZE;
    return ERROR_SUCCESS;
}

DWORD GigENetDevice::SendCommand(const void* in, DWORD inSize)
{
    const std::shared_ptr<AdapterBinding> binding = Binding();
    if (!binding) {
        return ERROR_INVALID_FUNCTION;
    }
    if (in == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::span<const uint8_t> request(static_cast<const uint8_t*>(in), inSize);
    // A command that the channel refuses and one that cannot be sent give the same error.
    return binding->SendCommand(request) ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
}

DWORD GigENetDevice::StreamRequest(DWORD code, const void* in, DWORD inSize)
{
    const std::shared_ptr<AdapterBinding> binding = Binding();
    if (!binding) {
        return ERROR_INVALID_FUNCTION;
    }
    if (in == nullptr || inSize != STREAMREQ_SIZE) {
        return ERROR_INVALID_PARAMETER;
    }
    const auto* p = static_cast<const uint8_t*>(in);
    uint16_t width = 0, height = 0, payload = 0, flag = 0;
    std::memcpy(&width, p + STREAMREQ_WIDTH_OFFSET, 2);
    std::memcpy(&height, p + STREAMREQ_HEIGHT_OFFSET, 2);
    std::memcpy(&payload, p + STREAMREQ_PAYLOAD_OFFSET, 2);
    std::memcpy(&flag, p + STREAMREQ_FLAG_OFFSET, 2);
    // The port is stored high byte first, unlike the other fields, which are copied in host order.
    const uint16_t port = LoadBe16(p + STREAMREQ_PORT_OFFSET);
    // Deleting needs the port alone; the other fields of the request are ignored.
    if (code == IOCTL_GIGENET_DELETE_STREAM) {
        return binding->DeleteStream(port);
    }
    StreamConfig config;
    config.port = port;
    // The cast makes the product unsigned. The largest, 65535 * 65535 = 4294836225, fits 32 bits
    // but would overflow an int.
    config.frameBytes = static_cast<uint32_t>(width) * height;
    config.packetPayload = payload;
    config.flag = flag;
    return binding->AddStream(config);
}

DWORD GigENetDevice::CopyLastAck(void* out, DWORD outSize, DWORD* returned)
{
    const std::shared_ptr<AdapterBinding> binding = Binding();
    if (!binding) {
        return ERROR_INVALID_FUNCTION;
    }
    std::vector<uint8_t> ack;
    if (!binding->Channel().LastAck(&ack)) {
        return ERROR_NOT_FOUND;
    }
    // An acknowledge is copied whole or not at all, unlike the discovery list, which is cut to
    // fit.
    if (out == nullptr || outSize < ack.size()) {
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(out, ack.data(), ack.size());
    *returned = static_cast<DWORD>(ack.size());
    return ERROR_SUCCESS;
}

DWORD GigENetDevice::CopyDiscoveryList(void* out, DWORD outSize, DWORD* returned)
{
    const std::shared_ptr<AdapterBinding> binding = Binding();
    if (!binding) {
        return ERROR_INVALID_FUNCTION;
    }
    if (out == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::vector<uint8_t> records = binding->Channel().DiscoveryRecords();
    // Rounds the space down to whole records: room for two and a half records takes two. A buffer
    // smaller than one record yields success with 0 bytes.
    const size_t fit =
        std::min<size_t>(records.size(), outSize / kDiscoveryRecordSize * kDiscoveryRecordSize);
    if (fit > 0) {
        std::memcpy(out, records.data(), fit);
    }
    *returned = static_cast<DWORD>(fit);
    return ERROR_SUCCESS;
}

DWORD GigENetDevice::DeviceControl(DWORD code, const void* in, DWORD inSize, void* out,
                                   DWORD outSize, DWORD* returned)
{
    *returned = 0;
    switch (code) {
    case IOCTL_GIGENET_WAIT_BINDINGS:
        // Adapters are looked up on each query, so there is nothing to wait for.
        return ERROR_SUCCESS;
    case IOCTL_GIGENET_QUERY_BINDING:
        return QueryBinding(in, inSize, out, outSize, returned);
    case IOCTL_GIGENET_BIND_ADAPTER:
        return Bind(in, inSize);
    case IOCTL_GIGENET_ADOPT_CHANNEL:
        return Adopt(in, inSize);
    case IOCTL_GIGENET_OPEN_NIC: {
        const std::shared_ptr<AdapterBinding> binding = Binding();
        if (!binding) {
            return ERROR_INVALID_FUNCTION;
        }
        *returned = binding->Info().packetSize;
        return ERROR_SUCCESS;
    }
    case IOCTL_GIGENET_SET_ACK_EVENT: {
        if (in == nullptr || inSize != 4) {
            return ERROR_INVALID_PARAMETER;
        }
        uint32_t value = 0;
        std::memcpy(&value, in, sizeof(value));
        // The handle value travels as 32 bits and is widened here. Zero turns signalling off, as
        // SignalAck skips it.
        m_ackEvent = value;
        return ERROR_SUCCESS;
    }
    case IOCTL_GIGENET_SEND_COMMAND:
        return SendCommand(in, inSize);
    case IOCTL_GIGENET_DISCOVERY_LIST:
        return CopyDiscoveryList(out, outSize, returned);
    case IOCTL_GIGENET_ADD_STREAM:
    case IOCTL_GIGENET_DELETE_STREAM:
        return StreamRequest(code, in, inSize);
    case IOCTL_GIGENET_LAST_ACK:
        return CopyLastAck(out, outSize, returned);
    case IOCTL_GIGENET_CLOSE_NIC: {
        std::shared_ptr<AdapterBinding> binding;
        {
            std::lock_guard lock(m_lock);
            // Taken out under the lock but released after it, because destroying the binding joins
            // its thread, which would hold up other requests. Closing an unbound handle succeeds
            // too.
            binding.swap(m_binding);
        }
        // Cleared before the local reference goes at the return, so a signal raised while the
        // thread winds down finds no event.
        m_ackEvent = 0;
        return ERROR_SUCCESS;
    }
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

} // namespace gigenet
