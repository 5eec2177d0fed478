// Stand-ins for the concrete classes of the image analysis and export features that the shell
// and the workspace use: the picture processor, the Office exporter, the DXF overlay, the
// composite bar's list of exported files and the stitching dialog.
//
// This library defines those classes' members in place of their subsystems, so a program links
// either it or the real subsystem. Every call but the plain read GetFilePath is recorded, in
// order, in NeighbourCalls() as "Class::Member(arguments)" (strings in UTF-8, floats as a stream
// prints them); results come from Script(). ResetNeighbours() empties both; call it in a
// fixture's SetUp.
// Thread context: bound to the test's thread.
#pragma once

#include "CountDialogs.h"
#include "mfc/CGeometry.h"
#include "mfc/CString.h"

#include <functional>
#include <string>
#include <vector>

class CxImage;

namespace testdoubles {

struct NeighbourScript {
    // What every CPictureProcessor operation returns.
    bool pictureResult = true;
    // What a successful CPictureProcessor operation does to the picture (nothing when empty).
    std::function<void(CxImage*)> pictureChange;
    // The picture the last CPictureProcessor operation was given.
    CxImage* lastPicture = nullptr;
    // What CDxfOverlay::UnitCode and COfficeExporter::FindExcelOdbcDriver return.
    int dxfUnitCode = 0;
    CString excelOdbcDriver;
    // What CExportFileList::Rescan finds in the export folder.
    std::vector<CString> exportFiles;
    // What the counting dialogs answer (IDOK 1 or IDCANCEL 2), the region the region dialog
    // confirms, and the window the manual threshold dialog segments with before it answers
    // (a high below 0 leaves the counter alone); onCountDialog runs inside every dialog.
    INT_PTR countDialogResult = 1;
    countdialogs::RegionChoice countRegion;
    int manualLow = 0;
    int manualHigh = -1;
    std::function<void()> onCountDialog;
};

NeighbourScript& Script();
std::vector<std::string>& NeighbourCalls();
void ResetNeighbours();

} // namespace testdoubles
