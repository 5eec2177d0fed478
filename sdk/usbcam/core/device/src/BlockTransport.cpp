// Command blocks over IOCTL_PIXUSB_BULK_WRITE and IOCTL_PIXUSB_BULK_READ.
#include "BlockTransport.h"

#include "pixusb/PixusbIoctl.h"

#include "win32/ioapiset.h"

#include <cstring>

namespace pixlynx::device {
namespace {

bool Usable(HANDLE device)
{
    return device != nullptr && device != INVALID_HANDLE_VALUE;
}

} // namespace

bool WriteBlock(HANDLE device, const BYTE* data, DWORD size)
{
    if (!Usable(device) || data == nullptr || size == 0) {
        return false;
    }
    DWORD bytes = 0;
    // The block travels in the output-buffer argument although it is being sent, so its constness
    // has to be cast away for the call.
    BOOL ok = ::DeviceIoControl(device, IOCTL_PIXUSB_BULK_WRITE, nullptr, 0,
                                const_cast<BYTE*>(data), size, &bytes, nullptr);
    // A partial transfer counts as a failure even when the request itself succeeded.
    return ok && bytes == size;
}

bool ReadReply(HANDLE device, BYTE* data, DWORD size, DWORD* received)
{
    *received = 0;
    if (data == nullptr || size == 0) {
        return false;
    }
    // Cleared before the handle check, so an unusable handle also leaves zeros, and a short reply
    // keeps a zero tail.
    std::memset(data, 0, size);
    if (!Usable(device)) {
        return false;
    }
    DWORD bytes = 0;
    BOOL ok =
        ::DeviceIoControl(device, IOCTL_PIXUSB_BULK_READ, nullptr, 0, data, size, &bytes, nullptr);
    // A count larger than the buffer is refused like a failed request, and whatever may have been
    // written is wiped.
    if (!ok || bytes > size) {
        std::memset(data, 0, size);
        return false;
    }
    *received = bytes;
    return true;
}

bool ExchangeBlock(HANDLE device, CommandBlock* block)
{
    if (!WriteBlock(device, block->data(), static_cast<DWORD>(block->size()))) {
        block->fill(0);
        return false;
    }
    DWORD received = 0;
    // ReadReply accepts a short reply, so the length is checked here: 60 bytes of 64 would pass
    // there but clear the block here.
    if (!ReadReply(device, block->data(), static_cast<DWORD>(block->size()), &received) ||
        received != block->size()) {
        block->fill(0);
        return false;
    }
    return true;
}

BYTE MajorityCameraIndex(const CommandBlock& block4)
{
    const BYTE* copies = block4.data() + pixlynx::protocol::CAMERA_INDEX_OFFSET;
    size_t best = 0;
    size_t bestCount = 0;
    for (size_t i = 0; i < pixlynx::protocol::CAMERA_INDEX_COPIES; ++i) {
        size_t count = 0;
        for (size_t j = 0; j < pixlynx::protocol::CAMERA_INDEX_COPIES; ++j) {
            count += copies[j] == copies[i] ? 1 : 0;
        }
        // Strictly greater keeps the earlier value on a tie: with 5, 9, 9, 5 and six different
        // other values, both 5 and 9 count 2, and 5 stays.
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return copies[best];
}

} // namespace pixlynx::device
