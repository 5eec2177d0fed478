// The USB camera models by vendor and product id: the device type that picks the camera
// library's model class, the monochrome ids and the model variants. The camera library
// classifies the cameras it finds with these rows; the simulated cameras are plugged in by
// the same ids.
//
// The camera library matches a row when its text "VID_vvvv&PID_pppp" (four upper-case hex
// digits each, RowText) occurs anywhere in a device instance id, trying the rows of a list in
// order; the first match gives the value, no match gives 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <span>

namespace platform::usb {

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
    {kMakerVendorId, 0x0010, 1},       {kMakerVendorId, 0x0011, 1},
    {kMakerVendorId, 0x0020, 2},       {kMakerVendorId, 0x0030, 3},
    {kMakerVendorId, 0x0031, 3},       {kMakerVendorId, 0x0032, 3},
    {kMakerVendorId, 0x0033, 3},       {kMakerVendorId, 0x0034, 3},
    {kMakerVendorId, 0x0040, 4},       {kMakerVendorId, 0x0050, 5},
    {kMakerVendorId, 0x0060, 6},       {kMakerVendorId, 0x0070, 7},
    {kMakerVendorId, 0x0080, 8},       {kMakerVendorId, 0x0090, 9},
    {kMakerVendorId, 0x00A0, 10},      {kMakerVendorId, 0x00A1, 10},
    {kMakerVendorId, 0x00B0, 11},      {kMakerVendorId, 0x00C0, 12},
    {kMakerVendorId, 0x00D0, 13},      {kMakerVendorId, 0x00E0, 14},
    {kMakerVendorId, 0x00F0, 15},      {kMakerVendorId, 0x0100, 16},
    {kMakerVendorId, 0x0110, 17},      {kMakerVendorId, 0x0120, 18},
    {kMakerVendorId, 0x0130, 19},      {kMakerVendorId, 0x0140, 20},
    {kMakerVendorId, 0x0160, 22},      {kMakerVendorId, 0x0170, 23},
    {kMakerVendorId, 0x0180, 24},      {kMakerVendorId, 0x0190, 25},
    {kMakerVendorId, 0x01A0, 26},      {kMakerVendorId, 0x01B0, 27},
    {kMakerVendorId, 0x01C0, 28},      {kMakerVendorId, 0x01D0, 29},
    {kMakerVendorId, 0x01E0, 30},      {kMakerVendorId, 0x01F0, 31},
    {kMakerVendorId, 0x0200, 32},      {kMakerVendorId, 0x0210, 33},
    {kMakerVendorId, 0x0220, 34},      {kMakerVendorId, 0x0230, 35},
    {kMakerVendorId, 0x0240, 36},      {kMakerVendorId, 0x0250, 37},
    {kMakerVendorId, 0x0260, 38},      {kMakerVendorId, 0x0270, 39},
    {kMakerVendorId, 0x0280, 40},      {kMakerVendorId, 0x0290, 41},
    {kMakerVendorId, 0x0292, 41},      {kMakerVendorId, 0x02A0, 42},
    {kMakerVendorId, 0x02B0, 43},      {kMakerVendorId, 0x02D0, 45},
    {kMakerVendorId, 0x02E0, 46},      {kMakerVendorId, 0x02F0, 47},
    {kMakerSecondVendorId, 0x0030, 3}, {kMakerSecondVendorId, 0x0130, 19},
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
// simulated bus plugs it in when no settings name a camera.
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

static_assert(ValueOf(kDeviceTypeRows, kBaseColourVendorId, kBaseColourProductId) == 3);
static_assert(ValueOf(kMonochromeRows, kBaseColourVendorId, kBaseColourProductId) == 0);
static_assert(ValueOf(kVariantRows, kBaseColourVendorId, kBaseColourProductId) == 0);

} // namespace platform::usb
