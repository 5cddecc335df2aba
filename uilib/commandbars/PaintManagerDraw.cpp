// The paint manager's drawing primitives, glyphs, text output, grippers and popup animations.
#include <algorithm>
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/FilledTriangle.h"
#include "uilib/foundation/ImageManager.h"

#include <cmath>
#include <vector>

namespace
{
const int kMarkSize = 13;
const int kCheckBoxPart = 3;
const int kRadioButtonPart = 2;
// In tenths of a point: the Marlett height formula in DrawSpecialControl divides by 720, which is
// 72 points to the inch times ten.
const int kMarlettPoints = 80;
const UINT kGlassOptionsSize = 64;

// A 32-bit top-down DIB section selected into a memory DC of its own.
struct DibSurface
{
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    // Belongs to the bitmap and becomes invalid with it. GDI may batch drawing into the section,
    // so callers run GdiFlush between a BitBlt into dc and reading this memory.
    DWORD* bits = nullptr;

    DibSurface(int width, int height)
    {
        bitmap = CWVPImageManager::CreateDIBSection32(nullptr, width, height, reinterpret_cast<void**>(&bits));
        dc = ::CreateCompatibleDC(nullptr);
        if (bitmap)
            old = ::SelectObject(dc, bitmap);
    }
    ~DibSurface()
    {
        // The original bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC. old stays null when no bitmap was made, and then there is nothing to
        // put back.
        if (old)
            ::SelectObject(dc, old);
        ::DeleteDC(dc);
        if (bitmap)
            ::DeleteObject(bitmap);
    }
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;
};
} // namespace

void AFX_CDECL CWVPPaintManager::DrawTriangle(CDC* pDC, CPoint pt0, CPoint pt1, CPoint pt2, COLORREF clr)
{
    WVPDrawFilledTriangle(pDC, pt0, pt1, pt2, clr);
}

void CWVPPaintManager::Draw3dRect(CDC* pDC, CRect rc, int topLeft, int bottomRight)
{
    pDC->Draw3dRect(rc, GetColor(topLeft), GetColor(bottomRight));
}

// x1 is exclusive: the line covers x1 - x0 pixels starting at x0. VerticalLine treats y1 the same
// way.
void CWVPPaintManager::HorizontalLine(CDC* pDC, int x0, int y, int x1, COLORREF clr)
{
    pDC->FillSolidRect(x0, y, x1 - x0, 1, clr);
}

void CWVPPaintManager::VerticalLine(CDC* pDC, int x, int y0, int y1, COLORREF clr)
{
    pDC->FillSolidRect(x, y0, 1, y1 - y0, clr);
}

// An index of -1 leaves that part out. A border with the same index as the fill is skipped too,
// since it would not show against it. The border is painted after the fill and lies inside rc, so
// the outer size does not grow.
void CWVPPaintManager::FillRectangleAndBorder(CDC* pDC, CRect rc, int fillIndex, int borderIndex)
{
    if (fillIndex != -1)
        pDC->FillSolidRect(rc, GetColor(fillIndex));
    if (borderIndex != fillIndex && borderIndex != -1)
        Draw3dRect(pDC, rc, borderIndex, borderIndex);
}

// Uses the pen currently selected into the DC, which LineColor sets up first. LineTo leaves out
// the end point, so a line from (0, 0) to (5, 0) covers x = 0 to 4.
void CWVPPaintManager::Line(CDC* pDC, int x0, int y0, int x1, int y1)
{
    ::MoveToEx(pDC->GetSafeHdc(), x0, y0, nullptr);
    ::LineTo(pDC->GetSafeHdc(), x1, y1);
}

void CWVPPaintManager::LineColor(CDC* pDC, int x0, int y0, int x1, int y1, int colorIndex)
{
    CWVPPenDC pen(pDC->GetSafeHdc(), GetColor(colorIndex));
    Line(pDC, x0, y0, x1, y1);
}

