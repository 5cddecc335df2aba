// Objects, types and dependency properties: reference counting, the type registry, inheritance
// through a property registered here, change notification, refused values, collections.
#include "MarkupFixture.h"

#include <vector>

#include "platform/mfc/Exception.h"
#include "uilib/markup/MarkupStyle.h"

namespace
{
// Both properties are set once by RegisterTestProperties and outlive the context used to register
// them.
CWVPMarkupDependencyProperty* g_inherited;
CWVPMarkupDependencyProperty* g_plain;

// Notifications seen by elements of the test's owner type.
std::vector<std::string>* g_seen;

// Writes one line per notification, such as "TextBlock:Int:-1->Int:7". While g_seen is null the
// call does nothing, so the property can change outside the recording test.
void OnChanged(CWVPMarkupObject* object, CWVPMarkupPropertyChangedEventArgs* args)
{
    if (g_seen)
        g_seen->push_back(markuptest::ClassName(object) + ":" + markuptest::ValueText(args->m_pOldValue) + "->" +
                          markuptest::ValueText(args->m_pNewValue));
}

// Registers the test's properties once the types are registered.
void RegisterTestProperties()
{
    // Registration must happen once per process, however often the tests run. The two properties
    // are registered together, so checking one pointer is enough.
    if (g_inherited)
        return;
    // The context comes first because the calls below need the registered types as value type and
    // owner.
    markuptest::Context context;
    // The defaults -1 here and -2 below differ so that a value read back shows which property's
    // default it came from.
    g_inherited = CWVPMarkupDependencyProperty::Register(
        L"TestInherited", CWVPMarkupInt::Type(), CWVPMarkupTextBlock::Type(),
        new CWVPMarkupPropertyMetadata(new CWVPMarkupInt(-1), OnChanged, MetadataInherits));
    // This one has neither a callback nor the inheriting flag, as a contrast to the property
    // above.
    g_plain = CWVPMarkupDependencyProperty::Register(L"TestPlain", CWVPMarkupInt::Type(), CWVPMarkupTextBlock::Type(),
                                                     new CWVPMarkupPropertyMetadata(new CWVPMarkupInt(-2), 0));
}
} // namespace

TEST(MarkupProperty, TypesAreRegisteredOnceWithTheirTags)
{
    markuptest::Context context;
    int count = 0, tagged = 0;
    for (CWVPMarkupType* t = CWVPMarkupType::GetFirstType(); t; t = t->GetNext())
    {
        ++count;
        EXPECT_TRUE(t->IsRegistered()) << rwtest::Utf8(t->GetClassName());
        // Some types have no tag, either null or empty, and cannot be looked up by one. For the
        // rest, finding the very same type again also proves that no two share a tag.
        if (t->GetTag() && *t->GetTag())
        {
            ++tagged;
            EXPECT_EQ(t, CWVPMarkupType::FindTypeByTag(t->GetTag()));
        }
    }
    // These totals are exact, so adding or removing a markup type or a tag means changing them: 74
    // types, of which 34 have no tag.
    EXPECT_EQ(74, count);
    EXPECT_EQ(40, tagged);
    EXPECT_EQ(CWVPMarkupTextBlock::Type(), CWVPMarkupType::FindTypeByTag(L"TextBlock"));
    // The lookup is case-sensitive and goes by tag, not by class name.
    EXPECT_EQ(nullptr, CWVPMarkupType::FindTypeByTag(L"textblock"));
    EXPECT_EQ(nullptr, CWVPMarkupType::FindTypeByTag(L"CWVPMarkupTextBlock"));

    CWVPMarkupObject* box = CWVPMarkupCheckBox::Type()->CreateObject();
    // The whole chain of base types is tested, since IsKindOf must hold for distant bases as well
    // as for the direct one.
    for (CWVPMarkupType* t :
         {CWVPMarkupToggleButton::Type(), CWVPMarkupButtonBase::Type(), CWVPMarkupContentControl::Type(),
          CWVPMarkupControl::Type(), CWVPMarkupFrameworkElement::Type(), CWVPMarkupUIElement::Type(),
          CWVPMarkupVisual::Type(), CWVPMarkupInputElement::Type(), CWVPMarkupObject::Type()})
        EXPECT_TRUE(box->IsKindOf(t)) << rwtest::Utf8(t->GetClassName());
    EXPECT_FALSE(box->IsKindOf(CWVPMarkupPanel::Type()));
    EXPECT_FALSE(box->IsKindOf(nullptr));
    box->Release();

    // A second context registers nothing again.
    int before = CWVPMarkupDependencyProperty::GetRegisteredCount();
    // The second context is opened while the first is still alive.
    markuptest::Context second;
    EXPECT_EQ(before, CWVPMarkupDependencyProperty::GetRegisteredCount());
}

