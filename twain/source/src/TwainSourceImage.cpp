// The image triplets of the data source and the file target of file transfers.
#include "CTwainSource.h"

#include "core/StringConv.h"

#include "win32/commdlg.h"
#include "win32/file.h"
#include "win32/handle.h"

#include <cstring>

namespace twainsource {

namespace {

// One byte of the field is kept back for the terminating null.
constexpr size_t kFileNameLength = sizeof(TW_STR255) - 1; // 255 characters
constexpr DWORD kNameBufferLength = MAX_PATH;

// The application's file name, read no further than its field.
std::string BoundedFileName(const TW_SETUPFILEXFER& setup)
{
    // strnlen stops at the field's limit, so a name that fills the field without a null does not
    // run on into the members behind it.
    return std::string(setup.FileName, strnlen(setup.FileName, kFileNameLength));
}

void CopyFileName(const std::string& name, TW_SETUPFILEXFER* setup)
{
    // Clearing the whole field first supplies the terminator and removes remains of a longer name.
    // A name of 300 bytes is cut to 255, and the last byte stays 0.
    std::memset(setup->FileName, 0, sizeof setup->FileName);
    std::memcpy(setup->FileName, name.data(), std::min(name.size(), kFileNameLength));
}

} // namespace

// The connection for a MSG_GET of states 4 to 6 that reads the adapter; null, with the return
// code in *rc, when the state, the message or the camera does not allow it.
CTwainConnection* CTwainSource::ConnectionForGet(TW_UINT16 msg, TW_UINT16* rc)
{
    // The state is checked before the message, so a wrong message in a wrong state is answered as
    // a wrong state. The camera is asked for last, after both checks.
    if (!InState({SourceState::Open, SourceState::Enabled, SourceState::XferReady})) {
        *rc = WrongState();
        return nullptr;
    }
    if (msg != MSG_GET) {
        *rc = OtherMessage();
        return nullptr;
    }
    CTwainConnection* connection = Connection();
    if (connection == nullptr) {
        *rc = Fail(TWCC_SEQERROR);
    }
    return connection;
}

TW_UINT16 CTwainSource::OnSetupMemXfer(TW_UINT16 msg, pTW_SETUPMEMXFER setup)
{
    // ConnectionForGet writes rc only when it returns null, so rc is returned only on that path.
    TW_UINT16 rc = TWRC_SUCCESS;
    CTwainConnection* connection = ConnectionForGet(msg, &rc);
    if (connection == nullptr) {
        return rc;
    }
    return connection->FillSetupMemXfer(setup) ? TWRC_SUCCESS : Fail(TWCC_OPERATIONERROR);
}

TW_UINT16 CTwainSource::OnSetupFileXfer(TW_UINT16 msg, pTW_SETUPFILEXFER setup)
{
    // Transferring is left out: the target cannot be changed between a finished transfer and its
    // MSG_ENDXFER.
    if (!InState({SourceState::Open, SourceState::Enabled, SourceState::XferReady})) {
        return WrongState();
    }
    switch (msg) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
        return ChooseFile(setup);
    case MSG_SET:
        return SetFile(setup);
    default:
        return OtherMessage();
    }
}

// The user picks the file in the save-file dialog; the source's file name stays as it is.
TW_UINT16 CTwainSource::ChooseFile(pTW_SETUPFILEXFER setup)
{
    // The dialog reads this buffer as its initial file name, so it must start out empty.
    WCHAR name[kNameBufferLength] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = nullptr;
    // Pairs of label and pattern, each string ended by a null. The literal's own final null makes
    // the second one that closes the list.
    dialog.lpstrFilter = L"Image Files\0*.BMP\0All Files\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name;
    dialog.nMaxFile = kNameBufferLength;
    dialog.lpstrTitle = L"Save Image File";
    dialog.lpstrDefExt = L"BMP";
    dialog.Flags =
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
    // A cancelled dialog also ends here, with setup still untouched.
    if (!GetSaveFileNameW(&dialog)) {
        return TWRC_FAILURE;
    }
    CopyFileName(platform::core::WideToUtf8(name), setup);
    setup->Format = TWFF_BMP;
    setup->VRefNum = 0;
    return TWRC_SUCCESS;
}

