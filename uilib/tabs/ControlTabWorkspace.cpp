/*
 * Shows a tab client window's strip inside a command bar, acting as a bar control and a tab group
 * at once. The bar's requests for size, place, drawing and mouse input go on to the client's paint
 * manager or to the inherited tab code, with the bar as host window. While no tab client is set,
 * sizing, drawing and clicks fall back to the plain button. Changes in the strip come back through
 * RequestLayout, which has the bar arrange its controls anew.
 */
#include "uilib/tabs/ControlTabWorkspace.h"

#include "uilib/commandbars/CommandBar.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/tooltips/ToolTipContext.h"

IMPLEMENT_SERIAL(CWVPControlTabWorkspace, CWVPControlButton, VERSIONABLE_SCHEMA | 0x21)

namespace
{
const int kWorkspaceDefaultWidth = 220;
const DWORD kDefaultFlags = 0x12;
} // namespace

CWVPControlTabWorkspace::CWVPControlTabWorkspace() : m_bDirtyLayout(FALSE)
{
    m_nWidth = kWorkspaceDefaultWidth;
    SetFlags(kDefaultFlags);
}

void CWVPControlTabWorkspace::SetRect(CRect rc)
{
    // The dirty flag gets a requested layout past this test when the bar hands back the same
    // rectangle.
    if (rc == CWVPControl::m_rcControl && !m_bDirtyLayout)
        return;
    // Both base classes have an m_rcControl; the qualifier picks the one of the bar control.
    CWVPControl::m_rcControl = rc;
    m_bDirtyLayout = FALSE;
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (paintManager && m_pParent)
    {
        CClientDC dc(m_pParent);
        paintManager->RepositionTabControl(this, &dc, rc);
    }
}

CSize CWVPControlTabWorkspace::GetSize(CDC* pDC)
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (!paintManager)
        return CWVPControlButton::GetSize(pDC);
    int thickness = paintManager->GetAppearanceSet()->GetHeaderThickness(this);
    if (paintManager->m_bStaticFrame)
        thickness += 2;
    const int position = m_pParent ? m_pParent->GetPosition() : int(wvpBarTop);
    // Here the strip runs downwards, so the sides swap: at the default width, a header 24 thick
    // with a static frame gives 26 by 220, against 220 by 26 on a top bar.
    if (position == wvpBarLeft || position == wvpBarRight || position == wvpBarPopup)
        return CSize(thickness, m_nWidth);
    return CSize(m_nWidth, thickness);
}

void CWVPControlTabWorkspace::Draw(CDC* pDC)
{
    if (CWVPTabPaintManager* paintManager = GetPaintManager())
        paintManager->DrawTabControl(this, pDC, CWVPControl::m_rcControl);
    else
        CWVPControlButton::Draw(pDC);
}

void CWVPControlTabWorkspace::OnClick(BOOL keyboard, CPoint pt)
{
    if (!m_pTabClientWnd)
    {
        CWVPControlButton::OnClick(keyboard, pt);
        return;
    }
    if (keyboard || !m_pParent)
        return;
    // Under the first flag the client's OnChildActivated returns at once; under the second its
    // Refresh leaves empty groups in place.
    m_pTabClientWnd->m_bIgnoreActivation = TRUE;
    m_pTabClientWnd->m_bKeepEmptyGroups = TRUE;
    PerformClick(m_pParent->GetSafeHwnd(), pt, FALSE);
    // The click has been handled: activation and group removal work as usual again.
    m_pTabClientWnd->m_bIgnoreActivation = FALSE;
    m_pTabClientWnd->m_bKeepEmptyGroups = FALSE;
}

void CWVPControlTabWorkspace::OnMouseMove(CPoint pt)
{
    if (m_pTabClientWnd && m_pParent)
        PerformMouseMove(m_pParent->GetSafeHwnd(), pt);
}

void CWVPControlTabWorkspace::OnRemoved()
{
    // A client whose pointer names another control is left untouched.
    if (m_pTabClientWnd && m_pTabClientWnd->m_pControlWorkspace == this)
    {
        m_pTabClientWnd->m_pControlWorkspace = nullptr;
        m_pTabClientWnd->ForgetWorkspaces();
    }
    CWVPControlButton::OnRemoved();
}

INT_PTR CWVPControlTabWorkspace::OnToolHitTest(CPoint pt, TOOLINFO* pTI)
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (!m_pTabClientWnd || !paintManager || !m_pParent)
        return -1;
    CWVPTabManagerItem* item = HitTest(pt);
    // With the shrunk-only setting, a tab cut to 80 from a measured 120 gets a tip; one at its
    // full 120 gets none.
    if (!item || paintManager->m_nToolTipBehaviour == wvpTabToolTipNever ||
        (paintManager->m_nToolTipBehaviour == wvpTabToolTipShrinkedOnly && item->m_nLength >= item->m_nMeasuredLength))
        return 0;
    const CString tip = GetItemTooltip(item);
    if (tip.IsEmpty())
        return 0;
    CWVPToolTipContext::InitToolInfo(pTI, m_pParent->GetSafeHwnd(), item->GetRect(), item->GetIndex(), tip);
    return item->GetIndex();
}

CWVPControl* CWVPControlTabWorkspace::Clone(BOOL recursive)
{
    CWVPControlTabWorkspace* clone = new CWVPControlTabWorkspace();
    clone->Copy(this, recursive);
    return clone;
}

CWVPTabPaintManager* CWVPControlTabWorkspace::GetPaintManager() const
{
    return m_pTabClientWnd ? m_pTabClientWnd->GetPaintManager() : nullptr;
}

void CWVPControlTabWorkspace::RedrawControl(LPCRECT rect, BOOL animate)
{
    if (m_pParent)
        m_pParent->Redraw(rect, animate);
}

int CWVPControlTabWorkspace::GetPosition() const
{
    switch (m_pParent ? m_pParent->GetPosition() : int(wvpBarTop))
    {
    case wvpBarBottom:
        return wvpTabPositionBottom;
    case wvpBarLeft:
        return wvpTabPositionLeft;
    case wvpBarRight:
        return wvpTabPositionRight;
    }
    return wvpTabPositionTop;
}

CWnd* CWVPControlTabWorkspace::GetHostWindow() const
{
    return m_pParent;
}

void CWVPControlTabWorkspace::RequestLayout()
{
    // Set before the bar is told, since a SetRect made during OnControlsChanged must already find
    // it.
    m_bDirtyLayout = TRUE;
    if (m_pParent)
        m_pParent->OnControlsChanged();
    RedrawControl(CWVPControl::m_rcControl, FALSE);
}
