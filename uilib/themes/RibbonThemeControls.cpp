// The ribbon theme's drawing of the ordinary command-bar elements: button faces, the strips of
// grouping groups, split buttons, edit and combo fields, menu items and their marks, bar faces and
// separators, the tool bar expand button, popup grippers, the status bar and keyboard tips. Every
// element is a part of the Office 2007 image set; a missing part falls back to the parent theme.
#include "uilib/themes/RibbonTheme.h"
#include "uilib/foundation/ColorManager.h"

#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlComboBoxEditCtrl.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/StatusBarPane.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"

#include <algorithm>

namespace
{
const int kLargeFaceHeight = 33; // faces this high or higher take the 50-pixel parts
const int kSpecialCell = 22;     // the state cells of the grouping strips
const int kCheckSize = 13;
// Distance of the submenu glyph's left edge from the right edge of its item.
const int kMenuGlyphInset = 14;
const int kSplitItemLeast = 33; // narrower menu split items show no item part
const int kControlsExpandButtonWidth = 12;
const int kControlsSpinWidth = 18;
// When a spin half is narrower or lower than this, both halves take the small glyph picture.
const int kSmallSpinGlyphLimit = 13;
// The glyph pictures hold the up arrow's four states first, so the down arrow's states start at
// cell 4.
const int kSpinGlyphDown = 4;
// The gap kept between the size gripper and the bottom of the status bar.
const int kGripperRise = 4;
// The first and last switch are one pixel wider than those between them.
const int kEndSwitchWidth = 19;
const int kMiddleSwitchWidth = 18;
const UINT kTipFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
const COLORREF kSeparatorDark = RGB(197, 197, 197);
const COLORREF kSeparatorLight = RGB(245, 245, 245);
const COLORREF kSplitText = RGB(21, 66, 139);
const COLORREF kSplitTextDisabled = RGB(141, 141, 141);
const COLORREF kGlassTextMaximized = RGB(255, 255, 255);
const COLORREF kGlassText = RGB(0, 0, 0);
// A value outside the RGB range, handed to DrawImageTransparent where no colour is to be left out.
const COLORREF kNoKey = (COLORREF)-1;
const CRect kFaceMargins(8, 8, 8, 8);
const CRect kBarFaceMargins(5, 5, 5, 5);
const CRect kItemMargins(4, 4, 4, 4);
const CRect kExpandMargins(3, 3, 3, 3);
const CRect kControlsSmallMargins(2, 2, 2, 2);
const CRect kGripperMargins(1, 1, 1, 1);
// Margins at the top and bottom only, as the separator is drawn just two pixels wide.
const CRect kStatusSeparatorMargins(0, 2, 0, 2);
const CRect kControlsNoMargins(0, 0, 0, 0);

// Split button enabled states: only the button part, only the arrow part.
const int kSplitButtonOnly = 4;
// Both values are nonzero, so a plain test of the enabled state takes a half-enabled split button
// as enabled. Code that cares about the halves must compare with these values first.
const int kSplitArrowOnly = 5;
// Selection states of a split control: the mouse over its first or second half.
const int kSelectedFirstHalf = 4;
// The enabled state and the selection use the same numbers 4 and 5 with different meanings, so the
// two sets of constants must not be mixed.
const int kSelectedSecondHalf = 5;

// Accepts a null control and a control without a parent bar; both count as not on a popup.
BOOL IsOnPopup(CWVPControl* pControl)
{
    CWVPCommandBar* bar = pControl ? pControl->GetParent() : nullptr;
    return bar && bar->GetType() == wvpBarTypePopup;
}

BOOL IsOverGlass(CWVPControl* pControl)
{
    return pControl && pControl->IsOverDwmCaption();
}

// How a part is put on the device context.
enum PartMode
{
    Opaque,    // copied as it is
    Keyed,     // magenta left out
    Unkeyed,   // the image's own alpha, or a plain copy
    KeyToAlpha // magenta left out; over glass, magenta transparent and the rest opaque
};

// Draws state nState of nStates of the image into rc; nothing for an empty rectangle.
void PutPart(CDC* pDC, CWVPOffice2007Image* image, CRect rc, CRect src, CRect margins, PartMode mode,
             BOOL glass = FALSE)
{
    // Callers need not check their geometry: a split half or status bar piece that shrinks to
    // nothing is simply skipped.
    if (rc.IsRectEmpty())
        return;
    switch (mode)
    {
    case Opaque:
        image->DrawImage(pDC, rc, src, margins);
        break;
    case Keyed:
        image->DrawImageTransparent(pDC, rc, src, margins, CWVPOffice2007Theme::kKeyColor);
        break;
    case Unkeyed:
        image->DrawImageTransparent(pDC, rc, src, margins, kNoKey);
        break;
    case KeyToAlpha:
        // The glass flag matters in this mode alone; the other modes ignore it.
        image->DrawImageKeyToAlpha(pDC, rc, src, margins, CWVPOffice2007Theme::kKeyColor, glass ? 1 : 0);
        break;
    }
}

// The part's state cell in rc; FALSE when the set lacks the part.
BOOL DrawThemePart(const CWVPOffice2007Theme* theme, CDC* pDC, LPCWSTR part, CRect rc, int state, int states,
                   CRect margins, PartMode mode, BOOL glass = FALSE)
{
    // The result tells whether the picture exists, not whether pixels were drawn: an empty
    // rectangle still gives TRUE. Callers use FALSE as the sign to fall back to a parent theme.
    CWVPOffice2007Image* image = theme->LoadImage(part);
    if (!image)
        return FALSE;
    PutPart(pDC, image, rc, image->GetSource(state, states), margins, mode, glass);
    return TRUE;
}

// The part's state cell in its own size with its top-left corner at pt.
BOOL DrawPartAt(const CWVPOffice2007Theme* theme, CDC* pDC, LPCWSTR part, CPoint pt, int state, int states,
                PartMode mode)
{
    CWVPOffice2007Image* image = theme->LoadImage(part);
    if (!image)
        return FALSE;
    const CRect src = image->GetSource(state, states);
    // The target has the size of the source cell, so nothing is stretched and no margins are
    // needed.
    PutPart(pDC, image, CRect(pt, src.Size()), src, kControlsNoMargins, mode);
    return TRUE;
}

// The cell's size of a part's state, empty when the set lacks it.
CSize PartCellSize(const CWVPOffice2007Theme* theme, LPCWSTR part, int states)
{
    // Callers test cx for zero to learn that the part is missing, which saves them a separate load
    // check before they compute a position.
    CWVPOffice2007Image* image = theme->LoadImage(part);
    return image ? image->GetSource(0, states).Size() : CSize(0, 0);
}

// The state of a face on a bar that is not a popup (four states), or -1 for none.
int ToolBarFaceState(int selected, int pressed, BOOL enabled, BOOL checked, BOOL popuped)
{
    // A disabled button shows a face only when the keyboard selection is on it; the mouse gives it
    // none.
    if (!enabled)
        return CWVPControl::IsKeyboardSelection(selected) ? 0 : -1;
    if (popuped)
        return 2;
    // Being checked counts while the button is not pressed. A checked button that is selected and
    // pressed goes on to state 1, the same as an unchecked one.
    if (checked && !pressed)
        return selected ? 3 : 2;
    if (CWVPControl::IsKeyboardSelection(pressed))
        return 1;
    if (selected && pressed)
        return 1;
    // Reached with just one of the two set, for example a button still held down after the mouse
    // has left it: it shows state 0, the hot face.
    if (selected || pressed)
        return 0;
    return -1;
}

// The cell of a grouping strip's segment: drawn in every state, 0 at rest.
int StripCell(CWVPControl* pControl)
{
    // Follows the same order of tests as ToolBarFaceState with every result one higher, because
    // cell 0 is the resting segment. A checked segment under the mouse gives 4 here and 3 there;
    // an idle one gives 0 here and -1 there.
    const int selected = pControl->GetSelected(), pressed = pControl->GetPressed();
    if (!pControl->GetEnabled())
        return CWVPControl::IsKeyboardSelection(selected) ? 1 : 0;
    if (pControl->GetPopuped())
        return 3;
    if (pControl->GetChecked() && !pressed)
        return selected ? 4 : 3;
    if (CWVPControl::IsKeyboardSelection(pressed))
        return 2;
    return selected && pressed ? 2 : selected || pressed ? 1 : 0;
}

// The state of a split button's button part (six states), or -1 for none.
int SplitButtonState(CWVPControl* pControl)
{
    const int enabled = pControl->GetEnabled(), selected = pControl->GetSelected(), pressed = pControl->GetPressed();
    const BOOL popuped = pControl->GetPopuped();
    // The button half is unavailable while the arrow half is in use, which has its own cell. When
    // nothing is selected, pressed or open, the control goes on to the tests below like an enabled
    // one.
    if (enabled == kSplitArrowOnly && (selected || pressed || popuped))
        return 4;
    if (!enabled)
        return CWVPControl::IsKeyboardSelection(selected) ? 5 : -1;
    // An open popup belongs to the arrow half, so the button half takes state 5, which it also
    // gets when the mouse is over the arrow.
    if (popuped)
        return 5;
    if (pControl->GetChecked())
    {
        if (!pressed)
            return selected ? 3 : 2;
        // A checked button shows as pressed for a key press or for a mouse press with the mouse
        // still over it. Once the mouse is dragged off, it returns to the plain checked cell 2.
        return CWVPControl::IsKeyboardSelection(pressed) || selected ? 1 : 2;
    }
    if (CWVPControl::IsKeyboardSelection(pressed) || (selected && pressed))
        return 1;
    // The half under the mouse gets its hot cell and the other half a companion cell. Selection 4
    // gives button state 0 and arrow state 4; selection 5 gives button state 5 and arrow state 0.
    if (selected)
        return selected == kSelectedFirstHalf ? 0 : 5;
    return pressed ? 5 : -1;
}

// The state of a split button's arrow part (five states), or -1 for none.
int SplitArrowState(CWVPControl* pControl)
{
    const int enabled = pControl->GetEnabled(), selected = pControl->GetSelected(), pressed = pControl->GetPressed();
    const BOOL popuped = pControl->GetPopuped();
    // The counterpart of the test in SplitButtonState: the arrow half is unavailable while the
    // button half is in use.
    if (enabled == kSplitButtonOnly && (selected || pressed || popuped))
        return 3;
    if (!enabled)
        return CWVPControl::IsKeyboardSelection(selected) ? 4 : -1;
    if (popuped)
        return 2;
    // At rest a checked control shows cell 2 on both halves. Once it is selected or pressed, the
    // arrow follows the ordinary tests below.
    if (pControl->GetChecked() && !selected && !pressed)
        return 2;
    if (CWVPControl::IsKeyboardSelection(pressed) || (selected && pressed))
        return 0;
    if (selected)
        return selected == kSelectedSecondHalf ? 0 : 4;
    return pressed ? 4 : -1;
}

// Whether a control of a grouping group begins and ends its strip: it begins one when it begins a
// group or a row, and ends one when the next visible control is not beside it in the same group.
void StripEnds(CWVPControl* pControl, BOOL& left, BOOL& right)
{
    CWVPRibbonGroup* group = pControl->GetRibbonGroup();
    // A wrapped control starts a new row, so the strip needs a fresh left end there even inside
    // the same group.
    left = pControl->GetBeginGroup() || pControl->GetWrap();
    // Set before the early return, so a control without a collection still gets a closed right
    // end.
    right = TRUE;
    CWVPControls* controls = pControl->GetControls();
    if (!controls)
        return;
    // An index that is not beyond the control's own means that nothing follows, and the strip
    // ends. The last test mirrors the one for the left end: if the next control begins a group or
    // a row, this one must close its strip.
    const int next = controls->GetNext(pControl->GetIndex(), 1);
    CWVPControl* after = next > pControl->GetIndex() ? controls->GetAt(next) : nullptr;
    right = !after || after->GetRibbonGroup() != group || after->GetBeginGroup() || after->GetWrap();
}

BOOL IsInGroupingGroup(CWVPControl* pControl)
{
    CWVPRibbonGroup* group = pControl->GetRibbonGroup();
    return group && group->IsControlsGrouping();
}
} // namespace

