/*
 * Draws command bars, popups and their controls in a flat style, with solid fills, frames and
 * lines whose colours are looked up by index through GetColor. Control faces go through
 * DrawRectangle, which asks FaceColors for a fill and border pair, and GetRectangleTextColor tests
 * the states in a similar order so that text matches its face. Methods with a bDraw flag work in
 * two passes: with FALSE they return the size to reserve, with TRUE they paint into the rectangles
 * the control already holds. Several drawing methods paint in layers, background first, so the
 * order of their calls is part of the result. The switches set in the constructor steer the icon
 * and popup text layout here.
 */
#include "uilib/themes/OfficeTheme.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/themes/IconState.h"

#include <algorithm>

namespace
{
// Negative because 0 is already a valid colour index: COLOR_SCROLLBAR is 0, and system indices
// share the parameter with the wvpColor ones.
const int kNone = -1;
const int kPopupTextGap = 8;
const int kOfficeShadowOptions = 3;
// Side of the check box and radio marks, returned both when measuring and after drawing.
const int kOfficeMarkSize = 13;
// Width kept free at the right of an edit field when its spin buttons show.
const int kOfficeSpinWidth = 17;

// The fill and border of a control face in a state; kNone draws nothing of that part.
void FaceColors(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, int position, int& fill,
                int& border)
{
    // Both outputs are set first, so an enabled face that is neither selected, pressed, checked
    // nor popuped leaves with two kNone values and DrawRectangle paints nothing.
    fill = border = kNone;
    if (!enabled)
    {
        // A disabled face answers to a selection only if IsKeyboardSelection accepts it, so a
        // keyboard user can still see where the selection stands; other selections fall through to
        // the checked test.
        if (CWVPControl::IsKeyboardSelection(selected))
        {
            fill = position == wvpBarPopup ? wvpColorPopupBack : (checked ? wvpColorPressedFill : wvpColorHotFill);
            border = wvpColorHotBorder;
        }
        else if (checked)
        {
            // In a popup a disabled check keeps just its frame, so the popup background stays
            // visible inside it.
            fill = position == wvpBarPopup ? kNone : wvpColorCheckedFill;
            border = wvpColorCheckedDisabledBorder;
        }
        return;
    }
    // An open popup outranks selected, pressed and checked. With popuped, selected and pressed all
    // 1 the face is still wvpColorBarFace with the popup border, which lets the button merge with
    // the popup it opened.
    if (popuped)
    {
        fill = wvpColorBarFace;
        border = wvpColorPopupBorder;
    }
    else if (checked && !selected && !pressed)
    {
        // A checked value of 2 is the indeterminate state and gets its own fill, though it shares
        // the border with a plain check.
        fill = checked == 2 ? wvpColorIndeterminateFill : wvpColorCheckedFill;
        border = wvpColorCheckedBorder;
    }
    else if ((checked && selected) || pressed == 2 || pressed == 3 || (selected && pressed))
    {
        // Pressed values 2 and 3 give the pressed look without a selection, while 1 needs one. So
        // pressed 1 with selected 0 falls to the hot colours below, and checked 1 with selected 1
        // lands here.
        fill = wvpColorPressedFill;
        border = wvpColorPressedBorder;
    }
    else if (selected || pressed == 1)
    {
        fill = wvpColorHotFill;
        border = wvpColorHotBorder;
    }
}
} // namespace

// The base constructor must have created m_pShadowManager by now, since it is used here without a
// test. The flags are read at drawing time, so a derived theme can change them in its own
// constructor.
CWVPOfficeTheme::CWVPOfficeTheme()
{
    m_bFlatMenuBar = TRUE;
    m_bFadedIcons = TRUE;
    m_bIconShadows = TRUE;
    m_bDisabledIconImages = TRUE;
    m_bOfficeDisabledIcons = TRUE;
    m_bEmbossedDisabledText = FALSE;
    // Half of this gap shifts the icon cell in popups without a gripper; the whole gap indents the
    // popup separator line.
    m_nPopupTextGap = kPopupTextGap;
    m_pShadowManager->SetShadowOptions(kOfficeShadowOptions);
}

int CWVPOfficeTheme::GetThemeType()
{
    return wvpThemeOffice;
}

// The bar type is left unnamed because the face depends on the bar position alone. One part may be
// kNone while the other is drawn, as for a disabled checked popup item, so the call is skipped
// only when both are.
void CWVPOfficeTheme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                    BOOL bPopuped, int, int barPosition)
{
    int fill, border;
    FaceColors(bSelected, bPressed, bEnabled, bChecked, bPopuped, barPosition, fill, border);
    if (fill != kNone || border != kNone)
        FillRectangleAndBorder(pDC, rc, fill, border);
}

COLORREF CWVPOfficeTheme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                                BOOL bPopuped, int barType, int barPosition)
{
    // Popup-type bars are settled here and ignore pressed and checked, because their items show a
    // check as a separate small face and not across the row.
    if (barType == wvpBarTypePopup)
        return GetColor(!bEnabled ? wvpColorPopupDisabledText : bSelected ? wvpColorHotText : wvpColorPopupText);
    if (!bEnabled)
        return GetColor(wvpColorBarDisabledText);
    if (bPopuped)
        return GetColor(wvpColorBarText);
    // From here the tests follow FaceColors: selected with checked gives the pressed text on the
    // pressed fill, while checked alone, or pressed 1 without a selection, gives the hot text.
    if (bPressed == 2 || bPressed == 3)
        return GetColor(wvpColorPressedText);
    if (bSelected)
        return GetColor(bPressed || bChecked ? wvpColorPressedText : wvpColorHotText);
    if (bPressed || bChecked)
        return GetColor(wvpColorHotText);
    // This looks at the position, not the type, so a bar of another type shown in popup position
    // still gets the popup text colour on its idle controls.
    return GetColor(barPosition == wvpBarPopup ? wvpColorPopupText : wvpColorBarText);
}

