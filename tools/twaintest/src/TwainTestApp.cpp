// twaintest's run: the manager, the source, the negotiation, the message loop and the transfer.
#include "TwainTestApp.h"

#include "PictureFile.h"

#include "user/DialogHook.h"

#include "win32/dialog.h"
#include "win32/message.h"
#include "win32/module.h"
#include "win32/thread.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace twaintest {

namespace {

// Runs one scan from start to finish as a TWAIN application: it opens the manager and a source,
// agrees on a transfer mechanism, enables the source, waits in a message loop and saves one frame
// as a BMP file. Notifications from the source, by callback or through the loop, set flags that
// the loop tests. The steps depend on each other and run in a fixed order; each one that opens
// something records it, so that the shutdown undoes just what was reached, in reverse.
constexpr wchar_t kWindowClass[] = L"TwainTestWindow";
constexpr UINT_PTR kWakeTimer = 1;
// The timer's messages make GetMessageW return regularly, so the loop can test its deadline and
// look for the dialog even when nothing else happens.
constexpr UINT kWakeMs = 100;
// How long a run without a user waits for the source to offer its frame.
constexpr auto kHeadlessDeadline = std::chrono::seconds(60);
// Bounds the strip loop in case a source keeps answering success without ever finishing.
constexpr int kMaxStrips = 100000;

TwainTestApp* g_app = nullptr; // the running application, for the manager's callback

// The rows a memory transfer delivered so far.
struct StripPicture {
    std::vector<BYTE> rows;
    TW_UINT32 columns = 0;
    // Stays 0 until the first strip sets it; later strips must have the same row size.
    TW_UINT32 rowBytes = 0;
    TW_UINT32 height = 0;
};

// Adds one strip at its row; false when it does not fit what the transfer said about it.
bool AddStrip(const TW_IMAGEMEMXFER& transfer, StripPicture* picture);

// The callback gets no pointer to the application object, so it finds it through g_app. A message
// that arrives when there is none is still answered with success.
TW_UINT16 OnNotification(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16 msg, TW_MEMREF)
{
    if (g_app != nullptr) {
        g_app->Notified(msg);
    }
    return TWRC_SUCCESS;
}

const char* MechanismName(Mechanism mechanism)
{
    switch (mechanism) {
    case Mechanism::Native:
        return "native";
    case Mechanism::Memory:
        return "memory";
    case Mechanism::File:
        return "file";
    }
    return "?";
}

TW_UINT16 MechanismValue(Mechanism mechanism)
{
    switch (mechanism) {
    case Mechanism::Memory:
        return TWSX_MEMORY;
    case Mechanism::File:
        return TWSX_FILE;
    default:
        return TWSX_NATIVE;
    }
}

// Carries the wanted owner into the window enumeration and the match back out, through its single
// LPARAM.
struct DialogSearch {
    HWND owner;
    HWND found;
};

// Matches a visible window of the standard dialog class that is owned by the given window.
// Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindOwnedDialog(HWND hwnd, LPARAM context)
{
    auto* search = reinterpret_cast<DialogSearch*>(context);
    WCHAR name[16] = {};
    GetClassNameW(hwnd, name, 16);
    if (std::wcscmp(name, WC_DIALOGW) == 0 && GetWindow(hwnd, GW_OWNER) == search->owner &&
        IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

// Sets the global that the callback uses, so one object at a time can receive notifications.
TwainTestApp::TwainTestApp(Options options) : m_options(std::move(options))
{
    g_app = this;
}

TwainTestApp::~TwainTestApp()
{
    // Run has usually stopped everything by now; a second Stop finds the flags and handles cleared
    // and does nothing.
    Stop();
    g_app = nullptr;
}

int TwainTestApp::Run()
{
    // The chain ends at the first step that fails, and each step relies on those before it. Stop
    // follows in either case. A failure in EndTransfers gives exit code 1 even if the picture is
    // already written.
    const bool ok = Start() && OpenSource() && Negotiate() && Enable() && WaitForFrame() &&
                    Transfer() && EndTransfers();
    Stop();
    if (!ok) {
        return 1;
    }
    std::printf("saved %s\n", m_options.output.c_str());
    return 0;
}

// Reached both from the manager's callback and from the message loop. It just records what
// happened, and the loop acts on it.
void TwainTestApp::Notified(TW_UINT16 msg)
{
    if (msg == MSG_XFERREADY) {
        m_xferReady = true;
    } else if (msg == MSG_CLOSEDSREQ) {
        m_closeRequested = true;
    }
    if (m_window != nullptr) {
        PostMessageW(m_window, WM_NULL, 0, 0); // the loop looks at the flags again
    }
}

// Every call names this application as the origin. A null destination addresses the manager
// itself, otherwise the given source.
TW_UINT16 TwainTestApp::Call(pTW_IDENTITY destination, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                             TW_MEMREF data)
{
    return m_entry(&m_app, destination, dg, dat, msg, data);
}

// Fetches the condition code of the call that just failed, so it must come before any other call
// to the same destination. It returns false in all cases, which lets callers write return
// Failed(...).
bool TwainTestApp::Failed(const char* what, pTW_IDENTITY destination)
{
    TW_STATUS status{};
    Call(destination, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
    std::fprintf(stderr, "twaintest: %s failed (condition code %u)\n", what,
                 static_cast<unsigned>(status.ConditionCode));
    return false;
}

bool TwainTestApp::Start()
{
    // Made absolute up front, so the name does not depend on the current directory later, when the
    // source may be the one that writes the file.
    m_options.output = std::filesystem::absolute(m_options.output).string();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    // Created without WS_VISIBLE. It is the parent handed to the manager and the source, and it
    // receives the wake-up timer and the posted messages.
    m_window = CreateWindowExW(0, kWindowClass, L"twaintest", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                               nullptr, nullptr, nullptr, nullptr);
    m_manager = LoadLibraryW(L"TWAIN_32.DLL");
    m_entry = m_manager != nullptr
                  ? reinterpret_cast<DSMENTRYPROC>(GetProcAddress(m_manager, "DSM_Entry"))
                  : nullptr;
    if (m_window == nullptr || m_entry == nullptr) {
        std::fprintf(stderr, "twaintest: the source manager TWAIN_32.DLL is not there\n");
        return false;
    }
    m_app.Version.MajorNum = 1;
    m_app.ProtocolMajor = TWON_PROTOCOLMAJOR;
    m_app.ProtocolMinor = TWON_PROTOCOLMINOR;
    m_app.SupportedGroups = DG_CONTROL | DG_IMAGE;
    std::strncpy(m_app.ProductName, "twaintest", sizeof m_app.ProductName - 1);
    if (Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &m_window) != TWRC_SUCCESS) {
        return Failed("opening the source manager", nullptr);
    }
    // Set after success, so Stop closes the manager only if it was really opened.
    m_managerOpen = true;
    return true;
}

bool TwainTestApp::OpenSource()
{
    TW_IDENTITY listed{};
    // The listing is for the log alone. Any answer other than success, such as the end of the
    // list, finishes it.
    for (TW_UINT16 rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &listed);
         rc == TWRC_SUCCESS; rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &listed)) {
        std::printf("source: %s (%s, protocol %u.%u)\n", listed.ProductName, listed.ProductFamily,
                    listed.ProtocolMajor, listed.ProtocolMinor);
    }
    std::strncpy(m_source.ProductName, m_options.source.c_str(), sizeof m_source.ProductName - 1);
    if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_source) != TWRC_SUCCESS) {
        return Failed(("opening the source " + m_options.source).c_str(), nullptr);
    }
    m_sourceOpen = true;
    std::printf("opened: %s\n", m_source.ProductName);
    TW_CALLBACK callback{reinterpret_cast<TW_MEMREF>(&OnNotification), 0, 0};
    if (ToSource(DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback) != TWRC_SUCCESS) {
        // Not an error: without a callback the messages arrive through MSG_PROCESSEVENT in
        // WaitForFrame.
        std::printf("notifications: through the window\n"); // the loop sees them instead
    }
    return true;
}