TEST(MarkupProperty, ReferenceCountsAndSharedValues)
{
    markuptest::Context context;
    // A new object starts with one reference, which belongs to its creator; AddRef and Release
    // return the new count.
    CWVPMarkupObject* o = new CWVPMarkupInt(3);
    EXPECT_EQ(2, o->AddRef());
    EXPECT_EQ(1, o->Release());
    // The live count is read while the object still exists and compared as a difference, because
    // other objects may be alive at the time.
    LONG live = CWVPMarkupObject::GetLiveObjectCount();
    EXPECT_EQ(0, o->Release());
    EXPECT_EQ(live - 1, CWVPMarkupObject::GetLiveObjectCount());

    // A string of one blank is a shared object, so both calls return the same pointer. The string
    // "a" is created anew each time and is equal only by content and hash.
    CWVPMarkupString* a = CWVPMarkupString::CreateValue(L" ");
    CWVPMarkupString* b = CWVPMarkupString::CreateValue(L" ", -1);
    EXPECT_EQ(a, b);
    CWVPMarkupString* c = CWVPMarkupString::CreateValue(L"a");
    CWVPMarkupString* d = CWVPMarkupString::CreateValue(L"a");
    EXPECT_NE(c, d);
    EXPECT_TRUE(c->IsEqual(d));
    EXPECT_EQ(c->GetHashCode(), d->GetHashCode());
    // a and b are the same object but stand for two references, so it is released twice.
    for (CWVPMarkupObject* x : {(CWVPMarkupObject*)a, (CWVPMarkupObject*)b, (CWVPMarkupObject*)c, (CWVPMarkupObject*)d})
        x->Release();

    // Small enumeration values are shared as well: 2 gives one object for both calls, 8 gives two.
    CWVPMarkupEnum* e2 = CWVPMarkupEnum::CreateValue(2);
    CWVPMarkupEnum* f2 = CWVPMarkupEnum::CreateValue(2);
    CWVPMarkupEnum* e8 = CWVPMarkupEnum::CreateValue(8);
    CWVPMarkupEnum* f8 = CWVPMarkupEnum::CreateValue(8);
    EXPECT_EQ(e2, f2);
    EXPECT_NE(e8, f8);
    for (CWVPMarkupObject* x :
         {(CWVPMarkupObject*)e2, (CWVPMarkupObject*)f2, (CWVPMarkupObject*)e8, (CWVPMarkupObject*)f8})
        x->Release();

    // These objects live on the stack and must not be released. Equal ints have different hash
    // codes, so a hash cannot stand in for IsEqual here; two TRUE values do agree.
    CWVPMarkupInt three(3), other(3);
    EXPECT_TRUE(three.IsEqual(&other));
    EXPECT_NE(three.GetHashCode(), other.GetHashCode());
    CWVPMarkupBool t1(TRUE), t2(TRUE);
    EXPECT_EQ(t1.GetHashCode(), t2.GetHashCode());

    // Six off each side of a 10 by 10 rectangle would put the right edge at 4, left of the left
    // edge at 6. The result is held at 6, giving an empty rectangle and not an inverted one, and
    // the same goes for the bottom.
    CWVPMarkupThickness six(6, 6, 6, 6);
    RECT r = CWVPMarkupThickness::DeflateRect({0, 0, 10, 10}, &six);
    EXPECT_EQ(6, r.left);
    EXPECT_EQ(6, r.right);
    EXPECT_EQ(6, r.bottom);
}

TEST(MarkupProperty, InheritanceAndChangeNotification)
{
    RegisterTestProperties();
    markuptest::Context context;
    std::vector<std::string> seen;
    // The callback records from here on, into a vector local to this test.
    g_seen = &seen;
    // A text block below a border below a panel: the border is not of the owner type.
    CWVPMarkupObject* root = context.Parse(L"<StackPanel><Border><TextBlock/></Border><TextBlock/></StackPanel>");
    ASSERT_NE(nullptr, root) << context.Error();
    CWVPMarkupPanel* panel = static_cast<CWVPMarkupPanel*>(root);
    // The children are used without taking references; the release of the root at the end is the
    // only one for the tree.
    CWVPMarkupObject* border = panel->GetChildren()->GetItem(0);
    CWVPMarkupObject* inner = static_cast<CWVPMarkupBorder*>(border)->GetChild();
    CWVPMarkupObject* outer = panel->GetChildren()->GetItem(1);

    EXPECT_EQ("Int:-1", markuptest::ValueText(inner->GetValue(g_inherited)));
    // Drops whatever was recorded so far, so that the list below holds the effects of one
    // SetValue.
    seen.clear();
    // SetValue takes over the reference of the new value, so there is no Release here. The panel
    // is not of the owner type, yet it can carry the value for the text blocks below it.
    panel->SetValue(g_inherited, new CWVPMarkupInt(7));
    EXPECT_EQ("Int:7", markuptest::ValueText(inner->GetValue(g_inherited)));
    EXPECT_EQ("Int:7", markuptest::ValueText(outer->GetValue(g_inherited)));
    // The source is the object that holds the value, not the border in between.
    EXPECT_EQ(panel, inner->FindValueSource(g_inherited));
    // The panel itself is told (it has the callback through the metadata), then both text blocks.
    std::vector<std::string> expected = {"StackPanel:Int:-1->Int:7", "TextBlock:Int:-1->Int:7",
                                         "TextBlock:Int:-1->Int:7"};
    EXPECT_EQ(expected, seen);

    // An element with its own value is still told; a non-inheriting property reads its default.
    inner->SetValue(g_inherited, new CWVPMarkupInt(9));
    // Set on the panel, 5 does not reach the text block, which still reads the default -2.
    panel->SetValue(g_plain, new CWVPMarkupInt(5));
    EXPECT_EQ("Int:-2", markuptest::ValueText(inner->GetValue(g_plain)));
    seen.clear();
    // Setting null removes the panel's own value: outer falls back to -1, while inner keeps its
    // own 9. The three notifications are for the panel and both text blocks.
    panel->SetValue(g_inherited, nullptr);
    EXPECT_EQ("Int:9", markuptest::ValueText(inner->GetValue(g_inherited)));
    EXPECT_EQ("Int:-1", markuptest::ValueText(outer->GetValue(g_inherited)));
    EXPECT_EQ(3u, seen.size());

    // Clearing a property with a default on an object without store notifies with the default twice.
    CWVPMarkupObject* lone = context->CreateObject(CWVPMarkupTextBlock::Type());
    seen.clear();
    lone->SetValue(g_inherited, nullptr);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("TextBlock:Int:-1->Int:-1", seen[0]);
    lone->Release();
    g_seen = nullptr;
    root->Release();
}