// ---- Faces ----

void CWVPRibbonTheme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                    BOOL bPopuped, int barType, int barPosition)
{
    // Bars other than popups finish here when there is no face to draw (state -1) or the picture
    // was drawn. Only a missing picture lets the call reach the parent theme. The height picks the
    // picture: 32 takes the 22 part, 33 the 50 part.
    if (barType != wvpBarTypePopup)
    {
        // A face the set has no picture for is drawn as the standard looks draw it.
        const int state = ToolBarFaceState(bSelected, bPressed, bEnabled, bChecked, bPopuped);
        if (state < 0 ||
            DrawThemePart(this, pDC, rc.Height() < kLargeFaceHeight ? L"TOOLBARBUTTONS22" : L"TOOLBARBUTTONS50", rc,
                          state, 4, kFaceMargins, Unkeyed))
            return;
    }
    if (barPosition == wvpBarPopup)
    {
        // The checked picture wins over the selected one, so a checked item under the mouse looks
        // the same as a checked item at rest.
        const BOOL large = rc.Height() >= kLargeFaceHeight;
        // A state the set has no picture for is drawn as the standard menus draw it.
        if (bChecked && DrawRibbonPart(pDC, L"MENUCHECKEDITEM", rc, bEnabled ? 0 : 1, 2, kItemMargins, FALSE))
            return;
        if (bSelected && !bChecked)
        {
            // A disabled item selected by the mouse returns with nothing drawn. One reached by the
            // keyboard gets the disabled picture, so that the user can see where the selection is.
            // In both branches a missing picture falls through to the parent call below.
            if (bEnabled)
            {
                if (DrawRibbonPart(pDC, large ? L"MENUSELECTEDITEM54" : L"MENUSELECTEDITEM22", rc, 0, 1, kItemMargins,
                                   FALSE))
                    return;
            }
            else if (!CWVPControl::IsKeyboardSelection(bSelected) ||
                     DrawRibbonPart(pDC, large ? L"MENUSELECTEDDISABLEDITEM54" : L"MENUSELECTEDDISABLEDITEM22", rc, 0,
                                    1, kItemMargins, FALSE))
                return;
        }
    }
    // Naming the Office 2003 class goes past the direct parent on purpose of the fallback: the
    // look needed here is the one that works without the image set.
    CWVPOffice2003Theme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                       barPosition);
}

