/*
 * Ties a header to its first tab in both directions, and keeps the headers in an owning list that
 * finds them by point.
 */
#include "uilib/ribbon/RibbonTabContextHeader.h"

#include "uilib/ribbon/RibbonTab.h"

// A null tab gives an empty header: colour 0, no caption and no tab pointing back to it.
CWVPRibbonTabContextHeader::CWVPRibbonTabContextHeader(CWVPRibbonTab* pTab)
    : m_pFirstTab(pTab), m_pLastTab(pTab), m_nColor(pTab ? pTab->GetContextColor() : 0)
{
    if (!pTab)
        return;
    m_strCaption = pTab->GetContextCaption();
    pTab->SetContextHeader(this);
}

CWVPRibbonTabContextHeaders::~CWVPRibbonTabContextHeaders()
{
    RemoveAll();
}

void CWVPRibbonTabContextHeaders::RemoveAll()
{
    for (CWVPRibbonTabContextHeader* header : m_arrHeaders)
        delete header;
    m_arrHeaders.clear();
}

CWVPRibbonTabContextHeader* CWVPRibbonTabContextHeaders::HitTest(CPoint pt) const
{
    for (CWVPRibbonTabContextHeader* header : m_arrHeaders)
        if (header->m_rcRect.PtInRect(pt))
            return header;
    return nullptr;
}
