/*
 * Paints galleries, sliders and progress bars from the theme's named images, looking each one up
 * again on every paint. A painter picks one state out of an image with GetSource(state, count) and
 * lays the pieces over each other back to front: background or track first, then buttons, then
 * thumb or leading edge. The gallery bars and the slider share PartsOf, which turns the scroll
 * base's tracking data into a pressed part, a hot part and an enabled flag. RefreshMetrics has to
 * run before a gallery is painted, because its colours start unset and its popup button heights
 * are assigned there. A missing image leaves out that part, ends the drawing early or, in one
 * case, hands over to the base painter.
 */
#include "uilib/themes/Office2007ControlPainters.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/GalleryItemCollection.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ProgressBase.h"
#include "uilib/commandbars/ScrollBase.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/themes/Office2007Theme.h"

#include <algorithm>

namespace
{
// The colour handed to each DrawImageTransparent call as the one to leave unpainted.
const COLORREF kKey = CWVPOffice2007Theme::kKeyColor;
const COLORREF kSeparatorLine = RGB(197, 197, 197);
const CRect kNoMargins(0, 0, 0, 0);
const int kPopupColumnWidth = 15;
const int kPopupUpHeight = 21;
const int kPopupDownHeight = 19;
const int kPopupStates = 5;
const int kPainterLabelInset = 10;
const UINT kLabelFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
// Glyphs are square cells of this size, stacked top to bottom in one image.
const int kGlyphCell = 9;
const int kThumbGripperMinimum = 10;
const int kSliderTrackMetric = 11;
const int kProgressHeight = 12;
const int kProgressEdge = 4;
const CRect kProgressMargins(2, 2, 2, 2);

// The part a scroll base shows pressed and the part it shows hot.
struct PainterScrollParts
{
    // At most one of pressed and hot differs from WVP_HT_NONE, since the same hit part feeds one
    // or the other depending on tracking.
    int pressed;
    int hot;
    BOOL enabled;
};
PainterScrollParts PartsOf(CWVPScrollBase* pScroll)
{
    const WVP_SCROLLBAR_POSINFO& i = pScroll->m_info;
    PainterScrollParts parts;
    parts.pressed = pScroll->m_bTracking ? i.hitPart : WVP_HT_NONE;
    parts.hot = pScroll->m_bTracking ? WVP_HT_NONE : i.hitPart;
    // The sum counts the positions beyond the first page. With a range of 0 to 99 a page of 20
    // gives 80, so the bar is enabled; a page of 100 gives 0, so it is disabled even if the scroll
    // base reports itself enabled.
    parts.enabled = i.scrollMax - i.scrollPage - i.scrollMin + 1 > 0 && pScroll->IsScrollBarEnabled();
    return parts;
}

// Draws the state of the image at its own size centred in rc.
void DrawCentred(CDC* pDC, CWVPOffice2007Image* pImage, CRect rc, int state, int states)
{
    // Accepting null lets callers pass the result of LoadImage straight in.
    if (!pImage)
        return;
    CRect src = pImage->GetSource(state, states);
    // A 9 pixel wide image in a 15 pixel rectangle starts 3 pixels in. An image larger than rc
    // gets a negative offset and overhangs on both sides, as nothing is clipped here.
    CPoint pt(rc.left + (rc.Width() - src.Width()) / 2, rc.top + (rc.Height() - src.Height()) / 2);
    pImage->DrawImageTransparent(pDC, CRect(pt, src.Size()), src, kNoMargins, kKey);
}
} // namespace

CWVPControlGalleryOffice2007Theme::CWVPControlGalleryOffice2007Theme(CWVPOffice2007Theme* pTheme)
    : CWVPControlGalleryPaintManager(pTheme), m_clrControlGallerySelected(WVP_COLOR_UNSET),
      m_clrControlGalleryNormal(WVP_COLOR_UNSET), m_clrControlGalleryBorder(WVP_COLOR_UNSET), m_pTheme(pTheme)
{
}

