// A private world for the application's start-up: a program folder with the two language
// libraries and its own "Config.ini", a private registry file, user data folder and runtime
// folder (so that the single-instance mutex and window socket are this test's own), the Qt
// application and a strict dialog hook. Start runs a fresh application object's InitInstance
// on a command line; the fixture ends what it started.
#pragma once

#include "AssociationFixture.h"
#include "LumivueApp.h"

#include "mfc/CFrameWnd.h"
#include "user/DialogHook.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CLumivueView;

namespace shelltest {

using namespace std::chrono_literals;

// Dispatches the thread's messages until done() holds or the time runs out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);
// Dispatches what is waiting now, until the queue stays empty.
void PumpPending();

// Loads the language library n from the real program folder as the resource module, and
// restores the previous one when it ends.
class ScopedLanguage {
public:
    explicit ScopedLanguage(int nLanguage);
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    bool Loaded() const { return m_hModule != nullptr; }

private:
    HINSTANCE m_hModule = nullptr;
    HINSTANCE m_hPrevious = nullptr;
};

class StartupFixture : public AssociationFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test's program folder, with its trailing '/'.
    std::filesystem::path ProgramDir() const { return m_dir.Path() / "program"; }
    CString ProgramFolderText() const;
    // [section] key = value in the program folder's "Config.ini".
    void SetOption(const wchar_t* pszKey, const std::wstring& value,
                   const wchar_t* pszSection = L"Option");
    // The value in "Config.ini"; "<missing>" when the key is not there.
    std::wstring Option(const wchar_t* pszKey, const wchar_t* pszSection = L"Option") const;

    // A fresh application object running InitInstance on the command line.
    BOOL Start(const std::wstring& commandLine);
    // Ends the application as the program's end does: main window, ExitInstance.
    void Stop();

    CFrameWnd* MainFrame() const;
    CLumivueView* View() const;

    std::unique_ptr<CLumivueApp> m_pApp;
    platform::user::DialogHookScope m_hook;

private:
    CString m_strCmdLine;
    bool m_bExited = false;
    std::unique_ptr<ScopedEnv> m_runtime;
};

} // namespace shelltest
