// The AVIFile functions over the movie objects.
#include "AviFileObject.h"
#include "CompressedStream.h"

#include <atomic>

namespace {

// Provides the AVIFile functions as thin forwards to reference-counted file and stream objects. A
// caller opens a file, creates its stream, may wrap that in a compressing stream, sets the format,
// writes frames and releases what it holds. Null handles are answered here, while most argument
// rules are left to the objects. Stream calls go through the common interface, so plain and
// compressed streams take the same path.
std::atomic<int> g_libraryUses{0};

} // namespace

void AVIFileInit()
{
    ++g_libraryUses;
}

void AVIFileExit()
{
    int uses = g_libraryUses.load();
    // A failed exchange reloads uses, so the test runs again on the fresh count. A plain decrement
    // could take the count below zero when exits outnumber inits; here an exit at 0 leaves 0.
    while (uses > 0 && !g_libraryUses.compare_exchange_weak(uses, uses - 1)) {
    }
}

HRESULT AVIFileOpenW(PAVIFILE* ppfile, LPCWSTR szFile, UINT uMode, LPCLSID)
{
    if (!ppfile)
        return AVIERR_BADPARAM;
    *ppfile = nullptr;
    if (!szFile)
        return AVIERR_BADPARAM;
    // Only creating a new movie for writing is supported, so a mode without OF_CREATE, or with it
    // but without a write flag, is refused before the sink is created.
    if (!(uMode & OF_CREATE) || !(uMode & (OF_WRITE | OF_READWRITE)))
        return AVIERR_UNSUPPORTED;
    auto sink = platform::vfw::AviFileSink::Create(szFile);
    if (!sink)
        return AVIERR_FILEOPEN;
    *ppfile = new platform::vfw::AviFileObject(std::move(sink));
    return AVIERR_OK;
}

ULONG AVIFileAddRef(PAVIFILE pfile)
{
    return pfile ? pfile->AddRef() : 0;
}

ULONG AVIFileRelease(PAVIFILE pfile)
{
    return pfile ? pfile->Release() : 0;
}

HRESULT AVIFileInfoW(PAVIFILE pfile, LPAVIFILEINFOW pfi, LONG lSize)
{
    return pfile ? pfile->Info(pfi, lSize) : AVIERR_BADHANDLE;
}

HRESULT AVIFileCreateStreamW(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFOW* psi)
{
    if (!pfile) {
        // The output is cleared even for a bad handle, so a caller that looks only at the pointer
        // does not see a stale stream.
        if (ppavi)
            *ppavi = nullptr;
        return AVIERR_BADHANDLE;
    }
    return pfile->CreateStream(ppavi, psi);
}

ULONG AVIStreamAddRef(PAVISTREAM pavi)
{
    return pavi ? pavi->AddRef() : 0;
}

ULONG AVIStreamRelease(PAVISTREAM pavi)
{
    return pavi ? pavi->Release() : 0;
}

HRESULT AVIStreamInfoW(PAVISTREAM pavi, LPAVISTREAMINFOW psi, LONG lSize)
{
    return pavi ? pavi->Info(psi, lSize) : AVIERR_BADHANDLE;
}

HRESULT EditStreamSetInfoW(PAVISTREAM pavi, LPAVISTREAMINFOW lpInfo, LONG cbInfo)
{
    return pavi ? pavi->SetInfo(lpInfo, cbInfo) : AVIERR_BADHANDLE;
}

HRESULT AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat)
{
    return pavi ? pavi->SetFormat(lPos, lpFormat, cbFormat) : AVIERR_BADHANDLE;
}

HRESULT AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer,
                       DWORD dwFlags, LONG* plSampWritten, LONG* plBytesWritten)
{
    if (!pavi)
        return AVIERR_BADHANDLE;
    return pavi->Write(lStart, lSamples, lpBuffer, cbBuffer, dwFlags, plSampWritten,
                       plBytesWritten);
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM psSource,
                                AVICOMPRESSOPTIONS* lpOptions, CLSID*)
{
    using namespace platform::vfw;
    if (!ppsCompressed)
        return AVIERR_BADPARAM;
    *ppsCompressed = nullptr;
    if (!psSource || !lpOptions)
        return AVIERR_BADPARAM;
    // A type of 0 counts as unspecified and is accepted as video.
    if (lpOptions->fccType != 0 && lpOptions->fccType != streamtypeVIDEO &&
        lpOptions->fccType != ICTYPE_VIDEO)
        return AVIERR_UNSUPPORTED;
    // Stays null for a full-frames handler, and CompressedStream is then built without a
    // compressor. Any other handler must be found by FindCompressor, or the call fails with the
    // output already null.
    std::unique_ptr<VideoCompressor> compressor;
    if (!IsFullFramesHandler(lpOptions->fccHandler)) {
        const CompressorDescription* description = FindCompressor(lpOptions->fccHandler);
        if (!description)
            return AVIERR_NOCOMPRESSOR;
        compressor = description->create();
    }
    *ppsCompressed = new CompressedStream(psSource, std::move(compressor),
                                          static_cast<LONG>(lpOptions->dwQuality));
    return AVIERR_OK;
}
