// CMeasureResultBar: the docking bar of measured values. A work tab (id 124) carries one page,
// "图像测量结果" (string 47036): a report-view list with one row per measurement object: its
// name and its length, width, height, perimeter, radius, area and angle in the calibrated unit.
//
// Rows are inserted at the top, so a full refresh shows the objects in the reverse order of
// the canvas's list and a newly completed object appears first. Lengths are scaled by the
// object's units per pixel, areas by its square, angles never; every number is printed in
// fixed-point notation with the object's number of decimals.
//
// The main frame creates the bar (Create with title string 47035, id 2453) and docks it; each
// image canvas keeps a borrowed pointer to it and refreshes it when its objects change.
// Ownership: a member of the main frame; the tab window and the list are members of the bar.
// Thread context: bound to the user-interface thread.
#pragma once

#include "canvas/IResultList.h"

#include "guitk/CGuiControlBar.h"
#include "guitk/CGuiTabWnd.h"

#include "mfc/CList.h"
#include "mfc/CListCtrl.h"
#include "mfc/CString.h"

class CCLObject;

class CMeasureResultBar : public CGuiControlBar, public canvas::IResultList {
    DECLARE_DYNAMIC(CMeasureResultBar)
public:
    // Control ids of the bar's children.
    static constexpr UINT kTabId = 124;
    static constexpr UINT kListId = 0;
    // Columns of the result list.
    enum Column {
        COL_BLANK = 0,
        COL_NAME,
        COL_LENGTH,
        COL_WIDTH,
        COL_HEIGHT,
        COL_PERIMETER,
        COL_RADIUS,
        COL_AREA,
        COL_ANGLE,
        COL_COUNT
    };

    CMeasureResultBar();
    ~CMeasureResultBar() override;

    // The bar's creation: the kit bar, then the tab window, the list page and its columns.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // Passes the style on to the tab window, takes the style's face colour and repaints.
    void StyleDispl(DWORD dwDsp = GUISTYLE_FLAT) override;

    // Adds the object's row at the top (and, for a point-to-line set, a row for each of its
    // distances above it). Objects of unlisted types get no row; a null pointer does nothing.
    void AddResult(CCLObject* pObject) override;
    // Empties the table and adds one row per object (CCLObject*), walking the list from its
    // head.
    void SetResults(const CObList& objects) override;

    CListCtrl& GetResultList() { return m_wndList; }
    CGuiWorkTab& GetTabWnd() { return m_wndTab; }

private:
    void InsertColumns();

    CGuiWorkTab m_wndTab;
    CListCtrl m_wndList;
};
