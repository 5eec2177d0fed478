// The in-memory registry: three root keys, each a tree of subkeys with typed values. Not
// thread-safe on its own; RegistryStore serialises all access.
#pragma once

#include "win32/types.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine };
constexpr size_t kRootCount = 3;
// Longest key name accepted, in characters.
constexpr size_t kMaxKeyNameLength = 255;

std::wstring_view RootName(Root root);
std::optional<Root> RootFromName(std::wstring_view name);

// Text types hold their characters without the terminating null; other types hold their bytes.
struct RegValue {
    std::wstring name;
    DWORD type = 0;
    std::wstring text;
    std::vector<BYTE> bytes;

    bool SameData(const RegValue& other) const
    {
        return type == other.type && text == other.text && bytes == other.bytes;
    }
};
bool IsTextType(DWORD type);

struct RegKey {
    std::wstring name;
    std::map<std::wstring, std::unique_ptr<RegKey>> subkeys; // by case-folded name
    std::vector<RegValue> values;                            // in order of creation

    RegKey* FindSubkey(std::wstring_view subkeyName) const;
    // The subkey of that name, added when missing; created (optional) tells which.
    RegKey& AddSubkey(std::wstring_view subkeyName, bool* created = nullptr);
    bool RemoveSubkey(std::wstring_view subkeyName);
    RegValue* FindValue(std::wstring_view valueName);
    const RegValue* FindValue(std::wstring_view valueName) const;
    // Replaces the data of a value of that name, or appends the value.
    void SetValue(const RegValue& value);
    bool RemoveValue(std::wstring_view valueName);
};

// A key named by its root and the names of the keys below it.
struct KeyPath {
    Root root = Root::CurrentUser;
    std::vector<std::wstring> parts;
};

struct RegTree {
    std::array<RegKey, kRootCount> roots;

    RegTree();
    RegKey& RootKey(Root root) { return roots[static_cast<size_t>(root)]; }
    // The key at path, or nullptr when it does not exist.
    RegKey* Find(const KeyPath& path);
};

} // namespace platform::core::registry
