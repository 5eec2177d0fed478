// CNICManager: lists the system's network adapters, opens and binds one driver handle per
// adapter and owns the CNIC of every adapter that bound. Created by an initialisation and
// deleted by QMGE_UnInitialize; bound to the host's initialising thread.
#pragma once

#include "CNIC.h"

#include <memory>
#include <string>
#include <vector>

namespace netlynx {

class CNICManager {
public:
    explicit CNICManager(const wchar_t* driverDeviceName);
    virtual ~CNICManager();
    CNICManager(const CNICManager&) = delete;
    CNICManager& operator=(const CNICManager&) = delete;

    // 0, or 37 when the driver cannot be opened.
    int Initialize();
    // One CNIC per adapter record of the adapter server (gigeserver/AdapterServerProtocol.h)
    // on the bound driver handle the record carries; 41 without records, else 0.
    int CreateAdaptersFromRecords(int count, const BYTE* records);
    int EnumerateAdapters();

    size_t AdapterCount() const { return m_adapters.size(); }
    CNIC* Adapter(size_t i) const { return m_adapters[i].get(); }
    const std::vector<GigEAdapterNode>& Nodes() const { return m_nodes; }

private:
    void CreateAdapters();

    std::wstring m_driverName;
    std::vector<GigEAdapterNode> m_nodes;
    bool m_enumerated = false;
    std::vector<std::unique_ptr<CNIC>> m_adapters;
};

} // namespace netlynx
