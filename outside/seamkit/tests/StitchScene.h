// A textured colour scene and tiles cut from it at known places, written as picture files.
#pragma once

#include "cximage/CxImage.h"

#include <string>
#include <vector>

namespace seamtest {

// A scene of smooth colour noise at several scales with scattered discs, as a 24-bit picture;
// the same seed gives the same scene.
CxImage MakeScene(int width, int height, unsigned seed);
// The width x height tile of the scene whose top-left pixel is (x, y), saved in the format.
bool SaveTile(const CxImage& scene, int x, int y, int width, int height, const std::wstring& path,
              DWORD format);
// The scene's pixel (x, y from the top) as blue, green, red.
void ScenePixel(const CxImage& scene, int x, int y, BYTE bgr[3]);

} // namespace seamtest
