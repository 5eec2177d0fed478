// The registered openers of the device namespace.
#pragma once

#include "core/FileObject.h"

namespace platform::core {

// Offers a device path to the matching openers in order (see RegisterDeviceOpener); returns
// the first answer that is not ERROR_FILE_NOT_FOUND, or ERROR_FILE_NOT_FOUND.
DWORD OpenDevicePath(const DeviceOpenRequest& request, std::shared_ptr<FileObject>* object);

} // namespace platform::core
