/*
 * Turns a left-button press and release on a span into the Click event borrowed from the button
 * base class, and builds the default style that gives the span its look. The press handler sets
 * m_bPressed; the release handler calls OnClick only if it finds that flag set. RegisterProperties
 * must have run before a click can use the event on this type.
 */
#include "uilib/markup/MarkupHyperlink.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

CWVPMarkupHyperlink::CWVPMarkupHyperlink() : m_bPressed(FALSE)
{
}

void CWVPMarkupHyperlink::OnMouseLeftButtonDown(CWVPMarkupMouseEventArgs* args)
{
    m_bPressed = TRUE;
    if (args)
        args->m_bHandled = TRUE;
}

void CWVPMarkupHyperlink::OnMouseLeftButtonUp(CWVPMarkupMouseEventArgs* args)
{
    // A release with no earlier press here is left unhandled, so it raises no Click.
    if (!m_bPressed)
        return;
    // Cleared before OnClick, so a release arriving while a Click handler runs cannot raise a
    // second Click.
    m_bPressed = FALSE;
    OnClick();
    if (args)
        args->m_bHandled = TRUE;
}

void CWVPMarkupHyperlink::OnClick()
{
    CWVPMarkupRoutedEventArgs args(CWVPMarkupButtonBase::s_pClickEvent, this);
    RaiseEvent(&args);
}

namespace
{
const COLORREF kLinkColor = RGB(0, 0, 255);
const COLORREF kLinkHotColor = RGB(255, 0, 0);
const int kHandCursor = 32649;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupHyperlink, kTypeHyperlink)

void CWVPMarkupHyperlink::RegisterProperties()
{
    // These types come first because their static event and property pointers are used below.
    CWVPMarkupStyle::Type()->EnsureRegistered();
    CWVPMarkupButtonBase::Type()->EnsureRegistered();
    CWVPMarkupSolidColorBrush::Type()->EnsureRegistered();
    CWVPMarkupButtonBase::s_pClickEvent->AddOwner(Type());

    CWVPMarkupStyle* style = new CWVPMarkupStyle();
    style->AddSetter(new CWVPMarkupSetter(s_pTextDecorationsProperty, CWVPMarkupEnum::CreateValue(1)));
    style->AddSetter(new CWVPMarkupSetter(s_pForegroundProperty, new CWVPMarkupSolidColorBrush(kLinkColor)));
    style->AddSetter(new CWVPMarkupSetter(s_pCursorProperty, new CWVPMarkupInt(kHandCursor)));
    // While IsMouseOver is true, this trigger's foreground replaces the blue set above.
    CWVPMarkupTrigger* trigger = new CWVPMarkupTrigger(s_pIsMouseOverProperty, CWVPMarkupBool::CreateTrueValue());
    CWVPMarkupSetterColection* setters = new CWVPMarkupSetterColection();
    setters->Add(new CWVPMarkupSetter(s_pForegroundProperty, new CWVPMarkupSolidColorBrush(kLinkHotColor)));
    trigger->SetValue(CWVPMarkupTrigger::s_pSettersProperty, setters);
    CWVPMarkupTriggerCollection* triggers = new CWVPMarkupTriggerCollection();
    triggers->Add(trigger);
    style->SetValue(CWVPMarkupStyle::s_pTriggersProperty, triggers);
    Type()->SetDefaultStyle(style);
}
