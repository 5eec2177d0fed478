// The file codecs of the picture kit: pure bytes <-> picture conversions, one per format.
//
// Decoders take a whole file in memory, check every size and offset against its length and
// against the kit's picture limits before allocating, and produce an 8-bit grey or 24-bit
// picture; they return false with a reason in *error for anything they cannot read fully.
// Encoders write a whole file into *out. Neither prints anything nor leaves the process.
#pragma once

#include "cximage/CxImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::cximage {

using FileBytes = std::vector<uint8_t>;

// The format whose signature starts the data; CXIMAGE_FORMAT_UNKNOWN for none.
DWORD DetectFormat(const uint8_t* data, size_t size);

bool DecodeBmp(const uint8_t* data, size_t size, PictureData* out, std::string* error);
bool EncodeBmp(const PictureData& picture, FileBytes* out, std::string* error);

bool DecodeJpeg(const uint8_t* data, size_t size, PictureData* out, std::string* error);
bool EncodeJpeg(const PictureData& picture, int quality, FileBytes* out, std::string* error);

bool DecodePng(const uint8_t* data, size_t size, PictureData* out, std::string* error);
bool EncodePng(const PictureData& picture, FileBytes* out, std::string* error);

bool DecodeTiff(const uint8_t* data, size_t size, PictureData* out, std::string* error);
bool EncodeTiff(const PictureData& picture, FileBytes* out, std::string* error);

} // namespace platform::cximage
