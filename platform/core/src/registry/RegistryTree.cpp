// Keys and values of the in-memory registry.
#include "registry/RegistryTree.h"

#include "profile/CaseFold.h"
#include "win32/registry.h"

#include <algorithm>

namespace platform::core::registry {

namespace {

// Implements lookup and editing of the registry tree, ignoring case in names while keeping the
// spelling they were created with. Subkeys are found through a map keyed by folded name, values by
// a linear search that preserves their order. RegTree::Find starts at a root and descends one
// subkey per path part. The names here must stay in the order of the Root enum, which indexes both
// this array and the roots.
constexpr std::wstring_view kRootNames[kRootCount] = {L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER",
                                                      L"HKEY_LOCAL_MACHINE"};

} // namespace

std::wstring_view RootName(Root root)
{
    return kRootNames[static_cast<size_t>(root)];
}

std::optional<Root> RootFromName(std::wstring_view name)
{
    for (size_t i = 0; i < kRootCount; ++i) {
        if (EqualsNoCase(name, kRootNames[i]))
            return static_cast<Root>(i);
    }
    return std::nullopt;
}

bool IsTextType(DWORD type)
{
    // REG_MULTI_SZ does not count as text, so its data belongs in bytes.
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

RegKey* RegKey::FindSubkey(std::wstring_view subkeyName) const
{
    auto it = subkeys.find(FoldCase(subkeyName));
    return it == subkeys.end() ? nullptr : it->second.get();
}

RegKey& RegKey::AddSubkey(std::wstring_view subkeyName, bool* created)
{
    // Indexing the map inserts a null slot for a missing name, so a null slot means the key is new
    // and one lookup serves both cases.
    std::unique_ptr<RegKey>& slot = subkeys[FoldCase(subkeyName)];
    if (created != nullptr)
        *created = slot == nullptr;
    if (slot == nullptr) {
        slot = std::make_unique<RegKey>();
        slot->name = subkeyName;
    }
    return *slot;
}

// Destroys the whole subtree, so pointers to the key or to keys below it become invalid.
bool RegKey::RemoveSubkey(std::wstring_view subkeyName)
{
    return subkeys.erase(FoldCase(subkeyName)) != 0;
}

// The pointer refers into the vector and is valid until a value is added or removed.
RegValue* RegKey::FindValue(std::wstring_view valueName)
{
    auto it = std::find_if(values.begin(), values.end(), [&](const RegValue& value) {
        return EqualsNoCase(value.name, valueName);
    });
    return it == values.end() ? nullptr : &*it;
}

const RegValue* RegKey::FindValue(std::wstring_view valueName) const
{
    return const_cast<RegKey*>(this)->FindValue(valueName);
}

void RegKey::SetValue(const RegValue& value)
{
    RegValue* existing = FindValue(value.name);
    if (existing == nullptr) {
        values.push_back(value);
        return;
    }
    // The name is left alone: setting "PATH" over "Path" changes the data but keeps "Path" and its
    // position.
    existing->type = value.type;
    existing->text = value.text;
    existing->bytes = value.bytes;
}

bool RegKey::RemoveValue(std::wstring_view valueName)
{
    RegValue* value = FindValue(valueName);
    if (value == nullptr)
        return false;
    values.erase(values.begin() + (value - values.data()));
    return true;
}

RegTree::RegTree()
{
    for (size_t i = 0; i < kRootCount; ++i)
        roots[i].name = kRootNames[i];
}

// An empty list of parts yields the root key itself; nothing is created on the way.
RegKey* RegTree::Find(const KeyPath& path)
{
    RegKey* key = &RootKey(path.root);
    for (const std::wstring& part : path.parts) {
        key = key->FindSubkey(part);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

} // namespace platform::core::registry
