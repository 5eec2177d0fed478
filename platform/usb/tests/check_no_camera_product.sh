#!/bin/sh
# Fails when the USB bus layer (the folder given) holds a camera product's knowledge: a vendor's
# ids, the device-type classification, or the layout of the camera's command blocks.
# Usage: check_no_camera_product.sh <platform/usb folder>
folder="$1"
[ -d "$folder" ] || { echo "no folder $folder" >&2; exit 2; }
search() {
    find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name 'CMakeLists.txt' \
        -o -name '*.md' \) -exec grep -HnI "$@" {} +
}
status=0
# Words and names of the camera product, without regard to case.
search -iE '5343|7343|eeprom|settings image|control block|command block|device type|CameraTypes|classif|monochrome|firmware|serial number|protocol/' &&
    status=1
# The kind bytes and codes of the camera's blocks, and the identifiers that carry them.
search -E '0x3[cC]\b|0x2[cC]\b|0x29\b|0x[cC]3\b|0x[cC]2\b|serialNumber|runState|DeviceType|kRun[A-Z]|kCode[A-Z]' &&
    status=1
if [ "$status" -ne 0 ]; then
    echo "platform/usb holds camera product knowledge (lines above); it belongs with the" \
         "camera protocol (sdk/usbcam/protocol) or the simulated cameras (tools/usb-camsim)" >&2
fi
exit $status
