// The data source object behind DS_Entry: identity, TWAIN states 3 to 7, condition code, the
// dispatch of every triplet, the source dialog and the notifications to the application.
#pragma once

#include "CTwainCapabilityTable.h"
#include "CTwainConnection.h"

#include "win32/window.h"

#include <memory>
#include <string>

namespace twainsource {

// States of the protocol the source passes through.
enum class SourceState : int {
    Loaded = 3,      // no application
    Open = 4,        // opened by one application
    Enabled = 5,     // dialog up, no transfer offered
    XferReady = 6,   // a transfer is offered
    Transferring = 7 // a picture was transferred
};

// One per process (TheSource), made when the library is loaded and ended when it is unloaded.
// Every call arrives on the application's thread (DS_Entry, the dialog's messages through the
// application's loop); the object has no thread and no lock of its own. It owns the capability
// table and the camera connection, which the dialog shares.
class CTwainSource {
public:
    // The source with its table and identity; null when the table cannot be made.
    static std::unique_ptr<CTwainSource> Create(HINSTANCE module);
    ~CTwainSource();
    CTwainSource(const CTwainSource&) = delete;
    CTwainSource& operator=(const CTwainSource&) = delete;

    TW_UINT16 Entry(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data);
    // Sends MSG_XFERREADY (the state becomes 6 first) or MSG_CLOSEDSREQ to the application
    // through the source manager; false, with nothing sent, when the manager is not there.
    bool NotifyApplication(TW_UINT16 msg);

    SourceState State() const { return m_nState; }
    HWND DialogWindow() const { return m_hDialog; }

    // The procedure of dialog 105.
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    explicit CTwainSource(HINSTANCE module);
    void FillIdentity();

    TW_UINT16 Fail(TW_UINT16 condition);
    TW_UINT16 WrongState() { return Fail(TWCC_SEQERROR); }
    TW_UINT16 OtherMessage() { return Fail(TWCC_BADPROTOCOL); }
    bool InState(std::initializer_list<SourceState> states) const;
    TW_UINT16 Dispatch(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                       TW_MEMREF data);
    TW_UINT16 ProcessEvent(pTW_EVENT event);

    // Control triplets (TwainSourceControl.cpp).
    TW_UINT16 OnIdentity(pTW_IDENTITY origin, TW_UINT16 msg, pTW_IDENTITY identity);
    TW_UINT16 OpenDS(pTW_IDENTITY origin, pTW_IDENTITY identity);
    TW_UINT16 CloseDS();
    TW_UINT16 OnPendingXfers(TW_UINT16 msg, pTW_PENDINGXFERS pending);
    TW_UINT16 OnUserInterface(TW_UINT16 msg, pTW_USERINTERFACE ui);
    TW_UINT16 EnableDS(pTW_USERINTERFACE ui);
    TW_UINT16 DisableDS();
    TW_UINT16 OnStatus(TW_UINT16 msg, pTW_STATUS status);
    TW_UINT16 OnXferGroup(TW_UINT16 msg, TW_MEMREF data);
    TW_UINT16 OnCapability(TW_UINT16 msg, pTW_CAPABILITY capability);

    // Image triplets and the file target (TwainSourceImage.cpp).
    TW_UINT16 OnSetupMemXfer(TW_UINT16 msg, pTW_SETUPMEMXFER setup);
    TW_UINT16 OnSetupFileXfer(TW_UINT16 msg, pTW_SETUPFILEXFER setup);
    TW_UINT16 ChooseFile(pTW_SETUPFILEXFER setup);
    TW_UINT16 SetFile(pTW_SETUPFILEXFER setup);
    TW_UINT16 OnImageInfo(TW_UINT16 msg, pTW_IMAGEINFO info);
    TW_UINT16 OnImageLayout(TW_UINT16 msg, pTW_IMAGELAYOUT layout);
    TW_UINT16 OnPalette8(TW_UINT16 msg, pTW_PALETTE8 palette);
    TW_UINT16 OnImageNativeXfer(TW_UINT16 msg, TW_MEMREF data);
    TW_UINT16 OnImageFileXfer(TW_UINT16 msg);
    TW_UINT16 OnImageMemXfer(pTW_IMAGEMEMXFER transfer);

    // The connection, opened again when the source is open and the dialog ended the last one;
    // null when the camera does not open.
    CTwainConnection* Connection();
    CTwainConnection* ConnectionForGet(TW_UINT16 msg, TW_UINT16* rc);
    void EndConnection();
    void DestroyDialog();
    INT_PTR OnDialogMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnDialogCommand(HWND dialog, int id, int notification);

    std::unique_ptr<CTwainConnection> m_pConnection;
    CTwainCapabilityTable m_Capabilities;
    HINSTANCE m_hModule;
    TW_IDENTITY m_Identity{};
    TW_IDENTITY m_AppIdentity{};
    TW_UINT16 m_ConditionCode = TWCC_SUCCESS;
    SourceState m_nState = SourceState::Loaded;
    HWND m_hParent = nullptr;
    HWND m_hDialog = nullptr;
    // The target of file transfers, set by DAT_SETUPFILEXFER / MSG_SET; it belongs to the
    // application's session and outlives the connections within it.
    std::string m_FileName;
};

// The one source of the process, or null when it could not be made.
CTwainSource* TheSource();

} // namespace twainsource
