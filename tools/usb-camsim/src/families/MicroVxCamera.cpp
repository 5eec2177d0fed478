// The simulated USB3 microscope cameras (device types 24, 28, 26 and 47; blocks and frame layout
// in protocol/MicroVxBlocks.h). The camera keeps the entries of the last parameter block; the
// stream blocks carry the frame's geometry; the stream mode entry chooses YUV 4:2:2 frames (2)
// or 8-bit RGGB Bayer frames (4), and 1 puts the camera in trigger mode (one frame per software
// trigger). The picture is the chart seen through the sensor, centred in the stream window (a
// window of half the sensor or less sees twice its size), with the sequence mark of the raw
// frames moving over it. The camera sends its picture bottom row first (the library shows the
// rows as they come in a bottom-up picture), the Bayer frame still R G / G B from its first row.
//
// The camera does its own exposure and white balance:
//   - with auto exposure on (entry 11's low byte), it picks the exposure that brings a middle
//     grey to the target light (entry 11's high byte), limited by entry 13; otherwise it
//     exposes entries 6-7 in lines (the 1200 and 300 cameras' line lasts 768 / 72 us, the 600
//     camera's 15.5 us);
//   - a parameter block with entry 12 = 1 starts a one-push balance: for kBalanceFrames frames
//     the balance word carries bit 31, then the red and blue gains that even out the sensor's
//     response, which the camera uses from then on (until the next block sets entries 0 and 1).
//   Gains: red and blue by entries 0 and 1 (128 unity), all channels by entry 8 (1 + g / 16).
// Every frame ends with its status words: exposure lines, white balance, the status word
// kStatusWord and, on the 600 cameras, the global gain; the 600 cameras' frames start with the
// sequence number as their leading word, the picture behind it.
//
// Focus (type 47): a focus-scan block of mode 1 starts a sweep from its minimum to its maximum
// position by its step, one tagged frame a position (protocol/FocusTag.h: number 1, the
// position as value), then untagged frames again. Every frame carries the focus state in bytes
// 13-19: the current position, 1 while the sweep runs (else 0), and the sweep's frames so far.
#include "ModelFamilies.h"
#include "PackedPixelCamera.h"

#include "protocol/ByteOrder.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FocusTag.h"
#include "protocol/FpgaBlocks.h"
#include "protocol/MicroVxBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace usbsim {
namespace {

using platform::usb::SimFrame;

constexpr double kUnityColourGain = 128.0;
constexpr double kGlobalGainStep = 16.0;
constexpr double kLine1200Microseconds = 768.0 / 72.0;
constexpr double kLine600Microseconds = 15.5;
// Rows are read out at 20 us each; a frame lasts its read-out or its exposure, the longer.
constexpr double kReadoutRowMicroseconds = 20.0;
constexpr double kMiddleGrey = 0.5;
// The camera's processor lifts its sensor: a white point reaches full scale in 1.5 ms, so the
// program's default exposure of 100 lines shows the chart well.
constexpr double kFullScaleMicroseconds = 1500.0;
constexpr uint16_t kDefaultExposureLines = 100;
constexpr double kAverageResponse = 1.0;

// The frame's bytes with pieces laid over them: the leading word and the picture moved behind
// it, the status words, the focus tag and state.
class PatchedFrame : public SimFrame {
public:
    struct Patch {
        size_t offset;
        std::vector<uint8_t> bytes;
    };

