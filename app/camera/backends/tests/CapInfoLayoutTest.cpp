// The stand-in CCD library's capture record has the layout of the record Lumivue passes:
// checked when the test program is compiled.
#include "chargelynx/Chargelynx.h"
#include "pixlynx/CapInfo.h"

#include <cstddef>

namespace {

#define LUMIVUE_SAME_FIELD(field)                                                                  \
    static_assert(offsetof(CapInfo, field) == offsetof(CcdCapInfo, field) &&                       \
                      sizeof(CapInfo::field) == sizeof(CcdCapInfo::field),                         \
                  #field " differs")
LUMIVUE_SAME_FIELD(Buffer);
LUMIVUE_SAME_FIELD(Height);
LUMIVUE_SAME_FIELD(Width);
LUMIVUE_SAME_FIELD(HOff);
LUMIVUE_SAME_FIELD(VOff);
LUMIVUE_SAME_FIELD(Exposure);
LUMIVUE_SAME_FIELD(Gain);
LUMIVUE_SAME_FIELD(Control);
LUMIVUE_SAME_FIELD(Reserved);
static_assert(sizeof(CapInfo) == sizeof(CcdCapInfo));
#undef LUMIVUE_SAME_FIELD

} // namespace