// Mixes two pictures of equal size: weight 0 favours first, 255 favours second. With channel
// values 100 and 200 and weight 127 the result is (200 * 127 + 100 * 128) >> 8 = 149. The buffers
// are read as tightly packed 32-bit pixels with no row padding.
void AFX_CDECL CWVPPaintManager::AlphaBlendPixels(DWORD* target, const DWORD* first, int width, int height,
                                                  const DWORD* second, int weight)
{
    // Negative sizes are clamped to 0 before the conversion to size_t, which would otherwise turn
    // them into huge counts.
    const size_t count = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    for (size_t i = 0; i < count; ++i)
    {
        const BYTE* a = reinterpret_cast<const BYTE*>(first + i);
        const BYTE* b = reinterpret_cast<const BYTE*>(second + i);
        BYTE* t = reinterpret_cast<BYTE*>(target + i);
        // Just the three colour bytes are written; the fourth byte of target keeps what it had.
        for (int c = 0; c < 3; ++c)
            t[c] = BYTE((b[c] * weight + a[c] * (255 - weight)) >> 8);
    }
}

// Plain GDI drawing does not maintain the alpha byte of a 32-bit surface. The area is therefore
// copied into a DIB, its top byte set to 255 pixel by pixel, and copied back with the colours
// unchanged. An empty rectangle or a failed surface leaves the DC as it was.
void AFX_CDECL CWVPPaintManager::MakeOpaque(CDC* pDC, CRect rc)
{
    if (rc.IsRectEmpty())
        return;
    DibSurface surface(rc.Width(), rc.Height());
    if (!surface.bits)
        return;
    ::BitBlt(surface.dc, 0, 0, rc.Width(), rc.Height(), pDC->GetSafeHdc(), rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    for (int i = 0; i < rc.Width() * rc.Height(); ++i)
        surface.bits[i] |= 0xFF000000;
    ::BitBlt(pDC->GetSafeHdc(), rc.left, rc.top, rc.Width(), rc.Height(), surface.dc, 0, 0, SRCCOPY);
}

// Classifies each pixel by its distance d from the centre: fill inside r - 1, a blended edge up to
// r + 1, and untouched beyond. For a box 6 pixels wide r is 5 * 0.5 - 0.25 = 2.25, so fill ends at
// 1.25 and the edge at 3.25. The radius comes from the width alone, so the box is expected to be
// square.
void AFX_CDECL CWVPPaintManager::DrawAntialiasedDisc(CDC* pDC, int x0, int y0, int x1, int y1, COLORREF fill,
                                                     COLORREF edge)
{
    const double r = (x1 - x0 - 1) * 0.5 - 0.25;
    // x1 and y1 are exclusive, hence the -1: a box from 0 to 6 has pixels 0 to 5 and its centre at
    // 2.5.
    const double cx = (x1 + x0 - 1) * 0.5, cy = (y1 + y0 - 1) * 0.5;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            if (d < r - 1)
                pDC->SetPixel(x, y, fill);
            else if (d <= r + 1)
                pDC->SetPixel(x, y, WVPBlendEdgePixel(pDC, x, y, edge, fill, d - r));
        }
}

// Places the mark in a 20 by 20 cell centred on rc, whatever the size of rc. Two polylines one
// pixel apart vertically give the stroke its thickness.
void CWVPPaintManager::DrawCheckMarkLines(CDC* pDC, CRect rc, COLORREF clr, BOOL rightToLeft)
{
    const int x0 = rc.left + rc.Width() / 2 - 10, y0 = rc.top + rc.Height() / 2 - 10;
    CWVPPenDC pen(pDC->GetSafeHdc(), clr);
    const POINT ltr[2][3] = {{{6, 9}, {8, 11}, {13, 6}}, {{6, 10}, {8, 12}, {13, 7}}};
    // A mirrored DC flips x, so this table has the long arm at the low x values; after the flip
    // the short arm is on the left again and the tick looks as it does in a left-to-right DC.
    const POINT rtl[2][3] = {{{6, 7}, {10, 11}, {13, 8}}, {{6, 8}, {10, 12}, {13, 9}}};
    for (const auto& line : rightToLeft ? rtl : ltr)
    {
        POINT points[3];
        for (int i = 0; i < 3; ++i)
            points[i] = {x0 + line[i].x, y0 + line[i].y};
        pDC->Polyline(points, 3);
    }
}

