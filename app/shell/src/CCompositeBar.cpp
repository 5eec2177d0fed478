// The composite bar: its tab window with the picture list, the camera list and the file list.
#include "CCompositeBar.h"

#include "AppStrings.h"

IMPLEMENT_DYNAMIC(CCompositeBar, CGuiControlBar)

namespace {

constexpr UINT kIdsPictureTab = 47037; // 图像列表
constexpr UINT kIdsDeviceTab = 47066;  // 设备列表
constexpr UINT kIdsFileTab = 47112;    // 文件列表
constexpr COLORREF kTabIconMask = 255;

} // namespace

CCompositeBar::CCompositeBar() = default;

CCompositeBar::~CCompositeBar() = default;

int CCompositeBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGuiControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    const CRect rectEmpty(0, 0, 0, 0);
    if (!m_wndTab.Create(WS_VISIBLE | WS_CHILD, rectEmpty, this, kTabId))
        return -1;
    const DWORD dwTreeStyle =
        WS_CHILD | WS_VISIBLE | TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS;
    if (!m_wndDeviceTree.Create(dwTreeStyle, rectEmpty, &m_wndTab, kDeviceTreeId))
        return -1;
    if (!m_wndPictureList.Create(WS_CHILD | WS_VISIBLE, rectEmpty, &m_wndTab, kListId))
        return -1;
    if (!m_wndFileList.Create(WS_CHILD | WS_VISIBLE, rectEmpty, &m_wndTab, kListId))
        return -1;
    // The tabs carry no icons; a missing bitmap only leaves the image list empty.
    m_wndTab.SetImageList(kTabBitmapId, 16, 5, kTabIconMask);
    m_wndTab.Addtab(&m_wndPictureList, appcore::LoadAppString(kIdsPictureTab), -1);
    m_wndTab.Addtab(&m_wndDeviceTree, appcore::LoadAppString(kIdsDeviceTab), -1);
    m_wndTab.Addtab(&m_wndFileList, appcore::LoadAppString(kIdsFileTab), -1);
    return 0;
}

void CCompositeBar::StyleDispl(DWORD dwDsp)
{
    m_wndTab.StyleDispl(dwDsp);
    CGuiControlBar::StyleDispl(dwDsp);
}
