// The base appearance set of the tab paint manager: header band, client rectangle, margins and
// the line helpers the shapes draw with. It draws no items of its own.
#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/foundation/DCGuards.h"

#include <memory>

namespace
{
const int kSmallestButtonHeight = 18;
// At this height the two rules meet: text 15 high gives 15 + 3 = 18, the same as
// kSmallestButtonHeight, so the button height does not jump as the font grows.
const int kTallTextHeight = 15;
const int kButtonTextPadding = 3;
const int kIconPadding = 4;
// The client area overlaps the header band by one pixel.
const int kClientOverlap = 1;
// Frame widths are given as for a top strip, in the order start, header side, end, far side.
// DeflateRectByPosition turns them, so the single-line frame takes 2 pixels on the header side
// whatever the position.
const RECT kClientFrameBorder = {2, 2, 2, 2};
const RECT kClientFrameSingleLine = {0, 2, 0, 0};
// A mask of WVPTabColor bits. The Office 2007 and Access 2007 palettes are left out of the base
// mask.
const int kSupportedColorSets = wvpTabColorDefault | wvpTabColorVisualStudio | wvpTabColorOffice2003 |
                                wvpTabColorWinXP | wvpTabColorWhidbey | wvpTabColorVisualStudio2008;
} // namespace

// The back pointer starts null. RefreshMetrics copes with that, but the layout and fill methods
// read options through it unchecked, so it must be set before they are called. The row gap of -2
// makes neighbouring rows overlap by two pixels.
CWVPTabPaintManager::CAppearanceSet::CAppearanceSet()
    : m_rcHeaderMargin(0, 0, 0, 0), m_nRowGap(-2), m_nButtonHeight(kSmallestButtonHeight), m_pPaintManager(nullptr),
      m_bDrawTowardSelected(FALSE)
{
}

void CWVPTabPaintManager::CAppearanceSet::InflateRectByPosition(RECT* rc, int left, int top, int right, int bottom,
                                                                int position)
{
    // The header side takes the top value, the far side the bottom value; left is the start of the
    // strip and right its end.
    switch (position)
    {
    case wvpTabPositionLeft:
        // With left 1, top 2, right 3, bottom 4 the rectangle grows by 2 at its left edge, 1 at
        // its top, 4 at its right and 3 at its bottom.
        rc->left -= top, rc->top -= left, rc->right += bottom, rc->bottom += right;
        break;
    case wvpTabPositionBottom:
        rc->left -= left, rc->top -= bottom, rc->right += right, rc->bottom += top;
        break;
    case wvpTabPositionRight:
        rc->left -= bottom, rc->top -= left, rc->right += top, rc->bottom += right;
        break;
    default:
        rc->left -= left, rc->top -= top, rc->right += right, rc->bottom += bottom;
        break;
    }
}

void CWVPTabPaintManager::CAppearanceSet::DeflateRectByPosition(RECT* rc, int left, int top, int right, int bottom,
                                                                int position)
{
    // Negated values run through the same turning, so deflating by a margin exactly undoes
    // inflating by it at the same position.
    InflateRectByPosition(rc, -left, -top, -right, -bottom, position);
}

void CWVPTabPaintManager::CAppearanceSet::RefreshMetrics()
{
    // Text is measured on the screen DC, as no strip or window is passed in. If none can be had,
    // the button height keeps its former value.
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return;
    CDC* dc = CDC::FromHandle(screen);
    {
        // The inner block ends the font guard's life before the DC is released; without it the
        // guard's destructor would run on a DC already given back.
        CWVPFontDC font(dc, m_pPaintManager ? m_pPaintManager->GetFont(FALSE) : nullptr);
        const int height = dc->GetTextExtent(L" ", 1).cy;
        m_nButtonHeight = height >= kTallTextHeight ? height + kButtonTextPadding : kSmallestButtonHeight;
    }
    ::ReleaseDC(nullptr, screen);
}

