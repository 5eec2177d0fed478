// Fuzz target: the registry file's text. What a read keeps, written again and read back, must
// give the same text: nothing the reader accepts is lost or changed by a save.
#include "registry/RegistryCodec.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace platform::core::registry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegTree tree;
    DecodeRegistry(std::string_view(reinterpret_cast<const char*>(data), size), tree);
    const std::string written = EncodeRegistry(tree);
    RegTree again;
    if (!DecodeRegistry(written, again))
        __builtin_trap(); // a file the program wrote does not read
    if (EncodeRegistry(again) != written)
        __builtin_trap(); // or reads to other keys and values
    return 0;
}
