/*
 * Paints command bars, their controls, popup rows and edit and combo fields in the classic raised
 * and sunken look, with colours looked up by index through GetColor. The control methods read the
 * state from the control, then leave frames to DrawRectangle, icons to DrawImage and small parts
 * to shared helpers. Several methods also measure: with bDraw FALSE they return a size and paint
 * nothing themselves. Where the base class paints too, the order of the calls decides what ends up
 * on top. Two members set by the constructor, the menu text colour index and the whole-row switch,
 * steer the look of popup rows.
 */
#include "uilib/themes/DefaultTheme.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/themes/IconState.h"

#include <algorithm>

namespace
{
// Side of the square that holds a check or radio mark, centred in the icon cell.
const int kCheckBox = 20;
// Distance from the row's right edge to the base of the submenu arrow; the tip lies 3 pixels
// further right.
const int kPopupArrowInset = 11;
const int kPopupSplitStrip = 20;
// Width of the arrow part of a split button on a bar, except in the icon-above-caption style,
// which asks GetSplitDropDownHeight.
const int kBarSplitStrip = 12;

} // namespace

// m_nMenuTextColor is a colour index for GetColor, not a COLORREF. With m_bSelectWholeRow off, the
// highlight of a popup row starts right of the icon cell.
CWVPDefaultTheme::CWVPDefaultTheme() : m_nMenuTextColor(COLOR_BTNTEXT), m_bSelectWholeRow(FALSE)
{
    m_bFadedIcons = FALSE;
    m_bIconShadows = FALSE;
}

int CWVPDefaultTheme::GetThemeType()
{
    return wvpThemeDefault;
}

void CWVPDefaultTheme::RefreshMetrics()
{
    CWVPPaintManager::RefreshMetrics();
    // The defaults are resolved colour values, not indices, so this has to run again before they
    // can follow a change of the system colours.
    m_floatingCaptionColor.SetDefault(GetColor(COLOR_ACTIVECAPTION));
    m_floatingCaptionTextColor.SetDefault(GetColor(COLOR_CAPTIONTEXT));
}

COLORREF CWVPDefaultTheme::GetRectangleTextColor(BOOL bSelected, BOOL, BOOL bEnabled, BOOL bChecked, BOOL, int barType,
                                                 int barPosition)
{
    if (barType == wvpBarTypePopup)
    {
        if (!bEnabled)
            return GetColor(COLOR_GRAYTEXT);
        // A checked popup item keeps the menu text colour even when selected, because
        // DrawRectangle gives it no highlight fill to stand on.
        if (bSelected && !bChecked)
            return GetColor(COLOR_HIGHLIGHTTEXT);
        return GetColor(m_nMenuTextColor);
    }
    if (!bEnabled)
        return GetColor(COLOR_GRAYTEXT);
    // An item of another bar type on a popup bar still takes the menu text colour.
    return GetColor(barPosition == wvpBarPopup ? m_nMenuTextColor : COLOR_BTNTEXT);
}

void CWVPDefaultTheme::FillHalftoneRect(CDC* pDC, CRect rc)
{
    // One WORD per row, since CreateBitmap expects monochrome rows aligned to 16 bits although the
    // pattern is 8 pixels wide. 0x55 and 0xAA are alternating bits shifted by one, which makes a
    // checkerboard.
    WORD pattern[8];
    for (int i = 0; i < 8; ++i)
        pattern[i] = (i & 1) ? 0xAA : 0x55;
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    HDC dc = pDC->GetSafeHdc();
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    // A monochrome pattern brush paints its 1 bits in the background colour and its 0 bits in the
    // text colour, so these two calls choose the colours of the checkerboard. The old values and
    // brush go back into the DC before the brush is deleted.
    const COLORREF oldBack = ::SetBkColor(dc, GetColor(COLOR_BTNFACE));
    const COLORREF oldText = ::SetTextColor(dc, GetColor(COLOR_BTNHIGHLIGHT));
    ::PatBlt(dc, rc.left, rc.top, rc.Width(), rc.Height(), PATCOPY);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(brush);
    ::DeleteObject(bitmap);
}