// Maps the control state to an icon state, then draws either a disabled form of the icon or hands
// the rest to WVPDrawEnabledIcon. A null icon draws nothing.
void CWVPOfficeTheme::DrawImage(CDC* pDC, CPoint pt, CSize sz, CWVPImageManagerIcon* pIcon, BOOL bSelected,
                                BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped)
{
    if (!pIcon)
        return;
    HDC dc = pDC->GetSafeHdc();
    const WVPIconState state = WVPChooseIconState(bSelected, bPressed, bEnabled, bChecked, bPopuped);
    switch (state)
    {
    case wvpIconDisabled:
    case wvpIconIndeterminate: {
        // An indeterminate icon looks disabled; only a disabled one may ask for the made images.
        const BOOL generated =
            state == wvpIconIndeterminate ? pIcon->IsAlpha() : (m_bDisabledIconImages || pIcon->IsAlpha());
        // Without a made image the normal icon is drawn in the single colour wvpColorDisabled.
        // With the constructor's settings this is reached by an indeterminate icon without alpha;
        // a disabled one takes the made image.
        if (!generated)
        {
            pIcon->DrawMono(dc, pt, pIcon->GetNormalIcon(), sz, GetColor(wvpColorDisabled));
            break;
        }
        // The disabled image is made on first need and must exist before GetDisabledIcon is used
        // below. The HasDisabledIcon test keeps an image the icon already has from being replaced.
        if (m_bOfficeDisabledIcons && !pIcon->HasDisabledIcon())
            pIcon->CreateDisabledIcon(m_faceGradient.clrLight.GetColor(), m_faceGradient.clrDark.GetColor());
        pIcon->DrawImage(dc, pt, pIcon->GetDisabledIcon(), sz);
        break;
    }
    default:
        WVPDrawEnabledIcon(dc, pIcon, state, pt, sz, pt, m_bIconShadows, m_bFadedIcons);
        break;
    }
}

// Paints the bar's whole client area by position: floating, popup, then docked, where flat bars
// get a plain fill. Controls have to be drawn afterwards, or this would cover them.
void CWVPOfficeTheme::FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar)
{
    CRect rc;
    ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    const int position = pBar->GetPosition();
    if (position == wvpBarFloating)
    {
        // A popup-type bar that floats keeps the popup background, so its items look the same as
        // when it was dropped down.
        const int inner = pBar->GetType() == wvpBarTypePopup ? wvpColorPopupBack
                          : IsFlatBar(pBar)                  ? COLOR_BTNFACE
                                                             : wvpColorBarFace;
        Draw3dRect(pDC, rc, wvpColorFloatingBorder, wvpColorFloatingBorder);
        // The second frame lies one pixel inside the first. It is drawn after the fill, which
        // covers the same rectangle and would otherwise wipe it out.
        rc.DeflateRect(1, 1);
        pDC->FillSolidRect(rc, GetColor(inner));
        Draw3dRect(pDC, rc, wvpColorFloatingBorder, wvpColorFloatingBorder);
        const COLORREF border = GetColor(wvpColorFloatingBorder);
        pDC->SetPixel(rc.left + 2, rc.top + 2, border);
        pDC->SetPixel(rc.right - 2, rc.top + 2, border);
        pDC->SetPixel(rc.left + 2, rc.bottom - 2, border);
        pDC->SetPixel(rc.right - 2, rc.bottom - 2, border);
        return;
    }
    if (position == wvpBarPopup)
    {
        FillRectangleAndBorder(pDC, rc, wvpColorPopupBack, wvpColorPopupBorder);
        // Has to follow the fill and border, because it paints over the stretch of the popup's
        // border that touches the owning control.
        FillPopupControlJoin(pDC, pBar, GetColor(wvpColorBarFace));
        return;
    }
    if (IsFlatBar(pBar))
    {
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        return;
    }
    // The border has the colour of the surrounding face, so the bar seems to start one pixel in.
    // Setting the corner pixels of the fill to that colour rounds it: at a width of 100 the fill
    // spans 1 to 98, and rc.right - 2 is 98.
    FillRectangleAndBorder(pDC, rc, wvpColorBarFace, COLOR_BTNFACE);
    const COLORREF face = GetColor(COLOR_BTNFACE);
    pDC->SetPixel(1, 1, face);
    pDC->SetPixel(rc.right - 2, 1, face);
    pDC->SetPixel(1, rc.bottom - 2, face);
    pDC->SetPixel(rc.right - 2, rc.bottom - 2, face);
}

