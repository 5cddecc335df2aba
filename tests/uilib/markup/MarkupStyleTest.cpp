// Styles, triggers, resources and routed events on parsed trees: implicit and explicit styles,
// BasedOn, sealing, triggers applied and removed, the first declared trigger winning, resource
// lookup from below, and delegates attached by name.
#include "BoundedCall.h"
#include "MarkupFixture.h"

#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupInputElement.h"
#include "uilib/markup/MarkupStyle.h"
#include "uilib/markup/MarkupDrawingContext.h"
#include "uilib/markup/MarkupValues.h"
#include "uilib/markup/MarkupUIElement.h"
#include "uilib/markup/MarkupTextElement.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

using markuptest::Context;
using markuptest::PropertyText;

// The blocks this program takes from the heap, counted: a table that takes one per key scatters its
// keys over memory that is new to the process at every size past the last, so its time grows faster
// than its keys.
// Protected: the calls of this program's own code (the library's included) come here even where the
// loader has the C++ library's operators in its global scope.
static std::atomic<long long> g_heapBlocks{0};

__attribute__((visibility("protected"))) void* operator new(size_t size)
{
    ++g_heapBlocks;
    if (void* block = malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

__attribute__((visibility("protected"))) void* operator new[](size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    free(block);
}

void operator delete[](void* block) noexcept
{
    free(block);
}

void operator delete(void* block, size_t) noexcept
{
    free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    free(block);
}

namespace
{
CWVPMarkupObject* StyleChild(CWVPMarkupObject* panel, int index)
{
    return static_cast<CWVPMarkupPanel*>(panel)->GetChildren()->GetItem(index);
}

void Enter(CWVPMarkupObject* element)
{
    CWVPMarkupMouseEventArgs args(nullptr, nullptr, nullptr, 0, 0);
    static_cast<CWVPMarkupInputElement*>(element)->OnMouseEnter(&args);
}

void Leave(CWVPMarkupObject* element)
{
    CWVPMarkupMouseEventArgs args(nullptr, nullptr, nullptr, 0, 0);
    static_cast<CWVPMarkupInputElement*>(element)->OnMouseLeave(&args);
}

class Recorder : public CWVPMarkupDelegate
{
  public:
    explicit Recorder(std::string* log, const char* name, BOOL handle) : m_log(log), m_name(name), m_handle(handle)
    {
    }
    void OnEvent(CWVPMarkupObject* sender, CWVPMarkupRoutedEventArgs* args) override
    {
        *m_log += m_name + "@" + markuptest::ClassName(sender) + " ";
        if (m_handle)
            args->m_bHandled = TRUE;
    }

  private:
    std::string* m_log;
    std::string m_name;
    BOOL m_handle;
};
} // namespace

TEST(MarkupStyle, ImplicitAndExplicitStylesWithBasedOn)
{
    Context context;
    CWVPMarkupObject* root = context.Parse(
        L"<StackPanel>\n"
        L"  <StackPanel.Resources>\n"
        L"    <Style TargetType=\"TextBlock\"><Setter Property=\"Foreground\" Value=\"Red\"/>"
        L"<Setter Property=\"Width\" Value=\"10\"/></Style>\n"
        L"    <Style x:Key=\"big\" TargetType=\"TextBlock\" BasedOn=\"{StaticResource {x:Type TextBlock}}\">"
        L"<Setter Property=\"Width\" Value=\"99\"/><Setter Property=\"Width\" Value=\"100\"/></Style>\n"
        L"  </StackPanel.Resources>\n"
        L"  <TextBlock/>\n"
        L"  <TextBlock Foreground=\"Blue\"/>\n"
        L"  <TextBlock Style=\"{StaticResource big}\"/>\n"
        L"  <Border><TextBlock/></Border>\n"
        L"</StackPanel>");
    ASSERT_NE(nullptr, root) << context.Error();
    // The implicit style applies to every text block below the dictionary; a local value wins.
    EXPECT_EQ("Brush:#FF0000", PropertyText(StyleChild(root, 0), nullptr, L"Foreground"));
    EXPECT_EQ("Int:10", PropertyText(StyleChild(root, 0), nullptr, L"Width"));
    EXPECT_EQ("Brush:#0000FF", PropertyText(StyleChild(root, 1), nullptr, L"Foreground"));
    // BasedOn gives the base's setters unless overridden; the later setter wins.
    EXPECT_EQ("Brush:#FF0000", PropertyText(StyleChild(root, 2), nullptr, L"Foreground"));
    EXPECT_EQ("Int:100", PropertyText(StyleChild(root, 2), nullptr, L"Width"));
    CWVPMarkupObject* nested = static_cast<CWVPMarkupBorder*>(StyleChild(root, 3))->GetChild();
    EXPECT_EQ("Int:10", PropertyText(nested, nullptr, L"Width"));
    // Styles in use are sealed and belong to no tree.
    CWVPMarkupStyle* style = static_cast<CWVPMarkupInputElement*>(StyleChild(root, 2))->GetCurrentStyle();
    ASSERT_NE(nullptr, style);
    EXPECT_TRUE(style->IsSealed());
    EXPECT_EQ(nullptr, style->GetLogicalParent());
    root->Release();
}

TEST(MarkupStyle, TriggersApplyAndAreRemovedFirstDeclaredWinning)
{
    Context context;
    CWVPMarkupObject* root =
        context.Parse(L"<StackPanel><StackPanel.Resources>"
                      L"<Style TargetType=\"Border\"><Setter Property=\"Background\" Value=\"White\"/>"
                      L"<Style.Triggers>"
                      L"<Trigger Property=\"IsMouseOver\" Value=\"True\"><Trigger.Setters>"
                      L"<Setter Property=\"Background\" Value=\"Red\"/></Trigger.Setters></Trigger>"
                      L"<Trigger Property=\"IsMouseOver\" Value=\"True\"><Trigger.Setters>"
                      L"<Setter Property=\"Background\" Value=\"Green\"/><Setter Property=\"Width\" Value=\"5\"/>"
                      L"</Trigger.Setters></Trigger>"
                      L"</Style.Triggers></Style>"
                      L"</StackPanel.Resources><Border/></StackPanel>");
    ASSERT_NE(nullptr, root) << context.Error();
    CWVPMarkupObject* border = StyleChild(root, 0);
    EXPECT_EQ("Brush:#FFFFFF", PropertyText(border, nullptr, L"Background"));
    Enter(border);
    EXPECT_EQ("Bool:1", PropertyText(border, nullptr, L"IsMouseOver"));
    EXPECT_EQ("Brush:#FF0000", PropertyText(border, nullptr, L"Background"));
    EXPECT_EQ("Int:5", PropertyText(border, nullptr, L"Width"));
    Leave(border);
    EXPECT_EQ("Bool:0", PropertyText(border, nullptr, L"IsMouseOver"));
    EXPECT_EQ("Brush:#FFFFFF", PropertyText(border, nullptr, L"Background"));
    EXPECT_EQ("null", PropertyText(border, nullptr, L"Width"));
    root->Release();
}

TEST(MarkupStyle, HyperlinksHaveTheirDefaultStyle)
{
    Context context;
    CWVPMarkupObject* root = context.Parse(L"<TextBlock><Hyperlink>go</Hyperlink></TextBlock>");
    ASSERT_NE(nullptr, root) << context.Error();
    CWVPMarkupObject* link = static_cast<CWVPMarkupTextBlock*>(root)->GetInlines()->GetItem(0);
    EXPECT_EQ("Brush:#0000FF", PropertyText(link, nullptr, L"Foreground"));
    EXPECT_EQ("Enum:1", PropertyText(link, nullptr, L"TextDecorations"));
    EXPECT_EQ("Int:32649", PropertyText(link, nullptr, L"Cursor"));
    Enter(link);
    EXPECT_EQ("Brush:#FF0000", PropertyText(link, nullptr, L"Foreground"));
    Leave(link);
    EXPECT_EQ("Brush:#0000FF", PropertyText(link, nullptr, L"Foreground"));
    root->Release();
}

TEST(MarkupStyle, ResourcesAreFoundFromBelowInnermostFirst)
{
    Context context;
    CWVPMarkupObject* root = context.Parse(
        L"<StackPanel><StackPanel.Resources><SolidColorBrush x:Key=\"a\" Color=\"Red\"/>"
        L"<SolidColorBrush x:Key=\"b\" Color=\"Lime\"/></StackPanel.Resources>"
        L"<StackPanel><StackPanel.Resources><SolidColorBrush x:Key=\"a\" Color=\"Blue\"/></StackPanel.Resources>"
        L"<Border><TextBlock Foreground=\"{StaticResource a}\" Background=\"{DynamicResource b}\"/></Border>"
        L"</StackPanel>"
        L"<TextBlock Foreground=\"{StaticResource a}\" "
        L"Background=\"{StaticResource {x:Static SystemColors.WindowBrushKey}}\"/>"
        L"</StackPanel>");
    ASSERT_NE(nullptr, root) << context.Error();
    CWVPMarkupObject* inner = static_cast<CWVPMarkupBorder*>(StyleChild(StyleChild(root, 0), 0))->GetChild();
    EXPECT_EQ("Brush:#0000FF", PropertyText(inner, nullptr, L"Foreground"));
    EXPECT_EQ("Brush:#00FF00", PropertyText(inner, nullptr, L"Background"));
    CWVPMarkupObject* outer = StyleChild(root, 1);
    EXPECT_EQ("Brush:#FF0000", PropertyText(outer, nullptr, L"Foreground"));
    // A system key found in no dictionary falls back to the system brush.
    char expected[32];
    COLORREF c = ::GetSysColor(COLOR_WINDOW);
    std::snprintf(expected, sizeof(expected), "Brush:#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    EXPECT_EQ(expected, PropertyText(outer, nullptr, L"Background"));
    // The same resource object is shared.
    CWVPMarkupDependencyProperty* fg = CWVPMarkupTextElement::s_pForegroundProperty;
    CWVPMarkupObject* other = context.Parse(
        L"<StackPanel><StackPanel.Resources><SolidColorBrush x:Key=\"k\" Color=\"Red\"/></StackPanel.Resources>"
        L"<TextBlock Foreground=\"{StaticResource k}\"/><TextBlock Foreground=\"{StaticResource k}\"/></StackPanel>");
    ASSERT_NE(nullptr, other) << context.Error();
    EXPECT_EQ(StyleChild(other, 0)->GetValue(fg), StyleChild(other, 1)->GetValue(fg));
    other->Release();
    root->Release();
}

TEST(MarkupStyle, EventsReachTheirDelegatesInOrder)
{
    Context context;
    std::string log;
    Recorder* first = new Recorder(&log, "first", TRUE);
    Recorder* second = new Recorder(&log, "second", FALSE);
    Recorder* outer = new Recorder(&log, "outer", FALSE);
    context->AddDelegate(L"First", first);
    context->AddDelegate(L"Second", second);
    context->AddDelegate(L"Outer", outer);
    first->Release();
    second->Release();
    outer->Release();
    CWVPMarkupObject* root =
        context.Parse(L"<StackPanel Click=\"Outer\" MouseEnter=\"Outer\"><Button Click=\"First\" MouseEnter=\"First\"/>"
                      L"<Button MouseEnter=\"Second\"/></StackPanel>");
    ASSERT_EQ(nullptr, root); // Click is a button event: the panel has no such attribute
    EXPECT_EQ("The property 'Click' does not exist in XML namespace. Line 1, position 26", context.Error());
    root = context.Parse(L"<Border MouseEnter=\"Outer\"><StackPanel><Button Click=\"First\" MouseEnter=\"First\"/>"
                         L"<Button Click=\"Second\"/></StackPanel></Border>");
    ASSERT_NE(nullptr, root) << context.Error();
    CWVPMarkupObject* panel = static_cast<CWVPMarkupBorder*>(root)->GetChild();
    CWVPMarkupInputElement* a = static_cast<CWVPMarkupInputElement*>(StyleChild(panel, 0));
    CWVPMarkupInputElement* b = static_cast<CWVPMarkupInputElement*>(StyleChild(panel, 1));
    // A direct event reaches only the element's own handlers.
    CWVPMarkupMouseEventArgs enter(CWVPMarkupInputElement::s_pMouseEnterEvent, a, nullptr, 0, 0);
    a->RaiseEvent(&enter);
    EXPECT_EQ("first@Button ", log);
    // Bubbling stops at the element that handled it; an unhandled one climbs to the root.
    log.clear();
    CWVPMarkupRoutedEventArgs click(CWVPMarkupButtonBase::s_pClickEvent, a);
    a->RaiseEvent(&click);
    EXPECT_EQ("first@Button ", log);
    log.clear();
    CWVPMarkupRoutedEventArgs click2(CWVPMarkupButtonBase::s_pClickEvent, b);
    b->RaiseEvent(&click2);
    EXPECT_EQ("second@Button ", log);
    EXPECT_FALSE(click2.m_bHandled);
    root->Release();
}

TEST(MarkupStyle, DictionaryKeysWithAnyHashAreFound)
{
    // Text keys whose hashes cover negative values: every bucket index must stay in range.
    Context context;
    CWVPMarkupResourceDictionary* dictionary = new CWVPMarkupResourceDictionary();
    int negative = 0;
    for (int i = 0; i < 200; ++i)
    {
        WCHAR key[32];
        wsprintfW(key, L"resource-key-%d-xyz", i * 7919);
        CWVPMarkupString* k = new CWVPMarkupString(key);
        negative += k->GetHashCode() < 0;
        ASSERT_TRUE(dictionary->Add(k, new CWVPMarkupInt(i)));
    }
    EXPECT_GT(negative, 0);
    for (int i = 0; i < 200; ++i)
    {
        WCHAR key[32];
        wsprintfW(key, L"resource-key-%d-xyz", i * 7919);
        CWVPMarkupString probe(key);
        EXPECT_EQ("Int:" + std::to_string(i), markuptest::ValueText(dictionary->Lookup(&probe)));
    }
    dictionary->Release();
}

namespace
{
// A text key that counts the comparisons made with it.
class CountingKey : public CWVPMarkupString
{
  public:
    CountingKey(LPCWSTR text, long long* compares) : CWVPMarkupString(text), m_pCompares(compares)
    {
    }
    BOOL IsEqual(const CWVPMarkupObject* other) const override
    {
        ++*m_pCompares;
        return CWVPMarkupString::IsEqual(other);
    }

  private:
    long long* m_pCompares;
};
} // namespace

// A dictionary grows with its keys: adding and finding each of many keys compares it with a few
// others only, and every key is still found, also through markup. The comparisons stand in for time.
// Keys made to share a simple hash (blocks "Aa" and "B@" weigh the same under h * 33 + c, and so
// does every string of as many of them) cost no more than any others.
TEST(MarkupStyle, ManyKeysCostFewComparisonsEach)
{
    Context context;
    auto plainKey = [](int i, WCHAR* key) { wsprintfW(key, L"k%d", i); };
    auto craftedKey = [](int i, WCHAR* key) {
        const int blocks = 15; // 32768 keys
        for (int b = 0; b < blocks; ++b)
        {
            key[2 * b] = (i >> b) & 1 ? L'B' : L'A';
            key[2 * b + 1] = (i >> b) & 1 ? L'@' : L'a';
        }
        key[2 * blocks] = 0;
    };
    struct Case
    {
        int count;
        std::function<void(int, WCHAR*)> name;
    };
    for (const Case& c : {Case{10, plainKey}, Case{1000, plainKey}, Case{30000, plainKey}, Case{32000, craftedKey}})
    {
        const int count = c.count;
        SCOPED_TRACE(count);
        CWVPMarkupResourceDictionary* dictionary = new CWVPMarkupResourceDictionary();
        long long compares = 0;
        for (int i = 0; i < count; ++i)
        {
            WCHAR key[32];
            c.name(i, key);
            ASSERT_TRUE(dictionary->Add(new CountingKey(key, &compares), new CWVPMarkupInt(i)));
        }
        for (int i = 0; i < count; ++i)
        {
            WCHAR key[32];
            c.name(i, key);
            CountingKey probe(key, &compares);
            ASSERT_EQ("Int:" + std::to_string(i), markuptest::ValueText(dictionary->Lookup(&probe)));
        }
        EXPECT_EQ(count, dictionary->GetCount());
        EXPECT_LE(compares, 8LL * count) << "comparisons for " << count << " keys";
        dictionary->Release();
    }

    std::string markup = "<StackPanel><StackPanel.Resources>";
    for (int i = 0; i < 5000; ++i)
        markup += "<SolidColorBrush x:Key='b" + std::to_string(i) + "' Color='#0000" + (i % 2 ? "FF" : "80") + "'/>";
    markup += "</StackPanel.Resources><TextBlock Foreground='{StaticResource b4999}'/></StackPanel>";
    std::vector<WCHAR> wide(markup.size() + 1);
    ::MultiByteToWideChar(CP_UTF8, 0, markup.c_str(), -1, wide.data(), (int)wide.size());
    CWVPMarkupObject* root = context.Parse(wide.data());
    ASSERT_NE(nullptr, root) << context.Error();
    EXPECT_EQ("Brush:#0000FF", PropertyText(StyleChild(root, 0), L"TextBlock", L"Foreground"));
    root->Release();
}

// Adding keys takes a few heap blocks per thousand keys, not one per key. (The count is the whole
// program's: a thread of the test framework may take a few blocks meanwhile.)
TEST(MarkupStyle, ManyKeysTakeFewHeapBlocks)
{
    const int count = 100000;
    std::vector<CWVPMarkupString*> keys;
    std::vector<CWVPMarkupObject*> values;
    for (int i = 0; i < count; ++i)
    {
        WCHAR key[32];
        wsprintfW(key, L"brush-%d", i);
        keys.push_back(new CWVPMarkupString(key));
        values.push_back(new CWVPMarkupInt(i));
    }
    const long long beforeCheck = g_heapBlocks;
    delete new CWVPMarkupInt(0);
    ASSERT_GT(g_heapBlocks, beforeCheck) << "blocks are counted";
    CWVPMarkupResourceDictionary* dictionary = new CWVPMarkupResourceDictionary();
    const long long beforeAdding = g_heapBlocks;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(dictionary->Add(keys[i], values[i]));
    const long long added = g_heapBlocks - beforeAdding;
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(values[i], dictionary->Lookup(keys[i]));
    EXPECT_EQ(count, dictionary->GetCount());
    EXPECT_LE(added, count / 100) << "heap blocks taken to add " << count << " keys";
    dictionary->Release();
}

// Data decides how deep these walks go: a BasedOn chain thousands of styles long seals and gives its
// triggers without a frame per style, and triggers that set each other's condition (directly or on
// a property they watch) stop after a bound instead of recursing until the stack ends.
TEST(MarkupStyle, LongBasedOnChainsAndTriggerCyclesEnd)
{
    const int chainLength = 15000;
    std::string text = "<StackPanel><StackPanel.Resources>"
                       "<Style x:Key='s0' TargetType='Border'><Setter Property='Width' Value='7'/>"
                       "<Style.Triggers><Trigger Property='IsMouseOver' Value='True'><Trigger.Setters>"
                       "<Setter Property='Height' Value='9'/></Trigger.Setters></Trigger></Style.Triggers></Style>";
    for (int i = 1; i < chainLength; ++i)
        text += "<Style x:Key='s" + std::to_string(i) + "' TargetType='Border' BasedOn='{StaticResource s" +
                std::to_string(i - 1) + "}'/>";
    text += "</StackPanel.Resources><Border Style='{StaticResource s" + std::to_string(chainLength - 1) +
            "}'/></StackPanel>";
    {
        Context context;
        const LONG live = CWVPMarkupObject::GetLiveObjectCount();
        std::u16string wide(text.begin(), text.end());
        CWVPMarkupObject* root = context.Parse(rwtest::W(wide));
        ASSERT_NE(nullptr, root) << context.Error();
        CWVPMarkupObject* border = StyleChild(root, 0);
        EXPECT_EQ("Int:7", PropertyText(border, nullptr, L"Width"));
        Enter(border);
        EXPECT_EQ("Int:9", PropertyText(border, nullptr, L"Height"));
        // The last style of the chain outlives the tree: releasing it then releases the whole chain.
        CWVPMarkupStyle* last = static_cast<CWVPMarkupInputElement*>(border)->GetCurrentStyle();
        ASSERT_NE(nullptr, last);
        last->AddRef();
        root->Release();
        last->Release();
        EXPECT_EQ(live, CWVPMarkupObject::GetLiveObjectCount());
    }

    struct Case
    {
        const char* name;
        const char* markup;
        const char* property;
        std::vector<std::string> settled; // the values the cycle may stop at
    };
    const Case cases[] = {
        {"tag a to b and b to a",
         "<Border><Border.Style><Style TargetType='Border'><Setter Property='Tag' Value='a'/><Style.Triggers>"
         "<Trigger Property='Tag' Value='a'><Trigger.Setters><Setter Property='Tag' Value='b'/></Trigger.Setters>"
         "</Trigger><Trigger Property='Tag' Value='b'><Trigger.Setters><Setter Property='Tag' Value='a'/>"
         "</Trigger.Setters></Trigger></Style.Triggers></Style></Border.Style></Border>",
         "Tag",
         {"String:a", "String:b"}},
        {"checked true to false and false to true",
         "<CheckBox><CheckBox.Style><Style TargetType='CheckBox'><Setter Property='IsChecked' Value='True'/>"
         "<Style.Triggers><Trigger Property='IsChecked' Value='True'><Trigger.Setters>"
         "<Setter Property='IsChecked' Value='False'/></Trigger.Setters></Trigger>"
         "<Trigger Property='IsChecked' Value='False'><Trigger.Setters><Setter Property='IsChecked' Value='True'/>"
         "</Trigger.Setters></Trigger></Style.Triggers></Style></CheckBox.Style></CheckBox>",
         "IsChecked",
         {"Enum:0", "Enum:1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Context context;
        std::string markup = c.markup;
        std::u16string wide(markup.begin(), markup.end());
        CWVPMarkupObject* root = context.Parse(rwtest::W(wide));
        ASSERT_NE(nullptr, root) << context.Error();
        std::u16string property(c.property, c.property + strlen(c.property));
        const std::string value = PropertyText(root, nullptr, rwtest::W(property));
        EXPECT_NE(c.settled.end(), std::find(c.settled.begin(), c.settled.end(), value)) << value;
        // Hovering sets the cycle off again from a settled element.
        Enter(root);
        Leave(root);
        root->Release();
    }
}

namespace
{
// Nested spans in a text block of font size 10 whose implicit span style flips the size between
// 10 and 20 by triggers.
std::u16string FlippingSpans(int levels)
{
    std::u16string markup =
        u"<TextBlock FontSize='10'><TextBlock.Resources><Style TargetType='Span'><Style.Triggers>"
        u"<Trigger Property='FontSize' Value='10'><Trigger.Setters><Setter Property='FontSize' Value='20'/>"
        u"</Trigger.Setters></Trigger><Trigger Property='FontSize' Value='20'><Trigger.Setters>"
        u"<Setter Property='FontSize' Value='10'/></Trigger.Setters></Trigger></Style.Triggers></Style>"
        u"</TextBlock.Resources>";
    for (int i = 0; i < levels; ++i)
        markup += u"<Span>";
    markup += u"x";
    for (int i = 0; i < levels; ++i)
        markup += u"</Span>";
    return markup + u"</TextBlock>";
}
} // namespace

// The same spans measured, then the text block's size set: the change went down through every span,
// though each holds a value of its own (it now stops at the first span, which is told), and each
// notification was a change of its own, with a budget of its own, whose every round laid the measured
// text block out again (sixty levels took minutes). Setting the size is one change, bounded as styling
// is, and the text block is laid out once when it ends.
TEST(MarkupStyle, TriggerCyclesSetOffOnMeasuredElementsLayOutOnce)
{
    for (int levels : {4, 16, 60})
    {
        SCOPED_TRACE(levels);
        long long notices = -1, layouts = -1;
        std::string error;
        const std::u16string markup = FlippingSpans(levels);
        const rwtest::Ending ending = rwtest::RunBounded(
            [&notices, &layouts, &error, &markup]() {
                Context context;
                CWVPMarkupObject* root = context.Parse(rwtest::W(markup));
                if (!root)
                {
                    error = context.Error();
                    return;
                }
                CWVPMarkupUIElement* block = static_cast<CWVPMarkupUIElement*>(root);
                CWVPMarkupDrawingContext dc;
                block->Measure(&dc, 300, CWVPMarkupUIElement::kUnbounded);
                const long long before = CWVPMarkupUIElement::GetInvalidationLayouts();
                root->SetValue(CWVPMarkupTextElement::s_pFontSizeProperty, new CWVPMarkupInt(20));
                layouts = CWVPMarkupUIElement::GetInvalidationLayouts() - before;
                notices = CWVPMarkupInputElement::GetLastChangeNotifications();
                root->Release();
            },
            rwtest::kBoundedCallLimitMs);
        ASSERT_EQ(std::string(rwtest::EndingName(rwtest::Ending::kReturned)), rwtest::EndingName(ending));
        ASSERT_EQ("", error);
        EXPECT_EQ(1, layouts);
        const int reached = levels + 2;
        EXPECT_GE(notices, 1);
        EXPECT_LE(notices, reached);
    }
}

// A trigger cycle on an inherited value ran its rounds on every element again for each round of
// its parent (64 per element and level: three levels took seconds, four never ended). The rounds
// are bounded across the whole change (here the styling of the parsed tree): 64 on any one element,
// and 64 plus 8 for each element the change reaches on all of them together, however deep the
// spans nest. And every round handed its new value down the whole tree below, to spans that hold
// a value of their own and never see the inherited one: the notifications grew with the square
// of the depth. They grow with the elements, as the rounds do.
TEST(MarkupStyle, TriggerCyclesOnInheritedValuesAreBoundedPerChange)
{
    for (int levels : {1, 3, 4, 8, 64, 240})
    {
        SCOPED_TRACE(levels);
        long long rounds = -1, notices = -1;
        std::string error;
        const std::u16string markup = FlippingSpans(levels);
        const rwtest::Ending ending = rwtest::RunBounded(
            [&rounds, &notices, &error, &markup]() {
                Context context;
                CWVPMarkupObject* root = context.Parse(rwtest::W(markup));
                if (!root)
                {
                    error = context.Error();
                    return;
                }
                // Styling the parsed tree is one change.
                rounds = CWVPMarkupInputElement::GetLastChangeTriggerRounds();
                notices = CWVPMarkupInputElement::GetLastChangeNotifications();
                root->Release();
            },
            rwtest::kBoundedCallLimitMs);
        ASSERT_EQ(std::string(rwtest::EndingName(rwtest::Ending::kReturned)), rwtest::EndingName(ending));
        ASSERT_EQ("", error);
        EXPECT_GT(rounds, 0);
        const int reached = levels + 2; // the text block, the spans and the run of text inside them
        EXPECT_LE(rounds, 64 + 8LL * reached);
        // A round tells its element and every element below it. A change starts rounds while it
        // has handed down fewer notifications than elements may nest for each element it reached;
        // the rounds under way then finish, at most one tree's worth on each level of the deepest.
        const long long depth = CWVPMarkupBuilder::kMaxDepth;
        EXPECT_LE(notices, depth * reached + depth * depth / 2);
    }
}

// A trigger round's new value went down the whole tree below its element, also to the spans that
// hold a value of their own and never show the inherited one: each span's cycle told every span
// inside it, and a change cost notifications growing with the square of the depth (the measured
// cycle took 14 ms at 120 levels and 49 ms at 240). An inherited change stops at an element whose
// value is its own, so that the notifications grow with the elements, level after level, when the
// tree is styled and when the text block's size is set; the spans still show their own values.
TEST(MarkupStyle, TriggerCyclesOnNestedSpansNotifyInProportionToTheElements)
{
    for (int levels : {60, 120, 240})
    {
        SCOPED_TRACE(levels);
        long long styled = -1, changed = -1;
        std::string error, inner;
        const std::u16string markup = FlippingSpans(levels);
        const rwtest::Ending ending = rwtest::RunBounded(
            [&styled, &changed, &error, &inner, &markup, levels]() {
                Context context;
                CWVPMarkupObject* root = context.Parse(rwtest::W(markup));
                if (!root)
                {
                    error = context.Error();
                    return;
                }
                styled = CWVPMarkupInputElement::GetLastChangeNotifications();
                CWVPMarkupDrawingContext dc;
                static_cast<CWVPMarkupUIElement*>(root)->Measure(&dc, 300, CWVPMarkupUIElement::kUnbounded);
                root->SetValue(CWVPMarkupTextElement::s_pFontSizeProperty, new CWVPMarkupInt(20));
                changed = CWVPMarkupInputElement::GetLastChangeNotifications();
                CWVPMarkupObject* span = root;
                for (int i = 0; i < levels && span->GetLogicalChildrenCount() > 0; ++i)
                    span = span->GetLogicalChild(0);
                inner = markuptest::ValueText(span->GetValue(CWVPMarkupTextElement::s_pFontSizeProperty));
                root->Release();
            },
            rwtest::kBoundedCallLimitMs);
        ASSERT_EQ(std::string(rwtest::EndingName(rwtest::Ending::kReturned)), rwtest::EndingName(ending));
        ASSERT_EQ("", error);
        const long long reached = levels + 2; // the text block, the spans and the run of text
        // The rounds' bound (64, and 8 for each element reached), each round telling its element and
        // what inherits from it, and one notice for each element the change itself reaches.
        const long long bound = 2 * (64 + 8 * reached) + reached;
        EXPECT_GE(styled, reached);
        EXPECT_LE(styled, bound) << "notifications while styling";
        EXPECT_GE(changed, 1);
        EXPECT_LE(changed, bound) << "notifications when the size was set";
        EXPECT_TRUE(inner == "Int:10" || inner == "Int:20") << inner;
    }
}
