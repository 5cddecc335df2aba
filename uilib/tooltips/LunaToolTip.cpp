/*
 * Paints a tip's background as a gradient with a one-pixel frame, picking the colours from the
 * colour scheme in effect at each paint. Schemes outside the accepted range get a gradient from
 * the context's own tip colour to white, in a black frame.
 */
#include "uilib/tooltips/LunaToolTip.h"

#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DrawHelpers.h"

namespace
{
const COLORREF kLunaTop = RGB(255, 212, 151);
const COLORREF kLunaBottom = RGB(255, 242, 200);
const COLORREF kOliveFrame = RGB(63, 93, 56);
const COLORREF kSilverFrame = RGB(75, 75, 111);
const COLORREF kBlueFrame = RGB(0, 0, 128);
} // namespace

void CWVPToolTipContext::CLunaToolTip::DrawTipBackground(CDC* dc, TOOLITEM&, CRect rect)
{
    const int scheme = WVPColorManager()->GetEffectiveColorScheme();
    if (scheme < wvpSystemColorBlue || scheme > wvpSystemColorAero)
    {
        WVPDrawHelpers()->FillGradient(dc, rect, GetContext()->GetTipBkColor(), RGB(255, 255, 255), FALSE);
        dc->Draw3dRect(rect, RGB(0, 0, 0), RGB(0, 0, 0));
        return;
    }
    // The gradient is the same for each accepted scheme and the frame alone differs: one that is
    // neither olive nor silver takes the blue frame.
    const COLORREF frame = scheme == wvpSystemColorOlive    ? kOliveFrame
                           : scheme == wvpSystemColorSilver ? kSilverFrame
                                                            : kBlueFrame;
    WVPDrawHelpers()->FillGradient(dc, rect, kLunaTop, kLunaBottom, FALSE);
    dc->Draw3dRect(rect, frame, frame);
}
