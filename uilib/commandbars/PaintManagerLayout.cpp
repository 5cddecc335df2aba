// How the paint manager measures and draws controls on bars: where icons, captions, arrows and
// marks go and how big each control is. One body per control kind serves both measuring (the
// bar's layout) and drawing.
#include <algorithm>
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ImageManagerIcon.h"

namespace
{
// Space that measuring adds for a drop-down arrow. Drawing doesn't use it: there the arrow goes at
// fixed offsets from the text, 5 pixels of gap and 4 of glyph on horizontal bars, so 10 leaves one
// pixel over.
const int kArrowSpace = 10;
// The caption's left inset plus the gap between a field's label and the field.
const int kEditLabelGap = 8;
const int kCompactArrowSpace = 8;
// Depth of the two-line caption strip under an icon, whatever the font. Measuring returns it as
// the height, or as the width when the caption is turned for a vertical bar.
const int kCaptionBelowHeight = 24;
const int kMarkGap = 5;
const int kMarkInset = 3;
// Stands in for the button size when a control has no icon: as the least width of a plain caption,
// and as both sides of a split button.
const int kMinSlot = 22;
const int kShortcutGap = 19;
// Added to the width of a popup row on top of the caption, shortcut, gripper and text gap.
const int kPopupExtra = 32;

// A control without a bar counts as horizontal.
BOOL IsVerticalBar(CWVPCommandBar* pBar)
{
    return pBar && pBar->IsVerticalPosition();
}

CString PlainCaption(CWVPControl* pControl)
{
    return CWVPPaintManager::StripMnemonics(pControl->GetCaption());
}
} // namespace

// Measures or draws a caption with an optional arrow, using the font already selected in the DC.
// Measuring ignores rc and returns the size as it lies on the bar, so for vertical text width and
// height are swapped: a caption of 40 by 13 gives (13, 40). Drawing returns (0, 0), so callers
// must measure in a separate call.
CSize CWVPPaintManager::DrawControlCaption(CDC* pDC, CWVPControl* pControl, CRect rc, BOOL bDraw, BOOL vertical,
                                           BOOL centred, BOOL arrow)
{
    const CString caption = pControl->GetCaption();
    CString plain = StripMnemonics(caption);
    const int arrowSpace = arrow ? (m_bCompactArrows ? kCompactArrowSpace : kArrowSpace) : 0;
    if (!bDraw)
    {
        // An empty caption is measured as one space, which keeps the height of a text line.
        CSize extent = pDC->GetTextExtent(plain.IsEmpty() ? CString(L" ") : plain);
        extent.cx += arrowSpace;
        return vertical ? CSize(extent.cy, extent.cx) : extent;
    }
    const CSize text = pDC->GetTextExtent(plain.IsEmpty() ? CString(L" ") : plain);
    // When drawing, an empty caption has no width but keeps the line height, so a lone arrow is
    // still centred properly.
    const CSize extent = plain.IsEmpty() ? CSize(0, text.cy) : text;
    if (!vertical)
    {
        CRect textRect = rc;
        // The added 1 rounds an odd remainder downwards on the screen: text 13 high in a height of
        // 22 starts at 5, not 4.
        textRect.top = rc.top + (rc.Height() - extent.cy + 1) / 2;
        textRect.bottom = textRect.top + extent.cy;
        if (centred)
        {
            // Text and arrow are centred as one block. With a width of 60 and text of 40 the block
            // is 49, so the text runs from 5 to 45 and the arrow's centre is at 52.
            const int total = extent.cx + (arrow ? 5 + 4 : 0);
            textRect.left = rc.left + (rc.Width() - total) / 2;
        }
        textRect.right = textRect.left + extent.cx;
        if (!plain.IsEmpty())
            DrawControlText(pDC, pControl, caption, plain, textRect, FALSE, FALSE);
        if (arrow)
            DrawDropDownGlyph(pDC, pControl, CPoint(textRect.right + 5 + 2, rc.CenterPoint().y),
                              pControl->GetSelected(), pControl->GetPopuped(), pControl->GetEnabled(), FALSE);
    }
    else
    {
        // Top to bottom: the vertical font turns the text a quarter clockwise, so it starts at
        // the right edge of its column.
        const int x = rc.left + (rc.Width() + extent.cy) / 2;
        // Along a vertical bar the text's length runs down, so extent.cx is used for y and
        // extent.cy for x from here on.
        int y = rc.top;
        if (centred)
            y = rc.top + (rc.Height() - extent.cx - (arrow ? 4 + 4 : 0)) / 2;
        CRect textRect(x, y, x + extent.cy, y + extent.cx);
        if (!plain.IsEmpty())
            DrawControlText(pDC, pControl, caption, plain, textRect, TRUE, FALSE);
        if (arrow)
            DrawDropDownGlyph(pDC, pControl, CPoint(rc.CenterPoint().x, y + extent.cx + 4 + 2), pControl->GetSelected(),
                              pControl->GetPopuped(), pControl->GetEnabled(), TRUE);
    }
    return CSize(0, 0);
}

