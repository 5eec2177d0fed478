// The frame pipeline of Pixlynx at a camera's default settings, as the benchmarks run it on a
// Bayer frame: the per-device tables at their defaults and one pass per frame.
#pragma once

#include "pipeline/FramePipeline.h"

#include <cstring>
#include <vector>

namespace bench {

// The per-device state of a camera at its defaults.
struct DefaultDevice {
    pixlynx::pipeline::BayerGainTables gains;
    pixlynx::pipeline::ColorToneState colorTone;
    pixlynx::pipeline::LightAvgTable lightAvg;
    pixlynx::pipeline::DefectCorrection defects;
    pixlynx::pipeline::SharpnessFilter sharpness;
    pixlynx::pipeline::StripeEraser stripes;
    pixlynx::pipeline::BayerSettings bayer;

    pixlynx::pipeline::FrameTables Tables()
    {
        pixlynx::pipeline::FrameTables t;
        t.gains = &gains;
        t.colorTone = &colorTone;
        t.lightAvg = &lightAvg;
        t.defects = &defects;
        t.sharpness = &sharpness;
        t.stripes = &stripes;
        t.bayer = &bayer;
        return t;
    }
};

// One pipeline at default settings. Each Run first copies the frame in (the pipeline works in
// place), as the driver's ring hands over a new frame; the copy is part of the pass.
class DefaultPipeline {
public:
    // strips: the pool the pipeline cuts frames over (borrowed), or null for one thread.
    explicit DefaultPipeline(pixlynx::pipeline::StripPool* strips = nullptr)
    {
        m_pipeline.SetStripPool(strips);
    }

    // False when the pipeline's buffers cannot be allocated.
    bool Allocate(int width, int height)
    {
        m_width = width;
        m_height = height;
        m_raw.assign(static_cast<size_t>(width) * (height + 2), 0);
        m_rgb.assign(static_cast<size_t>(width) * (height + 2) * 3, 0);
        return m_pipeline.Allocate(width, height) == 0;
    }

    // frame holds width x height raw samples.
    pixlynx::pipeline::FrameResult Run(const BYTE* frame)
    {
        std::memcpy(m_raw.data(), frame, static_cast<size_t>(m_width) * m_height);
        const pixlynx::pipeline::FrameTables tables = m_device.Tables();
        const pixlynx::pipeline::FrameHooks hooks;
        const pixlynx::pipeline::FrameBuffers buffers{m_raw.data(), m_raw.size(), m_rgb.data(),
                                                      m_rgb.size()};
        pixlynx::pipeline::FrameSettings settings;
        return m_pipeline.Run(settings, tables, hooks, buffers, m_width, m_height);
    }

    // The picture of the last Run: a bottom-up frame of blue-green-red pixels.
    const std::vector<BYTE>& Picture() const { return m_rgb; }

private:
    DefaultDevice m_device;
    pixlynx::pipeline::FramePipeline m_pipeline;
    std::vector<BYTE> m_raw;
    std::vector<BYTE> m_rgb;
    int m_width = 0;
    int m_height = 0;
};

} // namespace bench
