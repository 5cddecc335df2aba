/*
 * Paints the header and, for some looks, decides its height. DrawHeader drives a paint: it fills
 * the background, then walks the items in display order and draws each one's border and content. A
 * single DRAWITEMSTRUCT carries the rectangle, the state and, through itemData, the item's data to
 * the drawing methods. Visual styles are tried first where enabled, and plain GDI drawing takes
 * over when they fail. The variants replace single steps such as background, border, arrow or
 * layout. The colours start at zero, so RefreshMetrics must run before the first paint.
 */
#include "uilib/controls/HeaderCtrlTheme.h"

#include "uilib/controls/HeaderCtrl.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/FilledTriangle.h"
#include "uilib/foundation/DCGuards.h"

#include <algorithm>
#include <vector>

namespace
{
const int kTextBufferChars = 256;
const int kHeaderPart = 0;
const int kHeaderItemPart = 1; // HP_HEADERITEM
const int kItemStateNormal = 1;
const int kItemStateHot = 2;
const int kItemStatePressed = 3;
const UINT kItemHot = 0x40; // ODS_HOTLIGHT
// COLORREF stores blue, green, red from the high byte down, so this is red 0xAC, green 0xA8, blue
// 0x99.
const COLORREF kExplorerArrow = 0x99A8AC;
const int kPlainDrawStyle =
    CWVHeaderCtrlTheme::styleVisualStyles | CWVHeaderCtrlTheme::styleHotTracking | CWVHeaderCtrlTheme::styleSortArrow;

COLORREF SysColor(UINT index)
{
    return WVPColorManager()->GetColor(index);
}

// A one-pixel line, end point excluded.
void Line(CDC* pDC, int x0, int y0, int x1, int y1, COLORREF clr)
{
    CPen pen(PS_SOLID, 1, clr);
    // Declared after the pen, so it is destroyed first and the pen outlives its use in the device
    // context.
    CWVPPenDC penGuard(pDC, &pen);
    pDC->MoveTo(x0, y0);
    pDC->LineTo(x1, y1);
}

CDC* DCOf(LPDRAWITEMSTRUCT lpDIS)
{
    return CDC::FromHandle(lpDIS->hDC);
}

// The header background common to every look: the face colour with a raised frame, whose right
// edge lies past the header so that only the top, left and bottom edges show. The frame rectangle.
CRect FillFramedFace(LPDRAWITEMSTRUCT lpDIS, COLORREF clrFace, COLORREF clrHighlight, COLORREF clrBottomRight)
{
    CDC* pDC = DCOf(lpDIS);
    CRect rc(lpDIS->rcItem);
    pDC->FillSolidRect(rc, clrFace);
    // For a header 300 wide the frame now ends at 302, which puts its right edge at x 301, outside
    // the last visible pixel 299. Callers get this widened rectangle back.
    rc.right += 2;
    pDC->Draw3dRect(rc, clrHighlight, clrBottomRight);
    return rc;
}

// The flat looks' column separator: a shadow and a highlight line from y 2 down to nBottom.
void FlatSeparator(LPDRAWITEMSTRUCT lpDIS, int nBottom, COLORREF clrShadow, COLORREF clrHighlight)
{
    CDC* pDC = DCOf(lpDIS);
    const int x = lpDIS->rcItem.right;
    // For an item ending at 100 the two lines fall on x 98 and 99, inside the item, so the next
    // one does not paint over them.
    Line(pDC, x - 2, 2, x - 2, nBottom, clrShadow);
    Line(pDC, x - 1, 2, x - 1, nBottom, clrHighlight);
}

// Puts the device context's state back when painting ends.
class CSavedDC
{
  public:
    // Copying is ruled out below because two objects would each restore the same saved state.
    explicit CSavedDC(HDC hDC) : m_hDC(hDC), m_nSaved(::SaveDC(hDC))
    {
    }
    ~CSavedDC()
    {
        ::RestoreDC(m_hDC, m_nSaved);
    }
    CSavedDC(const CSavedDC&) = delete;
    CSavedDC& operator=(const CSavedDC&) = delete;

