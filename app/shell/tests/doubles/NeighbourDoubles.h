// Stand-ins for the concrete classes of the camera front end and of the image analysis and
// export features that the shell and the workspace use: the backend loaders, the crosshair
// painter, the picture processor, the Office exporter and the DXF overlay.
//
// This library defines those classes' members in place of their subsystems, so a test program
// links either it or the real subsystem. Every call but the plain reads (IsLoaded,
// GetFilePath) is recorded, in order, in NeighbourCalls() as "Class::Member(arguments)"
// (strings in UTF-8, floats as a stream prints them); results come from Script().
// ResetNeighbours() empties both; call it in a fixture's SetUp.
// Thread context: bound to the test's thread.
#pragma once

#include "CameraTypes.h"

#include "mfc/CString.h"

#include <string>
#include <vector>

class CCameraDevice;
class CxImage;

namespace testdoubles {

struct NeighbourScript {
    // Whether the loader of each camera kind holds a library (IsLoaded, Load,
    // BindEntryPoints); index by CameraKind.
    int backendLoaded[6] = {};
    // What every CPictureProcessor operation returns.
    bool pictureResult = true;
    // The picture the last CPictureProcessor operation was given.
    CxImage* lastPicture = nullptr;
    // The camera the painter held at its last Draw.
    CCameraDevice* lastPainterCamera = nullptr;
    // What CDxfOverlay::UnitCode and COfficeExporter::FindExcelOdbcDriver return.
    int dxfUnitCode = 0;
    CString excelOdbcDriver;
};

NeighbourScript& Script();
std::vector<std::string>& NeighbourCalls();
void ResetNeighbours();

} // namespace testdoubles