void CWVPRibbonTheme::DrawControlEntry(CDC* pDC, CWVPControl* pControl)
{
    // Controls outside a grouping group have no strip segment behind them and are drawn by the
    // parent theme.
    if (!IsInGroupingGroup(pControl))
    {
        CWVPOffice2007Theme::DrawControlEntry(pDC, pControl);
        return;
    }
    // The ends choose the picture: both ends give the single piece, one end the left or right
    // piece, none the centre piece. In a strip of three buttons the pieces are left, centre and
    // right.
    BOOL left, right;
    StripEnds(pControl, left, right);
    LPCWSTR part = left && right ? L"TOOLBARBUTTONSSPECIALSINGLE"
                   : left        ? L"TOOLBARBUTTONSSPECIALLEFT"
                   : right       ? L"TOOLBARBUTTONSSPECIALRIGHT"
                                 : L"TOOLBARBUTTONSSPECIALCENTER";
    CWVPOffice2007Image* image = LoadImage(part);
    if (!image)
        return;
    const int cell = StripCell(pControl);
    // The cell is cut out by its fixed height of 22 instead of through GetSource. Cell 3, a
    // checked segment, takes the rows from 66 up to 88.
    PutPart(pDC, image, pControl->GetRect(), CRect(0, kSpecialCell * cell, kSpecialCell, kSpecialCell * (cell + 1)),
            kControlsSmallMargins, Keyed);
}

void CWVPRibbonTheme::DrawSplitButtonFrame(CDC* pDC, CWVPControl* pControl, CRect rc)
{
    const BOOL grouping = IsInGroupingGroup(pControl);
    // A grouping strip is one row high, so a control in it is split side by side even when its
    // style asks for the caption below.
    const BOOL below = pControl->GetStyle() == wvpButtonIconAndCaptionBelow && !grouping;
    const int enabledState = pControl->GetEnabled();
    pDC->SetTextColor(enabledState ? kSplitText : kSplitTextDisabled);
    pDC->SetBkMode(TRANSPARENT);
    // The halves share one edge without gap or overlap. With an arrow width of 12, a control from
    // 0 to 60 has its button from 0 to 48 and its arrow from 48 to 60; in the stacked form the cut
    // is horizontal.
    CRect button = rc, arrow = rc;
    if (below)
        button.bottom = arrow.top = rc.bottom - GetSplitDropDownHeight();
    else
        button.right = arrow.left = rc.right - m_nSplitArrowWidth;

    // Both states come from the same control, so they must be read before the strip adjustment
    // below moves them together.
    int buttonState = SplitButtonState(pControl), arrowState = SplitArrowState(pControl);
    LPCWSTR buttonPart = below ? L"TOOLBARBUTTONSSPLIT50" : L"TOOLBARBUTTONSSPLIT22";
    LPCWSTR arrowPart = below ? L"TOOLBARBUTTONSSPLITDROPDOWN50" : L"TOOLBARBUTTONSSPLITDROPDOWN22";
    int buttonStates = 6, arrowStates = 5;
    if (grouping)
    {
        // The strip's split segments have a resting state in front: every state moves up by one.
        BOOL left, right;
        StripEnds(pControl, left, right);
        buttonPart = left ? L"TOOLBARBUTTONSSPECIALSPLITLEFT" : L"TOOLBARBUTTONSSPECIALSPLITCENTER";
        arrowPart = right ? L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNRIGHT" : L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER";
        // A state of -1 becomes 0 here, so the tests for a negative state further down do not skip
        // a strip's segments. With the mouse over the button half, button state 0 becomes 1 of 7
        // and arrow state 4 becomes 5 of 6.
        ++buttonState;
        ++arrowState;
        ++buttonStates;
        ++arrowStates;
    }
    // Without the set's pictures a split button is framed as the standard looks frame it.
    if (!LoadImage(buttonPart) || !LoadImage(arrowPart))
    {
        CWVPOffice2003Theme::DrawSplitButtonFrame(pDC, pControl, rc);
        return;
    }
    // On glass the parts need a proper alpha channel, so the flag goes along to the KeyToAlpha
    // drawing of both halves.
    const BOOL glass = IsOverGlass(pControl);
    if (buttonState >= 0)
        DrawThemePart(this, pDC, buttonPart, button, buttonState, buttonStates, kControlsSmallMargins, KeyToAlpha,
                      glass);
    if (arrowState >= 0)
        DrawThemePart(this, pDC, arrowPart, arrow, arrowState, arrowStates, kControlsSmallMargins, KeyToAlpha, glass);
    // The glyph is drawn here for the side-by-side form only. For a right edge of 60 and an arrow
    // width of 12 its centre is x = 53. When just the button half is enabled the glyph is drawn
    // disabled, although the state is nonzero.
    if (!below)
        DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - m_nSplitArrowWidth / 2 - 1, rc.CenterPoint().y),
                          pControl->GetSelected(), pControl->GetPopuped(),
                          enabledState == kSplitButtonOnly ? FALSE : enabledState != 0, FALSE);
}

// ---- Edit and combo fields ----

COLORREF CWVPRibbonTheme::GetEditBackColor(CWVPControl* pControl)
{
    // The order matters: disabled wins over selected, and selected over lying on a popup.
    // DrawEditControl paints its field by the same rules, so a change here must be made there too
    // or the edit's background will differ from the field around it.
    if (!pControl->GetEnabled())
        return GetColor(COLOR_BTNFACE);
    if (pControl->GetSelected())
        return GetColor(COLOR_WINDOW);
    if (IsOnPopup(pControl))
        return GetColor(wvpColorPopupBack);
    return m_clrControlEditNormal;
}