// Adds the icon slot and margins to a caption. Measuring returns the size of the whole control,
// icon included. Drawing paints just the caption and arrow; the icon is left to the caller, which
// must use the same slot. The arrow flag has to be the same in both passes, or the space measured
// won't match what is drawn.
CSize CWVPPaintManager::LayoutCaption(CDC* pDC, CWVPControl* pControl, CRect rc, BOOL bDraw, BOOL arrow, int slotWidth,
                                      int slotHeight, BOOL hasIcon)
{
    const BOOL vertical = IsVerticalBar(pControl->GetParent());
    const CSize text = DrawControlCaption(pDC, pControl, rc, FALSE, vertical, FALSE, arrow);
    if (bDraw)
    {
        // With an icon the caption begins where the icon's slot ends, below it on vertical bars
        // and to its right on horizontal ones. Without an icon it is centred in the whole
        // rectangle.
        CRect captionRect = rc;
        if (hasIcon)
        {
            if (vertical)
                captionRect.top = rc.top + slotHeight;
            else
                captionRect.left = rc.left + slotWidth - (m_bCompactArrows ? 0 : 1);
        }
        DrawControlCaption(pDC, pControl, captionRect, TRUE, vertical, !hasIcon, arrow);
        return CSize(0, 0);
    }
    // For text of 40 by 13 and a slot of 23 by 22, a control with an icon measures 40 + 23 + 3 =
    // 66 wide and max(22, 19) = 22 high; without the icon it is 48 wide. On a vertical bar the
    // same text gives 23 wide and 40 + 22 + 3 = 65 high.
    if (!vertical)
    {
        // text is (width, height) here
        if (hasIcon)
            return CSize(text.cx + slotWidth + (m_bCompactArrows ? 4 : 3), std::max(slotHeight, text.cy + 6));
        return CSize(text.cx + 8, std::max(slotHeight, text.cy + 6));
    }
    // text is (height, width) on vertical bars
    if (hasIcon)
        return CSize(std::max(slotWidth, text.cx + 6), text.cy + slotHeight + 3);
    return CSize(std::max(slotWidth, text.cx + 6), text.cy + 8);
}

// Measures or draws the caption strip under an icon: the first line alone, then the second line
// with the arrow behind it. Without m_bSplitCaptions the whole caption is the first line, and the
// second line holds at most the arrow.
CSize CWVPPaintManager::DrawControlCaptionBelowIcon(CDC* pDC, CWVPControl* pControl, CRect rc, BOOL bDraw,
                                                    BOOL vertical, BOOL arrow)
{
    const CString plain = PlainCaption(pControl);
    CString first = plain, second;
    if (m_bSplitCaptions)
        SplitCaption(plain, first, second);
    if (!bDraw)
    {
        const int w1 = pDC->GetTextExtent(first.IsEmpty() ? CString(L" ") : first).cx;
        int w2 = second.IsEmpty() ? 0 : pDC->GetTextExtent(second).cx;
        // The arrow shares the second line, so it widens that line even when it has no text. The
        // wider of the two lines then decides.
        if (arrow)
            w2 += 8;
        const int width = std::max(w1, w2);
        return vertical ? CSize(kCaptionBelowHeight, width) : CSize(width, kCaptionBelowHeight);
    }
    const int middle = vertical ? rc.CenterPoint().x : rc.CenterPoint().y;
    if (!vertical)
    {
        CRect line1(rc.left, rc.top, rc.right, middle + 1);
        DrawControlText(pDC, pControl, first, first, line1, FALSE, TRUE);
        const int w2 = second.IsEmpty() ? 0 : pDC->GetTextExtent(second).cx;
        // The second line and its arrow are centred together. In a strip 60 wide with text of 30
        // the block is 39, so the text starts at 10, ends at 40, and the arrow's centre is at 45.
        const int total = w2 + (arrow ? 9 : 0);
        const int left = rc.left + (rc.Width() - total) / 2;
        if (!second.IsEmpty())
            DrawControlText(pDC, pControl, second, second, CRect(left, middle, left + w2, rc.bottom), FALSE, FALSE);
        if (arrow)
        {
            // With no second line the arrow stands alone near the middle of the strip.
            const int x = second.IsEmpty() ? rc.CenterPoint().x - 1 : left + w2 + 5;
            DrawDropDownGlyph(pDC, pControl, CPoint(x, (middle + rc.bottom) / 2), pControl->GetSelected(),
                              pControl->GetPopuped(), pControl->GetEnabled(), FALSE);
        }
    }
    else
    {
        // Text turned clockwise has its following line to the left, so the first line takes the
        // right half of the column and the second the left half.
        CRect line1(middle, rc.top, rc.right, rc.bottom);
        DrawControlText(pDC, pControl, first, first, line1, TRUE, TRUE);
        CRect line2(rc.left, rc.top, middle, rc.bottom);
        if (!second.IsEmpty())
            DrawControlText(pDC, pControl, second, second, line2, TRUE, TRUE);
        if (arrow)
            DrawDropDownGlyph(pDC, pControl, CPoint((rc.left + middle) / 2, rc.bottom - 6), pControl->GetSelected(),
                              pControl->GetPopuped(), pControl->GetEnabled(), TRUE);
    }
    return CSize(0, 0);
}