// Opens the popup's border where it meets the control that dropped it, so the two look like one
// shape. The overlap is found in screen coordinates, since the control and the popup belong to
// different windows.
void CWVPOfficeTheme::FillPopupControlJoin(CDC* pDC, CWVPCommandBar* pBar, COLORREF clr)
{
    CWVPPopupBar* pPopup = DYNAMIC_DOWNCAST(CWVPPopupBar, pBar);
    // The cast does not adjust the pointer, so it relies on the CWVPControl part lying at the
    // start of the popup control object.
    CWVPControl* pControl = pPopup ? reinterpret_cast<CWVPControl*>(pPopup->GetControlPopup()) : nullptr;
    CWVPCommandBar* pOwner = pControl ? pControl->GetParent() : nullptr;
    // A submenu, whose owner is itself a popup, gets no join; nor does a popup without an owning
    // control or whose owner has no window.
    if (!pOwner || pOwner->GetType() == wvpBarTypePopup || !pOwner->GetSafeHwnd())
        return;
    CRect control = pControl->GetRect();
    ::MapWindowPoints(pOwner->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&control), 2);
    CRect window;
    ::GetWindowRect(pBar->GetSafeHwnd(), &window);
    CRect join;
    // IntersectRect returns FALSE for an empty overlap, so a popup that opens away from its
    // control keeps its full border.
    if (!join.IntersectRect(control, window))
        return;
    ::MapWindowPoints(nullptr, pBar->GetSafeHwnd(), reinterpret_cast<POINT*>(&join), 2);
    // The ends stay as border, which keeps the outline closed. An overlap of 50 by 1 becomes 48 by
    // 1; the tests leave a one-pixel side alone, as deflating it would turn the rectangle inside
    // out.
    if (join.Width() > 1)
        join.DeflateRect(1, 0);
    if (join.Height() > 1)
        join.DeflateRect(0, 1);
    pDC->FillSolidRect(join, clr);
}

// Paints one popup row from back to front: revealed column, row face or label, check face, icon or
// mark, then the submenu arrow. The base method runs last in both passes and supplies the returned
// size; when drawing, it finds the text colour and transparent mode set here on the DC.
CSize CWVPOfficeTheme::DrawPopupBarControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    if (bDraw)
    {
        CWVPCommandBar* pBar = pControl->GetParent();
        const CRect rc = pControl->GetRect();
        const int type = pControl->GetType();
        const int selected = pControl->GetSelected();
        const int checked = pControl->GetChecked();
        const int enabledState = pControl->GetEnabled();
        // State 5 makes a split button popup row look disabled although the value is not zero.
        const BOOL enabled = enabledState != 0 && !(type == wvpControlSplitButtonPopup && enabledState == 5);
        const CSize imageSize = GetControlImageSize(pControl);
        const BOOL gripper = pBar ? pBar->GetShowGripper() : TRUE;
        // The icon cell is at least as wide as a control is high: a 16 pixel image with a control
        // height of 22 gives max(16, 22) + 4 = 26.
        CRect cell(rc.left, rc.top, rc.left + std::max<int>(imageSize.cx, GetControlHeight()) + 4, rc.bottom);
        if (!gripper)
            cell.OffsetRect(m_nPopupTextGap / 2, 0);
        const CPoint centre = cell.CenterPoint();
        // Two pixels of margin around the image. Adding 1 before halving keeps odd sizes whole:
        // for 15 the sides are 7 + 2 and 8 + 2, which makes 19, or 15 + 4.
        const CRect check(centre.x - imageSize.cx / 2 - 2, centre.y - imageSize.cy / 2 - 2,
                          centre.x + (imageSize.cx + 1) / 2 + 2, centre.y + (imageSize.cy + 1) / 2 + 2);
        // A width of 0 makes the rc.left < column tests below fail for a row that starts at 0 or
        // beyond, so an unindented label fills its full width and gets no revealed column.
        int column = GetPopupBarGripperWidth(pBar);
        if (type == wvpControlLabel && !m_bIndentPopupLabels)
            column = 0;
        // Only rows that start inside the gripper column repaint it; rows further right, as in a
        // second column of items, have no gripper beside them.
        if (pControl->GetExpandReveal() && rc.left < column)
            DrawPopupBarGripper(pDC, rc.left - 1, rc.top, column, rc.Height(), TRUE);
        if (type == wvpControlLabel)
            FillMenuLabel(pDC,
                          CRect(rc.left < column && gripper ? rc.left + column : rc.left, rc.top, rc.right, rc.bottom));
        else
        {
            // Checked is passed as FALSE on purpose: the row shows just the selection, and the
            // check gets its own face around the icon below. That face must come second, or the
            // row fill would cover it.
            DrawRectangle(pDC, rc, selected, FALSE, enabled, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup);
            if (type == wvpControlSplitButtonPopup)
                DrawMenuSplitItem(pDC, pControl);
        }
        if (checked)
            DrawRectangle(pDC, check, selected, FALSE, enabled, checked, FALSE, wvpBarTypePopup, wvpBarPopup);
        CWVPImageManagerIcon* pIcon =
            pControl->GetStyle() != wvpButtonCaption ? pControl->GetImage(imageSize.cx) : nullptr;
        if (pIcon)
        {
            // Keeps the icon's proportions at the given width: a 32 by 24 icon drawn 16 wide
            // becomes 16 * 24 / 32 = 12 high. An icon of zero width falls back to the standard
            // height, which avoids a division by zero.
            const int height = pIcon->GetWidth() ? imageSize.cx * pIcon->GetHeight() / pIcon->GetWidth() : imageSize.cy;
            const CPoint pt(cell.left + (cell.Width() - imageSize.cx) / 2, cell.top + (cell.Height() - height) / 2);
            DrawImage(pDC, pt, CSize(imageSize.cx, height), pIcon, selected, FALSE, enabled, checked,
                      pControl->GetPopuped());
        }
        else if (checked)
        {
            // A check or radio mark appears only when there is no icon; with one, the checked face
            // around it shows the state. The mark is black if the checked fill differs enough from
            // black, otherwise white, so it stays readable in any colour scheme.
            COLORREF mark = GetColor(wvpColorDisabled);
            if (enabled)
                mark = CWVPColorManager::IsColorDistanceAbove(RGB(0, 0, 0), GetColor(wvpColorCheckedFill), TRUE, 50)
                           ? RGB(0, 0, 0)
                           : RGB(255, 255, 255);
            if (type == wvpControlRadioButton)
                DrawRadioMark(pDC, check, mark);
            else
                DrawCheckMark(pDC, check, mark);
        }
        pDC->SetTextColor(GetControlTextColor(pControl));
        pDC->SetBkMode(TRANSPARENT);
        if (type == wvpControlPopup || type == wvpControlButtonPopup || type == wvpControlSplitButtonPopup)
            DrawMenuPopupGlyph(pDC, pControl);
    }
    return CWVPPaintManager::DrawPopupBarControl(pDC, pControl, bDraw);
}