  private:
    HDC m_hDC;
    int m_nSaved;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// CWVHeaderCtrlTheme

CWVHeaderCtrlTheme::CWVHeaderCtrlTheme()
    : m_nArrowGap(10), m_dwDrawStyle(kPlainDrawStyle), m_bUseWinThemes(FALSE), m_nImageGap(6), m_sizeArrow(8, 7),
      m_clrText(0), m_clrFace(0), m_clrShadow(0), m_clrDarkShadow(0), m_clrHighlight(0)
{
}

CWVHeaderCtrlTheme::~CWVHeaderCtrlTheme() = default;

// Caches the system colours so that painting need not look them up. The header calls this again
// when system settings or colours change and then repaints.
void CWVHeaderCtrlTheme::RefreshMetrics()
{
    m_clrText = SysColor(COLOR_BTNTEXT);
    m_clrFace = SysColor(COLOR_BTNFACE);
    m_clrShadow = SysColor(COLOR_BTNSHADOW);
    m_clrDarkShadow = SysColor(COLOR_3DDKSHADOW);
    m_clrHighlight = SysColor(COLOR_BTNHIGHLIGHT);
    m_themeHeader.OpenThemeData(nullptr, L"HEADER");
}

// Without the style bit no theme handle is opened. Otherwise the handle is opened on first need,
// and both an active theme and an open handle are required.
BOOL CWVHeaderCtrlTheme::IsVisualStyleEnabled(CWVHeaderCtrl* pHeader)
{
    if (!(m_dwDrawStyle & styleVisualStyles))
        return FALSE;
    if (!m_themeHeader.IsThemeOpen())
        m_themeHeader.OpenThemeData(pHeader->GetSafeHwnd(), L"HEADER");
    return m_themeHeader.IsThemeActive() && m_themeHeader.IsThemeOpen();
}

void CWVHeaderCtrlTheme::SetDrawStyle(DWORD dwDrawStyle, CWVHeaderCtrl* pHeader)
{
    // Must be stored first, because IsVisualStyleEnabled reads it.
    m_dwDrawStyle = dwDrawStyle;
    m_bUseWinThemes = IsVisualStyleEnabled(pHeader) && (dwDrawStyle & styleVisualStyles);
}

DWORD CWVHeaderCtrlTheme::GetDrawStyle() const
{
    return m_dwDrawStyle;
}

BOOL CWVHeaderCtrlTheme::Layout(LPHDLAYOUT lpHDL, CWVHeaderCtrl* pHeader)
{
    // DefWindowProc goes straight to the standard header's procedure. Sending the message instead
    // would come back through the header's WindowProc to this method without end.
    return static_cast<BOOL>(pHeader->DefWindowProc(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(lpHDL)));
}

// Frees the image lists that SetItemBitmap attached. An item's hbm field holds an image list
// handle here, not a bitmap, so item bitmaps must be set through SetItemBitmap: a real bitmap
// would be handed to ImageList_Destroy. Needs a live window, since the handles are read from its
// items.
void CWVHeaderCtrlTheme::CleanUp(CWVHeaderCtrl* pHeader)
{
    if (!pHeader->GetSafeHwnd())
        return;
    for (int i = 0; i < pHeader->GetItemCount(); ++i)
    {
        HDITEMW hdi = {};
        hdi.mask = HDI_FORMAT | HDI_BITMAP;
        if (pHeader->GetItem(i, &hdi) && (hdi.fmt & HDF_BITMAP) && hdi.hbm)
        {
            ::ImageList_Destroy(reinterpret_cast<HIMAGELIST>(hdi.hbm));
            hdi.mask = HDI_FORMAT | HDI_BITMAP;
            // Flag and handle are cleared together, so that neither painting nor a second clean-up
            // touches the freed list.
            hdi.fmt &= ~HDF_BITMAP;
            hdi.hbm = nullptr;
            pHeader->SetItem(i, &hdi);
        }
    }
}

// Gives a column its own picture from a bitmap resource, with crMask as the transparent colour.
// The old picture goes first, so a failed load leaves the column with none. The result is TRUE
// only when a new picture was set; plain removal returns FALSE.
BOOL CWVHeaderCtrlTheme::SetItemBitmap(int nCol, UINT nBitmap, BOOL bRemove, COLORREF crMask, CWVHeaderCtrl* pHeader)
{
    HDITEMW hdi = {};
    hdi.mask = HDI_FORMAT | HDI_BITMAP;
    if (!pHeader->GetItem(nCol, &hdi))
        return FALSE;
    if ((hdi.fmt & HDF_BITMAP) && hdi.hbm)
        ::ImageList_Destroy(reinterpret_cast<HIMAGELIST>(hdi.hbm));
    hdi.fmt &= ~HDF_BITMAP;
    hdi.hbm = nullptr;
    pHeader->SetItem(nCol, &hdi);
    pHeader->Invalidate();
    if (bRemove)
        return FALSE;

    CBitmap bitmap;
    BITMAP bm = {};
    // The CBitmap deletes the loaded bitmap on return, which is fine because the image list takes
    // a copy. Attaching a null handle fails, so a missing resource ends here.
    if (!bitmap.Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nBitmap))) ||
        !::GetObjectW(bitmap.GetSafeHandle(), sizeof bm, &bm))
        return FALSE;
    // The list is as large as the whole bitmap and so holds one image, the index 0 that
    // DrawItemImage draws.
    HIMAGELIST hList = ::ImageList_Create(bm.bmWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 1);
    if (!hList)
        return FALSE;
    if (::ImageList_AddMasked(hList, static_cast<HBITMAP>(bitmap.GetSafeHandle()), crMask) < 0)
    {
        ::ImageList_Destroy(hList);
        return FALSE;
    }
    hdi.mask = HDI_FORMAT | HDI_BITMAP;
    hdi.fmt = HDF_BITMAP;
    // From here the item holds the only reference to the list, and CleanUp or the next
    // SetItemBitmap destroys it.
    hdi.hbm = reinterpret_cast<HBITMAP>(hList);
    pHeader->SetItem(nCol, &hdi);
    pHeader->Invalidate();
    return TRUE;
}