void CWVPControlGalleryOffice2007Theme::RefreshMetrics()
{
    // The base runs first so that the values assigned below win over its own.
    CWVPControlGalleryPaintManager::RefreshMetrics();
    m_cxHScroll = ::GetSystemMetrics(SM_CXHSCROLL);
    m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    m_cyVScroll = ::GetSystemMetrics(SM_CYVSCROLL);
    m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    // These two heights fix the layout in DrawPopupScrollBar; the third button takes whatever
    // height remains.
    m_cyPopupUp = kPopupUpHeight;
    m_cyPopupDown = kPopupDownHeight;
    m_cxPopup = kPopupColumnWidth;
    // Colours the set lacks keep the standard ones.
    m_clrControlGallerySelected =
        m_pTheme->ImageColorOr(L"Toolbar", L"ControlGallerySelected", ::GetSysColor(COLOR_HIGHLIGHT));
    m_clrControlGalleryNormal =
        m_pTheme->ImageColorOr(L"Toolbar", L"ControlGalleryNormal", ::GetSysColor(COLOR_WINDOW));
    m_clrControlGalleryBorder =
        m_pTheme->ImageColorOr(L"Toolbar", L"ControlGalleryBorder", ::GetSysColor(COLOR_BTNSHADOW));
}

// Without a gallery to ask for its state, the normal colour is used.
void CWVPControlGalleryOffice2007Theme::FillControl(CDC* pDC, CRect rc, BOOL showBorders, BOOL bottomSeparator)
{
    FillWith(pDC, rc, m_clrControlGalleryNormal, showBorders, bottomSeparator);
}

void CWVPControlGalleryOffice2007Theme::FillControl(CDC* pDC, CWVPControlGallery* pGallery, CRect rc)
{
    CWVPCommandBar* pBar = pGallery->GetParent();
    COLORREF fill = m_clrControlGalleryNormal;
    // The popup test comes first, so a selected gallery on a popup still gets the popup
    // background. A gallery without a parent bar falls through to the selection test.
    if (pBar && pBar->GetType() == wvpBarTypePopup && pBar->GetPosition() == wvpBarPopup)
        fill = m_pTheme->GetColor(wvpColorPopupBack);
    else if (pGallery->GetSelected() && pGallery->GetEnabled())
        fill = m_clrControlGallerySelected;
    FillWith(pDC, rc, fill, pGallery->IsShowBorders(), pGallery->HasBottomSeparator());
}

void CWVPControlGalleryOffice2007Theme::FillWith(CDC* pDC, CRect rc, COLORREF clrFill, BOOL showBorders,
                                                 BOOL bottomSeparator)
{
    pDC->FillSolidRect(rc, clrFill);
    if (showBorders)
        pDC->Draw3dRect(rc, m_clrControlGalleryBorder, m_clrControlGalleryBorder);
    // The separator sits at bottom - 2, one row above the bottom border line, so both stay
    // visible. It is drawn last and spans the full width, crossing the side borders in that row.
    if (bottomSeparator)
        pDC->FillSolidRect(rc.left, rc.bottom - 2, rc.Width(), 1, kSeparatorLine);
}

void CWVPControlGalleryOffice2007Theme::DrawLabel(CDC* pDC, CWVPGalleryItem* pLabel, CRect rc)
{
    pDC->FillSolidRect(rc, m_pTheme->GetColor(wvpColorLabelBack));
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, kSeparatorLine);
    CFont* pOld = pDC->SelectObject(&m_pTheme->m_fontBarBold);
    // Transparent mode keeps the text from painting its own background over the label fill. Of the
    // DC state changed here only the font is put back; the mode and the text colour stay set for
    // whatever draws next.
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_pTheme->GetColor(wvpColorPopupText));
    CRect rcText = rc;
    rcText.DeflateRect(kPainterLabelInset, 0);
    pDC->DrawText(pLabel->GetCaption(), rcText, kLabelFormat);
    pDC->SelectObject(pOld);
}