// Marks off the arrow part at the right of a split row. With its submenu open the arrow part gets
// a pressed face of its own, which needs no divider; otherwise a single line is drawn, one pixel
// short of the row at top and bottom.
void CWVPOfficeTheme::DrawMenuSplitItem(CDC* pDC, CWVPControl* pControl)
{
    const CRect rc = pControl->GetRect();
    const int enabledState = pControl->GetEnabled();
    const BOOL enabled = enabledState != 0 && enabledState != 5;
    const BOOL selected = pControl->GetSelected();
    const int x = rc.right - m_nPopupSplitArrowWidth;
    if (pControl->GetPopuped() && selected && enabled)
    {
        FillRectangleAndBorder(pDC, CRect(x, rc.top, rc.right, rc.bottom), wvpColorPressedFill, wvpColorHotBorder);
        return;
    }
    // GetControlTextColor already returns a colour, whereas the other two values are indices, so
    // only those go through GetColor.
    const COLORREF divider =
        !enabled ? GetControlTextColor(pControl) : GetColor(selected ? wvpColorHotBorder : COLOR_BTNSHADOW);
    VerticalLine(pDC, x, rc.top + 1, rc.bottom - 1, divider);
}

void CWVPOfficeTheme::DrawMenuPopupGlyph(CDC* pDC, CWVPControl* pControl)
{
    const CRect rc = pControl->GetRect();
    const int y = rc.CenterPoint().y;
    // An open split row has the pressed fill behind its arrow, so the arrow takes the pressed text
    // colour to stand out from it.
    const BOOL openSplit = pControl->GetType() == wvpControlSplitButtonPopup && pControl->GetEnabled() &&
                           pControl->GetSelected() && pControl->GetPopuped();
    const COLORREF clr = openSplit ? GetColor(wvpColorPressedText) : GetControlTextColor(pControl);
    // Points right, towards the submenu: with rc.right 200 and y 50 the corners are (189, 47),
    // (192, 50) and (189, 53).
    DrawTriangle(pDC, CPoint(rc.right - 11, y - 3), CPoint(rc.right - 8, y), CPoint(rc.right - 11, y + 3), clr);
}

void CWVPOfficeTheme::FillMenuLabel(CDC* pDC, CRect rc)
{
    pDC->FillSolidRect(rc, GetColor(wvpColorLabelBack));
}

// The last two numbers are a width and a height, not a corner. The expanded colour marks rows that
// were revealed by expanding the popup.
void CWVPOfficeTheme::DrawPopupBarGripper(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    pDC->FillSolidRect(x, y, cx, cy, GetColor(bExpanded ? wvpColorRarelyUsedColumn : wvpColorBarFace));
}

// Handles two layouts. Normally the arrow sits at the right of the command; with the caption below
// the icon it takes a strip at the bottom, or at the left on a vertical bar. While the popup is
// open the button is drawn as one face without a split.
void CWVPOfficeTheme::DrawSplitButtonFrame(CDC* pDC, CWVPControl* pControl, CRect rc)
{
    CWVPCommandBar* pBar = pControl->GetParent();
    const int selected = pControl->GetSelected();
    const int pressed = pControl->GetPressed();
    const BOOL popuped = pControl->GetPopuped();
    const int enabledState = pControl->GetEnabled();
    const BOOL enabled = enabledState != 0;
    const int checked = pControl->GetChecked();
    const int position = pBar ? pBar->GetPosition() : wvpBarTop;
    const BOOL active = (selected || pressed) && enabled && !popuped;
    if (pControl->GetStyle() != wvpButtonIconAndCaptionBelow)
    {
        // An open popup sets the arrow width to 0, so the first face covers the whole button;
        // active is then FALSE as well and no second face follows.
        const int arrow = popuped ? 0 : m_nSplitArrowWidth;
        DrawRectangle(pDC, CRect(rc.left, rc.top, rc.right - arrow, rc.bottom), selected, pressed, enabled, checked,
                      popuped, wvpBarTypeNormal, position);
        // The arrow part starts one pixel early so that both borders share a column. With rc.right
        // 100 and an arrow width of 12 the command ends at 88, its border lies on column 87, and
        // the arrow face starts there.
        if (active)
            DrawRectangle(pDC, CRect(rc.right - arrow - 1, rc.top, rc.right, rc.bottom), TRUE, FALSE, TRUE, FALSE,
                          FALSE, wvpBarTypeNormal, position);
        // State 4 greys the arrow while the frame is still drawn as enabled.
        DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - 7, rc.CenterPoint().y), selected, popuped,
                          enabledState == 4 ? 0 : enabled, FALSE);
        return;
    }
    const int strip = GetSplitDropDownHeight();
    const BOOL vertical = position == wvpBarLeft || position == wvpBarRight;
    // When the command part is pressed the whole button is first drawn unpressed, then the command
    // rectangle is painted over it in the pressed look, so the drop-down strip keeps the hot fill.
    const BOOL commandPressed = selected && pressed && enabled && !popuped;
    CRect command = rc;
    if (vertical)
        command.left += strip;
    else
        command.bottom -= strip;
    DrawRectangle(pDC, rc, selected, commandPressed ? FALSE : pressed, enabled, checked, popuped, wvpBarTypeNormal,
                  position);
    if (active)
    {
        // The divider lies on the edge of the command rectangle. With rc.bottom 60 and a strip of
        // 14 the command ends at 46 and the line is on row 45, so a pressed face drawn later puts
        // its border on the same row.
        if (vertical)
            VerticalLine(pDC, rc.left + strip, rc.top, rc.bottom, GetColor(wvpColorHotBorder));
        else
            HorizontalLine(pDC, rc.left, rc.bottom - strip - 1, rc.right, GetColor(wvpColorHotBorder));
    }
    if (commandPressed)
        DrawRectangle(pDC, command, selected, pressed, enabled, checked, popuped, wvpBarTypeNormal, position);
}

