/*
 * Declares the tab's link between the tab strip and its groups, together with its id and context
 * data. The inline setters only store their value and cause no layout or redraw, so the caller has
 * to see to that.
 */
#pragma once
// CWVPRibbonTab: one tab of the ribbon's tab strip, carrying its groups. A context tab has a
// context colour and caption; adjacent context tabs of one colour and caption share a header.
#include "uilib/tabs/TabManagerItem.h"

class CWVPCommandBar;
class CWVPPropExchange;
class CWVPRibbonBar;
class CWVPRibbonGroup;
class CWVPRibbonGroups;
class CWVPRibbonTabContextHeader;

// The value is saved as a plain number under "ContextColor", so existing numbers must keep their
// meaning; a missing entry loads as 0, no colour.
enum WVPRibbonTabContextColor
{
    wvpRibbonTabContextColorNone = 0,
    wvpRibbonTabContextColorBlue = 1,
    wvpRibbonTabContextColorYellow = 2,
    wvpRibbonTabContextColorGreen = 3,
    wvpRibbonTabContextColorRed = 4,
    wvpRibbonTabContextColorPurple = 5,
    wvpRibbonTabContextColorCyan = 6,
    wvpRibbonTabContextColorOrange = 7,
};

class CWVPRibbonTab : public CWVPTabManagerItem
{
    DECLARE_SERIAL(CWVPRibbonTab)

  public:
    CWVPRibbonTab();
    ~CWVPRibbonTab() override;

    void SetVisible(BOOL visible) override;
    void OnRemoved() override;
    virtual void Copy(CWVPRibbonTab* pSource);
    virtual void DoPropExchange(CWVPPropExchange* pPX);

    // The tab keeps ownership; a caller that wants the groups to outlive it needs a reference of
    // its own.
    CWVPRibbonGroups* GetGroups() const
    {
        return m_pGroups;
    }
    CWVPRibbonGroup* FindGroup(int id) const;
    CWVPRibbonBar* GetRibbonBar() const
    {
        return m_pRibbonBar;
    }
    CWVPCommandBar* GetParentBar() const
    {
        return m_pParent;
    }
    // Both pointers are set together and either may be null; loading passes the ribbon for both.
    void SetBars(CWVPCommandBar* pParent, CWVPRibbonBar* pRibbonBar)
    {
        m_pParent = pParent;
        m_pRibbonBar = pRibbonBar;
    }
    int GetID() const
    {
        return m_nId;
    }
    void SetID(int id)
    {
        m_nId = id;
    }
    int GetContextColor() const
    {
        return m_nContextColor;
    }
    void SetContextColor(int color)
    {
        m_nContextColor = color;
    }
    CString GetContextCaption() const
    {
        return m_strContextCaption;
    }
    void SetContextCaption(LPCWSTR caption)
    {
        // A null caption is stored as an empty string.
        m_strContextCaption = caption ? caption : L"";
    }
    CWVPRibbonTabContextHeader* GetContextHeader() const
    {
        return m_pContextHeader;
    }
    void SetContextHeader(CWVPRibbonTabContextHeader* pHeader)
    {
        m_pContextHeader = pHeader;
    }

  protected:
    // Created in the constructor and released in the destructor.
    CWVPRibbonGroups* m_pGroups;
    // The tab takes no reference to this bar or to the parent bar, so neither is kept alive by it.
    CWVPRibbonBar* m_pRibbonBar;
    CWVPCommandBar* m_pParent;
    int m_nId;
    // Holds a WVPRibbonTabContextColor value as an int; the setter does no range check.
    int m_nContextColor;
    CString m_strContextCaption;
    // Set from outside and not released by the tab.
    CWVPRibbonTabContextHeader* m_pContextHeader;
};
