// Bad input ends in a clear failure with nothing leaked: every parse, good or bad, leaves no live
// object behind; deep nesting fails without exhausting the stack; megabytes of text parse; what
// parses measures and draws at any size.
#include "MarkupFixture.h"

#include <climits>
#include <string>

#include "DibCanvas.h"
#include "uilib/markup/MarkupEntryPoints.h"

using rwtest::Repeat;
using rwtest::W;

TEST(MarkupBadInput, ParsesLeaveNoLiveObject)
{
    markuptest::Context context;
    // Warm up the shared values, types and properties.
    CWVPMarkupObject* warm = context.Parse(L"<TextBlock Visibility='Hidden'>a <Bold>b</Bold></TextBlock>");
    ASSERT_NE(nullptr, warm);
    warm->Release();
    // Valid documents are mixed with ones that go wrong after part of the tree exists, such as an
    // unknown element after a finished sibling, a repeated resource key or a second child in a
    // Border. Those show whether the half-built objects are released.
    const LPCWSTR inputs[] = {
        L"<StackPanel><StackPanel.Resources><Style TargetType='TextBlock'><Setter Property='Foreground' "
        L"Value='Red'/><Style.Triggers><Trigger Property='IsMouseOver' Value='True'><Trigger.Setters><Setter "
        L"Property='Width' Value='3'/></Trigger.Setters></Trigger></Style.Triggers></Style><SolidColorBrush "
        L"x:Key='k' Color='Red'/></StackPanel.Resources><TextBlock Background='{StaticResource k}'>x <Italic>y"
        L"</Italic><Hyperlink>z</Hyperlink></TextBlock><Button>go</Button><Border><Grid/></Border></StackPanel>",
        L"<StackPanel><StackPanel.Background><LinearGradientBrush><GradientStop Offset='0' Color='Red'/>"
        L"</LinearGradientBrush></StackPanel.Background><TextBlock Foreground='{x:Static SystemColors.WindowBrush}'/>"
        L"</StackPanel>",
        L"<StackPanel><TextBlock/><Foo/></StackPanel>",
        L"<StackPanel><TextBlock Margin='1,2'/></StackPanel>",
        L"<StackPanel><StackPanel.Resources><SolidColorBrush x:Key='a'/><SolidColorBrush x:Key='a'/>"
        L"</StackPanel.Resources></StackPanel>",
        L"<StackPanel><StackPanel.Resources><Style TargetType='TextBlock'><Setter Property='Nope' Value='1'/>"
        L"</Style></StackPanel.Resources></StackPanel>",
        L"<Border><TextBlock/><TextBlock/></Border>",
        L"<TextBlock><Bold>unclosed",
        L"<SolidColorBrush Color='Red'/>",
        L"<TextBlock Tag='{StaticResource nothing}'/>",
        L"<Button>a<TextBlock/></Button>",
        L"<TextBlock><TextBlock.Tag><Color>bad</Color></TextBlock.Tag></TextBlock>",
        L"<TextBlock MouseEnter='Missing'/>",
    };
    // The baseline is taken after the warm-up parse. Shared objects created on first use stay
    // alive, and without the warm-up the first input would seem to leak them.
    LONG before = CWVPMarkupObject::GetLiveObjectCount();
    LONG contextRefs = context->GetRefCount();
    for (LPCWSTR input : inputs)
    {
        CWVPMarkupObject* root = context.Parse(input);
        // A failed parse returns null and leaves the caller nothing to release; a successful one
        // hands over a reference that must be released before the counts are compared.
        if (root)
            root->Release();
        EXPECT_EQ(before, CWVPMarkupObject::GetLiveObjectCount()) << rwtest::Utf8(input) << "\n" << context.Error();
        // Checked apart from the object count, because a leftover reference to the context would
        // keep it alive without adding a live object.
        EXPECT_EQ(contextRefs, context->GetRefCount()) << rwtest::Utf8(input);
    }
}

TEST(MarkupBadInput, DeepNestingFailsWithoutExhaustingTheStack)
{
    markuptest::Context context;
    LONG before = CWVPMarkupObject::GetLiveObjectCount();
    const int depth = 50000;
    std::u16string text = Repeat(u"<Border>", depth) + Repeat(u"</Border>", depth);
    CWVPMarkupObject* root = context.Parse(W(text));
    EXPECT_EQ(nullptr, root);
    // The position is one past the tag that breaks the limit. Each <Border> has 8 characters, so
    // the 257th ends at column 257 * 8 = 2056 and the parser stands at 2057. The parse therefore
    // stops there and does not go on through the other tags.
    EXPECT_EQ("Elements are nested more than 256 levels deep. Line 1, position 2057", context.Error());
    // The same depth through inline content inside a text block instead of nested elements. Here
    // the null result and the live count are checked, not the message.
    std::u16string spans = u"<TextBlock>" + Repeat(u"<Span>", depth) + u"x";
    EXPECT_EQ(nullptr, context.Parse(W(spans)));
    EXPECT_EQ(before, CWVPMarkupObject::GetLiveObjectCount());
    // Up to the limit, nesting works.
    std::u16string fine = Repeat(u"<Border>", 255) + u"<TextBlock/>" + Repeat(u"</Border>", 255);
    // 255 borders and the innermost TextBlock make 256 levels, exactly the limit.
    root = context.Parse(W(fine));
    ASSERT_NE(nullptr, root) << context.Error();
    root->Release();
    EXPECT_EQ(before, CWVPMarkupObject::GetLiveObjectCount());
}

