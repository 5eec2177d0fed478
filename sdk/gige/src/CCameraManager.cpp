// The library's registry of camera objects.
#include "CCameraManager.h"

#include "IGigECamera.h"
#include "NetlynxCodes.h"
#include "NetlynxLibrary.h"

#include <algorithm>

namespace netlynx {

namespace {

// Keeps two lookups over the same camera pointers, one by camera index and one by stream port,
// plus a list of the ports in use. AddCamera fills all three and tells the camera its port, while
// ChangePort moves an entry between ports and leaves the index lookup alone. The registry owns
// what is added, but only Clear deletes it.
constexpr WORD kFirstStreamPort = 55005;

} // namespace

// The maps hold plain pointers, so destruction alone frees no camera; Clear has to run first.
CCameraManager::~CCameraManager() = default;

WORD CCameraManager::NextFreePort() const
{
    if (m_usedPorts.empty()) {
        return kFirstStreamPort;
    }
    const WORD highest = *std::max_element(m_usedPorts.begin(), m_usedPorts.end());
    // Counts up from the highest port and never fills gaps: with 55005 and 55008 in use the answer
    // is 55009. If the only port was changed to 6000, the lower bound makes it 55006.
    return static_cast<WORD>(std::max(kFirstStreamPort, highest) + 1);
}

int CCameraManager::AddCamera(IGigECamera* camera)
{
    if (camera == nullptr) {
        return kNullCamera;
    }
    // emplace keeps an existing entry, so a second camera with the same index is found only by
    // port and GetCount does not count it.
    m_byIndex.emplace(camera->GetIndex(), camera);
    const WORD port = NextFreePort();
    camera->SetStreamPort(port);
    m_byPort[port] = camera;
    m_usedPorts.push_back(port);
    return kOk;
}

int CCameraManager::ChangePort(WORD oldPort, WORD newPort)
{
    if (oldPort == newPort) {
        return kOk;
    }
    if (m_usedPorts.empty()) {
        return kNoPortInUse;
    }
    // All checks come before the first change, so a refused call leaves the maps and the port list
    // as they were.
    if (std::find(m_usedPorts.begin(), m_usedPorts.end(), newPort) != m_usedPorts.end()) {
        return kPortTaken;
    }
    const auto it = m_byPort.find(oldPort);
    if (it == m_byPort.end()) {
        return kPortUnknown;
    }
    IGigECamera* camera = it->second;
    m_byPort.erase(it);
    m_byPort[newPort] = camera;
    m_usedPorts.erase(std::remove(m_usedPorts.begin(), m_usedPorts.end(), oldPort),
                      m_usedPorts.end());
    m_usedPorts.push_back(newPort);
    return kOk;
}

IGigECamera* CCameraManager::FindByIndex(int index) const
{
    const auto it = m_byIndex.find(index);
    return it == m_byIndex.end() ? nullptr : it->second;
}

IGigECamera* CCameraManager::FindByPort(WORD port) const
{
    const auto it = m_byPort.find(port);
    return it == m_byPort.end() ? nullptr : it->second;
}

int CCameraManager::GetCount() const
{
    return static_cast<int>(m_byIndex.size());
}

int CCameraManager::Clear()
{
    ResetCameraCounter();
    // Each camera sits in both maps; walking the fuller one deletes every camera once.
    if (m_byIndex.size() > m_byPort.size()) {
        for (const auto& [index, camera] : m_byIndex) {
            delete camera;
        }
    } else {
        for (const auto& [port, camera] : m_byPort) {
            delete camera;
        }
    }
    m_byIndex.clear();
    m_byPort.clear();
    // With the list empty, the next camera added gets 55005 again.
    m_usedPorts.clear();
    return kOk;
}

} // namespace netlynx
