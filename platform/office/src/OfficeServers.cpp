// Registration of the two servers and the ODBC installer's driver list.
#include "office/OfficeServers.h"

#include "core/ComClasses.h"
#include "excel/ExcelObjects.h"
#include "win32/odbcinst.h"
#include "word/WordObjects.h"

#include <cstring>
#include <mutex>

namespace platform::office {

namespace {

// Makes the two Office servers creatable by program id and answers the ODBC query for installed
// drivers. Registration runs while the library loads and ties each class id to a CreateApplication
// instance and each program id to its class id. The driver list is shared state behind one mutex,
// which the query and the test setters take.
template <typename Application>
HRESULT CreateApplication(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<Application>(riid, ppv);
}

const wchar_t kExcelProgId[] = L"Excel.Application";
const wchar_t kWordProgId[] = L"Word.Application";

struct DriverList {
    std::mutex mutex;
    // nullopt makes the query fail, while an empty vector is a readable list without names.
    std::optional<std::vector<std::string>> drivers;
};

std::vector<std::string> InstalledDrivers()
{
    return {"Excel Driver (*.xls, *.xlsx)"};
}

DriverList& Drivers()
{
    // Built on first use and never deleted, so it stays usable while other statics are destroyed
    // at exit.
    static DriverList* list = new DriverList{{}, InstalledDrivers()};
    return *list;
}

// Registers at load, so that creation by program id works as soon as the layer is linked.
[[maybe_unused]] const bool kRegistered = (RegisterOfficeServers(), true);

} // namespace

void RegisterOfficeServers()
{
    platform::core::RegisterInprocClass(CLSID_ExcelApplication,
                                        &CreateApplication<::office::excel::ExcelApplication>);
    platform::core::RegisterProgId(kExcelProgId, CLSID_ExcelApplication);
    platform::core::RegisterInprocClass(CLSID_WordApplication,
                                        &CreateApplication<::office::word::WordApplication>);
    platform::core::RegisterProgId(kWordProgId, CLSID_WordApplication);
}

void UnregisterOfficeServer(LPCOLESTR progId)
{
    CLSID clsid{};
    // The class id is looked up through the program id, so this has to come before the program id
    // is removed.
    if (SUCCEEDED(CLSIDFromProgID(progId, &clsid)))
        platform::core::UnregisterInprocClass(clsid);
    platform::core::UnregisterProgId(progId);
}

void SetInstalledDriversForTesting(std::optional<std::vector<std::string>> drivers)
{
    std::lock_guard lock(Drivers().mutex);
    Drivers().drivers = std::move(drivers);
}

void RestoreInstalledDrivers()
{
    // Takes no lock here, as the setter locks the same non-recursive mutex.
    SetInstalledDriversForTesting(InstalledDrivers());
}

} // namespace platform::office

BOOL SQLGetInstalledDrivers(LPSTR lpszBuf, WORD cbBufMax, WORD* pcbBufOut)
{
    if (lpszBuf == nullptr || cbBufMax < 2)
        return FALSE;
    auto& list = platform::office::Drivers();
    std::lock_guard lock(list.mutex);
    if (!list.drivers)
        return FALSE;
    size_t used = 0;
    // A name that does not fit is skipped and a later, shorter one may still go in. The installed
    // name has 28 characters, so it needs 30 bytes; with 29 the list holds just its closing NUL.
    // An empty name would end the list early.
    for (const std::string& name : *list.drivers) {
        // Room for the name, its NUL and the list's closing NUL.
        if (name.empty() || used + name.size() + 2 > cbBufMax)
            continue;
        std::memcpy(lpszBuf + used, name.data(), name.size());
        used += name.size();
        lpszBuf[used++] = '\0';
    }
    lpszBuf[used++] = '\0';
    if (pcbBufOut)
        *pcbBufOut = static_cast<WORD>(used);
    return TRUE;
}
