// A bare control of a given rectangle and state (selection, pressed, enabled, checked, open), for
// tests that read back how a theme draws a control face, mark or glyph.
#pragma once

#include "uilib/commandbars/ControlButton.h"

namespace ribbontest
{
template <class Base> class StateControl : public Base
{
  public:
    void Set(CRect rc, int selected, int pressed, int enabled, BOOL checked, BOOL popuped)
    {
        this->SetRect(rc);
        this->SetSelectedState(selected);
        this->SetPressed(pressed);
        this->SetEnabled(enabled);
        this->SetChecked(checked);
        m_bOpen = popuped;
    }
    BOOL GetPopuped() const override
    {
        return m_bOpen;
    }

  private:
    BOOL m_bOpen = FALSE;
};

using StateButton = StateControl<CWVPControlButton>;
} // namespace ribbontest
