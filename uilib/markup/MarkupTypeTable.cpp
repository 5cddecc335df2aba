// The type table of the markup language: every markup class as a type record, created in one
// function in table order on first use and released by the exit sequence.
#include <new>

#include "platform/mfc/ExitSequence.h"
#include "uilib/markup/MarkupBrush.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupCollection.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupElements.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupType.h"
#include "uilib/markup/MarkupValues.h"

namespace
{
// Every type but the type record makes its objects with the default constructor.
template <class T> CWVPMarkupObject* Create()
{
    // Each instantiation is a plain function without parameters, so its address fits
    // PFNMARKUPCREATE in the table. The parentheses value-initialize: a class without a
    // constructor of its own starts zeroed.
    return new T();
}

// The type record stands for itself: a conversion to a type reads only the text.
CWVPMarkupObject* CreateType()
{
    // No new record is made here, since its constructor would enter a second one into the
    // registry's list. The shared record is returned instead, and a null from Type() is passed on
    // as it is.
    CWVPMarkupType* type = CWVPMarkupType::Type();
    // The extra reference belongs to the caller, who can release the result like a newly created
    // object without using up the reference the registry drops at exit.
    if (type)
        type->AddRef();
    return type;
}

// One line of kTypeRows, whose columns initialize the fields by position. CreateTypes hands them
// in the same order to the CWVPMarkupType constructor, which stores the pointers as they are, so
// the texts must live as long as the records; literals do.
struct TypeRow
{
    // Null for a class that markup cannot name: the constructor then adds no tag entry and
    // FindTypeByTag never finds it, though the list of all types still holds it.
    // CWVPMarkupButtonBase is such a class, while CWVPMarkupButton, derived from it, has the tag
    // Button.
    LPCWSTR tag;
    LPCWSTR className;
    PFNMARKUPCREATE create;
    // A function rather than a record, because the base may stand further down: CWVPMarkupVisual
    // is row 16 and its base CWVPMarkupInputElement row 18, not yet constructed when row 16 is. It
    // is called only when GetBaseType is. Null ends the chain, and only CWVPMarkupObject has it.
    PFNMARKUPBASETYPE baseType;
    // Run at most once per type by EnsureRegistered, after the callback of the base type.
    PFNMARKUPREGISTER registerProperties;
};

// clang-format off
const TypeRow kTypeRows[kMarkupTypeCount] = {
    {nullptr, L"CWVPMarkupDependencyProperty", Create<CWVPMarkupDependencyProperty>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupType", CreateType, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupObject", Create<CWVPMarkupObject>, nullptr, &CWVPMarkupObject::RegisterProperties},
    {nullptr, L"CWVPMarkupThickness", Create<CWVPMarkupThickness>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupInt", Create<CWVPMarkupInt>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupDouble", Create<CWVPMarkupDouble>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupEnum", Create<CWVPMarkupEnum>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupBool", Create<CWVPMarkupBool>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {L"Color", L"CWVPMarkupColor", Create<CWVPMarkupColor>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupString", Create<CWVPMarkupString>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupCollection", Create<CWVPMarkupCollection>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupBrush", Create<CWVPMarkupBrush>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {L"SolidColorBrush", L"CWVPMarkupSolidColorBrush", Create<CWVPMarkupSolidColorBrush>, &CWVPMarkupBrush::Type, &CWVPMarkupSolidColorBrush::RegisterProperties},
    {nullptr, L"CWVPMarkupPoint", Create<CWVPMarkupPoint>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {L"GradientStop", L"CWVPMarkupGradientStop", Create<CWVPMarkupGradientStop>, &CWVPMarkupObject::Type, &CWVPMarkupGradientStop::RegisterProperties},
    {L"LinearGradientBrush", L"CWVPMarkupLinearGradientBrush", Create<CWVPMarkupLinearGradientBrush>, &CWVPMarkupBrush::Type, &CWVPMarkupLinearGradientBrush::RegisterProperties},
    {nullptr, L"CWVPMarkupVisual", Create<CWVPMarkupVisual>, &CWVPMarkupInputElement::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupUIElement", Create<CWVPMarkupUIElement>, &CWVPMarkupVisual::Type, &CWVPMarkupUIElement::RegisterProperties},
    {nullptr, L"CWVPMarkupInputElement", Create<CWVPMarkupInputElement>, &CWVPMarkupObject::Type, &CWVPMarkupInputElement::RegisterProperties},
    {nullptr, L"CWVPMarkupResourceDictionary", Create<CWVPMarkupResourceDictionary>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {L"Setter", L"CWVPMarkupSetter", Create<CWVPMarkupSetter>, &CWVPMarkupObject::Type, &CWVPMarkupSetter::RegisterProperties},
    {nullptr, L"CWVPMarkupSetterColection", Create<CWVPMarkupSetterColection>, &CWVPMarkupCollection::Type, &CWVPMarkupType::RegisterNothing},
    {L"Style", L"CWVPMarkupStyle", Create<CWVPMarkupStyle>, &CWVPMarkupObject::Type, &CWVPMarkupStyle::RegisterProperties},
    {L"Trigger", L"CWVPMarkupTrigger", Create<CWVPMarkupTrigger>, &CWVPMarkupObject::Type, &CWVPMarkupTrigger::RegisterProperties},
    {nullptr, L"CWVPMarkupTriggerCollection", Create<CWVPMarkupTriggerCollection>, &CWVPMarkupCollection::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupScrollBar", Create<CWVPMarkupScrollBar>, &CWVPMarkupControl::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupScrollBarGripper", Create<CWVPMarkupScrollBarGripper>, &CWVPMarkupUIElement::Type, &CWVPMarkupType::RegisterNothing},
    {L"ScrollViewer", L"CWVPMarkupScrollViewer", Create<CWVPMarkupScrollViewer>, &CWVPMarkupContentControl::Type, &CWVPMarkupScrollViewer::RegisterProperties},
    {L"TextBlock", L"CWVPMarkupTextBlock", Create<CWVPMarkupTextBlock>, &CWVPMarkupFrameworkElement::Type, &CWVPMarkupTextBlock::RegisterProperties},
    {L"StackPanel", L"CWVPMarkupStackPanel", Create<CWVPMarkupStackPanel>, &CWVPMarkupPanel::Type, &CWVPMarkupStackPanel::RegisterProperties},
    {L"WrapPanel", L"CWVPMarkupWrapPanel", Create<CWVPMarkupWrapPanel>, &CWVPMarkupPanel::Type, &CWVPMarkupWrapPanel::RegisterProperties},
    {nullptr, L"CWVPMarkupShape", Create<CWVPMarkupShape>, &CWVPMarkupFrameworkElement::Type, &CWVPMarkupShape::RegisterProperties},
    {nullptr, L"CWVPMarkupPointCollection", Create<CWVPMarkupPointCollection>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {L"Polygon", L"CWVPMarkupPolygon", Create<CWVPMarkupPolygon>, &CWVPMarkupShape::Type, &CWVPMarkupPolygon::RegisterProperties},
    {L"Polyline", L"CWVPMarkupPolyline", Create<CWVPMarkupPolyline>, &CWVPMarkupShape::Type, &CWVPMarkupPolyline::RegisterProperties},
    {L"Rectangle", L"CWVPMarkupRectangle", Create<CWVPMarkupRectangle>, &CWVPMarkupShape::Type, &CWVPMarkupType::RegisterNothing},
    {L"Ellipse", L"CWVPMarkupEllipse", Create<CWVPMarkupEllipse>, &CWVPMarkupShape::Type, &CWVPMarkupType::RegisterNothing},
    {L"Line", L"CWVPMarkupLine", Create<CWVPMarkupLine>, &CWVPMarkupShape::Type, &CWVPMarkupLine::RegisterProperties},
    {L"Page", L"CWVPMarkupPage", Create<CWVPMarkupPage>, &CWVPMarkupFrameworkElement::Type, &CWVPMarkupType::RegisterNothing},
    {L"FrameworkContentElement", L"CWVPMarkupFrameworkContentElement", Create<CWVPMarkupFrameworkContentElement>, &CWVPMarkupInputElement::Type, &CWVPMarkupFrameworkContentElement::RegisterProperties},
    {L"TextElement", L"CWVPMarkupTextElement", Create<CWVPMarkupTextElement>, &CWVPMarkupFrameworkContentElement::Type, &CWVPMarkupTextElement::RegisterProperties},
    {nullptr, L"CWVPMarkupInline", Create<CWVPMarkupInline>, &CWVPMarkupTextElement::Type, &CWVPMarkupInline::RegisterProperties},
    {L"Run", L"CWVPMarkupRun", Create<CWVPMarkupRun>, &CWVPMarkupInline::Type, &CWVPMarkupRun::RegisterProperties},
    {L"LineBreak", L"CWVPMarkupLineBreak", Create<CWVPMarkupLineBreak>, &CWVPMarkupRun::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupInlineCollection", Create<CWVPMarkupInlineCollection>, &CWVPMarkupCollection::Type, &CWVPMarkupType::RegisterNothing},
    {L"Span", L"CWVPMarkupSpan", Create<CWVPMarkupSpan>, &CWVPMarkupInline::Type, &CWVPMarkupType::RegisterNothing},
    {L"Bold", L"CWVPMarkupBold", Create<CWVPMarkupBold>, &CWVPMarkupSpan::Type, &CWVPMarkupType::RegisterNothing},
    {L"Hyperlink", L"CWVPMarkupHyperlink", Create<CWVPMarkupHyperlink>, &CWVPMarkupSpan::Type, &CWVPMarkupHyperlink::RegisterProperties},
    {L"Italic", L"CWVPMarkupItalic", Create<CWVPMarkupItalic>, &CWVPMarkupSpan::Type, &CWVPMarkupType::RegisterNothing},
    {L"Underline", L"CWVPMarkupUnderline", Create<CWVPMarkupUnderline>, &CWVPMarkupSpan::Type, &CWVPMarkupType::RegisterNothing},
    {L"InlineUIContainer", L"CWVPMarkupInlineUIContainer", Create<CWVPMarkupInlineUIContainer>, &CWVPMarkupInline::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupButtonBase", Create<CWVPMarkupButtonBase>, &CWVPMarkupContentControl::Type, &CWVPMarkupButtonBase::RegisterProperties},
    {L"Button", L"CWVPMarkupButton", Create<CWVPMarkupButton>, &CWVPMarkupButtonBase::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupToggleButton", Create<CWVPMarkupToggleButton>, &CWVPMarkupButtonBase::Type, &CWVPMarkupToggleButton::RegisterProperties},
    {L"CheckBox", L"CWVPMarkupCheckBox", Create<CWVPMarkupCheckBox>, &CWVPMarkupToggleButton::Type, &CWVPMarkupType::RegisterNothing},
    {L"RadioButton", L"CWVPMarkupRadioButton", Create<CWVPMarkupRadioButton>, &CWVPMarkupToggleButton::Type, &CWVPMarkupType::RegisterNothing},
    {L"Control", L"CWVPMarkupControl", Create<CWVPMarkupControl>, &CWVPMarkupFrameworkElement::Type, &CWVPMarkupControl::RegisterProperties},
    {nullptr, L"CWVPMarkupContentControl", Create<CWVPMarkupContentControl>, &CWVPMarkupControl::Type, &CWVPMarkupContentControl::RegisterProperties},
    {L"Panel", L"CWVPMarkupPanel", Create<CWVPMarkupPanel>, &CWVPMarkupFrameworkElement::Type, &CWVPMarkupPanel::RegisterProperties},
    {L"Image", L"CWVPMarkupImage", Create<CWVPMarkupImage>, &CWVPMarkupFrameworkElement::Type, &CWVPMarkupImage::RegisterProperties},
    {nullptr, L"CWVPMarkupGridLength", Create<CWVPMarkupGridLength>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {L"ColumnDefinition", L"CWVPMarkupColumnDefinition", Create<CWVPMarkupColumnDefinition>, &CWVPMarkupObject::Type, &CWVPMarkupColumnDefinition::RegisterProperties},
    {L"RowDefinition", L"CWVPMarkupRowDefinition", Create<CWVPMarkupRowDefinition>, &CWVPMarkupObject::Type, &CWVPMarkupRowDefinition::RegisterProperties},
    {nullptr, L"CWVPMarkupDefinitionCollection", Create<CWVPMarkupDefinitionCollection>, &CWVPMarkupCollection::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupRowDefinitionCollection", Create<CWVPMarkupRowDefinitionCollection>, &CWVPMarkupDefinitionCollection::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupColumnDefinitionCollection", Create<CWVPMarkupColumnDefinitionCollection>, &CWVPMarkupDefinitionCollection::Type, &CWVPMarkupType::RegisterNothing},
    {L"Grid", L"CWVPMarkupGrid", Create<CWVPMarkupGrid>, &CWVPMarkupPanel::Type, &CWVPMarkupGrid::RegisterProperties},
    {L"Canvas", L"CWVPMarkupCanvas", Create<CWVPMarkupCanvas>, &CWVPMarkupPanel::Type, &CWVPMarkupCanvas::RegisterProperties},
    {L"Border", L"CWVPMarkupBorder", Create<CWVPMarkupBorder>, &CWVPMarkupFrameworkElement::Type, &CWVPMarkupBorder::RegisterProperties},
    {L"FrameworkElement", L"CWVPMarkupFrameworkElement", Create<CWVPMarkupFrameworkElement>, &CWVPMarkupUIElement::Type, &CWVPMarkupFrameworkElement::RegisterProperties},
    {nullptr, L"CWVPMarkupObjectProperty", Create<CWVPMarkupObjectProperty>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupColorKey", Create<CWVPMarkupColorKey>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {nullptr, L"CWVPMarkupBrushKey", Create<CWVPMarkupBrushKey>, &CWVPMarkupObject::Type, &CWVPMarkupType::RegisterNothing},
    {L"KeyboardNavigation", L"CWVPMarkupKeyboardNavigation", Create<CWVPMarkupKeyboardNavigation>, &CWVPMarkupObject::Type, &CWVPMarkupKeyboardNavigation::RegisterProperties},
};
// clang-format on

CWVPMarkupType* g_types[kMarkupTypeCount];
// Set once and never reset, not even by ForgetTypes: a request for a type late in the exit
// sequence gets null instead of building the table a second time.
BOOL g_typesCreated;

// g_types holds borrowed pointers, since the records belong to the registry's list. Once that list
// is released they would dangle, so they are nulled and a later MarkupTypeAt returns null, which
// callers such as CreateType test for.
void ForgetTypes(void*)
{
    for (CWVPMarkupType*& type : g_types)
        type = nullptr;
}

// Fills the table in one pass. Each constructor links its record at the head of the registry's
// list, so the list runs against the table: right afterwards GetFirstType gives the last row,
// CWVPMarkupKeyboardNavigation, and the release at exit goes from the newest record to the oldest.
void CreateTypes()
{
    // Set before the first record is built, so that a call of MarkupTypeAt from within the loop
    // would read the table as far as it is filled instead of starting the creation again. A row
    // not reached yet reads as null.
    g_typesCreated = TRUE;
    // Registered first so that it runs after the registry has released the records.
    AfxRegisterExitHandler(ForgetTypes, nullptr);
    for (int i = 0; i < kMarkupTypeCount; ++i)
    {
        // The position in kTypeRows is the index MarkupTypeAt takes, so the rows and the type
        // indices must keep the same order; a row moved alone would make one class answer with the
        // record of another.
        const TypeRow& row = kTypeRows[i];
        // If there is no memory for a record, nothrow gives null, the entry stays null and the
        // loop goes on with the next row.
        g_types[i] =
            new (std::nothrow) CWVPMarkupType(row.tag, row.className, row.create, row.baseType, row.registerProperties);
    }
}
} // namespace

// Leads from an index to its record and triggers the building of all of them. The record comes
// without a new reference, so a caller that hands it on as an owned object adds one, as CreateType
// and ConvertFrom do.
CWVPMarkupType* MarkupTypeAt(int index)
{
    if (!g_typesCreated)
        CreateTypes();
    // An index of -1 or of kMarkupTypeCount gives null, as does a record that could not be
    // allocated, or any index after ForgetTypes.
    return index >= 0 && index < kMarkupTypeCount ? g_types[index] : nullptr;
}

// The callback of the CWVPMarkupObject row. As every chain of base types in the table ends there
// and EnsureRegistered does bases first, these two properties are registered before those of the
// classes derived from it.
void CWVPMarkupObject::RegisterProperties()
{
    CWVPMarkupDependencyProperty::Register(L"x:Name", CWVPMarkupString::Type(), Type());
    // Declared with the root type, not as a string, so the declared type also covers key objects
    // such as CWVPMarkupColorKey and CWVPMarkupBrushKey, which the table derives from
    // CWVPMarkupObject.
    CWVPMarkupDependencyProperty::Register(L"x:Key", CWVPMarkupObject::Type(), Type());
}
