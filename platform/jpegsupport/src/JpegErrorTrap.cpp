// The libjpeg error trap: the standard manager with a fatal-error handler that jumps back.
#include "jpegsupport/JpegErrorTrap.h"

namespace platform::jpegsupport {

jpeg_error_mgr* InstallErrorTrap(JpegErrorTrap* trap)
{
    jpeg_error_mgr* manager = jpeg_std_error(&trap->manager);
    manager->error_exit = JumpToErrorTrap;
    return manager;
}

void JumpToErrorTrap(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(cinfo->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

} // namespace platform::jpegsupport