// Measuring, and controls that are not a CWVPControlEdit, are left to the base method. When
// drawing, the base runs first and the field, icon and spin buttons are painted over its result;
// the returned size is then zero.
CSize CWVPOfficeTheme::DrawEditControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    CWVPControlEdit* pEdit = DYNAMIC_DOWNCAST(CWVPControlEdit, pControl);
    if (!bDraw || !pEdit)
        return CWVPPaintManager::DrawEditControl(pDC, pControl, bDraw);
    CWVPPaintManager::DrawEditControl(pDC, pControl, TRUE);
    CWVPCommandBar* pBar = pControl->GetParent();
    const BOOL popup = pBar && pBar->GetType() == wvpBarTypePopup;
    CRect field = pControl->GetRect();
    field.left += pEdit->GetLabelWidth();
    const BOOL enabled = pControl->GetEnabled();
    const int selected = pControl->GetSelected();
    const BOOL spin = pEdit->IsSpinButtonsVisible();
    if (enabled)
    {
        // Leaves one pixel free for the frame on each side, or the full spin button width at the
        // right, since the buttons are painted separately below.
        pDC->FillSolidRect(
            CRect(field.left + 1, field.top + 1, field.right - (spin ? kOfficeSpinWidth : 1), field.bottom - 1),
            GetColor(COLOR_WINDOW));
        // The hot frame wins over the popup's field frame. An unselected field on a bar gets no
        // frame here.
        if (selected)
            Draw3dRect(pDC, field, wvpColorHotBorder, wvpColorHotBorder);
        else if (popup)
            Draw3dRect(pDC, field, wvpColorPopupField, wvpColorPopupField);
    }
    else
        FillRectangleAndBorder(pDC, CRect(field.left + 1, field.top, field.right, field.bottom), COLOR_BTNFACE,
                               CWVPControl::IsKeyboardSelection(selected) ? wvpColorHotBorder : wvpColorDisabled);
    // Must come after the field fill, which would cover it.
    pEdit->DrawEditIcon(pDC, field.left + 3, field.top + 1, field.bottom - 1);
    if (!spin)
        return CSize(0, 0);
    const CRect rc = pEdit->GetSpinButtonsRect();
    if (rc.IsRectEmpty())
        return CSize(0, 0);
    const int middle = rc.CenterPoint().y;
    const CRect up(rc.left, rc.top, rc.right, middle), down(rc.left, middle, rc.right, rc.bottom);
    if (enabled && selected)
    {
        // Both buttons get the hot fill first, then the pressed half is filled over it. The
        // dividing lines go last so that neither fill hides them.
        pDC->FillSolidRect(rc, GetColor(wvpColorHotFill));
        const int pressed = pControl->GetPressed();
        if (pressed == WVP_SELECTED_SPINUP)
            pDC->FillSolidRect(up, GetColor(wvpColorPressedFill));
        else if (pressed == WVP_SELECTED_SPINDOWN)
            pDC->FillSolidRect(down, GetColor(wvpColorPressedFill));
        VerticalLine(pDC, rc.left, rc.top, rc.bottom, GetColor(wvpColorHotBorder));
        HorizontalLine(pDC, rc.left, middle, rc.right, GetColor(wvpColorHotBorder));
    }
    else if (enabled)
        Draw3dRect(pDC, rc, COLOR_WINDOW, COLOR_WINDOW);
    const COLORREF arrow = GetColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int cx = rc.CenterPoint().x, upMiddle = up.CenterPoint().y, downMiddle = down.CenterPoint().y;
    // The upper arrow has its tip at the middle of its half and its base two pixels below; the
    // lower one is mirrored. For cx 50 and upMiddle 10 the corners are (50, 10), (48, 12) and (52,
    // 12).
    DrawTriangle(pDC, CPoint(cx, upMiddle), CPoint(cx - 2, upMiddle + 2), CPoint(cx + 2, upMiddle + 2), arrow);
    DrawTriangle(pDC, CPoint(cx, downMiddle), CPoint(cx - 2, downMiddle - 2), CPoint(cx + 2, downMiddle - 2), arrow);
    return CSize(0, 0);
}