// Kind 2 draws a row of four dots around the horizontal centre near the top edge; other kinds draw
// three dots forming a triangle in the bottom right corner. The light square goes down first and
// the dark one overlaps it one pixel up and left, so the light colour remains as a highlight.
void AFX_CDECL CWVPPaintManager::DrawResizeGripperDots(CDC* pDC, CRect rc, int kind, COLORREF light, COLORREF dark)
{
    if (kind == 2)
    {
        const int centre = rc.CenterPoint().x;
        for (int x = centre - 8; x < centre + 8; x += 4)
        {
            pDC->FillSolidRect(x + 1, rc.top + 4, 2, 2, light);
            pDC->FillSolidRect(x, rc.top + 3, 2, 2, dark);
        }
        return;
    }
    const POINT dots[] = {{rc.right - 3, rc.bottom - 3}, {rc.right - 7, rc.bottom - 3}, {rc.right - 3, rc.bottom - 7}};
    for (const POINT& pt : dots)
    {
        pDC->FillSolidRect(pt.x, pt.y, 2, 2, light);
        pDC->FillSolidRect(pt.x - 1, pt.y - 1, 2, 2, dark);
    }
}

void CWVPPaintManager::DrawCheckMark(CDC* pDC, CRect rc, COLORREF clr)
{
    const BOOL rtl = CWVPDrawHelpers::IsDCRightToLeft(pDC);
    DrawCheckMarkLines(pDC, rc, clr, rtl);
    // The second pass is one pixel lower and overlaps the first by one line, making the stroke
    // three lines thick instead of two.
    if (m_bThickCheckMarks)
        DrawCheckMarkLines(pDC, CRect(rc.left, rc.top + 1, rc.right, rc.bottom + 1), clr, rtl);
}

void CWVPPaintManager::DrawRadioMark(CDC* pDC, CRect rc, COLORREF clr)
{
    const CPoint c((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    DrawAntialiasedDisc(pDC, c.x - 3, c.y - 3, c.x + 3, c.y + 3, clr, clr);
}

// f is both half the width and the height of the triangle, never below 2 so that it stays visible
// in a narrow rectangle. A width of 20 gives f = 20 / 2 - 4 = 6; the top then sits f / 2 = 3 above
// the middle, which centres the triangle vertically.
void CWVPPaintManager::DrawComboExpandMark(CDC* pDC, CRect rc, COLORREF clr)
{
    const int f = std::max((rc.right - rc.left) / 2 - 4, 2);
    const int cx = (rc.left + rc.right) / 2;
    const int cy = (rc.top + rc.bottom) / 2 - f / 2;
    DrawTriangle(pDC, CPoint(cx - f, cy), CPoint(cx + f, cy), CPoint(cx, cy + f), clr);
}

// pt is the tip itself when bSideways is set, with the base two pixels to its right. Otherwise pt
// is the middle of a triangle pointing down, its base one pixel above and its tip one below.
void CWVPPaintManager::DrawDropDownGlyph(CDC* pDC, CWVPControl*, CPoint pt, BOOL bSelected, BOOL bPopuped,
                                         BOOL bEnabled, BOOL bSideways)
{
    const COLORREF clr =
        GetRectangleTextColor(bSelected, FALSE, bEnabled, FALSE, bPopuped, wvpBarTypeNormal, wvpBarTop);
    if (bSideways)
        DrawTriangle(pDC, CPoint(pt.x + 2, pt.y - 2), CPoint(pt.x + 2, pt.y + 2), pt, clr);
    else
        DrawTriangle(pDC, CPoint(pt.x - 2, pt.y - 1), CPoint(pt.x + 2, pt.y - 1), CPoint(pt.x, pt.y + 1), clr);
}

// Shared by the check box and radio button marks, which differ in theme part and frame style. With
// bDraw off it touches nothing and returns the same size as when drawing, so layout and painting
// agree. checked is 0 for off, 1 for on and 2 for the indeterminate state.
CSize CWVPPaintManager::DrawButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int checked,
                                       BOOL bEnabled, int part, UINT frameStyle)
{
    if (!bDraw)
        return CSize(kMarkSize, kMarkSize);
    if (m_bThemedCheckBoxes && m_themeButton.IsThemeUsable())
    {
        // Theme states come in groups of four: normal, hot, pressed, disabled. Unchecked starts at
        // 1, checked at 5, indeterminate at 9. An enabled, selected, unpressed and checked box
        // gives 1 + 1 + 4 = 6. Disabled outranks the rest, and bPressed counts just while
        // bSelected is set.
        const int base = !bEnabled ? 3 : !bSelected ? 0 : bPressed ? 2 : 1;
        const int state = 1 + base + 4 * (checked == 1) + 8 * (checked == 2);
        m_themeButton.DrawThemeBackground(pDC->GetSafeHdc(), part, state, rc, nullptr);
    }
    else
    {
        // The classic frame has no separate indeterminate flag here, so that state is drawn as
        // checked and greyed.
        const UINT style = frameStyle | (checked ? DFCS_CHECKED : 0) | (bPressed ? DFCS_PUSHED : 0) |
                           (!bEnabled || checked == 2 ? DFCS_INACTIVE : 0);
        CRect box = rc;
        ::DrawFrameControl(pDC->GetSafeHdc(), &box, DFC_BUTTON, style);
    }
    return CSize(kMarkSize, kMarkSize);
}

CSize CWVPPaintManager::DrawControlCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                                int checked, BOOL bEnabled)
{
    return DrawButtonMark(pDC, rc, bDraw, bSelected, bPressed, checked, bEnabled, kCheckBoxPart, DFCS_BUTTONCHECK);
}

