#pragma once
// A horizontal slider on a bar: a channel with ticks between a minus and a plus button, and a
// thumb the user drags, drawn by the paint manager's slider painter. It is the least the bars
// need to let the user pick a value by dragging: a range, a position and ticks, and a
// notification to the bar's owner site for every scroll, whose code is the scroll command
// (SB_LINEUP ... SB_ENDSCROLL, as a track bar's WM_HSCROLL gives) and whose control tells the
// position (GetPos).
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ScrollBase.h"

class CWVPControlSlider : public CWVPControl, public CWVPScrollBase
{
    DECLARE_SERIAL(CWVPControlSlider)

  public:
    CWVPControlSlider();

    // Stores the range (the position is held to it) and redraws when it changed.
    void SetRange(int minimum, int maximum);
    void GetRange(int& minimum, int& maximum) const
    {
        minimum = m_nMin;
        maximum = m_nMax;
    }
    // Stores the position, held to the range, and redraws when it changed.
    void SetPos(int position);
    int GetPos() const
    {
        return m_nPos;
    }
    // The tick values drawn along the channel (values outside the range are not drawn); with none
    // one tick marks the channel's centre.
    void SetTicks(const double* ticks, int count);
    int GetTickCount() const
    {
        return int(m_ticks.size());
    }
    double GetTick(int index) const
    {
        return index >= 0 && index < GetTickCount() ? m_ticks[size_t(index)] : 0.0;
    }

    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void DoPropExchange(CWVPPropExchange* pPX) override;
    void Copy(CWVPControl* pSource, BOOL recursive = FALSE) override;
    CWVPControl* Clone(BOOL recursive = FALSE) override;
    void OnClick(BOOL keyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    void OnMouseMove(CPoint pt) override;

    BOOL IsScrollBarEnabled() const override;
    CWnd* GetParentWindow() const override;
    CRect GetScrollBarRect() override;
    void GetScrollInfo(SCROLLINFO* info) override;
    // Moves the position (a line is 1, a page a fifth of the range; the thumb commands bring
    // theirs) and notifies the owner site with the command as the code.
    void DoScroll(int command, int position) override;
    void RedrawScrollBar() override;
    CWVPScrollBarPaintManager* GetScrollBarPaintManager() override;

  protected:
    int m_nMin;
    int m_nMax;
    int m_nPos;
};
