// CDeviceTree: the camera list of the composite bar, a tree control with one root per camera
// kind (DirectShow, USB CMOS, CCD, GigE, UVC, captioned by strings 47073, 47074, 47075, 47114
// and 47115). The view fills it at its initial update, one kind after the other, then asks for
// the default camera; a double-click on a camera stores its kind and position and, when that
// choice is new, sends WM_DEVICECHOSEN to the main frame's active view, which reads the
// selection back.
//
// The camera front end owns this class; the composite bar holds one as a member and creates
// its window as a child of its tab window (control id 2).
// Thread context: bound to the user-interface thread.
#pragma once

#include "CameraTypes.h"

#include "mfc/CString.h"
#include "mfc/CTreeCtrl.h"

#include <vector>

class CDeviceTree : public CTreeCtrl {
public:
    // Loads the five root captions from the resource module's string table.
    CDeviceTree();
    ~CDeviceTree() override;

    // Creates the tree window and inserts the five roots in kind order, each at the end of the
    // root level. (A tree control's creation messages reach only the control's own procedure,
    // so the roots are inserted here rather than in a WM_CREATE handler.)
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // For kinds 1 to 5: appends the entry to the kind's list and inserts "n. name" as the last
    // child of the kind's root, n being the list's new size. Any other kind is ignored.
    void AddDevice(const CameraDeviceEntry& entry, CameraKind nKind);
    // Expands every root item that has children.
    void ExpandAll();
    // Expands the roots, selects device 0 of the first kind (in the order 1 to 5) that has
    // devices, and deletes the roots of the kinds without devices. With no device at all the
    // selection is kind CAMERA_KIND_NONE, index -1.
    void SelectDefaultDevice();
    // The kind of the selected device, CAMERA_KIND_NONE when none.
    CameraKind GetSelectedKind() const { return m_nSelectedKind; }
    // The selected position within its kind's list, -1 when none.
    int GetSelectedIndex() const { return m_nSelected; }
    // A copy of the selected entry; an entry with an empty name when nothing is selected or the
    // position lies outside the kind's list.
    CameraDeviceEntry GetSelectedDevice() const;
    // The caption of a kind's root (1 to 5); empty for other kinds.
    CString GetRootCaption(CameraKind nKind) const;

protected:
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    // Keeps the chosen camera as the caret item and gives the tree the keyboard focus.
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    DECLARE_MESSAGE_MAP()

private:
    static constexpr int kKinds = 6; // indexed by CameraKind; entry 0 unused

    static bool IsListedKind(int nKind) { return nKind >= CAMERA_KIND_DSHOW && nKind < kKinds; }
    // The kind whose caption is strCaption (exact, case-sensitive); CAMERA_KIND_NONE for none.
    CameraKind KindOfCaption(const CString& strCaption) const;
    // The number of siblings before hItem.
    int PositionOf(HTREEITEM hItem) const;

    CString m_strCaptions[kKinds];
    HTREEITEM m_hRoots[kKinds] = {};
    std::vector<CameraDeviceEntry> m_devices[kKinds];
    CameraKind m_nSelectedKind = CAMERA_KIND_NONE;
    int m_nSelected = -1;
};