CSize CWVPPaintManager::DrawControlRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                                   int checked, BOOL bEnabled)
{
    return DrawButtonMark(pDC, rc, bDraw, bSelected, bPressed, checked, bEnabled, kRadioButtonPart, DFCS_BUTTONRADIO);
}

// Draws a bar's special buttons by kind, or measures them when bDraw is off. For kind 0 extra has
// two meanings: while measuring it is the bar's size, while drawing a nonzero value asks for the
// double chevron. A missing bar is treated as one docked at the top.
CSize CWVPPaintManager::DrawSpecialControl(CDC* pDC, int kind, CWVPControl* pControl, CWVPCommandBar* pBar, BOOL bDraw,
                                           CSize extra)
{
    const int position = pBar ? pBar->GetPosition() : wvpBarTop;
    const BOOL vertical = position == wvpBarLeft || position == wvpBarRight || position == wvpBarPopup;
    switch (kind)
    {
    case 0: // expand button of tool bars
    {
        if (!bDraw)
        {
            const int w = extra.cx, h = extra.cy;
            // The button places itself in a strip 11 pixels wide at the far end of the bar and
            // returns a zero size. For a horizontal bar of 200 by 26 the rectangle is (187, 2,
            // 198, 24).
            pControl->SetRect(vertical ? CRect(2, h - 13, w - 2, h - 2) : CRect(w - 13, 2, w - 2, h - 2));
            return CSize(0, 0);
        }
        DrawControlEntry(pDC, pControl);
        const CRect rc = pControl->GetRect();
        const COLORREF clr = GetControlTextColor(pControl);
        if (vertical)
            DrawTriangle(pDC, CPoint(rc.left + 6, rc.top + 3), CPoint(rc.left + 6, rc.top + 7),
                         CPoint(rc.left + 4, rc.top + 5), clr);
        else
        {
            const int cx = rc.CenterPoint().x;
            DrawTriangle(pDC, CPoint(cx - 2, rc.bottom - 7), CPoint(cx + 2, rc.bottom - 7), CPoint(cx, rc.bottom - 5),
                         clr);
        }
        if (extra.cx || extra.cy)
        {
            CWVPPenDC pen(pDC->GetSafeHdc(), clr);
            // step draws the two chevrons four pixels apart, and shift repeats each one pixel
            // further on to thicken it.
            for (int step = 0; step < 2; ++step)
                for (int shift = 0; shift < 2; ++shift)
                {
                    POINT points[3];
                    if (vertical)
                    {
                        const int dy = step * 4 + shift;
                        points[0] = {rc.right - 8, rc.top + 2 + dy};
                        points[1] = {rc.right - 6, rc.top + 4 + dy};
                        // Polyline omits its final point, so this arm ends one pixel further out
                        // than the first one begins; drawn, both arms have the same length.
                        points[2] = {rc.right - 3, rc.top + 1 + dy};
                    }
                    else
                    {
                        const int dx = step * 4 + shift;
                        points[0] = {rc.left + 2 + dx, rc.top + 4};
                        points[1] = {rc.left + 4 + dx, rc.top + 6};
                        points[2] = {rc.left + 1 + dx, rc.top + 9};
                    }
                    pDC->Polyline(points, 3);
                }
        }
        return CSize(0, 0);
    }
    case 1: // expand button of popups
        if (bDraw)
        {
            DrawControlEntry(pDC, pControl);
            const CRect rc = pControl->GetRect();
            const int c = rc.CenterPoint().x;
            CWVPPenDC pen(pDC->GetSafeHdc(), RGB(0, 0, 0));
            for (int step = 0; step < 2; ++step)
                for (int shift = 0; shift < 2; ++shift)
                {
                    const int dy = step * 4 + shift;
                    const POINT points[3] = {{c - 2, rc.top + 2 + dy}, {c, rc.top + 4 + dy}, {c + 3, rc.top + 1 + dy}};
                    pDC->Polyline(points, 3);
                }
        }
        // Returned in both passes, so the row reserved while measuring is high enough for the
        // chevrons, which reach down to rc.top + 9.
        return CSize(0, 12);
    case 2: // caption button of a floating bar
        if (bDraw)
        {
            CFont marlett;
            LOGFONTW lf;
            ZeroLogFont(&lf);
            // The first MulDiv divides the horizontal resolution out and the second multiplies the
            // vertical one in, so the glyph keeps about the same pixel height: 11 at 96 dpi, and
            // 53 * 144 / 720, again rounded to 11, at 144 dpi. The max keeps the divisor from
            // being zero. A negative height asks for character height without internal leading.
            lf.lfHeight = -::MulDiv(::MulDiv(kMarlettPoints, 96, std::max(pDC->GetDeviceCaps(LOGPIXELSX), 1)),
                                    pDC->GetDeviceCaps(LOGPIXELSY), 720);
            // Marlett is a symbol font; this character set makes the letter "r" below come out as
            // the close cross.
            lf.lfCharSet = SYMBOL_CHARSET;
            ::lstrcpyW(lf.lfFaceName, L"Marlett");
            marlett.CreateFontIndirect(&lf);
            DrawControlEntry(pDC, pControl);
            // At rest the glyph takes the caption's text colour, matching the title drawn by
            // DrawCommandBarGripper; a pressed or selected button takes the colour for its own
            // state. The small arrow button of kind 3 chooses in the same way, with popuped in
            // place of pressed.
            const COLORREF clr = pControl->GetPressed() || pControl->GetSelected()
                                     ? GetControlTextColor(pControl)
                                     : m_floatingCaptionTextColor.GetColor();
            CWVPFontDC font(pDC, &marlett, clr);
            pDC->SetBkMode(TRANSPARENT);
            CRect rc = pControl->GetRect();
            pDC->DrawText(L"r", rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        return CSize(0, 0);
    case 3: // small arrow button
        if (bDraw)
        {
            DrawControlEntry(pDC, pControl);
            const COLORREF clr = pControl->GetSelected() || pControl->GetPopuped()
                                     ? GetControlTextColor(pControl)
                                     : m_floatingCaptionTextColor.GetColor();
            const CPoint c = pControl->GetRect().CenterPoint();
            DrawTriangle(pDC, CPoint(c.x - 3, c.y - 2), CPoint(c.x + 3, c.y - 2), CPoint(c.x, c.y + 1), clr);
        }
        return CSize(0, 0);
    default:
        return CSize(0, 0);
    }
}

// Handles the caption strip of floating bars; other positions get a zero size. The size is
// returned with or without drawing, but a DC is needed in both cases because the caption font is
// measured.
CSize CWVPPaintManager::DrawCommandBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw)
{
    if (!pDC || !pBar || pBar->GetPosition() != wvpBarFloating)
        return CSize(0, 0);
    CRect client;
    ::GetClientRect(pBar->GetSafeHwnd(), &client);
    int bottom = 18;
    {
        CWVPFontDC font(pDC, &m_fontSmallCaption);
        const int height = pDC->GetTextExtent(L" ", 1).cy;
        // The strip starts at y = 3, so it is the font height tall, with a minimum of 15. A font
        // height of 20 gives bottom = 23, while 14 keeps the default of 18.
        if (height >= 15)
            bottom = height + 3;
    }
    const CRect strip(3, 3, client.Width() - 3, bottom);
    if (bDraw)
    {
        pDC->SetBkMode(TRANSPARENT);
        pDC->FillSolidRect(strip, m_floatingCaptionColor.GetColor());
        CWVPFontDC font(pDC, &m_fontSmallCaption, m_floatingCaptionTextColor.GetColor());
        // Keeps two strip heights free at the right end for the caption buttons: with a client
        // width of 200 and a strip 20 high, the title stops at 197 - 40 = 157.
        CRect text(5, 3, strip.right - 2 * strip.Height(), strip.bottom);
        pDC->DrawText(pBar->GetTitle(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    return strip.Size();
}

void CWVPPaintManager::DrawKeyboardTip(CDC* pDC, CWVPCommandBarKeyboardTip* pTip, BOOL bRegionOnly)
{
    if (bRegionOnly || !pDC || !pTip)
        return;
    CRect rc;
    ::GetClientRect(pTip->GetSafeHwnd(), &rc);
    pDC->FillSolidRect(rc, GetColor(COLOR_INFOBK));
    const COLORREF border = ::GetSysColor(COLOR_BTNSHADOW);
    pDC->Draw3dRect(rc, border, border);
    pDC->SetBkMode(TRANSPARENT);
    CWVPFontDC font(pDC, &m_fontStatus, GetColor(pTip->IsEnabled() ? COLOR_INFOTEXT : COLOR_GRAYTEXT));
    pDC->DrawText(pTip->GetTipText(), rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// With bDraw off, DT_CALCRECT draws nothing and resizes the caller's rc to fit the text, which is
// why rc is a reference. The return value is the text height from DrawText in both modes.
int CWVPPaintManager::DrawPopupBarText(CDC* pDC, const CString& text, CRect& rc, UINT format, BOOL bDraw,
                                       BOOL bSelected, BOOL bEnabled)
{
    if (!bDraw)
        return pDC->DrawText(text, rc, format | DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    // The highlight copy, one pixel down and right, must be drawn before the text so that the text
    // covers it and just a light rim remains. A selected item is left out of the effect.
    if (!bEnabled && !bSelected && m_bEmbossedDisabledText)
    {
        const COLORREF old = pDC->SetTextColor(GetColor(COLOR_BTNHIGHLIGHT));
        CRect shifted = rc;
        shifted.OffsetRect(1, 1);
        pDC->DrawText(text, shifted, format | DT_SINGLELINE | DT_VCENTER);
        pDC->SetTextColor(old);
    }
    return pDC->DrawText(text, rc, format | DT_SINGLELINE | DT_VCENTER);
}

// caption carries the & markers, plain is the same text to be shown literally. Three layouts are
// handled: turned text from the top-left corner, turned text centred, and ordinary horizontal
// text. The caller must have selected the font, including a turned one for vertical text, and the
// text colour.
void CWVPPaintManager::DrawControlText(CDC* pDC, CWVPControl* pControl, const CString& caption, const CString& plain,
                                       CRect rc, BOOL vertical, BOOL centred)
{
    const BOOL emboss = !pControl->GetEnabled() && m_bEmbossedDisabledText;
    CWVPCommandBar* pBar = pControl->GetParent();
    BOOL cues = pBar ? pBar->IsKeyboardCuesVisible() : TRUE;
    // A setting of zero or more overrides the bar's own state; a negative one leaves the decision
    // to the bar, or to TRUE when the control has no bar.
    if (m_nKeyboardCues >= 0)
        cues = m_nKeyboardCues;
    // Must run before the main text, which then covers it. It restores the text colour because the
    // main text is drawn with whatever colour the DC holds.
    const auto embossCopy = [&](UINT format) {
        const COLORREF old = pDC->SetTextColor(GetColor(COLOR_BTNHIGHLIGHT));
        CRect shifted = rc;
        shifted.OffsetRect(1, 1);
        pDC->DrawText(plain, shifted, format);
        pDC->SetTextColor(old);
    };
    if (vertical && !centred)
    {
        // The turned text starts at the column's top-left corner. Drawn as a plain string: the text
        // layout of a right-to-left DC places a string turned down the column outside it.
        const auto draw = [&](const CRect& at) {
            ::ExtTextOutW(pDC->GetSafeHdc(), at.left, at.top, 0, nullptr, plain, plain.GetLength(), nullptr);
        };
        if (emboss)
        {
            const COLORREF old = pDC->SetTextColor(GetColor(COLOR_BTNHIGHLIGHT));
            draw(CRect(rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1));
            pDC->SetTextColor(old);
        }
        draw(rc);
        return;
    }
    if (vertical)
    {
        // DT_NOCLIP stops DrawText from cutting the turned text off at rc.
        const UINT format = DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_CENTER;
        if (emboss)
            embossCopy(format);
        pDC->DrawText(plain, rc, format);
        return;
    }
    const UINT format = DT_SINGLELINE | DT_VCENTER | (centred ? DT_CENTER : 0);
    if (emboss)
        embossCopy(format | DT_NOPREFIX);
    // With cues on, DrawText's prefix handling underlines the letter after &; otherwise the plain
    // text is drawn with DT_NOPREFIX so that a literal & survives.
    if (cues)
        DrawTextOnGlass(pDC, caption, rc, format, pControl->IsOverDwmCaption());
    else
        DrawTextOnGlass(pDC, plain, rc, format | DT_NOPREFIX, pControl->IsOverDwmCaption());
}

// On a composited caption the text needs valid alpha, which GDI's DrawText does not supply, so it
// goes through DrawThemeTextEx with DTT_COMPOSITED. If the theme cannot be opened or the call
// fails, it falls back to DrawText, so the text is still attempted.
void CWVPPaintManager::DrawTextOnGlass(CDC* pDC, const CString& text, CRect rc, UINT format, BOOL composited)
{
    if (composited)
    {
        CWVPWinThemeWrapper globals;
        if (globals.OpenThemeData(nullptr, L"GLOBALS") && globals.IsThemeUsable())
        {
            DTTOPTS options = {};
            options.dwSize = kGlassOptionsSize;
            options.dwFlags = DTT_COMPOSITED | DTT_TEXTCOLOR;
            // DrawThemeTextEx takes its colour from the options here, so the DC's colour is passed
            // on to match the plain path.
            options.crText = pDC->GetTextColor();
            CRect target = rc;
            if (SUCCEEDED(globals.DrawThemeTextEx(pDC->GetSafeHdc(), 0, 0, text, text.GetLength(), format, &target,
                                                  &options)))
                return;
        }
    }
    pDC->DrawText(text, rc, format);
}

// Splits a caption into two lines at the space nearest its middle and drops that space. The search
// moves outwards from index h. "Paste Special" has 13 characters, so h = 6; indexes 6 and 7 are no
// spaces, then index 5 is, giving "Paste" and "Special". Without a suitable space, first keeps the
// whole caption and second is empty.
void AFX_CDECL CWVPPaintManager::SplitCaption(const CString& caption, CString& first, CString& second)
{
    first = caption;
    second.Empty();
    const int firstSpace = caption.Find(L' ');
    const int h = caption.GetLength() / 2;
    // Leaves the caption whole if it has no space, begins with one, or is shorter than four
    // characters.
    if (firstSpace < 1 || h <= 1)
        return;
    for (int j = 0; j < h - 1; ++j)
    {
        int at = -1;
        // The left side is tested first, so it wins when both sides have a space in the same
        // round.
        if (caption[h - j] == L' ')
            at = h - j;
        else if (h + j + 1 < caption.GetLength() && caption[h + j + 1] == L' ')
            at = h + j + 1;
        if (at >= 0)
        {
            first = caption.Left(at);
            second = caption.Mid(at + 1);
            return;
        }
    }
}

// Brings the finished picture in pSrcDC onto pDestDC in steps. It blocks the calling thread with
// Sleep for roughly m_nAnimationTime milliseconds. Kinds without a case draw nothing, and a step
// count of zero or less returns at once, which also protects the divisions by n.
void CWVPPaintManager::Animate(CDC* pDestDC, CDC* pSrcDC, CRect rc, int kind)
{
    const int n = m_nAnimationSteps, t = m_nAnimationTime;
    if (n <= 0)
        return;
    const int width = rc.Width(), height = rc.Height();
    switch (kind)
    {
    case 2: // unfold
        for (int c = 1; c <= n; ++c)
        {
            // Multiplying before dividing avoids accumulated rounding, so the last step has the
            // exact full size. The source's bottom right corner is put at the top left, so the
            // picture appears to slide out of that corner.
            const int w = c * width / n, h = c * height / n;
            pDestDC->BitBlt(0, 0, w, h, pSrcDC, rc.right - w, rc.bottom - h, SRCCOPY);
            ::Sleep(t / n);
        }
        break;
    case 3: // slide
        for (int i = 1; i <= n; ++i)
        {
            const int h = height * i / n;
            pDestDC->BitBlt(0, 0, width, h, pSrcDC, 0, height - h, SRCCOPY);
            ::Sleep(t / n);
        }
        break;
    case 4: // fade
    {
        // The destination is captured once, and each frame is mixed from the two unchanged
        // originals into a third surface; blending onto the previous frame would compound the
        // weights.
        DibSurface source(width, height), dest(width, height), frame(width, height);
        if (!source.bits || !dest.bits || !frame.bits)
            return;
        ::BitBlt(source.dc, 0, 0, width, height, pSrcDC->GetSafeHdc(), rc.left, rc.top, SRCCOPY);
        ::BitBlt(dest.dc, 0, 0, width, height, pDestDC->GetSafeHdc(), rc.left, rc.top, SRCCOPY);
        ::GdiFlush();
        // Covers the intermediate frames alone: with n = 5 the weights are 51, 102, 153 and 204,
        // and the full source picture is not put up here.
        for (int i = 1; i < n; ++i)
        {
            const DWORD start = ::GetTickCount();
            AlphaBlendPixels(frame.bits, dest.bits, width, height, source.bits, 255 * i / n);
            ::BitBlt(pDestDC->GetSafeHdc(), rc.left, rc.top, width, height, frame.dc, 0, 0, SRCCOPY);
            const DWORD spent = ::GetTickCount() - start;
            // Drawing time is taken off the pause to keep the steps even. The comparison comes
            // first because the subtraction is unsigned and would wrap on a slow frame.
            if (spent < DWORD(t / n))
                ::Sleep(t / n - spent);
        }
        break;
    }
    default:
        break;
    }
}

// Animates a popup growing to show further controls: bands of revealed controls stretch from
// nothing to full height, while the others keep their size and are pushed along. Returns the
// number of steps, or 0 if nothing was drawn because animation is off, there is no popup or no
// control is visible.
int CWVPPaintManager::AnimateExpanding(CWVPCommandBar* pPopup, CDC* pDestDC, CDC* pSrcDC, BOOL topDown)
{
    const int n = m_nAnimationSteps, t = m_nAnimationTime;
    if (n <= 0 || !pPopup)
        return 0;
    CRect client;
    ::GetClientRect(pPopup->GetSafeHwnd(), &client);
    const int width = client.Width(), height = client.Height();
    // Bands of consecutive visible controls alike in being revealed, bounded by control edges.
    struct Band
    {
        int top, bottom;
        BOOL revealed;
    };
    std::vector<Band> bands;
    CWVPControls* controls = pPopup->GetControls();
    const int count = controls->GetCount();
    for (int k = 0; k < count; ++k)
    {
        // Controls are visited from the edge that stays fixed: first to last when growing
        // downwards, last to first when growing upwards. The bands end up in that same order,
        // which the drawing loop relies on.
        CWVPControl* control = controls->GetAt(topDown ? k : count - 1 - k);
        if (!control->IsVisible(0))
            continue;
        const CRect rc = control->GetRect();
        const BOOL revealed = control->GetExpandReveal();
        if (bands.empty() || bands.back().revealed != revealed)
            bands.push_back(Band{rc.top, rc.bottom, revealed});
        else if (topDown)
            bands.back().bottom = rc.bottom;
        else
            bands.back().top = rc.top;
    }
    if (bands.empty())
        return 0;
    // The outer bands reach the buffer's edges.
    if (topDown)
    {
        // This way the popup's margins outside the first and last control are copied along with
        // the outer bands.
        bands.front().top = 0;
        bands.back().bottom = height;
    }
    else
    {
        bands.front().bottom = height;
        bands.back().top = 0;
    }
    for (int i = 1; i <= n; ++i)
    {
        const double f = double(i) / n;
        // Running edge where the next band is attached, starting at the fixed side. Take bands 0
        // to 60 kept and 60 to 100 revealed, going down with n = 4: step 1 draws the second at y =
        // 60 with height 10, step 2 with height 20. At the last step f is exactly 1, so the bands
        // have their full height.
        int y = topDown ? 0 : height;
        for (const Band& band : bands)
        {
            const int full = band.bottom - band.top;
            const int shown = band.revealed ? int(full * f) : full;
            const int top = topDown ? y : y - shown;
            ::StretchBlt(pDestDC->GetSafeHdc(), 0, top, width, shown, pSrcDC->GetSafeHdc(), 0, band.top, width, full,
                         SRCCOPY);
            y = topDown ? y + shown : y - shown;
        }
        ::Sleep(t / n);
    }
    return n;
}
