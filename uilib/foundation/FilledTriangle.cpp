/*
 * Draws through CWVPDrawHelpers::DrawTriangle while two scoped guards hold a pen and a brush of
 * the same colour selected.
 */
#include "uilib/foundation/FilledTriangle.h"

#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"

void WVPDrawFilledTriangle(CDC* dc, CPoint a, CPoint b, CPoint c, COLORREF color)
{
    if (!dc || !dc->GetSafeHdc())
        return;
    CWVPPenDC pen(dc->GetSafeHdc(), color);
    CWVPBrushDC brush(dc->GetSafeHdc(), color);
    CWVPDrawHelpers::DrawTriangle(dc, a, b, c);
}
