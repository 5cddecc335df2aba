/*
 * Paints a header control with the skin and keeps track of its hot and pressed item. OnPaint and
 * OnPrintClient both lead to OnDraw, which goes through the items in display order, draws each
 * background into a buffer and leaves image, sort arrow and text to DrawItem. The mouse handlers
 * maintain the hot item and the pressed flag, and GetItemState turns these two into the state to
 * draw. The mouse messages still go on to the default procedure, so the control's own handling of
 * them is kept.
 */
#include "uilib/skin/SkinObjectHeader.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/FilledTriangle.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ModuleHandle.h"
#include "uilib/skin/SkinDrawHelpers.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinObjectPaintDC.h"

#include <commctrl.h>

#include <algorithm>

namespace
{

// Parts and states of the schema's HEADER class.
const int kPartHeaderItem = 1;
const int kHeaderStateNormal = 1;
const int kHeaderStateHot = 2;
const int kHeaderStatePressed = 3;

// Filter bars need the common controls of this version.
const DWORD kComCtlFilterBarVersion = 0x50050;
const DWORD kComCtlVersion6 = 0x60000;
const int kTextChars = 256;
const int kHeaderDefaultIconSize = 16;
// Insets of an item's content, in pixels.
const int kWideInset = 9;
const int kNarrowInset = 6;
const int kImageRightInset = 3;
const int kSortArrowRoom = 12;
const int kSortArrowHalfWidth = 4;
const int kSortArrowHalfHeight = 2;

// Text insets (left, right) and DrawText flags of each justification.
struct TextLayout
{
    int nLeft, nRight;
    UINT nFlags;
};
const UINT kTextFlags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
// Indexed by the format's two justification bits, so it needs an entry for each value from 0 to 3.
const TextLayout kTextLayouts[] = {
    {kWideInset, kNarrowInset, kTextFlags},               // HDF_LEFT
    {kNarrowInset, kWideInset, kTextFlags | DT_RIGHT},    // HDF_RIGHT
    {kNarrowInset, kNarrowInset, kTextFlags | DT_CENTER}, // HDF_CENTER
    {kWideInset, kNarrowInset, kTextFlags},               // not a justification: as HDF_LEFT
};

} // namespace

IMPLEMENT_DYNCREATE(CWVPSkinObjectHeader, CWVPSkinObjectFrame)

BEGIN_MESSAGE_MAP(CWVPSkinObjectHeader, CWVPSkinObjectFrame)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CWVPSkinObjectHeader::CWVPSkinObjectHeader()
{
    m_strClassName = L"HEADER";
}

CWVPSkinObjectHeader::~CWVPSkinObjectHeader()
{
}

// The pressed flag is one for the whole control, and only the hot item shows it. A negative index
// is refused because the hot item is -1 when there is none.
int CWVPSkinObjectHeader::GetItemState(int nIndex) const
{
    if (nIndex != m_nHotItem || nIndex < 0)
        return kHeaderStateNormal;
    return m_bPressed ? kHeaderStatePressed : kHeaderStateHot;
}

void CWVPSkinObjectHeader::OnDraw(HDC hDC)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    CWVPBufferDC buffer(hDC, CRect(client));
    HDC dc = buffer.GetSafeHdc();
    WVPSkinFillSolidRect(dc, client, GetColor(COLOR_BTNFACE));
    int itemsBottom = client.bottom;
    if ((::GetWindowLongW(m_hWnd, GWL_STYLE) & HDS_FILTERBAR) && WVPGetComCtlVersion() >= kComCtlFilterBarVersion)
    {
        // The control draws its filter bar itself; the skin draws the items over the upper half.
        itemsBottom = client.top + (client.bottom - client.top - 1) / 2;
        // The control paints into the same buffer, and before the items, so that the skin covers
        // its upper half: of a height of 41 the items get (41 - 1) / 2 = 20.
        CallDefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    }
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    CWVPFontDC fontGuard(&buffer, font ? CFont::FromHandle(font) : nullptr, GetColor(COLOR_BTNTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    CWVPSkinManagerClass* skinClass = GetSkinClass();
    int count = int(::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0));
    LONG itemsRight = client.left;
    for (int order = 0; order < count; ++order)
    {
        // The user can reorder columns, so the place in the row is turned into the item's index,
        // which the other messages and the hot item use.
        int index = int(::SendMessageW(m_hWnd, HDM_ORDERTOINDEX, order, 0));
        RECT rc = {};
        if (!::SendMessageW(m_hWnd, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc)))
            continue;
        // Taken from items outside the client area too; the empty rest of the bar begins here.
        itemsRight = std::max(itemsRight, rc.right);
        if (rc.right <= client.left || rc.left >= client.right)
            continue;
        rc.bottom = std::min<LONG>(rc.bottom, itemsBottom);
        int state = GetItemState(index);
        if (skinClass)
            skinClass->DrawThemeBackground(dc, kPartHeaderItem, state, &rc);
        DrawItem(dc, index, rc, state);
    }
    RECT rest = {itemsRight, client.top, client.right, itemsBottom};
    if (skinClass && rest.right > rest.left)
        skinClass->DrawThemeBackground(dc, 0, 0, &rest);
}

