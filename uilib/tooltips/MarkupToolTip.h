// CWVPToolTipContext::CMarkupToolTip: the library's tooltip window showing the tool's text as markup;
// text that does not parse is shown as plain text.
#pragma once

#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/tooltips/ToolTipContextToolTip.h"

class CWVPMarkupContext;
class CWVPMarkupUIElement;

class CWVPToolTipContext::CMarkupToolTip : public CWVPToolTipContextToolTip
{
  public:
    explicit CMarkupToolTip(CWVPToolTipContext* context);
    ~CMarkupToolTip() override;

    CSize CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC* dc, TOOLITEM& tool, CRect rect) override;
    void OnTipVisibleChanged(BOOL shown) override;
    // The element of the tool measured last, until the tip hides; null when its text fell back to
    // plain text.
    CWVPMarkupUIElement* GetElement() const
    {
        return m_pElement;
    }

  private:
    CWVPMarkupUIElement* m_pElement;
    CWVPMarkupContext* m_pMarkupContext;
};
