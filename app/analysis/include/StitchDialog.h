// The stitching dialog as the view opens it: modal, without parent, created and destroyed for
// the call. The program links the body from lumivue_analysis; the tests link the recording
// double.
// Thread context: bound to the user-interface thread.
#pragma once

namespace stitchdialog {

void RunImageStitching();

} // namespace stitchdialog
