// CDemoDoc: what the demo's view draws. The shapes shown, the ellipse's colour, the scale, the
// caption text and the highlighted shape; the bars and the view change it and every view
// follows (UpdateAllViews). Bound to the user-interface thread.
#pragma once

#include "mfc/CDocument.h"
#include "mfc/CString.h"

#include <array>

namespace uidemo {

// The shapes, in the order of their commands (ID_SHAPE_ELLIPSE + index) and of the list.
enum class Shape { Ellipse, Rectangle, Lines, Text };
constexpr int kShapeCount = 4;

struct EllipseColor {
    LPCWSTR pszName;
    COLORREF color;
};
// The colours the combo box offers, the first one that of a new document.
constexpr std::array<EllipseColor, 3> kEllipseColors{
    {{L"Red", RGB(220, 40, 40)}, {L"Orange", RGB(240, 140, 20)}, {L"Purple", RGB(150, 60, 180)}}};

constexpr int kMinScale = 50;
constexpr int kMaxScale = 150;

class CDemoDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoDoc)
public:
    CDemoDoc();

    BOOL OnNewDocument() override;

    // Back to the settings of a new document; the views are told.
    void Reset();
    BOOL IsShown(Shape shape) const { return m_shown[Index(shape)]; }
    void Show(Shape shape, BOOL bShow);
    int ShownCount() const;

    int GetColorIndex() const { return m_nColor; }
    COLORREF GetEllipseColor() const { return kEllipseColors[static_cast<size_t>(m_nColor)].color; }
    void SetColorIndex(int nColor);
    // Percent of the shapes' first size, kMinScale to kMaxScale.
    int GetScale() const { return m_nScale; }
    void SetScale(int nScale);
    const CString& GetCaption() const { return m_strCaption; }
    void SetCaption(const CString& strCaption);
    // -1: none.
    int GetHighlight() const { return m_nHighlight; }
    void SetHighlight(int nShape);

private:
    static size_t Index(Shape shape) { return static_cast<size_t>(shape); }
    void Changed();

    std::array<BOOL, kShapeCount> m_shown{};
    int m_nColor = 0;
    int m_nScale = 100;
    CString m_strCaption;
    int m_nHighlight = -1;
};

} // namespace uidemo
