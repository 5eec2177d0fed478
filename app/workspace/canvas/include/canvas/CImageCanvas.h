// CImageCanvas: one picture with everything drawn on it (measurement objects, tool
// prototypes, zoom and scroll state, the two memory DCs, selection, operation history, counting
// object, calibration and drawing defaults).
//
// Coordinates, for every member:
// - window coordinates: client pixels of the view the canvas paints into;
// - zoomed-picture coordinates: picture pixels times `zoom`, (0, 0) at the picture's top-left
//   corner; a window point (x, y) maps to (x - centerX + scrollX, y - centerY + scrollY);
// - picture coordinates: zoomed-picture coordinates divided by `zoom`; the objects keep their
//   geometry in these and are drawn with `zoom` and the offset (scrollX - centerX,
//   scrollY - centerY), which puts picture point p at p * zoom - offset in the back buffer.
//
// `pictureDC` holds the picture at its own size; `backDC` (screen-sized, allocated once per
// picture load) receives the zoomed visible part, then the objects and overlays, and is copied
// to the window. Zoom stays within [kMinZoom, kMaxZoom]: a zoom command that would leave the
// range sets the bound instead.
//
// Ownership: the view creates and deletes the canvas. The canvas owns its picture, its objects,
// its counter kinds and its counting object; the ruler, DXF overlay, crosshair painter and result
// table (resultBar) are borrowed and never deleted. Without a window every operation that draws or
// changes the picture is a no-op. Bound to the user-interface thread.
#pragma once

#include "CCENcircle.h"
#include "CCLAngle.h"
#include "CCLAngle4Point.h"
#include "CCLArrow.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
#include "CCLCircle_T.h"
#include "CCLCurve.h"
#include "CCLEllipse.h"
#include "CCLLine.h"
#include "CCLParallel.h"
#include "CCLPolygon.h"
#include "CCLPsToLine.h"
#include "CCLRectangle.h"
#include "CCLText.h"
#include "CCL_BiaoChi.h"
#include "CCL_CountCircle.h"
#include "CCL_CountDiamond.h"
#include "CCL_CountRect.h"
#include "CCL_Scale.h"
#include "CDCcircle.h"
#include "CLObjectType.h"
#include "COfficeExporter.h"
#include "CPictureProcessor.h"
#include "IniSettings.h"

#include <cstddef>

#include "canvas/CSelectionWindow.h"
#include "canvas/CanvasDialogs.h"
#include "canvas/IResultList.h"

#include "store/CHistoryStore.h"
#include "store/CounterKind.h"
#include "store/SerialCounters.h"

#include "mfc/CCmdTarget.h"
#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CGeometry.h"
#include "mfc/CList.h"
#include "mfc/CString.h"
#include "win32/message.h"

#include <memory>
#include <utility>
#include <vector>

class CArchive;
class CCrosshairPainter;
class CDxfOverlay;
class CIMGCount;
class CMeasuringRuler;
class CWnd;
class CxImage;

namespace canvas {

// Zoom bounds of every zoom command and of the calibrated print scale.
inline constexpr float kMinZoom = 0.01f;
inline constexpr float kMaxZoom = 100.0f;
// ZoomIn and ZoomOut factors (single precision; 0.9090909f has the bits 0x3F68BA2E).
inline constexpr float kZoomInFactor = 1.1f;
inline constexpr float kZoomOutFactor = 0.9090909f;
// Fill of the back buffer around the picture.
inline constexpr COLORREF kBackgroundColor = 0xC0C0C0;

// The options of the application object that the export entries read, with the export folder
// (ending in '/'). The view fills them before each export.
struct ExportOptions {
    BOOL m_bExportExcelPic = FALSE;
    BOOL m_bExportExcelOne = FALSE;
    BOOL m_bExportExcelOneDefault = FALSE;
    CString m_strExportExcelOneFile;
    BOOL m_bExportWordPicAutoSize = FALSE;
    CString exportFolder;
};

// Local time of the export file names; tests replace it.
typedef SYSTEMTIME (*LocalTimeSource)();
void SetLocalTimeSourceForTesting(LocalTimeSource source);

// How the first GetExcelVersion call of a program run learns the installed version: true with
// the version text, false when the automation object cannot be created. Installed by the
// Office export; without one the version stays "11.0".
typedef bool (*ExcelVersionProbe)(CString* pVersion);
void SetExcelVersionProbe(ExcelVersionProbe probe);
// Forgets the kept version, so that the next call probes again (tests only).
void ResetExcelVersionForTesting();

} // namespace canvas