// Capability values travel in a global memory block passed by handle, with the value in the 32-bit
// Item field whatever its type. Any answer other than plain success counts as a refusal.
bool TwainTestApp::SetOneValue(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 value)
{
    HGLOBAL block = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    if (block == nullptr) {
        return false;
    }
    auto* one = static_cast<pTW_ONEVALUE>(GlobalLock(block));
    one->ItemType = itemType;
    one->Item = value;
    GlobalUnlock(block);
    TW_CAPABILITY capability{cap, TWON_ONEVALUE, block};
    const TW_UINT16 rc = ToSource(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
    // For a set the application keeps ownership of the container, so it is freed here whatever the
    // answer was.
    GlobalFree(block);
    return rc == TWRC_SUCCESS;
}

// The current value of a capability answered as a one-value or an enumeration of 16-bit items.
bool TwainTestApp::ReadCurrent(TW_UINT16 cap, TW_UINT32* value)
{
    TW_CAPABILITY capability{cap, TWON_DONTCARE16, nullptr};
    if (ToSource(DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &capability) != TWRC_SUCCESS) {
        return false;
    }
    const SIZE_T size = GlobalSize(capability.hContainer);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(capability.hContainer));
    bool ok = false;
    if (bytes != nullptr && capability.ConType == TWON_ONEVALUE && size >= sizeof(TW_ONEVALUE)) {
        // The container is packed, so the item follows the 16-bit type at offset 2.
        TW_UINT16 item = 0;
        std::memcpy(&item, bytes + 2, sizeof item);
        *value = item;
        ok = true;
    } else if (bytes != nullptr && capability.ConType == TWON_ENUMERATION && size >= 16) {
        // An enumeration holds the type at 0, the item count at 2, the current index at 6, the
        // default index at 10 and the items from 14. The 16 bytes tested above are this header and
        // one 16-bit item.
        TW_UINT32 count = 0;
        TW_UINT32 current = 0;
        std::memcpy(&count, bytes + 2, sizeof count);
        std::memcpy(&current, bytes + 6, sizeof current);
        // The index must lie within both the count and the block. Index 2 needs 14 + 3 * 2 = 20
        // bytes and is read at offset 18.
        if (current < count && 14 + (current + 1) * 2 <= size) {
            TW_UINT16 item = 0;
            std::memcpy(&item, bytes + 14 + current * 2, sizeof item);
            *value = item;
            ok = true;
        }
    }
    GlobalUnlock(capability.hContainer);
    // The source allocated this container, but freeing it is up to the application that asked.
    GlobalFree(capability.hContainer);
    return ok;
}

