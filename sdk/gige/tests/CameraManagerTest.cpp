// The camera registry: index and port look-ups and the stream ports it hands out.
#include "CCameraManager.h"
#include "CDefaultCamera.h"
#include "IGigECamera.h"
#include "NetlynxCodes.h"
#include "NetlynxLibrary.h"

#include <gtest/gtest.h>

#include <array>

namespace netlynx {
namespace {

// Fills a camera registry with cameras built from a zeroed discovery record and checks the
// indices, ports and answers it gives. Add registers one camera and returns it, so a test can
// compare look-up results by pointer. The destructor empties the registry while the members still
// exist.
class CameraManagerTest : public testing::Test {
protected:
    ~CameraManagerTest() override { manager.Clear(); }

    IGigECamera* Add()
    {
        auto* camera = new CDefaultCamera(nullptr, record);
        EXPECT_EQ(manager.AddCamera(camera), kOk);
        return camera;
    }

    std::array<BYTE, kDiscoveryRecordSize> record{};
    CCameraManager manager;
};

TEST_F(CameraManagerTest, HandsOutPortsFrom55005InOrder)
{
    manager.Clear();
    IGigECamera* first = Add();
    IGigECamera* second = Add();
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(second->GetIndex(), 1);
    EXPECT_EQ(first->StreamPort(), 55005);
    EXPECT_EQ(second->StreamPort(), 55006);
    EXPECT_EQ(manager.FindByPort(55006), second);
    EXPECT_EQ(manager.FindByIndex(0), first);
    // Indices count from 0, so with two cameras 2 is the first one past the end.
    EXPECT_EQ(manager.FindByIndex(2), nullptr);
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.AddCamera(nullptr), kNullCamera);
}

TEST_F(CameraManagerTest, PortChangesFollowTheirRules)
{
    manager.Clear();
    EXPECT_EQ(manager.ChangePort(55005, 55010), kNoPortInUse);
    IGigECamera* first = Add();
    Add();
    // 55006 belongs to the second camera. The refusal must leave the first one reachable at 55005,
    // and asking for its own port again succeeds.
    EXPECT_EQ(manager.ChangePort(55005, 55006), kPortTaken);
    EXPECT_EQ(manager.FindByPort(55005), first);
    EXPECT_EQ(manager.ChangePort(55005, 55005), kOk);
    EXPECT_EQ(manager.ChangePort(55100, 55200), kPortUnknown);
    EXPECT_EQ(manager.ChangePort(55005, 56000), kOk);
    EXPECT_EQ(manager.FindByPort(56000), first);
    EXPECT_EQ(manager.FindByPort(55005), nullptr);
    // A camera added after a port moved above all others gets that port plus one.
    EXPECT_EQ(Add()->StreamPort(), 56001);
}

TEST_F(CameraManagerTest, ClearStartsIndicesAndPortsAgain)
{
    Add();
    Add();
    // Without the restart the next camera would get index 2 and port 55007.
    EXPECT_EQ(manager.Clear(), kOk);
    EXPECT_EQ(manager.GetCount(), 0);
    IGigECamera* camera = Add();
    EXPECT_EQ(camera->GetIndex(), 0);
    EXPECT_EQ(camera->StreamPort(), 55005);
}

} // namespace
} // namespace netlynx
