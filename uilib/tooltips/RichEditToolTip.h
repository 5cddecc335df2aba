// CWVPToolTipContext::CRichEditToolTip: the library's tooltip window showing the tool's text as rich
// text (RTF, or plain text), measured to the narrowest width that keeps its height.
#pragma once

#include "uilib/tooltips/RichRender.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/tooltips/ToolTipContextToolTip.h"

class CWVPToolTipContext::CRichEditToolTip : public CWVPToolTipContextToolTip
{
  public:
    explicit CRichEditToolTip(CWVPToolTipContext* context) : CWVPToolTipContextToolTip(context)
    {
    }

    CSize CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC* dc, TOOLITEM& tool, CRect rect) override;

  private:
    CWVPRichRender m_render;
};
