// The firmware image of a download, read whole and checked.
#include "device/FirmwareImage.h"

#include "core/StringConv.h"

#include <fstream>

namespace pixlynx::device {

bool ReadFirmwareImage(const std::wstring& path, size_t maxBytes, std::vector<BYTE>* image)
{
    image->clear();
    std::ifstream file(platform::core::WideToUtf8(path), std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    // One byte more than the limit tells a file that is too long from one that fits exactly.
    std::vector<BYTE> bytes(maxBytes + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto read = static_cast<size_t>(file.gcount());
    if (file.bad() || read == 0 || read > maxBytes) {
        return false;
    }
    bytes.resize(read);
    *image = std::move(bytes);
    return true;
}

} // namespace pixlynx::device