// The tests run from the special cases to the plain button, and each case returns, so their order
// matters. Draw3dRect with shadow first and highlight second looks sunken; the other way round it
// looks raised.
void CWVPDefaultTheme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                     BOOL bPopuped, int barType, int barPosition)
{
    const BOOL popupItem = barType == wvpBarTypePopup;
    if (m_bSelectWholeRow && barPosition == wvpBarPopup && popupItem && bChecked)
    {
        FillHalftoneRect(pDC, rc);
        Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        return;
    }
    // An unchecked popup item is either filled with the highlight or left as it is, whatever
    // bEnabled says. A checked one goes on to the button cases below.
    if (popupItem && !bChecked)
    {
        if (bSelected || bPressed)
            pDC->FillSolidRect(rc, GetColor(COLOR_HIGHLIGHT));
        return;
    }
    if (!bEnabled)
    {
        // A disabled item shows a frame only when it is checked or reached by keyboard selection.
        if (bChecked || CWVPControl::IsKeyboardSelection(bSelected))
            Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        return;
    }
    if (bChecked)
    {
        // The halftone marks a checked item at rest; while it is selected or pressed only the
        // sunken frame remains.
        if (!bSelected && !bPressed)
            FillHalftoneRect(pDC, rc);
        Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        return;
    }
    // bPressed carries more than yes or no. The values 2 and 3 sink the button by themselves,
    // while 1 sinks it only together with bSelected. A button with bPressed 1 that is no longer
    // selected is therefore drawn raised.
    if (bPopuped || bPressed == 2 || bPressed == 3 || (bSelected && bPressed))
        Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    else if (bSelected || bPressed == 1)
        Draw3dRect(pDC, rc, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

void CWVPDefaultTheme::DrawImage(CDC* pDC, CPoint pt, CSize sz, CWVPImageManagerIcon* pIcon, BOOL bSelected,
                                 BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped)
{
    if (!pIcon)
        return;
    HDC dc = pDC->GetSafeHdc();
    // One pixel right and down, for the light copy of an engraved icon; it is also handed on to
    // WVPDrawEnabledIcon.
    const CPoint shifted(pt.x + 1, pt.y + 1);
    const WVPIconState state = WVPChooseIconState(bSelected, bPressed, bEnabled, bChecked, bPopuped);
    switch (state)
    {
    case wvpIconDisabled:
        // An icon with alpha takes its disabled image even when m_bDisabledIconImages is off.
        if (m_bDisabledIconImages || pIcon->IsAlpha())
        {
            // The disabled icon is made from the face gradient's two colours only when the icon
            // has none yet.
            if (m_bOfficeDisabledIcons && !pIcon->HasDisabledIcon())
                pIcon->CreateDisabledIcon(m_faceGradient.clrLight.GetColor(), m_faceGradient.clrDark.GetColor());
            pIcon->DrawImage(dc, pt, pIcon->GetDisabledIcon(), sz);
        }
        else
        {
            // The highlight copy goes first, so that the shadow copy covers it and leaves a light
            // rim at the lower right: the engraved look.
            pIcon->DrawMono(dc, shifted, pIcon->GetNormalIcon(), sz, GetColor(COLOR_BTNHIGHLIGHT));
            pIcon->DrawMono(dc, pt, pIcon->GetNormalIcon(), sz, GetColor(COLOR_BTNSHADOW));
        }
        break;
    case wvpIconIndeterminate:
        if (pIcon->IsAlpha())
            pIcon->DrawImage(dc, pt, pIcon->GetDisabledIcon(), sz);
        else
            pIcon->DrawMono(dc, pt, pIcon->GetCheckedIcon(), sz, GetColor(COLOR_BTNSHADOW));
        break;
    default:
        WVPDrawEnabledIcon(dc, pIcon, state, pt, sz, shifted, m_bIconShadows, m_bFadedIcons);
        break;
    }
}

CSize CWVPDefaultTheme::GetPopupBarIconCellSize(CWVPCommandBar* pBar)
{
    // Without a bar the icon counts as 16 by 16.
    const CSize icon = pBar ? pBar->GetIconSize() : CSize(16, 16);
    const int height = GetControlHeight();
    // Two pixels around the icon, but no less than the control height: at height 22, a 16 pixel
    // icon gives 22 and a 24 pixel icon gives 28.
    return CSize(std::max(height, icon.cx + 4), std::max(height, icon.cy + 4));
}

// Paints the backgrounds, icon, marks and arrow of a popup row, then calls the base method, whose
// size is the result. As the base runs last, whatever it paints lies on top. With bDraw FALSE only
// the base runs.
CSize CWVPDefaultTheme::DrawPopupBarControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    if (bDraw)
    {
        CWVPCommandBar* pBar = pControl->GetParent();
        CRect rc = pControl->GetRect();
        const int type = pControl->GetType();
        const int selected = pControl->GetSelected();
        const int checked = pControl->GetChecked();
        const int enabledState = pControl->GetEnabled();
        // State 5 is nonzero, yet a split button popup in it is drawn as disabled; other types
        // stay enabled.
        const BOOL enabled = enabledState != 0 && !(type == wvpControlSplitButtonPopup && enabledState == 5);
        const BOOL popuped = pControl->GetPopuped();
        const CSize imageSize = GetControlImageSize(pControl);
        // The icon cell at the left of the row: at control height 22, an image 16 wide gives a
        // cell of 22 and one 32 wide a cell of 36.
        CRect cell(rc.left, rc.top, rc.left + std::max(GetControlHeight(), imageSize.cx + 4), rc.bottom);
        const int gripper = GetPopupBarGripperWidth(pBar);

        if (pControl->GetExpandReveal())
        {
            pDC->FillSolidRect(rc, GetColor(COLOR_3DLIGHT));
            // The fill above also covered the part of the gripper column right of rc.left, so that
            // part is painted again.
            if (rc.left < gripper)
                DrawPopupBarGripper(pDC, rc.left, rc.top, gripper - rc.left, rc.Height(), TRUE);
        }
        // Checked is passed as FALSE on purpose: the highlight behind the text is drawn for
        // checked rows too, so a selected one needs the highlight text colour. The colour stays in
        // the DC and is read back for the arrow below.
        pDC->SetTextColor(GetRectangleTextColor(selected, FALSE, enabled, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup));
        int textLeft = cell.right;
        // The whole-row highlight comes before the check frame and the icon, which would otherwise
        // disappear under it.
        if (m_bSelectWholeRow && selected)
            DrawRectangle(pDC, rc, selected, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup);
        if (checked)
        {
            DrawRectangle(pDC, cell, selected, FALSE, enabled, checked, FALSE, wvpBarTypePopup, wvpBarPopup);
            // Leaves one pixel between the frame of the checked cell and the highlight.
            textLeft = cell.right + 1;
        }

        CWVPImageManagerIcon* pIcon =
            pControl->GetStyle() != wvpButtonCaption ? pControl->GetImage(imageSize.cx) : nullptr;
        if (pIcon)
        {
            // Scales the height to the drawn width: a 32 by 24 icon drawn 16 wide becomes 16 * 24
            // / 32 = 12 high. A width of 0 would divide by zero, so it falls back to the requested
            // height.
            const int height = pIcon->GetWidth() ? imageSize.cx * pIcon->GetHeight() / pIcon->GetWidth() : imageSize.cy;
            // Passed as a normal bar type so that the cell gets a button frame; the popup type
            // would fill an unchecked selected cell with the highlight.
            if (!m_bSelectWholeRow)
                DrawRectangle(pDC, cell, selected, FALSE, enabled, checked, popuped, wvpBarTypeNormal, wvpBarPopup);
            const CPoint pt(cell.left + (cell.Width() - imageSize.cx) / 2, cell.top + (cell.Height() - height) / 2);
            DrawImage(pDC, pt, CSize(imageSize.cx, height), pIcon, selected, FALSE, enabled, checked, popuped);
        }
        // With an icon the framed cell alone shows the checked state; the mark is for rows without
        // one.
        if (checked && !pIcon)
        {
            const CPoint centre = cell.CenterPoint();
            CRect box(centre.x - kCheckBox / 2, centre.y - kCheckBox / 2, centre.x + kCheckBox / 2,
                      centre.y + kCheckBox / 2);
            const COLORREF clr = GetColor(enabled ? m_nMenuTextColor : COLOR_GRAYTEXT);
            if (type == wvpControlRadioButton)
                DrawRadioMark(pDC, box, clr);
            else
                DrawCheckMark(pDC, box, clr);
        }

        const BOOL isPopup =
            type == wvpControlPopup || type == wvpControlButtonPopup || type == wvpControlSplitButtonPopup;
        // While its submenu is open, a selected split button shows its arrow strip as a sunken
        // button of its own, and the highlight stops before it. With rc.right at 200, the
        // highlight ends at 180.
        const BOOL splitOpen = type == wvpControlSplitButtonPopup && popuped && selected && enabled;
        if (!m_bSelectWholeRow && selected)
        {
            CRect row(textLeft, rc.top, splitOpen ? rc.right - kPopupSplitStrip : rc.right, rc.bottom);
            DrawRectangle(pDC, row, selected, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup);
        }
        if (isPopup)
        {
            COLORREF arrow = pDC->GetTextColor();
            if (type == wvpControlSplitButtonPopup)
            {
                if (splitOpen)
                {
                    Draw3dRect(pDC, CRect(rc.right - kPopupSplitStrip, rc.top, rc.right, rc.bottom), COLOR_BTNSHADOW,
                               COLOR_BTNHIGHLIGHT);
                    // The open strip has no highlight behind it in this mode, so the highlight
                    // text colour would not suit the arrow.
                    if (!m_bSelectWholeRow)
                        arrow = GetColor(m_nMenuTextColor);
                }
                else
                {
                    // A closed split button has only a line between its two parts, kept one pixel
                    // off the top and bottom of the row.
                    const COLORREF divider =
                        !enabled ? pDC->GetTextColor() : GetColor(selected ? COLOR_BTNSHADOW : m_nMenuTextColor);
                    VerticalLine(pDC, rc.right - kPopupSplitStrip, rc.top + 1, rc.bottom - 1, divider);
                }
            }
            const int x = rc.right - kPopupArrowInset, y = rc.CenterPoint().y;
            // With rc.right 200 and y 50 the corners are (189, 47), (192, 50) and (189, 53), an
            // arrow pointing right.
            DrawTriangle(pDC, CPoint(x, y - 3), CPoint(x + 3, y), CPoint(x, y + 3), arrow);
        }
    }
    return CWVPPaintManager::DrawPopupBarControl(pDC, pControl, bDraw);
}

// Cuts rc into a command part and an arrow part that share one edge, and draws each with its own
// state.
void CWVPDefaultTheme::DrawSplitButtonFrame(CDC* pDC, CWVPControl* pControl, CRect rc)
{
    CWVPCommandBar* pBar = pControl->GetParent();
    const int selected = pControl->GetSelected();
    const int pressed = pControl->GetPressed();
    const BOOL popuped = pControl->GetPopuped();
    const int enabledState = pControl->GetEnabled();
    const BOOL enabled = enabledState != 0;
    const int checked = pControl->GetChecked();
    // Without a bar the button is drawn as on a top bar.
    const int position = pBar ? pBar->GetPosition() : wvpBarTop;
    CRect command = rc, arrow = rc;
    if (pControl->GetStyle() == wvpButtonIconAndCaptionBelow)
    {
        const int strip = GetSplitDropDownHeight();
        if (position == wvpBarLeft || position == wvpBarRight)
        {
            // On a vertical bar the arrow part lies to the left of the command, not below it.
            command.left += strip;
            arrow.right = command.left;
        }
        else
        {
            command.bottom -= strip;
            arrow.top = command.bottom;
        }
    }
    else
    {
        // With rc.right at 100, the command ends at 88, the arrow part covers 88 to 100, and its
        // glyph is placed at 93.
        command.right -= kBarSplitStrip;
        arrow.left = command.right;
    }
    // An open popup makes the command part look selected, but popuped is passed as FALSE so that
    // only the arrow part sinks for it. State 5 disables the command part alone.
    DrawRectangle(pDC, command, selected || popuped, pressed, enabledState != 5 && enabled, checked, FALSE,
                  wvpBarTypeNormal, position);
    // State 4 is the counterpart: the command stays enabled, while the arrow part gets no frame
    // and its glyph is drawn as disabled.
    if ((selected || pressed || popuped) && enabled && enabledState != 4)
        DrawRectangle(pDC, arrow, TRUE, FALSE, TRUE, FALSE, popuped, wvpBarTypeNormal, position);
    if (pControl->GetStyle() != wvpButtonIconAndCaptionBelow)
        DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - 7, rc.CenterPoint().y), selected, popuped,
                          enabledState == 4 ? 0 : enabled, FALSE);
}