bool TwainTestApp::Negotiate()
{
    if (!SetOneValue(CAP_XFERCOUNT, TWTY_INT16, 1)) {
        return Failed("setting CAP_XFERCOUNT", &m_source);
    }
    const TW_UINT16 mechanism = MechanismValue(m_options.mechanism);
    TW_UINT32 current = 0xFFFF;
    // The value is read back after setting it, so the run goes on only if the source reports the
    // mechanism that was asked for.
    if (!SetOneValue(ICAP_XFERMECH, TWTY_UINT16, mechanism) ||
        !ReadCurrent(ICAP_XFERMECH, &current) || current != mechanism) {
        return Failed("setting ICAP_XFERMECH", &m_source);
    }
    std::printf("negotiated: CAP_XFERCOUNT 1, ICAP_XFERMECH %s\n",
                MechanismName(m_options.mechanism));
    if (m_options.mechanism == Mechanism::File) {
        if (!SetOneValue(ICAP_IMAGEFILEFORMAT, TWTY_UINT16, TWFF_BMP)) {
            return Failed("setting ICAP_IMAGEFILEFORMAT", &m_source);
        }
        TW_SETUPFILEXFER target{};
        // A name that exactly fills the field is refused too, since the terminating zero needs a
        // place.
        if (m_options.output.size() >= sizeof target.FileName) {
            std::fprintf(stderr, "twaintest: the file name is too long\n");
            return false;
        }
        std::strncpy(target.FileName, m_options.output.c_str(), sizeof target.FileName - 1);
        target.Format = TWFF_BMP;
        if (ToSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &target) != TWRC_SUCCESS) {
            return Failed("setting the file", &m_source);
        }
    }
    return true;
}

bool TwainTestApp::Enable()
{
    TW_USERINTERFACE ui{static_cast<TW_BOOL>(m_options.showUI ? 1 : 0), 0, m_window};
    // The clock starts before the call, so time the source spends inside it counts toward the
    // deadline.
    m_deadline = std::chrono::steady_clock::now() + kHeadlessDeadline;
    if (ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) != TWRC_SUCCESS) {
        return Failed("enabling the source", &m_source);
    }
    m_enabled = true;
    std::printf("enabled: %s the source's dialog\n", m_options.showUI ? "with" : "without");
    return true;
}