    PatchedFrame(std::shared_ptr<const SimFrame> base, size_t lead, std::vector<Patch> patches)
        : m_base(std::move(base)), m_lead(lead), m_patches(std::move(patches))
    {}
    size_t Bytes() const override { return m_base->Bytes(); }
    void Read(size_t offset, uint8_t* out, size_t count) const override
    {
        // The picture lies m_lead bytes further on; its last m_lead bytes fall off the frame.
        if (offset >= m_lead) {
            m_base->Read(offset - m_lead, out, count);
        } else {
            std::memset(out, 0, std::min(count, m_lead - offset));
            if (offset + count > m_lead) {
                m_base->Read(0, out + (m_lead - offset), offset + count - m_lead);
            }
        }
        for (const Patch& patch : m_patches) {
            const size_t begin = std::max(patch.offset, offset);
            const size_t end = std::min(patch.offset + patch.bytes.size(), offset + count);
            if (begin < end) {
                std::memcpy(out + (begin - offset), patch.bytes.data() + (begin - patch.offset),
                            end - begin);
            }
        }
    }

private:
    std::shared_ptr<const SimFrame> m_base;
    size_t m_lead;
    std::vector<Patch> m_patches;
};

// A picture sent bottom row first.
class RowsReversedFrame : public SimFrame {
public:
    RowsReversedFrame(std::shared_ptr<const SimFrame> base, size_t rowBytes)
        : m_base(std::move(base)), m_rowBytes(rowBytes), m_rows(m_base->Bytes() / rowBytes)
    {}
    size_t Bytes() const override { return m_base->Bytes(); }
    void Read(size_t offset, uint8_t* out, size_t count) const override
    {
        while (count > 0) {
            const size_t row = offset / m_rowBytes;
            const size_t column = offset % m_rowBytes;
            const size_t n = std::min(count, m_rowBytes - column);
            m_base->Read((m_rows - 1 - row) * m_rowBytes + column, out, n);
            offset += n;
            out += n;
            count -= n;
        }
    }

private:
    std::shared_ptr<const SimFrame> m_base;
    size_t m_rowBytes;
    size_t m_rows;
};

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes(4 * words.size());
    size_t at = 0;
    for (uint32_t word : words) {
        protocol::PutU32(bytes.data(), at, word);
        at += 4;
    }
    return bytes;
}

class MicroVxCamera : public PackedPixelCamera {
public:
    explicit MicroVxCamera(const CameraIdentity& identity)
        : m_oldLayout(identity.oldIdentityLayout),
          m_is600(identity.deviceType == protocol::kTypeMicroVX600C ||
                  identity.deviceType == protocol::kTypeMicroVX600C2),
          m_focus(identity.deviceType == protocol::kTypeMicroVX600C2),
          m_lineMicroseconds(m_is600 ? kLine600Microseconds : kLine1200Microseconds),
          m_sensorTraits(MicroVxCamera::Sensor(identity)),
          m_full(protocol::SensorSizeOf(identity.deviceType))
    {
        m_entries[protocol::kMvxRed] = 128;
        m_entries[protocol::kMvxBlue] = 128;
        m_entries[protocol::kMvxStreamMode] = protocol::kMvxModeYuv;
        m_entries[protocol::kMvxExposureLimit] = 2140;
        m_entries[protocol::kMvxExposureLow] = kDefaultExposureLines;
    }

    SensorTraits Sensor(const CameraIdentity& identity) const override
    {
        SensorTraits traits = CameraBehaviour::Sensor(identity);
        traits.bytesPerSample = 1;
        traits.startClocks = 0;
        traits.fullScaleMicroseconds = kFullScaleMicroseconds;
        return traits;
    }

    bool OnAnyBlock(CameraState& state, std::span<const uint8_t> data,
                    std::optional<protocol::Block>* reply) override
    {
        if (data.size() != protocol::BLOCK_SIZE || !Take(state, data, reply)) {
            return false;
        }
        KeepFamilyBlock(state, data);
        return true;
    }

    SensorSettings SensorSettingsOf(const CameraState& state) const override
    {
        SensorSettings settings;
        settings.width = std::min<uint32_t>(state.width, static_cast<uint32_t>(m_full.width));
        settings.height = std::min<uint32_t>(state.height, static_cast<uint32_t>(m_full.height));
        // The window is centred on the chart, on even pixels; a window of half the sensor or less
        // reads every second pixel of twice its size (the 300 camera's 2000 x 1500 picture is
        // the whole sensor).
        const auto full = [](int side) { return static_cast<uint32_t>(side); };
        settings.doubleWindow =
            2 * settings.width <= full(m_full.width) && 2 * settings.height <= full(m_full.height);
        const uint32_t scale = settings.doubleWindow ? 2 : 1;
        settings.xOffset = (full(m_full.width) - scale * settings.width) / 2 & ~1u;
        settings.yOffset = (full(m_full.height) - scale * settings.height) / 2 & ~1u;
        settings.speedMode = 2;
        const double global = 1.0 + m_entries[protocol::kMvxGlobalGain] / kGlobalGainStep;
        settings.gain = {global * m_redGain / kUnityColourGain, global,
                         global * m_blueGain / kUnityColourGain};
        // The sensor model's lines of this window for the camera's exposure time.
        const double line = LineMicroseconds(m_sensorTraits, settings);
        settings.exposureLines =
            static_cast<uint32_t>(std::lround(ExposureLines() * m_lineMicroseconds / line));
        return settings;
    }

