// The data source's connection to the camera: the adapter library Pixtwain.dll, loaded from the
// data source's own folder, its CTWAIN adapter and resolution list, the picture records and the
// three transfers, and the state the source dialog keeps.
#pragma once

#include "twain/CTWAIN.h"
#include "twain/TwainTypes.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace twainsource {

class CTwainPreview;

// The size of the picture as the adapter reports it at the moment of an operation.
// Rows are padded to multiples of 4 bytes.
struct PictureGeometry {
    int Width = 0;
    int Height = 0;
    int Bits = 24; // 8 or 24
    size_t RowBytes = 0;
    size_t ImageBytes = 0;
};

enum class TransferResult {
    Done,
    NoFrame,  // the adapter gave no frame, or a frame of another size
    NoMemory, // the picture block cannot be had
    Refused,  // nothing to transfer into: no size, no file, no usable application block
};

// One resolution of the camera: its name as the dialog lists it, and its size.
struct ResolutionEntry {
    std::string Name;
    int Width = 0;
    int Height = 0;
};

// Exists from a successful Open (MSG_OPENDS, or MSG_ENABLEDS after the dialog ended the last
// one) until the source ends it; the dialog shares it. Holds at most one picture block at a
// time. Bound to the application's thread.
class CTwainConnection {
public:
    explicit CTwainConnection(HINSTANCE module);
    ~CTwainConnection();
    CTwainConnection(const CTwainConnection&) = delete;
    CTwainConnection& operator=(const CTwainConnection&) = delete;

    // Loads the adapter library from the data source's folder and makes the adapter; false,
    // after the message box of the open step, when either fails.
    bool Open();
    // Releases the adapter (which saves its settings and closes the camera) and unloads the
    // library; the preview object goes, its window stays with the dialog.
    void End();
    CTWAIN* Adapter() const { return m_pAdapter; }

    // The records. The ones that read the adapter fail when it reports no picture size.
    bool FillImageInfo(pTW_IMAGEINFO info);
    void FillImageLayout(pTW_IMAGELAYOUT layout) const;
    void FillPalette(pTW_PALETTE8 palette);
    bool FillSetupMemXfer(pTW_SETUPMEMXFER setup);

    // One frame as a packed DIB in a new movable block (bottom-up rows, blue first), which then
    // belongs to the application.
    TransferResult NativeTransfer(HGLOBAL* picture);
    // One frame as a BMP file of that name.
    TransferResult FileTransfer(const std::string& fileName);
    // One frame into the application's block, rows top-down, red first.
    TransferResult MemoryTransfer(pTW_IMAGEMEMXFER transfer);
    // One pending frame less (never below 0); a picture block still held is freed.
    void EndImage();

    int FramesPending() const { return m_nFramesPending; }
    void ClearFramesPending() { m_nFramesPending = 0; }
    // The capture button: the frames it offers become pending.
    void OfferFrames() { m_nFramesPending = m_nFramesRequested; }

    // The source dialog (TwainDialog.cpp).
    void InitDialog(HWND dialog);
    void OnControlChanged(HWND dialog, int controlId);
    void OnParamUpdate(HWND dialog, int paramId, LPARAM value);
    void StopPreview();

private:
    bool ReadGeometry(PictureGeometry* geometry);
    HGLOBAL MakePicture(const PictureGeometry& geometry, TransferResult* result);
    bool ResolveApplicationBlock(pTW_IMAGEMEMXFER transfer, size_t imageBytes, BYTE** bytes);
    void FreePicture();
    LONG Param(TwainParamId id, bool* known = nullptr) const;
    LONG& Kept(TwainParamId id) { return m_Kept[static_cast<size_t>(id)]; }
    void SetParam(TwainParamId id, LONG value);
    void InitResolutions(HWND dialog);
    void InitSpins(HWND dialog);
    void InitMicroModel(HWND dialog);
    void InitCombos(HWND dialog);
    bool MakePreview(HWND dialog);
    void OnSpinChanged(HWND dialog, int upDown, TwainParamId id);
    void OnComboChanged(HWND dialog, int combo);
    static bool ComboParam(int combo, TwainParamId* id);
    bool SelectResolution(LONG index);
    void OnCheckChanged(HWND dialog, int check, TwainParamId id);

    HINSTANCE m_hModule;
    HMODULE m_hLibrary = nullptr;
    CTWAIN* m_pAdapter = nullptr; // owned; released through UnRegsterKTTwain
    HGLOBAL m_hPicture = nullptr;
    std::array<LONG, 36> m_Kept{}; // per TwainParamId: the last value known to the dialog
    bool m_b8Bit = false;
    std::vector<ResolutionEntry> m_Resolutions;
    int m_nResolution = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFramesRequested = 1;
    int m_nFramesPending = 0;
    std::unique_ptr<CTwainPreview> m_pPreview;
};

} // namespace twainsource
