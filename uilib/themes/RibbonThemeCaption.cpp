// The ribbon theme's caption band: a ribbon that draws its frame's caption paints it here, with
// the frame's own top pictures so that the band joins the borders the frame hook paints.
#include "uilib/themes/RibbonTheme.h"

#include "uilib/commandbars/FrameHook.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/WinThemeWrapper.h"
#include "uilib/themes/Office2007Image.h"

#include <algorithm>

namespace
{
// Left, top, right and bottom in that order, so the three frame pieces have margins at the top and
// bottom edges and none at the sides.
const CRect kFrameTopMargins(0, 5, 0, 3);
const int kCaptionIconLeft = 10;
const UINT kGlassTextFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
// The glass text's buffer reaches beyond the text on both sides, for the glow.
const int kGlowMargin = 5;
const int kGlowSize = 8;
// The "WINDOW" visual style's caption parts and states.
const int kPartCaption = 1;
const int kStateActive = 1;
const int kStateInactive = 2;
} // namespace

// The order of the steps is the stacking order: background, quick access band, frame icon, context
// headers, then the title, each painted over what came before.
void CWVPRibbonTheme::DrawRibbonCaption(CDC* pDC, CWVPRibbonBar* pBar, BOOL bActive)
{
    const CRect rcCaption = pBar->GetCaptionRect();
    CWVPFrameHook* pHook = pBar->GetFrameHook();
    const HWND hFrame = pHook ? pHook->GetSafeHwnd() : nullptr;
    const BOOL glass = pBar->IsDwmEnabled();
    // Composition shows glass where pixels are black with zero alpha, and a GDI solid fill leaves
    // exactly that, so the frame pictures are skipped here.
    if (glass)
        pDC->FillSolidRect(rcCaption, RGB(0, 0, 0));
    else
    {
        // Each frame picture holds two cells, the active one first.
        const int state = bActive ? 0 : 1;
        CWVPOffice2007Image* pLeft = LoadImage(L"FRAMETOPLEFT");
        CWVPOffice2007Image* pRight = LoadImage(L"FRAMETOPRIGHT");
        // A missing corner picture counts as zero wide, so the centre piece then reaches to that
        // edge of the caption.
        const int leftWidth = pLeft ? pLeft->GetWidth() : 0, rightWidth = pRight ? pRight->GetWidth() : 0;
        DrawRibbonPart(pDC, L"FRAMETOPLEFT",
                       CRect(rcCaption.left, rcCaption.top, rcCaption.left + leftWidth, rcCaption.bottom), state, 2,
                       kFrameTopMargins, TRUE);
        DrawRibbonPart(pDC, L"FRAMETOPRIGHT",
                       CRect(rcCaption.right - rightWidth, rcCaption.top, rcCaption.right, rcCaption.bottom), state, 2,
                       kFrameTopMargins, FALSE);
        DrawRibbonPart(pDC, L"FRAMETOPCENTER",
                       CRect(rcCaption.left + leftWidth, rcCaption.top, rcCaption.right - rightWidth, rcCaption.bottom),
                       state, 2, kFrameTopMargins, FALSE);
    }

    const CRect rcQuick = pBar->GetQuickAccessRect();
    DrawQuickAccessBand(pDC, pBar, rcQuick.top + 2, CWVPRibbonBar::IsRectInDwmCaption(pBar, rcQuick));

    // The frame's small icon appears just for a ribbon without a system button.
    if (!pBar->HasSystemButton())
        if (HICON hIcon = GetFrameIcon(hFrame))
        {
            const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
            ::DrawIconEx(pDC->GetSafeHdc(), rcCaption.left + kCaptionIconLeft,
                         (rcCaption.bottom - cy - rcCaption.top) / 2, hIcon, cx, cy, 0, nullptr, DI_NORMAL);
        }

    DrawContextTabHeader(pDC, pBar);

    // This also guards the pHook calls below: hFrame is null whenever pHook is.
    if (!hFrame)
        return;
    CString text;
    CWVPDrawHelpers::GetDefWindowText(hFrame, text);
    CRect rcText = pBar->GetCaptionTextRect();
    {
        // The title's font must be selected while measuring. Only the left edge moves: a 100 pixel
        // text in a 300 pixel rectangle starts 100 pixels in, while a text wider than the
        // rectangle stays at its left edge.
        CWVPFontDC font(pDC, &m_fontFrameCaption);
        rcText.left += std::max(0, (rcText.Width() - int(pDC->GetTextExtent(text).cx)) / 2);
    }
    // A maximised window's border hangs over the screen edge, so the title's top moves down by
    // half of it: 4 pixels for a border of 8.
    if (pHook->GetStyle() & WS_MAXIMIZE)
        rcText.top += pHook->GetFrameBorder() / 2;
    if (glass)
        DrawCaptionTextOnGlass(pDC, rcText, text, CWnd::FromHandle(hFrame), bActive);
    else
        DrawFrameCaptionText(pDC, rcText, CWnd::FromHandle(hFrame), bActive);
}