    size_t FrameSize(const SensorTraits& /*sensor*/, const SensorSettings& settings) const override
    {
        return size_t{settings.width} * settings.height * (Yuv() ? 2 : 1);
    }

    std::chrono::nanoseconds FramePeriod(const SensorTraits& /*sensor*/,
                                         const SensorSettings& settings) const override
    {
        const double microseconds = std::max(settings.height * kReadoutRowMicroseconds,
                                             ExposureLines() * m_lineMicroseconds);
        return std::chrono::nanoseconds(std::llround(microseconds * 1000.0));
    }

    std::shared_ptr<const SimFrame> MakeFrame(const FrameRequest& request) override
    {
        const bool chart = request.scene == Scene::Chart;
        std::shared_ptr<const SimFrame> picture;
        if (Yuv() && chart) {
            picture = PackedPixelCamera::MakeFrame(request);
        } else {
            SensorTraits traits = request.sensor;
            traits.bytesPerSample = Yuv() ? 2 : 1;
            // Rendered in the phase that reads R G / G B from the first row sent.
            if (chart && request.settings.height % 2 == 0) {
                traits.phase = BayerPhase::Gbrg;
            }
            picture = request.raw.Frame(traits, request.settings, request.scene, request.sequence);
        }
        if (!picture) {
            return nullptr;
        }
        if (chart && request.settings.width > 0) {
            picture = std::make_shared<RowsReversedFrame>(
                std::move(picture), size_t{request.settings.width} * (Yuv() ? 2 : 1));
        }
        std::vector<PatchedFrame::Patch> patches;
        if (Yuv() && request.scene == Scene::Chart) {
            AddMark(request.settings, request.sequence, &patches);
        }
        const size_t lead = m_is600 ? protocol::MICROVX_LEAD_BYTES : 0;
        if (lead != 0) {
            patches.push_back({0, Words({request.sequence})});
        }
        if (m_focus) {
            AddFocus(lead, &patches);
        }
        AddStatus(picture->Bytes(), &patches);
        return std::make_shared<PatchedFrame>(std::move(picture), lead, std::move(patches));
    }

    std::optional<uint32_t> FirmwareChunkNumber(std::span<const uint8_t> /*block*/) const override
    {
        return std::nullopt;
    }

protected:
    // V, Y of the first pixel, U, Y of the second.
    void PackPair(const PixelBgr& first, const PixelBgr& second, uint8_t* out) const override
    {
        const YuvPair pair = StudioYuv(first, second);
        out[0] = pair.cr;
        out[1] = pair.y0;
        out[2] = pair.cb;
        out[3] = pair.y1;
    }

private:
    struct Sweep {
        uint32_t position = 0;
        uint32_t maximum = 0;
        uint32_t step = 0;
        uint16_t frames = 0;
        bool running = false;
    };

    bool Yuv() const { return m_format == protocol::kMvxModeYuv; }

    bool Take(CameraState& state, std::span<const uint8_t> data,
              std::optional<protocol::Block>* reply)
    {
        switch (data[0]) {
        case protocol::kMicroVxParamCode:
            TakeParameters(state, data);
            return true;
        case protocol::kFpgaTriggerDelay:
            return TakeFpgaTriggerTiming(state, data);
        case protocol::kMicroVxStreamStart:
        case protocol::kMicroVxStreamStop:
        case protocol::kMicroVxSoftTrigger:
            TakeStream(state, data);
            return true;
        case protocol::kMicroVxVersion: {
            protocol::Block block{};
            std::copy(data.begin(), data.end(), block.begin());
            *reply = FpgaIdentityReply(state, block, m_oldLayout);
            return true;
        }
        case protocol::kKindFocusScan:
            TakeFocusScan(data);
            return true;
        case protocol::kKindFocusRange:
            return true;
        default:
            return false;
        }
    }

