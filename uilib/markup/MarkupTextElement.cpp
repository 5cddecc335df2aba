/*
 * Registers the inherited text formatting properties and gives typed access to some of them. The
 * values live in the property system: the setters store local values on one element, while the
 * brush getters read the value in effect, which may come from further up the logical tree.
 * RegisterProperties has to run before any of the accessors, since they all go through the static
 * property pointers it fills in. The flags given there decide whether a change leads to new
 * measuring or just to new drawing.
 */
#include "uilib/markup/MarkupTextElement.h"

#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupContext.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"

CWVPMarkupBrush* CWVPMarkupTextElement::GetBackground(const CWVPMarkupObject* element)
{
    // Null for a null element, for an unset property and for a value that is not a brush. Text
    // decoration drawing relies on the first case, as it passes in the result of a lookup
    // unchecked.
    return element ? MarkupCast<CWVPMarkupBrush>(element->GetValue(s_pBackgroundProperty)) : nullptr;
}

CWVPMarkupBrush* CWVPMarkupTextElement::GetForeground(const CWVPMarkupObject* element)
{
    return element ? MarkupCast<CWVPMarkupBrush>(element->GetValue(s_pForegroundProperty)) : nullptr;
}

void CWVPMarkupTextElement::SetFontWeight(int weight)
{
    SetValue(s_pFontWeightProperty, CWVPMarkupEnum::CreateValue(weight));
}

void CWVPMarkupTextElement::SetFontStyle(int style)
{
    SetValue(s_pFontStyleProperty, CWVPMarkupEnum::CreateValue(style));
}

void CWVPMarkupTextElement::SetTextDecorations(int decorations)
{
    SetValue(s_pTextDecorationsProperty, CWVPMarkupEnum::CreateValue(decorations));
}

namespace
{
typedef CWVPMarkupDependencyProperty Property;
} // namespace

IMPLEMENT_MARKUP_TYPE(CWVPMarkupTextElement, kTypeTextElement)
Property* CWVPMarkupTextElement::s_pBackgroundProperty;
Property* CWVPMarkupTextElement::s_pForegroundProperty;
Property* CWVPMarkupTextElement::s_pFontSizeProperty;
Property* CWVPMarkupTextElement::s_pFontWeightProperty;
Property* CWVPMarkupTextElement::s_pFontFamilyProperty;
Property* CWVPMarkupTextElement::s_pFontStyleProperty;
Property* CWVPMarkupTextElement::s_pTextDecorationsProperty;
Property* CWVPMarkupTextElement::s_pFontQualityProperty;

void CWVPMarkupTextElement::RegisterProperties()
{
    CWVPMarkupType* t = Type();
    // Both sets of flags inherit, so a value set on a container reaches the text below it. They
    // differ in what a change costs: a redraw, or a new measurement as well.
    const DWORD render = MetadataInherits | MetadataAffectsRender;
    const DWORD measure = MetadataInherits | MetadataAffectsMeasure;
    s_pBackgroundProperty = Property::RegisterAttached(L"Background", CWVPMarkupBrush::Type(), t,
                                                       new CWVPMarkupPropertyMetadata(nullptr, render));
    s_pForegroundProperty = Property::RegisterAttached(L"Foreground", CWVPMarkupBrush::Type(), t,
                                                       new CWVPMarkupPropertyMetadata(nullptr, render));
    // Null defaults mean that nothing is set; the code that reads a property chooses the fallback.
    s_pFontSizeProperty = Property::RegisterAttached(L"FontSize", CWVPMarkupInt::Type(), t,
                                                     new CWVPMarkupPropertyMetadata(nullptr, measure));
    s_pFontWeightProperty =
        Property::RegisterAttached(L"FontWeight", CWVPMarkupEnum::Type(), t,
                                   new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertFontWeight, measure));
    s_pFontFamilyProperty = Property::RegisterAttached(L"FontFamily", CWVPMarkupString::Type(), t,
                                                       new CWVPMarkupPropertyMetadata(nullptr, measure));
    s_pFontStyleProperty =
        Property::RegisterAttached(L"FontStyle", CWVPMarkupEnum::Type(), t,
                                   new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertFontStyle, measure));
    // A decoration is a bar drawn over text that is already laid out, so it cannot change a size
    // and a redraw is enough.
    s_pTextDecorationsProperty =
        Property::RegisterAttached(L"TextDecorations", CWVPMarkupEnum::Type(), t,
                                   new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertTextDecorations, render));
    s_pFontQualityProperty =
        Property::RegisterAttached(L"FontQuality", CWVPMarkupEnum::Type(), t,
                                   new CWVPMarkupPropertyMetadata(nullptr, MarkupConvertFontQuality, render));
}
