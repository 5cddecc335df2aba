/*
 * Lays out and paints a heading of fixed size: text in an inset box, with a two-tone line below
 * it. The size comes from two members that start at the defaults and travel with a copy, so
 * neither the text nor the font affects the layout. The line colours are looked up in the image
 * theme at each drawing, so a theme change needs no update here.
 */
#include "uilib/ribbon/RibbonControlSystemPopupBarListCaption.h"

#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonSystemPopupBar.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/themes/Office2007Theme.h"

IMPLEMENT_SERIAL(CWVPRibbonControlSystemPopupBarListCaption, CWVPControl, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// Not focusable, not movable, updated by the application, and the start of a new column.
const DWORD kCaptionFlags =
    WVP_CONTROLFLAG_SKIPFOCUS | WVP_CONTROLFLAG_MANUALUPDATE | WVP_CONTROLFLAG_NOMOVABLE | WVP_CONTROLFLAG_WRAPROW;
// The caption's box inside the control, and the etched line under it (from the bottom).
const CRect kCaptionInsets(7, 4, 0, 5);
// Both are measured up from the bottom edge. In a heading of 27 pixels starting at y = 0 the
// shadow is at 21 and the highlight at 22, directly below it.
const int kShadowLineFromBottom = 6;
const int kHighlightLineFromBottom = 5;

COLORREF ListColor(CWVPPaintManager* paintManager, LPCWSTR key)
{
    // Without an image theme both keys give the same system colour, so the two lines look like one
    // thicker line.
    CWVPOffice2007Theme* theme = CWVPRibbonSystemPopupBar::GetImageTheme(paintManager);
    return theme ? theme->GetImages()->GetImageColor(L"Ribbon", key) : ::GetSysColor(COLOR_BTNSHADOW);
}
} // namespace

CWVPRibbonControlSystemPopupBarListCaption::CWVPRibbonControlSystemPopupBarListCaption()
    : m_nItemWidth(kDefaultWidth), m_nItemHeight(kDefaultHeight)
{
    m_nType = wvpControlLabel;
    m_dwFlags |= kCaptionFlags;
}

CSize CWVPRibbonControlSystemPopupBarListCaption::GetSize(CDC*)
{
    return CSize(m_nItemWidth, m_nItemHeight);
}

void CWVPRibbonControlSystemPopupBarListCaption::Draw(CDC* pDC)
{
    CWVPPaintManager* paintManager = GetPaintManager();
    CWVPFontDC font(pDC, paintManager->GetControlFont(GetParent(), TRUE));
    pDC->SetTextColor(paintManager->GetControlTextColor(this));
    pDC->SetBkMode(TRANSPARENT);
    const CRect rc = GetRect();
    CRect rcText(rc.left + kCaptionInsets.left, rc.top + kCaptionInsets.top, rc.right - kCaptionInsets.right,
                 rc.bottom - kCaptionInsets.bottom);
    // There is no vertical centring: the text starts at the top of its box, 4 pixels below the
    // control's top edge.
    pDC->DrawText(GetCaption(), rcText, DT_SINGLELINE | DT_END_ELLIPSIS);
    paintManager->HorizontalLine(pDC, rc.left, rc.bottom - kShadowLineFromBottom, rc.right,
                                 ListColor(paintManager, L"RecentFileListEdgeShadow"));
    paintManager->HorizontalLine(pDC, rc.left, rc.bottom - kHighlightLineFromBottom, rc.right,
                                 ListColor(paintManager, L"RecentFileListEdgeHighLight"));
}

void CWVPRibbonControlSystemPopupBarListCaption::Copy(CWVPControl* pSource, BOOL recursive)
{
    CWVPControl::Copy(pSource, recursive);
    // A source of another kind has no item size, so the present one stays. Derived headings pass
    // the test too.
    if (pSource->IsKindOf(RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarListCaption)))
    {
        const auto* source = static_cast<CWVPRibbonControlSystemPopupBarListCaption*>(pSource);
        m_nItemWidth = source->m_nItemWidth;
        m_nItemHeight = source->m_nItemHeight;
    }
}