TEST(MarkupBadInput, MegabytesOfTextParse)
{
    markuptest::Context context;
    const int words = 400000; // 4 MB of UTF-16 text
    std::u16string text = u"<TextBlock>" + Repeat(u"word \r\n", words) + u"</TextBlock>";
    CWVPMarkupObject* root = context.Parse(W(text));
    ASSERT_NE(nullptr, root) << context.Error();
    CWVPMarkupCollection* inlines = static_cast<CWVPMarkupTextBlock*>(root)->GetInlines();
    // Line breaks don't split the text: all the words end up in a single run.
    ASSERT_EQ(1, inlines->GetCount());
    LPCWSTR run = static_cast<CWVPMarkupRun*>(inlines->GetItem(0))->GetText();
    // Each space, CR and LF together collapse to one space, and the last one is dropped. Two words
    // would give "word word", 2 * 5 - 1 = 9 characters; 400000 give 1999999.
    EXPECT_EQ(words * 5 - 1, lstrlenW(run));
    root->Release();
    // A single word of megabytes is cut at the token limit.
    std::u16string big =
        u"<TextBlock Text='" + std::u16string(2000000, u'v') + u"'>" + std::u16string(2000000, u'w') + u"</TextBlock>";
    // The parse succeeds although both texts are cut. The limit applies to one unbroken token,
    // which is why the run above could keep almost two million characters made of short words.
    root = context.Parse(W(big));
    ASSERT_NE(nullptr, root) << context.Error();
    EXPECT_EQ(
        1023,
        lstrlenW(
            static_cast<CWVPMarkupRun*>(static_cast<CWVPMarkupTextBlock*>(root)->GetInlines()->GetItem(0))->GetText()));
    // The value behind the Text property is held to the same length as the run, so a long
    // attribute is no way round the limit.
    EXPECT_EQ(
        1023,
        lstrlenW(static_cast<CWVPMarkupString*>(root->GetValue(CWVPMarkupTextBlock::s_pTextProperty))->GetText()));
    root->Release();
}

// Every tree parsed from hostile markup measures and draws at normal, huge, zero and negative sizes:
// the desired size is never negative, a non-empty rectangle draws (gradients on elements larger than
// any bitmap included) and an empty one draws nothing.
TEST(MarkupBadInput, ParsedTreesMeasureAndDrawAtAnySize)
{
    const std::u16string gradient = u"<LinearGradientBrush><GradientStop Offset='0' Color='Red'/>"
                                    u"<GradientStop Offset='1' Color='Blue'/></LinearGradientBrush>";
    // This character takes two UTF-16 units, so trimming and wrapping work on text where units and
    // characters don't match.
    const std::u16string face = u"\U0001F600";
    // The sizes aim at 32-bit overflow. Two rectangles of width 2147483647 side by side add up to
    // 4294967294, which would wrap to -2 in an int and fail the check for a desired size of at
    // least 0. The last entry nests 251 borders, below the limit of 256 levels.
    const std::u16string texts[] = {
        u"<Border Width='30000' Height='30000'><Border.Background>" + gradient + u"</Border.Background></Border>",
        u"<ScrollViewer><StackPanel><Border Width='40000' Height='40000'><Border.Background>" + gradient +
            u"</Border.Background></Border></StackPanel></ScrollViewer>",
        u"<Border Width='2147483647' Height='2147483647'><Border.Background>" + gradient +
            u"</Border.Background></Border>",
        u"<Canvas/>",
        u"<Canvas><Border Canvas.Left='2147483647' Canvas.Top='-2147483648' Width='2147483647' Background='Red'/>"
        u"</Canvas>",
        u"<Grid><Ellipse><Ellipse.Fill>" + gradient +
            u"</Ellipse.Fill></Ellipse><Line X1='-2147483648' Y1='0' "
            u"X2='2147483647' Y2='2147483647' StrokeThickness='9'><Line.Stroke>" +
            gradient + u"</Line.Stroke></Line></Grid>",
        u"<Polygon Points='0,0 2147483647,0 0,2147483647'><Polygon.Fill>" + gradient + u"</Polygon.Fill></Polygon>",
        u"<TextBlock TextTrimming='CharacterEllipsis'>" + Repeat(face, 200) + u"</TextBlock>",
        u"<TextBlock TextWrapping='Wrap'>" + Repeat(u"word" + face + u" ", 3000) + u"</TextBlock>",
        u"<StackPanel Orientation='Horizontal'><Rectangle Width='2147483647' Fill='Red'/>"
        u"<Rectangle Width='2147483647'><Rectangle.Fill>" +
            gradient + u"</Rectangle.Fill></Rectangle></StackPanel>",
        u"<Border Margin='-100000' Padding='100000' BorderThickness='100000' Background='Red'><TextBlock>x</TextBlock>"
        u"</Border>",
        u"<WrapPanel>" + Repeat(u"<Border Width='70000' Height='3' Background='Red'/>", 50) + u"</WrapPanel>",
        Repeat(u"<Border>", 250) + u"<Border Width='50000'><Border.Background>" + gradient +
            u"</Border.Background></Border>" + Repeat(u"</Border>", 250),
    };
    // The negative rectangle has its right and bottom before its left and top, so it passes -100
    // for both width and height to the measuring.
    struct Place
    {
        const char* name;
        RECT rect;
    } places[] = {
        {"normal", {10, 10, 210, 110}},
        {"huge", {0, 0, INT_MAX, INT_MAX}},
        {"zero", {0, 0, 0, 0}},
        {"negative", {50, 50, -50, -50}},
    };
    markuptest::Context context;
    // Large enough for the normal rectangle with a margin of 10 pixels around it; the huge one
    // reaches far beyond it.
    DibCanvas canvas(220, 120);
    for (const std::u16string& text : texts)
    {
        // Some inputs run to thousands of characters, so a failure message shows just the first
        // 120 units.
        SCOPED_TRACE(rwtest::Utf8(W(text.substr(0, 120))));
        CWVPMarkupObject* root = context.Parse(W(text));
        ASSERT_NE(nullptr, root) << context.Error();
        CWVPMarkupUIElement* element = static_cast<CWVPMarkupUIElement*>(root);
        for (const Place& place : places)
        {
            SCOPED_TRACE(place.name);
            const RECT& r = place.rect;
            // One tree goes through all four places in turn, so sizes kept from the huge layout
            // must not spoil the empty ones that follow.
            SIZE desired = MarkupMeasureElement(element, r.right - r.left, r.bottom - r.top);
            EXPECT_GE(desired.cx, 0);
            EXPECT_GE(desired.cy, 0);
            // IsRectEmpty holds when a side is zero or negative. Rendering must therefore report
            // success for the normal and huge places and refuse the other two.
            EXPECT_EQ(!::IsRectEmpty(&r), MarkupRenderElement(element, canvas.dc(), &r));
        }
        root->Release();
    }
}

