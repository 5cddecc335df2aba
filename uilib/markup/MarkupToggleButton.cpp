/*
 * Implements a button with a check state and a square glyph to the left of its content. A click
 * runs OnToggle, which only sets the IsChecked property; the property's change callback then picks
 * the matching On method, and that raises the routed event. Setting the property by other means
 * takes the same path, so the events follow the state and not the click. Measuring and arranging
 * reserve a strip for the glyph, which RenderGlyph draws with the visual style or, without one, as
 * a classic frame control.
 */
#include "uilib/markup/MarkupToggleButton.h"

#include <algorithm>

#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupLayoutMath.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

namespace
{
// The glyph is a square of this size; the content starts this far from the left edge.
const int kGlyphSize = 13;
// Rounded down from half of 13; the box adds the remaining 7 below the middle.
const int kGlyphHalf = 6;
// Leaves a gap of 3 between the 13 wide glyph and the content.
const int kContentIndent = 16;
// The focus rectangle starts here, around the content only.
const int kFocusLeft = 15;
// Visual-style states of the glyph before the checked offset.
const int kToggleStateNormal = 1;
const int kToggleStateHot = 2;
const int kToggleStatePressed = 3;
const int kToggleStateDisabled = 4;

// Runs for each change of IsChecked and turns the new value into one of three events. The argument
// records live on the stack, so handlers must not keep them after the call.
void OnIsCheckedChanged(CWVPMarkupObject* object, CWVPMarkupPropertyChangedEventArgs* args)
{
    CWVPMarkupToggleButton* button = MarkupCast<CWVPMarkupToggleButton>(object);
    if (!button)
        return;
    // A null new value counts as unchecked. A value that is neither checked nor unchecked is
    // reported as indeterminate.
    int state = CWVPMarkupEnum::ValueOf(args->m_pNewValue, CWVPMarkupToggleButton::stateUnchecked);
    if (state == CWVPMarkupToggleButton::stateChecked)
    {
        CWVPMarkupRoutedEventArgs record(CWVPMarkupToggleButton::s_pCheckedEvent, button);
        button->OnChecked(&record);
    }
    else if (state != CWVPMarkupToggleButton::stateUnchecked)
    {
        CWVPMarkupRoutedEventArgs record(CWVPMarkupToggleButton::s_pIndeterminateEvent, button);
        button->OnIndeterminate(&record);
    }
    else
    {
        CWVPMarkupRoutedEventArgs record(CWVPMarkupToggleButton::s_pUncheckedEvent, button);
        button->OnUnchecked(&record);
    }
}
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupToggleButton, kTypeToggleButton)
CWVPMarkupRoutedEvent* CWVPMarkupToggleButton::s_pCheckedEvent;
CWVPMarkupRoutedEvent* CWVPMarkupToggleButton::s_pUncheckedEvent;
CWVPMarkupRoutedEvent* CWVPMarkupToggleButton::s_pIndeterminateEvent;
CWVPMarkupDependencyProperty* CWVPMarkupToggleButton::s_pIsCheckedProperty;
CWVPMarkupDependencyProperty* CWVPMarkupToggleButton::s_pIsThreeStateProperty;

void CWVPMarkupToggleButton::RegisterProperties()
{
    CWVPMarkupType* t = Type();
    s_pCheckedEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"Checked", 1, t);
    s_pUncheckedEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"Unchecked", 1, t);
    s_pIndeterminateEvent = CWVPMarkupRoutedEvent::RegisterRoutedEvent(L"Indeterminate", 1, t);
    s_pIsCheckedProperty = CWVPMarkupDependencyProperty::Register(
        L"IsChecked", CWVPMarkupEnum::Type(), t,
        new CWVPMarkupPropertyMetadata(CWVPMarkupEnum::CreateValue(stateUnchecked), MarkupConvertIsChecked,
                                       OnIsCheckedChanged, MetadataAffectsRender));
    s_pIsThreeStateProperty = CWVPMarkupDependencyProperty::Register(
        L"IsThreeState", CWVPMarkupBool::Type(), t,
        new CWVPMarkupPropertyMetadata(CWVPMarkupBool::CreateFalseValue(), MetadataAffectsRender));
}

int CWVPMarkupToggleButton::GetCheckState() const
{
    return CWVPMarkupEnum::ValueOf(GetValue(s_pIsCheckedProperty), stateUnchecked);
}

// Raises no event itself; the change callback registered with the property does so.
void CWVPMarkupToggleButton::SetCheckState(int state)
{
    SetValue(s_pIsCheckedProperty, CWVPMarkupEnum::CreateValue(state));
}

