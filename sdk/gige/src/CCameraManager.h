// The library's registry of camera objects: camera index to camera (every per-camera call),
// UDP stream port to camera (every frame from the network driver), and the stream ports it
// hands out.
//
// Not thread-safe by design: the maps change only during initialisation, uninitialisation and
// a port change, which the host makes while no camera streams; the adapter read threads only
// look cameras up by port.
#pragma once

#include "win32/types.h"

#include <map>
#include <vector>

namespace netlynx {

class IGigECamera;

class CCameraManager {
public:
    CCameraManager() = default;
    virtual ~CCameraManager();
    CCameraManager(const CCameraManager&) = delete;
    CCameraManager& operator=(const CCameraManager&) = delete;

    // 7 for a null camera; else registers it under its index and a new stream port; 0.
    int AddCamera(IGigECamera* camera);
    // 0, 8 (no port in use), 9 (new port taken) or 16 (old port not registered).
    int ChangePort(WORD oldPort, WORD newPort);
    WORD NextFreePort() const;
    IGigECamera* FindByIndex(int index) const;
    IGigECamera* FindByPort(WORD port) const;
    int GetCount() const;
    // Deletes every camera, empties the maps and the port list and resets the camera counter.
    int Clear();

private:
    std::map<int, IGigECamera*> m_byIndex;
    std::map<WORD, IGigECamera*> m_byPort;
    std::vector<WORD> m_usedPorts;
};

} // namespace netlynx
