// The window side of the class library in one include: application and threads, windows and
// message maps, command UI, dialogs and data exchange, controls, menus, image lists, and the
// drawing classes.
#pragma once

#include "mfc/AfxMessageBox.h"
#include "mfc/CCmdTarget.h"
#include "mfc/CCmdUI.h"
#include "mfc/CCommonControls.h"
#include "mfc/CControls.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "mfc/CDialog.h"
#include "mfc/CGdiObject.h"
#include "mfc/CGeometry.h"
#include "mfc/CImageList.h"
#include "mfc/CListCtrl.h"
#include "mfc/CMenu.h"
#include "mfc/CTreeCtrl.h"
#include "mfc/CUserException.h"
#include "mfc/CWinApp.h"
#include "mfc/CWinThread.h"
#include "mfc/CWindowDCs.h"
#include "mfc/CWnd.h"
