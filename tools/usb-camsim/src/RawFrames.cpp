// The raw frames of the simulated sensor: the chart picture of the settings, each frame's
// sequence mark over it, and the test pattern.
#include "usbsim/RawFrames.h"

#include "usbsim/FramePattern.h"
#include "usbsim/TestChart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace usbsim {

// What frames of equal traits, settings and scene have in common. PictureFor builds it once and
// the frames share it read-only; whatever depends on the sequence is added when a frame is read.
struct RawFrames::Picture {
    SensorTraits traits;
    SensorSettings settings;
    Scene scene = Scene::Chart;
    size_t lineBytes = 0;
    size_t frameBytes = 0;
    // Chart: the picture without the mark. Pattern: the line source, byte i = i mod 256, or
    // with whole frames the kVariants frames of the pattern one after another.
    std::vector<uint8_t> bytes;
    bool wholeFrames = false;
    // Chart: the mark bar, markHeight rows of markWidth samples.
    std::vector<uint8_t> tile;
    uint32_t markWidth = 0;
    uint32_t markHeight = 0;
};

namespace {

using Picture = RawFrames::Picture;

// Low byte first: the two-byte sample 0x1234 is stored as 34 12.
void PutSample(uint8_t* out, uint32_t bytesPerSample, uint32_t sample)
{
    for (uint32_t i = 0; i < bytesPerSample; ++i) {
        out[i] = static_cast<uint8_t>(sample >> (8 * i));
    }
}

// The header bytes of the sequence mark that fall in [offset, offset + count).
void PutHeader(uint32_t sequence, size_t frameBytes, size_t offset, uint8_t* out, size_t count)
{
    // The end is also cut at frameBytes, so a frame smaller than the header is not overrun. A
    // range that starts behind the header leaves the loop empty.
    const size_t end = std::min({offset + count, FramePattern::kHeaderBytes, frameBytes});
    for (size_t o = offset; o < end; ++o) {
        out[o - offset] = FramePattern::ByteAt(sequence, 0, o);
    }
}

// Copies the part of [from, from + length) of a source laid at frame offset start that falls in
// [offset, offset + count).
void Overlay(const uint8_t* from, size_t start, size_t length, size_t offset, uint8_t* out,
             size_t count)
{
    // With a source of 20 bytes laid at 100 and a read of 50 bytes from 110, begin is 110 and end
    // 120: ten bytes are copied from source byte 10 to out byte 0.
    const size_t begin = std::max(start, offset);
    const size_t end = std::min(start + length, offset + count);
    if (begin < end) {
        std::memcpy(out + (begin - offset), from + (begin - start), end - begin);
    }
}

// A chart frame stores only its sequence and the mark's column; its bytes are put together from
// the shared picture on each read.
class ChartFrame : public platform::usb::SimFrame {
public:
    ChartFrame(std::shared_ptr<const Picture> picture, uint32_t sequence)
        : m_picture(std::move(picture)), m_sequence(sequence)
    {
        // RenderMark limits the mark to a quarter of the width, so the subtraction cannot wrap.
        // The column stays below room, which keeps the whole bar inside the row.
        const uint32_t room =
            std::min(m_picture->settings.width - m_picture->markWidth + 1, kMarkTravel);
        // The remainder is taken first, then the lowest bit is cleared. The column must be even
        // because the tile was rendered from column 0, and an odd shift would put its samples on
        // Bayer cells of another colour.
        m_markX = room == 0 ? 0 : (kMarkStep * sequence) % room & ~1u;
    }
    size_t Bytes() const override { return m_picture->frameBytes; }
    void Read(size_t offset, uint8_t* out, size_t count) const override
    {
        const Picture& p = *m_picture;
        // The order matters: picture, then mark, then header, so that the sequence number stays
        // readable whatever lies below it. The caller must keep offset + count within Bytes(), as
        // this copy has no check of its own.
        std::memcpy(out, p.bytes.data() + offset, count);
        const size_t tileRow = size_t{p.markWidth} * p.traits.bytesPerSample;
        for (uint32_t row = 0; row < p.markHeight; ++row) {
            const size_t start =
                (kMarkTop + row) * p.lineBytes + size_t{m_markX} * p.traits.bytesPerSample;
            Overlay(p.tile.data() + row * tileRow, start, tileRow, offset, out, count);
        }
        PutHeader(m_sequence, p.frameBytes, offset, out, count);
    }

private:
    std::shared_ptr<const Picture> m_picture;
    uint32_t m_sequence;
    uint32_t m_markX = 0;
};

// The body depends on the sequence only through its remainder by kVariants, so one shared source
// serves an endless run of frames.
class PatternFrame : public platform::usb::SimFrame {
public:
    PatternFrame(std::shared_ptr<const Picture> picture, uint32_t sequence)
        : m_picture(std::move(picture)), m_sequence(sequence)
    {}
    size_t Bytes() const override { return m_picture->frameBytes; }
    // Each line of the pattern is one copy from the line source: line y of frame s starts at
    // (y + 16 (s mod 4)) mod 256.
    void Read(size_t offset, uint8_t* out, size_t count) const override
    {
        const Picture& p = *m_picture;
        if (p.wholeFrames) {
            // The stored variant carries the header of its own small number, so PutHeader must
            // write the real sequence over it.
            const size_t variant = m_sequence % FramePattern::kVariants;
            std::memcpy(out, p.bytes.data() + variant * p.frameBytes + offset, count);
            PutHeader(m_sequence, p.frameBytes, offset, out, count);
            return;
        }
        const size_t shift = 16 * (m_sequence % FramePattern::kVariants);
        size_t position = offset;
        uint8_t* to = out;
        while (position < offset + count) {
            const size_t x = position % p.lineBytes;
            const size_t y = position / p.lineBytes;
            const size_t n = std::min(p.lineBytes - x, offset + count - position);
            std::memcpy(to, p.bytes.data() + ((y + shift) & 0xFF) + x, n);
            to += n;
            position += n;
        }
        PutHeader(m_sequence, p.frameBytes, offset, out, count);
    }

private:
    std::shared_ptr<const Picture> m_picture;
    uint32_t m_sequence;
};

// One output row of the chart through the sensor, at sensor row sy.
void RenderRow(const Picture& p, const TestChart& chart, uint32_t y, int sy, uint8_t* out)
{
    const SensorTraits& traits = p.traits;
    const SensorSettings& s = p.settings;
    const int scale = s.doubleWindow ? 2 : 1;
    // An even offset keeps the sensor's cell parity at the window's corner. With a doubled window
    // and offset 101, x0 is 100 and output pixel 3 looks at sensor column 106.
    const int x0 = static_cast<int>(s.xOffset & ~1u);
    // Level is linear in reflectance, so the level of full white is worked out once per channel
    // and scaled for each pixel.
    const double white[3] = {Level(traits, s, kRed, 1.0), Level(traits, s, kGreen, 1.0),
                             Level(traits, s, kBlue, 1.0)};
    for (uint32_t x = 0; x < s.width; ++x, out += traits.bytesPerSample) {
        const int sx = x0 + static_cast<int>(x) * scale;
        // The cell follows the output position, not the sensor position: a doubled window steps by
        // two sensor pixels and would otherwise land on one colour throughout. Monochrome sensors
        // use the green gain.
        const Channel c = traits.monochrome ? kGreen : BayerChannel(traits.phase, x, y);
        const double r = traits.monochrome ? chart.Luminance(sx, sy) : chart.Reflectance(sx, sy, c);
        PutSample(out, traits.bytesPerSample,
                  RawFrames::Sample(traits, traits.blackLevel + r * white[c]));
    }
}

// The chart through the sensor, one sample per output pixel. Rows of one kind and Bayer
// parity are alike, so each is rendered once and copied.
void RenderChart(Picture* p)
{
    const SensorSettings& s = p->settings;
    const TestChart chart(p->traits.width, p->traits.height);
    const int scale = s.doubleWindow ? 2 : 1;
    const int y0 = static_cast<int>(s.yOffset & ~1u);
    // The buffer gets its final size before any row is rendered, since the map keeps pointers into
    // it.
    p->bytes.resize(p->frameBytes);
    std::map<std::pair<int, uint32_t>, const uint8_t*> rendered;
    for (uint32_t y = 0; y < s.height; ++y) {
        const int sy = y0 + static_cast<int>(y) * scale;
        uint8_t* row = p->bytes.data() + size_t{y} * p->lineBytes;
        // Parity belongs in the key because even and odd rows hold different Bayer colours. With
        // RowKind's four kinds, at most eight rows are rendered.
        const auto key = std::pair(chart.RowKind(sy), y & 1);
        if (auto it = rendered.find(key); it != rendered.end()) {
            std::memcpy(row, it->second, p->lineBytes);
            continue;
        }
        RenderRow(*p, chart, y, sy, row);
        rendered.emplace(key, row);
    }
}

// Renders the bar once with the gain and exposure of the settings, so it brightens and darkens
// along with the chart.
void RenderMark(Picture* p)
{
    const SensorTraits& traits = p->traits;
    const SensorSettings& s = p->settings;
    // The width is rounded down to even; below four pixels it is zero and the tile is empty.
    p->markWidth = std::min(kMarkWidth, s.width / 4) & ~1u;
    // The comparison guards the unsigned subtraction: a frame that ends above the mark's top row
    // gets no mark.
    p->markHeight = s.height > kMarkTop ? std::min(kMarkHeight, s.height - kMarkTop) & ~1u : 0;
    p->tile.resize(size_t{p->markWidth} * p->markHeight * traits.bytesPerSample);
    uint8_t* out = p->tile.data();
    for (uint32_t y = 0; y < p->markHeight; ++y) {
        for (uint32_t x = 0; x < p->markWidth; ++x, out += traits.bytesPerSample) {
            const Channel c =
                traits.monochrome ? kGreen : BayerChannel(traits.phase, x, kMarkTop + y);
            // The row handed to BayerChannel is the one in the frame, kMarkTop + y, so the colours
            // fit where ChartFrame lays the tile.
            const double level = traits.blackLevel + Level(traits, s, c, kMarkReflectance);
            const uint32_t sample = RawFrames::Sample(traits, level);
            PutSample(out, traits.bytesPerSample, sample);
        }
    }
}

} // namespace

