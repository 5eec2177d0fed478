// The firmware image a download sends: the whole file, read and checked before anything goes
// to the camera.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pixlynx::device {

// Reads the file at path whole into image when it holds 1 to maxBytes bytes. false, with image
// empty, when the file is missing, cannot be read, is empty or is longer than maxBytes: such a
// file is refused whole, never sent in part.
bool ReadFirmwareImage(const std::wstring& path, size_t maxBytes, std::vector<BYTE>* image);

} // namespace pixlynx::device
