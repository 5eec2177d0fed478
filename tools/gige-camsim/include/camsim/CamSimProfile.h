// What a simulated GigE camera is: its identity as discovery shows it, its sensor and its
// stream timing. The register map built from it is the same for every front end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace camsim {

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
    // Registers of the camera's own map that hold the region size (generic map).
    uint32_t widthRegister = 0xF0000040;
    uint32_t heightRegister = 0xF0000030;
    uint32_t videoMode = 16;
    // Free-running frame period while acquisition runs; 0 sends frames only when triggered
    // (by the software trigger register or by the front end).
    uint32_t frameIntervalMs = 33;
    uint32_t flashBytes = 0x200000; // configuration memory reached by READMEM and WRITEMEM
};

// The camera family's version class of a device version text (0 to 2).
int VersionClass(const std::string& version);

} // namespace camsim
