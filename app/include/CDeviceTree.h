// CDeviceTree: the camera list of the composite bar, a tree control with one root per camera
// kind (DirectShow, USB CMOS, CCD, GigE, UVC, from strings 47073, 47074, 47075, 47114 and
// 47115). The view fills it at its initial update and reads the selection; a double-click on a
// device stores its kind and entry and sends WM_DEVICECHOSEN to the active view.
//
// The camera front end owns this class; the composite bar holds one as a member and creates
// its window as a child of its tab window (control id 2).
// Thread context: bound to the user-interface thread.
#pragma once

#include "CameraTypes.h"

#include "mfc/CTreeCtrl.h"

#include <vector>

class CDeviceTree : public CTreeCtrl {
public:
    CDeviceTree();
    ~CDeviceTree() override;

    // Creates the tree window and inserts the five roots.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Appends the entry under the root of that kind (1 to 5), shown as "%d. " + name with
    // nNumber; other kinds are ignored.
    void AddDevice(const CameraDeviceEntry& entry, CameraKind nKind, int nNumber);
    // Selects device 0 of the first kind, in the order 1 to 5, that has devices.
    void SelectDefaultDevice();
    // The kind of the selected device, CAMERA_KIND_NONE when none.
    CameraKind GetSelectedKind() const;
    // A copy of the selected entry; an empty name when none.
    CameraDeviceEntry GetSelectedDevice() const;

private:
    std::vector<CameraDeviceEntry> m_devices[6]; // by CameraKind
    CameraKind m_nSelectedKind = CAMERA_KIND_NONE;
    int m_nSelected = -1;
};
