// The per-device state of one camera at its defaults with a frame pipeline sized for its frames,
// for the tests that run whole frames through the pipeline.
#pragma once

#include "pipeline/FramePipeline.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace pipelinetest {

using Frame = std::vector<BYTE>;

// Keeps the low byte of each mt19937 output, so equal n and seed give equal bytes and two runs can
// be compared byte for byte.
inline Frame RandomBytes(size_t n, unsigned seed)
{
    Frame f(n);
    std::mt19937 random(seed);
    for (auto& b : f) {
        b = static_cast<BYTE>(random());
    }
    return f;
}

struct PipelineDevice {
    // Both buffers hold two rows more than the picture: at 64 x 31 raw has 64 x 33 = 2112 bytes
    // and rgb three times that.
    PipelineDevice(int width, int height)
        : raw(RandomBytes(static_cast<size_t>(width) * (height + 2), 1)),
          rgb(static_cast<size_t>(width) * (height + 2) * 3, 0), m_width(width), m_height(height)
    {
        lightAvg.SetMaximumSize(width, height);
        lightAvg.SetDefaultFile(L"/nonexistent-folder/frame-pipeline-test.lvf");
        sharpness.SetMaximumSize(width, height);
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor; after a failure the test goes on.
        EXPECT_EQ(stripes.Allocate(width, height), 0);
        EXPECT_EQ(pipeline.Allocate(width, height), 0);
    }

    // The tables are handed over as pointers into this object, so it must stay alive and in place
    // while they are in use.
    pixlynx::pipeline::FrameTables Tables()
    {
        pixlynx::pipeline::FrameTables t;
        t.gains = &gains;
        t.colorTone = &colorTone;
        t.lightAvg = &lightAvg;
        t.defects = &defects;
        t.defectInfo.sensorWidth = m_width;
        t.defectInfo.sensorHeight = m_height;
        t.sharpness = &sharpness;
        t.stripes = &stripes;
        t.bayer = &bayer;
        return t;
    }

    // Takes the pointers and sizes as they are now; call it again after assigning a new vector to
    // raw or rgb.
    pixlynx::pipeline::FrameBuffers Buffers()
    {
        return {raw.data(), raw.size(), rgb.data(), rgb.size()};
    }

    pixlynx::pipeline::BayerGainTables gains;
    pixlynx::pipeline::ColorToneState colorTone;
    pixlynx::pipeline::LightAvgTable lightAvg;
    pixlynx::pipeline::DefectCorrection defects;
    pixlynx::pipeline::SharpnessFilter sharpness;
    pixlynx::pipeline::StripeEraser stripes;
    pixlynx::pipeline::BayerSettings bayer;
    pixlynx::pipeline::FramePipeline pipeline;
    Frame raw;
    Frame rgb;

private:
    int m_width;
    int m_height;
};

} // namespace pipelinetest
