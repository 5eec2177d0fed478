// QMGE_InitializeNew through the adapter server's two pipes.
#include "AdapterServerClient.h"

#include "CNICManager.h"
#include "CxNamedPipe.h"
#include "DriverIo.h"
#include "NetlynxCodes.h"
#include "NetlynxLibrary.h"

#include "gigenet/GigENetDriver.h"
#include "gigeserver/AdapterServerProtocol.h"

#include "win32/handle.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace netlynx {

namespace {

using namespace gigeserver;

// One answer from the server, where descriptor i is the channel of record i. The descriptors are
// plain numbers that nothing closes on destruction, so code that drops a reply has to close them
// itself.
struct Reply {
    std::vector<BYTE> message;
    std::vector<int> descriptors;
};

// Closed entries become -1, so a second pass over the same list skips them. A start at or past the
// end closes nothing.
void CloseAll(std::vector<int>& descriptors, size_t from)
{
    for (size_t i = from; i < descriptors.size(); ++i) {
        if (descriptors[i] >= 0) {
            close(descriptors[i]);
            descriptors[i] = -1;
        }
    }
}

// Asks for the adapters; false when the reply cannot be read. Without a reply pipe the reply
// stays empty (no adapter).
bool AskServer(Reply* reply)
{
    CxNamedPipe request(kRequestPipeName, 2, 0);
    CxNamedPipe answer(kReplyPipeName, 2, 0);
    if (request.Open()) {
        BYTE message[4];
        const uint32_t pid = static_cast<uint32_t>(getpid());
        std::memcpy(message + REQUEST_PID_OFFSET, &pid, sizeof(pid));
        request.Write(message, sizeof(message));
    }
    if (answer.Open()) {
        return answer.Read(&reply->message, &reply->descriptors);
    }
    return true;
}

// The records the reply holds whole, at most 18.
int RecordCount(const std::vector<BYTE>& message)
{
    // Without this check the size subtraction below would wrap around to a huge value.
    if (message.size() < REPLY_RECORDS_OFFSET) {
        return 0;
    }
    int32_t count = 0;
    std::memcpy(&count, message.data() + REPLY_COUNT_OFFSET, sizeof(count));
    // The division drops a record cut off at the end: a stated count of 5 with bytes for three and
    // a half records gives 3. A negative count becomes 0.
    const size_t whole = (message.size() - REPLY_RECORDS_OFFSET) / kAdapterRecordSize;
    return std::clamp<int32_t>(count, 0,
                               std::min<int32_t>(kMaxReplyRecords, static_cast<int32_t>(whole)));
}

} // namespace

HANDLE AdoptAdapterChannel(int descriptor, DWORD ip)
{
    HANDLE driver = OpenDriver(kDriverDeviceName);
    if (driver == nullptr) {
        close(descriptor);
        return nullptr;
    }
    // Zeroed first, so request bytes outside the two fields do not carry stack contents to the
    // driver.
    BYTE request[gigenet::ADOPT_SIZE] = {};
    const int32_t fd = descriptor;
    std::memcpy(request + gigenet::ADOPT_DESCRIPTOR_OFFSET, &fd, sizeof(fd));
    std::memcpy(request + gigenet::ADOPT_IP_OFFSET, &ip, sizeof(ip));
    DWORD returned = 0;
    if (!DriverControl(driver, IOCTL_GIGENET_ADOPT_CHANNEL, request, sizeof(request), nullptr, 0,
                       &returned)) {
        close(descriptor);
        CloseHandle(driver);
        return nullptr;
    }
    return driver;
}

int InitializeFromAdapterServer()
{
    if (AdapterServerUsed()) {
        return kOk;
    }
    Reply reply;
    if (!AskServer(&reply)) {
        return kServerReadFailed;
    }
    const int count = RecordCount(reply.message);
    // Channels beyond the last record have no use: with 2 records and 4 descriptors, entries 2 and
    // 3 are closed. A count of 0 closes them all, which the return below relies on.
    CloseAll(reply.descriptors, static_cast<size_t>(count));
    if (count <= 0) {
        return kServerNoAdapter;
    }
    // Tested after the exchange, so an empty reply is reported as no adapter even when a manager
    // exists, and the channels already received must be closed here.
    if (AdapterManager() != nullptr) {
        CloseAll(reply.descriptors, 0);
        return kAlreadyInitialised;
    }
    // Each record gets the handle its channel became; a record whose channel is missing or
    // refused is left out.
    std::vector<BYTE> records;
    for (int i = 0; i < count; ++i) {
        const BYTE* record = reply.message.data() + REPLY_RECORDS_OFFSET + i * kAdapterRecordSize;
        DWORD ip = 0;
        std::memcpy(&ip, record + RECORD_IP_OFFSET, sizeof(ip));
        // The server may send fewer descriptors than records; -1 stands for a missing one.
        const int descriptor =
            static_cast<size_t>(i) < reply.descriptors.size() ? reply.descriptors[i] : -1;
        HANDLE handle = descriptor >= 0 ? AdoptAdapterChannel(descriptor, ip) : nullptr;
        if (handle == nullptr) {
            continue;
        }
        records.insert(records.end(), record, record + kAdapterRecordSize);
        const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
        // The offset is taken from the end of the vector after the insert, because growing it can
        // move the data. All 8 bytes are cleared so that nothing the server put there survives
        // beside the 4 written next.
        std::memset(records.data() + records.size() - kAdapterRecordSize + RECORD_HANDLE_OFFSET, 0,
                    8);
        std::memcpy(records.data() + records.size() - kAdapterRecordSize + RECORD_HANDLE_OFFSET,
                    &value, sizeof(value));
    }
    // Skipped records leave no gap: if the second of 3 is refused, this gives 2.
    const int adopted = static_cast<int>(records.size() / kAdapterRecordSize);
    // No manager has been installed and the server is not marked as used, so a later call asks
    // again.
    if (adopted == 0) {
        return kServerNoAdapter;
    }
    auto manager = std::make_unique<CNICManager>(kDriverDeviceName);
    const int result = manager->CreateAdaptersFromRecords(adopted, records.data());
    SetAdapterManager(std::move(manager));
    SetAdapterServerUsed(true);
    return result;
}

} // namespace netlynx
