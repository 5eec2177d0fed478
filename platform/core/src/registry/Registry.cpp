// The registry functions over RegistryStore; open keys are handles in the process's table.
#include "win32/registry.h"

#include "core/HandleTable.h"
#include "registry/RegistryStore.h"
#include "win32/error.h"

#include <cstring>
#include <cwchar>

using namespace platform::core::registry;

namespace {

// An open key. It names its key by path, so it stays valid when the store is re-read from the
// file; a key deleted meanwhile reports ERROR_KEY_DELETED.
class RegistryKeyObject : public platform::core::KernelObject {
public:
    explicit RegistryKeyObject(KeyPath keyPath) : path(std::move(keyPath)) {}
    // The path is fixed at construction, so ResolveKey can copy it without the store's lock. Only
    // a path is kept, not a RegKey pointer, which is why each call has to look the key up again.
    const KeyPath path;
};

// An empty result means hKey is not a root and has to be looked up in the handle table.
std::optional<Root> PredefinedRoot(HKEY hKey)
{
    if (hKey == HKEY_CLASSES_ROOT)
        return Root::ClassesRoot;
    if (hKey == HKEY_CURRENT_USER)
        return Root::CurrentUser;
    if (hKey == HKEY_LOCAL_MACHINE)
        return Root::LocalMachine;
    return std::nullopt;
}

// Turns a handle into a path without touching the store. Success therefore does not mean that the
// key exists; callers check that under the store's lock.
LONG ResolveKey(HKEY hKey, KeyPath& path)
{
    if (std::optional<Root> root = PredefinedRoot(hKey)) {
        // A root is a path with no parts. OpenHandle and RegDeleteKeyW recognise roots by that.
        path = KeyPath{*root, {}};
        return ERROR_SUCCESS;
    }
    auto object = platform::core::LookupHandleAs<RegistryKeyObject>(static_cast<HANDLE>(hKey));
    if (object == nullptr)
        return ERROR_INVALID_HANDLE;
    path = object->path;
    return ERROR_SUCCESS;
}

// Appends the '\'-separated names of subKey to path. NULL or "" adds nothing; a leading '\' is
// refused; empty names between separators are skipped.
LONG AppendSubKey(LPCWSTR subKey, KeyPath& path)
{
    if (subKey == nullptr || subKey[0] == L'\0')
        return ERROR_SUCCESS;
    if (subKey[0] == L'\\')
        return ERROR_BAD_PATHNAME;
    // For "A\B" the first pass takes "A" and leaves "B"; the second finds no separator, takes "B"
    // and empties rest. A doubled or trailing '\' yields an empty name, which adds no part. On a
    // name that is too long, path may already hold earlier parts, so callers drop it on failure.
    std::wstring_view rest(subKey);
    while (!rest.empty()) {
        size_t slash = rest.find(L'\\');
        std::wstring_view name = rest.substr(0, slash);
        if (name.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        if (!name.empty())
            path.parts.emplace_back(name);
        rest = slash == std::wstring_view::npos ? std::wstring_view() : rest.substr(slash + 1);
    }
    return ERROR_SUCCESS;
}

// The base key and subkey of a call as one path.
LONG TargetPath(HKEY hKey, LPCWSTR subKey, KeyPath& path)
{
    LONG status = ResolveKey(hKey, path);
    return status != ERROR_SUCCESS ? status : AppendSubKey(subKey, path);
}

// A handle for path: the predefined root itself for a root, else a new key object.
LONG OpenHandle(const KeyPath& path, PHKEY result)
{
    if (path.parts.empty()) {
        // Indexed by the numeric value of Root, so the order here must follow its enumerators.
        static const HKEY roots[kRootCount] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
                                               HKEY_LOCAL_MACHINE};
        *result = roots[static_cast<size_t>(path.root)];
        return ERROR_SUCCESS;
    }
    HANDLE handle = platform::core::RegisterHandle(std::make_shared<RegistryKeyObject>(path));
    if (handle == nullptr)
        return ERROR_NOT_ENOUGH_MEMORY;
    *result = static_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

// The key a handle names, ERROR_KEY_DELETED when it is gone.
LONG FindKey(RegTree& tree, const KeyPath& path, RegKey*& key)
{
    // The pointer leads into the tree, so it may be used only while the lock under which tree was
    // handed out is held.
    key = tree.Find(path);
    return key != nullptr ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Runs fn(key) under the store's read lock on the key that an open handle names.
template <typename Fn>
LONG ReadOpenKey(HKEY hKey, Fn&& fn)
{
    KeyPath path;
    LONG status = ResolveKey(hKey, path);
    if (status != ERROR_SUCCESS)
        return status;
    // The path is resolved before the lock is taken, but the key is searched for inside it,
    // because the tree may have changed since the handle was opened. fn must not keep the
    // reference it gets beyond its own run.
    return RegistryStore::Instance().Read([&](RegTree& tree) -> LONG {
        RegKey* key = nullptr;
        LONG found = FindKey(tree, path, key);
        return found != ERROR_SUCCESS ? found : fn(*key);
    });
}

// Runs fn(key, changed) under the store's write lock on the key that an open handle names.
template <typename Fn>
LONG WriteOpenKey(HKEY hKey, Fn&& fn)
{
    KeyPath path;
    LONG status = ResolveKey(hKey, path);
    if (status != ERROR_SUCCESS)
        return status;
    // fn has to set changed when it alters the key. If the key is gone, fn does not run and
    // changed stays as it was.
    return RegistryStore::Instance().Write([&](RegTree& tree, bool& changed) -> LONG {
        RegKey* key = nullptr;
        LONG found = FindKey(tree, path, key);
        return found != ERROR_SUCCESS ? found : fn(*key, changed);
    });
}

// NULL and "" both give the empty name, which stands for the key's default value. The result
// points into the caller's string and lives no longer than it.
std::wstring_view ValueName(LPCWSTR name)
{
    return name != nullptr ? std::wstring_view(name) : std::wstring_view();
}

// A value from a caller's data: text types read at most cbData bytes of WCHARs up to a null.
RegValue MakeValue(LPCWSTR name, DWORD type, const BYTE* data, DWORD cbData)
{
    RegValue value;
    value.name = ValueName(name);
    value.type = type;
    if (IsTextType(type)) {
        // Only whole characters count; a partial one at the end of the data is dropped.
        value.text.resize(cbData / sizeof(WCHAR));
        if (!value.text.empty())
            std::memcpy(value.text.data(), data, value.text.size() * sizeof(WCHAR));
        // The string supplies its own terminator, so the count stops even if the caller's data had
        // no null. "ab" passed with its null arrives as three characters and is cut to two;
        // characters after an inner null are lost.
        value.text.resize(std::wcslen(value.text.c_str()));
    } else if (cbData != 0) {
        // The length is not compared with the type: a REG_DWORD given two bytes is stored with two
        // bytes, and the file codec has a form for that.
        value.bytes.assign(data, data + cbData);
    }
    return value;
}

// The caller's image of a value's data: text with its terminating null in WCHARs.
std::vector<BYTE> DataImage(const RegValue& value)
{
    if (!IsTextType(value.type))
        return value.bytes;
    // The extra character stays zero from the fill and is the terminating null. "ab" gives three
    // characters, an empty text gives one.
    std::vector<BYTE> image((value.text.size() + 1) * sizeof(WCHAR), 0);
    std::memcpy(image.data(), value.text.data(), value.text.size() * sizeof(WCHAR));
    return image;
}

// Hands data back with the size rules of the query functions.
LONG CopyData(const std::vector<BYTE>& image, LPBYTE data, LPDWORD cbData)
{
    // With neither pointer the call only tests that the value exists. With cbData alone it reports
    // the size; with both it copies.
    if (cbData == nullptr)
        return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    const auto needed = static_cast<DWORD>(image.size());
    if (data != nullptr) {
        // Nothing is copied into a buffer that is too small; the caller gets the needed size to
        // try again with.
        if (*cbData < needed) {
            *cbData = needed;
            return ERROR_MORE_DATA;
        }
        if (needed != 0)
            std::memcpy(data, image.data(), needed);
    }
    *cbData = needed;
    return ERROR_SUCCESS;
}

// Copies a name into a buffer of *length characters; *length becomes its length without null.
LONG CopyName(std::wstring_view name, LPWSTR buffer, LPDWORD length)
{
    if (buffer == nullptr || length == nullptr)
        return ERROR_INVALID_PARAMETER;
    // The null needs room too, so a name of three characters needs *length to be at least 4.
    // Unlike CopyData, this leaves *length unchanged when the buffer is too small.
    if (*length <= name.size())
        return ERROR_MORE_DATA;
    name.copy(buffer, name.size());
    buffer[name.size()] = L'\0';
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

LONG CreateKey(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (phkResult == nullptr)
        return ERROR_INVALID_PARAMETER;
    KeyPath base;
    LONG status = ResolveKey(hKey, base);
    // The base is kept apart from the full path so that a deleted base key is reported and not
    // silently created again along with the subkey.
    KeyPath path = base;
    if (status == ERROR_SUCCESS)
        status = AppendSubKey(lpSubKey, path);
    if (status != ERROR_SUCCESS)
        return status;
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    status = RegistryStore::Instance().Write([&](RegTree& tree, bool& changed) -> LONG {
        RegKey* key = nullptr;
        LONG found = FindKey(tree, base, key);
        if (found != ERROR_SUCCESS)
            return found;
        // Only the parts after the base are walked. With base "Software" and subkey "App\Ui" the
        // loop runs for parts 1 and 2. An empty subkey skips it, and the result is a second handle
        // to the base key.
        for (size_t i = base.parts.size(); i < path.parts.size(); ++i) {
            bool created = false;
            key = &key->AddSubkey(path.parts[i], &created);
            if (created) {
                changed = true;
                // One new key on the way is enough to report the whole call as a creation.
                disposition = REG_CREATED_NEW_KEY;
            }
        }
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS)
        return status;
    // The handle is made after the write lock is released. If that fails, the keys created above
    // remain and the disposition is not written.
    status = OpenHandle(path, phkResult);
    if (status == ERROR_SUCCESS && lpdwDisposition != nullptr)
        *lpdwDisposition = disposition;
    return status;
}

} // namespace

// Class, options, access rights and security attributes are accepted but have no effect.
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes,
                     PHKEY phkResult, LPDWORD lpdwDisposition)
{
    (void)Reserved, (void)lpClass, (void)dwOptions, (void)samDesired, (void)lpSecurityAttributes;
    return CreateKey(hKey, lpSubKey, phkResult, lpdwDisposition);
}

LONG RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult)
{
    return CreateKey(hKey, lpSubKey, phkResult, nullptr);
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    (void)ulOptions, (void)samDesired;
    if (phkResult == nullptr)
        return ERROR_INVALID_PARAMETER;
    KeyPath path;
    LONG status = TargetPath(hKey, lpSubKey, path);
    if (status != ERROR_SUCCESS)
        return status;
    // The handle is opened after the read lock ends. A key deleted in between still yields a
    // handle, whose later use reports ERROR_KEY_DELETED. The full path is looked up at once, so a
    // deleted base key gives ERROR_FILE_NOT_FOUND here.
    status = RegistryStore::Instance().Read([&](RegTree& tree) -> LONG {
        return tree.Find(path) != nullptr ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    return status != ERROR_SUCCESS ? status : OpenHandle(path, phkResult);
}

LONG RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult)
{
    return RegOpenKeyExW(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LONG RegCloseKey(HKEY hKey)
{
    // Roots have no entry in the handle table, so closing one does nothing and it stays usable.
    if (PredefinedRoot(hKey))
        return ERROR_SUCCESS;
    // The type is checked first, so that a handle to some other kind of object is not removed
    // through this function.
    if (platform::core::LookupHandleAs<RegistryKeyObject>(static_cast<HANDLE>(hKey)) == nullptr)
        return ERROR_INVALID_HANDLE;
    platform::core::UnregisterHandle(static_cast<HANDLE>(hKey));
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData)
{
    (void)Reserved;
    if (lpData == nullptr && cbData != 0)
        return ERROR_NOACCESS;
    // The value is built from the caller's memory before the write lock is taken; under the lock
    // it is only compared and stored.
    const RegValue value = MakeValue(lpValueName, dwType, lpData, cbData);
    return WriteOpenKey(hKey, [&](RegKey& key, bool& changed) -> LONG {
        const RegValue* existing = key.FindValue(value.name);
        // Writing the same data again leaves changed unset, so the call does not count as an edit.
        if (existing == nullptr || !existing->SameData(value)) {
            key.SetValue(value);
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    return ReadOpenKey(hKey, [&](RegKey& key) -> LONG {
        const RegValue* value = key.FindValue(ValueName(lpValueName));
        if (value == nullptr)
            return ERROR_FILE_NOT_FOUND;
        // The type is written before the size check, so a caller whose buffer is too small still
        // learns it.
        if (lpType != nullptr)
            *lpType = value->type;
        return CopyData(DataImage(*value), lpData, lpcbData);
    });
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    return WriteOpenKey(hKey, [&](RegKey& key, bool& changed) -> LONG {
        changed = key.RemoveValue(ValueName(lpValueName));
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                   LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    if (lpReserved != nullptr)
        return ERROR_INVALID_PARAMETER;
    return ReadOpenKey(hKey, [&](RegKey& key) -> LONG {
        // Each call counts from the start of the current subkeys, so adding or deleting keys
        // during an enumeration can shift the indexes.
        if (dwIndex >= key.subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        auto it = key.subkeys.begin();
        std::advance(it, dwIndex);
        // The name goes first: if it does not fit, the class and time outputs stay untouched and
        // the same index can be asked for again.
        LONG copied = CopyName(it->second->name, lpName, lpcchName);
        if (copied != ERROR_SUCCESS)
            return copied;
        // Keys carry no class and no write time here.
        if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0)
            lpClass[0] = L'\0';
        if (lpcchClass != nullptr)
            *lpcchClass = 0;
        if (lpftLastWriteTime != nullptr)
            *lpftLastWriteTime = FILETIME{};
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    return ReadOpenKey(hKey, [&](RegKey& key) -> LONG {
        if (dwIndex >= key.values.size())
            return ERROR_NO_MORE_ITEMS;
        const RegValue& value = key.values[dwIndex];
        // Name and data have separate buffers. When the name fits but the data does not, name and
        // type are already written by the time ERROR_MORE_DATA is returned.
        LONG copied = CopyName(value.name, lpValueName, lpcchValueName);
        if (copied != ERROR_SUCCESS)
            return copied;
        if (lpType != nullptr)
            *lpType = value.type;
        return CopyData(DataImage(value), lpData, lpcbData);
    });
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    // NULL is refused, but "" passes and names the key of hKey itself.
    if (lpSubKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    KeyPath path;
    LONG status = TargetPath(hKey, lpSubKey, path);
    if (status != ERROR_SUCCESS)
        return status;
    if (path.parts.empty())
        return ERROR_ACCESS_DENIED; // a root cannot be deleted
    return RegistryStore::Instance().Write([&](RegTree& tree, bool& changed) -> LONG {
        // Removal goes through the parent: for "Software\App" the parent path is "Software" and
        // the last part is "App". The check for a root above guarantees that there is a last part
        // to split off.
        KeyPath parentPath{path.root, {path.parts.begin(), path.parts.end() - 1}};
        RegKey* parent = tree.Find(parentPath);
        RegKey* key = parent != nullptr ? parent->FindSubkey(path.parts.back()) : nullptr;
        if (key == nullptr)
            return ERROR_FILE_NOT_FOUND;
        // Only a key without subkeys can be deleted, so callers must work from the leaves up.
        // Values do not prevent it.
        if (!key->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        changed = parent->RemoveSubkey(path.parts.back());
        return ERROR_SUCCESS;
    });
}

LONG RegSetValueW(HKEY hKey, LPCWSTR lpSubKey, DWORD dwType, LPCWSTR lpData, DWORD cbData)
{
    (void)cbData;
    if (dwType != REG_SZ || lpData == nullptr)
        return ERROR_INVALID_PARAMETER;
    HKEY key = nullptr;
    // This gives a handle of its own even for an empty subkey, or the root itself, so closing it
    // below does not close the caller's hKey.
    LONG status = RegCreateKeyW(hKey, lpSubKey, &key);
    if (status != ERROR_SUCCESS)
        return status;
    // The size is measured from the text, terminating null included; the caller's cbData is
    // ignored.
    const auto size = static_cast<DWORD>((std::wcslen(lpData) + 1) * sizeof(WCHAR));
    status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData), size);
    RegCloseKey(key);
    return status;
}

LONG RegQueryValueW(HKEY hKey, LPCWSTR lpSubKey, LPWSTR lpData, PLONG lpcbData)
{
    if (lpData != nullptr && lpcbData == nullptr)
        return ERROR_INVALID_PARAMETER;
    KeyPath path;
    LONG status = TargetPath(hKey, lpSubKey, path);
    if (status != ERROR_SUCCESS)
        return status;
    return RegistryStore::Instance().Read([&](RegTree& tree) -> LONG {
        RegKey* key = tree.Find(path);
        if (key == nullptr)
            return ERROR_FILE_NOT_FOUND;
        const RegValue* value = key->FindValue(L"");
        // This function returns text only, so a default value of another type is an error, while a
        // missing one reads as an empty string.
        if (value != nullptr && !IsTextType(value->type))
            return ERROR_INVALID_DATA;
        std::vector<BYTE> image =
            DataImage(value != nullptr ? *value : RegValue{L"", REG_SZ, L"", {}});
        // The caller's size is signed. Zero or less counts as no room, because a negative number
        // converted directly would become a huge size.
        DWORD size = lpcbData != nullptr && *lpcbData > 0 ? static_cast<DWORD>(*lpcbData) : 0;
        LONG copied = CopyData(image, reinterpret_cast<LPBYTE>(lpData),
                               lpcbData != nullptr ? &size : nullptr);
        // Written back on ERROR_MORE_DATA as well, so that the caller learns the size it needs.
        if (lpcbData != nullptr)
            *lpcbData = static_cast<LONG>(size);
        return copied;
    });
}
