#pragma once
// CWVPRibbonControlSystemPopupBarListCaption: the heading of the system menu's list column (for
// instance "Recent Documents"), a bold caption over an etched line. It starts the column.
#include "uilib/commandbars/Control.h"

class CWVPRibbonControlSystemPopupBarListCaption : public CWVPControl
{
    DECLARE_SERIAL(CWVPRibbonControlSystemPopupBarListCaption)

  public:
    static const int kDefaultWidth = 300;
    static const int kDefaultHeight = 27;

    CWVPRibbonControlSystemPopupBarListCaption();

    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void Copy(CWVPControl* pSource, BOOL recursive = FALSE) override;

  protected:
    int m_nItemWidth;
    int m_nItemHeight;
};
