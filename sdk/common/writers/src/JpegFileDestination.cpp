// libjpeg's output into a file through a buffer of 1 MB.
#include "JpegFileDestination.h"

#include <jerror.h>

namespace writers {
namespace {

// Gathers compressed JPEG bytes in a large buffer and passes them on to a C file.
// UseFileDestination installs three callbacks: libjpeg calls the first when compression starts,
// the second when the buffer is full and the third at the end, and all three go through WriteOut.
constexpr size_t kBufferBytes = size_t{1} << 20;

struct FileDestination {
    jpeg_destination_mgr manager; // first: cinfo->dest points here
    FILE* file;
    JOCTET* buffer;
};

FileDestination* DestinationOf(j_compress_ptr cinfo)
{
    return reinterpret_cast<FileDestination*>(cinfo->dest);
}

// Writes the first bytes of the buffer to the file and starts it again.
void WriteOut(j_compress_ptr cinfo, size_t bytes)
{
    FileDestination* d = DestinationOf(cinfo);
    // Zero bytes skip the write, so InitDestination can use this call just to reset the buffer.
    if (bytes > 0 && std::fwrite(d->buffer, 1, bytes, d->file) != bytes)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = kBufferBytes;
}

void InitDestination(j_compress_ptr cinfo)
{
    WriteOut(cinfo, 0);
}

boolean EmptyDestination(j_compress_ptr cinfo)
{
    // libjpeg expects the whole buffer to be written here, whatever free_in_buffer says.
    WriteOut(cinfo, kBufferBytes);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    // Only the used part is left to write: 1048000 free of 1048576 means 576 bytes.
    WriteOut(cinfo, kBufferBytes - DestinationOf(cinfo)->manager.free_in_buffer);
    if (std::fflush(DestinationOf(cinfo)->file) != 0)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

} // namespace

void UseFileDestination(j_compress_ptr cinfo, FILE* file)
{
    auto* d = static_cast<FileDestination*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(FileDestination)));
    d->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kBufferBytes));
    d->file = file;
    d->manager.init_destination = InitDestination;
    d->manager.empty_output_buffer = EmptyDestination;
    d->manager.term_destination = TermDestination;
    cinfo->dest = &d->manager;
}

} // namespace writers
