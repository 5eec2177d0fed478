// ChooseColorW and ChooseFontW on Qt's colour and font dialogs.
#include "commdlg/CommonDialogSupport.h"
#include "commdlg/QtModal.h"

#include "controls/Control.h"

#include <QColorDialog>
#include <QFontDialog>

#include <cmath>
#include <cwchar>

namespace platform::user {

namespace {

// Both entry points check the caller's structure, describe the dialog in a ShownDialog record and
// put it to the dialog hook. When the hook leaves the dialog to the user, a Qt dialog runs through
// RunModalOnQtThread and the record is stored afterwards with its outcome. The answer then takes
// one path back into the caller's structure, whichever side gave it. Fonts cross between LOGFONTW
// and QFont with heights in pixels at 96 per inch.
constexpr int kCustomColors = 16;

CommonDialogResult RunQtColorDialog(const CHOOSECOLORW& cc)
{
    CommonDialogResult result = CommonDialogResult::Cancel();
    RunModalOnQtThread([&] {
        // These are set before the dialog is built so that it opens with the caller's sixteen
        // colours; lpCustColors must therefore point to at least that many entries.
        if (cc.lpCustColors) {
            for (int i = 0; i < kCustomColors; ++i)
                QColorDialog::setCustomColor(i, QtColorOf(cc.lpCustColors[i]));
        }
        QColor initial = (cc.Flags & CC_RGBINIT) ? QtColorOf(cc.rgbResult) : QColor(Qt::black);
        QColorDialog dialog(initial);
        dialog.setWindowTitle(QStringLiteral("Color"));
        // Leaving the lambda here keeps the Cancel value that result started with.
        if (dialog.exec() != QDialog::Accepted)
            return;
        result.ok = true;
        result.color = ColorRefOf(dialog.currentColor());
    });
    return result;
}

// The point size in tenths of a font's height in screen pixels.
int TenthsOfPoints(LONG height)
{
    // At 96 pixels and 720 tenths of a point to the inch, a height of -16 gives 16 * 7.5 = 120,
    // which is 12 points. The sign is dropped, so cell and character heights are treated alike.
    return static_cast<int>(std::lround(std::abs(height) * 720.0 / 96.0));
}

LOGFONTW LogFontOf(const QFont& font)
{
    LOGFONTW log{};
    // A QFont holds its size either in pixels or in points, and pixelSize() is -1 in the second
    // case. A 12 point font then becomes 12 * 96 / 72 = 16 pixels, stored as -16.
    double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    log.lfHeight = -static_cast<LONG>(std::lround(pixels));
    log.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    log.lfItalic = font.italic() ? 1 : 0;
    log.lfUnderline = font.underline() ? 1 : 0;
    log.lfStrikeOut = font.strikeOut() ? 1 : 0;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfQuality = DEFAULT_QUALITY;
    std::wstring face = FromQString(font.family());
    // One place is kept for the terminator, which the copy below includes by taking size() + 1
    // characters.
    face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    std::wmemcpy(log.lfFaceName, face.c_str(), face.size() + 1);
    return log;
}

QFont QtFontOfLog(const LOGFONTW& log)
{
    // An empty face name or a zero height leaves this default font's family or size in place.
    QFont font;
    LOGFONTW copy = log;
    // The caller's face name may fill its array without a terminator, so the copy is terminated
    // before it is read as a string.
    copy.lfFaceName[LF_FACESIZE - 1] = 0;
    if (copy.lfFaceName[0])
        font.setFamily(QString::fromWCharArray(copy.lfFaceName));
    if (copy.lfHeight)
        font.setPixelSize(std::abs(copy.lfHeight));
    // Weights from FW_SEMIBOLD up become bold, and LogFontOf turns bold into FW_BOLD, so a weight
    // of 600 comes back as 700.
    font.setBold(copy.lfWeight >= FW_SEMIBOLD);
    font.setItalic(copy.lfItalic != 0);
    font.setUnderline(copy.lfUnderline != 0);
    font.setStrikeOut(copy.lfStrikeOut != 0);
    return font;
}

CommonDialogResult RunQtFontDialog(const CHOOSEFONTW& cf)
{
    CommonDialogResult result = CommonDialogResult::Cancel();
    RunModalOnQtThread([&] {
        QFont initial = (cf.Flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont
                            ? QtFontOfLog(*cf.lpLogFont)
                            : QFont();
        bool ok = false;
        QFont chosen = QFontDialog::getFont(&ok, initial, nullptr, QStringLiteral("Font"));
        if (!ok)
            return;
        result.ok = true;
        result.font = LogFontOf(chosen);
        // The Qt font dialog offers no colour, so the caller's own is passed through as the
        // result.
        result.color = cf.rgbColors;
    });
    return result;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

BOOL ChooseColorW(LPCHOOSECOLORW lpcc)
{
    // The error is cleared first, so a FALSE return with error 0 means a cancel and not a failure.
    SetCommDlgError(0);
    if (!lpcc || lpcc->lStructSize != sizeof(CHOOSECOLORW)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    ShownDialog record;
    record.kind = ShownKind::Color;
    record.caption = L"Color";
    record.flags = lpcc->Flags;
    record.color = (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult : 0;
    CommonDialogResult result;
    if (AskCommonDialogHook(&record, &result) == HookOutcome::User) {
        result = RunQtColorDialog(*lpcc);
        record.result = result.ok ? TRUE : FALSE;
        RecordShown(record);
    }
    if (!result.ok)
        return FALSE;
    // The top byte is cleared, leaving the three colour bytes of a COLORREF.
    lpcc->rgbResult = result.color & 0x00FFFFFF;
    return TRUE;
}

BOOL ChooseFontW(LPCHOOSEFONTW lpcf)
{
    SetCommDlgError(0);
    if (!lpcf || lpcf->lStructSize != sizeof(CHOOSEFONTW)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!lpcf->lpLogFont) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    // Rejecting a reversed range here also keeps the later std::clamp valid, as it needs its lower
    // bound not to exceed its upper one.
    if ((lpcf->Flags & CF_LIMITSIZE) && lpcf->nSizeMax < lpcf->nSizeMin) {
        SetCommDlgError(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    ShownDialog record;
    record.kind = ShownKind::Font;
    record.caption = L"Font";
    record.flags = lpcf->Flags;
    record.color = lpcf->rgbColors;
    if (lpcf->Flags & CF_INITTOLOGFONTSTRUCT)
        record.font = *lpcf->lpLogFont;
    CommonDialogResult result;
    if (AskCommonDialogHook(&record, &result) == HookOutcome::User) {
        result = RunQtFontDialog(*lpcf);
        record.result = result.ok ? TRUE : FALSE;
        RecordShown(record);
    }
    if (!result.ok)
        return FALSE;
    LOGFONTW font = result.font;
    // The font may come from the hook and not from LogFontOf, so termination is enforced here for
    // both.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    int points = TenthsOfPoints(font.lfHeight);
    // With nSizeMin of 14, a chosen 12 points (120) is raised to 140, and the height becomes -19,
    // from 18.67 rounded. A minimum of zero or less skips the clamp altogether.
    if ((lpcf->Flags & CF_LIMITSIZE) && lpcf->nSizeMin > 0) {
        // A size outside the allowed range is brought inside it, as the dialog allows.
        int clamped = std::clamp(points, lpcf->nSizeMin * 10, lpcf->nSizeMax * 10);
        if (clamped != points) {
            points = clamped;
            font.lfHeight = -static_cast<LONG>(std::lround(points * 96.0 / 720.0));
        }
    }
    *lpcf->lpLogFont = font;
    lpcf->iPointSize = points;
    // Without CF_EFFECTS the caller asked for no effects, so underline and strikeout are cleared
    // and rgbColors keeps its value.
    if (lpcf->Flags & CF_EFFECTS)
        lpcf->rgbColors = result.color & 0x00FFFFFF;
    else
        lpcf->lpLogFont->lfUnderline = lpcf->lpLogFont->lfStrikeOut = 0;
    lpcf->nFontType = static_cast<WORD>(
        SCREEN_FONTTYPE | (font.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
        (font.lfItalic ? ITALIC_FONTTYPE : 0));
    return TRUE;
}