void CWVPControlGalleryOffice2007Theme::DrawPopupScrollBar(CDC* pDC, CWVPControlGallery* pGallery)
{
    const CRect rc = pGallery->GetScrollBarRect();
    if (rc.IsRectEmpty())
        return;
    // The column hangs on the right edge with a fixed width, however wide the scroll rectangle is.
    // Downwards, a height of 60 splits into 21 for up, 19 for down and 20 for the expand button.
    const CRect column(rc.right - kPopupColumnWidth, rc.top, rc.right, rc.bottom);
    const CRect up(column.left, column.top, column.right, column.top + m_cyPopupUp);
    const CRect down(column.left, up.bottom, column.right, up.bottom + m_cyPopupDown);
    const CRect more(column.left, down.bottom, column.right, column.bottom);
    int active = pGallery->GetHotScrollPart();
    const BOOL pressed = pGallery->IsScrollPartPressed();
    const int selected = pGallery->GetSelected();
    // With no item selected and no part hot, these two selection values light the expand button
    // instead. A real hot part takes precedence.
    if ((selected == 2 || selected == 3) && pGallery->GetSelectedItem() < 0 && active == WVP_HT_NONE)
        active = WVP_HT_EXTRA;
    struct Button
    {
        int part;
        CRect rc;
        LPCWSTR image;
    } buttons[] = {{WVP_HT_LINEUP, up, L"CONTROLGALLERYUP"},
                   {WVP_HT_LINEDOWN, down, L"CONTROLGALLERYDOWN"},
                   {WVP_HT_EXTRA, more, L"CONTROLGALLERYPOPUP"}};
    for (const Button& b : buttons)
    {
        CWVPOffice2007Image* pImage = m_pTheme->LoadImage(b.image);
        // The expand button is empty when the column is no taller than the other two together, and
        // is then skipped.
        if (!pImage || b.rc.IsRectEmpty())
            continue;
        int state = 0;
        // The order decides the look: disabled (4) beats pressed (3) and hot (2), and 1 marks a
        // button while another part is active. Hovering over up therefore gives up 2 and the other
        // enabled buttons 1; with nothing active all enabled ones show 0. The expand button has no
        // scroll limit, so only the gallery's own enabled flag can disable it.
        if (!pGallery->GetEnabled() || (b.part != WVP_HT_EXTRA && !pGallery->IsScrollButtonEnabled(b.part)))
            state = 4;
        else if (active == b.part)
            state = pressed ? 3 : 2;
        else if (active != WVP_HT_NONE)
            state = 1;
        pImage->DrawImageTransparent(pDC, b.rc, pImage->GetSource(state, kPopupStates), kNoMargins, kKey);
    }
}