// Measures through the base method and then measures the label too, for which the control must be
// a CWVPControlComboBox. When drawing, the base method runs for combos on bars but is skipped in
// popups, and the field, drop-down button, text and arrow are painted in that order.
CSize CWVPOfficeTheme::DrawComboBoxControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    CWVPCommandBar* pBar = pControl->GetParent();
    const BOOL popup = pBar && pBar->GetType() == wvpBarTypePopup;
    CWVPControlComboBox* pCombo = DYNAMIC_DOWNCAST(CWVPControlComboBox, pControl);
    if (!bDraw || !pCombo)
    {
        const CSize size = CWVPPaintManager::DrawComboBoxControl(pDC, pControl, bDraw);
        if (!bDraw && pCombo)
            MeasureComboBoxLabel(pDC, pCombo, popup);
        return size;
    }
    if (!popup)
        CWVPPaintManager::DrawComboBoxControl(pDC, pControl, TRUE);
    CRect field = pControl->GetRect();
    field.left += pCombo->GetLabelWidth();
    const BOOL enabled = pControl->GetEnabled();
    const int selected = pControl->GetSelected();
    const BOOL dropped = pControl->GetPopuped();
    CRect button(field.right - pCombo->GetDropDownButtonWidth(), field.top, field.right, field.bottom);
    if (enabled)
    {
        pDC->FillSolidRect(CRect(field.left + 1, field.top + 1, button.left + 1, field.bottom - 1),
                           GetColor(COLOR_WINDOW));
        if (selected)
        {
            FillRectangleAndBorder(pDC, field, COLOR_WINDOW, wvpColorHotBorder);
            // The dropped state is passed as pressed, so an open list shows the pressed fill and a
            // mere selection the hot one. Enabled is TRUE because this branch is reached only
            // then.
            DrawRectangle(pDC, button, selected, dropped, TRUE, FALSE, FALSE, wvpBarTypeNormal,
                          pBar ? pBar->GetPosition() : wvpBarTop);
            button.DeflateRect(1, 1);
        }
        else
        {
            // Each of the three paths shrinks the button by one pixel, since the text's right edge
            // and the arrow below both take their place from the shrunken rectangle.
            button.DeflateRect(1, 1);
            if (popup)
            {
                Draw3dRect(pDC, field, wvpColorPopupField, wvpColorPopupField);
                FillRectangleAndBorder(pDC, button, wvpColorPopupField, COLOR_WINDOW);
            }
            else
                Draw3dRect(pDC, button, COLOR_WINDOW, COLOR_WINDOW);
        }
    }
    else
    {
        FillRectangleAndBorder(pDC, CRect(field.left + 1, field.top, field.right, field.bottom), COLOR_BTNFACE,
                               CWVPControl::IsKeyboardSelection(selected) ? wvpColorHotBorder : wvpColorDisabled);
        button.DeflateRect(1, 1);
    }
    {
        // The block ends the font object's life before the arrow is drawn.
        CWVPFontDC font(pDC, &m_fontIcon);
        pCombo->DrawComboText(pDC, CRect(field.left + 3, field.top + 1, button.left, field.bottom - 1));
    }
    // Disabled is tested first, then dropped, so an open list uses the pressed text colour whether
    // or not the control is selected.
    const int arrow = !enabled   ? wvpColorDisabled
                      : dropped  ? wvpColorPressedText
                      : selected ? wvpColorHotText
                                 : wvpColorBarText;
    DrawComboExpandMark(pDC, button, GetColor(arrow));
    return CSize(0, 0);
}

// Draws one row of a list of controls, or returns the size of its icon cell. For a 16 by 16 icon
// and a control height of 22 that is max(20, 26) = 26 wide and max(22, 22) = 22 high. A null
// control gives a blank row with just the gripper column.
CSize CWVPOfficeTheme::DrawListBoxControl(CDC* pDC, CWVPControl* pControl, CRect rc, BOOL bSelected, BOOL bDraw)
{
    const CSize icon = GetDefaultIconSize(FALSE);
    const int height = GetControlHeight();
    const CSize cell(std::max<int>(icon.cx + 4, height + 4), std::max<int>(icon.cy + 6, height));
    if (!bDraw)
        return cell;
    pDC->FillSolidRect(rc, GetColor(wvpColorPopupBack));
    DrawPopupBarGripper(pDC, 0, rc.top, cell.cx + 1, rc.Height(), FALSE);
    if (!pControl)
        return cell;
    // Painted after the gripper column so that the selection runs across it.
    if (bSelected)
        DrawRectangle(pDC, rc, TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup);
    const int style = pControl->GetStyle();
    const int type = pControl->GetType();
    // The automatic style shows an icon except for a plain popup control; the two icon styles show
    // one for any type.
    const BOOL showIcon = style == wvpButtonIcon || style == wvpButtonIconAndCaption ||
                          (style == wvpButtonAutomatic && type != wvpControlPopup);
    if (CWVPImageManagerIcon* pIcon = showIcon ? pControl->GetImage(icon.cx) : nullptr)
        DrawImage(pDC, CPoint(rc.left + (cell.cx - icon.cx) / 2, rc.CenterPoint().y - icon.cy / 2), icon, pIcon,
                  bSelected, FALSE, TRUE, FALSE, FALSE);
    const COLORREF text = GetRectangleTextColor(bSelected, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup);
    pDC->SetTextColor(text);
    pDC->SetBkMode(TRANSPARENT);
    CRect textRect(rc.left + cell.cx + 8, rc.top, rc.right, rc.bottom);
    const int y = rc.CenterPoint().y;
    if (type == wvpControlPopup || type == wvpControlButtonPopup || type == wvpControlSplitButtonPopup)
    {
        DrawTriangle(pDC, CPoint(rc.right - 7, y), CPoint(rc.right - 12, y - 5), CPoint(rc.right - 12, y + 5), text);
        textRect.right -= 7;
        if (type == wvpControlSplitButtonPopup)
        {
            // The caption is cut at this divider, which replaces the smaller allowance made for
            // the arrow alone.
            VerticalLine(pDC, rc.right - 20, rc.top, rc.bottom,
                         GetColor(bSelected ? wvpColorHotBorder : COLOR_BTNSHADOW));
            textRect.right = rc.right - 20;
        }
    }
    // Mnemonic marks are removed here because DT_NOPREFIX below would print an ampersand as it
    // stands.
    CString caption = StripMnemonics(pControl->GetCaption());
    AdjustCaptionForRTL(caption);
    CWVPFontDC font(pDC, &m_fontBar);
    // DT_VCENTER takes effect only together with DT_SINGLELINE, so the two flags belong together.
    pDC->DrawText(caption, textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    return cell;
}

// Draws the grip for the bar's position and returns the space it takes, in both passes. A bar in
// popup position has its column painted first, then reaches the default case and reserves nothing.
CSize CWVPOfficeTheme::DrawCommandBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw)
{
    CRect client;
    ::GetClientRect(pBar->GetSafeHwnd(), &client);
    const int position = pBar->GetPosition();
    if (bDraw && pBar->GetType() == wvpBarTypePopup && position == wvpBarPopup)
    {
        const CRect borders = GetCommandBarBorders(pBar);
        DrawPopupBarGripper(pDC, borders.left - 1, borders.top, GetPopupBarGripperWidth(pBar),
                            client.Height() - borders.top - borders.bottom, FALSE);
    }
    switch (position)
    {
    case wvpBarTop:
    case wvpBarBottom:
        // Short lines on every second row, five pixels clear of both ends: a client height of 26
        // gives rows 5, 7 and so on to 19. A bar no more than 10 high gets none.
        if (bDraw)
            for (int y = 5; y < client.Height() - 5; y += 2)
                HorizontalLine(pDC, 3, y, 6, GetColor(wvpColorGripper));
        return CSize(6, 0);
    case wvpBarLeft:
    case wvpBarRight:
        if (bDraw)
            for (int x = 5; x < client.Width() - 5; x += 2)
                VerticalLine(pDC, x, 3, 6, GetColor(wvpColorGripper));
        return CSize(0, 8);
    case wvpBarFloating: {
        // The base method draws and measures the caption. The popup column starts three pixels
        // under it: with a client height of 200, a caption of 18 and a bottom border of 3 it
        // starts at 21, is 176 high and ends at 197.
        const CSize caption = CWVPPaintManager::DrawCommandBarGripper(pDC, pBar, bDraw);
        if (bDraw && pBar->GetType() == wvpBarTypePopup && pBar->GetShowGripper())
        {
            const CRect borders = GetCommandBarBorders(pBar);
            DrawPopupBarGripper(pDC, borders.left - 1, caption.cy + 3, GetPopupBarGripperWidth(pBar),
                                client.Height() - caption.cy - 3 - borders.bottom, FALSE);
        }
        return caption;
    }
    default:
        return CSize(0, 0);
    }
}

