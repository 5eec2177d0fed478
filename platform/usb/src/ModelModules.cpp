// Loading the device model modules by name.
#include "ModelModules.h"

#include "win32/module.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace platform::usb {
namespace {

std::mutex g_lock;

std::map<std::wstring, ModelEntry>& Entries()
{
    static auto* entries = new std::map<std::wstring, ModelEntry>; // lives to process end
    return *entries;
}

// The module's entry point, loading the module on first use; null when it is missing.
ModelEntry EntryOf(const std::wstring& module)
{
    std::lock_guard lock(g_lock);
    auto it = Entries().find(module);
    if (it != Entries().end()) {
        return it->second;
    }
    ModelEntry entry = nullptr;
    if (HMODULE handle = LoadLibraryW((module + L".dll").c_str())) {
        entry = reinterpret_cast<ModelEntry>(GetProcAddress(handle, kModelEntryName));
    }
    Entries().emplace(module, entry);
    return entry;
}

} // namespace

std::shared_ptr<SimFunction> MakeModelFunction(SimCameraConfig* config)
{
    ModelEntry entry = EntryOf(config->model);
    if (entry == nullptr) {
        std::fprintf(stderr, "usb: no device model module \"%ls\"\n", config->model.c_str());
        return nullptr;
    }
    std::shared_ptr<SimFunction> function(entry(config));
    if (!function) {
        std::fprintf(stderr, "usb: the model \"%ls\" cannot make camera %04X:%04X\n",
                     config->model.c_str(), unsigned(config->vendorId),
                     unsigned(config->productId));
    }
    return function;
}

} // namespace platform::usb