void CWVHeaderCtrlTheme::DrawItemBackground(LPDRAWITEMSTRUCT lpDIS)
{
    CRect rc = FillFramedFace(lpDIS, m_clrFace, m_clrHighlight, m_clrDarkShadow);
    // Moves the second frame one pixel in. As the rectangle was widened by 2, its right edge still
    // falls just past the header.
    rc.DeflateRect(1, 1);
    DCOf(lpDIS)->Draw3dRect(rc, m_clrFace, m_clrShadow);
}

// FALSE, whether from the missing hot-tracking style or a failed draw, makes DrawHeader paint the
// plain background instead.
BOOL CWVHeaderCtrlTheme::DrawThemedBackground(LPDRAWITEMSTRUCT lpDIS)
{
    if (!(m_dwDrawStyle & styleHotTracking))
        return FALSE;
    return SUCCEEDED(
        m_themeHeader.DrawThemeBackground(lpDIS->hDC, kHeaderPart, kItemStateNormal, &lpDIS->rcItem, nullptr));
}

// A pressed item gets a flat shadow frame. Otherwise an item ending at 100 gets shadow at x 98,
// dark shadow at 99 and a highlight at 100, which is already the first pixel column of the next
// item.
void CWVHeaderCtrlTheme::DrawItemBorder(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = DCOf(lpDIS);
    const CRect rc(lpDIS->rcItem);
    if (lpDIS->itemState & ODS_SELECTED)
    {
        pDC->Draw3dRect(rc, m_clrShadow, m_clrShadow);
        Line(pDC, rc.right, rc.top, rc.right, rc.bottom, m_clrHighlight);
        Line(pDC, rc.left + 1, rc.bottom - 2, rc.right - 1, rc.bottom - 2, m_clrFace);
        return;
    }
    Line(pDC, rc.right - 2, 1, rc.right - 2, rc.bottom - 1, m_clrShadow);
    Line(pDC, rc.right - 1, 0, rc.right - 1, rc.bottom - 1, m_clrDarkShadow);
    Line(pDC, rc.right, 1, rc.right, rc.bottom - 1, m_clrHighlight);
}

BOOL CWVHeaderCtrlTheme::DrawThemedItemBackground(LPDRAWITEMSTRUCT lpDIS)
{
    // Pressed wins over hot when both bits are set.
    const int state = (lpDIS->itemState & ODS_SELECTED) ? kItemStatePressed
                      : (lpDIS->itemState & kItemHot)   ? kItemStateHot
                                                        : kItemStateNormal;
    return SUCCEEDED(m_themeHeader.DrawThemeBackground(lpDIS->hDC, kHeaderItemPart, state, &lpDIS->rcItem, nullptr));
}