// Paints what lies behind the icon and caption, so it has to run before them. Split buttons get
// their frame even with a custom background; other controls with one are left unpainted here. The
// text colour is set in either case, ready for the caption.
void CWVPPaintManager::DrawToolBarControlFace(CDC* pDC, CWVPControl* pControl, CRect rc)
{
    if (pControl->GetType() == wvpControlSplitButtonPopup)
        DrawSplitButtonFrame(pDC, pControl, rc);
    else if (!pControl->HasCustomBackground())
        DrawControlEntry(pDC, pControl);
    pDC->SetTextColor(GetControlTextColor(pControl));
}

// Lays out check boxes and radio buttons: a mark of 13 by 13, then the caption, side by side or
// one above the other on vertical bars. No face is painted, which is why GetControlTextColor
// ignores selection for these controls on bars other than popups.
CSize CWVPPaintManager::DrawToolBarMarkControl(CDC* pDC, const ToolBarControlState& c)
{
    CWVPControl* pControl = c.control;
    const CRect& rc = c.rc;
    const BOOL vertical = c.vertical;
    const CSize mark(13, 13);
    CSize caption = LayoutCaption(pDC, pControl, CRect(0, 0, 0, 0), FALSE, FALSE, c.button.cx, c.button.cy, FALSE);
    if (!c.draw)
    {
        // The caption's size already holds its margins, so the mark and one gap are added along
        // the bar: a caption measured as 48 by 22 gives 13 + 48 + 5 = 66 by 22 before
        // ApplyControlSize.
        const CSize size = vertical ? CSize(caption.cx, caption.cy + mark.cy + kMarkGap)
                                    : CSize(mark.cx + caption.cx + kMarkGap, caption.cy);
        return ApplyControlSize(pControl, size.cx, size.cy, vertical);
    }
    pDC->SetTextColor(GetControlTextColor(pControl));
    CRect markRect;
    CRect captionRect = rc;
    if (vertical)
    {
        const int x = rc.left + (rc.Width() - mark.cx) / 2;
        markRect = CRect(x, rc.top + kMarkInset, x + mark.cx, rc.top + kMarkInset + mark.cy);
        captionRect.top = markRect.bottom + kMarkGap;
    }
    else
    {
        const int y = rc.top + (rc.Height() - mark.cy) / 2;
        // From the left edge the mark covers 3 to 16, and the caption's rectangle starts at 21.
        // The vertical case has the same offsets from the top.
        markRect = CRect(rc.left + kMarkInset, y, rc.left + kMarkInset + mark.cx, y + mark.cy);
        captionRect.left = markRect.right + kMarkGap;
    }
    if (c.type == wvpControlCheckBox)
        DrawControlCheckBoxMark(pDC, markRect, TRUE, c.selected, c.pressed, c.checked, c.enabled);
    else
        DrawControlRadioButtonMark(pDC, markRect, TRUE, c.selected, c.pressed, c.checked, c.enabled);
    LayoutCaption(pDC, pControl, captionRect, TRUE, FALSE, c.button.cx, c.button.cy, FALSE);
    if (c.selected == 2 || c.selected == 3)
    {
        // The colours are set for the focus rectangle and put back afterwards, so that later text
        // in this DC keeps its own.
        const COLORREF oldText = pDC->SetTextColor(GetColor(COLOR_BTNTEXT));
        const COLORREF oldBack = pDC->SetBkColor(GetColor(COLOR_BTNFACE));
        pDC->DrawFocusRect(captionRect);
        pDC->SetTextColor(oldText);
        pDC->SetBkColor(oldBack);
    }
    return CSize(0, 0);
}

