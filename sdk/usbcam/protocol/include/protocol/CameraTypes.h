// The USB camera models by vendor and product id: the device type that picks the camera
// library's model class, the monochrome ids and the model variants. The camera library
// classifies the cameras it finds with these rows; the simulated cameras choose their
// behaviour by the same rows.
//
// The camera library matches a row when its text "VID_vvvv&PID_pppp" (four upper-case hex
// digits each, RowText) occurs anywhere in a device instance id, trying the rows of a list in
// order; the first match gives the value, no match gives 0.
#pragma once

#include "protocol/DeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <span>

namespace pixlynx::protocol {

struct CameraIdRow {
    uint16_t vendorId;
    uint16_t productId;
    int value;
};

// The maker's vendor id, and a second one that a few of its cameras carry.
inline constexpr uint16_t kMakerVendorId = 0x5343;
inline constexpr uint16_t kMakerSecondVendorId = 0x7343;

// Device type of each camera model (1 to 47; 0 is no camera of the library). Types 21 and 44
// have no camera of their own.
inline constexpr CameraIdRow kDeviceTypeRows[] = {
    {kMakerVendorId, 0x0010, kTypeFormer130},     {kMakerVendorId, 0x0011, kTypeFormer130},
    {kMakerVendorId, 0x0020, kTypeFormer300},     {kMakerVendorId, 0x0030, kTypeBase130},
    {kMakerVendorId, 0x0031, kTypeBase130},       {kMakerVendorId, 0x0032, kTypeBase130},
    {kMakerVendorId, 0x0033, kTypeBase130},       {kMakerVendorId, 0x0034, kTypeBase130},
    {kMakerVendorId, 0x0040, kTypeQM200cf},       {kMakerVendorId, 0x0050, kTypeBase300},
    {kMakerVendorId, 0x0060, kTypeQM500cf},       {kMakerVendorId, 0x0070, kTypeQM900},
    {kMakerVendorId, 0x0080, kTypeQM500P},        {kMakerVendorId, 0x0090, kTypeNewChip},
    {kMakerVendorId, 0x00A0, kTypeQM36},          {kMakerVendorId, 0x00A1, kTypeQM36},
    {kMakerVendorId, 0x00B0, kTypeQM300CFpga},    {kMakerVendorId, 0x00C0, kTypeQM130CFpga},
    {kMakerVendorId, 0x00D0, kTypeQM130MFpga},    {kMakerVendorId, 0x00E0, kTypeQM80CSp16},
    {kMakerVendorId, 0x00F0, kTypeQM130ScYuv},    {kMakerVendorId, 0x0100, kTypeQM120CFpga},
    {kMakerVendorId, 0x0110, kTypeQM300Led},      {kMakerVendorId, 0x0120, kTypeTest},
    {kMakerVendorId, 0x0130, kTypeF1400CF},       {kMakerVendorId, 0x0140, kTypeF1000CF},
    {kMakerVendorId, 0x0160, kTypeCcd140C},       {kMakerVendorId, 0x0170, kTypeUL200MFG},
    {kMakerVendorId, 0x0180, kTypeMicroVX1200C},  {kMakerVendorId, 0x0190, kTypeTrigger},
    {kMakerVendorId, 0x01A0, kTypeMicroVX600C},   {kMakerVendorId, 0x01B0, kTypeSuperVX500},
    {kMakerVendorId, 0x01C0, kTypeMicroVX300C},   {kMakerVendorId, 0x01D0, kTypeSuperVX130},
    {kMakerVendorId, 0x01E0, kTypeBase1920},      {kMakerVendorId, 0x01F0, kTypeBase800},
    {kMakerVendorId, 0x0200, kTypeBase640},       {kMakerVendorId, 0x0210, kTypeF120CFNew},
    {kMakerVendorId, 0x0220, kTypeU31400CII},     {kMakerVendorId, 0x0230, kTypeF1400CFII},
    {kMakerVendorId, 0x0240, kTypeU3120C},        {kMakerVendorId, 0x0250, kTypeU3500C},
    {kMakerVendorId, 0x0260, kTypeU31000C},       {kMakerVendorId, 0x0270, kTypeU31400C},
    {kMakerVendorId, 0x0280, kTypeF300CFNew},     {kMakerVendorId, 0x0290, kTypeF130MFNew},
    {kMakerVendorId, 0x0292, kTypeF130MFNew},     {kMakerVendorId, 0x02A0, kTypeF500CFNew},
    {kMakerVendorId, 0x02B0, kTypeQM500cfSmall},  {kMakerVendorId, 0x02D0, kTypeQM500CFpga},
    {kMakerVendorId, 0x02E0, kTypeQM500PFpga},    {kMakerVendorId, 0x02F0, kTypeMicroVX600C2},
    {kMakerSecondVendorId, 0x0030, kTypeBase130}, {kMakerSecondVendorId, 0x0130, kTypeF1400CF},
};

// Monochrome cameras (colour type 1).
inline constexpr CameraIdRow kMonochromeRows[] = {
    {kMakerVendorId, 0x0031, 1}, {kMakerVendorId, 0x00A1, 1}, {kMakerVendorId, 0x00D0, 1},
    {kMakerVendorId, 0x0290, 1}, {kMakerVendorId, 0x0292, 1},
};

// Model variants 1 to 3 (0 for every camera not listed).
inline constexpr CameraIdRow kVariantRows[] = {
    {kMakerVendorId, 0x0032, 1},
    {kMakerVendorId, 0x0033, 2},
    {kMakerVendorId, 0x0034, 3},
    {kMakerVendorId, 0x0292, 2},
};

// The base colour camera of the camera library (device type 3, colour, variant 0); the
// simulated cameras plug it in when no settings name a camera.
inline constexpr uint16_t kBaseColourVendorId = kMakerVendorId;
inline constexpr uint16_t kBaseColourProductId = 0x0030;

// The characters of a row text, terminator included.
inline constexpr size_t kRowTextLength = 18;

// Writes "VID_vvvv&PID_pppp" into text.
inline void RowText(const CameraIdRow& row, wchar_t (&text)[kRowTextLength])
{
    std::swprintf(text, kRowTextLength, L"VID_%04X&PID_%04X", unsigned(row.vendorId),
                  unsigned(row.productId));
}

// The value of the first row with these ids, 0 when none has them.
constexpr int ValueOf(std::span<const CameraIdRow> rows, uint16_t vendorId, uint16_t productId)
{
    for (const CameraIdRow& row : rows) {
        if (row.vendorId == vendorId && row.productId == productId) {
            return row.value;
        }
    }
    return 0;
}

static_assert(ValueOf(kDeviceTypeRows, kBaseColourVendorId, kBaseColourProductId) == kTypeBase130);
static_assert(ValueOf(kMonochromeRows, kBaseColourVendorId, kBaseColourProductId) == 0);
static_assert(ValueOf(kVariantRows, kBaseColourVendorId, kBaseColourProductId) == 0);

} // namespace pixlynx::protocol
