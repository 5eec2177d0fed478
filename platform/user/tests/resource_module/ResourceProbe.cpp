// A resource module whose table the tests replace, to hand the loader malformed tables.
#include <cstddef>

extern "C" {
const unsigned char* ScopyraResourceTable(size_t* size);
void ResourceProbeSetTable(const unsigned char* table, size_t size);
}

namespace {

const unsigned char* g_table = nullptr;
size_t g_size = 0;

} // namespace

const unsigned char* ScopyraResourceTable(size_t* size)
{
    *size = g_size;
    return g_table;
}

void ResourceProbeSetTable(const unsigned char* table, size_t size)
{
    g_table = table;
    g_size = size;
}
