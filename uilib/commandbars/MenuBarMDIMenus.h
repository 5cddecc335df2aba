#pragma once
// The menu bar's per-document menus: for each document template id the controls the bar shows
// while a document of that template is active, with the template's names and icon.
#include "platform/mfc/Mfc.h"

#include <map>

class CWVPCommandBarManager;
class CWVPControls;
class CWVPMenuBar;

class CWVPMenuBarMDIMenuInfo : public CCmdTarget
{
  public:
    // Controls made for the manager, with the names and icon of the application's template of the id.
    CWVPMenuBarMDIMenuInfo(CWVPCommandBarManager* manager, UINT id);
    ~CWVPMenuBarMDIMenuInfo() override;
    // Takes a reference on the controls in place of its own.
    void SetControls(CWVPControls* pControls);

    CWVPControls* m_pControls;
    CString m_strDocName;
    CString m_strFileTypeName;
    HICON m_hIcon;
    UINT m_nId;
    BOOL m_bChanged;
};

class CWVPMenuBarMDIMenus : public CCmdTarget
{
  public:
    explicit CWVPMenuBarMDIMenus(CWVPMenuBar* pBar) : m_pMenuBar(pBar)
    {
    }
    ~CWVPMenuBarMDIMenus() override
    {
        RemoveAll();
    }
    CWVPMenuBarMDIMenuInfo* Lookup(UINT id) const;
    // Stores the record under the id, with a reference of its own.
    void SetAt(UINT id, CWVPMenuBarMDIMenuInfo* pInfo);
    void Remove(UINT id);
    void RemoveAll();
    int GetCount() const
    {
        return int(m_map.size());
    }
    const std::map<UINT, CWVPMenuBarMDIMenuInfo*>& GetMap() const
    {
        return m_map;
    }

  private:
    std::map<UINT, CWVPMenuBarMDIMenuInfo*> m_map;
    CWVPMenuBar* m_pMenuBar;
};