// Lays out a large button: the icon over a caption strip of GetSplitDropDownHeight pixels. On
// vertical bars the strip lies at the left and the icon to its right. GetSplitButtonCommandRect
// cuts off a strip of the same depth, so the two must change together.
CSize CWVPPaintManager::DrawToolBarCaptionBelowControl(CDC* pDC, const ToolBarControlState& c)
{
    CWVPControl* pControl = c.control;
    const CRect& rc = c.rc;
    const BOOL vertical = c.vertical;
    const CSize imageSize = c.imageSize;
    // The arrow depends on the control having a bar of its own to open, not on its type.
    const BOOL arrow = pControl->GetCommandBar() != nullptr;
    const int h = GetSplitDropDownHeight();
    if (c.draw)
    {
        DrawToolBarControlFace(pDC, pControl, rc);
        if (c.icon)
        {
            const CPoint pt = vertical ? CPoint(rc.left + h + 4, rc.CenterPoint().y - imageSize.cy / 2)
                                       : CPoint(rc.CenterPoint().x - imageSize.cx / 2, rc.top + 3);
            DrawImage(pDC, pt, imageSize, c.icon, c.selected, c.pressed, c.enabled, c.checked, c.popuped);
        }
        const CRect captionRect = vertical ? CRect(rc.left, rc.top, rc.left + h, rc.bottom)
                                           : CRect(rc.left, rc.bottom - h - 1, rc.right, rc.bottom - 1);
        DrawControlCaptionBelowIcon(pDC, pControl, captionRect, TRUE, vertical, arrow);
        return CSize(0, 0);
    }
    // The least width is 42; a control height of 23 gives 2 * 23 - 3 = 43 instead. A set edit
    // height makes the button three fields high; otherwise the icon, the strip and 7 pixels of
    // margin add up.
    int width = std::max(2 * GetControlHeight() - 3, 42);
    int height = m_nEditHeight > 0 ? 3 * m_nEditHeight : imageSize.cy + h + 7;
    const CSize caption = DrawControlCaptionBelowIcon(pDC, pControl, CRect(0, 0, 0, 0), FALSE, vertical, arrow);
    if (vertical)
    {
        // On a vertical bar the sides change places first, and then the turned caption may
        // lengthen the height. On a horizontal bar the caption may widen the width instead.
        std::swap(width, height);
        height = std::max(height, caption.cy + 6);
    }
    else
        width = std::max(width, caption.cx + 5);
    return ApplyControlSize(pControl, width, height, vertical);
}

// Lays out a control on a bar that shows text below its icons. The caption stays horizontal here
// even on a vertical bar.
CSize CWVPPaintManager::DrawToolBarTextBelowIconControl(CDC* pDC, const ToolBarControlState& c)
{
    CWVPControl* pControl = c.control;
    const CRect& rc = c.rc;
    // Replaces the font that DrawToolBarControl selected. Default items are both measured and
    // drawn in bold, so that the wider text fits.
    CWVPFontDC below(pDC, pControl->GetDefaultItem() ? &m_fontBarBold : &m_fontBar);
    const BOOL arrow = c.type == wvpControlPopup;
    if (c.draw)
    {
        CRect iconArea = rc;
        // Icon and text are centred over the command part of a split button, leaving the arrow
        // part free.
        if (c.type == wvpControlSplitButtonPopup)
            iconArea.right -= m_nSplitArrowWidth;
        DrawImage(pDC, CPoint(iconArea.CenterPoint().x - c.imageSize.cx / 2, rc.top + 4), c.imageSize, c.icon,
                  c.selected, c.pressed, c.enabled, c.checked, c.popuped);
        DrawControlCaption(pDC, pControl, CRect(iconArea.left, rc.top + c.button.cy - 4, iconArea.right, rc.bottom),
                           TRUE, FALSE, TRUE, arrow);
        return CSize(0, 0);
    }
    const CSize caption = DrawControlCaption(pDC, pControl, CRect(0, 0, 0, 0), FALSE, FALSE, TRUE, arrow);
    int width = std::max(c.button.cx, caption.cx + 10);
    if (c.type == wvpControlSplitButtonPopup)
        width += 11;
    const int height = c.button.cy + caption.cy;
    // The control is at least as wide as it is high: a button of 23 by 22 with a caption of 10 by
    // 13 is 35 high, so its width grows from 23 to 35.
    return ApplyControlSize(pControl, std::max(width, height), height, c.vertical);
}