void CWVPControlGalleryOffice2007Theme::DrawScrollBar(CDC* pDC, CWVPScrollBase* pScroll)
{
    const int style = pScroll->GetScrollBarStyle();
    // Styles other than 5 and 6 are left entirely to the base painter.
    if (style != 5 && style != 6)
    {
        CWVPControlGalleryPaintManager::DrawScrollBar(pDC, pScroll);
        return;
    }
    const WVP_SCROLLBAR_POSINFO& i = pScroll->m_info;
    CWVPOffice2007Image* pGlyphs = m_pTheme->LoadImage(L"CONTROLGALLERYSCROLLARROWGLYPHS");
    if (i.crossEnd - i.crossStart <= 0 || !pGlyphs)
        return;
    const BOOL vertical = i.vertical;
    const CString shade = style == 5 ? L"LIGHT" : L"DARK";
    const CString direction = vertical ? L"VERTICAL" : L"HORIZONTAL";
    // The name is put together from direction and shade, for example
    // CONTROLGALLERYSCROLLVERTICALLIGHT for a vertical bar of style 5.
    CWVPOffice2007Image* pBack = m_pTheme->LoadImage(L"CONTROLGALLERYSCROLL" + direction + shade);
    if (!pBack)
    {
        // Only a horizontal bar falls back to the base painter here; a vertical one stays undrawn.
        if (!vertical)
            CWVPControlGalleryPaintManager::DrawScrollBar(pDC, pScroll);
        return;
    }
    const PainterScrollParts parts = PartsOf(pScroll);
    // The thumb counts as shown if it has a positive length and ends no later than the start of
    // the end arrow.
    const BOOL thumbShown = i.thumbEnd <= i.endArrowStart && i.thumbEnd > i.thumbStart;
    const CRect backMargins = vertical ? CRect(1, 0, 1, 0) : CRect(0, 1, 0, 1);
    const CRect bar = i.barRect;
    pBack->DrawImage(pDC, bar, pBack->GetSource(0, 2), backMargins);

    CWVPOffice2007Image* pArrows = m_pTheme->LoadImage(L"CONTROLGALLERYSCROLLARROWS" + direction + shade);
    if (!pArrows)
        return;
    // Arrows and thumb are pulled in by one pixel on the long sides, which leaves the edge lines
    // of the background visible.
    CRect inner = bar;
    if (vertical)
        inner.DeflateRect(1, 0);
    else
        inner.DeflateRect(0, 1);
    CRect first = inner, second = inner;
    if (vertical)
    {
        // The arrow and thumb positions are used directly as coordinates along the bar, in the
        // same system as barRect, so no offset is added.
        first.bottom = i.startArrowEnd;
        second.top = i.endArrowStart;
    }
    else
    {
        first.right = i.startArrowEnd;
        second.left = i.endArrowStart;
    }
    // Glyph cells (from 1): normal, with a face, disabled.
    const int cells[2][3] = {{vertical ? 1 : 9, vertical ? 2 : 10, vertical ? 4 : 12},
                             {vertical ? 5 : 13, vertical ? 6 : 14, vertical ? 8 : 16}};
    const int active = parts.pressed != WVP_HT_NONE ? parts.pressed : parts.hot;
    const CRect arrows[2] = {first, second};
    const int arrowParts[2] = {WVP_HT_LINEUP, WVP_HT_LINEDOWN};
    for (int k = 0; k < 2; ++k)
    {
        BOOL face = FALSE;
        // Any active part gives both arrows a face, not just the one under the pointer. Hovering
        // over the thumb draws both in state 1; pressing the first arrow draws it in state 3 and
        // the other in 1. At rest or disabled there is only the glyph.
        if (parts.enabled && active != WVP_HT_NONE)
        {
            int state = parts.pressed == arrowParts[k] ? 3 : parts.hot == arrowParts[k] ? 2 : 1;
            pArrows->DrawImageTransparent(pDC, arrows[k], pArrows->GetSource(state, 4), CRect(3, 3, 3, 3), kKey);
            face = TRUE;
        }
        int cell = !parts.enabled ? cells[k][2] : face ? cells[k][1] : cells[k][0];
        // Cells count from 1, so cell 6 covers rows 45 to 54 of the glyph image.
        CRect src(0, kGlyphCell * (cell - 1), kGlyphCell, kGlyphCell * cell);
        CPoint c = arrows[k].CenterPoint();
        CRect dest(c.x - kGlyphCell / 2, c.y - kGlyphCell / 2, c.x - kGlyphCell / 2 + kGlyphCell,
                   c.y - kGlyphCell / 2 + kGlyphCell);
        pGlyphs->DrawImageTransparent(pDC, dest, src, kNoMargins, kKey);
    }

    // The page areas while pressed.
    if (parts.enabled && (parts.pressed == WVP_HT_PAGEUP || parts.pressed == WVP_HT_PAGEDOWN))
    {
        // The pressed page area runs from the arrow to the near end of the thumb. With the first
        // arrow ending at 17 and the thumb starting at 40, page up fills 17 to 40. It must be
        // painted before the thumb, which then lies on top.
        CRect page = bar;
        if (vertical)
        {
            page.top = parts.pressed == WVP_HT_PAGEUP ? i.startArrowEnd : i.thumbEnd;
            page.bottom = parts.pressed == WVP_HT_PAGEUP ? i.thumbStart : i.endArrowStart;
        }
        else
        {
            page.left = parts.pressed == WVP_HT_PAGEUP ? i.startArrowEnd : i.thumbEnd;
            page.right = parts.pressed == WVP_HT_PAGEUP ? i.thumbStart : i.endArrowStart;
        }
        pBack->DrawImage(pDC, page, pBack->GetSource(1, 2), backMargins);
    }

    if (!thumbShown)
        return;
    CRect thumb = inner;
    if (vertical)
    {
        thumb.top = i.thumbStart;
        thumb.bottom = i.thumbEnd;
    }
    else
    {
        thumb.left = i.thumbStart;
        thumb.right = i.thumbEnd;
    }
    // A disabled bar whose thumb is shown still draws it, in the normal state.
    const int thumbState = !parts.enabled ? 0 : parts.pressed == WVP_HT_THUMB ? 2 : parts.hot == WVP_HT_THUMB ? 1 : 0;
    if (CWVPOffice2007Image* pThumb = m_pTheme->LoadImage(L"CONTROLGALLERYSCROLLTHUMB" + direction))
        pThumb->DrawImageTransparent(pDC, thumb, pThumb->GetSource(thumbState, 3), CRect(5, 5, 5, 5), kKey);
    // A thumb of 10 pixels or less along the bar gets no gripper.
    if ((vertical ? thumb.Height() : thumb.Width()) > kThumbGripperMinimum)
        DrawCentred(pDC, m_pTheme->LoadImage(L"CONTROLGALLERYSCROLLTHUMBGRIPPER" + direction), thumb, thumbState, 3);
}