TEST(MarkupProperty, RefusedValuesAreReleased)
{
    markuptest::Context context;
    CWVPMarkupObject* block = context->CreateObject(CWVPMarkupTextBlock::Type());
    CWVPMarkupString* text = new CWVPMarkupString(L"Collapsed");
    // The second reference belongs to the test. SetValue uses up the first even when it refuses
    // the value, and without this one the string could not be examined afterwards.
    text->AddRef();
    block->SetValue(CWVPMarkupUIElement::s_pVisibilityProperty, text);
    EXPECT_EQ(1, text->GetRefCount()); // the refused value gave its reference back
    // A string object is not converted to the property's type, even if its text names a value.
    // Null shows that nothing was stored.
    EXPECT_EQ(nullptr, block->GetValue(CWVPMarkupUIElement::s_pVisibilityProperty));
    text->Release();
    block->Release();
}

TEST(MarkupProperty, PropertiesByNameAndOwner)
{
    markuptest::Context context;
    CWVPMarkupDependencyProperty* padding =
        CWVPMarkupDependencyProperty::FindProperty(CWVPMarkupBorder::Type(), L"Padding");
    ASSERT_NE(nullptr, padding);
    // Border and Button yield the same property object, so a value set through one is read through
    // the other.
    EXPECT_EQ(padding, CWVPMarkupDependencyProperty::FindProperty(CWVPMarkupButton::Type(), L"Padding"));
    EXPECT_EQ(nullptr, CWVPMarkupDependencyProperty::FindProperty(CWVPMarkupBorder::Type(), L"padding"));
    EXPECT_EQ(nullptr, CWVPMarkupDependencyProperty::FindProperty(nullptr, L"Padding"));
    // Found through the base types.
    EXPECT_EQ(CWVPMarkupFrameworkElement::s_pWidthProperty,
              CWVPMarkupDependencyProperty::FindProperty(CWVPMarkupCheckBox::Type(), L"Width"));
    // Events take no store slot.
    CWVPMarkupDependencyProperty* click =
        CWVPMarkupDependencyProperty::FindProperty(CWVPMarkupButton::Type(), L"Click");
    ASSERT_NE(nullptr, click);
    EXPECT_TRUE(click->IsEvent());
    EXPECT_EQ(-1, click->GetIndex());
    EXPECT_EQ(click, CWVPMarkupDependencyProperty::FindProperty(CWVPMarkupHyperlink::Type(), L"Click"));
}

TEST(MarkupProperty, CollectionsParentAndCheckTheirItems)
{
    markuptest::Context context;
    CWVPMarkupGradientStops* stops = new CWVPMarkupGradientStops();
    CWVPMarkupObject* stop = CWVPMarkupGradientStop::Type()->CreateObject();
    // Keeps the item alive beyond its removal: Add takes over the first reference and RemoveAt
    // drops it, which leaves the count at 1.
    stop->AddRef();
    stops->Add(stop);
    EXPECT_EQ(stops, stop->GetLogicalParent());
    stops->Add(new CWVPMarkupInt(1)); // wrong type: ignored
    stops->Add(nullptr);
    EXPECT_EQ(1, stops->GetCount());
    // An index out of range is ignored here, unlike in GetItem, which throws.
    stops->RemoveAt(5);
    stops->RemoveAt(0);
    EXPECT_EQ(nullptr, stop->GetLogicalParent());
    EXPECT_EQ(1, stop->GetRefCount());
    BOOL thrown = FALSE;
    try
    {
        stops->GetItem(0);
    }
    catch (CException* e)
    {
        thrown = TRUE;
        // MFC exceptions are thrown by pointer, and the handler that ends them must call Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    stop->Release();
    stops->Release();
}
