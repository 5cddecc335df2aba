/*
 * Provides the label control that derived labels build on, with flags that take it out of keyboard
 * focus and a selection state fixed at 0.
 */
#include "uilib/commandbars/ControlLabel.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/PaintManager.h"

IMPLEMENT_SERIAL(CWVPControlLabel, CWVPControl, VERSIONABLE_SCHEMA | 0x21)

namespace
{
const DWORD kLabelFlags = WVP_CONTROLFLAG_SKIPFOCUS | WVP_CONTROLFLAG_MANUALUPDATE | WVP_CONTROLFLAG_NOMOVABLE;
} // namespace

CWVPControlLabel::CWVPControlLabel()
{
    m_nType = wvpControlLabel;
    m_dwFlags = kLabelFlags;
}

int CWVPControlLabel::GetSelected() const
{
    return 0;
}

void CWVPControlLabel::OnClick(BOOL keyboard, CPoint pt)
{
    // Only a mouse click on a movable label in customize mode gets further; it closes the open
    // popup, clears the bar's selection and then starts the drag.
    if (keyboard || !IsCustomizeMode() || !IsCustomizeMovable() || !m_pParent)
        return;
    m_pParent->SetPopuped(-1);
    m_pParent->SetSelected(-1);
    CustomizeStartDrag(pt);
}

HFONT CWVPControlLabel::GetLabelFont() const
{
    CWVPPaintManager* pm = GetPaintManager();
    if (pm && pm->m_fontBar.GetSafeHandle())
        return HFONT(pm->m_fontBar.GetSafeHandle());
    return HFONT(::GetStockObject(DEFAULT_GUI_FONT));
}
