// The USB driver library: interface version, configuration descriptor parsing and the
// select-configuration request.
#include "usb/usbdlib.h"

#include <algorithm>

namespace {

// Walks a configuration descriptor record by record to find interfaces, and builds from a list of
// them one pool block that a driver can submit to select the configuration. A caller would parse
// first, put the interface descriptors found into a list ended by a null entry, then pass that
// list to the request builder. The builder sizes the block in one pass and fills it in a second,
// so both passes must compute record sizes the same way. No state is kept between calls.
bool Matches(const USB_INTERFACE_DESCRIPTOR* d, LONG number, LONG alternate, LONG cls,
             LONG subClass, LONG protocol)
{
    // Descriptor fields are unsigned bytes, 0 to 255, so the wildcard -1 can't collide with a real
    // value.
    return (number == -1 || d->bInterfaceNumber == number) &&
           (alternate == -1 || d->bAlternateSetting == alternate) &&
           (cls == -1 || d->bInterfaceClass == cls) &&
           (subClass == -1 || d->bInterfaceSubClass == subClass) &&
           (protocol == -1 || d->bInterfaceProtocol == protocol);
}

// Bytes of one interface record with its pipes (a record always has room for one pipe).
size_t InterfaceRecordSize(ULONG pipes)
{
    return offsetof(USBD_INTERFACE_INFORMATION, Pipes) +
           std::max<ULONG>(pipes, 1) * sizeof(USBD_PIPE_INFORMATION);
}

} // namespace

void USBD_GetUSBDIVersion(PUSBD_VERSION_INFORMATION VersionInformation)
{
    if (VersionInformation != nullptr) {
        VersionInformation->USBDI_Version = USBD_BUS_INTERFACE_VERSION;
        VersionInformation->Supported_USB_Version = USBD_SUPPORTED_USB_VERSION;
    }
}

PUSB_INTERFACE_DESCRIPTOR
USBD_ParseConfigurationDescriptorEx(PUSB_CONFIGURATION_DESCRIPTOR ConfigurationDescriptor,
                                    PVOID StartPosition, LONG InterfaceNumber,
                                    LONG AlternateSetting, LONG InterfaceClass,
                                    LONG InterfaceSubClass, LONG InterfaceProtocol)
{
    if (ConfigurationDescriptor == nullptr ||
        ConfigurationDescriptor->wTotalLength < sizeof(USB_CONFIGURATION_DESCRIPTOR)) {
        return nullptr;
    }
    auto* base = reinterpret_cast<PUCHAR>(ConfigurationDescriptor);
    PUCHAR end = base + ConfigurationDescriptor->wTotalLength;
    // The search includes the start position itself, so to find the next match a caller must pass
    // an address beyond the last one returned.
    auto* at = static_cast<PUCHAR>(StartPosition == nullptr ? base : StartPosition);
    if (at < base || at > end) {
        return nullptr;
    }
    while (at + sizeof(USB_COMMON_DESCRIPTOR) <= end) {
        UCHAR length = at[0];
        // A length of 0 would otherwise keep the walk on the same record forever.
        if (length < sizeof(USB_COMMON_DESCRIPTOR) || at + length > end) {
            return nullptr; // a descriptor that runs past the configuration is malformed
        }
        if (at[1] == USB_INTERFACE_DESCRIPTOR_TYPE && length >= sizeof(USB_INTERFACE_DESCRIPTOR)) {
            auto* d = reinterpret_cast<PUSB_INTERFACE_DESCRIPTOR>(at);
            if (Matches(d, InterfaceNumber, AlternateSetting, InterfaceClass, InterfaceSubClass,
                        InterfaceProtocol)) {
                return d;
            }
        }
        at += length;
    }
    return nullptr;
}

PURB USBD_CreateConfigurationRequestEx(PUSB_CONFIGURATION_DESCRIPTOR ConfigurationDescriptor,
                                       PUSBD_INTERFACE_LIST_ENTRY InterfaceList)
{
    if (ConfigurationDescriptor == nullptr || InterfaceList == nullptr ||
        InterfaceList[0].InterfaceDescriptor == nullptr) {
        return nullptr;
    }
    size_t size = offsetof(_URB_SELECT_CONFIGURATION, Interface);
    for (auto* entry = InterfaceList; entry->InterfaceDescriptor != nullptr; ++entry) {
        size += InterfaceRecordSize(entry->InterfaceDescriptor->bNumEndpoints);
    }
    size = std::max(size, sizeof(_URB_SELECT_CONFIGURATION));
    // The header's Length is a USHORT, so a larger size would be cut off when stored.
    if (size > 0xFFFF) {
        return nullptr;
    }
    auto* urb = static_cast<PURB>(
        ExAllocatePoolWithTag(NonPagedPool, size, MakePoolTag('U', 's', 'b', 'd')));
    if (urb == nullptr) {
        return nullptr;
    }
    // Zeroing leaves the fields not set below, such as the pipe handles, at zero.
    std::memset(static_cast<void*>(urb), 0, size);
    urb->UrbHeader.Length = static_cast<USHORT>(size);
    urb->UrbHeader.Function = URB_FUNCTION_SELECT_CONFIGURATION;
    // Only the pointer is stored, so the descriptor must stay valid as long as the request uses
    // it.
    urb->UrbSelectConfiguration.ConfigurationDescriptor = ConfigurationDescriptor;
    auto* record = reinterpret_cast<PUCHAR>(&urb->UrbSelectConfiguration.Interface);
    for (auto* entry = InterfaceList; entry->InterfaceDescriptor != nullptr; ++entry) {
        auto* info = reinterpret_cast<PUSBD_INTERFACE_INFORMATION>(record);
        ULONG pipes = entry->InterfaceDescriptor->bNumEndpoints;
        info->Length = static_cast<USHORT>(InterfaceRecordSize(pipes));
        info->InterfaceNumber = entry->InterfaceDescriptor->bInterfaceNumber;
        info->AlternateSetting = entry->InterfaceDescriptor->bAlternateSetting;
        info->NumberOfPipes = pipes;
        for (ULONG i = 0; i < pipes; ++i) {
            info->Pipes[i].MaximumTransferSize = USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE;
        }
        // This points into the request block, so the list entry's pointer dies when the caller
        // frees the block.
        entry->Interface = info;
        // Records are packed by their own Length: an interface with 3 endpoints moves on by the
        // header plus 3 pipe entries, one with none by the header plus 1.
        record += info->Length;
    }
    return urb;
}
