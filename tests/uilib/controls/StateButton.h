// A bare button of a given rectangle and state (selection, pressed, enabled, checked, open), for
// tests that read back how a theme draws a control face, mark or glyph.
#pragma once

#include "uilib/commandbars/ControlButton.h"

namespace ribbontest
{
class StateButton : public CWVPControlButton
{
  public:
    void Set(CRect rc, int selected, int pressed, int enabled, BOOL checked, BOOL popuped)
    {
        SetRect(rc);
        SetSelectedState(selected);
        SetPressed(pressed);
        SetEnabled(enabled);
        SetChecked(checked);
        m_bOpen = popuped;
    }
    BOOL GetPopuped() const override
    {
        return m_bOpen;
    }

  private:
    BOOL m_bOpen = FALSE;
};
} // namespace ribbontest
