// The splitter layout of a dialog and the dialog that hosts it.
#include "CSplitterDialog.h"

#include "LumivueMessages.h"

using namespace appcontrols;

// Places movable splitter bars between a dialog's controls and keeps them in step with its size.
// Controls are registered by ID, alone or as groups, and measured; CreateSplitters then has a plan
// computed from the group rectangles and creates the bars it lists. When the dialog is resized,
// the corner bar is moved by the change in client size. CSplitterDialog owns a layout, passes it
// the size and destroy messages, and re-anchors a control when a bar reports a move.
CSplitterLayout::CSplitterLayout(CWnd* pDialog) : m_pDialog(pDialog) {}

CSplitterLayout::~CSplitterLayout()
{
    DestroySplitters();
}

std::unique_ptr<ZSplitter> CSplitterLayout::CreateSplitter()
{
    return std::make_unique<CDialogSplitter>();
}

// Returns the IDs with the bounding rectangle of their controls in client coordinates. IDs without
// a control stay in the list but add nothing to the rectangle.
SplitterGroup CSplitterLayout::Measure(const std::vector<int>& ids) const
{
    SplitterGroup group;
    group.ids = ids;
    bool any = false;
    for (int nID : ids) {
        CWnd* pControl = m_pDialog->GetDlgItem(nID);
        if (!pControl)
            continue;
        CRect rect;
        pControl->GetWindowRect(&rect);
        m_pDialog->ScreenToClient(&rect);
        if (!any)
            group.rect = rect;
        else
            UnionRect(&group.rect, &group.rect, &rect);
        any = true;
    }
    return group;
}

void CSplitterLayout::AddControl(int nID)
{
    AddGroup({nID});
}

void CSplitterLayout::AddGroup(std::initializer_list<int> ids)
{
    // The IDs are kept apart from the measured groups so that Rebuild can measure the same
    // controls again. MoveSplitter depends on the order of registration.
    m_registered.emplace_back(ids);
    m_groups.push_back(Measure(m_registered.back()));
}

void CSplitterLayout::CreateSplitters()
{
    m_plan = PlanSplitters(m_groups);
    for (const SplitterBarPlan& plan : m_plan.bars) {
        std::unique_ptr<ZSplitter> bar = CreateSplitter();
        // A bar whose window cannot be created is left out, so m_splitters can be shorter than the
        // plan.
        if (!bar->CreateBar(m_pDialog, static_cast<UINT>(plan.id), plan.rect))
            continue;
        bar->SetDirections(plan.directions);
        for (const auto& [nID, nFlags] : plan.attached)
            bar->AttachControl(nID, nFlags);
        m_splitters.push_back(std::move(bar));
    }
    CRect client;
    m_pDialog->GetClientRect(&client);
    // A size of 0 x 0 means none was recorded yet. A later Rebuild keeps the size that
    // OnParentSize has been tracking.
    if (m_sizeLastClient == CSize(0, 0))
        m_sizeLastClient = client.Size();
}

void CSplitterLayout::DestroySplitters()
{
    for (auto& bar : m_splitters) {
        if (bar->GetSafeHwnd())
            bar->DestroyWindow();
    }
    m_splitters.clear();
}

void CSplitterLayout::Rebuild()
{
    // The old bars go first; the groups are then measured where the controls stand now, not where
    // they stood at registration.
    DestroySplitters();
    m_plan = SplitterPlan{};
    m_groups.clear();
    for (const auto& ids : m_registered)
        m_groups.push_back(Measure(ids));
    CreateSplitters();
}

ZSplitter* CSplitterLayout::GetCornerBar() const
{
    if (m_plan.cornerBar < 0)
        return nullptr;
    const int nID = m_plan.bars[static_cast<size_t>(m_plan.cornerBar)].id;
    // The bar is looked up by ID, since its index in the plan need not be its index among the
    // created bars.
    for (const auto& bar : m_splitters) {
        if (bar->GetDlgCtrlID() == nID)
            return bar.get();
    }
    return nullptr;
}

void CSplitterLayout::MoveSplitter(int nID, int dx, int dy, BOOL bCorner)
{
    ZSplitter* pBar = nullptr;
    if (bCorner) {
        pBar = GetCornerBar();
    } else {
        for (size_t i = 0; i < m_groups.size(); ++i) {
            if (m_groups[i].ids.empty() || m_groups[i].ids.front() != nID)
                continue;
            // A group is named by its first ID, and group i moves bar i + 1: the third group,
            // index 2, moves the bar at index 3.
            if (i + 1 < m_splitters.size())
                pBar = m_splitters[i + 1].get();
            break;
        }
    }
    if (pBar)
        pBar->MoveBy(0, 0, dx, dy);
}

void CSplitterLayout::OnParentSize(int cx, int cy)
{
    // Growing from 400 x 300 to 450 x 280 moves the corner bar by 50 and -20. Without a corner bar
    // only the size is recorded.
    if (ZSplitter* pCorner = GetCornerBar())
        pCorner->MoveBy(0, 0, cx - m_sizeLastClient.cx, cy - m_sizeLastClient.cy);
    m_sizeLastClient = CSize(cx, cy);
}

// --- CSplitterDialog ---

IMPLEMENT_DYNAMIC(CSplitterDialog, CAnchoredDialog)

BEGIN_MESSAGE_MAP(CSplitterDialog, CAnchoredDialog)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_SPLITTER_MOVED, &CSplitterDialog::OnSplitterMoved)
END_MESSAGE_MAP()

CSplitterDialog::CSplitterDialog(UINT nIDTemplate, CWnd* pParent)
    : CAnchoredDialog(nIDTemplate, pParent), m_layout(this)
{}

CSplitterDialog::~CSplitterDialog() = default;

void CSplitterDialog::OnSize(UINT nType, int cx, int cy)
{
    CAnchoredDialog::OnSize(nType, cx, cy);
    m_layout.OnParentSize(cx, cy);
}

void CSplitterDialog::OnDestroy()
{
    // The bars are child windows, so they are destroyed while the dialog window still exists.
    m_layout.DestroySplitters();
    CAnchoredDialog::OnDestroy();
}

LRESULT CSplitterDialog::OnSplitterMoved(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto hControl = reinterpret_cast<HWND>(lParam);
    ReanchorControl(hControl);
    // Posted, not sent, so the dialog handles it only after the current message is finished.
    PostMessage(WM_SPLITTER_REANCHORED, 0, lParam);
    return 0;
}
