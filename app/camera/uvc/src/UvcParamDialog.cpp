// CUvcCameraDevice: the parameter dialog's hand-off. The dialog changes the camera directly
// (the format, and the camera's own property pages); after OK the object reads every value
// back, after Cancel it gives the camera the values it held.
#include "uvc/CUvcCameraDevice.h"

#include "BackendCall.h"
#include "ClasslynxApi.h"
#include "uvc/CUvcParamDlg.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

using camera::CallBackend;

void CUvcCameraDevice::ShowParamDialog()
{
    if (m_handle == nullptr || !m_previewing)
        return;
    CUvcParamDlg dialog(m_handle, m_colorMode, m_view);
    if (dialog.DoModal() == IDOK) {
        m_colorMode = dialog.GetFormat();
        ReadBackParams();
    } else {
        RestoreParams(dialog.GetFormatAtOpen(), dialog.GetFormat());
    }
}