CSize CWVPDefaultTheme::DrawListBoxControl(CDC* pDC, CWVPControl* pControl, CRect rc, BOOL bSelected, BOOL bDraw)
{
    const CSize icon = GetDefaultIconSize(FALSE);
    const int height = GetControlHeight();
    const CSize cell(std::max(height, icon.cx + 4), std::max(height, icon.cy + 4));
    // Measuring returns here, before the DC or the control is used.
    if (!bDraw)
        return cell;
    pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
    // Without a control the entry is just the cleared background.
    if (!pControl)
        return cell;
    const int style = pControl->GetStyle();
    const int type = pControl->GetType();
    // The automatic style shows an icon for every type but the plain popup.
    BOOL showIcon = style == wvpButtonIcon || style == wvpButtonIconAndCaption ||
                    (style == wvpButtonAutomatic && type != wvpControlPopup);
    CWVPImageManagerIcon* pIcon = showIcon ? pControl->GetImage(icon.cx) : nullptr;
    CRect iconCell(rc.left, rc.top, rc.left + cell.cx, rc.bottom);
    if (pIcon)
    {
        DrawRectangle(pDC, iconCell, bSelected, FALSE, TRUE, FALSE, FALSE, wvpBarTypeNormal, wvpBarTop);
        DrawImage(pDC, CPoint(iconCell.CenterPoint().x - icon.cx / 2, iconCell.CenterPoint().y - icon.cy / 2), icon,
                  pIcon, bSelected, FALSE, TRUE, FALSE, FALSE);
    }
    // With a cell 24 wide and rc.left 0, the highlight starts at 25 beside an icon and at 1
    // without one.
    if (bSelected)
        pDC->FillSolidRect(CRect(pIcon ? iconCell.right + 1 : rc.left + 1, rc.top, rc.right - 1, rc.bottom),
                           GetColor(COLOR_HIGHLIGHT));
    const COLORREF text = GetColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    pDC->SetTextColor(text);
    pDC->SetBkMode(TRANSPARENT);
    // The mnemonic marks are taken out here, and DT_NOPREFIX below keeps any ampersand left in the
    // caption as plain text.
    CString caption = StripMnemonics(pControl->GetCaption());
    AdjustCaptionForRTL(caption);
    CWVPFontDC font(pDC, &m_fontBar);
    // The text starts after the icon cell even when there is no icon, so that the captions of all
    // entries line up.
    CRect textRect(rc.left + cell.cx + 4, rc.top, rc.right, rc.bottom);
    pDC->DrawText(caption, textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (type == wvpControlPopup || type == wvpControlButtonPopup || type == wvpControlSplitButtonPopup)
    {
        const int y = rc.CenterPoint().y;
        // The tip lies at rc.right - 7 and the base 5 pixels to its left; a split button adds its
        // divider at rc.right - 20.
        DrawTriangle(pDC, CPoint(rc.right - 7, y), CPoint(rc.right - 12, y - 5), CPoint(rc.right - 12, y + 5), text);
        if (type == wvpControlSplitButtonPopup)
            VerticalLine(pDC, rc.right - 20, rc.top, rc.bottom, text);
    }
    return cell;
}

void CWVPDefaultTheme::FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar)
{
    CRect rc;
    ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    // The fill covers the whole client area, so the frames have to follow it.
    pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
    const int position = pBar->GetPosition();
    if (position == wvpBarFloating || position == wvpBarPopup)
    {
        // Floating and popup bars get two nested frames, a dark outer edge and a raised inner one,
        // two pixels in all. Docked bars get the raised one only, and flat bars none.
        Draw3dRect(pDC, rc, COLOR_BTNFACE, COLOR_3DDKSHADOW);
        rc.DeflateRect(1, 1);
        Draw3dRect(pDC, rc, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
    else if (!IsFlatBar(pBar))
        Draw3dRect(pDC, rc, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

// The size returned does not depend on bDraw: room along the bar, which is the width on a
// horizontal bar and the height on a vertical one.
CSize CWVPDefaultTheme::DrawCommandBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw)
{
    CRect client;
    ::GetClientRect(pBar->GetSafeHwnd(), &client);
    switch (pBar->GetPosition())
    {
    case wvpBarTop:
    case wvpBarBottom:
        // A raised strip 3 pixels wide that ends 3 pixels short of the lower edge.
        if (bDraw)
            Draw3dRect(pDC, CRect(3, 3, 6, client.bottom - 3), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        return CSize(6, 0);
    case wvpBarLeft:
    case wvpBarRight:
        if (bDraw)
            Draw3dRect(pDC, CRect(3, 3, client.right - 3, 6), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        return CSize(0, 8);
    case wvpBarFloating:
        return CWVPPaintManager::DrawCommandBarGripper(pDC, pBar, bDraw);
    default:
        return CSize(0, 0);
    }
}

CSize CWVPDefaultTheme::DrawDialogBarGripper(CDC* pDC, CWVPCommandBar*, BOOL bDraw)
{
    // The result is at least 22: a control height of 17 or 18 gives 22, and one of 24 gives 28.
    const int height = GetControlHeight() >= 18 ? GetControlHeight() + 4 : 22;
    if (bDraw)
        Draw3dRect(pDC, CRect(3, 3, 6, height), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    return CSize(6, height);
}

// With bDraw FALSE it returns the room a separator takes and does not touch pControl. With bDraw
// TRUE it draws the line and returns an empty size, so the result is of use only when measuring.
CSize CWVPDefaultTheme::DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw)
{
    const BOOL popup = pBar && pBar->GetType() == wvpBarTypePopup;
    if (!bDraw)
        return popup ? CSize(8, 8) : CSize(6, 6);
    // The line is drawn outside the control's own rectangle, in the gap before it, or between rows
    // or columns when the control wraps. On a horizontal bar a control at 100 gets its line from
    // 96 to 98, and a popup row whose top is 100 gets it from 95 to 97.
    const CRect rc = pControl->GetRect();
    const CRect row = pControl->GetRowRect();
    const BOOL wraps = pControl->GetWrap();
    CRect line;
    if (popup)
        line = wraps ? CRect(rc.left - 5, row.top + 3, rc.left - 3, row.bottom - 3)
                     : CRect(rc.left + 11, rc.top - 5, rc.right - 11, rc.top - 3);
    else if (pBar && pBar->IsVerticalPosition())
        line = wraps ? CRect(row.right + 2, row.top + 4, row.right + 4, row.bottom)
                     : CRect(row.left, rc.top - 4, row.right, rc.top - 2);
    else
        line = wraps ? CRect(row.left + 4, row.top - 4, row.right, row.top - 2)
                     : CRect(rc.left - 4, row.top, rc.left - 2, row.bottom);
    // The rectangle is 2 pixels thick, so its two edges touch and read as an engraved line:
    // shadow, then highlight.
    Draw3dRect(pDC, line, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    return CSize(0, 0);
}

void CWVPDefaultTheme::AdjustExcludeRect(CRect& rc, CWVPControl* pControl, BOOL bVertical)
{
    CWVPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    // Combo boxes keep their rectangle unchanged, as does a control without a bar.
    if (!pBar || pControl->GetType() == wvpControlComboBox)
        return;
    // For a control from x 10 to 40, a popup gives 11 to 39 and a horizontal bar 9 to 41; a
    // vertical bar grows it in y instead.
    if (pBar->GetType() == wvpBarTypePopup)
        rc.DeflateRect(1, 0);
    else if (bVertical)
        rc.InflateRect(0, 1);
    else
        rc.InflateRect(1, 0);
}

CSize CWVPDefaultTheme::DrawSpecialControl(CDC* pDC, int kind, CWVPControl* pControl, CWVPCommandBar* pBar, BOOL bDraw,
                                           CSize extra)
{
    // For kinds 2 and 3 an active control is cleared to the face colour before the base draws over
    // it. An open popup counts as active only for kind 3.
    if (bDraw && pControl && (kind == 2 || kind == 3))
    {
        if (pControl->GetPressed() || pControl->GetSelected() || (kind == 3 && pControl->GetPopuped()))
            pDC->FillSolidRect(pControl->GetRect(), GetColor(COLOR_BTNFACE));
    }
    return CWVPPaintManager::DrawSpecialControl(pDC, kind, pControl, pBar, bDraw, extra);
}

CRect CWVPDefaultTheme::GetCommandBarBorders(CWVPCommandBar* pBar)
{
    if (pBar && pBar->GetType() == wvpBarTypePopup)
        return CRect(3, 3, 3, 3);
    return CWVPPaintManager::GetCommandBarBorders(pBar);
}

CSize CWVPDefaultTheme::DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw)
{
    // The lowest row stays unpainted: of the 8 pixels reported below, 7 are filled.
    if (bDraw)
        pDC->FillSolidRect(CRect(rc.left, rc.top, rc.right, rc.bottom - 1),
                           GetColor(bSelected ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    return CSize(0, 8);
}

void CWVPDefaultTheme::DrawPopupResizeGripper(CDC* pDC, CRect rc, int kind)
{
    DrawResizeGripperDots(pDC, rc, kind, GetColor(COLOR_WINDOW), GetColor(wvpColorGripper));
}

// Two rings, the outer on rc and the inner one pixel inside. An enabled field shows the sunken
// outer ring only while selected. A disabled one has just the inner ring, darker under keyboard
// selection.
void CWVPDefaultTheme::DrawControlEditFrame(CDC* pDC, CRect rc, BOOL bEnabled, int selected)
{
    CRect inner = rc;
    inner.DeflateRect(1, 1);
    if (bEnabled)
    {
        if (selected)
            Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        // This ring covers the edge pixels of the window-coloured fill, so callers must fill the
        // field before they draw the frame.
        Draw3dRect(pDC, inner, COLOR_BTNFACE, COLOR_BTNFACE);
        return;
    }
    const int clr = CWVPControl::IsKeyboardSelection(selected) ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    Draw3dRect(pDC, inner, clr, clr);
}

void CWVPDefaultTheme::DrawControlComboBoxButton(CDC* pDC, CRect rc, BOOL bEnabled, int selected, BOOL bDroppedDown)
{
    // rc is a copy, so the caller's rectangle stays whole. A 17 by 22 button shrinks to 14 by 18.
    rc.DeflateRect(1, 2, 2, 2);
    CRect arrow = rc;
    if (bEnabled)
    {
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        if (bDroppedDown)
        {
            // Clears the column left of the button, which the shrunken rectangle no longer covers.
            VerticalLine(pDC, rc.left - 1, rc.top, rc.bottom, GetColor(COLOR_BTNFACE));
            Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
            // The mark moves with the sunken button, one pixel right and down.
            arrow.OffsetRect(1, 1);
        }
        else if (selected)
        {
            VerticalLine(pDC, rc.left - 1, rc.top, rc.bottom, GetColor(COLOR_BTNFACE));
            Draw3dRect(pDC, rc, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        }
        else
            Draw3dRect(pDC, rc, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT);
    }
    DrawComboExpandMark(pDC, arrow, GetColor(COLOR_BTNTEXT));
}

CSize CWVPDefaultTheme::DrawEditControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    // Gives null for a control of another class, which then goes to the base method, as do
    // measuring and fields on popups.
    CWVPControlEdit* pEdit = DYNAMIC_DOWNCAST(CWVPControlEdit, pControl);
    CWVPCommandBar* pBar = pControl->GetParent();
    if (!bDraw || !pEdit || (pBar && pBar->GetType() == wvpBarTypePopup))
        return CWVPPaintManager::DrawEditControl(pDC, pControl, bDraw);
    // The base draws first; the fill, frame, icon and spin buttons below then cover its work
    // inside the field.
    CWVPPaintManager::DrawEditControl(pDC, pControl, TRUE);
    CRect field = pControl->GetRect();
    // The field begins after the label, so the label the width stands for is left alone.
    field.left += pEdit->GetLabelWidth();
    const BOOL enabled = pControl->GetEnabled();
    if (enabled)
    {
        CRect inside = field;
        inside.DeflateRect(1, 1);
        pDC->FillSolidRect(inside, GetColor(COLOR_WINDOW));
    }
    DrawControlEditFrame(pDC, field, enabled, pControl->GetSelected());
    // Comes after the fill, which would wipe it out.
    pEdit->DrawEditIcon(pDC, field.left + 3, field.top + 1, field.bottom - 1);
    if (pEdit->IsSpinButtonsVisible())
        DrawControlEditSpin(pDC, pEdit);
    return CSize(0, 0);
}

void CWVPDefaultTheme::DrawControlEditSpin(CDC* pDC, CWVPControlEdit* pControl)
{
    const CRect rc = pControl->GetSpinButtonsRect();
    if (rc.IsRectEmpty())
        return;
    // Both halves meet at the middle: for a rectangle from 0 to 22, up covers 1 to 11 and down 11
    // to 21.
    const int middle = rc.CenterPoint().y;
    const CRect up(rc.left + 1, rc.top + 1, rc.right - 1, middle);
    const CRect down(rc.left + 1, middle, rc.right - 1, rc.bottom - 1);
    const BOOL enabled = pControl->GetEnabled();
    if (enabled && pControl->GetSelected())
    {
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        const int pressed = pControl->GetPressed();
        // GetPressed names the half that is held, so at most one of the two is drawn sunken.
        if (pressed == WVP_SELECTED_SPINUP)
            Draw3dRect(pDC, up, COLOR_BTNSHADOW, COLOR_WINDOW);
        else
            Draw3dRect(pDC, up, COLOR_WINDOW, COLOR_BTNSHADOW);
        if (pressed == WVP_SELECTED_SPINDOWN)
            Draw3dRect(pDC, down, COLOR_BTNSHADOW, COLOR_WINDOW);
        else
            Draw3dRect(pDC, down, COLOR_WINDOW, COLOR_BTNSHADOW);
    }
    else if (enabled)
    {
        // An enabled but unselected field shows both halves as one flat area; a disabled one gets
        // the grey arrows only.
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        pDC->FillSolidRect(inner, GetColor(COLOR_BTNFACE));
        Draw3dRect(pDC, inner, COLOR_WINDOW, COLOR_WINDOW);
    }
    const COLORREF arrow = GetColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int cx = rc.CenterPoint().x;
    const int upMiddle = up.CenterPoint().y;
    const int downMiddle = down.CenterPoint().y;
    // Each arrow is 5 pixels wide at its base and centred in its half; the second is the first
    // turned upside down.
    DrawTriangle(pDC, CPoint(cx, upMiddle - 1), CPoint(cx - 2, upMiddle + 1), CPoint(cx + 2, upMiddle + 1), arrow);
    DrawTriangle(pDC, CPoint(cx, downMiddle + 1), CPoint(cx - 2, downMiddle - 1), CPoint(cx + 2, downMiddle - 1),
                 arrow);
}

CSize CWVPDefaultTheme::DrawComboBoxControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    CWVPCommandBar* pBar = pControl->GetParent();
    const BOOL popup = pBar && pBar->GetType() == wvpBarTypePopup;
    // The class is checked before the cast, so pCombo is null for other controls and they take the
    // base path.
    CWVPControlComboBox* pCombo =
        pControl->IsKindOf(RUNTIME_CLASS(CWVPControlComboBox)) ? static_cast<CWVPControlComboBox*>(pControl) : nullptr;
    if (!bDraw || popup || !pCombo)
    {
        const CSize size = CWVPPaintManager::DrawComboBoxControl(pDC, pControl, bDraw);
        // Measuring also measures the label, whose width the drawing path reads to find where the
        // field begins.
        if (!bDraw && pCombo)
            MeasureComboBoxLabel(pDC, pCombo, popup);
        return size;
    }
    // As with the edit field, the base draws first and the field is painted over it.
    CWVPPaintManager::DrawComboBoxControl(pDC, pControl, TRUE);
    CRect field = pControl->GetRect();
    field.left += pCombo->GetLabelWidth();
    const BOOL enabled = pControl->GetEnabled();
    const int selected = pControl->GetSelected();
    if (enabled)
    {
        CRect inside = field;
        inside.DeflateRect(1, 1);
        pDC->FillSolidRect(inside, GetColor(COLOR_WINDOW));
    }
    const CRect button(field.right - pCombo->GetDropDownButtonWidth(), field.top, field.right, field.bottom);
    {
        // The block ends the font guard's life right after the text, before the button is drawn.
        CWVPFontDC font(pDC, &m_fontIcon);
        // The text rectangle reaches one pixel into the button, which is drawn afterwards and
        // clears that strip when enabled.
        pCombo->DrawComboText(pDC, CRect(field.left + 3, field.top + 1, button.left + 1, field.bottom - 1));
    }
    DrawControlComboBoxButton(pDC, button, enabled, selected, pControl->GetPopuped());
    // The frame comes last, so that its inner ring lies over the edge of the window-coloured fill.
    DrawControlEditFrame(pDC, field, enabled, selected);
    return CSize(0, 0);
}
