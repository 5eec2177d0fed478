// The frame buffers of the 16-bit cameras.
#include "models/SixteenBitBuffers.h"

#include "device/CBaseDevice.h"
#include "pipeline/LightAvgTable.h"

#include <algorithm>
#include <new>

namespace pixlynx::models {

using pixlynx::device::DeviceBuffer;

namespace {

// Sizes the 16-bit frame buffers and fills the tables used beside them. Allocation and resizing
// both reduce a width and height to a pixel count, and AllocatePlanned requests the whole set in
// one AllocateAll call, answering kNoMemory if that fails. The table functions do not depend on
// the buffers.
int AllocatePlanned(const SixteenBitBuffers& buffers, DeviceBuffer* crop, size_t cropBytes,
                    size_t pixels, size_t frameCopyBytes)
{
    const bool ok = pixlynx::device::AllocateAll({{buffers.rawCopy, 2 * pixels, true},
                                                  {buffers.frameCopy, frameCopyBytes, true},
                                                  {buffers.extra, 2 * pixels, true},
                                                  {crop, cropBytes, true},
                                                  {buffers.rotation[0], 2 * pixels, true},
                                                  {buffers.rotation[1], 2 * pixels, true},
                                                  {buffers.rotation[2], 2 * pixels, true}});
    return ok ? pixlynx::device::kOk : pixlynx::device::kNoMemory;
}

// Counts two rows more than the frame: 640 x 480 gives 308480. Negative sizes would turn into huge
// counts, so callers must exclude them.
size_t FramePixels(int width, int height)
{
    return static_cast<size_t>(width) * (static_cast<size_t>(height) + 2);
}

} // namespace

int AllocSixteenBitBuffers(const SixteenBitLayout& layout)
{
    const size_t pixels = FramePixels(layout.maxWidth, layout.maxHeight);
    return AllocatePlanned(layout.buffers, layout.crop,
                           static_cast<size_t>(layout.cropBytesPerPixel) * pixels, pixels,
                           static_cast<size_t>(layout.frameCopyBytesPerPixel) * pixels);
}

int ResizeSixteenBitBuffers(const SixteenBitLayout& layout, int width, int height)
{
    // An empty frame copy means nothing is allocated yet. This test comes first, so even a zero
    // size then allocates for the maximum.
    if (layout.buffers.frameCopy->Empty()) {
        return AllocSixteenBitBuffers(layout);
    }
    if (width <= 0 || height <= 0) {
        return pixlynx::device::kOk;
    }
    const size_t pixels = FramePixels(width, height);
    // The frame copy takes three bytes a pixel here, whatever the layout says, and no crop buffer
    // is passed.
    return AllocatePlanned(layout.buffers, nullptr, 0, pixels, 3 * pixels);
}

int BuildSixteenBitTables(SixteenBitTables& tables, const FlatFieldPlan& plan)
{
    constexpr int kRadius = 2;
    constexpr double kSpatialSigma = 1.0;
    constexpr double kRangeSigma = 100.0;
    try {
        pixlynx::pipeline::BuildRadialWeights(tables.radial, kRadius, kSpatialSigma, kRangeSigma);
        tables.flatField.assign(plan.entries, 0);
    } catch (const std::bad_alloc&) {
        // Drops both tables, so a failure leaves no half-built set.
        tables = SixteenBitTables{};
        return pixlynx::device::kNoMemory;
    }
    // Entries past plan.neutral stay 0; the minimum keeps the fill inside the table.
    std::fill_n(tables.flatField.begin(), std::min(plan.neutral, plan.entries),
                pixlynx::pipeline::kNeutralGain);
    pixlynx::pipeline::ReadLightAvgFile(plan.path.c_str(), tables.flatField.data(),
                                        tables.flatField.size(), plan.fileBytes);
    return pixlynx::device::kOk;
}

// Makes each table the identity, so value i maps to i.
void ResetGainTables(std::array<std::array<BYTE, 256>, 3>& tables)
{
    for (auto& table : tables) {
        for (size_t i = 0; i < table.size(); ++i) {
            table[i] = static_cast<BYTE>(i);
        }
    }
}

} // namespace pixlynx::models