CSize CWVPRibbonTheme::DrawEditControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    CWVPControlEdit* edit = DYNAMIC_DOWNCAST(CWVPControlEdit, pControl);
    // Measuring, and controls that are not edit controls, stay with the parent theme; from here on
    // the call is known to be a drawing one.
    if (!bDraw || !edit)
        return CWVPOffice2007Theme::DrawEditControl(pDC, pControl, bDraw);
    const BOOL popup = IsOnPopup(pControl);
    const BOOL enabled = pControl->GetEnabled() != 0;
    const int selected = pControl->GetSelected(), pressed = pControl->GetPressed();
    if (popup)
        pDC->SetTextColor(GetColor(selected  ? wvpColorHotText
                                   : enabled ? wvpColorPopupText
                                             : wvpColorPopupDisabledText));
    else
        pDC->SetTextColor(GetColor(enabled ? wvpColorBarText : wvpColorBarDisabledText));
    // Calls the CWVPPaintManager version directly, so the Office 2007 field is not drawn. The
    // field is painted after this call and covers whatever the call left in that area.
    CWVPPaintManager::DrawEditControl(pDC, pControl, TRUE);

    const CRect rc = pControl->GetRect();
    CRect field = rc;
    field.left += edit->GetLabelWidth();
    // A disabled field gets the hot border when the keyboard selection is on it, which is the one
    // visible sign of the selection in that state.
    if (!enabled)
        FillRectangleAndBorder(pDC, CRect(field.left + 1, field.top, field.right, field.bottom), COLOR_BTNFACE,
                               CWVPControl::IsKeyboardSelection(selected) ? wvpColorHotBorder : wvpColorPopupField);
    else if (selected)
        FillRectangleAndBorder(pDC, field, COLOR_WINDOW, wvpColorPopupField);
    else
    {
        // On a popup the field is not filled, so the menu's own background shows through and only
        // the border is added.
        if (!popup)
            pDC->FillSolidRect(field, m_clrControlEditNormal);
        Draw3dRect(pDC, field, wvpColorPopupField, wvpColorPopupField);
    }
    edit->DrawEditIcon(pDC, field.left + 3, field.top + 1, field.bottom - 1);

    if (edit->IsSpinButtonsVisible())
    {
        // The two halves meet at the middle line and leave one pixel free at the top, right and
        // bottom for the field's border. In a field from 0 to 22 the up half covers 1 to 11 and
        // the down half 11 to 21.
        const int middle = rc.CenterPoint().y;
        const CRect up(rc.right - kControlsSpinWidth, rc.top + 1, rc.right - 1, middle);
        const CRect down(up.left, middle, up.right, rc.bottom - 1);
        const BOOL upPressed = selected && pressed == WVP_SELECTED_SPINUP;
        const BOOL downPressed = selected && pressed == WVP_SELECTED_SPINDOWN;
        // The picture has ten cells, five for each half in the same order: rest, control selected,
        // half hot, half pressed, disabled. With the mouse over the up half, up takes 2 and down
        // takes 6.
        const int upState = !enabled ? 4 : upPressed ? 3 : selected == WVP_SELECTED_SPINUP ? 2 : selected ? 1 : 0;
        const int downState = !enabled ? 9 : downPressed ? 8 : selected == WVP_SELECTED_SPINDOWN ? 7 : selected ? 6 : 5;
        DrawThemePart(this, pDC, L"TOOLBARBUTTONSPINARROWSVERTICAL", up, upState, 10, kControlsNoMargins, Keyed);
        DrawThemePart(this, pDC, L"TOOLBARBUTTONSPINARROWSVERTICAL", down, downState, 10, kControlsNoMargins, Keyed);
        // One low or narrow half is enough to switch both arrows to the small glyphs, so the pair
        // keeps a matching size.
        const BOOL smallHalves = up.Width() < kSmallSpinGlyphLimit || up.Height() < kSmallSpinGlyphLimit ||
                                 down.Height() < kSmallSpinGlyphLimit;
        LPCWSTR glyphs = smallHalves ? L"TOOLBARBUTTONSPINARROWGLYPHS" : L"CONTROLGALLERYSCROLLARROWGLYPHS";
        // Pressed and hot share cell 2, since the button face behind already shows the difference.
        // With the mouse over the down arrow, down takes cell 4 + 2 = 6 and up takes cell 1.
        auto glyphState = [&](BOOL halfPressed, int halfSelection) {
            return !enabled ? 3 : halfPressed || selected == halfSelection ? 2 : selected ? 1 : 0;
        };
        DrawCentredPart(pDC, glyphs, up, glyphState(upPressed, WVP_SELECTED_SPINUP), 16);
        DrawCentredPart(pDC, glyphs, down, kSpinGlyphDown + glyphState(downPressed, WVP_SELECTED_SPINDOWN), 16);
    }
    // GDI drawing does not set the alpha channel, so on glass the control would look transparent.
    // This must stay the last step, after everything in the rectangle has been drawn.
    if (IsOverGlass(pControl))
        MakeOpaque(pDC, rc);
    return CSize(0, 0);
}

CSize CWVPRibbonTheme::DrawComboBoxControl(CDC* pDC, CWVPControl* pControl, BOOL bDraw)
{
    CWVPControlComboBox* combo = DYNAMIC_DOWNCAST(CWVPControlComboBox, pControl);
    if (!bDraw || !combo)
        return CWVPOffice2007Theme::DrawComboBoxControl(pDC, pControl, bDraw);
    const BOOL popup = IsOnPopup(pControl);
    // Stays selected until the method returns, so it covers the text drawing near the end as well.
    CWVPFontDC font(pDC, &m_fontBar);
    // On a popup this step is left out; there the method draws the field, the button and the text
    // itself.
    if (!popup)
        CWVPPaintManager::DrawComboBoxControl(pDC, pControl, TRUE);

    const CRect rc = pControl->GetRect();
    CRect field = rc;
    field.left += combo->GetLabelWidth();
    const int selected = pControl->GetSelected();
    const BOOL enabled = pControl->GetEnabled() != 0, dropped = pControl->GetPopuped();
    // State of the drop-down button's five cells: 0 at rest, 1 and 2 while hot, 3 with the list
    // open, 4 disabled.
    int state = 0;
    if (!enabled)
    {
        FillRectangleAndBorder(pDC, field, COLOR_BTNFACE, wvpColorPopupField);
        state = 4;
    }
    else if (dropped || selected)
    {
        FillRectangleAndBorder(pDC, field, COLOR_WINDOW, wvpColorPopupField);
        // A hot combo without an edit window, or whose edit window has the focus, keeps state 2.
        state = dropped ? 3 : 2;
        // While a hot combo's edit window lacks the focus its button shows how it was reached.
        CWVPControlComboBoxEditCtrl* editCtrl = combo->GetEditCtrl();
        if (!dropped && editCtrl && editCtrl->GetSafeHwnd() && ::GetFocus() != editCtrl->GetSafeHwnd())
            state = CWVPControl::IsKeyboardSelection(selected) ? 2 : 1;
    }
    else
    {
        if (!popup)
            pDC->FillSolidRect(field, m_clrControlEditNormal);
        Draw3dRect(pDC, field, wvpColorPopupField, wvpColorPopupField);
    }
    // The button is cut from the right end of the field, without the label, and drawn after the
    // field's fill so that its face covers the border there. The text rectangle then ends at the
    // button's left edge, so a long text cannot be laid out under it.
    const CRect button(field.right - combo->GetDropDownButtonWidth(), field.top, field.right, field.bottom);
    DrawRibbonPart(pDC, L"TOOLBARBUTTONSCOMBODROPDOWN", button, state, 5, kControlsSmallMargins, FALSE);
    combo->DrawComboText(pDC, CRect(field.left + 3, field.top + 1, button.left, field.bottom - 1));
    DrawDropDownGlyph(pDC, pControl, button.CenterPoint(), selected, dropped, enabled, FALSE);
    // As with the edit control, the alpha is repaired after all GDI drawing, over the whole
    // control with its label.
    if (IsOverGlass(pControl))
        MakeOpaque(pDC, rc);
    return CSize(0, 0);
}

