// Fuzz target: the private-profile (INI) reader and its edits. Every look-up runs on the parsed
// file; then a key is added, and the file written and parsed again must hold the new value and
// every value it held before: an edit touches only the lines it changes.
#include "profile/CaseFold.h"
#include "profile/ProfileDocument.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using platform::core::EqualsNoCase;
using platform::core::profile::ProfileDocument;

constexpr size_t kMostPairs = 64;
constexpr std::wstring_view kSection = L"FuzzSection";
constexpr std::wstring_view kKey = L"FuzzKey";
constexpr std::wstring_view kValue = L"FuzzValue";

using Pairs = std::map<std::pair<std::wstring, std::wstring>, std::wstring>;

// The values of the first keys of every section, as the reader finds them.
Pairs Values(const ProfileDocument& doc)
{
    Pairs pairs;
    for (const std::wstring& section : doc.SectionNames()) {
        doc.SectionEntries(section);
        for (const std::wstring& key : doc.KeyNames(section)) {
            if (pairs.size() >= kMostPairs)
                return pairs;
            if (auto value = doc.FindValue(section, key))
                pairs[{section, key}] = *value;
        }
    }
    return pairs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProfileDocument doc = ProfileDocument::FromBytes(bytes);
    const Pairs before = Values(doc);
    doc.SetValue(kSection, kKey, kValue);
    const ProfileDocument again = ProfileDocument::FromBytes(doc.ToBytes());
    if (again.FindValue(kSection, kKey) != std::optional<std::wstring>(kValue))
        __builtin_trap();
    for (const auto& [name, value] : before) {
        if (EqualsNoCase(name.first, kSection) && EqualsNoCase(name.second, kKey))
            continue;
        if (again.FindValue(name.first, name.second) != value)
            __builtin_trap(); // an edit changed another key's value
    }
    // The other edits must not fail, whatever the file held.
    ProfileDocument edited = ProfileDocument::FromBytes(bytes);
    if (!before.empty()) {
        const auto& [section, key] = before.begin()->first;
        edited.DeleteKey(section, key);
        edited.ReplaceSection(section, {L"a=1", L"b=2"});
        edited.DeleteSection(section);
    }
    ProfileDocument::FromBytes(edited.ToBytes());
    return 0;
}
