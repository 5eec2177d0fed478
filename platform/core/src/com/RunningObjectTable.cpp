// The running object table of the process: registrations by cookie, each holding a reference on
// its object and its moniker until it is revoked.
#include "core/ComEnumerator.h"

#include <map>
#include <mutex>
#include <vector>

namespace platform::core {
namespace {

struct Registration {
    ComPtr<IUnknown> object;
    ComPtr<IMoniker> moniker;
};

class RunningObjects : public ComObject<IRunningObjectTable> {
public:
    HRESULT Register(DWORD /*grfFlags*/, IUnknown* punkObject, IMoniker* pmkObjectName,
                     DWORD* pdwRegister) override
    {
        if (pdwRegister == nullptr)
            return E_POINTER;
        *pdwRegister = 0;
        if (punkObject == nullptr || pmkObjectName == nullptr)
            return E_INVALIDARG;
        const bool duplicate = IsRunning(pmkObjectName) == S_OK;
        std::lock_guard lock(m_mutex);
        const DWORD cookie = m_nextCookie++;
        m_registrations[cookie] = Registration{punkObject, pmkObjectName};
        *pdwRegister = cookie;
        return duplicate ? MK_S_MONIKERALREADYREGISTERED : S_OK;
    }
    HRESULT Revoke(DWORD dwRegister) override
    {
        Registration gone;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_registrations.find(dwRegister);
            if (it == m_registrations.end())
                return E_INVALIDARG;
            gone = std::move(it->second);
            m_registrations.erase(it);
        }
        return S_OK; // the references go with gone, outside the lock
    }
    HRESULT IsRunning(IMoniker* pmkObjectName) override
    {
        return Find(pmkObjectName) ? S_OK : S_FALSE;
    }
    HRESULT GetObject(IMoniker* pmkObjectName, IUnknown** ppunkObject) override
    {
        if (ppunkObject == nullptr)
            return E_POINTER;
        ComPtr<IUnknown> object = Find(pmkObjectName);
        *ppunkObject = object.Detach();
        return *ppunkObject != nullptr ? S_OK : MK_E_UNAVAILABLE;
    }
    HRESULT EnumRunning(IEnumMoniker** ppenumMoniker) override
    {
        std::vector<ComPtr<IMoniker>> monikers;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [cookie, registration] : m_registrations)
                monikers.push_back(registration.moniker);
        }
        return CreateObject<ComEnumerator<IEnumMoniker, IMoniker>>(IID_PPV_ARGS(ppenumMoniker),
                                                                   std::move(monikers));
    }

private:
    // The object registered first under a moniker equal to name. The monikers are compared
    // outside the lock: IsEqual may call into the other moniker.
    ComPtr<IUnknown> Find(IMoniker* name)
    {
        if (name == nullptr)
            return nullptr;
        std::vector<Registration> registrations;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [cookie, registration] : m_registrations)
                registrations.push_back(registration);
        }
        for (const Registration& registration : registrations)
            if (registration.moniker->IsEqual(name) == S_OK)
                return registration.object;
        return nullptr;
    }

    std::mutex m_mutex;
    std::map<DWORD, Registration> m_registrations;
    DWORD m_nextCookie = 1;
};

IRunningObjectTable* ProcessTable()
{
    static IRunningObjectTable* table = new RunningObjects; // lives to the end of the process
    return table;
}

} // namespace
} // namespace platform::core

HRESULT GetRunningObjectTable(DWORD /*reserved*/, IRunningObjectTable** pprot)
{
    if (pprot == nullptr)
        return E_POINTER;
    *pprot = platform::core::ProcessTable();
    (*pprot)->AddRef();
    return S_OK;
}