// What a left-button stroke does on the canvas in counting.
enum CountEditMode {
    CEM_NONE = 0,
    CEM_GROW = 3,   // grow one object from the pressed point
    CEM_ERASE = 4,  // cell eraser
    CEM_PEN = 5,    // cell pen
    CEM_SPLIT = 6,  // split objects along a dragged line
    CEM_DELETE = 7, // delete the object under the press
};

class CImageCanvas : public CCmdTarget {
public:
    explicit CImageCanvas(HWND hWindow);
    CImageCanvas(CString strPicturePath, HWND hWindow);
    ~CImageCanvas() override;
    CImageCanvas(const CImageCanvas&) = delete;
    CImageCanvas& operator=(const CImageCanvas&) = delete;

    // Own virtual operations, in slot order.
    virtual void RenderImage();
    virtual void BlitToWindow();
    // Draws the selection rectangle on the window in XOR; a second call erases it.
    virtual void DrawRubberBand();
    virtual void Redraw(BOOL bRenderPicture);
    // Feeds the current tool's prototype one press (bMove 0) or move (bMove 1) at the mouse
    // point; non-zero when the event completed an object or the calibration line.
    virtual BOOL TrackTool(BOOL bMove);
    virtual void ExportToExcel();
    virtual void ExportToWord();
    // Abandons a shape in progress, or else shows the canvas's popup menu; the arguments are
    // not used.
    virtual void ShowContextMenu(UINT nFlags, int x, int y);
    virtual void SaveWithObjects(CString strPath, int nImageType);
    // Both return 1 and throw the class library's file or archive exceptions: a failed load
    // leaves the picture, objects and counter kinds as they were and records no history step;
    // a failed save leaves an existing file unchanged. A loaded file's counter kinds replace
    // the canvas's default records.
    virtual int LoadMeasurementFile(CString strPath);
    virtual int SaveMeasurementFile(CString strPath);
    // The window point (x, y) clamped to the shown picture, in zoomed-picture coordinates:
    // TrackMousePoint sets mouseX, mouseY (the old point goes to lastX, lastY),
    // SetButtonDownPoint sets pressX, pressY.
    virtual void TrackMousePoint(int x, int y);
    virtual void SetButtonDownPoint(int x, int y);
    virtual void SetGridWindow(HWND hWnd);
    virtual void DrawGridPlate(int nUnused);
    virtual void LoadGridPlate();
    virtual CString GetExcelVersion();
    virtual void SetMeasuringRuler(CMeasuringRuler* pRuler);
    virtual void SetDxfOverlay(CDxfOverlay* pDxf);
    virtual void SetCrosshairPainter(CCrosshairPainter* pPainter);

    // Lifecycle.
    void Reset();
    void Close();
    void CancelTool();
    void LoadPicture();
    void ReloadPicture();
    void FreePicture();
    void InitCounting();
    void AttachWindow(HWND hWindow);
    // The picture's size in picture pixels; {0, 0} without a window or picture.
    virtual std::pair<int, int> GetImageSize() const;
    std::pair<int, int> GetDisplaySize() const;
    CObList* GetObjectList() { return &objects; }
    std::vector<CounterKind*>* GetCounterKinds() { return &counterKinds; }
    void SetCalibrationUnit(CString strUnit);
    BOOL DeletePictureFiles();
    void AddResultRow(CCLObject* pObject);
    void RefreshResultList();
    void DeselectAll();

    // Drawing tools and mouse (window coordinates and the message's key flags).
    void SetTool(int nTool);
    void BeginSelect();
    // Ends a mouse drag before another command; non-zero when a drawing tool was active.
    BOOL EndTracking();
    void OnLButtonDown(UINT nFlags, int x, int y);
    void OnMouseMove(UINT nFlags, int x, int y);
    void OnLButtonUp(UINT nFlags, int x, int y);
    void OnLButtonDblClk(UINT nFlags, int x, int y);
    // (x, y) made horizontal or vertical to the anchor (anchorX, anchorY).
    CPoint SnapToAxis(int x, int y) const;

