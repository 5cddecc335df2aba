/*
 * Draws skinned window frames, captions, scroll bars and single parts, and works out border widths
 * and window shapes. The frame and scroll bar code splits its area into rectangles and hands each
 * to a skin class with a part and a state; DrawThemeBackground here turns such a request into an
 * image or a filled border. CalcFrameBorders supplies the widths that the caption and button
 * layout start from, so it and the drawing must count borders alike. Caption shapes are cached in
 * m_arrFrameRegions until RefreshMetrics drops them.
 */
#include "uilib/skin/SkinManagerSchemaDefault.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/skin/SkinDCGuards.h"
#include "uilib/skin/SkinDrawHelpers.h"
#include "uilib/skin/SkinImage.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerClass.h"
#include "uilib/skin/SkinObjectFrame.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <algorithm>

namespace
{

const COLORREF kDefaultTransparentColor = RGB(255, 0, 255);
const int kValignBottom = 2;
const int kWindowFrameFirstPart = 7; // FRAMELEFT
const int kWindowFrameLastPart = 12; // SMALLFRAMEBOTTOM
// DrawThemeGlyph tries these string properties in this order and takes the first image that fits.
const int kGlyphSizeCandidates[] = {3006, 3005, 3004, 3003};

} // namespace

CWVPSkinManagerSchemaDefault::CWVPSkinManagerSchemaDefault(CWVPSkinManager* pManager) : CWVPSkinManagerSchema(pManager)
{
    m_strSchemaName = L"Default";
}

// States count from 1, and one outside 1 to nCount gets the first image. With 10 x 20 images side
// by side, state 3 of 4 gives {20, 0, 30, 20}.
RECT CWVPSkinManagerSchemaDefault::GetStateRect(const SIZE& frame, int nStateId, int nCount, bool bHorizontal)
{
    int index = nStateId < 1 || nStateId > nCount ? 0 : nStateId - 1;
    return bHorizontal ? RECT{index * frame.cx, 0, (index + 1) * frame.cx, frame.cy}
                       : RECT{0, index * frame.cy, frame.cx, (index + 1) * frame.cy};
}

// FALSE means that an argument, the image name or the image is missing. A background type other
// than border fill and image file draws nothing and still counts as success.
BOOL CWVPSkinManagerSchemaDefault::DrawThemeBackground(HDC hDC, CWVPSkinManagerClass* pClass, int nPartId, int nStateId,
                                                       const RECT* pRect)
{
    if (!pClass || !pRect)
        return FALSE;
    int bgType = pClass->GetThemeEnumValue(nPartId, nStateId, kSkinPropBgType, kSkinBgImageFile);
    if (bgType == kSkinBgBorderFill)
        return DrawThemeBorderFill(hDC, pClass, nPartId, nStateId, *pRect);
    if (bgType != kSkinBgImageFile)
        return TRUE;
    CString name = pClass->GetImageFileName(nPartId, nStateId);
    if (name.IsEmpty())
        return FALSE;
    CWVPSkinImage* image = pClass->GetImageCache().GetImage(m_pManager->GetResourceFile(), name);
    if (!image)
        return FALSE;
    int count;
    bool horizontal;
    SIZE frame = pClass->GetStateFrameSize(nPartId, nStateId, image->GetExtent(), &count, &horizontal);
    // An image with an alpha channel carries its own transparency, so the colour key is left to
    // images without one.
    bool transparent = !image->IsAlphaImage() && pClass->GetThemeBool(nPartId, nStateId, kSkinPropTransparent, false);
    RECT margins = pClass->GetThemeRect(nPartId, nStateId, kSkinPropSizingMargins);
    RECT dest = *pRect;
    int sizingType = pClass->GetThemeEnumValue(nPartId, nStateId, kSkinPropSizingType, kSkinSizingStretch);
    if (sizingType == kSkinSizingTrueSize)
    {
        SIZE size = frame;
        int width = pRect->right - pRect->left, height = pRect->bottom - pRect->top;
        // With the stretch mark set, a frame larger than the target is cut down to it: 20 x 20 in
        // a target of 16 x 30 becomes 16 x 20, placed 5 below the top. Without it the frame keeps
        // its size.
        if (pClass->GetThemeInt(nPartId, nStateId, kSkinPropTrueSizeStretchMark, 0) > 0)
            size = {std::min<LONG>(size.cx, width), std::min<LONG>(size.cy, height)};
        // The frame is centred, but one larger than the target starts at the left and top edges
        // and runs over the right and bottom ones.
        dest.left = std::max<LONG>(pRect->left, pRect->left + (width - size.cx) / 2);
        dest.top = std::max<LONG>(pRect->top, pRect->top + (height - size.cy) / 2);
        // Bottom alignment replaces the clamped top, so a frame taller than the target reaches
        // above it.
        if (pClass->GetThemeEnumValue(nPartId, nStateId, kSkinPropVAlign, 0) == kValignBottom)
            dest.top = pRect->bottom - size.cy;
        dest.right = dest.left + size.cx;
        dest.bottom = dest.top + size.cy;
        // A true-size image is drawn in one piece, so the margins are cleared before the
        // solid-rectangle and drawing calls below receive them.
        margins = {};
    }
    RECT src = GetStateRect(frame, nStateId, count, horizontal);
    COLORREF transparentColor =
        transparent ? pClass->GetThemeColor(nPartId, nStateId, kSkinPropTransparentColor, kDefaultTransparentColor)
                    : CLR_INVALID;
    bool borderOnly = pClass->GetThemeBool(nPartId, nStateId, kSkinPropBorderOnly, false);
    // The six frame parts of the WINDOW class ignore the border-only setting and are drawn with
    // their middle.
    if (pClass->GetClassId() == m_nWindowClassId && nPartId >= kWindowFrameFirstPart && nPartId <= kWindowFrameLastPart)
        borderOnly = false;
    // The flag sits on the cached image, which other parts and states may draw as well, so it is
    // set again before this draw.
    image->m_bMirrorAllowed = pClass->GetThemeBool(nPartId, nStateId, kSkinPropMirrorImage, true);
    image->CreateSolidRectArray(count, horizontal, margins);
    image->DrawImage(hDC, dest, src, margins, transparentColor, sizingType, borderOnly);
    // The glyph goes on top of the background and is laid out in the caller's whole rectangle, not
    // in dest. Its result is ignored, so a missing glyph still returns TRUE.
    if (pClass->GetThemeEnumValue(nPartId, nStateId, kSkinPropGlyphType, 0) == kSkinGlyphImage)
        DrawThemeGlyph(hDC, pClass, nPartId, nStateId, *pRect);
    return TRUE;
}