void CWVPSkinObjectHeader::DrawItem(HDC hDC, int nIndex, const RECT& rc, int nState)
{
    WCHAR text[kTextChars] = {};
    HDITEMW item = {};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_IMAGE;
    // The text is asked for in the control's own character set, and an ANSI answer is converted,
    // so the drawing below deals with wide text only.
    if (::IsWindowUnicode(m_hWnd))
    {
        item.pszText = text;
        item.cchTextMax = kTextChars;
        ::SendMessageW(m_hWnd, HDM_GETITEMW, nIndex, reinterpret_cast<LPARAM>(&item));
    }
    else
    {
        char ansi[kTextChars] = {};
        HDITEMA itemA = {};
        itemA.mask = item.mask;
        itemA.pszText = ansi;
        itemA.cchTextMax = kTextChars;
        ::SendMessageA(m_hWnd, HDM_GETITEMA, nIndex, reinterpret_cast<LPARAM>(&itemA));
        ::MultiByteToWideChar(CP_ACP, 0, ansi, -1, text, kTextChars);
        item.fmt = itemA.fmt;
        item.lParam = itemA.lParam;
        item.iImage = itemA.iImage;
    }
    // Ends the text even if it filled the whole buffer; at most 255 characters are drawn.
    text[kTextChars - 1] = 0;
    bool pressed = nState == kHeaderStatePressed;

    if (item.fmt & HDF_OWNERDRAW)
    {
        UINT id = UINT(::GetDlgCtrlID(m_hWnd));
        DRAWITEMSTRUCT draw = {ODT_HEADER, id,  UINT(nIndex), ODA_DRAWENTIRE,        pressed ? UINT(ODS_SELECTED) : 0u,
                               m_hWnd,     hDC, rc,           ULONG_PTR(item.lParam)};
        HWND parent = ::GetParent(m_hWnd);
        // A parent that answers zero has not drawn the item, and it is then drawn here like any
        // other.
        if (parent && ::SendMessageW(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&draw)))
            return;
    }

    RECT textRect = rc;
    SIZE textSize = {};
    int length = ::lstrlenW(text);
    ::GetTextExtentPoint32W(hDC, text, length, &textSize);
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, HDM_GETIMAGELIST, 0, 0));
    if (images && (item.fmt & HDF_IMAGE) && item.iImage >= 0 && item.iImage < ::ImageList_GetImageCount(images))
    {
        int margin = int(::SendMessageW(m_hWnd, HDM_GETBITMAPMARGIN, 0, 0));
        // Without a margin of its own the control gets three edge widths, 6 pixels at an edge of
        // 2.
        if (margin == 0)
            margin = 3 * ::GetSystemMetrics(SM_CXEDGE);
        int cx = kHeaderDefaultIconSize, cy = kHeaderDefaultIconSize;
        ::ImageList_GetIconSize(images, &cx, &cy);
        int x;
        if (item.fmt & HDF_BITMAP_ON_RIGHT)
        {
            x = rc.left + margin + textSize.cx + margin + kWideInset;
            // The image follows the text but keeps off the right edge; the left limit is applied
            // last and wins in a narrow column. With an item from 0 to 100, text 40 wide, margin 6
            // and an image 16 wide, x is 61, under the limit of 81. In an item 50 wide the limit
            // of 31 holds.
            x = std::max<int>(std::min<int>(x, rc.right - kImageRightInset - cx), rc.left + kNarrowInset);
            // The right inset taken off below is 6 for left-aligned text, which therefore ends
            // just at the image.
            textRect.right = x + kNarrowInset;
        }
        else
        {
            x = rc.left + margin;
            textRect.left = x + cx;
        }
        // Shifted only after textRect was derived from x, as the text gets its own shift further
        // down.
        if (pressed)
            ++x;
        IMAGELISTDRAWPARAMS draw = {};
        // Common controls before 6 know only the record up to its raster operation.
        draw.cbSize = WVPGetComCtlVersion() >= kComCtlVersion6 ? sizeof(draw) : IMAGELISTDRAWPARAMS_V3_SIZE;
        draw.himl = images;
        draw.i = item.iImage;
        draw.hdcDst = hDC;
        draw.x = x;
        draw.y = rc.top + (rc.bottom - rc.top - cy) / 2;
        draw.cx = cx;
        draw.cy = cy;
        draw.rgbBk = CLR_NONE;
        draw.rgbFg = CLR_DEFAULT;
        draw.fStyle = ILD_TRANSPARENT;
        ::ImageList_DrawIndirect(&draw);
    }
    else if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN))
    {
        // The arrow stands after the text but at least 12 pixels from the right edge. For an item
        // from 0 to 100 with text 40 wide and an edge of 2 it is centred at 61; an item 15 wide
        // puts it at 6, the left limit.
        int centre = rc.left + textSize.cx + 6 * ::GetSystemMetrics(SM_CXEDGE) + kWideInset;
        if (centre > rc.right - kSortArrowRoom)
            centre = std::max<int>(rc.right - kSortArrowRoom, rc.left + kNarrowInset);
        int middle = (rc.top + rc.bottom) / 2;
        // The sign turns the triangle over: for HDF_SORTUP the base lies 2 pixels below the middle
        // and the point 2 above.
        int tip = (item.fmt & HDF_SORTUP) ? -kSortArrowHalfHeight : kSortArrowHalfHeight;
        WVPDrawFilledTriangle(CDC::FromHandle(hDC), CPoint(centre - kSortArrowHalfWidth, middle - tip),
                              CPoint(centre + kSortArrowHalfWidth, middle - tip), CPoint(centre, middle + tip),
                              GetColor(COLOR_BTNSHADOW));
        // Long text ends before the arrow and gets its ellipsis there.
        textRect.right = centre;
    }

    const TextLayout& layout = kTextLayouts[item.fmt & HDF_JUSTIFYMASK];
    textRect.left += layout.nLeft;
    textRect.right -= layout.nRight;
    if (pressed)
        ::OffsetRect(&textRect, 1, 1);
    // In a very narrow column the insets can use up the whole width, and the text is left out.
    if (textRect.right > textRect.left)
        ::DrawTextW(hDC, text, length, &textRect, layout.nFlags);
}