void CWVPRibbonTheme::DrawCaptionTextOnGlass(CDC* pDC, CRect rc, LPCWSTR lpszText, CWnd* pFrame, BOOL bActive)
{
    const HWND hFrame = pFrame ? pFrame->GetSafeHwnd() : nullptr;
    const BOOL maximised = hFrame && (::GetWindowLongW(hFrame, GWL_STYLE) & WS_MAXIMIZE);
    CWVPFontDC font(pDC, &m_fontFrameCaption);
    pDC->SetBkMode(TRANSPARENT);
    if (maximised)
    {
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->DrawText(lpszText, rc, kGlassTextFormat);
        return;
    }
    CWVPWinThemeWrapper theme;
    theme.OpenThemeData(hFrame, L"WINDOW");
    if (!theme.IsThemeUsable())
    {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->DrawText(lpszText, rc, kGlassTextFormat);
        return;
    }
    // The buffer is 5 pixels wider on each side, but the text is still laid out in rc, which keeps
    // it at the centred position.
    CRect rcBuffer = rc;
    rcBuffer.InflateRect(kGlowMargin, 0);
    HDC hBuffer = nullptr;
    // Text drawn with DTT_COMPOSITED needs a top-down bitmap, hence this buffer format.
    HPAINTBUFFER hPaint = theme.BeginBufferedPaint(pDC->GetSafeHdc(), &rcBuffer, BPBF_TOPDOWNDIB, nullptr, &hBuffer);
    if (!hPaint || !hBuffer)
    {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->DrawText(lpszText, rc, kGlassTextFormat);
        return;
    }
    ::BitBlt(hBuffer, rcBuffer.left, rcBuffer.top, rcBuffer.Width(), rcBuffer.Height(), pDC->GetSafeHdc(),
             rcBuffer.left, rcBuffer.top, SRCCOPY);
    // The buffer has its own device context, so the font selected into pDC does not reach it. The
    // old font goes back before the buffer is ended.
    HGDIOBJ hOldFont = ::SelectObject(hBuffer, m_fontFrameCaption.GetSafeHandle());
    DTTOPTS options = {};
    options.dwSize = sizeof options;
    // The glow size is read only because DTT_GLOWSIZE is set.
    options.dwFlags = DTT_COMPOSITED | DTT_GLOWSIZE;
    options.iGlowSize = kGlowSize;
    ::SetTextColor(hBuffer, RGB(0, 0, 0));
    RECT rcDraw = rc;
    theme.DrawThemeTextEx(hBuffer, kPartCaption, bActive ? kStateActive : kStateInactive, lpszText, -1,
                          kGlassTextFormat, &rcDraw, &options);
    ::SelectObject(hBuffer, hOldFont);
    // TRUE copies the finished buffer to the target device context; FALSE would discard the text.
    theme.EndBufferedPaint(hPaint, TRUE);
}
