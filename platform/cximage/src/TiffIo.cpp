// libtiff's client I/O on a file in memory, and its per-file error handlers.
#include "TiffIo.h"

#include "PictureLimits.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform::cximage::tiffio {

namespace {

// Lets libtiff read from or write to a MemoryFile through callbacks that share its position. A set
// output makes the file write-only, otherwise it reads from data. Open passes the same MemoryFile
// as I/O handle and as handler data, so it must outlive the TIFF, whose closing may still write or
// report errors. Errors gather in failed and message, from which Refuse builds the reason.
MemoryFile* FileOf(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle);
}

size_t Length(const MemoryFile& f)
{
    return f.output ? f.output->size() : f.size;
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryFile* f = FileOf(handle);
    if (f->output || count < 0 || f->pos >= f->size)
        return 0;
    // The check above keeps this subtraction from wrapping; near the end the read comes back
    // short.
    const size_t n = std::min<uint64_t>(static_cast<uint64_t>(count), f->size - f->pos);
    std::memcpy(buffer, f->data + f->pos, n);
    f->pos += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryFile* f = FileOf(handle);
    if (!f->output || count < 0)
        return -1;
    try {
        const uint64_t end = f->pos + static_cast<uint64_t>(count);
        if (end > kMaxFileBytes)
            return -1;
        // Grows only when the write passes the end, so rewriting earlier bytes keeps the length.
        if (end > f->output->size())
            f->output->resize(end);
        std::memcpy(f->output->data() + f->pos, buffer, static_cast<size_t>(count));
        f->pos = end;
        return count;
    } catch (...) {
        return -1; // no exception may cross libtiff
    }
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile* f = FileOf(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = Length(*f);
    // Testing offset alone first keeps the sum from wrapping. toff_t is unsigned, so a negative
    // offset arrives as a huge value and is refused.
    if (offset > kMaxFileBytes || base + offset > kMaxFileBytes)
        return static_cast<toff_t>(-1);
    f->pos = base + offset;
    return f->pos;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return Length(*FileOf(handle));
}

int MapProc(thandle_t, void**, toff_t*)
{
    // Zero means no mapping, so libtiff falls back to ReadProc.
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    // Keeps the first message, as later errors often just follow from it.
    if (!f->failed) {
        char text[200];
        std::vsnprintf(text, sizeof(text), format, args);
        std::snprintf(f->message, sizeof(f->message), "%s: %s", module ? module : "TIFF", text);
    }
    f->failed = true;
    return 1; // handled: the process-wide handler stays silent
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

} // namespace

TIFF* Open(MemoryFile* file, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, file);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPictureBytes));
    TIFF* tif = TIFFClientOpenExt("picture", mode, file, ReadProc, WriteProc, SeekProc, CloseProc,
                                  SizeProc, MapProc, UnmapProc, options);
    // The handlers stay in force after this, as libtiff copies the options while opening.
    TIFFOpenOptionsFree(options);
    return tif;
}

bool Refuse(const MemoryFile& file, const char* reason, std::string* error)
{
    *error = file.failed ? std::string("TIFF: ") + file.message : std::string(reason);
    return false;
}

} // namespace platform::cximage::tiffio