CSize CWVPOfficeTheme::DrawDialogBarGripper(CDC* pDC, CWVPCommandBar*, BOOL bDraw)
{
    // The height never drops below 22: a control height of 16 gives 22, 18 gives 18 + 4 = 22 as
    // well, and 22 gives 26.
    const int height = GetControlHeight() >= 18 ? GetControlHeight() + 4 : 22;
    if (bDraw)
        for (int y = 6; y < height - 2; y += 2)
            HorizontalLine(pDC, 3, y, 6, GetColor(wvpColorGripper));
    return CSize(6, height);
}

// Measuring returns the gap to leave for the separator and does not touch the control, so pControl
// is needed only when drawing. The line is then placed inside that gap, just outside the control's
// own rectangle.
CSize CWVPOfficeTheme::DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw)
{
    const BOOL popup = pBar && pBar->GetType() == wvpBarTypePopup;
    if (!bDraw)
        return popup ? CSize(3, 3) : CSize(6, 6);
    const CRect rc = pControl->GetRect();
    const CRect row = pControl->GetRowRect();
    const BOOL wraps = pControl->GetWrap();
    const COLORREF clr = GetColor(wvpColorSeparator);
    if (popup)
    {
        // Wrapping in a popup starts a new column, so the line stands upright beside it. Otherwise
        // it runs above the item, starting past the gripper column and the text gap to line up
        // with the captions.
        if (wraps)
            VerticalLine(pDC, rc.left - 2, row.top - 1, row.bottom + 1, clr);
        else
            HorizontalLine(pDC, GetPopupBarGripperWidth(pBar) + m_nPopupTextGap + rc.left - 1, rc.top - 2, rc.right + 1,
                           clr);
    }
    else if (pBar && pBar->IsVerticalPosition())
    {
        // On a vertical bar the directions swap: a wrap separates two columns with an upright
        // line, and a plain separator is a level line above the control.
        if (wraps)
            VerticalLine(pDC, row.right + 2, row.top + 4, row.bottom, clr);
        else
            HorizontalLine(pDC, row.left, rc.top - 4, row.right, clr);
    }
    else if (wraps)
        HorizontalLine(pDC, row.left, row.top - 4, row.right, clr);
    else
        VerticalLine(pDC, rc.left - 4, row.top, row.bottom, clr);
    return CSize(0, 0);
}

CSize CWVPOfficeTheme::DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw)
{
    if (bDraw)
    {
        // The strip starts at (1, 1) wherever rc lies; rc supplies just the right edge and the
        // height.
        CRect strip(1, 1, rc.right + 1, rc.bottom - rc.top + 1);
        pDC->FillSolidRect(strip, GetColor(wvpColorPopupBack));
        strip.DeflateRect(1, 1);
        // Half the length of the grip lines, at most 16. A width of 100 gives 16, a width of 40
        // gives 10, and at 20 or less the value is not positive, so the lines are left out.
        const int h = std::min<int>((rc.right - rc.left) / 2 - 10, 16);
        const int centre = strip.CenterPoint().x;
        if (bSelected)
            FillRectangleAndBorder(pDC, strip, wvpColorHotFill, wvpColorHotBorder);
        else
            pDC->FillSolidRect(strip, GetColor(wvpColorBarFace));
        if (h > 0)
        {
            static const int selectedRows[] = {4, 6};
            static const int idleRows[] = {3, 5, 7};
            const COLORREF clr = GetColor(bSelected ? wvpColorHotText : wvpColorGripper);
            if (bSelected)
                for (int y : selectedRows)
                    HorizontalLine(pDC, centre - h, y, centre + h, clr);
            else
                for (int y : idleRows)
                    HorizontalLine(pDC, centre - h, y, centre + h, clr);
        }
    }
    return CSize(0, 9);
}