BOOL CWVPSkinManagerSchemaDefault::DrawThemeBorderFill(HDC hDC, CWVPSkinManagerClass* pClass, int nPartId, int nStateId,
                                                       RECT rc)
{
    int borderSize = pClass->GetThemeInt(nPartId, nStateId, kSkinPropBorderSize, 1);
    COLORREF border = pClass->GetThemeColor(nPartId, nStateId, kSkinPropBorderColor, CLR_INVALID);
    COLORREF fill = pClass->GetThemeColor(nPartId, nStateId, kSkinPropFillColor, CLR_INVALID);
    bool borderOnly = pClass->GetThemeBool(nPartId, nStateId, kSkinPropBorderOnly, false);
    // The top and bottom bands take the full width and the side bands fit between them, so no
    // corner is painted twice. For 10 x 8 with a border of 1 these are two bands of 10 x 1 and two
    // of 1 x 6, and rc, a copy, shrinks to the 8 x 6 inside.
    if (borderSize > 0 && border != CLR_INVALID)
    {
        int width = rc.right - rc.left, height = rc.bottom - rc.top;
        WVPSkinFillSolidRectXY(hDC, rc.left, rc.top, width, borderSize, border);
        WVPSkinFillSolidRectXY(hDC, rc.left, rc.bottom - borderSize, width, borderSize, border);
        WVPSkinFillSolidRectXY(hDC, rc.left, rc.top + borderSize, borderSize, height - 2 * borderSize, border);
        WVPSkinFillSolidRectXY(hDC, rc.right - borderSize, rc.top + borderSize, borderSize, height - 2 * borderSize,
                               border);
        ::InflateRect(&rc, -borderSize, -borderSize);
    }
    // Without a border colour or size rc has not shrunk, and the fill covers all of it. A
    // rectangle used up by its borders gets no fill.
    if (fill != CLR_INVALID && !borderOnly && rc.left < rc.right && rc.top < rc.bottom)
        WVPSkinFillSolidRect(hDC, rc, fill);
    return TRUE;
}

BOOL CWVPSkinManagerSchemaDefault::DrawThemeGlyph(HDC hDC, CWVPSkinManagerClass* pClass, int nPartId, int nStateId,
                                                  const RECT& rc)
{
    RECT content = rc;
    RECT cm = pClass->GetThemeRect(nPartId, nStateId, kSkinPropContentMargins);
    content.left += cm.left, content.top += cm.top, content.right -= cm.right, content.bottom -= cm.bottom;
    int contentW = content.right - content.left, contentH = content.bottom - content.top;
    CWVPSkinImageCache& cache = pClass->GetImageCache();
    CWVPSkinManagerResourceFile* file = m_pManager->GetResourceFile();

    CString name;
    if (pClass->GetThemeEnumValue(nPartId, nStateId, kSkinPropImageSelectType, 0) == kSkinImageSelectSize)
    {
        for (int candidate : kGlyphSizeCandidates)
        {
            CString candidateName = pClass->GetThemeString(nPartId, nStateId, candidate);
            if (candidateName.IsEmpty())
                continue;
            // A named candidate whose size cannot be had ends the whole glyph; the smaller
            // candidates after it are not tried.
            SIZE extent = cache.GetExtent(file, candidateName);
            if (!extent.cx || !extent.cy)
                return FALSE;
            SIZE frame = pClass->GetStateFrameSize(nPartId, nStateId, extent);
            // The size compared is that of one state's frame, not of the whole image strip, and it
            // has to fit in both directions.
            if (frame.cx <= contentW && frame.cy <= contentH)
            {
                name = candidateName;
                break;
            }
        }
        // When no candidate fits, the first image file is used whatever its size, and the part's
        // plain image file if that has no name.
        if (name.IsEmpty())
            name = pClass->GetThemeString(nPartId, nStateId, kSkinPropImageFile1);
        if (name.IsEmpty())
            name = pClass->GetThemeString(nPartId, nStateId, kSkinPropImageFile);
    }
    else
        name = pClass->GetThemeString(nPartId, nStateId, kSkinPropGlyphImageFile);
    CWVPSkinImage* image = name.IsEmpty() ? nullptr : cache.GetImage(file, name);
    if (!image)
        return FALSE;
    int count;
    bool horizontal;
    SIZE frame = pClass->GetStateFrameSize(nPartId, nStateId, image->GetExtent(), &count, &horizontal);
    bool transparent =
        !image->IsAlphaImage() && pClass->GetThemeBool(nPartId, nStateId, kSkinPropGlyphTransparent, false);
    // The glyph has its own transparency switch but shares the key colour of the part's background
    // image.
    COLORREF transparentColor =
        transparent ? pClass->GetThemeColor(nPartId, nStateId, kSkinPropTransparentColor, kDefaultTransparentColor)
                    : CLR_INVALID;
    RECT dest;
    // A glyph wider than the content hangs over both sides alike: 14 in 10 starts 2 to the left. A
    // taller one is held at the content's top and hangs over the bottom.
    dest.left = content.left + (contentW - frame.cx) / 2;
    dest.top = std::max<LONG>(content.top, content.top + (contentH - frame.cy) / 2);
    dest.right = dest.left + frame.cx;
    dest.bottom = dest.top + frame.cy;
    RECT src = GetStateRect(frame, nStateId, count, horizontal);
    // The target has the frame's own size, so this stretch copies one to one.
    image->DrawImage(hDC, dest, src, RECT{}, transparentColor, kSkinSizingStretch, FALSE);
    return TRUE;
}

