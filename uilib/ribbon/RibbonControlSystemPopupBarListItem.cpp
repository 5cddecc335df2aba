/*
 * Paints a list row as a themed background with the caption over it, the number and the name being
 * drawn separately when the row is numbered. The number is not stored: it is split off the caption
 * at each drawing, so whoever sets the caption decides what appears in the number column.
 */
#include "uilib/ribbon/RibbonControlSystemPopupBarListItem.h"

#include "uilib/commandbars/PaintManager.h"

IMPLEMENT_SERIAL(CWVPRibbonControlSystemPopupBarListItem, CWVPControlButton, VERSIONABLE_SCHEMA | 0x21)

namespace
{
const UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
// A numbered caption: '&', the digit and a blank before the text.
const int kNumberLength = 2;
} // namespace

CWVPRibbonControlSystemPopupBarListItem::CWVPRibbonControlSystemPopupBarListItem()
    : m_nItemWidth(kDefaultWidth), m_nItemHeight(kDefaultHeight), m_bNumbered(FALSE)
{
}

CSize CWVPRibbonControlSystemPopupBarListItem::GetSize(CDC*)
{
    return CSize(m_nItemWidth, m_nItemHeight);
}

BOOL AFX_CDECL CWVPRibbonControlSystemPopupBarListItem::SplitNumber(const CString& caption, CString& number,
                                                                    CString& text)
{
    // The length test comes first, so that index 2 exists. "&3 name" gives "&3" and "name";
    // "&Open" fails because its third character is no blank, and comes back whole.
    if (caption.GetLength() > kNumberLength && caption[0] == L'&' && caption[kNumberLength] == L' ')
    {
        number = caption.Left(kNumberLength);
        text = caption.Mid(kNumberLength + 1);
        return TRUE;
    }
    number.Empty();
    text = caption;
    return FALSE;
}

void CWVPRibbonControlSystemPopupBarListItem::Draw(CDC* pDC)
{
    CWVPPaintManager* paintManager = GetPaintManager();
    paintManager->DrawControlEntry(pDC, this);
    pDC->SetTextColor(paintManager->GetControlTextColor(this));
    pDC->SetBkMode(TRANSPARENT);

    const CRect rc = GetRect();
    CRect rcText(rc.left + kTextIndent, rc.top, rc.right, rc.bottom);
    CString text = GetCaption();
    if (m_bNumbered)
    {
        CString number, rest;
        if (SplitNumber(text, number, rest))
        {
            pDC->DrawText(number, rcText, DT_SINGLELINE | DT_VCENTER);
            text = rest;
        }
        // The shift also applies when no number was found, so a tenth file lines up with the first
        // nine. With a digit 6 pixels wide the name starts at 7 + 6 + 7 = 20.
        rcText.left += pDC->GetTextExtent(L"0").cx + kTextIndent;
    }
    pDC->DrawText(text, rcText, kTextFormat);
}

void CWVPRibbonControlSystemPopupBarListItem::Copy(CWVPControl* pSource, BOOL recursive)
{
    CWVPControlButton::Copy(pSource, recursive);
    if (pSource->IsKindOf(RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarListItem)))
    {
        const auto* source = static_cast<CWVPRibbonControlSystemPopupBarListItem*>(pSource);
        m_nItemWidth = source->m_nItemWidth;
        m_nItemHeight = source->m_nItemHeight;
        // A recent-file item declares no run-time class of its own, so a copy made through the
        // class is a plain, unnumbered item until this line.
        m_bNumbered = source->m_bNumbered;
    }
}