// ---- Text colours ----

COLORREF CWVPRibbonTheme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                                BOOL bPopuped, int barType, int barPosition)
{
    // Only a menu bar item at rest takes the parent theme's colour. For everything else just the
    // enabled state counts, so hot, pressed and checked items keep the ordinary text colour.
    if (barType == wvpBarTypeMenuBar && bEnabled && !bSelected && !bPressed && !bChecked && !bPopuped)
        return CWVPOffice2007Theme::GetRectangleTextColor(bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                                          barPosition);
    if (barType == wvpBarTypePopup)
        return GetColor(bEnabled ? wvpColorPopupText : wvpColorPopupDisabledText);
    return GetColor(bEnabled ? wvpColorBarText : wvpColorBarDisabledText);
}

COLORREF CWVPRibbonTheme::GetControlTextColor(CWVPControl* pControl)
{
    CWVPCommandBar* bar = pControl->GetParent();
    // Controls inside a ribbon group, and those of other bars, use the parent theme's colours. The
    // rules below are for controls placed directly on the ribbon bar.
    if (!bar || !bar->IsRibbonBar() || pControl->GetRibbonGroup())
        return CWVPOffice2007Theme::GetControlTextColor(pControl);
    // Only the quick access controls lie over the caption: on glass they take the caption's ink.
    if (pControl->IsOverDwmCaption())
    {
        // The bar is a child window, so the maximised state is read from its top-level window.
        // White is used when that window is maximised and black otherwise, the same choice as for
        // the caption title.
        const HWND frame = ::GetAncestor(bar->GetSafeHwnd(), GA_ROOT);
        return frame && ::IsZoomed(frame) ? kGlassTextMaximized : kGlassText;
    }
    const BOOL enabled = pControl->GetEnabled() != 0;
    const int type = pControl->GetType();
    const BOOL markOrGroup = type == wvpControlCheckBox || type == wvpControlRadioButton ||
                             DYNAMIC_DOWNCAST(CWVPRibbonGroupControlPopup, pControl) != nullptr;
    const BOOL idle =
        !pControl->GetSelected() && !pControl->GetPressed() && !pControl->GetChecked() && !pControl->GetPopuped();
    // Check boxes, radio buttons and folded group buttons keep the ribbon's text colour in every
    // enabled state. Other controls keep it only while idle and take the parent's colour once they
    // are selected, pressed, checked or open.
    if (enabled && (markOrGroup || idle))
        return m_clrRibbonText;
    return CWVPOffice2007Theme::GetControlTextColor(pControl);
}

// ---- Bars, separators and popups ----

void CWVPRibbonTheme::FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    const int position = pBar->GetPosition();
    // Without the set's frame a popup is a plain menu of the standard colours.
    if (position == wvpBarPopup && DrawRibbonPart(pDC, L"POPUPBARFRAME", rc, 0, 1, kItemMargins, FALSE))
        return;
    if (position == wvpBarPopup)
    {
        CWVPOffice2003Theme::FillCommandBarEntry(pDC, pBar);
        return;
    }
    // The tests run from left to right, so the face picture is tried only for a docked bar that is
    // not flat. A flat bar, a bar in another position and a missing picture all end in the same
    // parent call.
    if (IsFlatBar(pBar) || position < wvpBarTop || position > wvpBarBottom ||
        !DrawRibbonPart(
            pDC, position == wvpBarTop || position == wvpBarBottom ? L"TOOLBARFACEHORIZONTAL" : L"TOOLBARFACEVERTICAL",
            rc, 0, 1, kBarFaceMargins, FALSE))
        CWVPOffice2003Theme::FillCommandBarEntry(pDC, pBar);
}

CSize CWVPRibbonTheme::DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw)
{
    if (!pBar || pBar->GetType() != wvpBarTypePopup)
        return CWVPOffice2003Theme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    // The returned size is the same with or without drawing, so the space reserved in the layout
    // matches the two pixels the lines need.
    if (bDraw && pControl)
    {
        const CRect rc = pControl->GetRect();
        if (pControl->GetWrap())
        {
            // A wrapped control starts a new column, so its separator is a vertical line along the
            // whole row rectangle, one pixel longer at each end.
            const CRect row = pControl->GetRowRect();
            VerticalLine(pDC, rc.left - 2, row.top - 1, row.bottom + 1, kSeparatorDark);
        }
        else
        {
            // The line starts after the icon column, where the item texts begin. The dark and the
            // light line fill the two pixels above the control, which are the gap reported by the
            // returned size.
            const int x0 = GetPopupBarGripperWidth(pBar) + m_nPopupTextGap + rc.left - 1;
            HorizontalLine(pDC, x0, rc.top - 2, rc.right, kSeparatorDark);
            HorizontalLine(pDC, x0, rc.top - 1, rc.right, kSeparatorLight);
        }
    }
    return CSize(2, 2);
}

// Leaves the rectangle as the caller computed it, and the parent theme's adjustment does not run.
void CWVPRibbonTheme::AdjustExcludeRect(CRect&, CWVPControl*, BOOL)
{
}

