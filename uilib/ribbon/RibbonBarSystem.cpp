// The ribbon's side of the application button: making it, finding it and placing it at the left
// end of the caption and tab rows.
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonControlSystemButton.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonSystemPopupBar.h"
#include "uilib/foundation/DCGuards.h"

namespace
{
// With the caption band and tabs shown the button spans both rows: it is this much narrower and
// lower than the quick access and tab heights together, and starts a pixel above the band.
const int kSpanWidthInset = 3;
const int kSpanHeightInset = 4;
// With the tabs hidden the quick access commands start this far right of the button.
const int kQuickAccessGap = 15;
} // namespace

CWVPRibbonControlSystemButton* CWVPRibbonBar::AddSystemButton(int id)
{
    if (CWVPRibbonControlSystemButton* existing = GetSystemButton())
        return existing;
    CWVPRibbonControlSystemButton* button = new CWVPRibbonControlSystemButton;
    CWVPRibbonSystemPopupBar* menu =
        static_cast<CWVPRibbonSystemPopupBar*>(RUNTIME_CLASS(CWVPRibbonSystemPopupBar)->CreateObject());
    menu->SetCommandBars(GetCommandBars());
    button->SetCommandBar(menu);
    menu->InternalRelease();
    m_pControls->AddControl(button, id, L"", 0);
    m_pControlSystemButton = button;
    OnControlsChanged();
    return button;
}

BOOL CWVPRibbonBar::IsSystemButton(CWVPControl* pControl) const
{
    return pControl && pControl->IsKindOf(RUNTIME_CLASS(CWVPRibbonControlSystemButton));
}

CWVPRibbonControlSystemButton* CWVPRibbonBar::GetSystemButton() const
{
    // The remembered button only while it is still one of the bar's controls (it may have been
    // removed, or the controls replaced by loaded ones); else the first of its kind.
    CWVPRibbonControlSystemButton* found = nullptr;
    for (int i = 0; i < m_pControls->GetCount(); ++i)
    {
        CWVPControl* pControl = m_pControls->GetAt(i);
        if (pControl == m_pControlSystemButton)
            return m_pControlSystemButton;
        if (!found && pControl->IsKindOf(RUNTIME_CLASS(CWVPRibbonControlSystemButton)))
            found = static_cast<CWVPRibbonControlSystemButton*>(pControl);
    }
    return found;
}

int CWVPRibbonBar::RepositionSystemButton(CDC* pDC, CRect rcTabRow, int x)
{
    CWVPRibbonControlSystemButton* button = GetSystemButton();
    if (!button)
        return x;
    const BOOL captionBand = IsCaptionVisible();
    WVPSetHideFlag(button, WVP_HIDE_WRAP, !captionBand && !m_bShowTabs);
    button->SetWrap(TRUE);
    if (!button->IsVisible())
        return x;
    CRect rc;
    if (captionBand && m_bShowTabs)
    {
        const int border = m_pFrameHook ? m_pFrameHook->GetFrameBorder() : 0;
        const int span = m_nQuickAccessHeight + GetTabsHeight();
        const int top = m_rcCaption.top + border - 1;
        rc = CRect(0, top, span - kSpanWidthInset, top + span - kSpanHeightInset);
    }
    else
    {
        CWVPFontDC font(pDC, GetPaintManager()->GetControlFont(this, FALSE));
        const CSize size = button->GetSize(pDC);
        const CRect band = captionBand ? m_rcCaption : rcTabRow;
        const int top = band.top + (band.Height() - size.cy) / 2;
        rc = CRect(0, top, size.cx, top + size.cy);
        if (captionBand)
            m_rcQuickAccess.left = size.cx + kQuickAccessGap;
    }
    button->SetRect(rc);
    return rc.Width();
}
