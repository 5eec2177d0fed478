// Every dialog of both language libraries as the window layer shows it: the text of each label,
// check box, radio button and push button fits its control, so no label is cut.
#include "user/Application.h"
#include "user/Peer.h"

#include "win32/dialog.h"
#include "win32/module.h"
#include "win32/winuser.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The dialog templates of the libraries.
constexpr int kDialogIds[] = {224, 157, 142, 152, 159, 101, 196, 254,
                              260, 246, 261, 239, 240, 241, 248, 250};

// FALSE leaves each message to the dialog's default handling, so the controls keep the texts and
// sizes of the template.
INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Runs the window messages and the Qt events in turn until the condition holds, or gives false
// after five seconds. The condition is tested before the deadline, so one that already holds
// succeeds without pumping.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The wait for Qt events is bounded to about 10 ms a round, so the condition and the
        // deadline are looked at again soon.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// What the control's text needs in its widget and what the widget gives it: the width of one
// line, or for a label that wraps its words the height of its lines; false for controls
// without a text to fit (group boxes, pictures, other classes).
bool TextAndRoom(QWidget* widget, int* pNeeded, int* pRoom)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A null pixmap has the cache key 0, so another key means that the label shows a picture.
        if (label->text().isEmpty() || label->pixmap().cacheKey() != 0)
            return false;
        // A label that wraps can always break its line, so its width says little; what can be cut
        // is the last line, hence the height.
        if (label->wordWrap()) {
            *pNeeded = label->heightForWidth(label->width());
            *pRoom = label->height();
            return true;
        }
        *pNeeded = label->fontMetrics().horizontalAdvance(label->text().remove(QLatin1Char('&')));
        *pRoom = label->contentsRect().width();
        return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || button->text().isEmpty())
        return false;
    // The text is a copy, so taking out the mnemonic marks changes the measurement and not the
    // button: "&Save" is measured as "Save", since the mark takes no room on screen.
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    *pNeeded = button->fontMetrics().horizontalAdvance(text);
    // The style works from this option, so it needs the button's current size, font and state as
    // well as its text.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle* style = button->style();
    // For a check box or radio button the style's contents rectangle leaves out the indicator and
    // the gap beside it. A push button loses its margin on both sides: a width of 80 with a margin
    // of 6 leaves 68.
    if (qobject_cast<QCheckBox*>(button)) {
        *pRoom = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
    } else if (qobject_cast<QRadioButton*>(button)) {
        *pRoom = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
    } else if (qobject_cast<QPushButton*>(button)) {
        *pRoom = button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    } else {
        return false;
    }
    return true;
}

// The parameter selects the language library: 0 loads Lan_0.dll, any other value Lan_1.dll. The
// parent window gives the dialogs an owner.
class DialogLabelTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_NE(platform::user::EnsureApplication(), nullptr);
        m_hModule = LoadLibraryW(GetParam() == 0 ? L"Lan_0.dll" : L"Lan_1.dll");
        ASSERT_NE(m_hModule, nullptr);
        m_hParent = CreateWindowExW(0, L"#32770", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                    900, 700, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hParent, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp has failed, so both handles may still be
        // null. The window goes before the library.
        if (m_hParent)
            DestroyWindow(m_hParent);
        if (m_hModule)
            FreeLibrary(m_hModule);
    }
    HMODULE m_hModule = nullptr;
    HWND m_hParent = nullptr;
};

TEST_P(DialogLabelTest, EveryLabelFitsItsControl)
{
    for (int nId : kDialogIds) {
        HWND hDlg = CreateDialogParamW(m_hModule, MAKEINTRESOURCEW(nId), m_hParent, &QuietProc, 0);
        ASSERT_NE(hDlg, nullptr) << "dialog " << nId;
        // Shown without being activated, so the dialog gets its layout but does not take the
        // focus.
        ShowWindow(hDlg, SW_SHOWNA);
        std::vector<HWND> controls;
        // The handles are collected first because the wait below goes through them again at each
        // round.
        for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            controls.push_back(h);
        // A control's widget may come into being after its handle, while events are processed, so
        // measuring has to wait until all of them exist.
        ASSERT_TRUE(PumpUntil([&] {
            for (HWND h : controls)
                if (!platform::user::PeerWidget(h))
                    return false;
            return true;
        })) << "dialog "
            << nId;
        for (HWND h : controls) {
            int nNeeded = 0;
            int nRoom = 0;
            if (!TextAndRoom(platform::user::PeerWidget(h), &nNeeded, &nRoom))
                continue;
            WCHAR text[128] = {};
            GetWindowTextW(h, text, 128);
            // A failed expectation lets the loops go on, so one run lists all the cut texts of a
            // language with their dialog and control.
            EXPECT_LE(nNeeded, nRoom)
                << "dialog " << nId << ", control " << GetDlgCtrlID(h) << " \""
                << QString::fromWCharArray(text).toStdString() << "\" is cut";
        }
        // Closed before the next one opens, so the dialogs do not pile up under the parent.
        DestroyWindow(hDlg);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLabelTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& param) {
                             // Names the test instances by language, so a failure shows which
                             // library it belongs to.
                             return param.param == 0 ? std::string("English")
                                                     : std::string("Chinese");
                         });

} // namespace
