// CWVPToolTipContext::CLunaToolTip: the library's tooltip window with a gradient background in the
// colours of the system's blue, olive or silver colour scheme.
#pragma once

#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/tooltips/ToolTipContextToolTip.h"

class CWVPToolTipContext::CLunaToolTip : public CWVPToolTipContextToolTip
{
  public:
    explicit CLunaToolTip(CWVPToolTipContext* context) : CWVPToolTipContextToolTip(context)
    {
    }

    void DrawTipBackground(CDC* dc, TOOLITEM& tool, CRect rect) override;
};