// The file must exist or be made here (empty, until a transfer fills it). Files are always BMP.
TW_UINT16 CTwainSource::SetFile(pTW_SETUPFILEXFER setup)
{
    const std::string name = BoundedFileName(*setup);
    const std::wstring wide = platform::core::Utf8ToWide(name);
    // An empty name takes the path of a missing file and is refused below without a file call.
    const DWORD attributes =
        name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        HANDLE file = name.empty() ? INVALID_HANDLE_VALUE
                                   : CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return TWRC_FAILURE;
        }
        // The handle is closed at once because FileTransfer later opens the same path for itself,
        // and this handle shares no access.
        CloseHandle(file);
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return TWRC_FAILURE;
    }
    // Stored only after the checks, so a refused MSG_SET keeps the earlier name. An existing file
    // is not altered here; FileTransfer replaces its contents later.
    m_FileName = name;
    return TWRC_SUCCESS;
}

TW_UINT16 CTwainSource::OnImageInfo(TW_UINT16 msg, pTW_IMAGEINFO info)
{
    if (m_nState != SourceState::XferReady) {
        return WrongState();
    }
    if (msg != MSG_GET) {
        return OtherMessage();
    }
    CTwainConnection* connection = Connection();
    if (connection == nullptr || !connection->FillImageInfo(info)) {
        return Fail(TWCC_OPERATIONERROR);
    }
    return TWRC_SUCCESS;
}

TW_UINT16 CTwainSource::OnImageLayout(TW_UINT16 msg, pTW_IMAGELAYOUT layout)
{
    switch (msg) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
        *layout = TW_IMAGELAYOUT{};
        // Uses the connection only if there is one and does not open the camera. Otherwise the
        // application gets the zeroed layout.
        if (m_pConnection != nullptr) {
            m_pConnection->FillImageLayout(layout);
        }
        return TWRC_SUCCESS;
    case MSG_SET:
    case MSG_RESET:
        return TWRC_SUCCESS;
    default:
        return OtherMessage();
    }
}

TW_UINT16 CTwainSource::OnPalette8(TW_UINT16 msg, pTW_PALETTE8 palette)
{
    TW_UINT16 rc = TWRC_SUCCESS;
    CTwainConnection* connection = ConnectionForGet(msg, &rc);
    if (connection == nullptr) {
        return rc;
    }
    connection->FillPalette(palette);
    return TWRC_SUCCESS;
}

TW_UINT16 CTwainSource::OnImageNativeXfer(TW_UINT16 msg, TW_MEMREF data)
{
    // Tests m_pConnection directly instead of calling Connection(), so a transfer runs only on the
    // connection that is already there.
    if (m_nState != SourceState::XferReady || m_pConnection == nullptr) {
        return WrongState();
    }
    if (msg != MSG_GET) {
        return OtherMessage();
    }
    HGLOBAL picture = nullptr;
    // On Done the global block belongs to the application: the connection keeps no handle to it.
    // On failure data is not written and the state stays XferReady, so the transfer can be
    // requested again.
    switch (m_pConnection->NativeTransfer(&picture)) {
    case TransferResult::Done:
        *static_cast<TW_HANDLE*>(data) = picture;
        m_nState = SourceState::Transferring;
        return TWRC_XFERDONE;
    case TransferResult::NoMemory:
        return Fail(TWCC_LOWMEMORY);
    default:
        return Fail(TWCC_OPERATIONERROR);
    }
}

TW_UINT16 CTwainSource::OnImageFileXfer(TW_UINT16 msg)
{
    if (m_nState != SourceState::XferReady || m_pConnection == nullptr) {
        return WrongState();
    }
    if (msg != MSG_GET) {
        return OtherMessage();
    }
    // FileTransfer refuses an empty name, so a target must have been set before. Every result but
    // Done, lack of memory included, is reported as TWCC_OPERATIONERROR.
    if (m_pConnection->FileTransfer(m_FileName) != TransferResult::Done) {
        return Fail(TWCC_OPERATIONERROR);
    }
    m_nState = SourceState::Transferring;
    m_ConditionCode = TWCC_SUCCESS;
    return TWRC_XFERDONE;
}

TW_UINT16 CTwainSource::OnImageMemXfer(pTW_IMAGEMEMXFER transfer)
{
    if (m_nState != SourceState::XferReady || m_pConnection == nullptr) {
        return Fail(TWCC_BADPROTOCOL);
    }
    // The whole picture goes over in one call, so success is TWRC_XFERDONE at once. A 640 x 480
    // picture of 24 bits needs 480 rows of 1920 bytes, 921600 in all. If the application's global
    // block is shorter it may be enlarged, and then TheMem and Length in transfer change.
    if (m_pConnection->MemoryTransfer(transfer) != TransferResult::Done) {
        return Fail(TWCC_OPERATIONERROR);
    }
    // As after the other transfers, MSG_ENDXFER or MSG_RESET must follow before the next one,
    // since each transfer requires XferReady.
    m_nState = SourceState::Transferring;
    return TWRC_XFERDONE;
}

} // namespace twainsource