// The message loop until the source offers a frame: every message goes to the source first.
bool TwainTestApp::WaitForFrame()
{
    // Strict dialogs are taken to mean that no user is present. Otherwise there is no deadline and
    // nobody presses OK for the user.
    const bool headless = platform::user::StrictDialogs();
    SetTimer(m_window, kWakeTimer, kWakeMs, nullptr);
    // The flags are tested before the first wait, because the source may already have offered its
    // frame while it was being enabled.
    while (!m_xferReady && !m_closeRequested) {
        if (headless && std::chrono::steady_clock::now() > m_deadline) {
            std::fprintf(stderr, "twaintest: the source offered no frame\n");
            break;
        }
        // Tried on each pass until it succeeds, as the dialog need not be there yet on the first.
        if (headless && m_options.showUI && !m_dialogPressed) {
            PressDialogOk();
        }
        MSG msg{};
        // Zero stands for WM_QUIT and a negative value for an error; both end the wait.
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            break;
        }
        TW_EVENT event{&msg, MSG_NULL};
        // TWRC_DSEVENT means the message belonged to the source, so it must not be dispatched
        // again here. Its TWMessage can carry the notification that the callback would have
        // brought.
        if (ToSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_DSEVENT) {
            if (event.TWMessage != MSG_NULL) {
                Notified(event.TWMessage);
            }
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(m_window, kWakeTimer);
    if (m_closeRequested) {
        std::fprintf(stderr, "twaintest: the source asked to be closed\n");
    }
    // A request to close wins over a frame that is ready.
    return m_xferReady && !m_closeRequested;
}

// Without a user, twaintest accepts the source's dialog as a user would: its OK button, which
// Enter presses too.
void TwainTestApp::PressDialogOk()
{
    DialogSearch search{m_window, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return;
    }
    // Remembered so that the button is pressed once, even if the dialog stays open for some more
    // passes.
    m_dialogPressed = true;
    std::printf("pressing OK in the source's dialog\n");
    // Posted and not sent, so the command passes through the message loop like a real click and
    // this method returns at once.
    PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(search.found, IDOK)));
}

bool TwainTestApp::Transfer()
{
    TW_IMAGEINFO info{};
    if (ToSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS) {
        return Failed("reading the image information", &m_source);
    }
    std::printf("picture: %d x %d, %d bits\n", info.ImageWidth, info.ImageLength,
                info.BitsPerPixel);
    switch (m_options.mechanism) {
    case Mechanism::Native:
        return TransferNative();
    case Mechanism::Memory:
        return TransferMemory(info);
    case Mechanism::File:
        return TransferFile();
    }
    // Reached only for a value outside the enumeration.
    return false;
}

bool TwainTestApp::TransferNative()
{
    TW_HANDLE picture = nullptr;
    // The whole picture comes in a single call, so anything but TWRC_XFERDONE is a failure. The
    // handle then belongs to the application, which frees it below.
    if (ToSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &picture) != TWRC_XFERDONE ||
        picture == nullptr) {
        return Failed("the native transfer", &m_source);
    }
    const auto* dib = static_cast<const BYTE*>(GlobalLock(picture));
    const bool written =
        dib != nullptr && WritePackedDib(m_options.output, dib, GlobalSize(picture));
    GlobalUnlock(picture);
    GlobalFree(picture);
    if (!written) {
        std::fprintf(stderr, "twaintest: the picture could not be written\n");
    }
    return written;
}