    // Selection, keyboard and editing commands.
    BOOL HitTestObjects(BOOL bSelect);
    BOOL SelectInRect(CRect rect);
    BOOL DragSelected(BOOL bFinish);
    void MoveSelection(int nLeft, int nUp, int nRight, int nDown, BOOL bCommit, BOOL bKeepHitMode);
    void MoveSelected(int dx, int dy);
    void OnKeyDown(UINT nChar);
    void OnKeyUp(UINT nChar);
    void DeleteSelected();
    // Numbers the objects of nType in pList 1, 2, 3 ... by object id, list order among equals.
    static void RenumberKind(CObList* pList, int nType);
    void SetDrawColor(COLORREF crColor);
    void SetSelectColor(COLORREF crColor);
    void SetDrawFont(LOGFONTW lf);
    void SetLineWidth(int nWidth);
    void SetLabelMode(int nMode);
    void ToggleLabelBackground();
    void SetLabelBackColor(COLORREF crColor);

    // Clipboard and floating selection (region mode). Each returns 1 on success, 0 without a
    // window (or picture, where one is needed) or when there is nothing to do.
    BOOL FloatRegion();
    BOOL CopyRegionImage();
    BOOL ShowFloatingSelection(CRect rect);
    BOOL DropFloatingSelection(BOOL bMerge);
    BOOL CopyToClipboard();
    BOOL Copy();
    BOOL Cut();
    BOOL Paste();
    BOOL PasteFromClipboard();
    BOOL FloatWholePicture();
    // For every message the view pre-translates: a key press with Ctrl held sets ctrlDown and
    // runs OnKeyDown (returns 1); the same press reaching OnKeyDown afterwards through the
    // normal dispatch is then ignored, so it acts once. Any other key press clears ctrlDown.
    BOOL PreTranslateKey(const MSG* pMsg);

    // Zoom.
    void FitToWindow();
    void ZoomIn();
    void ZoomOut();
    void ActualSize();
    void SetCalibratedPrintScale(int nMagnification, float fUnitsPerPixel, CString strUnit);

    // Picture operations: non-zero when the picture changed (Rotate returns nothing).
    BOOL Blur();
    BOOL Sharpen();
    BOOL Emboss();
    BOOL Mirror();
    BOOL Invert();
    BOOL DetectEdges();
    void Rotate();
    BOOL AdjustHueSaturation();
    BOOL AdjustRGB();

    // Counting, through the engine of the picture; each does nothing without one. Points are in
    // zoomed-picture coordinates; the engine gets column x / zoom and row height - 1 - y / zoom.
    void AutoCount();
    void ManualCount();
    void ShowCountResults();
    void SetCountRegion();
    void SetCountColor(COLORREF crColor);
    void ShowCountOutline(BOOL bOutline);
    void FillCountHoles();
    void CountFromPoint(int x, int y);
    void PaintCountPixels(int x, int y);
    void CommitCountEdit();
    void DeleteCountObjectAt(int x, int y);
    void SplitCountObjects(int x0, int y0, int x1, int y1);
    void DrawSplitLine(int nWidth);
    // Leaves the measurement tool, selection and paste states and sets a counting edit mode with
    // the pen size and eraser flag it uses (pen and eraser only).
    void SetCountMode(int nMode, int nPenSize = 3, BOOL bErase = TRUE);
    int GetCountMode() const { return countMode; }
    CIMGCount* GetCounter() const { return counter; }
    COLORREF GetMarkColor() const { return markColor; }
    BOOL GetCountOutline() const { return showOutline; }
    POINT CountPoint(int x, int y) const;

    // History.
    void PushHistory(int nKind);
    void GoToStep(int nStep);
    void Undo();
    void Redo();
    std::vector<HistoryStep*> GetHistorySteps();
    std::vector<HistoryStep*> GetRedoSteps();

    // Counter kinds.
    int SetCounterKind(COLORREF crColor, int nStart, int nSize, int nType);
    std::pair<int, int> GetCounterKind(int nType, COLORREF crColor) const;
    int EnsureCounterKind(CCL_Count* pMarker);
    void ReleaseCounterKind(CCL_Count* pMarker);

    // Calibration.
    void SetCalibration(float fUnitsPerPixel, CString strUnit);
    void CycleUnit();
    void CopyObjects(CObList* pList, std::vector<CounterKind*>* pKinds);

    // Output.
    BOOL RenderToFile(CString strPath, int nImageType, int nUnused, float fScale);
    void PrintScaled(CDC* pPrinterDC);

    // Settings, cursor and file information.
    void LoadSettings();
    void SaveSettings();
    BOOL OnSetCursor();
    void ShowFileInfo();
    CString FileInfoText() const;
    static float GetFileLength(const CString& strPath);

    // The measurement file's two blocks, both directions by the archive's loading flag.
    void SerializePicture(CArchive& ar);
    void SerializeObjects(CArchive& ar);