// Measures the band across the strip, from the header side to the client side. Hidden tabs give 0,
// without even the header margins.
int CWVPTabPaintManager::CAppearanceSet::GetHeaderThickness(CWVPTabManager* manager)
{
    if (!m_pPaintManager->m_bShowTabs)
        return 0;
    const int rows = manager ? manager->GetRowIndexer()->GetRowCount() : 1;
    // The gap counts only between rows: three rows of 20 with a gap of -2 give 60 - 4 = 56.
    int thickness = rows * GetHeaderHeight(manager) + (rows - 1) * m_nRowGap;
    // In the rotated layout item lengths run across the band, so the longest item can set the
    // thickness. The lengths are read as stored in the items, so they must be up to date before
    // the header rectangle is asked for.
    if (m_pPaintManager->GetLayout() == wvpTabLayoutRotated && manager)
        for (int i = 0; i < manager->GetItemCount(); ++i)
            thickness = std::max(thickness, manager->GetItem(i)->m_nLength);
    return thickness + m_rcHeaderMargin.top + m_rcHeaderMargin.bottom;
}

// Cuts the band from the edge of the control that the strip sits on. Without a manager it is laid
// out as a top strip of one row.
CRect CWVPTabPaintManager::CAppearanceSet::GetHeaderRect(CRect rcControl, CWVPTabManager* manager)
{
    const int thickness = GetHeaderThickness(manager);
    CRect rc = rcControl;
    switch (manager ? manager->GetPosition() : wvpTabPositionTop)
    {
    case wvpTabPositionLeft:
        rc.right = rc.left + thickness;
        break;
    case wvpTabPositionBottom:
        rc.top = rc.bottom - thickness;
        break;
    case wvpTabPositionRight:
        rc.left = rc.right - thickness;
        break;
    default:
        rc.bottom = rc.top + thickness;
        break;
    }
    return rc;
}

CRect CWVPTabPaintManager::CAppearanceSet::GetClientRect(CRect rcControl, CWVPTabManager* manager)
{
    if (!m_pPaintManager->m_bShowTabs)
        return rcControl;
    // Goes through the virtual GetHeaderRect, so a shape that changes its header moves the client
    // area with it. For a top strip whose header ends at y 24, the client area starts at 23.
    const CRect header = GetHeaderRect(rcControl, manager);
    CRect rc = rcControl;
    switch (manager ? manager->GetPosition() : wvpTabPositionTop)
    {
    case wvpTabPositionLeft:
        rc.left = header.right - kClientOverlap;
        break;
    case wvpTabPositionBottom:
        rc.bottom = header.top + kClientOverlap;
        break;
    case wvpTabPositionRight:
        rc.right = header.left + kClientOverlap;
        break;
    default:
        rc.top = header.bottom - kClientOverlap;
        break;
    }
    return rc;
}

CRect CWVPTabPaintManager::CAppearanceSet::GetHeaderMargin()
{
    return m_rcHeaderMargin;
}

CRect CWVPTabPaintManager::CAppearanceSet::GetClientMargin()
{
    return m_pPaintManager->m_rcClientMargin;
}

int CWVPTabPaintManager::CAppearanceSet::GetButtonLength(CDC* dc, CWVPTabManagerItem* item)
{
    // Measuring and drawing share DrawItemCaption; with draw FALSE only the returned length
    // matters, hence the empty rectangle.
    return m_pPaintManager->DrawItemCaption(dc, item, CRect(0, 0, 0, 0), FALSE);
}

