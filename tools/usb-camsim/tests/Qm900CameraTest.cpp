// The simulated 900 camera: the model's block sets its frame, a block whose resolution code does
// not belong to its size is refused, and the software trigger counts only in trigger mode while
// the stream runs.
#include "ModelTestSupport.h"

#include "protocol/Qm900Block.h"

namespace usbsim::test {
namespace {

protocol::Block Qm900(uint8_t command, uint16_t width, uint16_t height, uint8_t flags,
                      uint8_t resolution = 0)
{
    protocol::Qm900Block block;
    block.command = command;
    block.width = width;
    block.height = height;
    block.exposure = 20;
    block.gain = {8, 8, 8};
    block.flags = flags;
    block.resolution = resolution != 0 ? resolution : protocol::Qm900ResolutionCode(width, height);
    return protocol::EncodeQm900Block(block);
}

TEST(Qm900CameraTest, TheModelsBlockSetsTheFrameAndTheTrigger)
{
    CameraModel camera{ConfigOf(0x0070)};
    Send(camera, Qm900(protocol::kQm900Settings, 872, 640, 0xC0));
    EXPECT_EQ(camera.Stream().frameBytes, 872u * 640u);
    EXPECT_EQ(camera.State().io, 3);
    EXPECT_FALSE(camera.Stream().running) << "no stream before command 14";
    // A block whose code says another size, or a block with a stray byte, is not taken.
    Send(camera, Qm900(protocol::kQm900Settings, 1744, 1280, 0, protocol::kQm900QuarterResolution));
    protocol::Block stray = Qm900(protocol::kQm900Settings, 1744, 1280, 0);
    stray[20] = 1;
    Send(camera, stray);
    EXPECT_EQ(camera.State().width, 872u);
    EXPECT_EQ(camera.State().refusedBlocks, 2u);

    Send(camera, Qm900(protocol::kQm900SoftTrigger, 872, 640, 0xC0));
    Send(camera, Qm900(protocol::kQm900StreamStart, 872, 640, 0xC0));
    EXPECT_TRUE(camera.Stream().running);
    Send(camera, Qm900(protocol::kQm900SoftTrigger, 872, 640, 0xC0));
    EXPECT_EQ(camera.State().triggersReceived, 0u) << "not in trigger mode";
    Send(camera, Qm900(protocol::kQm900Settings, 872, 640, 0x02));
    Send(camera, Qm900(protocol::kQm900SoftTrigger, 872, 640, 0x02));
    EXPECT_EQ(camera.State().triggersPending, 1u);
    EXPECT_NE(camera.StartFrame(0), nullptr);
    EXPECT_EQ(camera.StartFrame(1), nullptr) << "one frame a trigger";
    Send(camera, Qm900(protocol::kQm900StreamStop, 872, 640, 0x02));
    EXPECT_FALSE(camera.Stream().running);
}

} // namespace
} // namespace usbsim::test