// Counts border units first and turns them into pixels at the end. A captioned, sizable window
// with WS_EX_WINDOWEDGE, a border size of 1, one-pixel borders and a caption of 19 has 2 + 1 + 1 =
// 4 units, which gives {4, 23, 4, 4}.
RECT CWVPSkinManagerSchemaDefault::CalcFrameBorders(DWORD dwStyle, DWORD dwExStyle)
{
    const CWVPSkinManagerMetrics* metrics = m_pManager->GetMetrics();
    int count = (dwExStyle & WS_EX_WINDOWEDGE) ? 2 : (dwExStyle & WS_EX_STATICEDGE) ? 1 : 0;
    if ((dwStyle & (WS_BORDER | WS_DLGFRAME)) || (dwExStyle & WS_EX_DLGMODALFRAME))
        ++count;
    if (dwStyle & WS_THICKFRAME)
        count += metrics->m_nBorderSize;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both have to be compared; a
    // plain bordered window has one of them.
    bool captioned = (dwStyle & WS_CAPTION) == WS_CAPTION;
    int caption = (dwExStyle & WS_EX_TOOLWINDOW) ? metrics->m_cySmallCaption : metrics->m_cyCaption;
    if (!(dwStyle & WS_CHILD) && (dwStyle & WS_MAXIMIZE) && captioned)
    {
        // Maximized: the system's own frame, so that the frame lies beyond the work area.
        RECT probe = {0, 0, 100, 100};
        ::AdjustWindowRectEx(&probe, dwStyle, FALSE, dwExStyle);
        // AdjustWindowRectEx moves the left edge from 0 to minus the frame width. Its result
        // already holds a client edge, which is why this branch returns before the edge is added
        // below.
        int width = -probe.left;
        return RECT{width, caption + width, width, width};
    }
    RECT borders = {count * metrics->m_cxBorder, count * metrics->m_cyBorder, count * metrics->m_cxBorder,
                    count * metrics->m_cyBorder};
    if (captioned)
        borders.top += caption;
    if (dwExStyle & WS_EX_CLIENTEDGE)
    {
        borders.left += metrics->m_cxEdge;
        borders.right += metrics->m_cxEdge;
        borders.top += metrics->m_cyEdge;
        borders.bottom += metrics->m_cyEdge;
    }
    return borders;
}

namespace
{

const int kPartCaption = 1;
const int kPartSmallCaption = 2;
// The left, right and bottom parts of a frame have consecutive numbers, both for normal and for
// tool windows; DrawThemeFrame adds 1 and 2 to the left one.
const int kPartFrameLeft = 7;
const int kPartSmallFrameLeft = 10;
const int kStateActive = 1;
const int kStateInactive = 2;
const int kColorIdCaptionText = 1610;
const int kColorIdInactiveCaptionText = 1620;
const int kIconMargin = 2;
const int kButtonGap = 2;
const int kButtonHeightInset = 5;
const int kClientEdgeInset = 2;

} // namespace