// Places the arrow to the right of the text and centred on it. With text from y 3 to 16 ending at
// x 60, a gap of 10 and an 8 by 7 arrow, x is 70 and y is 6. An unpressed arrow then moves up to 5
// and a pressed one right to 71, so pressing shifts it by one pixel both ways.
void CWVHeaderCtrlTheme::DrawSortArrow(LPDRAWITEMSTRUCT lpDIS, CRect& rcText, BOOL bAscending)
{
    int x = rcText.right + m_nArrowGap;
    // In a very narrow column the clipped text ends far left of its start, and the arrow is left
    // out.
    if (x < rcText.left)
        return;
    int y = rcText.top + (rcText.Height() - m_sizeArrow.cy) / 2;
    if (lpDIS->itemState & ODS_SELECTED)
        ++x;
    else
        --y;
    const int w = m_sizeArrow.cx;
    const int h = m_sizeArrow.cy;
    // Base left, base right, apex.
    POINT pts[3];
    if (bAscending)
    {
        pts[0] = {x, y + h};
        pts[1] = {x + w, y + h};
        pts[2] = {x + w / 2, y};
    }
    else
    {
        pts[0] = {x, y};
        pts[1] = {x + w, y};
        pts[2] = {x + w / 2, y + h};
    }
    DrawArrowTriangle(DCOf(lpDIS), pts, bAscending);
}

// Draws an outline that looks lit from one side: the left edge is in shadow and the right edge
// highlighted, while the base is highlighted for ascending and in shadow for descending. The
// points come as base left, base right, apex.
void CWVHeaderCtrlTheme::DrawArrowTriangle(CDC* pDC, POINT* pts, BOOL bAscending)
{
    const POINT& left = pts[0];
    const POINT& right = pts[1];
    const POINT& apex = pts[2];
    if (bAscending)
    {
        Line(pDC, apex.x, apex.y, right.x, right.y, m_clrHighlight);
        Line(pDC, right.x, right.y, left.x, left.y, m_clrHighlight);
        Line(pDC, left.x, left.y, apex.x, apex.y, m_clrShadow);
    }
    else
    {
        Line(pDC, apex.x, apex.y, left.x, left.y, m_clrShadow);
        Line(pDC, left.x, left.y, right.x, right.y, m_clrShadow);
        Line(pDC, apex.x, apex.y, right.x, right.y, m_clrHighlight);
    }
}

// Draws the item's picture at the left of rcText and moves rcText.left past it, which is how the
// caller learns where the text may start. A 16-pixel image at 6 with a gap of 6 moves it to 28.
// When there is no usable image, rcText stays as it was.
void CWVHeaderCtrlTheme::DrawItemImage(LPDRAWITEMSTRUCT lpDIS, CRect& rcText, CWVHeaderCtrl* pHeader)
{
    const auto* pItem = reinterpret_cast<const HDITEMW*>(lpDIS->itemData);
    HIMAGELIST hList = nullptr;
    int nImage = 0;
    // A picture of the item's own takes precedence over an index into the header's image list.
    if ((pItem->fmt & HDF_BITMAP) && pItem->hbm)
    {
        hList = reinterpret_cast<HIMAGELIST>(pItem->hbm);
    }
    else if (pItem->fmt & HDF_IMAGE)
    {
        hList = reinterpret_cast<HIMAGELIST>(pHeader->SendMessage(HDM_GETIMAGELIST));
        nImage = pItem->iImage;
        if (!hList || nImage < 0 || nImage >= ::ImageList_GetImageCount(hList))
            return;
    }
    int cx = 0, cy = 0;
    if (!hList || !::ImageList_GetIconSize(hList, &cx, &cy))
        return;
    const CRect rcItem(lpDIS->rcItem);
    const BOOL bPressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    const int x = rcText.left + (bPressed ? 1 : 0);
    const int y = rcItem.top + (rcItem.Height() - cy) / 2 + (bPressed ? 1 : 0);
    // An image that does not fit is not drawn, yet its space is still reserved below, so the text
    // position does not depend on it.
    if (x + cx <= rcItem.right && cy <= rcItem.Height())
        ::ImageList_Draw(hList, nImage, lpDIS->hDC, x, y, ILD_TRANSPARENT);
    rcText.left += cx + m_nImageGap;
}

