// Surroundings of the CMOS parameter dialog's tests: a camera object that keeps its crossline
// and auto-exposure state, the fake Pixlynx, a language library, and helpers that drive the
// controls with the messages a user's input gives.
// Thread context: bound to the test's thread.
#pragma once

#include "DialogControls.h"
#include "FakePixlynx.h"
#include "TestCameraDevice.h"
#include "cmos/CCmosParamDlg.h"

#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace cmosdlgtest {

class CmosTestCamera : public cameratest::TestCameraDevice {
public:
    void EnableCrossLine(int bOn, int x, int y) override
    {
        crossOn = bOn;
        crossX = x;
        crossY = y;
    }
    void GetCrossLineStatus(int* pOn, int* pX, int* pY) override
    {
        *pOn = crossOn;
        *pX = crossX;
        *pY = crossY;
    }
    int IsCrossLineCentered() override { return crossCentered; }
    void SetCrossLineCentered(int bCentered) override { crossCentered = bCentered; }
    int SetAEParam(int nValue) override
    {
        aeLiving = nValue;
        return 1;
    }
    int IsAELiving() override { return aeLiving; }
    // Time-unit exposure with the step and maximum in microseconds.
    void UseTimeUnit(int nStep, int nMaximum)
    {
        range[0] = nStep;
        range[1] = nMaximum;
        m_supportsExposureUnit = 1;
        m_exposureUnit = 1;
        m_modelParams = range;
    }

    int crossOn = 0, crossX = 0, crossY = 0, crossCentered = 0, aeLiving = 0;
    int range[2] = {0, 0};
};

// The language library is the parameter.
class CmosDialogTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;
    // The input of a colour camera of this device type at 1280 x 960 of 2592 x 1944.
    CmosDialogInput Input(int nDeviceType);
    // Runs the dialog; act runs inside it with the host, then the button is pressed.
    INT_PTR Run(const CmosDialogInput& input, const std::function<void(HWND)>& act,
                int nButton = IDOK);

    HWND Page1() const { return m_pDlg != nullptr ? m_pDlg->m_page1.GetSafeHwnd() : nullptr; }
    HWND Page2() const { return m_pDlg != nullptr ? m_pDlg->m_page2.GetSafeHwnd() : nullptr; }

    cameratest::ScopedAppFolder m_folder;
    cameratest::ScopedLanguage m_language{GetParam()};
    platform::user::DialogHookScope m_hook;
    FakePixlynx m_pixlynx;
    CmosTestCamera m_camera;
    CapInfo m_capInfo;
    CCmosParamDlg* m_pDlg = nullptr;
    CmosDialogValues m_values;
    CmosDialogValues m_openValues;
    int m_nChosenFile = -2;
    int m_nParamFileIndex = -2;
};

using namespace cameratest;

} // namespace cmosdlgtest
