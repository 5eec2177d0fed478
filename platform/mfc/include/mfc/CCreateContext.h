// CCreateContext: what a frame and its views are created with, handed down through the
// creation parameters of the frame's window to the views it creates.
#pragma once

#include "win32/types.h"

struct CRuntimeClass;
class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;  // the view to create, NULL for none
    CDocument* m_pCurrentDoc = nullptr;        // the document the new views show
    CDocTemplate* m_pNewDocTemplate = nullptr; // the template creating a new frame
    CView* m_pLastView = nullptr;              // a view of the document to copy from
    CFrameWnd* m_pCurrentFrame = nullptr;      // the frame the new one is copied from
};
