// The data source object: creation with its identity, the entry of every triplet (foreign
// callers, events, the condition-code rule, dispatch), the notifications to the application
// and the source dialog's procedure.
#include "CTwainSource.h"

#include "DialogControls.h"
#include "Resource.h"
#include "SourceDebug.h"

#include "core/StringConv.h"

#include "win32/commctrl.h"
#include "win32/dialog.h"
#include "win32/message.h"
#include "win32/module.h"

#include <algorithm>
#include <cstring>

namespace twainsource {

namespace {

// WM_USER + 151, posted by the dialog to itself after an up-down control moved.
constexpr UINT WM_TWAIN_SPIN_UPDATE = 0x0400 + 151;

constexpr int kSpinUpdateControls[] = {
    IDC_FRAMES_SPIN,   IDC_EXPOSURE_SPIN, IDC_BLUE_SPIN,    IDC_GREEN_SPIN,
    IDC_RED_SPIN,      IDC_VOFFSET_SPIN,  IDC_HOFFSET_SPIN, IDC_GAIN_SPIN,
    IDC_CONTRAST_SPIN, IDC_WIDTH_SPIN,    IDC_HEIGHT_SPIN,  IDC_AD_SPIN,
};

// One string of the library's own table into a 34-byte field.
void LoadIdentityString(HINSTANCE module, int id, char* field)
{
    WCHAR text[sizeof(TW_STR32)] = {};
    LoadStringW(module, static_cast<UINT>(id), text, static_cast<int>(std::size(text)));
    const std::string narrow = platform::core::WideToUtf8(text);
    std::memset(field, 0, sizeof(TW_STR32));
    std::memcpy(field, narrow.data(), std::min(narrow.size(), sizeof(TW_STR32) - 1));
}

} // namespace

std::unique_ptr<CTwainSource> CTwainSource::Create(HINSTANCE module)
{
    std::unique_ptr<CTwainSource> source(new CTwainSource(module));
    if (!source->m_Capabilities.Create()) {
        return nullptr;
    }
    source->FillIdentity();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    return source;
}

CTwainSource::CTwainSource(HINSTANCE module) : m_hModule(module) {}

CTwainSource::~CTwainSource()
{
    DestroyDialog();
    EndConnection();
}

void CTwainSource::FillIdentity()
{
    m_Identity = TW_IDENTITY{};
    m_Identity.Version.MajorNum = 1;
    m_Identity.Version.MinorNum = 0;
    m_Identity.Version.Language = 86;
    m_Identity.Version.Country = 86;
    LoadIdentityString(m_hModule, IDS_VERSION_INFO, m_Identity.Version.Info);
    m_Identity.ProtocolMajor = 1;
    m_Identity.ProtocolMinor = 8;
    m_Identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    LoadIdentityString(m_hModule, IDS_MANUFACTURER, m_Identity.Manufacturer);
    LoadIdentityString(m_hModule, IDS_PRODUCT_FAMILY, m_Identity.ProductFamily);
    LoadIdentityString(m_hModule, IDS_PRODUCT_NAME, m_Identity.ProductName);
    m_AppIdentity = TW_IDENTITY{};
}

TW_UINT16 CTwainSource::Fail(TW_UINT16 condition)
{
    m_ConditionCode = condition;
    return TWRC_FAILURE;
}

bool CTwainSource::InState(std::initializer_list<SourceState> states) const
{
    return std::find(states.begin(), states.end(), m_nState) != states.end();
}

TW_UINT16 CTwainSource::Entry(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                              TW_MEMREF data)
{
    if (origin == nullptr) {
        return Fail(TWCC_BADVALUE);
    }
    // Another application than the one that opened the source is turned away untouched.
    if (m_AppIdentity.Id != 0 && origin->Id != m_AppIdentity.Id) {
        return TWRC_FAILURE;
    }
    // Every triplet but the file transfer (which carries nothing) points at its record.
    if (data == nullptr && !(dg == DG_IMAGE && dat == DAT_IMAGEFILEXFER)) {
        return Fail(TWCC_BADVALUE);
    }
    if (msg == MSG_PROCESSEVENT) {
        return ProcessEvent(static_cast<pTW_EVENT>(data));
    }
    // Image operations start with a clean condition code; control operations keep the last one
    // unless they set their own.
    if (dg != DG_CONTROL && dat != DAT_STATUS) {
        m_ConditionCode = TWCC_SUCCESS;
    }
    return Dispatch(origin, dg, dat, msg, data);
}

TW_UINT16 CTwainSource::Dispatch(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                 TW_MEMREF data)
{
    if (dg == DG_CONTROL) {
        switch (dat) {
        case DAT_CAPABILITY:
            return OnCapability(msg, static_cast<pTW_CAPABILITY>(data));
        case DAT_IDENTITY:
            return OnIdentity(origin, msg, static_cast<pTW_IDENTITY>(data));
        case DAT_PENDINGXFERS:
            return OnPendingXfers(msg, static_cast<pTW_PENDINGXFERS>(data));
        case DAT_SETUPMEMXFER:
            return OnSetupMemXfer(msg, static_cast<pTW_SETUPMEMXFER>(data));
        case DAT_SETUPFILEXFER:
            return OnSetupFileXfer(msg, static_cast<pTW_SETUPFILEXFER>(data));
        case DAT_STATUS:
            return OnStatus(msg, static_cast<pTW_STATUS>(data));
        case DAT_USERINTERFACE:
            return OnUserInterface(msg, static_cast<pTW_USERINTERFACE>(data));
        case DAT_XFERGROUP:
            return OnXferGroup(msg, data);
        default:
            return OtherMessage();
        }
    }
    if (dg == DG_IMAGE) {
        switch (dat) {
        case DAT_IMAGEINFO:
            return OnImageInfo(msg, static_cast<pTW_IMAGEINFO>(data));
        case DAT_IMAGELAYOUT:
            return OnImageLayout(msg, static_cast<pTW_IMAGELAYOUT>(data));
        case DAT_IMAGEMEMXFER:
            return OnImageMemXfer(static_cast<pTW_IMAGEMEMXFER>(data));
        case DAT_IMAGENATIVEXFER:
            return OnImageNativeXfer(msg, data);
        case DAT_IMAGEFILEXFER:
            return OnImageFileXfer(msg);
        case DAT_PALETTE8:
            return OnPalette8(msg, static_cast<pTW_PALETTE8>(data));
        default:
            return OtherMessage();
        }
    }
    return OtherMessage();
}

// The application's message, offered to the dialog (and with it the preview window, its
// child). The condition code stays as it is.
TW_UINT16 CTwainSource::ProcessEvent(pTW_EVENT event)
{
    auto* message = static_cast<MSG*>(event->pEvent);
    if (message != nullptr && m_hDialog != nullptr && IsDialogMessageW(m_hDialog, message)) {
        event->TWMessage = MSG_NULL;
        return TWRC_DSEVENT;
    }
    return TWRC_NOTDSEVENT;
}

bool CTwainSource::NotifyApplication(TW_UINT16 msg)
{
    HMODULE manager = LoadLibraryW(L"TWAIN_32.DLL");
    auto entry = manager != nullptr
                     ? reinterpret_cast<DSMENTRYPROC>(GetProcAddress(manager, "DSM_Entry"))
                     : nullptr;
    if (entry == nullptr) {
        if (manager != nullptr) {
            FreeLibrary(manager);
        }
        return false;
    }
    if (msg == MSG_XFERREADY) {
        m_nState = SourceState::XferReady;
    }
    // The application may answer from inside this call (its callback runs at once).
    TW_IDENTITY own = m_Identity;
    TW_IDENTITY application = m_AppIdentity;
    entry(&own, &application, DG_CONTROL, DAT_NULL, msg, nullptr);
    FreeLibrary(manager);
    return true;
}

CTwainConnection* CTwainSource::Connection()
{
    if (m_pConnection == nullptr && m_nState != SourceState::Loaded) {
        auto connection = std::make_unique<CTwainConnection>(m_hModule);
        if (!connection->Open()) {
            return nullptr;
        }
        m_pConnection = std::move(connection);
    }
    return m_pConnection.get();
}

void CTwainSource::EndConnection()
{
    m_pConnection.reset();
}

void CTwainSource::DestroyDialog()
{
    if (m_hDialog != nullptr) {
        DestroyWindow(m_hDialog); // its WM_DESTROY ends the connection and forgets the window
        m_hDialog = nullptr;
    }
}

INT_PTR CALLBACK CTwainSource::DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CTwainSource* source = TheSource();
    return source != nullptr ? source->OnDialogMessage(dialog, msg, wParam, lParam) : FALSE;
}