// Works from the outside in: the content area first, then the image, then the text aligned in what
// remains. The image on the right and the arrow follow the text's final edges, so they come after
// the clipping.
void CWVHeaderCtrlTheme::DrawItem(LPDRAWITEMSTRUCT lpDIS, CWVHeaderCtrl* pHeader)
{
    CDC* pDC = DCOf(lpDIS);
    CWVPFontDC fontGuard(pDC, pHeader->GetFont());
    const auto* pItem = reinterpret_cast<const HDITEMW*>(lpDIS->itemData);
    const BOOL bPressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    BOOL bAscending = TRUE;
    const BOOL bSortColumn = pHeader->GetSortColumn(&bAscending) == static_cast<int>(lpDIS->itemID);

    CRect rcContent(lpDIS->rcItem);
    rcContent.DeflateRect(m_nImageGap, 0);
    // Keeps room for the arrow with a gap on either side: with a gap of 10 and a width of 8, 28
    // pixels.
    if (bSortColumn)
        rcContent.right -= 2 * m_nArrowGap + m_sizeArrow.cx;

    // An item without text is measured and drawn as an empty string.
    LPCWSTR pszText = pItem->pszText ? pItem->pszText : L"";
    const int nLength = ::lstrlenW(pszText);
    SIZE sizeText = {};
    ::GetTextExtentPoint32W(lpDIS->hDC, pszText, nLength, &sizeText);

    CRect rcText(rcContent);
    // Centres the text line: a header 20 high and text 13 high give a top of 3 and a bottom of 16.
    rcText.top = (rcContent.bottom - sizeText.cy - rcContent.top) / 2;
    rcText.bottom = rcText.top + sizeText.cy;

    const BOOL bImage = ((pItem->fmt & HDF_BITMAP) && pItem->hbm) || (pItem->fmt & HDF_IMAGE);
    if (bImage && !(pItem->fmt & HDF_BITMAP_ON_RIGHT))
        DrawItemImage(lpDIS, rcText, pHeader);

    switch (pItem->fmt & HDF_JUSTIFYMASK)
    {
    case HDF_RIGHT:
        rcText.left = rcText.right - sizeText.cx;
        break;
    case HDF_CENTER:
        // With content from 6 to 94 and text 40 wide, the left edge becomes 6 + (88 - 40) / 2 = 30
        // and the right edge 70.
        rcText.left += (rcText.Width() - sizeText.cx) / 2;
        rcText.right = rcText.left + sizeText.cx;
        break;
    default:
        rcText.right = rcText.left + sizeText.cx;
        break;
    }
    // Clipping to the content area is what lets DrawText end a long text in an ellipsis: text 120
    // wide starting at 6 would reach 126 and is cut back to 94.
    rcText.left = std::max(rcText.left, rcContent.left);
    rcText.right = std::min(rcText.right, rcContent.right);

    if (bImage && (pItem->fmt & HDF_BITMAP_ON_RIGHT))
    {
        // A copy, because DrawItemImage moves the rectangle it is given and the text must stay in
        // place.
        CRect rcImage(rcText);
        rcImage.left = rcText.right + m_nImageGap;
        DrawItemImage(lpDIS, rcImage, pHeader);
    }
    if ((m_dwDrawStyle & styleSortArrow) && bSortColumn)
        DrawSortArrow(lpDIS, rcText, bAscending);
    if (rcText.Width() > 0)
    {
        // Shifted only now, since the image and the arrow add their own pressed offset and would
        // otherwise move twice.
        if (bPressed)
            rcText.OffsetRect(1, 1);
        pDC->DrawText(pszText, nLength, &rcText, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }
}

void CWVHeaderCtrlTheme::DrawHeader(CDC* pDC, CWVHeaderCtrl* pHeader)
{
    // Declared first and so destroyed last, after the font guard.
    CSavedDC saved(pDC->GetSafeHdc());
    CRect rcClient;
    pHeader->GetClientRect(&rcClient);
    HDITEMW hdi = {};
    WCHAR szText[kTextBufferChars] = {};
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_HEADER;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = pHeader->GetSafeHwnd();
    dis.hDC = pDC->GetSafeHdc();
    dis.rcItem = rcClient;
    // The drawing methods read the item through this pointer, so hdi has to stay in scope and be
    // refilled for each item before they are called.
    dis.itemData = reinterpret_cast<ULONG_PTR>(&hdi);

    if (!(m_bUseWinThemes && DrawThemedBackground(&dis)))
        DrawItemBackground(&dis);

    CWVPFontDC fontGuard(pDC, pHeader->GetFont());
    pDC->SetBkColor(m_clrFace);
    pDC->SetTextColor(m_clrText);
    pDC->SetBkMode(TRANSPARENT);

    const int nCount = pHeader->GetItemCount();
    // Starts as the plain index order, which remains in use if the control does not supply its
    // own. With an order of 2, 0, 1, item 2 is painted at the left edge.
    std::vector<int> order(nCount > 0 ? nCount : 0);
    for (int i = 0; i < nCount; ++i)
        order[i] = i;
    if (nCount > 0)
        pHeader->SendMessage(HDM_GETORDERARRAY, nCount, reinterpret_cast<LPARAM>(order.data()));

    POINT ptCursor = {};
    ::GetCursorPos(&ptCursor);
    ::ScreenToClient(pHeader->GetSafeHwnd(), &ptCursor);
    // Without hot tracking -1 matches no item, so none is drawn hot.
    const int nHot = (m_dwDrawStyle & styleHotTracking) ? pHeader->HitTest(ptCursor.x, ptCursor.y) : -1;

    int x = rcClient.left;
    for (int nIndex : order)
    {
        // Reset for each item because the control may point pszText at its own text instead of
        // filling the buffer. For the same reason the text is later read through hdi and not from
        // szText.
        hdi = {};
        hdi.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_ORDER | HDI_IMAGE;
        hdi.pszText = szText;
        hdi.cchTextMax = kTextBufferChars - 1;
        szText[0] = 0;
        // An item that cannot be read takes up no space; the next one starts at the same x.
        if (!pHeader->GetItem(nIndex, &hdi))
            continue;
        dis.itemID = nIndex;
        dis.rcItem = CRect(x, rcClient.top, x + hdi.cxy, rcClient.bottom);
        // Pressed replaces hot rather than adding to it.
        dis.itemState = (nHot == nIndex) ? kItemHot : 0;
        if (pHeader->IsItemPressed(nIndex))
            dis.itemState = ODS_SELECTED;
        if (!(m_bUseWinThemes && DrawThemedItemBackground(&dis)))
            DrawItemBorder(&dis);
        DrawItem(&dis, pHeader);
        x += hdi.cxy;
    }
}

// ---------------------------------------------------------------------------------------------
// Variants

CWVHeaderCtrlThemeOfficeXP::CWVHeaderCtrlThemeOfficeXP()
{
    // Leaves out visual styles and hot tracking, so the flat drawing is used and no column lights
    // up under the cursor.
    m_dwDrawStyle = styleSortArrow;
}

void CWVHeaderCtrlThemeOfficeXP::DrawItemBackground(LPDRAWITEMSTRUCT lpDIS)
{
    // A single raised frame, where the base look puts a second one inside it.
    FillFramedFace(lpDIS, m_clrFace, m_clrHighlight, m_clrShadow);
}

void CWVHeaderCtrlThemeOfficeXP::DrawItemBorder(LPDRAWITEMSTRUCT lpDIS)
{
    FlatSeparator(lpDIS, lpDIS->rcItem.bottom - 2, m_clrShadow, m_clrHighlight);
}

CWVHeaderCtrlThemeOffice2003::CWVHeaderCtrlThemeOffice2003() : m_nHeightMargin(10)
{
    m_dwDrawStyle = styleSortArrow;
}

// Moves each channel from a towards b by the fraction x, so 0 gives a and 1 gives b. For channels
// 200 and 100, 0.6 gives 140 and 0.25 gives 175.
COLORREF CWVHeaderCtrlThemeOffice2003::BlendColors(COLORREF a, COLORREF b, double x)
{
    auto channel = [x](int ca, int cb) { return static_cast<int>(ca - x * (ca - cb)); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

// Sets the height from the font instead of asking the control: text 13 high with a margin of 10
// gives 23. The header takes the full width at the top of the given rectangle, and what is left of
// it is the list's.
BOOL CWVHeaderCtrlThemeOffice2003::Layout(LPHDLAYOUT lpHDL, CWVHeaderCtrl* pHeader)
{
    HDC hScreen = ::GetDC(nullptr);
    int nTextHeight = 0;
    {
        // The inner braces end this guard before the screen device context is released.
        CWVPFontDC fontGuard(CDC::FromHandle(hScreen), pHeader->GetFont());
        TEXTMETRICW tm = {};
        ::GetTextMetricsW(hScreen, &tm);
        nTextHeight = tm.tmHeight;
    }
    ::ReleaseDC(nullptr, hScreen);
    const int nHeight = nTextHeight + m_nHeightMargin;
    RECT* prc = lpHDL->prc;
    WINDOWPOS* pwp = lpHDL->pwpos;
    // The list moves the window named here: left unset, its stack's leftovers would name another.
    pwp->hwnd = pHeader->GetSafeHwnd();
    pwp->hwndInsertAfter = nullptr;
    pwp->x = prc->left;
    pwp->y = prc->top;
    pwp->cx = prc->right - prc->left;
    pwp->cy = nHeight;
    pwp->flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // Leaving this out would let the list's rows run underneath the header.
    prc->top += nHeight;
    return TRUE;
}

// Shades the bottom three rows darker towards the edge. In a header 20 high, row 17 is blended by
// 0.25, row 18 by 0.4 and row 19, the frame's own bottom line, by 0.6.
void CWVHeaderCtrlThemeOffice2003::DrawItemBackground(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = DCOf(lpDIS);
    const CRect rc = FillFramedFace(lpDIS, m_clrFace, m_clrHighlight, BlendColors(m_clrFace, m_clrShadow, 0.6));
    pDC->FillSolidRect(rc.left, rc.bottom - 2, rc.Width(), 1, BlendColors(m_clrFace, m_clrShadow, 0.4));
    pDC->FillSolidRect(rc.left, rc.bottom - 3, rc.Width(), 1, BlendColors(m_clrFace, m_clrShadow, 0.25));
}

void CWVHeaderCtrlThemeOffice2003::DrawItemBorder(LPDRAWITEMSTRUCT lpDIS)
{
    // Ends higher than in the Office XP look to stay clear of the shaded rows: at a height of 20
    // the last separator pixel is at y 15.
    FlatSeparator(lpDIS, lpDIS->rcItem.bottom - 4, m_clrShadow, m_clrHighlight);
}

CWVHeaderCtrlThemeExplorer::CWVHeaderCtrlThemeExplorer()
{
    m_dwDrawStyle = kPlainDrawStyle;
    m_sizeArrow = CSize(8, 4);
    // Added to the text height in Layout, so text 13 high gives a header of 19.
    m_nHeightMargin = 6;
}

// Fills the triangle in one colour, so the direction shows only in the order of the points, and
// the flag is not needed.
void CWVHeaderCtrlThemeExplorer::DrawArrowTriangle(CDC* pDC, POINT* pts, BOOL /*bAscending*/)
{
    WVPDrawFilledTriangle(pDC, pts[0], pts[1], pts[2], kExplorerArrow);
}

// ---------------------------------------------------------------------------------------------
// CWVHeaderCtrlThemeFactory

IMPLEMENT_DYNCREATE(CWVHeaderCtrlThemeFactory, CWVThemeManagerStyleFactory)

CWVThemeManagerStyle* CWVHeaderCtrlThemeFactory::CreateTheme(int nTheme)
{
    CWVHeaderCtrlTheme* pTheme = nullptr;
    switch (nTheme)
    {
    case 1:
        pTheme = new CWVHeaderCtrlThemeOfficeXP;
        break;
    case 2:
        pTheme = new CWVHeaderCtrlThemeOffice2003;
        break;
    default:
        pTheme = new CWVHeaderCtrlTheme;
        break;
    }
    // Records the number that was asked for, even when the default look stands in for it.
    pTheme->m_nTheme = nTheme;
    return pTheme;
}
