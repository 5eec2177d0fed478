// CGuiMenuBar: the kit frame's menu bar: the frame's menu as a bar of titles (see CMenuBar),
// painted in the kit's face colour, dockable at the top like a tool bar.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "guitk/GuiDrawLayer.h"

#include "mfc/CMenuBar.h"

class CGuiMenuBar : public CMenuBar {
    DECLARE_DYNAMIC(CGuiMenuBar)
public:
    CGuiMenuBar();
    ~CGuiMenuBar() override;

    virtual void StyleDispl(DWORD dwDsp = GUISTYLE_FLAT);
    DWORD GetStyleDispl() const { return m_StyleDisplay; }

protected:
    afx_msg void OnPaint();

    DWORD m_StyleDisplay;

    DECLARE_MESSAGE_MAP()
};
