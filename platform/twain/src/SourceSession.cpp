// One data source opened by an application.
#include "SourceSession.h"

#include "win32/module.h"

#include <utility>

namespace platform::twain {

// A session takes over the caller's load reference on module and gives it back on destruction;
// queued notifications leave it oldest first.
SourceSession::SourceSession(std::wstring path, HMODULE module, DSENTRYPROC entry,
                             const TW_IDENTITY& identity, TW_UINT32 application)
    : m_path(std::move(path)), m_module(module), m_entry(entry), m_identity(identity),
      m_application(application)
{}

SourceSession::~SourceSession()
{
    FreeLibrary(m_module);
}

bool SourceSession::TakeNotification(TW_UINT16* message)
{
    // With nothing waiting, *message is left untouched, so check the result first.
    if (m_pending.empty()) {
        return false;
    }
    *message = m_pending.front();
    m_pending.pop_front();
    return true;
}

} // namespace platform::twain