    void TakeParameters(CameraState& state, std::span<const uint8_t> data)
    {
        const auto entries = protocol::DecodeMicroVxParams(data);
        if (!entries) {
            return;
        }
        m_entries = *entries;
        m_redGain = m_entries[protocol::kMvxRed];
        m_blueGain = m_entries[protocol::kMvxBlue];
        const uint16_t mode = m_entries[protocol::kMvxStreamMode];
        if (mode == protocol::kMvxModeYuv || mode == protocol::kMvxModeBayer) {
            m_format = mode;
        }
        if (mode == protocol::kMvxModeTrigger) {
            state.settings.flags |= protocol::FLAG_TRIGGER_MASK;
        } else {
            state.settings.flags &= static_cast<uint8_t>(~protocol::FLAG_TRIGGER_MASK);
            state.triggersPending = 0;
        }
        if (m_entries[protocol::kMvxOnePushBalance] == 1) {
            m_balanceFramesLeft = kBalanceFrames;
        }
    }

    void TakeStream(CameraState& state, std::span<const uint8_t> data)
    {
        state.width = protocol::GetU16(data.data(), protocol::MICROVX_WIDTH_OFFSET);
        state.height = protocol::GetU16(data.data(), protocol::MICROVX_HEIGHT_OFFSET);
        state.settings.width = state.width;
        state.settings.height = state.height;
        if (data[0] == protocol::kMicroVxSoftTrigger) {
            if ((state.settings.flags & protocol::FLAG_TRIGGER_MASK) != 0 &&
                state.runState == protocol::kRunStream) {
                ++state.triggersReceived;
                ++state.triggersPending;
            }
            return;
        }
        state.runState =
            data[0] == protocol::kMicroVxStreamStart ? protocol::kRunStream : protocol::kRunStop;
        if (state.runState != protocol::kRunStream) {
            state.triggersPending = 0;
        }
    }

    void TakeFocusScan(std::span<const uint8_t> data)
    {
        const protocol::FocusScanRecord record = protocol::GetFocusScanRecord(data.data() + 1);
        m_sweep = {};
        if (!m_focus || record.mode != 1 || record.maximum < record.minimum) {
            return;
        }
        m_sweep.position = record.minimum;
        m_sweep.maximum = record.maximum;
        m_sweep.step = std::max<uint32_t>(record.step, 1);
        m_sweep.running = true;
    }

    // The exposure of the next frame in the camera's lines: its auto exposure's or entries 6-7.
    uint32_t ExposureLines() const
    {
        if ((m_entries[protocol::kMvxAutoExposure] & 0xFF) == 0) {
            return m_entries[protocol::kMvxExposureLow] |
                   static_cast<uint32_t>(m_entries[protocol::kMvxExposureHigh]) << 16;
        }
        const double target = (m_entries[protocol::kMvxAutoExposure] >> 8) / 255.0;
        const double global = 1.0 + m_entries[protocol::kMvxGlobalGain] / kGlobalGainStep;
        const double microseconds = (target - m_sensorTraits.blackLevel) *
                                    m_sensorTraits.fullScaleMicroseconds /
                                    (kMiddleGrey * kAverageResponse * global);
        const double lines = std::max(1.0, microseconds / m_lineMicroseconds);
        return static_cast<uint32_t>(std::min<double>(
            std::lround(lines), std::max<uint16_t>(1, m_entries[protocol::kMvxExposureLimit])));
    }

    // The white balance word of the next frame; a running balance counts the frame.
    uint32_t BalanceWord()
    {
        if (m_balanceFramesLeft > 0) {
            if (--m_balanceFramesLeft == 0) {
                m_redGain = std::lround(kUnityColourGain / m_sensorTraits.response[kRed]);
                m_blueGain = std::lround(kUnityColourGain / m_sensorTraits.response[kBlue]);
            }
            return protocol::kMvxBalanceRunning;
        }
        return static_cast<uint32_t>(m_redGain & 0x7FFF) << 16 |
               static_cast<uint32_t>(m_blueGain & 0xFFFF);
    }