// Needs c.icon to be set. It places the icon within the part of the control that isn't taken by an
// arrow: the split arrow's width, or 7 pixels for a popup that shows no caption.
void CWVPPaintManager::DrawToolBarControlIcon(CDC* pDC, const ToolBarControlState& c)
{
    const int type = c.type;
    const CSize imageSize = c.imageSize;
    const BOOL captionVisible = c.control->IsCaptionVisible();
    CRect iconArea = c.rc;
    if (type == wvpControlSplitButtonPopup)
        iconArea.right -= m_nSplitArrowWidth;
    else if (type == wvpControlPopup && !captionVisible)
        iconArea.right -= 7;
    // The height follows the icon's own proportions at the wanted width: an icon of 32 by 48 drawn
    // 16 wide becomes 24 high. An icon that reports no width takes the nominal height, which also
    // avoids dividing by zero.
    const int height = c.icon->GetWidth() ? imageSize.cx * c.icon->GetHeight() / c.icon->GetWidth() : imageSize.cy;
    CPoint pt;
    // Plain buttons without a caption have their icon centred. In the other cases it sits 3 pixels
    // from the start of the control, where LayoutCaption expects the slot.
    if ((type == wvpControlButtonPopup || type == wvpControlButton) && !captionVisible)
        pt = CPoint(iconArea.left + (iconArea.Width() - imageSize.cx) / 2,
                    iconArea.top + (iconArea.Height() - height) / 2);
    else if (c.vertical)
        pt = CPoint(iconArea.left + (iconArea.Width() - imageSize.cx) / 2, iconArea.top + 3);
    else
        pt = CPoint(iconArea.left + 3, iconArea.top + (iconArea.Height() - height) / 2);
    DrawImage(pDC, pt, CSize(imageSize.cx, height), c.icon, c.selected, c.pressed, c.enabled, c.checked, c.popuped);
}

// Handles the caption and arrow by control type, after the face and icon are painted. The returned
// size matters just when measuring; DrawToolBarControl drops it when drawing.
CSize CWVPPaintManager::LayoutToolBarControlCaption(CDC* pDC, const ToolBarControlState& c)
{
    CWVPControl* pControl = c.control;
    const CRect& rc = c.rc;
    const BOOL bDraw = c.draw;
    const BOOL hasIcon = c.icon != nullptr;
    const BOOL captionVisible = pControl->IsCaptionVisible();
    const BOOL menuBar = c.bar && c.bar->GetType() == wvpBarTypeMenuBar;
    CSize button = c.button;
    switch (c.type)
    {
    case wvpControlButton:
    case wvpControlButtonPopup:
    case wvpControlLabel:
    case wvpControlCheckBox:
    case wvpControlGallery:
        // Without a caption the button size is the whole answer, and there is nothing left to
        // draw.
        if (!captionVisible)
            return button;
        return LayoutCaption(pDC, pControl, rc, bDraw, FALSE, hasIcon ? button.cx : kMinSlot, button.cy, hasIcon);
    case wvpControlPopup:
        if (captionVisible && !hasIcon)
        {
            // On a menu bar the arrow's space is measured but no arrow is drawn, so the centred
            // caption gets that space as extra margin.
            const BOOL arrow = !(bDraw && menuBar);
            const CSize caption = DrawControlCaption(pDC, pControl, rc, bDraw, c.vertical, TRUE, arrow);
            return CSize(caption.cx + 6, caption.cy + 6);
        }
        if (captionVisible)
            return LayoutCaption(pDC, pControl, rc, bDraw, !menuBar, button.cx, button.cy, TRUE);
        if (bDraw)
            DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - 7, rc.CenterPoint().y), c.selected, c.popuped, c.enabled,
                              FALSE);
        // An icon-only popup is a square of the button's height plus 7 for the arrow, the same 7
        // that DrawToolBarControlIcon keeps free: a height of 22 gives 29 by 22.
        return CSize(button.cy + 7, button.cy);
    case wvpControlSplitButtonPopup: {
        if (!hasIcon)
            button = CSize(kMinSlot, kMinSlot);
        if (!captionVisible)
            return CSize(button.cx + m_nSplitArrowWidth, button.cy);
        // The caption is laid out in the command part alone, and the arrow part is added to the
        // measured width afterwards.
        CRect buttonPart = rc;
        buttonPart.right -= m_nSplitArrowWidth;
        CSize size = LayoutCaption(pDC, pControl, buttonPart, bDraw, FALSE, button.cx, button.cy, hasIcon);
        size.cx += m_nSplitArrowWidth;
        return size;
    }
    default:
        return CSize(0, 0);
    }
}

