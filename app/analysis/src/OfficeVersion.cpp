// The spreadsheet program's version, asked once per run.
#include "OfficeVersion.h"

#include "office/COleDispatchDriver.h"

namespace analysis {

namespace {

// Finds the installed Excel's version by starting it through automation, and keeps the answer in
// one static cache. CachedExcelVersion falls back to "11.0" when the probe fails.
constexpr DISPID kDispidVersion = 0x188;

struct VersionCache {
    bool probed = false;
    CString version = L"11.0";
};

VersionCache& Cache()
{
    static VersionCache cache;
    return cache;
}

} // namespace

bool ProbeExcelVersion(CString* pVersion)
{
    COleDispatchDriver excel;
    if (!excel.CreateDispatch(L"Excel.Application"))
        return false;
    try {
        excel.GetProperty(kDispidVersion, VT_BSTR, pVersion);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    // An empty version counts as a failed probe.
    return !pVersion->IsEmpty();
}

CString CachedExcelVersion()
{
    VersionCache& cache = Cache();
    if (!cache.probed) {
        // Set before the probe, so a failure is remembered too and Excel is not started again on
        // each call.
        cache.probed = true;
        CString strVersion;
        if (ProbeExcelVersion(&strVersion))
            cache.version = strVersion;
    }
    return cache.version;
}

void ResetCachedExcelVersionForTesting()
{
    Cache() = VersionCache{};
}

} // namespace analysis
