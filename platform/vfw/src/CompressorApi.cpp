// The installable-compressor functions and the compressor choice.
#include "OpenCompressors.h"
#include "VideoCompressor.h"
#include "vfw/CompressorChoice.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>

namespace platform::vfw {

// Built on first use and shared by the IC functions, so a handle from ICOpen is found by the
// others.
OpenCompressorTable& OpenCompressors()
{
    static OpenCompressorTable table;
    return table;
}

namespace {

// Guards g_hook, which may be replaced while another thread is choosing a compressor.
std::mutex g_hookMutex;
CompressorChooseHook g_hook;

// A type of 0 stands for video too, and 'VIDC' is accepted beside the lower-case code.
bool VideoType(DWORD fccType)
{
    return fccType == 0 || fccType == ICTYPE_VIDEO || fccType == mmioFOURCC('V', 'I', 'D', 'C');
}

void CopyText(const wchar_t* text, WCHAR* out, size_t capacity)
{
    // wcsncpy adds no terminator when the text fills the space, so the last element is set by
    // hand: a field of 16 holds at most 15 characters of text.
    std::wcsncpy(out, text, capacity - 1);
    out[capacity - 1] = L'\0';
}

void FillInfo(const CompressorDescription& description, ICINFO* info)
{
    *info = ICINFO{};
    info->dwSize = sizeof(ICINFO);
    info->fccType = ICTYPE_VIDEO;
    info->fccHandler = description.fccHandler;
    info->dwFlags = description.flags;
    info->dwVersion = 1;
    info->dwVersionICM = 0x0104;
    CopyText(description.name, info->szName, std::size(info->szName));
    CopyText(description.description, info->szDescription, std::size(info->szDescription));
}

// What the choice offers before the user changes anything: the first compressor that takes
// the input, or full frames.
CompressorChoiceResult InitialChoice(const CompressorChoiceRequest& request)
{
    CompressorChoiceResult result;
    result.quality = request.quality;
    result.keyFrameEvery = request.keyFrameEvery;
    for (const CompressorEntry& entry : request.entries) {
        // The full-frames entry comes first in the list and takes any input, so it has to be
        // passed over for a real compressor to be offered.
        if (!IsFullFramesHandler(entry.fccHandler) && entry.takesInput) {
            result.fccHandler = entry.fccHandler;
            break;
        }
    }
    return result;
}

// Puts the chosen handler into the settings; false (settings unchanged) when it names no
// compressor.
bool ApplyChoice(const CompressorChoiceResult& result, PCOMPVARS pc)
{
    HIC hic = nullptr;
    const bool fullFrames = IsFullFramesHandler(result.fccHandler);
    if (!fullFrames) {
        // Both lookups give pointers to registry entries, so comparing addresses tells whether the
        // open handle already belongs to the chosen compressor, whatever the letter case of the
        // code. That handle is then kept.
        const CompressorDescription* current = pc->hic ? OpenCompressors().Find(pc->hic) : nullptr;
        if (current && current == FindCompressor(result.fccHandler)) {
            hic = pc->hic;
        } else {
            // The new compressor is opened before the old one is closed, so a failure here leaves
            // the caller's settings and handle usable.
            hic = ICOpen(ICTYPE_VIDEO, result.fccHandler, ICMODE_COMPRESS);
            if (!hic)
                return false;
        }
    }
    // Closes a handle that was replaced. With full frames hic is null, so a compressor left from
    // an earlier choice is closed as well.
    if (pc->hic && pc->hic != hic)
        ICClose(pc->hic);
    pc->hic = hic;
    pc->fccType = ICTYPE_VIDEO;
    // A handler of 0 also means full frames, and is stored as comptypeDIB so that the settings
    // hold one code for it.
    pc->fccHandler = fullFrames ? comptypeDIB : result.fccHandler;
    pc->lQ = result.quality;
    pc->lKey = result.keyFrameEvery;
    pc->dwFlags |= ICMF_COMPVARS_VALID;
    return true;
}

} // namespace

void SetCompressorChooseHook(CompressorChooseHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

std::vector<CompressorEntry> CompressorChoiceEntries(const BITMAPINFOHEADER* input)
{
    std::vector<CompressorEntry> entries;
    entries.push_back(CompressorEntry{comptypeDIB, L"Full Frames (Uncompressed)",
                                      L"Full Frames (Uncompressed)", true});
    for (const CompressorDescription& compressor : InstalledCompressors()) {
        // Without an input format there is nothing to rule a compressor out, so each is marked as
        // taking it.
        entries.push_back(CompressorEntry{compressor.fccHandler, compressor.name,
                                          compressor.description,
                                          !input || compressor.takesInput(*input)});
    }
    return entries;
}

} // namespace platform::vfw

using namespace platform::vfw;

// A small handler value is an index into the installed compressors, any other a fourcc. With one
// compressor installed, 0 describes it, while 1 is looked up as a code and gives FALSE, which lets
// a caller count upwards until the list ends.
BOOL ICInfo(DWORD fccType, DWORD fccHandler, ICINFO* lpicinfo)
{
    if (!lpicinfo || !VideoType(fccType))
        return FALSE;
    const auto compressors = InstalledCompressors();
    if (fccHandler < compressors.size()) {
        FillInfo(compressors[fccHandler], lpicinfo);
        return TRUE;
    }
    const CompressorDescription* description = FindCompressor(fccHandler);
    if (!description)
        return FALSE;
    FillInfo(*description, lpicinfo);
    return TRUE;
}

HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT wMode)
{
    if (!VideoType(fccType))
        return nullptr;
    const CompressorDescription* description = FindCompressor(fccHandler);
    return description ? OpenCompressors().Add(description, wMode) : nullptr;
}

