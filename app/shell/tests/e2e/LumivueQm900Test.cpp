// Lumivue end to end on a simulated 900 camera (device type 7), whose settings and stream travel
// in the model's own command block: the program opens it, shows its live picture at the full
// sensor and, at a smaller read-out resolution, frame after frame.
#include "LumivueE2eFixture.h"

#include "protocol/Qm900Block.h"
#include "usbsim/CameraConfig.h"

namespace e2etest {
namespace {

namespace protocol = pixlynx::protocol;
using shelltest::PumpUntil;

class LumivueQm900 : public LumivueE2eFixture {
protected:
    LumivueQm900()
    {
        m_productId = 0x0070;
        m_scene = usbsim::Scene::Chart;
    }
    // The model's block the camera took last.
    static protocol::Qm900Block LastBlock()
    {
        const usbsim::CameraState state = usbsim::StateOf(*PluggedCamera());
        EXPECT_FALSE(state.familyBlocks.empty());
        const auto block = state.familyBlocks.empty()
                               ? std::nullopt
                               : protocol::DecodeQm900Block(state.familyBlocks.back());
        return block.value_or(protocol::Qm900Block{});
    }
};

TEST_F(LumivueQm900, OpensTheCameraAndShowsItsLivePicture)
{
    ASSERT_NE(Camera(), nullptr) << "the factory built no USB CMOS camera";
    StartLiveAtOwnSize();
    // The corner of the chart that the view shows of the full frame: its bright field and the
    // band below it.
    ASSERT_TRUE(PumpUntil([&] { return ShowsCameraPicture(VideoImage(), 2); }))
        << "the view never shows the camera's picture";
    Tick(3);
    EXPECT_EQ(PaneText(3), L"Resolution: 3488*2560");
    protocol::Qm900Block block = LastBlock();
    EXPECT_EQ(block.command, protocol::kQm900StreamStart);
    EXPECT_EQ(block.width, 3488);
    EXPECT_EQ(block.height, 2560);
    EXPECT_EQ(block.resolution, protocol::kQm900FullResolution);

    // At the quarter read-out the sequence mark, moving with every frame, crosses the part shown.
    ASSERT_TRUE(ChooseResolution(L"872 * 640"));
    QImage first;
    ASSERT_TRUE(PumpUntil([&] {
        first = VideoImage();
        return first.width() == std::min(872, ViewImage().width()) && ShowsCameraPicture(first, 2);
    }));
    ASSERT_TRUE(PumpUntil([&] { return VideoImage() != first; }))
        << "the view shows no second frame";
    Tick(3);
    EXPECT_EQ(PaneText(3), L"Resolution: 872*640");
    block = LastBlock();
    EXPECT_EQ(block.width, 872);
    EXPECT_EQ(block.height, 640);
    EXPECT_EQ(block.resolution, protocol::kQm900QuarterResolution);
    EXPECT_EQ(usbsim::StateOf(*PluggedCamera()).refusedBlocks, 0u);
}

} // namespace
} // namespace e2etest
