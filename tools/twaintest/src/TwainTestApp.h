// twaintest, a small scanning application: it reaches a data source through the source manager
// ("TWAIN_32.DLL") as any TWAIN application would and takes one picture into a BMP file.
#pragma once

#include "twain/TwainTypes.h"

#include "win32/window.h"

#include <chrono>
#include <string>
#include <vector>

namespace twaintest {

enum class Mechanism {
    Native,
    Memory,
    File,
};

struct Options {
    bool showUI = false;
    Mechanism mechanism = Mechanism::Native;
    std::string output;
    std::string source = "PIXTWAIN";
};

// One run: opens the manager, lists the sources, opens the one named, negotiates the transfer,
// enables it (with or without its dialog), waits for the offered frame, transfers it, and closes
// everything again. Without a user to answer the source's dialog (the dialog hook's strict mode:
// offscreen or without display), it presses the dialog's OK button itself and gives up after a
// deadline. Bound to the thread that runs it, which runs the message loop.
class TwainTestApp {
public:
    explicit TwainTestApp(Options options);
    ~TwainTestApp();
    TwainTestApp(const TwainTestApp&) = delete;
    TwainTestApp& operator=(const TwainTestApp&) = delete;

    // 0 when the picture was written, 1 otherwise (the reason on the error stream).
    int Run();

    // The notification the source sent through the manager, from the callback.
    void Notified(TW_UINT16 msg);

private:
    bool Start();
    bool OpenSource();
    bool Negotiate();
    bool SetOneValue(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 value);
    bool ReadCurrent(TW_UINT16 cap, TW_UINT32* value);
    bool Enable();
    bool WaitForFrame();
    void PressDialogOk();
    bool Transfer();
    bool TransferNative();
    bool TransferMemory(const TW_IMAGEINFO& info);
    bool TransferFile();
    bool EndTransfers();
    void Stop();

    TW_UINT16 Call(pTW_IDENTITY destination, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                   TW_MEMREF data);
    TW_UINT16 ToSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
    {
        return Call(&m_source, dg, dat, msg, data);
    }
    // Reports a failed call with the condition code of whoever answered it.
    bool Failed(const char* what, pTW_IDENTITY destination);

    Options m_options;
    HMODULE m_manager = nullptr;
    DSMENTRYPROC m_entry = nullptr;
    HWND m_window = nullptr;
    TW_IDENTITY m_app{};
    TW_IDENTITY m_source{};
    bool m_managerOpen = false;
    bool m_sourceOpen = false;
    bool m_enabled = false;
    bool m_xferReady = false;
    bool m_closeRequested = false;
    bool m_dialogPressed = false;
    std::chrono::steady_clock::time_point m_deadline;
};

} // namespace twaintest