CWVPSliderOffice2007Theme::CWVPSliderOffice2007Theme(CWVPOffice2007Theme* pTheme)
    : CWVPSliderPaintManager(pTheme), m_pTheme(pTheme)
{
}

void CWVPSliderOffice2007Theme::RefreshMetrics()
{
    CWVPSliderPaintManager::RefreshMetrics();
    if (CWVPOffice2007Image* pUp = m_pTheme->LoadImage(L"SLIDERUP"))
    {
        // One state of the three-state button image sets the arrow size, so the buttons are laid
        // out at image size. Without the image the base metrics stay.
        CRect src = pUp->GetSource(0, 3);
        m_cxHScroll = src.Width();
        m_cyHScroll = src.Height();
    }
    m_nThumbSize = kSliderTrackMetric;
}

void CWVPSliderOffice2007Theme::DrawScrollBar(CDC* pDC, CWVPScrollBase* pScroll)
{
    const WVP_SCROLLBAR_POSINFO& i = pScroll->m_info;
    // Vertical sliders are not drawn at all.
    if (i.vertical || i.crossEnd - i.crossStart <= 0)
        return;
    CWVPOffice2007Image* pTrack = m_pTheme->LoadImage(L"SLIDERTRACK");
    if (!pTrack)
        return;
    PainterScrollParts parts = PartsOf(pScroll);
    // While tracking has left the pressed part, its pressed look is dropped. The thumb is exempt,
    // because a drag goes on when the pointer strays off it. Nothing turns hot instead, as PartsOf
    // reports no hot part during tracking.
    if (pScroll->m_bTracking && !pScroll->m_bTrackingInside && i.hitPart != WVP_HT_THUMB)
        parts.pressed = WVP_HT_NONE;
    const CRect bar = i.barRect;
    CRect track(i.startArrowEnd, 0, i.endArrowStart, pTrack->GetHeight());
    // The track keeps the height of its image and is centred: an 8 pixel track in a 22 pixel bar
    // starts 7 pixels down.
    track.OffsetRect(0, bar.top + (bar.Height() - track.Height()) / 2);
    pTrack->DrawImageTransparent(pDC, track, pTrack->GetSource(0, 1), kNoMargins, kKey);

    if (CWVPOffice2007Image* pTick = m_pTheme->LoadImage(L"SLIDERTICK"))
    {
        CRect src = pTick->GetSource(0, 1);
        const int y = track.CenterPoint().y - src.Height() / 2;
        auto tick = [&](int x) {
            pTick->DrawImageTransparent(pDC, CRect(CPoint(x - src.Width() / 2, y), src.Size()), src, kNoMargins, kKey);
        };
        // The range check also guards the division below. With no ticks or an empty range a single
        // tick marks the middle.
        if (!pScroll->m_ticks.empty() && i.scrollMin < i.scrollMax)
        {
            CRect inner = track;
            inner.DeflateRect(6, 0);
            for (double v : pScroll->m_ticks)
            {
                // A tick value maps linearly onto the track less 6 pixels at each end. On a track
                // 112 wide with a range of 0 to 100, the value 50 lands 50 pixels into the inner
                // 100. Values outside the range fall outside the inner width and are skipped.
                double offset = inner.Width() * (v - i.scrollMin) / double(i.scrollMax - i.scrollMin);
                if (offset >= 0 && offset <= inner.Width())
                    tick(inner.left + int(offset));
            }
        }
        else
            tick(track.CenterPoint().x);
    }

    const CRect buttons[2] = {CRect(bar.left, bar.top, i.startArrowEnd, bar.bottom),
                              CRect(i.endArrowStart, bar.top, bar.right, bar.bottom)};
    const int hits[2] = {WVP_HT_LINEUP, WVP_HT_LINEDOWN};
    const LPCWSTR names[2] = {L"SLIDERUP", L"SLIDERDOWN"};
    for (int k = 0; k < 2; ++k)
    {
        CWVPOffice2007Image* pButton = m_pTheme->LoadImage(names[k]);
        if (!pButton)
            continue;
        int state = parts.pressed == hits[k] ? 2 : parts.hot == hits[k] ? 1 : 0;
        pButton->DrawImageTransparent(pDC, buttons[k], pButton->GetSource(state, 3), kNoMargins, kKey);
    }

    // A disabled slider keeps its track, ticks and buttons but shows no thumb.
    if (!parts.enabled)
        return;
    const BOOL page = parts.pressed == WVP_HT_PAGEUP || parts.pressed == WVP_HT_PAGEDOWN;
    const BOOL hotArea = parts.hot == WVP_HT_THUMB || parts.hot == WVP_HT_PAGEUP || parts.hot == WVP_HT_PAGEDOWN;
    // The thumb lights up (1) when the pointer is over it or the page areas, and while a page area
    // is pressed. Only pressing the thumb itself gives 2, and the end buttons leave it at 0.
    const int state = parts.pressed == WVP_HT_THUMB ? 2 : (page || hotArea) ? 1 : 0;
    DrawCentred(pDC, m_pTheme->LoadImage(L"SLIDERTHUMB"), CRect(i.thumbStart, bar.top, i.thumbEnd, bar.bottom), state,
                3);
}

