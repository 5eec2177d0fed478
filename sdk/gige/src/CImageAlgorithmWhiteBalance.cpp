// CImageAlgorithm: the software white balance and its values in "QMGE.ini".
//
// A request measures the three channel means of the next frame once and turns them into gain
// tables; while the apply flag is set every frame goes through the tables. The channel values
// are kept per camera model family in "QMGE.ini":
//   [<section>]  RValue=<red>  GValue=<green>  BValue=<blue>   (decimal integers)
// A value that is missing, not a number, 0 or negative counts as 1.
#include "CImageAlgorithm.h"

#include "BayerSites.h"

#include <algorithm>

namespace netlynx {

namespace {

// The models that keep a white balance: the colour classes, whose constructors load it (their
// monochrome subclasses load it under their parent's id).
struct SectionEntry {
    DWORD typeId;
    const wchar_t* section;
};
constexpr SectionEntry kSections[] = {
    {0x10003600, L"CMOS36C_AWB"},   {0x00014000, L"CCD140C_AWB"},   {0x000140B0, L"CCD140HC_AWB"},
    {0x000400B0, L"CCD400HC_AWB"},  {0x00020000, L"CCD200C_AWB"},   {0x00020002, L"CCD200CII_AWB"},
    {0x00050000, L"CCD500C_AWB"},   {0x10030000, L"CMOS300_AWB"},   {0x10050000, L"CMOS500C_AWB"},
    {0x10013000, L"CMOS120C_AWB"},  {0x100E0000, L"CMOS1400_AWB"},  {0x100A0000, L"CMOS1000_AWB"},
    {0x100120B2, L"CMOS120CG_AWB"}, {0x100200B2, L"CMOS200CG_AWB"}, {0x100130B2, L"CMOS130CG_AWB"},
};

constexpr const wchar_t* kValueKeys[3] = {L"RValue", L"GValue", L"BValue"};
// The measured blue aims this many levels below the brightest channel.
constexpr int kMeasuredBlueOffset = 6;

constexpr size_t kRed = 0, kGreen = 1, kBlue = 2;

size_t ChannelOf(pixels::Site site)
{
    return site == pixels::Site::Red ? kRed : site == pixels::Site::Blue ? kBlue : kGreen;
}

} // namespace

std::wstring WhiteBalanceSectionOf(DWORD typeId)
{
    for (const SectionEntry& entry : kSections)
        if (entry.typeId == typeId)
            return entry.section;
    return L"AWB";
}

int CImageAlgorithm::SetWhiteBalance(int apply, int measure, int value3, int value4)
{
    const int kind = m_sensorKind.load();
    if (kind != 0 && kind != 3)
        return kNotSupported;
    if (m_aeRunning.load())
        return kBusy;
    m_applyWhiteBalance.store(apply != 0);
    m_requestValue3.store(value3);
    m_requestValue4.store(value4);
    m_measureRequest.store((measure & 0xFF) != 0);
    return kOk;
}

void CImageAlgorithm::WhiteBalanceStep(int width, int height, BYTE* raw)
{
    if (width < 1 || height < 1 || !pixels::ValidPhase(m_statisticsPhase.load()))
        return;
    if (m_measureRequest.load()) {
        MeasureWhiteBalance(width, height, raw);
        m_measureRequest.store(false);
    }
    if (m_applyWhiteBalance.load())
        ApplyWhiteBalance(width, height, raw);
}

// The means of the window: the region when all four values are at least 1 (clipped to the
// frame; an empty one means the whole frame), else the whole frame.
void CImageAlgorithm::MeasureWhiteBalance(int width, int height, const BYTE* raw)
{
    Window window{0, 0, width, height};
    RegionWindow(width, height, 1, &window);
    const int phase = m_statisticsPhase.load();
    uint64_t sums[3] = {0, 0, 0};
    for (int y = window.y1; y < window.y2; ++y) {
        const BYTE* row = raw + static_cast<size_t>(y) * width;
        const size_t even = ChannelOf(pixels::SiteAt(phase, y, 0));
        const size_t odd = ChannelOf(pixels::SiteAt(phase, y, 1));
        for (int x = window.x1; x < window.x2; ++x)
            sums[x & 1 ? odd : even] += row[x];
    }
    const uint64_t area =
        static_cast<uint64_t>(window.x2 - window.x1) * static_cast<uint64_t>(window.y2 - window.y1);
    const uint64_t weights[3] = {4, 2, 4};
    unsigned means[3];
    for (size_t c = 0; c < 3; ++c)
        means[c] = static_cast<unsigned>(std::max<uint64_t>(1, weights[c] * sums[c] / area));
    ClearRegion();
    StoreWhiteBalance(means, kMeasuredBlueOffset);
    SaveWhiteBalance();
}

void CImageAlgorithm::ApplyWhiteBalance(int width, int height, BYTE* raw) const
{
    const std::shared_ptr<const WhiteBalance> balance = m_whiteBalance.load();
    const int phase = m_statisticsPhase.load();
    for (int y = 0; y < height; ++y) {
        BYTE* row = raw + static_cast<size_t>(y) * width;
        const pixels::ByteTable& even = balance->gains[ChannelOf(pixels::SiteAt(phase, y, 0))];
        const pixels::ByteTable& odd = balance->gains[ChannelOf(pixels::SiteAt(phase, y, 1))];
        int x = 0;
        for (; x + 1 < width; x += 2) {
            row[x] = even[row[x]];
            row[x + 1] = odd[row[x + 1]];
        }
        if (x < width)
            row[x] = even[row[x]];
    }
}

// table[i] = min(255, i x m / value) with m the largest value, less blueOffset for blue.
std::array<pixels::ByteTable, 3> CImageAlgorithm::BuildGainTables(const unsigned values[3],
                                                                  int blueOffset)
{
    const uint64_t largest = std::max({values[0], values[1], values[2]});
    std::array<pixels::ByteTable, 3> tables{};
    for (size_t c = 0; c < 3; ++c) {
        const uint64_t aim =
            c == kBlue && blueOffset > 0
                ? (largest > static_cast<uint64_t>(blueOffset) ? largest - blueOffset : 0)
                : largest;
        for (uint64_t i = 0; i < 256; ++i)
            tables[c][i] =
                static_cast<BYTE>(std::min<uint64_t>(255, i * aim / std::max(values[c], 1u)));
    }
    return tables;
}

void CImageAlgorithm::StoreWhiteBalance(const unsigned values[3], int blueOffset)
{
    auto balance = std::make_shared<WhiteBalance>();
    std::copy(values, values + 3, balance->values);
    balance->gains = BuildGainTables(values, blueOffset);
    m_whiteBalance.store(std::move(balance));
}

int CImageAlgorithm::GetWhiteBalanceValues(int* red, int* green, int* blue) const
{
    if (!red || !green || !blue)
        return kNullPointer;
    const std::shared_ptr<const WhiteBalance> balance = m_whiteBalance.load();
    *red = static_cast<int>(balance->values[kRed]);
    *green = static_cast<int>(balance->values[kGreen]);
    *blue = static_cast<int>(balance->values[kBlue]);
    return kOk;
}

void CImageAlgorithm::SetWhiteBalanceValues(int red, int green, int blue)
{
    for (int value : {red, green, blue})
        if (value < 2 || value > 255)
            return;
    const unsigned values[3] = {static_cast<unsigned>(red), static_cast<unsigned>(green),
                                static_cast<unsigned>(blue)};
    StoreWhiteBalance(values, 0);
    SaveWhiteBalance();
}

std::array<pixels::ByteTable, 3> CImageAlgorithm::GainTables() const
{
    return m_whiteBalance.load()->gains;
}

std::wstring CImageAlgorithm::WhiteBalanceSection() const
{
    const IImageAlgorithmCamera* camera = m_camera.load();
    return camera ? WhiteBalanceSectionOf(camera->CameraTypeId()) : std::wstring();
}

int CImageAlgorithm::LoadWhiteBalance()
{
    const std::wstring section = WhiteBalanceSection();
    unsigned values[3];
    {
        std::lock_guard lock(m_configLock);
        if (!m_config.Exists())
            return 0;
        for (size_t c = 0; c < 3; ++c) {
            const int read = m_config.ReadInt(nullptr, section.c_str(), kValueKeys[c], 1);
            values[c] = read > 0 ? static_cast<unsigned>(read) : 1u;
        }
    }
    StoreWhiteBalance(values, 0);
    return 1;
}

int CImageAlgorithm::SaveWhiteBalance()
{
    const std::wstring section = WhiteBalanceSection();
    const std::shared_ptr<const WhiteBalance> balance = m_whiteBalance.load();
    std::lock_guard lock(m_configLock);
    if (!m_config.Exists() && !m_config.Create())
        return 0;
    bool written = true;
    for (size_t c = 0; c < 3; ++c)
        written = m_config.WriteInt(static_cast<int>(balance->values[c]), section.c_str(),
                                    kValueKeys[c]) &&
                  written;
    return written ? 1 : 0;
}

} // namespace netlynx