INT_PTR CTwainSource::OnDialogMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        m_hDialog = dialog;
        if (m_pConnection != nullptr) {
            m_pConnection->InitDialog(dialog);
        }
        return FALSE;
    case WM_DESTROY:
        if (m_pConnection != nullptr) {
            m_pConnection->StopPreview();
        }
        DebugOutput("No Display\n");
        EndConnection();
        m_hDialog = nullptr;
        return FALSE;
    case WM_COMMAND:
        OnDialogCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        if (const auto* header = reinterpret_cast<const NMHDR*>(lParam)) {
            PostMessageW(dialog, WM_TWAIN_SPIN_UPDATE, header->idFrom, 0);
        }
        return FALSE;
    case WM_TWAIN_SPIN_UPDATE:
        if (m_pConnection != nullptr &&
            std::find(std::begin(kSpinUpdateControls), std::end(kSpinUpdateControls),
                      static_cast<int>(wParam)) != std::end(kSpinUpdateControls)) {
            m_pConnection->OnControlChanged(dialog, static_cast<int>(wParam));
        }
        return TRUE;
    case WM_MOUSEMOVE:
        // A value typed into an edit reaches the camera at the latest when the mouse moves on.
        for (int upDown : kMouseMoveSpins) {
            if (m_pConnection == nullptr) {
                break;
            }
            m_pConnection->OnControlChanged(dialog, upDown);
        }
        return FALSE;
    case WM_TWAIN_PARAM_UPDATE:
        if (m_pConnection != nullptr) {
            m_pConnection->OnParamUpdate(dialog, static_cast<int>(wParam), lParam);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void CTwainSource::OnDialogCommand(HWND dialog, int id, int notification)
{
    if (id == IDC_CAPTURE && notification == BN_CLICKED) {
        // Frames are offered only while none is: a press during a transfer would take the
        // application's transfer back to its start.
        if (m_nState == SourceState::Enabled && m_pConnection != nullptr) {
            m_pConnection->OfferFrames();
            NotifyApplication(MSG_XFERREADY);
        }
        return;
    }
    if (id == IDC_EXIT && notification == BN_CLICKED) {
        NotifyApplication(MSG_CLOSEDSREQ);
        return;
    }
    if (m_pConnection == nullptr) {
        return;
    }
    if (notification == EN_KILLFOCUS) {
        if (const SpinControl* spin = SpinOfEdit(id)) {
            m_pConnection->OnControlChanged(dialog, spin->UpDown);
        }
        return;
    }
    m_pConnection->OnControlChanged(dialog, id);
}

} // namespace twainsource