CWVPProgressOffice2007Theme::CWVPProgressOffice2007Theme(CWVPOffice2007Theme* pTheme)
    : CWVPProgressPaintManager(pTheme), m_pTheme(pTheme)
{
    // The height is a constant, so it is set once here and not in a metrics refresh.
    m_cyProgress = kProgressHeight;
}

void CWVPProgressOffice2007Theme::DrawProgress(CDC* pDC, CWVPProgressBase* pProgress)
{
    CWVPOffice2007Image* pTrack = m_pTheme->LoadImage(L"PROGRESSTRACK");
    if (!pTrack)
        return;
    CRect rc = pProgress->GetProgressRect();
    pTrack->DrawImageTransparent(pDC, rc, pTrack->GetSource(0, 1), kProgressMargins, kKey);
    CWVPOffice2007Image* pChunk = m_pTheme->LoadImage(L"PROGRESSCHUNK");
    if (!pChunk)
        return;
    // The fill stays 2 pixels inside the track so the track's frame remains visible.
    rc.DeflateRect(2, 2);
    const int w = pProgress->GetFilledLength(rc.Width());
    CRect body = pChunk->GetSource(0, 1);
    // The last 4 columns of the chunk image are the leading edge; everything left of them is the
    // body.
    body.right -= kProgressEdge;
    if (w > 0)
    {
        CRect bar(rc.left, rc.top, rc.left + w, rc.bottom);
        if (w < body.Width())
        {
            // A fill narrower than the body takes the body's rightmost columns at their own width
            // instead of squeezing it. With a body from 0 to 20 and a fill of 5, columns 15 to 20
            // are used.
            body.left = body.right - w;
            pChunk->DrawImage(pDC, bar, body, CRect(0, 2, 0, 2));
        }
        else
            pChunk->DrawImage(pDC, bar, body, kProgressMargins);
    }
    // The edge follows the fill if at least 2 pixels remain, and is also drawn when the fill is
    // empty. In a 100 pixel bar a fill of 98 leaves an edge of 2, cut to the same width in the
    // source so it is not squeezed; a fill of 99 gets none.
    if (rc.left + w < rc.right - 1)
    {
        const int edge = std::min(kProgressEdge, rc.right - (rc.left + w));
        CRect src(body.right, body.top, body.right + edge, body.bottom);
        pChunk->DrawImage(pDC, CRect(rc.left + w, rc.top, rc.left + w + edge, rc.bottom), src, CRect(0, 2, 0, 2));
    }
}
