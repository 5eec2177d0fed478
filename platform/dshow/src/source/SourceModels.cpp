// Which simulated sources are plugged in: the list variable, the settings file, or none.
#include "dshow/SimulatedSources.h"

#include "core/Paths.h"
#include "core/StringConv.h"
#include "core/TextFields.h"
#include "win32/file.h"
#include "win32/profile.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>

namespace platform::dshow {
namespace {

using platform::core::SplitTrimmed;
using platform::core::TrimBlanks;

// Turns text into the list of simulated video sources. PluggedSources picks the text: the
// environment variable if it is set, else the settings file in the program folder, else no sources
// at all. ReadSourcesFile rewrites a file section as one comma-joined entry, so both routes end in
// ParseSource, which starts from default values and hands its key=value fields to ApplyKey. One
// bad field rejects the whole entry, which is reported on stderr and skipped while reading goes
// on.
const std::vector<SIZE> kDefaultSizes = {{640, 480}, {1280, 960}, {320, 240}};
constexpr const wchar_t* kKeys[] = {L"name", L"sizes", L"fps", L"set"};

// Accepts the text only if wcstol consumes all of it and the value lies between low and high, both
// included.
std::optional<int> ParseInt(const std::wstring& text, long low, long high)
{
    // wcstol reads empty text as 0, which a range that contains 0 would let through.
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (end == nullptr || *end != L'\0' || value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

// Cuts at the first x, so "640x480" gives 640 and 480. In "640x480x2" the height text is "480x2",
// which leaves characters over and fails.
std::optional<SIZE> ParseSize(const std::wstring& text)
{
    const size_t x = text.find_first_of(L"xX");
    if (x == std::wstring::npos)
        return std::nullopt;
    const auto width = ParseInt(TrimBlanks(text.substr(0, x)), kMinSourceSide, kMaxSourceSide);
    const auto height = ParseInt(TrimBlanks(text.substr(x + 1)), kMinSourceSide, kMaxSourceSide);
    if (!width || !height)
        return std::nullopt;
    return SIZE{*width, *height};
}

bool ParseSizes(const std::wstring& text, SourceModel* model)
{
    std::vector<SIZE> sizes;
    for (const std::wstring& field : SplitTrimmed(text, L'|')) {
        const auto size = ParseSize(field);
        // Tested before the push, so exactly kMaxSourceSizes sizes pass and one more fails the
        // whole value.
        if (!size || sizes.size() == kMaxSourceSizes)
            return false;
        sizes.push_back(*size);
    }
    // Replaces the default sizes set by ParseSource instead of adding to them.
    model->sizes = std::move(sizes);
    return true;
}

bool ParseSet(const std::wstring& text, SourceModel* model)
{
    if (text == L"none") {
        model->answersVendorSet = false;
        return true;
    }
    GUID set{};
    if (FAILED(CLSIDFromString(text.c_str(), &set)))
        return false;
    model->answersVendorSet = true;
    model->vendorSet = set;
    return true;
}

// Keys match by exact case. An unknown key fails, so a misspelt one rejects the entry instead of
// being ignored; a repeated key overwrites the earlier value.
bool ApplyKey(const std::wstring& key, const std::wstring& value, SourceModel* model)
{
    if (key == L"name") {
        if (value.empty() || value.size() > kMaxSourceNameChars)
            return false;
        model->name = value;
        return true;
    }
    if (key == L"sizes")
        return ParseSizes(value, model);
    if (key == L"set")
        return ParseSet(value, model);
    if (key == L"fps") {
        const auto fps = ParseInt(value, kMinSourceFps, kMaxSourceFps);
        if (fps)
            model->fps = *fps;
        return fps.has_value();
    }
    return false;
}

std::optional<SourceModel> ParseSource(const std::wstring& entry, size_t number)
{
    SourceModel model;
    // The number counts accepted sources: if the first entry is rejected, an unnamed second one is
    // still "Video Source 1".
    model.name = L"Video Source " + std::to_wstring(number);
    model.sizes = kDefaultSizes;
    for (const std::wstring& field : SplitTrimmed(entry, L',')) {
        // Only the first = separates, so "name=a=b" gives the name a=b.
        const size_t equals = field.find(L'=');
        if (equals == std::wstring::npos)
            return std::nullopt;
        if (!ApplyKey(TrimBlanks(field.substr(0, equals)), TrimBlanks(field.substr(equals + 1)),
                      &model))
            return std::nullopt;
    }
    return model;
}

std::wstring ReadKey(const std::wstring& file, const std::wstring& section, const wchar_t* key)
{
    wchar_t buffer[1024];
    GetPrivateProfileStringW(section.c_str(), key, L"", buffer, 1024, file.c_str());
    return TrimBlanks(buffer);
}

} // namespace

std::vector<SourceModel> ReadSourcesFile(const std::wstring& file)
{
    std::vector<SourceModel> sources;
    // A gap in the section numbers is skipped and does not end the search.
    for (int n = 1; n <= kMaxSources; ++n) {
        const std::wstring section = L"Camera" + std::to_wstring(n);
        std::wstring entry;
        bool present = false;
        for (const wchar_t* key : kKeys) {
            const std::wstring value = ReadKey(file, section, key);
            if (value.empty())
                continue;
            entry += (present ? L"," : L"") + std::wstring(key) + L"=" + value;
            present = true;
        }
        if (!present)
            continue;
        if (auto model = ParseSource(entry, sources.size() + 1))
            sources.push_back(std::move(*model));
        else
            std::fprintf(stderr, "dshow: [%ls] of %ls does not describe a video source\n",
                         section.c_str(), file.c_str());
    }
    return sources;
}

std::vector<SourceModel> ParseSourceList(std::wstring_view text)
{
    std::vector<SourceModel> sources;
    for (const std::wstring& entry : SplitTrimmed(text, L';')) {
        // Skipped before the limit check, so a trailing ; after a full list draws no message.
        if (entry.empty())
            continue;
        if (sources.size() == kMaxSources) {
            std::fprintf(stderr, "dshow: more than %d video sources; the rest are left out\n",
                         kMaxSources);
            break;
        }
        if (auto model = ParseSource(entry, sources.size() + 1))
            sources.push_back(std::move(*model));
        else
            std::fprintf(stderr, "dshow: video source entry \"%ls\" not understood\n",
                         entry.c_str());
    }
    return sources;
}

std::vector<SourceModel> PluggedSources()
{
    // A variable that is set hides the file, even when its list yields no source.
    if (const char* list = std::getenv(kSourcesVariable))
        return ParseSourceList(platform::core::Utf8ToWide(list));
    const std::wstring file = platform::core::ProgramFolder() + kSourcesFile;
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
        return ReadSourcesFile(file);
    return {};
}

} // namespace platform::dshow