CSize CWVPRibbonTheme::DrawSpecialControl(CDC* pDC, int kind, CWVPControl* pControl, CWVPCommandBar* pBar, BOOL bDraw,
                                          CSize extra)
{
    const int position = pBar ? pBar->GetPosition() : wvpBarTop;
    const BOOL vertical = position == wvpBarLeft || position == wvpBarRight || position == wvpBarPopup;
    LPCWSTR part = vertical ? L"TOOLBAREXPANDBUTTONVERTICAL" : L"TOOLBAREXPANDBUTTONHORIZONTAL";
    // Checked before the layout branch too, so measuring and drawing take the same path: without
    // the picture both are left to the parent theme.
    if (kind != 0 || !pControl || !LoadImage(part))
        return CWVPOffice2003Theme::DrawSpecialControl(pDC, kind, pControl, pBar, bDraw, extra);
    if (!bDraw)
    {
        // The button takes the bar's last band: the bottom of a vertical bar, the right of a horizontal one.
        const int w = extra.cx, h = extra.cy;
        pControl->SetRect(vertical ? CRect(0, h - kControlsExpandButtonWidth, w, h)
                                   : CRect(w - kControlsExpandButtonWidth, 0, w, h));
        return CSize(0, 0);
    }
    const CRect rc = pControl->GetRect();
    const BOOL selected = pControl->GetSelected() != 0, popuped = pControl->GetPopuped();
    DrawRibbonPart(pDC, part, rc, popuped ? 2 : selected ? 1 : 0, 3, kExpandMargins, FALSE);
    // While drawing, extra has another meaning: either number being nonzero selects the other form
    // of the glyph.
    const BOOL hidden = extra.cx || extra.cy;
    CRect glyph = rc;
    // The glyph is drawn twice for a raised look. The light copy goes first at an offset of (1,
    // 1); the coloured copy then moves back one pixel, left on a vertical bar and up on a
    // horizontal one, so the light copy shows as an edge beside it.
    glyph.OffsetRect(1, 1);
    DrawExpandGlyph(pDC, vertical, glyph, hidden, GetColor(COLOR_BTNHIGHLIGHT));
    glyph.OffsetRect(vertical ? -1 : 0, vertical ? 0 : -1);
    DrawExpandGlyph(pDC, vertical, glyph, hidden, GetColor(selected && !popuped ? wvpColorHotText : wvpColorBarText));
    return CSize(0, 0);
}

void CWVPRibbonTheme::FillTabPopupToolBar(CDC* pDC, CWVPCommandBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    pDC->FillSolidRect(rc, m_clrRibbonFace);
}

void CWVPRibbonTheme::DrawPopupBarGripper(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    // The gradient leaves out column x. The dark line is drawn afterwards over the gradient's last
    // column, and the light line lies just outside it: for x = 0 and cx = 24 they are at columns
    // 23 and 24.
    const CRect rc(x + 1, y, x + cx, y + cy);
    WVPDrawHelpers()->FillGradientRecord(pDC, rc, bExpanded ? m_grcRarelyUsedColumn : m_grcMenuPopupGripper, TRUE);
    VerticalLine(pDC, x + cx - 1, y, y + cy, kSeparatorDark);
    VerticalLine(pDC, x + cx, y, y + cy, kSeparatorLight);
}

void CWVPRibbonTheme::DrawPopupResizeGripper(CDC* pDC, CRect rc, int kind)
{
    // The face doubles as the test for the picture set: if it is missing, the whole gripper is
    // drawn by the parent theme.
    if (!DrawThemePart(this, pDC, L"POPUPBARRESIZEGRIPPERFACE", rc, 0, 1, kGripperMargins, Keyed))
    {
        CWVPOfficeTheme::DrawPopupResizeGripper(pDC, rc, kind);
        return;
    }
    // Kind 2 has its grip in the middle of the bottom edge. Other kinds have it in the bottom
    // right corner. Both grips are drawn in their own size.
    if (kind == 2)
    {
        const CSize size = PartCellSize(this, L"POPUPBARRESIZEGRIPPERHEIGHT", 1);
        DrawPartAt(this, pDC, L"POPUPBARRESIZEGRIPPERHEIGHT",
                   CPoint((rc.left + rc.right - size.cx) / 2, rc.bottom - size.cy), 0, 1, Keyed);
        return;
    }
    const CSize size = PartCellSize(this, L"POPUPBARRESIZEGRIPPERWIDTH", 1);
    DrawPartAt(this, pDC, L"POPUPBARRESIZEGRIPPERWIDTH", CPoint(rc.right - size.cx, rc.bottom - size.cy), 0, 1, Keyed);
}

void CWVPRibbonTheme::FillMenuLabel(CDC* pDC, CRect rc)
{
    pDC->FillSolidRect(rc, GetColor(wvpColorLabelBack));
    // Replaces the bottom pixel row of the label's fill, so the label does not grow.
    HorizontalLine(pDC, rc.left, rc.bottom - 1, rc.right, kSeparatorDark);
}

void CWVPRibbonTheme::DrawMenuSplitItem(CDC* pDC, CWVPControl* pControl)
{
    // Both pictures are needed before either is drawn, so an item does not mix this look with the
    // parent theme's.
    if (!LoadImage(L"MENUSPLITITEM") || !LoadImage(L"MENUSPLITDROPDOWN"))
    {
        CWVPOffice2007Theme::DrawMenuSplitItem(pDC, pControl);
        return;
    }
    const CRect rc = pControl->GetRect();
    const BOOL enabled = pControl->GetEnabled() != 0;
    const int selected = pControl->GetSelected();
    const BOOL popuped = pControl->GetPopuped();
    const int x = rc.right - m_nPopupSplitArrowWidth;
    // The width must exceed 33, so an item of exactly 33 pixels shows the arrow part alone, as
    // does a disabled item.
    if (enabled && rc.Width() > kSplitItemLeast)
    {
        // Cell 2 marks the text half as the active one, by mouse or by keyboard with the popup
        // closed. Cell 1 is the companion look while the selection is elsewhere on the item, for
        // example on the arrow half.
        const int state = !selected ? 0
                          : selected == kSelectedFirstHalf || (CWVPControl::IsKeyboardSelection(selected) && !popuped)
                              ? 2
                              : 1;
        DrawRibbonPart(pDC, L"MENUSPLITITEM", CRect(rc.left, rc.top, x, rc.bottom), state, 3, kControlsSmallMargins,
                       TRUE);
    }
    // An open popup changes the arrow only while the item is also selected and enabled; otherwise
    // the resting cell is used.
    const int arrow = selected && enabled ? (popuped ? 2 : 1) : 0;
    DrawRibbonPart(pDC, L"MENUSPLITDROPDOWN", CRect(x, rc.top, rc.right, rc.bottom), arrow, 3, kControlsNoMargins,
                   TRUE);
}

void CWVPRibbonTheme::DrawMenuPopupGlyph(CDC* pDC, CWVPControl* pControl)
{
    const CSize size = PartCellSize(this, L"MENUPOPUPGLYPH", 2);
    if (size.cx == 0)
    {
        CWVPOffice2007Theme::DrawMenuPopupGlyph(pDC, pControl);
        return;
    }
    const CRect rc = pControl->GetRect();
    // The glyph is centred vertically by its own height: in an item 22 pixels high, a glyph of 8
    // starts 7 pixels below the top.
    DrawPartAt(this, pDC, L"MENUPOPUPGLYPH", CPoint(rc.right - kMenuGlyphInset, rc.top + (rc.Height() - size.cy) / 2),
               pControl->GetEnabled() ? 0 : 1, 2, Keyed);
}

