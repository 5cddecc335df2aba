/*
 * Paints and clones the group option button. Draw falls back in order: the base button without a
 * group or ribbon bar, then the ribbon theme, then plain system colours.
 */
#include "uilib/ribbon/RibbonGroupOption.h"

#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/themes/RibbonTheme.h"

IMPLEMENT_SERIAL(CWVPRibbonGroupOption, CWVPControlButton, VERSIONABLE_SCHEMA | 0x21)

CWVPRibbonGroupOption::CWVPRibbonGroupOption()
{
}

void CWVPRibbonGroupOption::Draw(CDC* pDC)
{
    CWVPRibbonGroup* group = GetRibbonGroup();
    if (!group || !group->GetRibbonBar())
    {
        CWVPControlButton::Draw(pDC);
        return;
    }
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
    {
        theme->DrawGroupOptionButton(pDC, this, TRUE);
        return;
    }
    // Without the ribbon theme: a small framed box with the launcher's corner arrow.
    CRect rc = GetRect();
    const BOOL hot = GetSelected() != 0;
    pDC->FillSolidRect(rc, ::GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    const COLORREF ink = ::GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    // Rows of 1 to 4 pixels, each starting one pixel further left and one lower, build a triangle
    // pointing at the corner. With right and bottom at 20, they start at x 16, 15, 14 and 13,
    // cover y 13 to 16 and share the right edge.
    for (int i = 0; i < 4; ++i)
        pDC->FillSolidRect(rc.right - 4 - i, rc.bottom - 4 - 3 + i, i + 1, 1, ink);
}

CWVPControl* CWVPRibbonGroupOption::Clone(BOOL recursive)
{
    CWVPRibbonGroupOption* clone = new CWVPRibbonGroupOption;
    clone->Copy(this, recursive);
    return clone;
}
