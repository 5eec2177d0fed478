// The compressor choice behind ICCompressorChoose: the list it offers and the hook through
// which the window layer shows a real dialog.
#pragma once

#include "win32/vfw.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::vfw {

// One line of the choice: full frames first, then every installed compressor.
struct CompressorEntry {
    DWORD fccHandler = 0; // comptypeDIB for full frames
    std::wstring name;
    std::wstring description;
    bool takesInput = true; // false when the compressor cannot take the input format
};

struct CompressorChoiceRequest {
    HWND owner = nullptr;
    UINT flags = 0; // ICMF_CHOOSE_*
    const BITMAPINFOHEADER* input = nullptr;
    std::string title;
    DWORD currentHandler = 0; // the handler the settings held on entry
    LONG quality = ICQUALITY_DEFAULT;
    LONG keyFrameEvery = 0;
    std::vector<CompressorEntry> entries;
};

struct CompressorChoiceResult {
    DWORD fccHandler = comptypeDIB;
    LONG quality = ICQUALITY_DEFAULT;
    LONG keyFrameEvery = 0;
};

// Returns true with the user's choice in result (prefilled from the request), false when the
// user cancelled. Runs on the thread that called ICCompressorChoose.
using CompressorChooseHook =
    std::function<bool(const CompressorChoiceRequest& request, CompressorChoiceResult& result)>;

// Installs the hook for the whole process; an empty function restores the choice without a
// dialog. Thread-safe.
void SetCompressorChooseHook(CompressorChooseHook hook);

// The entries ICCompressorChoose offers for frames of the given format (may be null).
std::vector<CompressorEntry> CompressorChoiceEntries(const BITMAPINFOHEADER* input);

} // namespace platform::vfw