    // Fields (see the class comment for the coordinate systems).
    int centerX = 0;
    int centerY = 0;
    float zoom = 1.0f;
    CString unit;
    int downX = 0;
    int downY = 0;
    int downFlags = 0;
    BOOL fromMeasurementFile = FALSE;
    int cursorType = 0;
    CString picturePath;
    CString companionPath;
    CObList objects;   // CCLObject*, owned, in drawing order
    CObList selection; // CCLObject*, borrowed from objects (or the pending calibration line)
    std::vector<CounterKind*> counterKinds; // owned
    CBitmap backBitmap;
    CDC backDC;
    BOOL pictureChanged = TRUE;
    CBitmap pictureBitmap;
    CDC pictureDC;
    BOOL labelBackground = TRUE;
    COLORREF drawColor = 0;
    COLORREF selectColor = 200;
    COLORREF labelBackColor = 0x649664;
    int penStyle = 0;
    int penWidth = 1;
    LOGFONTW font{};
    int labelMode = 0;
    int precision = 2;
    float scale = 1.0f;
    COLORREF counterColor = 0;
    CString printUnit;
    float printScale = 1.0f;
    int printMagnification = 1;
    int scrollX = 0;
    int scrollY = 0;
    CIniSettings settings;
    BOOL firstLoad = TRUE;
    int documentNumber = 0;

    CCLLine lineTool;
    CCLAngle angleTool;
    CCLAngle4Point angle4PointTool;
    CCLPsToLine psToLineTool;
    CCLRectangle rectangleTool;
    CCLParallel parallelTool;
    CCLCircle circleTool;
    CCENcircle concentricTool;
    CCLCircle_D circle2PointTool;
    CCLCircle_T circle3PointTool;
    CDCcircle circleDistanceTool;
    CCLEllipse ellipseTool;
    CCLCurve curveTool;
    CCLPolygon polygonTool;
    CCLText textTool;
    CCL_CountCircle countCircleTool;
    CCL_CountRect countRectTool;
    CCL_CountDiamond countDiamondTool;
    CCL_BiaoChi scaleBarTool;
    CCL_Scale calibrationTool;
    CCLArrow arrowTool;

    int step = 0;
    int tool = 0;
    CxImage* picture = nullptr; // owned
    int displayWidth = 0;
    int displayHeight = 0;
    int imageType = 0;
    HWND window = nullptr;
    SerialCounters serialCounters;
    int mouseX = 0;
    int mouseY = 0;
    int pressX = 0;
    int pressY = 0;
    int lastX = 0;
    int lastY = 0;
    BOOL dragging = FALSE;
    BOOL keyMoving = FALSE;
    BOOL drawing = FALSE;
    BOOL selecting = FALSE;
    BOOL rubberBand = FALSE;
    CRect bandRect{0, 0, 0, 0};
    CHistoryStore history;
    CPictureProcessor processor;
    BOOL singleSelect = TRUE;
    BOOL moved = FALSE;
    BOOL calibrationPending = FALSE;
    COfficeExporter exporter;
    canvas::ExportOptions exportOptions;
    HCURSOR pickCursor = nullptr;
    int hitUnderCursor = 0;
    CDC* printState = nullptr; // the printer DC while PrintScaled runs
    float fileSizeKB = 0.0f;
    std::unique_ptr<canvas::IArrowStylePopup> arrowPopup; // modeless, owned
    BOOL cursorOption = FALSE;
    HWND gridWindow = nullptr;
    canvas::IResultList* resultBar = nullptr; // borrowed: the result table, or none
    int barThickness = 1;
    float barLength = 50.0f;
    CString barUnit;
    BOOL barBackground = TRUE;
    COLORREF barColor = 0;
    BOOL regionMode = FALSE;
    std::unique_ptr<CSelectionWindow> floatingWindow;
    BOOL hasFloating = FALSE;
    std::unique_ptr<CxImage> floatingImage; // the lifted or pasted pixels
    BOOL floatingPasted = FALSE;            // the floating selection came from the clipboard
    CRect floatingRect{0, 0, 0, 0};
    BOOL ctrlDown = FALSE;
    UINT pretranslatedKey = 0;    // a key press OnKeyDown has run for from PreTranslateKey
    CIMGCount* counter = nullptr; // owned
    int countMode = 0;
    COLORREF markColor = 255;
    BOOL showOutline = FALSE;
    BOOL countStroke = FALSE;
    int penSize = 3;
    BOOL eraser = TRUE;
    BOOL countDirty = FALSE;
    float gridWidth = 10.0f;
    float gridHeight = 10.0f;
    COLORREF gridColor = 0xFFFFFF;
    BOOL showGrid = FALSE;
    int calibrationIndex = 0; // position of the main frame's calibration combo, set by the view
    CMeasuringRuler* ruler = nullptr;
    CString displayUnit;
    float calibrationValue = 1.0f;
    CString calibrationUnit;
    BOOL snapToAxis = FALSE;
    int anchorX = 0;
    int anchorY = 0;
    CDxfOverlay* dxf = nullptr;
    CCrosshairPainter* crosshair = nullptr;

protected:
    // Draws every visible object into pDC with the canvas's calibration and the given mapping.
    void DrawObjects(CDC* pDC, float fZoom, int nOffsetX, int nOffsetY);
    // The overlays that follow the objects: grid plate, measuring ruler, DXF overlay.
    void DrawOverlays();
    // The DXF overlay, when attached, in the canvas's calibration and drawing colour.
    void DrawDxf(CDC* pDC, float fZoom, int nOffsetX, int nOffsetY);
    // The tracked point the current tool takes: a line's anchor at its first press and its
    // axis snap at the second; the scale bar takes the bar settings.
    CPoint ToolPoint();
    // After the prototype took an event: a completed calibration line stays pending, another
    // completed shape is appended; the objects are repainted. Returns bDone.
    BOOL FinishToolEvent(CCLObject* pPrototype, BOOL bDone);
    // The picture file with the visible objects (and the DXF overlay with bDxf) drawn in at
    // fZoom, written back in nImageType through a temporary beside it.
    void RenderObjectsIntoFile(const CString& strPath, int nImageType, float fZoom, BOOL bDxf);
    // Sets the view's scroll sizes when the window is a scroll view.
    void SetViewScrollSizes(int cx, int cy);
    // The zoom commands' common part: scroll sizes and position to 0, the new zoom (clamped),
    // then Redraw(TRUE).
    void ApplyZoom(float fZoom);
    // The counting edit modes' share of the mouse messages, after the points are tracked.
    void CountButtonDown();
    void CountMouseMove();
    void CountButtonUp();
    // Paints the engine's marks into the picture with the outline flag.
    void PaintCountMarks();
    // Runs a picture operation of the processor and records the step on success.
    BOOL RunPictureOperation(bool (CPictureProcessor::*pOperation)(CxImage*), int nKind);

