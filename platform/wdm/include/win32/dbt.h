// Device-change notifications: the registration a window (or service) makes for arrivals and
// removals of device interfaces, and the records those notifications carry.
//
// The window layer turns each notification into WM_DEVICECHANGE for the recipient window; until
// it installs its sink (platform/wdm's KernelHost.h, SetDeviceNotificationSink), notifications
// are delivered to nobody.
#pragma once

#include "win32/types.h"

typedef PVOID HDEVNOTIFY;

#define WM_DEVICECHANGE 0x0219

#define DBT_DEVICEARRIVAL 0x8000
#define DBT_DEVICEQUERYREMOVE 0x8001
#define DBT_DEVICEREMOVEPENDING 0x8003
#define DBT_DEVICEREMOVECOMPLETE 0x8004

#define DBT_DEVTYP_HANDLE 0x00000006
#define DBT_DEVTYP_DEVICEINTERFACE 0x00000005

#define DEVICE_NOTIFY_WINDOW_HANDLE 0x00000000
#define DEVICE_NOTIFY_SERVICE_HANDLE 0x00000001
#define DEVICE_NOTIFY_ALL_INTERFACE_CLASSES 0x00000004

typedef struct _DEV_BROADCAST_HDR {
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
} DEV_BROADCAST_HDR, *PDEV_BROADCAST_HDR;

typedef struct _DEV_BROADCAST_DEVICEINTERFACE_W {
    DWORD dbcc_size;
    DWORD dbcc_devicetype;
    DWORD dbcc_reserved;
    GUID dbcc_classguid;
    WCHAR dbcc_name[1]; // the interface path, null-terminated, to the end of the record
} DEV_BROADCAST_DEVICEINTERFACE_W, *PDEV_BROADCAST_DEVICEINTERFACE_W;
static_assert(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) == 32);

// hRecipient is the window (or service status handle) the notifications are for. The filter is
// a DEV_BROADCAST_DEVICEINTERFACE_W of at least its size naming the class, or any class with
// DEVICE_NOTIFY_ALL_INTERFACE_CLASSES. NULL with ERROR_INVALID_PARAMETER or ERROR_INVALID_DATA
// for a bad filter.
HDEVNOTIFY RegisterDeviceNotificationW(HANDLE hRecipient, LPVOID NotificationFilter, DWORD Flags);
BOOL UnregisterDeviceNotification(HDEVNOTIFY Handle);

#ifndef WIN32_TCHAR_IS_CHAR
#define RegisterDeviceNotification RegisterDeviceNotificationW
#define DEV_BROADCAST_DEVICEINTERFACE DEV_BROADCAST_DEVICEINTERFACE_W
#define PDEV_BROADCAST_DEVICEINTERFACE PDEV_BROADCAST_DEVICEINTERFACE_W
#endif