// Gives the height of one row as the largest of three needs: the text button, the strip's own
// minimum and the icon. With no button margins, a button height of 18 and a 16 by 16 icon, the
// icon needs 16 + 4 = 20 and decides the height.
int CWVPTabPaintManager::CAppearanceSet::GetHeaderHeight(CWVPTabManager* manager)
{
    const CRect& margin = m_pPaintManager->m_rcButtonMargin;
    int height = margin.top + margin.bottom + m_nButtonHeight;
    if (manager)
    {
        CSize minimum(0, 0);
        manager->GetItemMetrics(nullptr, &minimum, nullptr);
        height = std::max<int>(height, minimum.cy);
    }
    if (m_pPaintManager->m_bShowIcons)
    {
        // The paint manager's icon size is the starting value, which the strip can replace through
        // the pointer; the null DC means that only the size is wanted.
        CSize icon = m_pPaintManager->m_szIcon;
        if (manager)
            manager->DrawIcon(nullptr, CPoint(0, 0), nullptr, FALSE, &icon);
        // The longer side of the icon counts, so the row has room for it whichever way it is
        // turned.
        height = std::max<int>(height, margin.top + margin.bottom + std::max(icon.cx, icon.cy) + kIconPadding);
    }
    return height;
}

CRect CWVPTabPaintManager::CAppearanceSet::GetButtonDrawRect(const CWVPTabManagerItem* item)
{
    CRect rc = item->GetRect();
    rc.InflateRect(2, 2);
    return rc;
}

void CWVPTabPaintManager::CAppearanceSet::DrawTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl)
{
    // The work goes back to the paint manager's default. Routing it through this virtual lets a
    // shape replace the default or add to it.
    m_pPaintManager->DrawTabControlEx(manager, dc, rcControl);
}

CRect CWVPTabPaintManager::CAppearanceSet::FillTabControl(CWVPTabManager* manager, CDC*, CRect rcControl)
{
    // The base paints nothing here and only reports the header band.
    return GetHeaderRect(rcControl, manager);
}

void CWVPTabPaintManager::CAppearanceSet::RepositionTabControl(CWVPTabManager* manager, CDC* dc, CRect rcControl)
{
    m_pPaintManager->RepositionTabControlEx(manager, dc, rcControl);
}

// Turns the control rectangle in rc into the area left for the content. With a 200 by 100 control,
// a top header 24 thick, zero margins and the border frame, the client area starts at y 23 and the
// result is (2, 25, 198, 98).
void CWVPTabPaintManager::CAppearanceSet::AdjustClientRect(CWVPTabManager* manager, CRect* rc)
{
    const int position = manager->GetPosition();
    // The control margin must come off first, because the header band is measured from the edge of
    // the rectangle that remains.
    DeflateRectByPosition(rc, m_pPaintManager->m_rcControlMargin, position);
    *rc = GetClientRect(*rc, manager);
    DeflateRectByPosition(rc, GetClientMargin(), position);
    if (m_pPaintManager->m_nClientFrame == wvpTabFrameBorder)
        DeflateRectByPosition(rc, kClientFrameBorder, position);
    else if (m_pPaintManager->m_nClientFrame == wvpTabFrameSingleLine)
        DeflateRectByPosition(rc, kClientFrameSingleLine, position);
}

void CWVPTabPaintManager::CAppearanceSet::DrawSingleButton(CDC*, CWVPTabManagerItem*)
{
}

// Lengthens along the strip only: a top tab 20 high grows by 10 at its left and right ends, a
// vertical one at its top and bottom. Neighbouring results can therefore overlap.
CRect CWVPTabPaintManager::CAppearanceSet::WidenByHalfThickness(const CWVPTabManagerItem* item)
{
    CRect rc = item->GetRect();
    if (WVPIsTabPositionVertical(item->GetTabManager()->GetPosition()))
        rc.InflateRect(0, rc.Width() / 2);
    else
        rc.InflateRect(rc.Height() / 2, 0);
    return rc;
}

void CWVPTabPaintManager::CAppearanceSet::FillFramedClient(CWVPTabManager* manager, CDC* dc, CRect rcControl,
                                                           COLORREF border)
{
    const CRect client = GetClientRect(rcControl, manager);
    // Without a frame the client area is not filled either, so its background is left as it was.
    if (m_pPaintManager->m_nClientFrame == wvpTabFrameNone)
        return;
    m_pPaintManager->GetColorSet()->FillClient(dc, client, manager);
    if (m_pPaintManager->m_nClientFrame == wvpTabFrameBorder)
        dc->Draw3dRect(client, border, border);
    else
        DrawClientFrameLine(dc, client, manager->GetPosition(), border, border);
}