// Works from the outside in, in the order in which CalcFrameBorders adds up the widths, and each
// step shrinks rc for the next. The two have to agree, or the painted frame and the client area
// would not meet.
void CWVPSkinManagerSchemaDefault::DrawNonCaptionFrame(HDC hDC, HWND hWnd, RECT rc)
{
    DWORD style = DWORD(::GetWindowLongW(hWnd, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLongW(hWnd, GWL_EXSTYLE));
    const CWVPSkinManagerMetrics* metrics = m_pManager->GetMetrics();
    if (exStyle & WS_EX_WINDOWEDGE)
        ::DrawEdge(hDC, &rc, EDGE_RAISED, BF_RECT | BF_ADJUST);
    else if (exStyle & WS_EX_STATICEDGE)
        ::DrawEdge(hDC, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if ((style & (WS_BORDER | WS_DLGFRAME)) || (exStyle & WS_EX_DLGMODALFRAME))
    {
        // A window that has nothing but WS_BORDER gets the window-frame colour; a dialog frame or
        // an edge style gets the button face.
        bool face = (style & WS_DLGFRAME) ||
                    (exStyle & (WS_EX_WINDOWEDGE | WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME));
        WVPSkinDrawFrameColor(hDC, rc, 1, metrics->GetColor(face ? COLOR_BTNFACE : COLOR_WINDOWFRAME));
        ::InflateRect(&rc, -1, -1);
    }
    if (style & WS_THICKFRAME)
    {
        WVPSkinDrawFrameColor(hDC, rc, metrics->m_nBorderSize, metrics->GetColor(COLOR_BTNFACE));
        ::InflateRect(&rc, -metrics->m_nBorderSize, -metrics->m_nBorderSize);
    }
    if (exStyle & WS_EX_CLIENTEDGE)
        ::DrawEdge(hDC, &rc, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
}

// The window's own small icon comes first, then its class's, then a system icon. Null means that
// the caption shows no icon. The caller must not destroy the result, which belongs to the window,
// its class or the system.
HICON CWVPSkinManagerSchemaDefault::GetFrameIcon(HWND hWnd) const
{
    DWORD style = DWORD(::GetWindowLongW(hWnd, GWL_STYLE));
    if ((::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) || !(style & WS_SYSMENU))
        return nullptr;
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(hWnd, WM_GETICON, ICON_SMALL, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(::GetClassLongPtrW(hWnd, GCLP_HICONSM));
    if (!icon)
        icon = ::LoadIconW(nullptr, IDI_WINLOGO);
    return icon;
}

void CWVPSkinManagerSchemaDefault::DrawThemeFrame(HDC hDC, CWVPSkinObjectFrame* pFrame)
{
    HWND hWnd = pFrame->GetSkinnedWindow();
    RECT window;
    ::GetWindowRect(hWnd, &window);
    int width = window.right - window.left, height = window.bottom - window.top;
    // All coordinates start at the window's top left corner, not the client area's, so hDC has to
    // be a DC of the whole window.
    RECT all = {0, 0, width, height};
    DWORD style = DWORD(::GetWindowLongW(hWnd, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLongW(hWnd, GWL_EXSTYLE));
    if ((style & WS_CAPTION) != WS_CAPTION)
    {
        DrawNonCaptionFrame(hDC, hWnd, all);
        return;
    }
    RECT borders = pFrame->GetBorders();
    if (exStyle & WS_EX_CLIENTEDGE)
    {
        // The sunken edge is two pixels wide and lies directly around the client area. The borders
        // then lose those pixels, so that the skin parts stop where the edge begins: a left border
        // of 6 leaves 4 for the frame part.
        RECT edge = {borders.left - kClientEdgeInset, borders.top - kClientEdgeInset,
                     width - borders.right + kClientEdgeInset, height - borders.bottom + kClientEdgeInset};
        ::DrawEdge(hDC, &edge, EDGE_SUNKEN, BF_RECT);
        borders.left -= kClientEdgeInset;
        borders.top -= kClientEdgeInset;
        borders.right -= kClientEdgeInset;
        borders.bottom -= kClientEdgeInset;
    }
    CWVPSkinManagerClass* windowClass = m_pManager->GetSkinClass(L"WINDOW");
    if (!windowClass)
        return;
    bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    int state = pFrame->IsActive() ? kStateActive : kStateInactive;
    int frameLeft = tool ? kPartSmallFrameLeft : kPartFrameLeft;
    // The side parts run between the caption and the bottom part, which takes the full width and
    // so both lower corners.
    RECT left = {0, borders.top, borders.left, height - borders.bottom};
    RECT right = {width - borders.right, borders.top, width, height - borders.bottom};
    RECT bottom = {0, height - borders.bottom, width, height};
    windowClass->DrawThemeBackground(hDC, frameLeft, state, &left);
    windowClass->DrawThemeBackground(hDC, frameLeft + 1, state, &right);
    windowClass->DrawThemeBackground(hDC, frameLeft + 2, state, &bottom);

    // The caption is composed in a buffer and copied at once, so that it never flickers.
    CSingleLock lock(&m_csDraw, TRUE);
    RECT caption = {0, 0, width, borders.top};
    // The buffer is declared after the lock and therefore destroyed before it, while the lock is
    // still held. If it has no DC, the caption is drawn straight into the caller's.
    CWVPBufferDC buffer(hDC, CRect(caption));
    if (buffer.GetSafeHdc())
        hDC = buffer.GetSafeHdc();
    int part = tool ? kPartSmallCaption : kPartCaption;
    windowClass->DrawThemeBackground(hDC, part, state, &caption);
    const CWVPSkinManagerMetrics* metrics = m_pManager->GetMetrics();
    RECT plain = CalcFrameBorders(style & ~WS_CAPTION, exStyle & ~WS_EX_CLIENTEDGE);
    // One border less than the frame without caption and client edge. With 4 one-pixel borders the
    // margin is 3, and the icon and the title are centred below it.
    int margin = plain.top - metrics->m_cyBorder;
    int titleLeft = borders.left;
    if (HICON icon = GetFrameIcon(hWnd))
    {
        int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
        // With a margin of 3, a caption height of 23 and a 16-pixel icon this gives 3 + (20 - 16)
        // / 2 = 5.
        int top = margin + (borders.top - margin - cy) / 2;
        int x = borders.left + kIconMargin;
        ::DrawIconEx(hDC, x, top, icon, cx, cy, 0, nullptr, DI_NORMAL);
        titleLeft = x + cx;
    }
    // The buttons come before the title because their layout yields the x at which the title has
    // to end.
    int titleRight = DrawThemeFrameButtons(hDC, pFrame);
    int length = ::GetWindowTextLengthW(hWnd);
    if (length > 0)
    {
        // One more character than the length, for the terminator that GetWindowTextW writes.
        std::vector<WCHAR> text(length + 1);
        ::GetWindowTextW(hWnd, text.data(), length + 1);
        COLORREF color =
            m_pManager->GetThemeSysColor(pFrame->IsActive() ? kColorIdCaptionText : kColorIdInactiveCaptionText);
        HFONT font =
            tool ? HFONT(metrics->m_fntSmCaption.GetSafeHandle()) : HFONT(metrics->m_fntCaption.GetSafeHandle());
        HGDIOBJ oldFont = font ? ::SelectObject(hDC, font) : nullptr;
        COLORREF oldColor = ::SetTextColor(hDC, color);
        int oldMode = ::SetBkMode(hDC, TRANSPARENT);
        RECT title = {titleLeft, margin + 1, titleRight, borders.top};
        // DT_NOPREFIX shows an '&' in a title as it is, and DT_END_ELLIPSIS shortens a title that
        // would run under the buttons.
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        if (exStyle & WS_EX_RIGHT)
            format |= DT_RIGHT;
        if (exStyle & WS_EX_RTLREADING)
        {
            // Read right to left: the whole title in one face that has its letters.
            ::SelectObject(hDC, m_captionFonts.For(font, text.data(), length, hDC));
            ::DrawTextW(hDC, text.data(), -1, &title, format | DT_RTLREADING);
        }
        else // each run of the title in a face that has its letters
            m_captionText.Draw(hDC, font, text.data(), length, &title, format);
        ::SetBkMode(hDC, oldMode);
        ::SetTextColor(hDC, oldColor);
        // The old font goes back because hDC may be the caller's own DC when there is no buffer.
        if (oldFont)
            ::SelectObject(hDC, oldFont);
    }
}

int CWVPSkinManagerSchemaDefault::DrawThemeFrameButtons(HDC hDC, CWVPSkinObjectFrame* pFrame)
{
    HWND hWnd = pFrame->GetSkinnedWindow();
    RECT window;
    ::GetWindowRect(hWnd, &window);
    int width = window.right - window.left;
    DWORD style = DWORD(::GetWindowLongW(hWnd, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLongW(hWnd, GWL_EXSTYLE));
    const CWVPSkinManagerMetrics* metrics = m_pManager->GetMetrics();
    RECT plain = CalcFrameBorders(style & ~WS_CAPTION, exStyle & ~WS_EX_CLIENTEDGE);
    // Dividing the plain left border by the width of one gives back the count from
    // CalcFrameBorders; a border width of 0 is replaced by 1 to avoid a division by zero.
    int count = plain.left / (metrics->m_cxBorder > 0 ? metrics->m_cxBorder : 1); // the border count
    int offset = ((exStyle & (WS_EX_WINDOWEDGE | WS_EX_STATICEDGE)) ? 1 : 0) +
                 ((style & WS_THICKFRAME) ? (metrics->m_nBorderSize + 1) / 2 : 0);
    int captionHeight = pFrame->GetBorders().top;
    bool clientEdge = (exStyle & WS_EX_CLIENTEDGE) != 0;
    // A caption height of 23 with 4 one-pixel borders leaves 23 - 4 - 5 = 14. A client edge takes
    // off 2 more, as GetBorders includes it.
    int h = captionHeight - count * metrics->m_cxBorder - kButtonHeightInset - (clientEdge ? 2 : 0);
    int w = h;
    CWVPSkinManagerClass* windowClass = m_pManager->GetSkinClass(L"WINDOW");
    if (!(exStyle & WS_EX_TOOLWINDOW) && windowClass && !windowClass->GetThemeInt(18, 1, 4001, 0))
    {
        SIZE size = {};
        // Keeps the proportions of the skin's button image and adds a quarter-style correction of
        // four times its excess width over its height. An image of 24 x 16 with h = 14 gives 2 +
        // 21 = 23; a square one gives w = h.
        if (windowClass->GetThemePartSize(18, 1, nullptr, CWVPSkinManagerClass::kSizeTrue, size) && size.cy > 0)
            w = MulDiv(size.cx - size.cy, 4, size.cy) + MulDiv(size.cx, h, size.cy);
    }
    int top = offset + (captionHeight - h) / 2 - (clientEdge ? 1 : 0);
    // The first button in the list is the rightmost. In a window 200 wide, with w = 14 and count =
    // 4, it spans 180 to 194, and the next one starts 16 further left.
    RECT rc = {width - w - count - kButtonGap, top, width - count - kButtonGap, top + h};
    for (auto& button : pFrame->GetCaptionButtons())
    {
        button->m_rcButton = rc;
        button->Draw(hDC, pFrame->IsActive());
        ::OffsetRect(&rc, -(w + kButtonGap), 0);
    }
    // After the loop rc is one step past the last button, so its right edge plus the gap is that
    // button's left edge: 178 + 2 = 180 after one button. With no buttons the result is width -
    // count.
    return rc.right + kButtonGap;
}

namespace
{

const int kScrollPartArrow = 1;
const int kScrollPartThumbHorz = 2;
const int kScrollPartThumbVert = 3;
const int kScrollPartLowerTrackHorz = 4;
const int kScrollPartUpperTrackHorz = 5;
const int kScrollPartLowerTrackVert = 6;
const int kScrollPartUpperTrackVert = 7;
const int kScrollPartGripperHorz = 8;
const int kScrollPartGripperVert = 9;
const int kHoverArrowImageCount = 20;
const int kDefaultArrowImageCount = 16;
const int kGripperMinVert = 13;
const int kGripperMinHorz = 9;
const int kPartStateNormal = 1;
const int kPartStateHot = 2;
const int kPartStatePressed = 3;
const int kPartStateDisabled = 4;

// Arrow states: normal, hot, pressed, hover, disabled of the up, down, left and right arrows.
struct ArrowStates
{
    int normal, hot, pressed, hover, disabled;
};
// The rows are indexed by direction, and the numbers are image states that count from 1. States 17
// to 20 exist only in a strip of 20 images.
const ArrowStates kArrowStates[] = {{1, 2, 3, 17, 4}, {5, 6, 7, 18, 8}, {9, 10, 11, 19, 12}, {13, 14, 15, 20, 16}};

} // namespace

void CWVPSkinManagerSchemaDefault::DrawThemeScrollBar(HDC hDC, CWVPSkinObjectFrame* pFrame, void* pInfo)
{
    auto* sb = static_cast<CWVPSkinObjectFrame::SCROLLBARPOSINFO*>(pInfo);
    const CWVPSkinObjectFrame::SCROLLBARTRACKINFO* track = pFrame->GetScrollBarTrackInfo();
    // While a scroll bar is being tracked, its part alone can look pressed and no bar shows a hot
    // part. In pressed and hot, 0 stands for no part.
    bool ours = track && track->pSBInfo == sb;
    int pressed = ours && (track->bTrackThumb || track->fHitOld) ? sb->ht : 0;
    int hot = track ? 0 : sb->ht;
    bool over = ours || (!track && sb->ht > 0);
    if (sb->pxRight - sb->pxLeft < 1)
        return;
    ::FillRect(hDC, &sb->rc, pFrame->GetClientBrush(hDC));
    // Counts the positions the thumb can take. A range of 0 to 100 with a page of 10 gives 91; a
    // page of 101 gives 0, and the bar is drawn disabled.
    bool enabled = sb->posMax - sb->page - sb->posMin + 1 > 0;
    if (sb->nBar == SB_CTL && (::GetWindowLongW(pFrame->GetSkinnedWindow(), GWL_STYLE) & WS_DISABLED))
        enabled = false;
    CWVPSkinManagerClass* scrollBar = m_pManager->GetSkinClass(L"SCROLLBAR");
    if (!scrollBar)
        return;
    // A thumb that would reach past the second arrow is left out, although the bar stays enabled.
    bool thumb = enabled && sb->pxThumbEnd <= sb->pxDownArrow;
    int imageCount = scrollBar->GetThemeInt(kScrollPartArrow, 0, kSkinPropImageCount, kDefaultArrowImageCount);
    // A rectangle from along-axis coordinates.
    auto span = [sb](int from, int to) {
        // pxLeft and pxRight are the bar's extent across its axis. A horizontal bar therefore uses
        // them as top and bottom.
        return sb->fVert ? RECT{sb->pxLeft, from, sb->pxRight, to} : RECT{from, sb->pxLeft, to, sb->pxRight};
    };
    auto arrowState = [&](const ArrowStates& states, int hit) {
        if (!enabled)
            return states.disabled;
        if (pressed == hit)
            return states.pressed;
        if (hot == hit)
            return states.hot;
        // A strip of 16 images has no hover states, and GetStateRect would answer such a state
        // with the first image, the up arrow. The image count is tested for that reason.
        return imageCount == kHoverArrowImageCount && over ? states.hover : states.normal;
    };
    auto partState = [&](int hit) {
        if (!enabled)
            return kPartStateDisabled;
        return pressed == hit ? kPartStatePressed : hot == hit ? kPartStateHot : kPartStateNormal;
    };
    const ArrowStates& first = kArrowStates[sb->fVert ? 0 : 2];
    const ArrowStates& second = kArrowStates[sb->fVert ? 1 : 3];
    RECT rcFirst = span(sb->pxTop, sb->pxUpArrow);
    RECT rcSecond = span(sb->pxDownArrow, sb->pxBottom);
    scrollBar->DrawThemeBackground(hDC, kScrollPartArrow, arrowState(first, CWVPSkinObjectFrame::kScrollFirstArrow),
                                   &rcFirst);
    scrollBar->DrawThemeBackground(hDC, kScrollPartArrow, arrowState(second, CWVPSkinObjectFrame::kScrollSecondArrow),
                                   &rcSecond);
    // When the arrows meet or overlap, there is no room for a track or a thumb.
    if (sb->pxDownArrow <= sb->pxUpArrow)
        return;
    // Without a thumb both ends collapse onto the first arrow's edge, so the track before it is
    // empty and the one after it covers the whole way to the second arrow.
    int thumbStart = thumb ? sb->pxThumbStart : sb->pxUpArrow;
    int thumbEnd = thumb ? sb->pxThumbEnd : sb->pxUpArrow;
    RECT before = span(sb->pxUpArrow, thumbStart);
    RECT thumbRect = span(thumbStart, thumbEnd);
    RECT after = span(thumbEnd, sb->pxDownArrow);
    if (!::IsRectEmpty(&before))
        scrollBar->DrawThemeBackground(hDC, sb->fVert ? kScrollPartLowerTrackVert : kScrollPartLowerTrackHorz,
                                       partState(CWVPSkinObjectFrame::kScrollPageBefore), &before);
    if (thumb && !::IsRectEmpty(&thumbRect))
    {
        int state = partState(CWVPSkinObjectFrame::kScrollThumb);
        scrollBar->DrawThemeBackground(hDC, sb->fVert ? kScrollPartThumbVert : kScrollPartThumbHorz, state, &thumbRect);
        int length = thumbEnd - thumbStart;
        // The gripper is drawn over the thumb in the same state and rectangle, and only on a thumb
        // longer than 13 pixels when vertical or 9 when horizontal.
        if (length > (sb->fVert ? kGripperMinVert : kGripperMinHorz))
            scrollBar->DrawThemeBackground(hDC, sb->fVert ? kScrollPartGripperVert : kScrollPartGripperHorz, state,
                                           &thumbRect);
    }
    if (!::IsRectEmpty(&after))
        scrollBar->DrawThemeBackground(hDC, sb->fVert ? kScrollPartUpperTrackVert : kScrollPartUpperTrackHorz,
                                       partState(CWVPSkinObjectFrame::kScrollPageAfter), &after);
}

// Each record owns its two region handles. Either can be null when the image has no key-coloured
// pixels on that side.
CWVPSkinManagerSchemaDefault::FRAMEREGION::~FRAMEREGION()
{
    if (hLeft)
        ::DeleteObject(hLeft);
    if (hRight)
        ::DeleteObject(hRight);
}

void CWVPSkinManagerSchemaDefault::RefreshMetrics()
{
    // The cache is searched by caption height and tool flag, not by image, so shapes kept across a
    // change of skin would still be found and used.
    m_arrFrameRegions.clear();
    CWVPSkinManagerSchema::RefreshMetrics();
}

namespace
{

// The first row becomes the region itself and must not be deleted; later rows are merged into it
// and freed. The right and lower edges are exclusive, hence y + 1 for a single row.
void AddRow(HRGN& hRegion, int left, int right, int y)
{
    HRGN row = ::CreateRectRgn(left, y, right, y + 1);
    if (!hRegion)
    {
        hRegion = row;
        return;
    }
    ::CombineRgn(hRegion, hRegion, row, RGN_OR);
    ::DeleteObject(row);
}

void SubtractRegion(HRGN hTarget, HRGN hPart, int dx)
{
    if (!hPart)
        return;
    // The part may belong to the cache and serve other window widths, so a copy is shifted instead
    // of the part itself.
    HRGN moved = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(moved, hPart, nullptr, RGN_COPY);
    ::OffsetRgn(moved, dx, 0);
    ::CombineRgn(hTarget, hTarget, moved, RGN_DIFF);
    ::DeleteObject(moved);
}

} // namespace

// Finds a caption's shape by drawing its active image onto the key colour: pixels that still have
// this colour afterwards lie outside the window. The caller gets a new record, or null when the
// image or the sizes give nothing to work with.
CWVPSkinManagerSchemaDefault::FRAMEREGION* CWVPSkinManagerSchemaDefault::MakeFrameRegion(int nCaptionHeight,
                                                                                         DWORD dwToolWindow, int nWidth)
{
    CWVPSkinManagerClass* windowClass = m_pManager->GetSkinClass(L"WINDOW");
    int part = dwToolWindow ? kPartSmallCaption : kPartCaption;
    if (!windowClass || nCaptionHeight <= 0)
        return nullptr;
    CString name = windowClass->GetImageFileName(part, kStateActive);
    CWVPSkinImage* image =
        name.IsEmpty() ? nullptr : windowClass->GetImageCache().GetImage(m_pManager->GetResourceFile(), name);
    int count = windowClass->GetThemeInt(part, kStateActive, kSkinPropImageCount, 1);
    if (!image || !image->GetExtent().cx || !image->GetExtent().cy || count <= 0)
        return nullptr;
    bool transparent =
        !image->IsAlphaImage() && windowClass->GetThemeBool(part, kStateActive, kSkinPropTransparent, false);
    // The key is also the background for an opaque or alpha image, which needs one although it has
    // no transparent colour itself.
    COLORREF key = transparent ? windowClass->GetThemeColor(part, kStateActive, kSkinPropTransparentColor,
                                                            kDefaultTransparentColor)
                               : kDefaultTransparentColor;
    if (key == CLR_INVALID)
        key = kDefaultTransparentColor;
    RECT margins = windowClass->GetThemeRect(part, kStateActive, kSkinPropSizingMargins);
    // The top and bottom margins together may not exceed the caption: with a height of 23 and a
    // top margin of 20, a bottom margin of 10 is cut to 3.
    margins.bottom = std::min<LONG>(margins.bottom, std::max<LONG>(0, nCaptionHeight - margins.top));
    auto region = std::make_unique<FRAMEREGION>();
    // The image's own width is enough for wider windows, because CalcFrameRegion moves the right
    // part to the window's edge.
    int width = image->GetExtent().cx;
    if (nWidth < margins.left + margins.right)
    {
        width = nWidth;
        // A window narrower than both margins shares its width in their proportion: 30 wide with
        // margins of 40 and 20 gives 20 and 10. Such a shape fits this one width, so it is marked
        // temporary and kept out of the cache.
        int left = ::MulDiv(nWidth, margins.left, margins.left + margins.right);
        margins.right = nWidth - left;
        margins.left = left;
        region->bTemporary = true;
    }
    if (width <= 0)
        return nullptr;
    CWVPSkinPixelBitmap bitmap(width, nCaptionHeight);
    if (!bitmap.IsValid())
        return nullptr;
    RECT all = {0, 0, width, nCaptionHeight};
    WVPSkinFillSolidRect(bitmap.Dc(), all, key);
    bool horizontal;
    SIZE frame = windowClass->GetStateFrameSize(part, kStateActive, image->GetExtent(), &count, &horizontal);
    RECT src = GetStateRect(frame, 1, count, horizontal);
    image->CreateSolidRectArray(count, horizontal, margins);
    // GDI may hold drawing calls back, so the GdiFlush after this one has to run before At reads
    // the bitmap's pixels.
    image->DrawImage(bitmap.Dc(), all, src, margins, transparent ? key : CLR_INVALID, kSkinSizingStretch, false);
    ::GdiFlush();
    bool topRowsOpen = true;
    for (int y = 0; y < nCaptionHeight; ++y)
    {
        // On the left just the run that starts at the outer edge counts; key-coloured pixels
        // behind the first drawn one stay part of the window.
        int run = 0;
        while (run < margins.left && bitmap.At(run, y) == key)
            ++run;
        if (run > 0)
            AddRow(region->hLeft, 0, run, y);
        // Right-hand runs are stored relative to the start of the right margin, so that they can
        // be moved to any window width. With a width of 100 and a margin of 8, pixels 97 to 99 are
        // stored as 5 to 8.
        int rightStart = width - margins.right;
        for (int x = std::max(0, rightStart); x < width;)
        {
            if (bitmap.At(x, y) != key)
            {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && bitmap.At(end, y) == key)
                ++end;
            AddRow(region->hRight, x - rightStart, end - rightStart, y);
            x = end;
        }
        if (topRowsOpen)
        {
            // Counts the rows from the top whose middle shows nothing but the key colour. The
            // first row with any other pixel there ends the count for good.
            for (int x = margins.left; x < width - margins.right && topRowsOpen; ++x)
                topRowsOpen = bitmap.At(x, y) == key;
            if (topRowsOpen)
                ++region->nTopRows;
        }
    }
    region->nCaptionHeight = nCaptionHeight;
    region->dwToolWindow = dwToolWindow;
    region->rcMargins = margins;
    return region.release();
}

// One cached shape serves all widths that hold both its margins. For a narrower window a temporary
// one is made, which the caller has to delete; bTemporary tells the two kinds apart.
CWVPSkinManagerSchemaDefault::FRAMEREGION* CWVPSkinManagerSchemaDefault::GetFrameRegion(int nCaptionHeight,
                                                                                        DWORD dwToolWindow, int nWidth)
{
    for (auto& region : m_arrFrameRegions)
    {
        if (region->nCaptionHeight == nCaptionHeight && region->dwToolWindow == dwToolWindow)
        {
            if (nWidth >= region->rcMargins.left + region->rcMargins.right)
                return region.get();
            return MakeFrameRegion(nCaptionHeight, dwToolWindow, nWidth);
        }
    }
    FRAMEREGION* made = MakeFrameRegion(nCaptionHeight, dwToolWindow, nWidth);
    if (made && !made->bTemporary)
        m_arrFrameRegions.emplace_back(made);
    return made;
}

HRGN CWVPSkinManagerSchemaDefault::CalcFrameRegion(CWVPSkinObjectFrame* pFrame, int nWidth, int nHeight)
{
    HWND hWnd = pFrame->GetSkinnedWindow();
    DWORD style = DWORD(::GetWindowLongW(hWnd, GWL_STYLE));
    if ((style & WS_MAXIMIZE) && !(style & WS_CHILD))
    {
        int b = pFrame->GetBorders().left;
        MONITORINFO monitor = {sizeof monitor};
        ::GetMonitorInfoW(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
        // A maximized window reaches beyond the work area by its borders, and the region cuts that
        // overhang off. With b = 4 and a width of 1928 on a work area of 1920, the region runs
        // from 4 to 1924.
        if (nWidth != monitor.rcWork.right - monitor.rcWork.left)
            return ::CreateRectRgn(b, b, nWidth - b, nHeight - b);
        return ::CreateRectRgn(b, b, nWidth + 2 * b, nHeight + 2 * b);
    }
    HRGN result = ::CreateRectRgn(0, 0, nWidth, nHeight);
    DWORD tool = DWORD(::GetWindowLongW(hWnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW;
    FRAMEREGION* region = GetFrameRegion(pFrame->GetBorders().top, tool, nWidth);
    // Without a shape from the skin the window stays a plain rectangle.
    if (!region)
        return result;
    SubtractRegion(result, region->hLeft, 0);
    // Moves the right-hand runs to the window's edge: at a width of 300 with a margin of 8, the
    // run from 5 to 8 lands on 297 to 300.
    SubtractRegion(result, region->hRight, nWidth - region->rcMargins.right);
    if (region->nTopRows > 0)
    {
        HRGN top = ::CreateRectRgn(region->rcMargins.left, 0, nWidth - region->rcMargins.right, region->nTopRows);
        ::CombineRgn(result, result, top, RGN_DIFF);
        ::DeleteObject(top);
    }
    // A cached shape belongs to m_arrFrameRegions and must stay; a temporary one has no other
    // owner.
    if (region->bTemporary)
        delete region;
    return result;
}
