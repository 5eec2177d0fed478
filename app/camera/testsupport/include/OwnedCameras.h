// The camera objects a test opens: each saves its pictures and videos into the test's program
// folder and is deleted when the test destroys it or clears the set, else with the set.
// Thread context: bound to the test's thread.
#pragma once

#include "CameraTestSupport.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace cameratest {

template <class TCamera>
class OwnedCameras {
public:
    explicit OwnedCameras(const ScopedAppFolder& app) : m_app(app) {}

    TCamera* Keep(std::unique_ptr<TCamera> pCamera)
    {
        pCamera->SetPictureFolder(m_app.Folder());
        pCamera->SetVideoFolder(m_app.Folder());
        m_objects.push_back(std::move(pCamera));
        return m_objects.back().get();
    }

    // Deletes the camera now; a camera the set does not hold is left alone.
    void Destroy(TCamera* pCamera)
    {
        const auto it = std::find_if(m_objects.begin(), m_objects.end(),
                                     [pCamera](const auto& p) { return p.get() == pCamera; });
        if (it != m_objects.end())
            m_objects.erase(it);
    }

    void Clear() { m_objects.clear(); }

private:
    const ScopedAppFolder& m_app;
    std::vector<std::unique_ptr<TCamera>> m_objects;
};

} // namespace cameratest
