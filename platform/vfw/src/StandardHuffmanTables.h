// The Huffman tables of the JPEG standard's annex K.3, which Motion JPEG frames leave out.
#pragma once

#include "jpegsupport/JpegLib.h"

namespace platform::vfw {

// After jpeg_read_header: gives every DC and AC table slot 0 and 1 that the image did not
// define the standard luminance (0) or chrominance (1) table.
void InstallMissingHuffmanTables(j_decompress_ptr cinfo);

} // namespace platform::vfw