// Font sizes beyond any screen are asked of GDI at the largest size a run uses, and sizes below a
// pixel keep the inherited size: the text measures at a height that follows from that and draws.
TEST(MarkupBadInput, FontSizesStayWithinWhatAScreenShows)
{
    markuptest::Context context;
    // The null check is an EXPECT followed by a return because ASSERT returns no value and can't
    // be used in a lambda that returns a SIZE. The result -1, -1 can't be mistaken for a measured
    // size.
    auto measure = [&](LPCWSTR markup) {
        CWVPMarkupObject* root = context.Parse(markup);
        EXPECT_NE(nullptr, root) << context.Error();
        if (!root)
            return SIZE{-1, -1};
        CWVPMarkupUIElement* element = static_cast<CWVPMarkupUIElement*>(root);
        // INT_MAX in both directions leaves the text unconstrained, so the result depends on the
        // font and not on the space offered.
        const SIZE desired = MarkupMeasureElement(element, INT_MAX, INT_MAX);
        DibCanvas canvas(100, 100);
        const RECT rc = {0, 0, 100, 100};
        EXPECT_TRUE(MarkupRenderElement(element, canvas.dc(), &rc));
        root->Release();
        return desired;
    };
    const SIZE plain = measure(L"<TextBlock>x</TextBlock>");
    const SIZE largest = measure(L"<TextBlock FontSize='1024'>x</TextBlock>");
    // Guards the comparisons below: if FontSize were ignored, the largest and plain sizes would be
    // equal and the cases would pass without proving anything.
    ASSERT_GT(largest.cy, 1000);
    // Sizes above 1024 must measure like 1024, and zero or negative ones like text with no size
    // set. The last case sets the size on a Run instead of the block, with -2147483648, which has
    // no positive counterpart in 32 bits.
    const struct
    {
        LPCWSTR markup;
        SIZE expected;
    } cases[] = {
        {L"<TextBlock FontSize='20000'>x</TextBlock>", largest},
        {L"<TextBlock FontSize='2147483647'>x</TextBlock>", largest},
        {L"<TextBlock FontSize='-65536'>x</TextBlock>", plain},
        {L"<TextBlock FontSize='0'>x</TextBlock>", plain},
        {L"<TextBlock><Run FontSize='-2147483648'>x</Run></TextBlock>", plain},
    };
    for (const auto& c : cases)
    {
        const SIZE size = measure(c.markup);
        EXPECT_EQ(c.expected.cx, size.cx) << rwtest::Utf8(c.markup);
        EXPECT_EQ(c.expected.cy, size.cy) << rwtest::Utf8(c.markup);
    }
}
