// The camera tree: roots per camera kind, the numbered camera items and the user's choice.
#include "CDeviceTree.h"

#include "LumivueMessages.h"

#include "mfc/CFrameWnd.h"
#include "mfc/CView.h"
#include "mfc/CWinThread.h"
#include "mfc/MessageMapEntries.h"

namespace {

// The string ids of the root captions, by CameraKind.
constexpr UINT kCaptionIds[] = {0, 47073, 47074, 47075, 47114, 47115};

} // namespace

BEGIN_MESSAGE_MAP(CDeviceTree, CTreeCtrl)
ON_WM_WINDOWPOSCHANGED()
ON_NOTIFY_REFLECT(NM_DBLCLK, &CDeviceTree::OnDblClk)
END_MESSAGE_MAP()

CDeviceTree::CDeviceTree()
{
    // Entry 0 stays empty, as kind 0 has no root. The captions must be loaded before Create
    // inserts the roots, and KindOfCaption later finds a root's kind by these same texts, so they
    // have to differ from each other.
    for (int nKind = CAMERA_KIND_DSHOW; nKind < kKinds; ++nKind)
        m_strCaptions[nKind].LoadString(kCaptionIds[nKind]);
}

CDeviceTree::~CDeviceTree() = default;

BOOL CDeviceTree::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CTreeCtrl::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    for (int nKind = CAMERA_KIND_DSHOW; nKind < kKinds; ++nKind)
        m_hRoots[nKind] = InsertItem(m_strCaptions[nKind], TVI_ROOT, TVI_LAST);
    return TRUE;
}

void CDeviceTree::AddDevice(const CameraDeviceEntry& entry, CameraKind nKind)
{
    if (!IsListedKind(nKind))
        return;
    std::vector<CameraDeviceEntry>& devices = m_devices[nKind];
    // The entry is stored before the text is made, so the size is already the new item's number:
    // the first camera becomes "1. name". Items and entries are appended in the same order, which
    // lets a position in the tree serve as an index into the list.
    devices.push_back(entry);
    CString strItem;
    strItem.Format(L"%d. ", static_cast<int>(devices.size()));
    strItem += entry.friendlyName;
    // After SelectDefaultDevice a kind may have lost its root; the entry is then stored without an
    // item.
    if (m_hRoots[nKind])
        InsertItem(strItem, m_hRoots[nKind], TVI_LAST);
}

void CDeviceTree::ExpandAll()
{
    for (HTREEITEM hRoot : m_hRoots)
        if (hRoot && ItemHasChildren(hRoot))
            Expand(hRoot, TVE_EXPAND);
}

void CDeviceTree::SelectDefaultDevice()
{
    ExpandAll();
    m_nSelectedKind = CAMERA_KIND_NONE;
    m_nSelected = -1;
    for (int nKind = CAMERA_KIND_DSHOW; nKind < kKinds; ++nKind) {
        if (!m_devices[nKind].empty()) {
            m_nSelectedKind = static_cast<CameraKind>(nKind);
            m_nSelected = 0;
            break;
        }
    }
    for (int nKind = CAMERA_KIND_DSHOW; nKind < kKinds; ++nKind) {
        if (m_devices[nKind].empty() && m_hRoots[nKind]) {
            DeleteItem(m_hRoots[nKind]);
            // The handle is dead once the item is deleted; null is what the other methods test
            // before they use a root.
            m_hRoots[nKind] = nullptr;
        }
    }
}

CameraDeviceEntry CDeviceTree::GetSelectedDevice() const
{
    if (!IsListedKind(m_nSelectedKind) || m_nSelected < 0)
        return CameraDeviceEntry();
    const std::vector<CameraDeviceEntry>& devices = m_devices[m_nSelectedKind];
    // Compared as unsigned, which is sound because negative positions have been turned away above.
    if (static_cast<size_t>(m_nSelected) >= devices.size())
        return CameraDeviceEntry();
    return devices[static_cast<size_t>(m_nSelected)];
}

CString CDeviceTree::GetRootCaption(CameraKind nKind) const
{
    return IsListedKind(nKind) ? m_strCaptions[nKind] : CString();
}

CameraKind CDeviceTree::KindOfCaption(const CString& strCaption) const
{
    for (int nKind = CAMERA_KIND_DSHOW; nKind < kKinds; ++nKind)
        if (m_strCaptions[nKind] == strCaption)
            return static_cast<CameraKind>(nKind);
    return CAMERA_KIND_NONE;
}

// Counts back to the first sibling, so the first camera has position 0 although its text says
// "1.".
int CDeviceTree::PositionOf(HTREEITEM hItem) const
{
    int nPosition = 0;
    for (HTREEITEM hPrevious = GetPrevSiblingItem(hItem); hPrevious;
         hPrevious = GetPrevSiblingItem(hPrevious))
        ++nPosition;
    return nPosition;
}

// A double-click on a camera item chooses it; roots and items under a foreign parent do
// nothing. Choosing the camera that is already chosen sends nothing either.
void CDeviceTree::OnDblClk(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    // Takes the caret item rather than the point that was clicked.
    HTREEITEM hItem = GetSelectedItem();
    HTREEITEM hParent = hItem ? GetParentItem(hItem) : nullptr;
    if (!hParent)
        return;
    const CameraKind nKind = KindOfCaption(GetItemText(hParent));
    if (nKind == CAMERA_KIND_NONE)
        return;
    *pResult = 0;
    const int nIndex = PositionOf(hItem);
    // Position and kind are both compared: going from the first CMOS camera to the first UVC
    // camera keeps position 0 but is a new choice.
    const bool bNewChoice = nIndex != m_nSelected || nKind != m_nSelectedKind;
    m_nSelectedKind = nKind;
    if (!bNewChoice)
        return;
    // Kind and position must both be stored before the message goes out, because SendMessage
    // returns only after the view has handled it and the view reads the selection back meanwhile.
    m_nSelected = nIndex;
    auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    if (pView && pView->m_hWnd)
        pView->SendMessage(WM_DEVICECHOSEN);
}

void CDeviceTree::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CTreeCtrl::OnWindowPosChanged(lpwndpos);
    if (!IsListedKind(m_nSelectedKind) || m_nSelected < 0 || !m_hRoots[m_nSelectedKind])
        return;
    HTREEITEM hItem = GetChildItem(m_hRoots[m_nSelectedKind]);
    // Walks m_nSelected siblings on from the first child, the reverse of PositionOf.
    for (int i = 0; hItem && i < m_nSelected; ++i)
        hItem = GetNextSiblingItem(hItem);
    if (!hItem)
        return;
    SelectItem(hItem);
    SetFocus();
}