// ---- Marks and glyphs ----

CSize CWVPRibbonTheme::DrawControlCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                               int checked, BOOL bEnabled)
{
    if (bDraw)
    {
        int state = !bEnabled ? 3 : bSelected && bPressed ? 2 : bSelected ? 1 : 0;
        // Twelve cells in three blocks of four: unchecked from 0, checked from 4 and the value 2
        // from 8. A hot box with the value 2 takes cell 1 + 8 = 9.
        state += checked == 2 ? 8 : checked ? 4 : 0;
        if (!DrawRibbonPart(pDC, L"TOOLBARBUTTONCHECKBOX", rc, state, 12, kControlsNoMargins, FALSE))
            CWVPOffice2003Theme::DrawControlCheckBoxMark(pDC, rc, bDraw, bSelected, bPressed, checked, bEnabled);
    }
    // Returned whether or not anything was drawn, so layout and drawing agree on the size.
    return CSize(kCheckSize, kCheckSize);
}

CSize CWVPRibbonTheme::DrawControlRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                                  int checked, BOOL bEnabled)
{
    if (bDraw)
    {
        // Two blocks of four cells; any nonzero checked value selects the second one. A pressed,
        // checked button takes cell 2 + 4 = 6.
        const int state = (!bEnabled ? 3 : bSelected && bPressed ? 2 : bSelected ? 1 : 0) + (checked ? 4 : 0);
        if (!DrawRibbonPart(pDC, L"TOOLBARBUTTONRADIOBUTTON", rc, state, 8, kControlsNoMargins, FALSE))
            CWVPOffice2003Theme::DrawControlRadioButtonMark(pDC, rc, bDraw, bSelected, bPressed, checked, bEnabled);
    }
    return CSize(kCheckSize, kCheckSize);
}

// Popup items hand their marks over with the colour of their state: the disabled ones with the
// disabled mark colour (or the disabled popup text colour).
void CWVPRibbonTheme::DrawCheckMark(CDC* pDC, CRect rc, COLORREF clr)
{
    // The colour works only as a signal for choosing the cell and is not used to paint the
    // picture. It is passed on as a real colour just when the picture is missing.
    const BOOL disabled = clr == GetColor(wvpColorDisabled) || clr == GetColor(wvpColorPopupDisabledText);
    if (!DrawCentredPart(pDC, L"MENUCHECKEDITEMMARK", rc, disabled ? 1 : 0, 4))
        CWVPOffice2007Theme::DrawCheckMark(pDC, rc, clr);
}

void CWVPRibbonTheme::DrawRadioMark(CDC* pDC, CRect rc, COLORREF clr)
{
    const BOOL disabled = clr == GetColor(wvpColorDisabled) || clr == GetColor(wvpColorPopupDisabledText);
    // Shares the picture of the check mark: cells 0 and 1 are the check mark, 2 and 3 the radio
    // mark, each enabled and then disabled.
    if (!DrawCentredPart(pDC, L"MENUCHECKEDITEMMARK", rc, disabled ? 3 : 2, 4))
        CWVPOffice2007Theme::DrawRadioMark(pDC, rc, clr);
}

void CWVPRibbonTheme::DrawDropDownGlyph(CDC* pDC, CWVPControl* pControl, CPoint pt, BOOL bSelected, BOOL bPopuped,
                                        BOOL bEnabled, BOOL bSideways)
{
    // The picture has no sideways form, so sideways glyphs are left to the parent theme even when
    // it is present.
    if (bSideways || !LoadImage(L"TOOLBARBUTTONDROPDOWNGLYPH"))
    {
        CWVPOffice2007Theme::DrawDropDownGlyph(pDC, pControl, pt, bSelected, bPopuped, bEnabled, bSideways);
        return;
    }
    const int state = !bEnabled ? 3 : bSelected ? 1 : 0;
    // A box of 5 by 4 pixels around the point: for (100, 11) it covers 98 to 103 and 9 to 13. The
    // open state does not affect the cell chosen.
    DrawThemePart(this, pDC, L"TOOLBARBUTTONDROPDOWNGLYPH", CRect(pt.x - 2, pt.y - 2, pt.x + 3, pt.y + 2), state, 4,
                  kControlsNoMargins, KeyToAlpha, IsOverGlass(pControl));
}

// ---- Keyboard tips ----