BOOL CWVPMarkupToggleButton::IsThreeState() const
{
    return CWVPMarkupBool::ValueOf(GetValue(s_pIsThreeStateProperty), FALSE);
}

void CWVPMarkupToggleButton::OnClick()
{
    // The state changes before the base class handles the click, so code run from there already
    // sees the new state.
    OnToggle();
    CWVPMarkupButtonBase::OnClick();
}

// With three states the cycle is unchecked, checked, indeterminate, unchecked. IsThreeState
// matters only when leaving checked, so an indeterminate state set in code still goes to unchecked
// on a two-state button.
void CWVPMarkupToggleButton::OnToggle()
{
    int state = GetCheckState();
    if (state == stateChecked)
        SetCheckState(IsThreeState() ? stateIndeterminate : stateUnchecked);
    else
        SetCheckState(state == stateIndeterminate ? stateUnchecked : stateChecked);
}

void CWVPMarkupToggleButton::OnChecked(CWVPMarkupRoutedEventArgs* args)
{
    RaiseEvent(args);
}

void CWVPMarkupToggleButton::OnUnchecked(CWVPMarkupRoutedEventArgs* args)
{
    RaiseEvent(args);
}

void CWVPMarkupToggleButton::OnIndeterminate(CWVPMarkupRoutedEventArgs* args)
{
    RaiseEvent(args);
}

SIZE CWVPMarkupToggleButton::MeasureOverride(CWVPMarkupDrawingContext* dc, int W, int H)
{
    OpenTheme();
    SIZE padding = GetPaddingSums();
    int extraWidth = MarkupAddSize(padding.cx, kContentIndent);
    CWVPMarkupUIElement* content = GetContent();
    // Without content the button still asks for the glyph strip and at least the glyph's height.
    if (!content)
        return {extraWidth, (std::max)(padding.cy, kGlyphSize)};
    // The content gets what is left beside the strip and the padding, never below 0. With a
    // horizontal padding sum of 8 and W of 100 it gets 100 - 24 = 76, and a content width of 50
    // makes the button ask for 74.
    content->Measure(dc, (std::max)(MarkupSubtractSize(W, extraWidth), 0),
                     (std::max)(MarkupSubtractSize(H, padding.cy), 0));
    SIZE desired = content->GetDesiredSize();
    return {MarkupAddSize(desired.cx, extraWidth), (std::max)(MarkupAddSize(desired.cy, padding.cy), kGlyphSize)};
}

SIZE CWVPMarkupToggleButton::ArrangeOverride(int W, int H)
{
    if (CWVPMarkupUIElement* content = GetContent())
    {
        RECT r = CWVPMarkupThickness::DeflateRect({0, 0, W, H}, GetPadding());
        // The left edge stops at the right one, so a button narrower than the indent gives its
        // content zero width and not a negative one.
        r.left = (std::min)(MarkupAddSize(r.left, kContentIndent), (int)r.right);
        content->Arrange(r);
    }
    return {W, H};
}

// Draws the glyph for a derived button, which supplies the theme part and the check state in two
// forms: checkedState as an offset for the visual style, frameFlags for the classic control.
void CWVPMarkupToggleButton::RenderGlyph(CWVPMarkupDrawingContext* dc, int part, int checkedState, UINT frameFlags)
{
    int middle = m_szRender.cy / 2;
    // Centred vertically: a height of 20 puts the middle at 10 and the box from 4 to 17.
    RECT box = {0, middle - kGlyphHalf, kGlyphSize, middle + kGlyphSize - kGlyphHalf};
    BOOL pressed = IsPressed(), enabled = IsEnabled();
    if (IsThemeUsable())
    {
        // Disabled wins over pressed, and pressed over hot. checkedState then moves the result to
        // the group of states for the current check mark.
        int state = !enabled        ? kToggleStateDisabled
                    : pressed       ? kToggleStatePressed
                    : IsMouseOver() ? kToggleStateHot
                                    : kToggleStateNormal;
        Theme().DrawThemeBackground(dc->GetDC(), part, state + checkedState, &box, nullptr);
        return;
    }
    // The classic control has flags for pressed and disabled here but none for the mouse being
    // over it.
    if (pressed)
        frameFlags |= DFCS_PUSHED;
    if (!enabled)
        frameFlags |= DFCS_INACTIVE;
    ::DrawFrameControl(dc->GetDC(), &box, DFC_BUTTON, frameFlags);
}

void CWVPMarkupToggleButton::OnRenderFocusVisual(CWVPMarkupDrawingContext* dc)
{
    // Without content there is nothing to frame, so no focus cue is drawn.
    if (GetContent())
        DrawFocusCue(dc, {kFocusLeft, 0, m_szRender.cx, m_szRender.cy});
}