// Strips of rows into one picture; the source may give it all at once and may enlarge the
// block it was given.
bool TwainTestApp::TransferMemory(const TW_IMAGEINFO& info)
{
    TW_SETUPMEMXFER setup{};
    TW_PALETTE8 palette{};
    // The palette is asked for with 8-bit pictures alone; for others it stays zero and is not used
    // in writing.
    if (ToSource(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS ||
        (info.BitsPerPixel == 8 &&
         ToSource(DG_IMAGE, DAT_PALETTE8, MSG_GET, &palette) != TWRC_SUCCESS)) {
        return Failed("setting up the memory transfer", &m_source);
    }
    // Takes the preferred size, then the minimum, and 65536 if the source names neither.
    const TW_UINT32 size = setup.Preferred != 0 ? setup.Preferred : setup.MinBufSize;
    HGLOBAL block = GlobalAlloc(GHND, size != 0 ? size : 65536);
    StripPicture picture;
    TW_UINT16 rc = TWRC_SUCCESS;
    for (int strip = 0; rc == TWRC_SUCCESS && strip < kMaxStrips && block != nullptr; ++strip) {
        TW_IMAGEMEMXFER transfer{};
        transfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(GlobalSize(block)),
                           GlobalLock(block)};
        rc = ToSource(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &transfer);
        block = GlobalHandle(transfer.Memory.TheMem); // the same block, perhaps enlarged
        // TWRC_XFERDONE comes with the last strip, so its rows must be added as well. A strip that
        // does not fit turns the result into a failure, which ends the loop.
        if ((rc == TWRC_SUCCESS || rc == TWRC_XFERDONE) && !AddStrip(transfer, &picture)) {
            rc = TWRC_FAILURE;
        }
        if (block != nullptr) {
            GlobalUnlock(block);
        }
    }
    if (block != nullptr) {
        GlobalFree(block);
    }
    // This also catches a failed allocation and a loop stopped by kMaxStrips, since both leave the
    // code at TWRC_SUCCESS.
    if (rc != TWRC_XFERDONE) {
        return Failed("the memory transfer", &m_source);
    }
    std::vector<RGBQUAD> grey;
    for (const TW_ELEMENT8& entry : palette.Colors) {
        // RGBQUAD starts with blue and the palette entry with red, so the channels go in reverse.
        grey.push_back({entry.Channel3, entry.Channel2, entry.Channel1, 0});
    }
    if (!WriteTopDownRows(m_options.output, picture.rows, static_cast<int>(picture.columns),
                          static_cast<int>(picture.height), info.BitsPerPixel, picture.rowBytes,
                          grey)) {
        std::fprintf(stderr, "twaintest: the picture could not be written\n");
        return false;
    }
    return true;
}

namespace {

bool AddStrip(const TW_IMAGEMEMXFER& transfer, StripPicture* picture)
{
    const size_t bytes = static_cast<size_t>(transfer.Rows) * transfer.BytesPerRow;
    if (transfer.Memory.TheMem == nullptr || bytes > transfer.Memory.Length ||
        (picture->rowBytes != 0 && picture->rowBytes != transfer.BytesPerRow)) {
        return false;
    }
    picture->rowBytes = transfer.BytesPerRow;
    picture->columns = transfer.Columns;
    // The height is the furthest row seen so far: a strip at row 64 with 32 rows makes it 96.
    // Taking the maximum keeps a strip that lies higher up from shrinking the picture.
    picture->height = std::max(picture->height, transfer.YOffset + transfer.Rows);
    // New rows start as zeros, so a gap between strips stays black in grey level 0 or RGB until it
    // is filled.
    picture->rows.resize(static_cast<size_t>(picture->height) * picture->rowBytes);
    std::memcpy(picture->rows.data() + static_cast<size_t>(transfer.YOffset) * picture->rowBytes,
                transfer.Memory.TheMem, bytes);
    return true;
}

} // namespace

bool TwainTestApp::TransferFile()
{
    // There is no data to pass, because the source was given the file name and format during the
    // negotiation.
    if (ToSource(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr) != TWRC_XFERDONE) {
        return Failed("the file transfer", &m_source);
    }
    return std::filesystem::exists(m_options.output);
}

bool TwainTestApp::EndTransfers()
{
    TW_PENDINGXFERS pending{};
    // Confirms the frame just received and returns the number still waiting. Any nonzero count,
    // including one that means unknown, leads to the reset that discards the rest.
    if (ToSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) != TWRC_SUCCESS) {
        return Failed("ending the transfer", &m_source);
    }
    if (pending.Count != 0 &&
        ToSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending) != TWRC_SUCCESS) {
        return Failed("dropping the other frames", &m_source);
    }
    return true;
}

// Undoes the steps in reverse: source disabled, source closed, manager closed, window destroyed.
// The window must outlive the manager, which gets its handle in the closing call, and the library
// goes last because the entry point used by these calls lies in it. Each flag or handle is cleared
// once dealt with, so calling this again is harmless.
void TwainTestApp::Stop()
{
    if (m_enabled) {
        TW_USERINTERFACE ui{0, 0, m_window};
        ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
        m_enabled = false;
    }
    if (m_sourceOpen) {
        Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_source);
        m_sourceOpen = false;
    }
    if (m_managerOpen) {
        Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &m_window);
        m_managerOpen = false;
    }
    if (m_window != nullptr) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_manager != nullptr) {
        FreeLibrary(m_manager);
        m_manager = nullptr;
    }
}

} // namespace twaintest
