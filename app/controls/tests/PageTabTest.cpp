// The page tab control's erase, into a device context that already holds a page's pixels: with
// tabs only the tab row and the line under it are erased, without tabs everything is.
#include "CPageTabCtrl.h"
#include "ControlsTestSupport.h"

#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "mfc/CGdiObject.h"
#include "mfc/CWindowDCs.h"

#include "win32/gdi.h"
#include "win32/syscolor.h"

#include <gtest/gtest.h>

namespace controlstest {
namespace {

constexpr int kTabsId = 1145;
constexpr COLORREF kPagePixels = RGB(250, 0, 250);

class CTabHostDlg : public CRecordingDialog {
public:
    CTabHostDlg() : CRecordingDialog(kHostDialog, 0, 0) {}
    CPageTabCtrl m_tabs;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kTabsId, m_tabs);
    }
};

class PageTabTest : public DialogTest<CTabHostDlg, kHostDialog> {
protected:
    // The control's client area after its erase over a picture of page pixels.
    QImage EraseOverThePage()
    {
        CRect client;
        m_dlg.m_tabs.GetClientRect(&client);
        CClientDC screen(&m_dlg.m_tabs);
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
        CBitmap* pOld = memory.SelectObject(&bitmap);
        memory.FillSolidRect(&client, kPagePixels);
        m_dlg.m_tabs.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.GetSafeHdc()));
        memory.SelectClipRgn(nullptr); // GetPixel reads inside the clipping only
        QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                image.setPixel(x, y, Rgb(memory.GetPixel(x, y)));
        memory.SelectObject(pOld);
        return image;
    }
    // The first row the erase left to the page, or the height when it erased everything.
    static int FirstPageRow(const QImage& image, int x)
    {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) == Rgb(kPagePixels))
                return y;
        }
        return image.height();
    }
};

TEST_F(PageTabTest, TheEraseStopsTwoPixelsBelowTheTabRow)
{
    struct Case {
        const char* name;
        int tabs;
    };
    for (const Case& c : {Case{"no tabs", 0}, Case{"one tab", 1}, Case{"two tabs", 2}}) {
        SCOPED_TRACE(c.name);
        m_dlg.m_tabs.DeleteAllItems();
        for (int i = 0; i < c.tabs; ++i)
            m_dlg.m_tabs.InsertItem(i, i == 0 ? L"Image" : L"Advanced");
        const QImage image = EraseOverThePage();
        int expected = image.height();
        if (c.tabs > 0) {
            CRect tab;
            m_dlg.m_tabs.GetItemRect(0, &tab);
            expected = tab.bottom + 2;
        }
        for (int x : {2, image.width() / 2, image.width() - 3}) {
            EXPECT_EQ(FirstPageRow(image, x), expected) << "column " << x;
            for (int y = expected; y < image.height(); y += 7)
                ASSERT_EQ(image.pixel(x, y), Rgb(kPagePixels)) << x << "," << y;
        }
        EXPECT_EQ(image.pixel(image.width() - 3, 1), Rgb(::GetSysColor(COLOR_BTNFACE)))
            << "the tab row beside the tabs is erased with the face colour";
    }
}

} // namespace
} // namespace controlstest