void CWVPOfficeTheme::DrawPopupResizeGripper(CDC* pDC, CRect rc, int kind)
{
    pDC->FillSolidRect(rc, GetColor(wvpColorBarFace));
    DrawResizeGripperDots(pDC, rc, kind, GetColor(COLOR_WINDOW), GetColor(wvpColorGripper));
}

// Adjusts the rectangle by one pixel depending on the bar: wider in popups, lower on horizontal
// bars, narrower on vertical ones. Combo boxes outside popups are left as they are. A null control
// yields a null bar, and the test on pBar comes first so that the control is not read then.
void CWVPOfficeTheme::AdjustExcludeRect(CRect& rc, CWVPControl* pControl, BOOL bVertical)
{
    CWVPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    if (pBar && pBar->GetType() == wvpBarTypePopup)
    {
        rc.InflateRect(1, 0);
        return;
    }
    if (!pBar || pControl->GetType() == wvpControlComboBox)
        return;
    // A popup with large buttons is treated like a horizontal bar even when bVertical is set.
    if (!bVertical || ((pBar->GetFlags() & WVP_BARFLAG_LARGEBUTTONS) && pBar->GetPosition() == wvpBarPopup))
        rc.DeflateRect(0, 1);
    else
        rc.DeflateRect(1, 0);
}

// Leaves the mark to the base method while the visual style is usable; otherwise draws a flat box
// whose fill follows the state. A disabled box gets a frame without a fill.
CSize CWVPOfficeTheme::DrawControlCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                               int checked, BOOL bEnabled)
{
    if (m_themeButton.IsThemeUsable())
        return CWVPPaintManager::DrawControlCheckBoxMark(pDC, rc, bDraw, bSelected, bPressed, checked, bEnabled);
    if (!bDraw)
        return CSize(kOfficeMarkSize, kOfficeMarkSize);
    if (!bEnabled)
        Draw3dRect(pDC, rc, wvpColorPopupDisabledText, wvpColorPopupDisabledText);
    else if (bSelected)
        FillRectangleAndBorder(pDC, rc, bPressed ? wvpColorPressedFill : wvpColorHotFill, wvpColorHotBorder);
    else if (bPressed)
        FillRectangleAndBorder(pDC, rc, wvpColorHotFill, wvpColorHotBorder);
    else
        FillRectangleAndBorder(pDC, rc, COLOR_WINDOW, wvpColorMarkBorder);
    if (checked)
    {
        const BOOL rtl = CWVPDrawHelpers::IsDCRightToLeft(pDC);
        // Only a checked value of 1 on an enabled control gets the full text colour; other
        // non-zero values, such as the indeterminate 2, draw the tick greyed.
        CWVPPenDC pen(pDC->GetSafeHdc(),
                      GetColor(bEnabled && checked == 1 ? COLOR_BTNTEXT : wvpColorPopupDisabledText));
        const int cx = rc.CenterPoint().x;
        // A right-to-left DC mirrors x, so the offsets are negated to keep the tick facing the
        // usual way.
        const int mirror = rtl ? -1 : 1;
        // The same tick is drawn three times, each one row lower, to make it three pixels thick.
        // In a 13 pixel box at the origin the centre is 6, so the first pass runs (3, 5), (5, 7),
        // (10, 2).
        for (int y = rc.CenterPoint().y + 1; y < rc.CenterPoint().y + 4; ++y)
        {
            const POINT points[3] = {{cx - 3 * mirror, y - 2}, {cx - 1 * mirror, y}, {cx + 4 * mirror, y - 5}};
            pDC->Polyline(points, 3);
        }
    }
    return CSize(kOfficeMarkSize, kOfficeMarkSize);
}

CSize CWVPOfficeTheme::DrawControlRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                                  int checked, BOOL bEnabled)
{
    if (m_themeButton.IsThemeUsable())
        return CWVPPaintManager::DrawControlRadioButtonMark(pDC, rc, bDraw, bSelected, bPressed, checked, bEnabled);
    if (!bDraw)
        return CSize(kOfficeMarkSize, kOfficeMarkSize);
    // These are the disabled colours; an enabled button replaces both below.
    int edge = wvpColorPopupDisabledText, fill = wvpColorIndeterminateFill;
    if (bEnabled)
    {
        edge = bSelected || bPressed ? wvpColorHotBorder : wvpColorMarkBorder;
        fill = bSelected  ? (bPressed ? wvpColorPressedFill : wvpColorHotFill)
               : bPressed ? wvpColorHotFill
                          : COLOR_WINDOW;
    }
    DrawAntialiasedDisc(pDC, rc.left, rc.top, rc.right, rc.bottom, GetColor(fill), GetColor(edge));
    if (checked)
    {
        const COLORREF dot = GetColor(bEnabled && checked == 1 ? COLOR_BTNTEXT : wvpColorPopupDisabledText);
        // The dot spans 4 to 9 in a mark 13 wide, which leaves four pixels on either side and
        // keeps it centred.
        DrawAntialiasedDisc(pDC, rc.left + 4, rc.top + 4, rc.left + 9, rc.top + 9, dot, dot);
    }
    return CSize(kOfficeMarkSize, kOfficeMarkSize);
}
