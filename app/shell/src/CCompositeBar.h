// CCompositeBar: the main frame's second docking bar, a tab window (id 39321) with three
// pages: the picture list ("图像列表", 47037), the camera list ("设备列表", 47066) and the list
// of exported files ("文件列表", 47112).
//
// The main frame creates the bar (Create with title string 47038, id 2454) and docks it; the
// view reaches the three lists through the accessors (the picture list at its initial update
// and whenever it opens a file, the camera list at its initial update and on a device change,
// the file list after exports).
// Ownership: a member of the main frame; the tab window and the three lists are members of the
// bar and are destroyed with it.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CDeviceTree.h"
#include "CExportFileList.h"
#include "CPictureListCtrl.h"

#include "guitk/CGuiControlBar.h"
#include "guitk/CGuiTabWnd.h"

class CCompositeBar : public CGuiControlBar {
    DECLARE_DYNAMIC(CCompositeBar)
public:
    // Control ids of the bar's children (the picture and file lists share theirs).
    static constexpr UINT kTabId = 39321;
    static constexpr UINT kDeviceTreeId = 2;
    static constexpr UINT kListId = 4097;
    // The tab window's icons: bitmap 131 cut 16 pixels wide.
    static constexpr UINT kTabBitmapId = 131;
    // The pages in tab order.
    enum Page { PAGE_PICTURES = 0, PAGE_DEVICES = 1, PAGE_FILES = 2 };

    CCompositeBar();
    ~CCompositeBar() override;

    // The bar's creation: the kit bar, the tab window, the three lists and the tabs.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // Passes the style on to the tab window, takes the style's face colour and repaints.
    void StyleDispl(DWORD dwDsp = GUISTYLE_FLAT) override;

    CPictureListCtrl& GetPictureList() { return m_wndPictureList; }
    CDeviceTree& GetDeviceTree() { return m_wndDeviceTree; }
    CExportFileList& GetExportFileList() { return m_wndFileList; }
    CGuiTabWnd& GetTabWnd() { return m_wndTab; }

private:
    CGuiTabWnd m_wndTab;
    CDeviceTree m_wndDeviceTree;
    CPictureListCtrl m_wndPictureList;
    CExportFileList m_wndFileList;
};