int CWVPSkinObjectHeader::HitTest(POINT pt, UINT* pFlags) const
{
    HDHITTESTINFO hit = {};
    hit.pt = pt;
    int item = int(::SendMessageW(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (pFlags)
        *pFlags = hit.flags;
    return item;
}

void CWVPSkinObjectHeader::SetHotItem(int nItem)
{
    // Mouse moves within one item stop here and cause no repaint.
    if (nItem == m_nHotItem)
        return;
    m_nHotItem = nItem;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    if (nItem >= 0)
    {
        // A leave request is good for one message only. WM_MOUSELEAVE sets the hot item to -1, so
        // the next move onto an item asks again.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::_TrackMouseEvent(&tme);
    }
}

LRESULT CWVPSkinObjectHeader::OnPaint(WPARAM wParam, LPARAM)
{
    CWVPSkinObjectPaintDC dc(m_hWnd, wParam);
    OnDraw(dc.GetSafeHdc());
    return 0;
}

LRESULT CWVPSkinObjectHeader::OnPrintClient(WPARAM wParam, LPARAM lParam)
{
    if (!(lParam & PRF_CLIENT))
        return DefWindowProc(WM_PRINTCLIENT, wParam, lParam);
    OnDraw(reinterpret_cast<HDC>(wParam));
    return 1;
}

LRESULT CWVPSkinObjectHeader::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    UINT flags = 0;
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    // A press on a divider, which sizes a column, hits no HHT_ONHEADER and does not show as
    // pressed.
    if (HitTest(pt, &flags) >= 0 && (flags & HHT_ONHEADER))
        m_bPressed = true;
    return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}

LRESULT CWVPSkinObjectHeader::OnLButtonUp(WPARAM wParam, LPARAM lParam)
{
    if (m_bPressed)
    {
        // Cleared wherever the button comes up, on an item or not, so that no item stays pressed.
        m_bPressed = false;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    return DefWindowProc(WM_LBUTTONUP, wParam, lParam);
}

LRESULT CWVPSkinObjectHeader::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    // Read as signed, since a captured pointer can lie left of or above the control.
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    SetHotItem(HitTest(pt));
    return DefWindowProc(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT CWVPSkinObjectHeader::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
    SetHotItem(-1);
    return DefWindowProc(WM_MOUSELEAVE, wParam, lParam);
}