    // Helpers the live-video overlay shares.
    void DeleteObjects();
    void DeleteCounterKinds();
    CCLObject* ToolPrototype(int nTool);
    void ApplyDefaultsToPrototypes();
    BOOL TrackTextTool();
    void CompleteObject(CCLObject* pPrototype);
    void CompleteCalibrationLine();
    // The objects and what follows them drawn again into the back buffer, then the blit.
    virtual void RepaintObjects();
    // The right-button menu: capture released, band erased, a shape in progress abandoned
    // without a menu; else the entries up to the paste entry, then the live-measurement entry
    // (bLiveTail) or the separator and file information.
    void RunContextMenu(BOOL bLiveTail);
    // The export entries' common parts: the workbook the Excel options name (or a new one in
    // the export folder), and the exporter run over the objects with that picture.
    CString ExcelWorkbookPath();
    void ExportObjectsToExcel(const CString& strTarget, const CString& strPicture);
    void ExportObjectsToWord(const CString& strTarget, const CString& strPicture,
                             float fPictureScale);

private:
    void Construct();
    void CreateDefaultCounterKinds();
    void ConvertTo24Bits();
    void BuildDCs();
    void DeleteDCs();
    void LoadFontSettings();
    void SaveFontSettings();
    void ReadUnitSetting(CString* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey);
    // Drawing tools.
    void ApplyDefaults(CCLObject* pObject);
    // Selection.
    BOOL HitSelectedObject(int nHitBefore, CCLObject* pObject);
    BOOL HitListedObject(int nHitBefore, CCLObject* pObject, BOOL bSelect);
    BOOL DeleteSelectedPoints();
    void MoveKey(UINT nChar);
    BOOL HandleRegionKey(UINT nChar);
    void ConfirmCalibrationLine();
    template <class Apply>
    BOOL ApplyToSelection(Apply apply);
    template <class Apply>
    void ApplyToAll(Apply apply);
    // Floating selection.
    CRect NormalisedBand() const;
    void PaintOnPicture(const CRect& rect, const CxImage* pImage);
    CString ExportPicturePath(int* pFormat) const;
    CString ExportTimeStamp() const;
    void WriteMeasurementFile(const CString& strPath);
};