// Entry for controls on bars other than popup rows: gathers the control's state once, then hands
// it to the layout for its type and style. The bar must measure with bDraw clear before it draws,
// since drawing relies on the control's rectangle.
CSize CWVPPaintManager::DrawToolBarControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    ToolBarControlState c;
    c.control = pControl;
    c.bar = pControl->GetParent();
    c.vertical = IsVerticalBar(c.bar);
    c.draw = bDraw;
    // Selected before any helper runs, because they measure with whatever font the DC holds. It
    // must stay in scope until the last of them returns.
    CWVPFontDC font(pDC, GetControlFont(c.bar, pControl->GetDefaultItem()));
    c.rc = bDraw ? pControl->GetRect() : CRect(0, 0, 0, 0);
    c.type = pControl->GetType();
    c.imageSize = GetControlImageSize(pControl);
    const int style = pControl->GetStyle();
    // The automatic style shows an icon except on popups. A null c.icon makes the helpers below
    // lay out the control without one, whether the style doesn't want it or the control has none.
    const BOOL wantsIcon = style == wvpButtonIcon || style == wvpButtonIconAndCaption ||
                           style == wvpButtonIconAndCaptionBelow ||
                           (style == wvpButtonAutomatic && c.type != wvpControlPopup);
    c.icon = wantsIcon ? pControl->GetImage(c.imageSize.cx) : nullptr;
    c.selected = pControl->GetSelected();
    c.pressed = pControl->GetPressed();
    c.checked = pControl->GetChecked();
    c.popuped = pControl->GetPopuped();
    c.enabled = pControl->GetEnabled();
    c.button = pControl->GetButtonSize();

    if (bDraw)
        pDC->SetBkMode(TRANSPARENT);
    // Marks leave first because they have no face, and the caption-below style next because it
    // paints its own. Moving the face painting above these branches would paint it for marks and
    // twice for large buttons.
    if (c.type == wvpControlCheckBox || c.type == wvpControlRadioButton)
        return DrawToolBarMarkControl(pDC, c);
    if (style == wvpButtonIconAndCaptionBelow)
        return DrawToolBarCaptionBelowControl(pDC, c);

    // State 5 of a split button disables its command part, but not in the caption-below style, so
    // this comes after that branch. GetControlTextColor makes the same distinction.
    if (c.type == wvpControlSplitButtonPopup && pControl->GetEnabled() == 5)
        c.enabled = FALSE;
    if (bDraw)
        DrawToolBarControlFace(pDC, pControl, c.rc);
    // A control without an icon falls through to the ordinary layout even on such a bar.
    if (c.bar && c.bar->GetShowTextBelowIcons() && c.icon)
        return DrawToolBarTextBelowIconControl(pDC, c);
    if (bDraw && c.icon)
        DrawToolBarControlIcon(pDC, c);
    const CSize size = LayoutToolBarControlCaption(pDC, c);
    if (bDraw)
        return CSize(0, 0);
    return ApplyControlSize(pControl, size.cx, size.cy, c.vertical);
}

// Returns the part of a split button that runs its command, which is the rectangle less the arrow
// part. Popup rows are tested first, so the caption-below style has no effect there.
CRect CWVPPaintManager::GetSplitButtonCommandRect(CWVPControl* pControl)
{
    CRect rc = pControl->GetRect();
    CWVPCommandBar* pBar = pControl->GetParent();
    if (pBar && pBar->GetType() == wvpBarTypePopup)
        rc.right -= m_nPopupSplitArrowWidth;
    else if (pControl->GetStyle() == wvpButtonIconAndCaptionBelow)
    {
        // The caption strip belongs to the arrow part: it is at the left on vertical bars and at
        // the bottom on horizontal ones, as DrawToolBarCaptionBelowControl draws it.
        if (IsVerticalBar(pBar))
            rc.left += GetSplitDropDownHeight();
        else
            rc.bottom -= GetSplitDropDownHeight();
    }
    else
        rc.right -= m_nSplitArrowWidth + 1;
    return rc;
}

// Picks the text colour from the control's state and its bar; without a bar it uses those of a
// normal bar at the top.
COLORREF CWVPPaintManager::GetControlTextColor(CWVPControl* pControl)
{
    CWVPCommandBar* pBar = pControl->GetParent();
    const int barType = pBar ? pBar->GetType() : wvpBarTypeNormal;
    const int position = pBar ? pBar->GetPosition() : wvpBarTop;
    int state = pControl->GetEnabled();
    BOOL enabled = state != 0;
    // Split buttons have two partly disabled states. For the command's text, 4 counts as disabled
    // in the caption-below style and 5 in the others; the remaining nonzero states count as
    // enabled.
    if (pControl->GetType() == wvpControlSplitButtonPopup)
        enabled =
            pControl->GetStyle() == wvpButtonIconAndCaptionBelow ? state != 0 && state != 4 : state != 0 && state != 5;
    const int type = pControl->GetType();
    if ((type == wvpControlCheckBox || type == wvpControlRadioButton) && barType != wvpBarTypePopup)
        return GetRectangleTextColor(FALSE, FALSE, enabled, FALSE, FALSE, barType, position);
    return GetRectangleTextColor(pControl->GetSelected(), pControl->GetPressed(), enabled, pControl->GetChecked(),
                                 pControl->GetPopuped(), barType, position);
}