// The rectangle is both input and output: part 1 draws nothing in either mode and only changes rc
// for the caller. Without a static frame part 0 does nothing at all.
void CWVPTabPaintManager::CAppearanceSet::DrawWorkspacePart(CDC* dc, LPRECT rc, int part)
{
    CColorSet* colors = m_pPaintManager->GetColorSet();
    if (!m_pPaintManager->m_bStaticFrame)
    {
        if (part == 1)
            ::InflateRect(rc, 2, 2);
        else if (part == 2 || part == 3)
            dc->FillSolidRect(rc, colors->m_clrHeaderFace.clrLight);
        return;
    }
    const int width = rc->right - rc->left, height = rc->bottom - rc->top;
    switch (part)
    {
    case 0:
        // Both frames are drawn from the DC's origin, with only the size taken from rc. The inner
        // one shares row 0 with the outer one, so the border colour must be drawn second to keep
        // the top edge.
        dc->Draw3dRect(1, 0, width - 2, height - 1, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
        dc->Draw3dRect(0, 0, width, height, colors->m_clrFrameBorder, colors->m_clrFrameBorder);
        break;
    case 1:
        rc->top -= 1;
        break;
    case 2:
        dc->FillSolidRect(rc, colors->m_clrControlFace);
        // The right edge of a rectangle lies outside it, so the last column inside is right - 1.
        DrawVerticalLine(dc, rc->right - 1, rc->top, height, colors->m_clrFrameBorder);
        break;
    case 3:
        dc->FillSolidRect(rc, colors->m_clrControlFace);
        DrawHorizontalLine(dc, rc->left, rc->bottom - 1, width, colors->m_clrFrameBorder);
        break;
    }
}

int CWVPTabPaintManager::CAppearanceSet::GetSupportedColorSets()
{
    return kSupportedColorSets;
}

int CWVPTabPaintManager::CAppearanceSet::GetDefaultColorSet()
{
    return wvpTabColorDefault;
}

void CWVPTabPaintManager::CAppearanceSet::DrawImageTab(CDC*, CWVPTabManagerItem*, CRect)
{
}

void CWVPTabPaintManager::CAppearanceSet::DrawVerticalLine(CDC* dc, int x, int y, int length, COLORREF color)
{
    if (color != WVP_COLOR_UNSET)
        dc->FillSolidRect(x, y, 1, length, color);
}

void CWVPTabPaintManager::CAppearanceSet::DrawHorizontalLine(CDC* dc, int x, int y, int length, COLORREF color)
{
    if (color != WVP_COLOR_UNSET)
        dc->FillSolidRect(x, y, length, 1, color);
}

// LineTo leaves out the end point: a line from (0, 0) to (5, 0) sets x 0 to 4. Callers that need
// the last pixel must go one further.
void CWVPTabPaintManager::CAppearanceSet::DrawLine(CDC* dc, COLORREF color, int x1, int y1, int x2, int y2)
{
    if (color == WVP_COLOR_UNSET)
        return;
    CWVPPenDC pen(dc->GetSafeHdc(), color);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

void CWVPTabPaintManager::CAppearanceSet::DrawPolyline(CDC* dc, COLORREF color, const POINT* points, int count)
{
    if (color == WVP_COLOR_UNSET || !points || count < 2)
        return;
    CWVPPenDC pen(dc->GetSafeHdc(), color);
    POINT at = points[0];
    dc->MoveTo(at.x, at.y);
    // Each step is added to the point reached so far: (10, 20), (3, 0), (0, 4) draws to (13, 20)
    // and then to (13, 24).
    for (int i = 1; i < count; ++i)
    {
        at.x += points[i].x;
        at.y += points[i].y;
        dc->LineTo(at.x, at.y);
    }
}

// Draws the line just inside rc, on the side facing the header. Top and left strips use color1,
// bottom and right strips color2.
void CWVPTabPaintManager::CAppearanceSet::DrawClientFrameLine(CDC* dc, CRect rc, int position, COLORREF color1,
                                                              COLORREF color2)
{
    switch (position)
    {
    case wvpTabPositionTop:
        DrawHorizontalLine(dc, rc.left, rc.top, rc.Width(), color1);
        break;
    case wvpTabPositionLeft:
        DrawVerticalLine(dc, rc.left, rc.top, rc.Height(), color1);
        break;
    case wvpTabPositionBottom:
        DrawHorizontalLine(dc, rc.left, rc.bottom - 1, rc.Width(), color2);
        break;
    case wvpTabPositionRight:
        DrawVerticalLine(dc, rc.right - 1, rc.top, rc.Height(), color2);
        break;
    }
}

// Returns the colour that FillPropertyButton reports, or WVP_COLOR_UNSET when the polygon is
// degenerate or a GDI object cannot be made; in those cases nothing is drawn.
COLORREF CWVPTabPaintManager::CAppearanceSet::FillPolygonButton(CDC* dc, CWVPTabManagerItem* item, const POINT* points,
                                                                int count, BOOL absolute)
{
    if (!points || count < 3)
        return WVP_COLOR_UNSET;
    std::unique_ptr<POINT[]> polygon(new (std::nothrow) POINT[count]);
    if (!polygon)
        return WVP_COLOR_UNSET;
    polygon[0] = points[0];
    // A relative step builds on the absolute point just stored before it, so the points have to be
    // converted in order.
    for (int i = 1; i < count; ++i)
        polygon[i] = absolute ? points[i] : POINT{polygon[i - 1].x + points[i].x, polygon[i - 1].y + points[i].y};

    CRgn region;
    if (!region.CreatePolygonRgn(polygon.get(), count, ALTERNATE))
        return WVP_COLOR_UNSET;
    CRect box;
    region.GetRgnBox(&box);
    // Points on one line enclose no area; stopping here avoids asking for a bitmap without size.
    if (box.IsRectEmpty())
        return WVP_COLOR_UNSET;
    CRect previous;
    dc->GetClipBox(&previous);

    // The fill goes into a bitmap of the polygon's box, so that gradients span the box.
    COLORREF color = WVP_COLOR_UNSET;
    // Declared outside the block that holds the memory DC, so that the DC is destroyed before the
    // bitmap it draws on.
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(dc, box.Width(), box.Height()))
        return WVP_COLOR_UNSET;
    {
        CWVPCompatibleDC memory(dc, &bitmap);
        color =
            m_pPaintManager->GetColorSet()->FillPropertyButton(&memory, CRect(0, 0, box.Width(), box.Height()), item);
        // Saving the DC lets RestoreDC take the polygon clip off again, so later drawing is not
        // confined to this tab.
        const int saved = ::SaveDC(dc->GetSafeHdc());
        POINT origin = {0, 0};
        ::GetWindowOrgEx(dc->GetSafeHdc(), &origin);
        // Clip regions are in device units while the polygon is in logical ones. With a window
        // origin of (5, 0), logical x 20 is device x 15, so the origin is subtracted. RGN_AND
        // keeps the clip already set on the DC.
        region.OffsetRgn(-origin.x, -origin.y);
        ::ExtSelectClipRgn(dc->GetSafeHdc(), (HRGN)region.GetSafeHandle(), RGN_AND);
        // The box stays in logical coordinates, since BitBlt applies the window origin itself;
        // shifting it like the region would move the fill twice.
        dc->BitBlt(box.left, box.top, box.Width(), box.Height(), &memory, 0, 0, SRCCOPY);
        ::RestoreDC(dc->GetSafeHdc(), saved);
    }
    return color;
}
