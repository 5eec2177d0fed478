// What a simulated GigE camera is: its identity as discovery shows it, its sensor and its
// stream timing. The register map built from it is the same for every front end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace camsim {

// Where the camera's own map takes its binning from (the output is the region reduced by it).
enum class CamSimBinning {
    None,     // no binning
    Pair,     // codes 0 (full), 1 (half), 3 (quarter) at 0xF0000220 and 0xF0000230
    Single,   // the same codes at 0xF0000400
    Readout,  // read-out mode at 0xF0000200: 0x111C half, anything else full
    ReadMode, // read mode at 0xF00000D0: bits 2-3 4 half, 8 quarter
};

struct CamSimProfile {
    std::string manufacturer = "Simulated";
    // The model name decides which camera class a host library picks; this one matches none.
    std::string model = "SimCam";
    // Device version text; characters 1, 3, 5 and 7 give the camera family's version class.
    std::string version = "1.0.0";
    std::string manufacturerInfo = "register-level simulation";
    std::string serial = "SIM00001";
    std::string userName;
    std::array<uint8_t, 6> mac = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01};
    uint32_t mask = 0xFF000000; // host order
    uint32_t gateway = 0;

    uint32_t sensorWidth = 640;
    uint32_t sensorHeight = 480;
    uint32_t pixelFormat = 0x01080001; // Mono8
    // The family's pixel-format register (0: none, the format stays pixelFormat); Mono12 there
    // sends two-byte pixels whose low sampleBits bits carry the picture.
    uint32_t pixelFormatRegister = 0;
    uint32_t sampleBits = 12;
    CamSimBinning binning = CamSimBinning::Pair;
    // Registers of the camera's own map that hold the region size (generic map).
    uint32_t widthRegister = 0xF0000040;
    uint32_t heightRegister = 0xF0000030;
    uint32_t videoMode = 16;
    // Free-running frame period while acquisition runs; 0 sends frames only when triggered
    // (by the software trigger register or by the front end).
    uint32_t frameIntervalMs = 33;
    uint32_t flashBytes = 0x200000; // configuration memory reached by READMEM and WRITEMEM
};

// Sets the register map of the camera family that the profile's model name belongs to:
// binning, pixel-format register and sample depth.
void ApplyModelFamily(CamSimProfile* profile);

// The camera family's version class of a device version text (0 to 2).
int VersionClass(const std::string& version);

} // namespace camsim