// Measures or draws the text of a popup row: caption, shortcut and, in one style, a description.
// The icon and the row's face are not painted here.
CSize CWVPPaintManager::DrawPopupBarControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    CWVPCommandBar* pBar = pControl->GetParent();
    CWVPFontDC font(pDC, GetControlFont(pBar, pControl->GetDefaultItem()));
    const int type = pControl->GetType();
    // Width of the icon column that the text must clear. Labels start at the row's edge unless
    // m_bIndentPopupLabels is set, and the value is kept from going below zero.
    int g = GetPopupBarGripperWidth(pBar) - 1;
    if (type == wvpControlLabel && !m_bIndentPopupLabels)
        g = 0;
    g = std::max(g, 0);
    const BOOL cues = pBar ? pBar->IsKeyboardCuesVisible() : TRUE;
    CString caption = pControl->GetCaption();
    UINT format = DT_END_ELLIPSIS;
    if (!cues)
    {
        // With cues hidden the mnemonic marks are removed, and DT_NOPREFIX keeps DrawText from
        // treating any ampersand still in the text as a mark.
        caption = StripMnemonics(caption);
        format |= DT_NOPREFIX;
    }
    const CString shortcut = type == wvpControlButton ? pControl->GetShortcutText() : CString();
    const int style = pControl->GetStyle();
    const CRect rc = pControl->GetRect();
    const BOOL enabled = pControl->GetEnabled() != 0;
    const int selected = pControl->GetSelected();

    if (bDraw)
    {
        pDC->SetBkMode(TRANSPARENT);
        CRect captionRect(rc.left + g + m_nPopupTextGap, rc.top, rc.right, rc.bottom);
        CRect shortcutRect(rc.left + g + 8, rc.top, rc.right - kShortcutGap, rc.bottom);
        // Ends the caption where the right-aligned shortcut begins, so a long caption gets an
        // ellipsis instead of running into it. In a row ending at 200 with a shortcut of 30, the
        // caption stops at 151 and the shortcut fills 151 to 181.
        if (!shortcut.IsEmpty())
            captionRect.right -= pDC->GetTextExtent(shortcut).cx + kShortcutGap;
        if (style == wvpButtonCaptionAndDescription)
        {
            CWVPFontDC bold(pDC, &m_fontBarBold);
            CRect top(captionRect.left, rc.top, captionRect.right, rc.top + m_nTextHeight);
            DrawPopupBarText(pDC, caption, top, format, TRUE, selected, enabled);
            // The title is bold and takes one text height; the description below it wraps in the
            // bar's normal font.
            bold.SetFont(&m_fontBar);
            CRect below(captionRect.left, top.bottom, captionRect.right, rc.bottom);
            pDC->DrawText(pControl->GetDescription(), below, DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        else
            DrawPopupBarText(pDC, caption, captionRect, format, TRUE, selected, enabled);
        if (!shortcut.IsEmpty())
            DrawPopupBarText(pDC, shortcut, shortcutRect, DT_RIGHT | DT_NOPREFIX, TRUE, selected, enabled);
        return CSize(0, 0);
    }
    // Mnemonics are stripped whether or not cues are visible, so showing them doesn't change the
    // row's width.
    int width = pDC->GetTextExtent(StripMnemonics(pControl->GetCaption())).cx;
    if (style == wvpButtonCaptionAndDescription)
    {
        CWVPFontDC bold(pDC, &m_fontBarBold);
        // Measured again because the title is drawn in bold. The description has no part in the
        // width: it wraps within the row, which is made at least three text heights high.
        width = pDC->GetTextExtent(StripMnemonics(pControl->GetCaption())).cx;
    }
    if (!shortcut.IsEmpty())
        width += pDC->GetTextExtent(shortcut).cx + kShortcutGap;
    width += g + m_nPopupTextGap + kPopupExtra;
    int height = GetPopupBarIconCellSize(pBar).cy;
    if (type == wvpControlLabel && style == wvpButtonCaption)
        height = m_nTextHeight;
    if (style == wvpButtonCaptionAndDescription)
        height = std::max(height, m_nTextHeight * 3);
    return ApplyControlSize(pControl, width, height, FALSE);
}

// Shares the combo box's layout and, when measuring, also stores the label's width in the edit
// control. On popup bars, or with the caption hidden, that width is 0.
CSize CWVPPaintManager::DrawEditControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    const CSize size = DrawComboBoxControl(pDC, pControl, bDraw);
    CWVPControlEdit* pEdit = DYNAMIC_DOWNCAST(CWVPControlEdit, pControl);
    if (!bDraw && pEdit)
    {
        // The label takes the caption's width and a gap before the field.
        int labelWidth = 0;
        CWVPCommandBar* pBar = pControl->GetParent();
        if (pControl->IsCaptionVisible() && !(pBar && pBar->GetType() == wvpBarTypePopup))
        {
            CWVPFontDC font(pDC, &m_fontBar);
            labelWidth = pDC->GetTextExtent(StripMnemonics(pControl->GetCaption())).cx + kEditLabelGap;
        }
        pEdit->SetLabelWidth(labelWidth);
    }
    return size;
}

