#pragma once
// The rows of the fixed colour tables of the scheme-dependent themes: a gradient, and a default for
// one of the paint manager's colour slots.
#include "uilib/commandbars/PaintManager.h"

#include <initializer_list>

struct WVPThemeGradient
{
    COLORREF from, to;
    float factor; // 0: the row leaves the gradient as it is
};

struct WVPThemeColorDefault
{
    int index;
    COLORREF color;
};

inline void WVPApplyThemeGradient(CWVPPaintManagerColorGradient& target, const WVPThemeGradient& g)
{
    if (g.factor > 0)
        target.SetDefaults(g.from, g.to, g.factor);
}

inline void WVPApplyThemeColors(CWVPPaintManager* pm, std::initializer_list<WVPThemeColorDefault> colors)
{
    for (const WVPThemeColorDefault& d : colors)
        pm->m_colors[d.index].SetDefault(d.color);
}
