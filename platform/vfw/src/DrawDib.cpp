// DrawDib: DIBs drawn into a DC through StretchDIBits.
#include "gdi/Dib.h"
#include "win32/error.h"
#include "win32/vfw.h"

#include <mutex>
#include <set>

namespace {

// Open DrawDib instances by handle value; values count up and are never reused.
class DrawDibTable {
public:
    HDRAWDIB Open()
    {
        std::lock_guard lock(m_mutex);
        const uintptr_t value = m_next++;
        m_open.insert(value);
        return reinterpret_cast<HDRAWDIB>(value);
    }
    bool Close(HDRAWDIB hdd)
    {
        std::lock_guard lock(m_mutex);
        return m_open.erase(reinterpret_cast<uintptr_t>(hdd)) != 0;
    }
    bool IsOpen(HDRAWDIB hdd)
    {
        std::lock_guard lock(m_mutex);
        return m_open.count(reinterpret_cast<uintptr_t>(hdd)) != 0;
    }

private:
    std::mutex m_mutex;
    std::set<uintptr_t> m_open;
    uintptr_t m_next = 0x2001;
};

DrawDibTable& Instances()
{
    static DrawDibTable table;
    return table;
}

} // namespace

HDRAWDIB DrawDibOpen()
{
    return Instances().Open();
}

BOOL DrawDibClose(HDRAWDIB hdd)
{
    return Instances().Close(hdd) ? TRUE : FALSE;
}

BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst,
                 LPBITMAPINFOHEADER lpbi, LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc,
                 UINT wFlags)
{
    platform::gdi::DibLayout layout;
    if (!Instances().IsOpen(hdd) || !lpbi || !lpBits ||
        !platform::gdi::ComputeDibLayout(*lpbi, &layout)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (wFlags & DDF_DONTDRAW)
        return TRUE;
    if (dxSrc == -1)
        dxSrc = layout.width;
    if (dySrc == -1)
        dySrc = layout.height;
    if (dxDst == -1)
        dxDst = dxSrc;
    if (dyDst == -1)
        dyDst = dySrc;
    // StretchDIBits counts source rows from the first row in memory, which is the bottom row
    // of a bottom-up DIB.
    const int dibY = layout.topDown ? ySrc : layout.height - ySrc - dySrc;
    const int lines =
        StretchDIBits(hdc, xDst, yDst, dxDst, dyDst, xSrc, dibY, dxSrc, dySrc, lpBits,
                      reinterpret_cast<const BITMAPINFO*>(lpbi), DIB_RGB_COLORS, SRCCOPY);
    return lines != 0 ? TRUE : FALSE;
}
