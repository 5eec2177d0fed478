// CUSBDevice: the adapter's message-only window, the library's auto-exposure and white-balance
// callbacks, and the timer of continuous auto exposure.
//
// The callbacks run on the library's threads. They touch nothing of the adapter: they post
// their results to the window of the current adapter, whose thread (the adapter's) takes them
// from its queue and does the work. The window's handle is the one value the callbacks read,
// kept atomically.
#include "CUSBDevice.h"

#include "win32/message.h"
#include "win32/window.h"

#include <atomic>

namespace pixtwain {
namespace {

constexpr WCHAR kWindowClass[] = L"PixtwainAdapter";
constexpr UINT kExposureReport = WM_APP + 1;
constexpr UINT kWhiteBalanceReport = WM_APP + 2;
constexpr UINT_PTR kTimerId = 1;
constexpr int kIgnored = 180;
constexpr int kLastExposureStep = 2;

std::atomic<HWND> g_reportWindow{nullptr};

LRESULT CALLBACK AdapterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* device = reinterpret_cast<CUSBDevice*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (device != nullptr &&
        (message == WM_TIMER || message == kExposureReport || message == kWhiteBalanceReport)) {
        return device->OnWindowMessage(message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterAdapterClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = AdapterWindowProc;
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    return registered;
}

// The results travel as the 32 bits of each value.
WPARAM AsWParam(int value)
{
    return static_cast<WPARAM>(static_cast<DWORD>(value));
}

LPARAM AsLParam(int value)
{
    return static_cast<LPARAM>(static_cast<DWORD>(value));
}

int AsInt(ULONG_PTR value)
{
    return static_cast<int>(static_cast<DWORD>(value));
}

} // namespace

bool CUSBDevice::CreateWindowForThread()
{
    if (!RegisterAdapterClass()) {
        return false;
    }
    m_hWnd = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                             nullptr);
    if (m_hWnd == nullptr) {
        return false;
    }
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    g_reportWindow.store(m_hWnd);
    return true;
}

void CUSBDevice::ForgetWindow()
{
    HWND mine = m_hWnd;
    g_reportWindow.compare_exchange_strong(mine, nullptr);
}

int CALLBACK CUSBDevice::ExposureDone(int exposure, int value, void* /*context*/)
{
    if (HWND window = g_reportWindow.load()) {
        PostMessageW(window, kExposureReport, AsWParam(exposure), AsLParam(value));
    }
    return 0;
}

int CALLBACK CUSBDevice::WhiteBalanceDone(int first, int second, void* /*context*/)
{
    if (HWND window = g_reportWindow.load()) {
        PostMessageW(window, kWhiteBalanceReport, AsWParam(first), AsLParam(second));
    }
    return 0;
}

LRESULT CUSBDevice::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == kTimerId) {
            OnTimer();
        }
        return 0;
    case kExposureReport:
        OnExposureReport(AsInt(wParam));
        return 0;
    case kWhiteBalanceReport:
        OnWhiteBalanceReport(AsInt(wParam), AsInt(static_cast<ULONG_PTR>(lParam)));
        return 0;
    default:
        return DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
}

void CUSBDevice::StartTimer(UINT period)
{
    if (m_hWnd != nullptr && SetTimer(m_hWnd, kTimerId, period, nullptr) != 0) {
        m_nTimerPeriod = period;
    }
}

void CUSBDevice::StopTimer()
{
    if (m_nTimerPeriod != 0) {
        KillTimer(m_hWnd, kTimerId);
        m_nTimerPeriod = 0;
    }
}

void CUSBDevice::OnTimer()
{
    Library().QM_SetDoAE(m_hCamera, 1, kIgnored, ExposureDone, nullptr);
}

// An exposure of 2 or less ends continuous auto exposure: its timer stops and the dialog's
// box is cleared.
void CUSBDevice::OnExposureReport(int exposure)
{
    m_CapInfo.Exposure = m_WorkCapInfo.Exposure = static_cast<DWORD>(exposure);
    if (exposure <= kLastExposureStep) {
        m_Settings.conAe = 0;
        SetParam(TwainParamId::ContinuousAutoExposure, 0);
        Tell(TwainParamId::ContinuousAutoExposure, 0);
    }
    Tell(TwainParamId::Exposure, PackParam(exposure, m_pGroup->maxExposure));
}

void CUSBDevice::OnWhiteBalanceReport(int first, int second)
{
    const int maximum = m_pGroup->maxColorGain;
    if (m_bMicroModel) {
        m_Settings.microGainR = first;
        m_Settings.microGainB = second;
        Tell(TwainParamId::RedGain, PackParam(first, maximum));
        Tell(TwainParamId::BlueGain, PackParam(second, maximum));
        return;
    }
    const auto bits = static_cast<DWORD>(first);
    m_Settings.uR = static_cast<int>(HIWORD(bits));
    m_Settings.uG = static_cast<int>(LOWORD(bits));
    m_Settings.uB = static_cast<int>(HIWORD(static_cast<DWORD>(second)));
    Tell(TwainParamId::RedGain, PackParam(m_Settings.uR, maximum));
    Tell(TwainParamId::GreenGain, PackParam(m_Settings.uG, maximum));
    Tell(TwainParamId::BlueGain, PackParam(m_Settings.uB, maximum));
}

} // namespace pixtwain