LRESULT ICClose(HIC hic)
{
    return OpenCompressors().Remove(hic) ? ICERR_OK : ICERR_BADHANDLE;
}

// Returns the number of bytes copied, or 0 for an unknown handle or a null target.
LRESULT ICGetInfo(HIC hic, ICINFO* picinfo, DWORD cb)
{
    const CompressorDescription* description = OpenCompressors().Find(hic);
    if (!description || !picinfo)
        return 0;
    ICINFO info;
    FillInfo(*description, &info);
    // The caller's size limits the copy, so a smaller structure gets just the leading fields.
    const size_t bytes = std::min<size_t>(cb, sizeof(info));
    std::memcpy(picinfo, &info, bytes);
    return static_cast<LRESULT>(bytes);
}

// Starts from a default choice, lets the hook change or cancel it, and then applies it to the
// settings. With no hook set, the default is applied without asking.
BOOL ICCompressorChoose(HWND hwnd, UINT uiFlags, LPVOID pvIn, LPVOID, PCOMPVARS pc,
                        LPCSTR lpszTitle)
{
    if (!pc)
        return FALSE;
    CompressorChoiceRequest request;
    request.owner = hwnd;
    request.flags = uiFlags;
    // Points into the caller's own format, so the request is good only for the length of this
    // call.
    request.input = pvIn ? &static_cast<const BITMAPINFO*>(pvIn)->bmiHeader : nullptr;
    request.title = lpszTitle ? lpszTitle : "";
    request.currentHandler = pc->fccHandler;
    request.quality = pc->lQ;
    request.keyFrameEvery = pc->lKey;
    request.entries = CompressorChoiceEntries(request.input);
    CompressorChoiceResult result = InitialChoice(request);
    // Copied under the lock and called outside it, so a hook that stays open for long blocks no
    // one and may itself set another hook.
    CompressorChooseHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    // When the hook cancels, the settings have not been touched yet.
    if (hook && !hook(request, result))
        return FALSE;
    return ApplyChoice(result, pc) ? TRUE : FALSE;
}

void ICCompressorFree(PCOMPVARS pc)
{
    if (!pc || !pc->hic)
        return;
    ICClose(pc->hic);
    // Cleared so that a second call does nothing instead of closing the handle twice.
    pc->hic = nullptr;
}
