// CLumivueView: the view of Lumivue's single-document template, as far as the start-up needs
// it: it fills the frame's client area with the program's name, and takes the command lines
// handed over by WM_COPYDATA (from the start-up and, through the main frame, from a second
// instance). A record whose size matches its text and whose reduced path names a measurement
// file (".qmmk") is kept as a measurement file to open and listed in the view; any other record
// is ignored. Canvases, cameras and the commands come with the full view, which opens those
// files in canvases.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CView.h"

#include <vector>

class CLumivueView : public CView {
    DECLARE_DYNCREATE(CLumivueView)
public:
    CLumivueView();
    ~CLumivueView() override;

    void OnDraw(CDC* pDC) override;

    // The measurement files handed over so far, oldest first.
    const std::vector<CString>& GetMeasurementFiles() const { return m_measurementFiles; }

protected:
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> m_measurementFiles;
};