// Measures or draws the icon and label beside a field; the field itself is not drawn here. On
// popup bars drawing goes to DrawPopupBarControl, while measuring stays here.
CSize CWVPPaintManager::DrawComboBoxControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    CWVPCommandBar* pBar = pControl->GetParent();
    const BOOL popup = pBar && pBar->GetType() == wvpBarTypePopup;
    if (popup && bDraw)
        return DrawPopupBarControl(pDC, pControl, bDraw);
    const CSize imageSize = GetControlImageSize(pControl);
    CWVPImageManagerIcon* pIcon = pControl->GetImage(imageSize.cx);
    if (bDraw)
    {
        const CRect rc = pControl->GetRect();
        int captionLeft = rc.left + 2;
        if (pIcon)
        {
            DrawImage(pDC, CPoint(rc.left + 3, rc.CenterPoint().y - imageSize.cy / 2), imageSize, pIcon, FALSE, FALSE,
                      pControl->GetEnabled(), FALSE, FALSE);
            captionLeft = rc.left + 3 + imageSize.cx + 6;
        }
        if (pControl->IsCaptionVisible())
        {
            CWVPFontDC font(pDC, &m_fontBar,
                            GetRectangleTextColor(FALSE, FALSE, pControl->GetEnabled(), FALSE, FALSE,
                                                  pBar ? pBar->GetType() : wvpBarTypeNormal,
                                                  pBar ? pBar->GetPosition() : wvpBarTop));
            pDC->SetBkMode(TRANSPARENT);
            DrawControlCaption(pDC, pControl, CRect(captionLeft, rc.top, rc.right, rc.bottom), TRUE, FALSE, FALSE,
                               FALSE);
        }
        return CSize(0, 0);
    }
    CWVPFontDC font(pDC, &m_fontIcon);
    const int line = pDC->GetTextExtent(L" ", 1).cy;
    // A positive m_nEditHeight replaces the heights taken from the fonts, though an icon's button
    // may still raise it. Otherwise a line of 13 gives 20, and a visible caption whose bar font
    // has a line of 16 raises that to 23.
    int height = m_nEditHeight > 0 ? m_nEditHeight : line + 7;
    if (pControl->GetType() == wvpControlComboBox && m_nEditHeight <= 0)
        height = std::max(height, 20);
    if (pControl->IsCaptionVisible() && m_nEditHeight <= 0)
    {
        CWVPFontDC barFont(pDC, &m_fontBar);
        height = std::max(height, pDC->GetTextExtent(L" ", 1).cy + 7);
    }
    if (!popup && pIcon)
        height = std::max(height, pControl->GetButtonSize().cy);
    // The width is the control's own setting, not the caption's. On popup bars the icon column is
    // added so the field keeps its size.
    int width = pControl->GetWidth();
    if (popup)
        width += GetPopupBarGripperWidth(pBar);
    return CSize(width, height);
}

// Stores the label and button widths in the combo box. A caption of 40 gives 2 + 40 + 6 = 48,
// where the 2 matches the indent in DrawComboBoxControl. Popup bars and hidden captions give 0.
void CWVPPaintManager::MeasureComboBoxLabel(CDC* pDC, CWVPControlComboBox* pCombo, BOOL popup)
{
    const int kComboButtonWidth = 15;
    const int kLabelGap = 6;
    const int kCaptionIndent = 2;
    int label = 0;
    if (!popup && pCombo->IsCaptionVisible())
    {
        CWVPFontDC font(pDC, &m_fontBar);
        label = kCaptionIndent + pDC->GetTextExtent(StripMnemonics(pCombo->GetCaption())).cx + kLabelGap;
    }
    pCombo->SetLabelWidth(label);
    pCombo->SetDropDownButtonWidth(kComboButtonWidth);
}
