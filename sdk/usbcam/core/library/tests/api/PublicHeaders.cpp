// Pixlynx's public headers compile on their own: this file sees only the include folder of
// pixlynx_api and the platform's base types, so a public header that reached into one of the
// library's parts would fail the build here.
#include "pixlynx/Pixlynx.h"

#include "pixlynx/CapInfo.h"

static_assert(sizeof(CapInfo::Gain) == 3 && sizeof(CapInfo::Reserved) == 8);
static_assert(PIXLYNX_NAME_CHARS == 256);
