#pragma once
// CWVPRibbonGroupControlPopup: the single large button a ribbon group turns into when the ribbon
// is too narrow; it opens a popup bar that shows the group's controls.
#include "uilib/commandbars/ControlPopup.h"

class CWVPRibbonBar;
class CWVPRibbonGroup;

class CWVPRibbonGroupControlPopup : public CWVPControlPopup
{
    DECLARE_SERIAL(CWVPRibbonGroupControlPopup)

  public:
    explicit CWVPRibbonGroupControlPopup(CWVPRibbonGroup* pGroup = nullptr);

    BOOL IsVisible(DWORD mask = 0) const override;
    BOOL HasCustomBackground() const override
    {
        return TRUE;
    }
    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void Copy(CWVPControl* pSource, BOOL recursive = FALSE) override;
    BOOL OnSetPopup(BOOL open) override;
    CWVPControl* Clone(BOOL recursive = FALSE) override;

    CWVPRibbonBar* GetRibbonBar() const;
    CWVPRibbonGroup* GetGroup() const
    {
        return m_pPopupGroup;
    }
    void SetGroup(CWVPRibbonGroup* pGroup)
    {
        m_pPopupGroup = pGroup;
    }

  protected:
    CWVPRibbonGroup* m_pPopupGroup;
};