void CWVPRibbonTheme::DrawKeyboardTip(CDC* pDC, CWVPCommandBarKeyboardTip* pTip, BOOL bRegionOnly)
{
    if (!pTip)
        return;
    // The region pass needs no device context, so it comes before the check for one; a caller may
    // pass null here.
    if (bRegionOnly)
    {
        SetCutCornerRegion(pTip);
        return;
    }
    if (!pDC)
        return;
    CRect rc;
    ::GetClientRect(pTip->GetSafeHwnd(), &rc);
    CWVPOffice2007Images* images = CWVPOffice2007Images::Instance();
    // Colours the set lacks keep the standard tooltip colours.
    auto color = [this](LPCWSTR key, int standard) { return ImageColorOr(L"Window", key, GetColor(standard)); };
    WVPDrawHelpers()->FillGradient(pDC, rc, color(L"TooltipLight", COLOR_INFOBK), color(L"TooltipDark", COLOR_INFOBK),
                                   FALSE);
    CWVPOffice2007Image* frame = images ? images->LoadFile(L"TOOLTIPFRAME") : nullptr;
    // The frame is laid over the gradient with magenta left out, so it must come after the fill.
    // Without the picture a plain one-pixel border takes its place.
    if (frame)
        PutPart(pDC, frame, rc, frame->GetSource(0, 1), CRect(3, 3, 3, 3), Keyed);
    else
    {
        const COLORREF border = color(L"TooltipBorder", COLOR_INFOTEXT);
        pDC->Draw3dRect(rc, border, border);
    }
    pDC->SetBkMode(TRANSPARENT);
    // The guard sets the font and the text colour together, so it must live until the text is
    // drawn. A disabled tip differs in its text colour only.
    CWVPFontDC font(pDC, &m_fontStatus, GetColor(pTip->IsEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    pDC->DrawText(pTip->GetTipText(), rc, kTipFormat);
}

// ---- The status bar ----

void CWVPRibbonTheme::FillStatusBar(CDC* pDC, CWVPStatusBar* pBar)
{
    CWVPOffice2007Image* light = LoadImage(L"STATUSBARLIGHT");
    CWVPOffice2007Image* divider = LoadImage(L"STATUSBARDEVIDER");
    CWVPOffice2007Image* dark = LoadImage(L"STATUSBARDARK");
    // All three pieces are required, since together they must cover the bar from end to end.
    if (!light || !divider || !dark)
    {
        CWVPOffice2007Theme::FillStatusBar(pDC, pBar);
        return;
    }
    CRect rc;
    pBar->GetClientRect(&rc);
    // The divider lies before the first visible pane after the divider pane.
    int x = rc.Width() - 2 * ::GetSystemMetrics(SM_CXBORDER) - ::GetSystemMetrics(SM_CXVSCROLL);
    const int count = pBar->GetPaneCount();
    // The search starts one after the divider pane, held within the list. With three panes and
    // divider index 2 it starts at pane 2 itself; with index -1 it starts at the first pane. An
    // empty bar skips the loop, and the position computed from the bar's width stays.
    for (int i = std::min(count - 1, pBar->GetRibbonDividerIndex() + 1); i >= 0 && i < count; ++i)
    {
        CWVPStatusBarPane* pane = pBar->GetPane(i);
        if (pane && pane->IsVisible())
        {
            // The first visible pane found sets the split. With its left edge at 400, x is 397 and
            // the light part ends at 394.
            x = pane->GetRect().left - 3;
            break;
        }
    }
    const int lightRight = rc.left + x - 3;
    // The divider keeps its picture's width, and the dark part begins exactly where it ends, so
    // the three pieces join without a gap.
    const int dividerRight = lightRight + divider->GetWidth();
    PutPart(pDC, light, CRect(rc.left, rc.top, lightRight, rc.bottom), light->GetSource(), kControlsNoMargins, Opaque);
    PutPart(pDC, divider, CRect(lightRight, rc.top, dividerRight, rc.bottom), divider->GetSource(), kControlsNoMargins,
            Opaque);
    PutPart(pDC, dark, CRect(dividerRight, rc.top, rc.right, rc.bottom), dark->GetSource(), kControlsNoMargins, Opaque);
}

void CWVPRibbonTheme::DrawStatusBarPaneBorder(CDC* pDC, CRect rc, CWVPStatusBarPane* pPane, BOOL bGripperPane)
{
    CWVPStatusBar* bar = pPane ? pPane->GetStatusBar() : nullptr;
    if (!LoadImage(L"STATUSBARSEPARATOR"))
    {
        CWVPOffice2007Theme::DrawStatusBarPaneBorder(pDC, rc, pPane, bGripperPane);
        return;
    }
    // Panes before the divider pane get a separator in their last two pixels, reaching two pixels
    // above the pane. For the divider pane and those after it nothing is drawn, and the parent
    // theme's border does not appear either.
    if (bar && pPane->GetIndex() < bar->GetRibbonDividerIndex())
        DrawRibbonPart(pDC, L"STATUSBARSEPARATOR", CRect(rc.right - 2, rc.top - 2, rc.right, rc.bottom), 0, 1,
                       kStatusSeparatorMargins, FALSE);
}

void CWVPRibbonTheme::DrawStatusBarPaneSeparator(CDC* pDC, CRect rc, CWVPStatusBarPane* pPane)
{
    CWVPStatusBar* bar = pPane ? pPane->GetStatusBar() : nullptr;
    if (!LoadImage(L"STATUSBARSEPARATOR"))
    {
        CWVPOffice2007Theme::DrawStatusBarPaneSeparator(pDC, rc, pPane);
        return;
    }
    // Here the line lies in the two pixels left of the rectangle, and the divider pane itself is
    // included, unlike in DrawStatusBarPaneBorder.
    if (bar && pPane->GetIndex() <= bar->GetRibbonDividerIndex())
        DrawRibbonPart(pDC, L"STATUSBARSEPARATOR", CRect(rc.left - 2, rc.top - 2, rc.left, rc.bottom), 0, 1,
                       kStatusSeparatorMargins, FALSE);
}

void CWVPRibbonTheme::DrawStatusBarGripper(CDC* pDC, CRect rcClient)
{
    const CSize size = PartCellSize(this, L"STATUSBARGRIPPER", 1);
    if (size.cx == 0)
    {
        CWVPOffice2007Theme::DrawStatusBarGripper(pDC, rcClient);
        return;
    }
    // Placed by its own size in the bottom right corner, four pixels above the lower edge.
    DrawPartAt(this, pDC, L"STATUSBARGRIPPER",
               CPoint(rcClient.right - size.cx, rcClient.bottom - kGripperRise - size.cy), 0, 1, Keyed);
}

int CWVPRibbonTheme::DrawStatusBarSwitchPane(CDC* pDC, CRect rc, CWVPStatusBarSwitchPane* pPane)
{
    const int count = pPane->GetSwitchCount();
    // A null device context asks for the width only. Each switch gets its nWidth stored and the
    // sum is returned: three switches give 19 + 18 + 19 = 56, a single one gives 19. A drawing
    // call returns 0 instead.
    if (!pDC)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
        {
            WVPStatusBarSwitch* item = pPane->GetSwitch(i);
            item->nWidth = i == 0 || i == count - 1 ? kEndSwitchWidth : kMiddleSwitchWidth;
            total += item->nWidth;
        }
        return total;
    }
    CWVPOffice2007Image* image = LoadImage(L"STATUSBARSWITCHES");
    if (!image)
        return CWVPOffice2007Theme::DrawStatusBarSwitchPane(pDC, rc, pPane);
    image->m_bFlipForRightToLeft = TRUE;
    CWVPStatusBar* bar = pPane->GetStatusBar();
    const BOOL rightToLeft = bar && (bar->GetExStyle() & WS_EX_LAYOUTRTL);
    const BOOL enabled = pPane->IsEnabled();
    // The switches are placed before the loop, which draws each one into its rcSwitch.
    pPane->PlaceSwitches(rc);
    for (int i = 0; i < count; ++i)
    {
        WVPStatusBarSwitch* item = pPane->GetSwitch(i);
        // The first matching state wins: disabled hides all others, pressed beats checked, and
        // checked with highlight has a cell of its own.
        const int state = !enabled                               ? 5
                          : item->bPressed                       ? 2
                          : item->bChecked && item->bHighlighted ? 4
                          : item->bChecked                       ? 3
                          : item->bHighlighted                   ? 1
                                                                 : 0;
        // Each state row holds four columns: left end, middle, right end and a lone switch.
        int column = count == 1 ? 3 : i == 0 ? 0 : i == count - 1 ? 2 : 1;
        // The flipped picture has its columns in reverse order, so 0, 1, 2 and 3 become 3, 2, 1
        // and 0.
        if (rightToLeft)
            column = 3 - column;
        CRect src = image->GetSource(state, 6);
        // The state picks the row of the picture and the column is then cut from it: in a row 72
        // pixels wide, column 2 covers 36 to 54.
        const int cell = src.Width() / 4;
        src.left += cell * column;
        src.right = src.left + cell;
        PutPart(pDC, image, item->rcSwitch, src, kControlsSmallMargins, Keyed);
        // Drawn after the switch's face, so that the icon lies on top of it.
        pPane->DrawSwitchIcon(pDC, *item);
    }
    return 0;
}
