// The data source as an application reaches it: through the source manager, with the test
// program's own twain_32/ folder, which holds Pixtwain.ds beside the fake adapter.
#pragma once

#include "fake/FakeAdapterState.h"

#include "twain/TwainTypes.h"
#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace twainsource::test {

// A notification as the application's callback received it.
struct Notification {
    TW_UINT16 msg = 0;
    bool duringCall = false; // an application call to the source was still running
};

class SourceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fake's state with the defaults of a 640 x 480 camera with four resolutions.
    FakeAdapterState& Fake() { return *m_fake; }

    void OpenManager(TW_UINT16 protocolMajor = 1, TW_UINT16 protocolMinor = 9);
    TW_UINT16 OpenSource();
    void CloseSource();
    bool SourceOpen() const { return m_sourceOpen; }

    TW_UINT16 Call(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data, TW_UINT32 dg = DG_CONTROL);
    // A call of another application (origin) through the same manager.
    TW_UINT16 CallFrom(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 dg, TW_UINT16 dat,
                       TW_UINT16 msg, TW_MEMREF data);
    TW_UINT16 CallManager(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    TW_UINT16 SourceStatus();
    TW_UINT16 ManagerStatus();

    TW_UINT16 Enable(bool showUI);
    // The state the source is in, read from what it answers (3 when it is closed and its dialog
    // gone; -1 when the answers fit no state).
    int ProbeState();
    // The source's dialog, owned by the application's window; null when there is none.
    HWND Dialog() const;
    void PressCapture();
    // One native transfer from state 6; the picture is freed.
    void TransferNative();

    const std::vector<Notification>& Notifications() const;
    void ClearNotifications();

    HWND AppWindow() const { return m_window; }
    const TW_IDENTITY& SourceIdentity() const { return m_source; }

private:
    platform::user::DialogHookScope m_hook;
    HMODULE m_fakeModule = nullptr;
    FakeAdapterState* m_fake = nullptr;
    HMODULE m_manager = nullptr;
    DSMENTRYPROC m_entry = nullptr;
    TW_IDENTITY m_app{};
    TW_IDENTITY m_source{};
    HWND m_window = nullptr;
    bool m_managerOpen = false;
    bool m_sourceOpen = false;
};

} // namespace twainsource::test
