// Loads the language library n of the build ("Lan_<n>.dll" beside the test program) as the
// resource module, and restores the previous one when it ends. For test programs whose
// dialogs load their templates from the language library.
#pragma once

#include "core/Paths.h"
#include "win32/module.h"
#include "win32/resource.h"

#include <string>

namespace testsupport {

class ScopedLanguage {
public:
    explicit ScopedLanguage(int nLanguage)
    {
        const std::wstring path =
            platform::core::ProgramFolder() + L"Lan_" + std::to_wstring(nLanguage) + L".dll";
        m_hModule = ::LoadLibraryW(path.c_str());
        m_hPrevious = AfxGetResourceHandle();
        if (m_hModule)
            AfxSetResourceHandle(m_hModule);
    }
    ~ScopedLanguage()
    {
        if (!m_hModule)
            return;
        AfxSetResourceHandle(m_hPrevious);
        ::FreeLibrary(m_hModule);
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    bool Loaded() const { return m_hModule != nullptr; }

private:
    HINSTANCE m_hModule = nullptr;
    HINSTANCE m_hPrevious = nullptr;
};

} // namespace testsupport
