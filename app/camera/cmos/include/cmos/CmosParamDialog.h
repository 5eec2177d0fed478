// The parameter dialog as the USB CMOS camera object sees it: it fills a CmosDialogInput, runs
// the dialog modally and reads back the values as they are now and as they were at open, and
// the parameter-file indices the dialog left. The camera gets its dialog from a factory, so
// that tests can answer it with a double; the default factory builds CCmosParamDlg.
// Thread context: bound to the user-interface thread.
#pragma once

#include "cmos/CmosParamValues.h"

#include "win32/types.h"

#include <functional>
#include <memory>

class CWnd;

namespace cmos {

class ICmosParamDialog {
public:
    virtual ~ICmosParamDialog() = default;
    // Runs the dialog modally over pParent with the camera's values; IDOK or IDCANCEL.
    virtual INT_PTR Run(const CmosDialogInput& input, CWnd* pParent) = 0;
    // The values after the run, and the values the dialog saved at open.
    virtual CmosDialogValues GetValues() const = 0;
    virtual CmosDialogValues GetOpenValues() const = 0;
    // The set saved in the parameter-file dialog during the run; -1 none.
    virtual int GetChosenParamFileIndex() const = 0;
    // The current set as the parameter-file dialog left it, else as passed in.
    virtual int GetParamFileIndex() const = 0;
};

using CmosParamDialogFactory = std::function<std::unique_ptr<ICmosParamDialog>()>;

// The factory every new camera object starts with; null when no dialog is built in.
CmosParamDialogFactory DefaultParamDialogFactory();

} // namespace cmos
