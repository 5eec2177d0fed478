// The error trap of libjpeg calls. libjpeg reports a fatal error by calling error_exit, which
// must not return: the trap's handler jumps back to the setjmp point of the caller, which then
// releases libjpeg's state and fails. The frames between that point and libjpeg must hold only
// trivially destructible objects, since the jump skips destructors.
//
//     JpegErrorTrap trap;
//     cinfo.err = InstallErrorTrap(&trap);
//     if (setjmp(trap.jump)) { jpeg_destroy_compress(&cinfo); return false; }
//
// A caller that reports the error first installs its own error_exit, which ends by calling
// JumpToErrorTrap; one that keeps more state puts the trap first in its own record.
#pragma once

#include "jpegsupport/JpegLib.h"

#include <csetjmp>

namespace platform::jpegsupport {

struct JpegErrorTrap {
    jpeg_error_mgr manager; // first: cinfo->err points here
    std::jmp_buf jump;
};

// libjpeg's standard error manager in trap->manager with error_exit = JumpToErrorTrap; returns
// the manager for cinfo.err.
jpeg_error_mgr* InstallErrorTrap(JpegErrorTrap* trap);
// Jumps to the trap whose manager cinfo->err is.
[[noreturn]] void JumpToErrorTrap(j_common_ptr cinfo);
// An output_message that prints nothing.
void IgnoreMessage(j_common_ptr cinfo);

} // namespace platform::jpegsupport
