// The control triplets of the data source: identity with opening and closing, pending
// transfers, the user interface, status, transfer group and capabilities.
#include "CTwainSource.h"

#include "Resource.h"

#include "win32/dialog.h"

namespace twainsource {

// MSG_GET answers in any state, even before opening. Opening and closing check the state
// themselves, so no check stands here.
TW_UINT16 CTwainSource::OnIdentity(pTW_IDENTITY origin, TW_UINT16 msg, pTW_IDENTITY identity)
{
    switch (msg) {
    case MSG_GET:
        *identity = m_Identity;
        return TWRC_SUCCESS;
    case MSG_OPENDS:
        return OpenDS(origin, identity);
    case MSG_CLOSEDS:
        return CloseDS();
    default:
        return OtherMessage();
    }
}

TW_UINT16 CTwainSource::OpenDS(pTW_IDENTITY origin, pTW_IDENTITY identity)
{
    // SourceState::Loaded is the only state that may open. A failure further down leaves that
    // state as it is, so the application can try again.
    if (m_nState != SourceState::Loaded) {
        return WrongState();
    }
    // A nonzero Id marks the source as taken by an application. CloseDS sets it back to 0, and
    // without that the next opening would end here with TWCC_MAXCONNECTIONS.
    if (m_AppIdentity.Id != 0) {
        return Fail(TWCC_MAXCONNECTIONS);
    }
    if (m_pConnection == nullptr) {
        // The connection stays local until Open succeeds. A camera that does not open therefore
        // leaves m_pConnection null instead of pointing to a half-open connection.
        auto connection = std::make_unique<CTwainConnection>(m_hModule);
        if (!connection->Open()) {
            return Fail(TWCC_SEQERROR); // the camera did not open
        }
        m_pConnection = std::move(connection);
    }
    m_AppIdentity = *origin;
    m_Identity = *identity; // with the Id the source manager gave the source
    m_nState = SourceState::Open;
    return TWRC_SUCCESS;
}

// The dialog goes first: it uses the connection on every change.
TW_UINT16 CTwainSource::CloseDS()
{
    if (!InState({SourceState::Open, SourceState::Enabled, SourceState::XferReady,
                  SourceState::Transferring})) {
        return WrongState();
    }
    DestroyDialog();
    EndConnection();
    m_AppIdentity.Id = 0;
    m_nState = SourceState::Loaded;
    return TWRC_SUCCESS;
}

TW_UINT16 CTwainSource::OnPendingXfers(TW_UINT16 msg, pTW_PENDINGXFERS pending)
{
    // Asks the connection anew at each call, so MSG_ENDXFER gets the count as it stands after
    // EndImage. Without a connection the count is 0.
    const auto framesPending = [this] {
        return m_pConnection != nullptr ? m_pConnection->FramesPending() : 0;
    };
    switch (msg) {
    case MSG_GET:
        if (m_nState == SourceState::Loaded) {
            return WrongState();
        }
        pending->Count = static_cast<TW_UINT16>(framesPending());
        return TWRC_SUCCESS;
    case MSG_RESET:
        if (!InState({SourceState::XferReady, SourceState::Transferring})) {
            return WrongState();
        }
        if (m_pConnection != nullptr) {
            m_pConnection->EndImage();
            m_pConnection->ClearFramesPending();
        }
        // Only the frames are dropped. The dialog is not destroyed here, so the source stays
        // enabled.
        m_nState = SourceState::Enabled;
        pending->Count = 0;
        return TWRC_SUCCESS;
    case MSG_ENDXFER:
        // The bookkeeping comes first, in any state.
        if (m_pConnection != nullptr) {
            m_pConnection->EndImage();
        }
        pending->Count = static_cast<TW_UINT16>(framesPending());
        if (m_nState != SourceState::Transferring) {
            return WrongState();
        }
        // The count picks the next state: with 2 frames left the source is ready for another
        // transfer, with 0 it falls back to Enabled and waits.
        m_nState = framesPending() > 0 ? SourceState::XferReady : SourceState::Enabled;
        return TWRC_SUCCESS;
    default:
        return OtherMessage();
    }
}

TW_UINT16 CTwainSource::OnUserInterface(TW_UINT16 msg, pTW_USERINTERFACE ui)
{
    switch (msg) {
    case MSG_ENABLEDS:
        return EnableDS(ui);
    case MSG_DISABLEDS:
        return DisableDS();
    default:
        return OtherMessage();
    }
}

TW_UINT16 CTwainSource::EnableDS(pTW_USERINTERFACE ui)
{
    if (m_nState != SourceState::Open) {
        return WrongState();
    }
    // Stored before the dialog is created, because it is passed as the dialog's owner.
    m_hParent = static_cast<HWND>(ui->hParent);
    // After MSG_DISABLEDS the dialog has ended the last connection: a new one is opened.
    if (Connection() == nullptr) {
        return Fail(TWCC_SEQERROR);
    }
    m_hDialog = CreateDialogParamW(m_hModule, MAKEINTRESOURCEW(IDD_SOURCE_DIALOG), m_hParent,
                                   DialogProc, 0);
    if (m_hDialog == nullptr) {
        return Fail(TWCC_LOWMEMORY);
    }
    if (ui->ShowUI != 0) {
        ShowWindow(m_hDialog, SW_SHOW);
        m_nState = SourceState::Enabled;
        return TWRC_SUCCESS;
    }
    // Hidden, the dialog still runs the preview and offers one frame at once.
    m_nState = SourceState::XferReady;
    // The state is set before the application is told, so a transfer it requests from within the
    // notification already finds XferReady.
    NotifyApplication(MSG_XFERREADY);
    return TWRC_SUCCESS;
}

TW_UINT16 CTwainSource::DisableDS()
{
    if (!InState({SourceState::Enabled, SourceState::XferReady, SourceState::Transferring})) {
        return WrongState();
    }
    // Unlike CloseDS, this keeps m_AppIdentity: the source stays open for the same application,
    // which may enable it again.
    DestroyDialog();
    m_nState = SourceState::Open;
    return TWRC_SUCCESS;
}

TW_UINT16 CTwainSource::OnStatus(TW_UINT16 msg, pTW_STATUS status)
{
    if (msg != MSG_GET) {
        return OtherMessage();
    }
    // Reading clears the code. After a failed call the first MSG_GET returns its condition, and a
    // second one straight after returns TWCC_SUCCESS.
    status->ConditionCode = m_ConditionCode;
    status->Reserved = 0;
    m_ConditionCode = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

TW_UINT16 CTwainSource::OnXferGroup(TW_UINT16 msg, TW_MEMREF data)
{
    switch (msg) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
    case MSG_RESET:
        *static_cast<TW_UINT16*>(data) = static_cast<TW_UINT16>(DG_IMAGE);
        return TWRC_SUCCESS;
    // Accepted without reading data; the group reported stays DG_IMAGE.
    case MSG_SET:
        return TWRC_SUCCESS;
    default:
        return OtherMessage();
    }
}

TW_UINT16 CTwainSource::OnCapability(TW_UINT16 msg, pTW_CAPABILITY capability)
{
    // Only m_pConnection is looked at, so a capability call does not open the camera for this
    // flag; no connection counts as no frames pending.
    const bool framesPending = m_pConnection != nullptr && m_pConnection->FramesPending() > 0;
    return m_Capabilities.OnCapability(capability, msg, framesPending, m_AppIdentity,
                                       &m_ConditionCode);
}

} // namespace twainsource
