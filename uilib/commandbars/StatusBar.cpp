/*
 * Keeps two lists in step: the framework bar's records with id, style and width, and this class's
 * pane objects, which reach their record through the same index. Painting runs from OnPaint
 * through DrawBar, which lays the panes out afresh and then hands each part to the paint manager.
 * Changes to the panes therefore mostly need just an invalidation. The bar owns its pane objects
 * and the markup context, and the panes' markup elements must be released before that context.
 */
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/markup/MarkupEntryPoints.h"

#include "platform/mfc/ClientDC.h"

IMPLEMENT_DYNAMIC(CWVPStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CWVPStatusBar, CStatusBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

CWVPStatusBar::CWVPStatusBar()
    : m_pCommandBars(nullptr), m_pHotPane(nullptr), m_bDrawDisabledText(FALSE), m_pMarkupContext(nullptr),
      m_bShowGripper(TRUE), m_nRibbonDividerIndex(0)
{
}

CWVPStatusBar::~CWVPStatusBar()
{
    // Deleting a pane releases its markup element, so the panes go before the context.
    for (CWVPStatusBarPane* pane : m_panes)
        delete pane;
    MarkupReleaseContext(&m_pMarkupContext);
}

BOOL CWVPStatusBar::SetIndicators(const UINT* ids, int count)
{
    for (CWVPStatusBarPane* pane : m_panes)
        delete pane;
    m_panes.clear();
    // The hot pane may be one of those just deleted. If the framework call below fails, the bar is
    // left without pane objects.
    m_pHotPane = nullptr;
    if (!CStatusBar::SetIndicators(ids, count))
        return FALSE;
    for (int i = 0; i < count; ++i)
        m_panes.push_back(new CWVPStatusBarPane(this, i));
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return TRUE;
}

CWVPStatusBarPane* CWVPStatusBar::AddPane(UINT id, int width, BOOL switchPane)
{
    Pane record;
    record.id = id;
    record.style = SBPS_NORMAL;
    record.width = width;
    // The slot is taken before the record is added so that both get the same index. It holds null
    // until the object is made, so nothing in between may walk m_panes.
    m_panes.push_back(nullptr);
    const int index = (int)m_panes.size() - 1;
    CStatusBar::m_panes.Add(record);
    // The record went straight into the framework's list, so its count is brought up to date by
    // hand.
    m_nCount = (int)CStatusBar::m_panes.GetSize();
    CWVPStatusBarPane* pane =
        switchPane ? new CWVPStatusBarSwitchPane(this, index) : new CWVPStatusBarPane(this, index);
    m_panes[index] = pane;
    if (GetSafeHwnd())
    {
        CRect rc;
        GetClientRect(&rc);
        RecalcPaneRects(rc);
        Invalidate(FALSE);
    }
    return pane;
}

CWVPStatusBarPane* CWVPStatusBar::GetPane(int index) const
{
    return index >= 0 && index < (int)m_panes.size() ? m_panes[index] : nullptr;
}

CWVPStatusBarPane* CWVPStatusBar::FindPane(UINT id) const
{
    // An unknown id gives the index -1, which GetPane turns into null.
    return GetPane(CommandToIndex(id));
}

CWVPImageManager* CWVPStatusBar::GetImageManager() const
{
    return m_pCommandBars ? m_pCommandBars->GetImageManager() : WVPImageManager();
}

CWVPPaintManager* CWVPStatusBar::GetPaintManager() const
{
    return m_pCommandBars ? m_pCommandBars->GetPaintManager() : CWVPPaintManager::GetInstance();
}

void CWVPStatusBar::SetHotPane(CWVPStatusBarPane* pPane)
{
    if (m_pHotPane == pPane)
        return;
    m_pHotPane = pPane;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CWVPStatusBar::EnableMarkup(BOOL enable)
{
    if (enable == (m_pMarkupContext != nullptr))
        return;
    if (enable)
        m_pMarkupContext = MarkupCreateContext(GetSafeHwnd());
    // Texts are parsed again in the new mode (elements of a released context go first).
    for (CWVPStatusBarPane* pane : m_panes)
        pane->SetText(L"");
    if (!enable)
        MarkupReleaseContext(&m_pMarkupContext);
}

CFont* CWVPStatusBar::GetStatusFont() const
{
    return &GetPaintManager()->m_fontStatus;
}

// With a client width of 400, no borders and the gripper, the right limit is 382. One stretching
// pane and two of width 60 with padding 2 + 2 leave 382 - 128 - 4 = 250 to stretch; the panes then
// lie at 0 to 250, 252 to 316 and 318 to 382.
void CWVPStatusBar::RecalcPaneRects(const CRect& rcClient)
{
    CWVPPaintManager* paintManager = GetPaintManager();
    const int top = rcClient.top + m_cyTopBorder, bottom = rcClient.bottom - m_cyBottomBorder;
    const int right = rcClient.right - m_cxRightBorder - (m_bShowGripper ? kGripperWidth : 0);
    // Fixed widths first; the stretching panes share what is left.
    std::vector<int> widths(m_panes.size(), 0);
    int fixed = 0, visible = 0, stretching = 0;
    for (size_t i = 0; i < m_panes.size(); ++i)
    {
        CWVPStatusBarPane* pane = m_panes[i];
        if (!pane->IsVisible())
            continue;
        ++visible;
        if (pane->GetStyle() & SBPS_STRETCH)
        {
            ++stretching;
            continue;
        }
        const CRect padding = pane->GetPadding();
        // Without a device context the drawing call serves to measure: its result is the pane's
        // whole width, with no padding added.
        if (CWVPStatusBarSwitchPane* switches = pane->AsSwitchPane())
            widths[i] = paintManager->DrawStatusBarSwitchPane(nullptr, CRect(), switches);
        else
            widths[i] = pane->GetWidth() + padding.left + padding.right;
        fixed += widths[i];
    }
    // Only visible panes count for spacing, so a hidden one leaves no gap.
    const int spare = right - (rcClient.left + m_cxLeftBorder) - fixed - kPaneSpacing * (visible > 0 ? visible - 1 : 0);
    int x = rcClient.left + m_cxLeftBorder;
    for (size_t i = 0; i < m_panes.size(); ++i)
    {
        CWVPStatusBarPane* pane = m_panes[i];
        if (!pane->IsVisible())
        {
            pane->SetRect(CRect(0, 0, 0, 0));
            continue;
        }
        // Several stretching panes get equal shares, and the division's remainder stays unused.
        // When the fixed panes already overfill the bar, the share is 0 and the later panes run
        // past the right limit.
        if (pane->GetStyle() & SBPS_STRETCH)
            widths[i] = spare > 0 ? spare / stretching : 0;
        pane->SetRect(CRect(x, top, x + widths[i], bottom));
        x += widths[i] + kPaneSpacing;
    }
}

void CWVPStatusBar::DrawBar(CDC* pDC, const CRect& rcClient)
{
    // Laying out on each draw picks up changes that do not do so themselves, such as
    // SetShowGripper.
    RecalcPaneRects(rcClient);
    CWVPPaintManager* paintManager = GetPaintManager();
    paintManager->FillStatusBar(pDC, this);
    for (size_t i = 0; i < m_panes.size(); ++i)
    {
        CWVPStatusBarPane* pane = m_panes[i];
        if (!pane->IsVisible())
            continue;
        const CRect rc = pane->GetRect();
        if (CWVPStatusBarSwitchPane* switches = pane->AsSwitchPane())
        {
            paintManager->DrawStatusBarSwitchPane(pDC, rc, switches);
            continue;
        }
        // A borderless pane gets a separator instead of a frame, except at index 0.
        if (!(pane->GetStyle() & SBPS_NOBORDERS))
            paintManager->DrawStatusBarPaneBorder(pDC, rc, pane, FALSE);
        else if (i > 0)
            paintManager->DrawStatusBarPaneSeparator(pDC, rc, pane);
        paintManager->DrawStatusBarPaneEntry(pDC, rc, pane);
    }
    if (m_bShowGripper)
        paintManager->DrawStatusBarGripper(pDC, rcClient);
}

CSize CWVPStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    // As tall as the status font plus the borders and the panes' frames.
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetStatusFont());
    TEXTMETRICW metrics = {};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    // The width 32767 is the framework's way to ask for all the room there is. A font height of 15
    // with borders of 2 and 1 gives a height of 24.
    return CSize(stretch && horizontal ? 32767 : 0, metrics.tmHeight + 6 + m_cyTopBorder + m_cyBottomBorder);
}

void CWVPStatusBar::OnPaint()
{
    CPaintDC paintDC(this);
    CRect rc;
    GetClientRect(&rc);
    // Drawn off screen in one piece so that the panes do not flicker.
    CWVPBufferDC dc(paintDC.GetSafeHdc(), rc);
    DrawBar(&dc, rc);
}

BOOL CWVPStatusBar::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CWVPStatusBar::OnSize(UINT type, int cx, int cy)
{
    CStatusBar::OnSize(type, cx, cy);
    RecalcPaneRects(CRect(0, 0, cx, cy));
    // A new width moves the gripper and the panes after a stretching one, so the whole bar is
    // repainted.
    Invalidate(FALSE);
}