size_t RawFrames::FrameSize(const SensorTraits& traits, const SensorSettings& settings)
{
    // The first factor is widened so that the product is formed in size_t.
    return size_t{settings.width} * settings.height * traits.bytesPerSample;
}

uint32_t RawFrames::Sample(const SensorTraits& traits, double level)
{
    const double full = traits.bytesPerSample >= 2 ? 65535.0 : 255.0;
    // Clamping makes overexposed samples stay at full white instead of wrapping. In eight bits,
    // level 0.5 gives 127.5, rounded to 128.
    return static_cast<uint32_t>(std::lround(std::clamp(level, 0.0, 1.0) * full));
}

// Keeps one picture, the latest. A change of traits, settings or scene builds a new one, while
// frames already handed out hold on to the old one.
std::shared_ptr<const Picture> RawFrames::PictureFor(const SensorTraits& traits,
                                                     const SensorSettings& settings, Scene scene)
{
    if (m_picture && m_picture->traits == traits && m_picture->settings == settings &&
        m_picture->scene == scene) {
        return m_picture;
    }
    auto picture = std::make_shared<Picture>();
    picture->traits = traits;
    picture->settings = settings;
    picture->scene = scene;
    picture->lineBytes = size_t{settings.width} * traits.bytesPerSample;
    picture->frameBytes = FrameSize(traits, settings);
    if (scene == Scene::Pattern && m_wholeFrames) {
        picture->wholeFrames = true;
        picture->bytes.resize(picture->frameBytes * FramePattern::kVariants);
        for (uint32_t variant = 0; variant < FramePattern::kVariants; ++variant) {
            FramePattern::Fill(variant, static_cast<uint32_t>(picture->lineBytes), 0,
                               picture->bytes.data() + variant * picture->frameBytes,
                               picture->frameBytes);
        }
    } else if (scene == Scene::Pattern) {
        // A line starts at most at byte 255 of the source, so 256 bytes beyond the line length
        // cover every start.
        picture->bytes.resize(picture->lineBytes + 256);
        for (size_t i = 0; i < picture->bytes.size(); ++i) {
            picture->bytes[i] = static_cast<uint8_t>(i);
        }
    } else {
        RenderChart(picture.get());
        RenderMark(picture.get());
    }
    m_picture = picture;
    return m_picture;
}

std::shared_ptr<const platform::usb::SimFrame> RawFrames::Frame(const SensorTraits& traits,
                                                                const SensorSettings& settings,
                                                                Scene scene, uint32_t sequence)
{
    // An empty window yields no frame, and the line arithmetic of PatternFrame never meets a line
    // of zero bytes.
    if (FrameSize(traits, settings) == 0) {
        return nullptr;
    }
    auto picture = PictureFor(traits, settings, scene);
    if (scene == Scene::Pattern) {
        return std::make_shared<PatternFrame>(std::move(picture), sequence);
    }
    return std::make_shared<ChartFrame>(std::move(picture), sequence);
}

} // namespace usbsim
