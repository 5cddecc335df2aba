#pragma once
// CWVPRibbonTabContextHeader: the coloured header over a run of adjacent context tabs of one
// colour and caption; CWVPRibbonTabContextHeaders is the ribbon bar's owning list of them.
#include "platform/mfc/Mfc.h"

#include <vector>

class CWVPRibbonTab;

class CWVPRibbonTabContextHeader
{
  public:
    explicit CWVPRibbonTabContextHeader(CWVPRibbonTab* pTab = nullptr);

    CWVPRibbonTab* m_pFirstTab;
    CWVPRibbonTab* m_pLastTab;
    CString m_strCaption;
    int m_nColor;
    CRect m_rcRect;
};

class CWVPRibbonTabContextHeaders
{
  public:
    CWVPRibbonTabContextHeaders() = default;
    ~CWVPRibbonTabContextHeaders();
    CWVPRibbonTabContextHeaders(const CWVPRibbonTabContextHeaders&) = delete;
    CWVPRibbonTabContextHeaders& operator=(const CWVPRibbonTabContextHeaders&) = delete;

    // The list takes the header and deletes it with RemoveAll.
    void Add(CWVPRibbonTabContextHeader* pHeader)
    {
        m_arrHeaders.push_back(pHeader);
    }
    void RemoveAll();
    CWVPRibbonTabContextHeader* HitTest(CPoint pt) const;
    int GetCount() const
    {
        return int(m_arrHeaders.size());
    }
    CWVPRibbonTabContextHeader* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_arrHeaders[index] : nullptr;
    }

  private:
    std::vector<CWVPRibbonTabContextHeader*> m_arrHeaders;
};