    void AddStatus(size_t frameBytes, std::vector<PatchedFrame::Patch>* patches)
    {
        const uint32_t exposure = ExposureLines();
        const uint32_t balance = BalanceWord();
        std::vector<uint8_t> words =
            m_is600 ? Words({m_entries[protocol::kMvxGlobalGain], kStatusWord, balance, exposure})
                    : Words({kStatusWord, balance, exposure});
        if (words.size() <= frameBytes) {
            patches->push_back({frameBytes - words.size(), std::move(words)});
        }
    }

    // The tag of a sweep frame behind the leading word, and the focus state in bytes 13-19.
    void AddFocus(size_t lead, std::vector<PatchedFrame::Patch>* patches)
    {
        const bool tagged = m_sweep.running;
        if (tagged) {
            std::vector<uint8_t> tag(protocol::FOCUS_TAG_SIZE);
            protocol::PutFocusTag({1, m_sweep.position}, tag.data());
            patches->push_back({lead, std::move(tag)});
            m_focusPosition = m_sweep.position;
            ++m_sweep.frames;
        }
        std::vector<uint8_t> state(protocol::MICROVX_FOCUS_END -
                                   protocol::MICROVX_FOCUS_VALUE_OFFSET);
        for (size_t i = 0; i < 3; ++i) {
            state[i] = static_cast<uint8_t>(m_focusPosition >> (8 * i));
        }
        state[protocol::MICROVX_FOCUS_BYTE_OFFSET - protocol::MICROVX_FOCUS_VALUE_OFFSET] =
            tagged ? 1 : 0;
        const size_t word =
            protocol::MICROVX_FOCUS_WORD_OFFSET - protocol::MICROVX_FOCUS_VALUE_OFFSET;
        state[word] = static_cast<uint8_t>(m_sweep.frames);
        state[word + 1] = static_cast<uint8_t>(m_sweep.frames >> 8);
        patches->push_back({protocol::MICROVX_FOCUS_VALUE_OFFSET, std::move(state)});
        if (tagged) {
            m_sweep.position += m_sweep.step;
            m_sweep.running = m_sweep.position <= m_sweep.maximum;
        }
    }

    // The sequence mark of the YUV picture: the frame's number in its first eight bytes and a
    // white bar moving kMarkStep pixels a frame, as the raw frames carry it.
    static void AddMark(const SensorSettings& settings, uint32_t sequence,
                        std::vector<PatchedFrame::Patch>* patches)
    {
        patches->push_back({0, Words({sequence, ~sequence})});
        const uint32_t markWidth = std::min(kMarkWidth, settings.width / 4) & ~1u;
        if (settings.height <= kMarkTop + kMarkHeight || markWidth == 0) {
            return;
        }
        const uint32_t room = std::min(settings.width - markWidth + 1, kMarkTravel);
        const uint32_t x = (kMarkStep * sequence) % room & ~1u;
        std::vector<uint8_t> row(size_t{markWidth} * 2);
        for (size_t i = 0; i < row.size(); i += 4) {
            row[i] = 128;
            row[i + 1] = 235;
            row[i + 2] = 128;
            row[i + 3] = 235;
        }
        // At the picture's top: the last rows sent.
        for (uint32_t y = kMarkTop; y < kMarkTop + kMarkHeight; ++y) {
            patches->push_back({(size_t{settings.height - 1 - y} * settings.width + x) * 2, row});
        }
    }

    static constexpr int kBalanceFrames = 3;
    static constexpr uint32_t kStatusWord = 0x00135792;

    const bool m_oldLayout;
    const bool m_is600;
    const bool m_focus;
    const double m_lineMicroseconds;
    const SensorTraits m_sensorTraits;
    const protocol::SensorSize m_full;
    protocol::MicroVxParams m_entries{};
    uint16_t m_format = protocol::kMvxModeYuv;
    long m_redGain = 128;
    long m_blueGain = 128;
    int m_balanceFramesLeft = 0;
    Sweep m_sweep;
    uint32_t m_focusPosition = 0;
};

} // namespace

std::unique_ptr<CameraBehaviour> MakeMicroVxCamera(const CameraIdentity& identity)
{
    return std::make_unique<MicroVxCamera>(identity);
}

} // namespace usbsim
