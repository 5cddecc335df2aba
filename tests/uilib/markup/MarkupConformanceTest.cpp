// The markup language end to end, table by table: element trees with their white-space and text
// rules, every error with its exact text, line and position, and attribute values converted to
// the properties' types.
#include "MarkupFixture.h"

using markuptest::Context;
using markuptest::Dump;
using markuptest::PropertyText;

namespace
{
// A markup string and the dump expected of the tree it parses to. The whole dump is compared, so a
// row pins the order of the children, the wrapper elements put in around them and the exact text
// of each run, not only the element it was written for.
struct TreeCase
{
    // Character references in text follow the number prefixes of C: &#65;, &#x41; and &#0x41; all
    // give A, and &#010; is octal, the character 8, which the expected text spells \b. References
    // that are not recognised stay as written: &nbsp;, &LT; and &#X41; with their capitals, and
    // &#0; for the zero character.
    LPCWSTR markup;
    // An element's type, then its children in braces, separated by commas, with a run's text in
    // quotes. Something without children has no braces, such as the InlineCollection of a blank
    // TextBlock. An attribute like Grid.Row='1' leaves no trace here, while Text and Content show
    // up as the run they make.
    const char* tree;
};

// White space in text collapses to one space and goes altogether at the start and end of a
// TextBlock, so "\n    Hello\n    world   \n" gives "Hello world". Between two inlines it becomes
// a run of its own, as between Bold and Italic; between the children of a StackPanel it is
// dropped. Comments and CDATA sections vanish without splitting the text, so the a, b and c around
// them end as the one run "abc". Bare text in a Button gets a TextBlock around it, and a Button
// inside text gets an InlineUIContainer.
const TreeCase kTrees[] = {
    {L"<TextBlock>Hello <Bold>you</Bold></TextBlock>",
     "TextBlock{InlineCollection{Run\"Hello \",Bold{InlineCollection{Run\"you\"}}}}"},
    {L"<TextBlock>\n    Hello\n    world   \n</TextBlock>", "TextBlock{InlineCollection{Run\"Hello world\"}}"},
    {L"<TextBlock>\r\n\tone\t\ttwo</TextBlock>", "TextBlock{InlineCollection{Run\"one two\"}}"},
    {L"<TextBlock><Bold>a</Bold> <Italic>b</Italic></TextBlock>",
     "TextBlock{InlineCollection{Bold{InlineCollection{Run\"a\"}},Run\" \",Italic{InlineCollection{Run\"b\"}}}}"},
    {L"<TextBlock><Bold>a</Bold><Italic>b</Italic></TextBlock>",
     "TextBlock{InlineCollection{Bold{InlineCollection{Run\"a\"}},Italic{InlineCollection{Run\"b\"}}}}"},
    {L"<TextBlock> <Bold>a</Bold></TextBlock>", "TextBlock{InlineCollection{Bold{InlineCollection{Run\"a\"}}}}"},
    {L"<StackPanel> <TextBlock/> <TextBlock/> </StackPanel>",
     "StackPanel{TextBlock{InlineCollection},TextBlock{InlineCollection}}"},
    {L"<TextBlock><Span>a <Bold>b</Bold> c</Span></TextBlock>",
     "TextBlock{InlineCollection{Span{InlineCollection{Run\"a \",Bold{InlineCollection{Run\"b\"}},Run\" c\"}}}}"},
    {L"<TextBlock>a <Button>b</Button></TextBlock>",
     "TextBlock{InlineCollection{Run\"a \",InlineUIContainer{Button{TextBlock{InlineCollection{Run\"b\"}}}}}}"},
    {L"<TextBlock>a<LineBreak/>b</TextBlock>", "TextBlock{InlineCollection{Run\"a\",LineBreak,Run\"b\"}}"},
    {L"<TextBlock>a&amp;b</TextBlock>", "TextBlock{InlineCollection{Run\"a&b\"}}"},
    {L"<TextBlock>x &amp; y</TextBlock>", "TextBlock{InlineCollection{Run\"x & y\"}}"},
    {L"<TextBlock>&#x41;&#65;&#X41;&#0;</TextBlock>", "TextBlock{InlineCollection{Run\"AA&#X41;&#0;\"}}"},
    {L"<TextBlock>&lt;&gt;&apos;&quot;&nbsp;&LT;</TextBlock>", "TextBlock{InlineCollection{Run\"<>'\"&nbsp;&LT;\"}}"},
    {L"<TextBlock>&#x4A;&#x6b;&#0x41;&#010;</TextBlock>", "TextBlock{InlineCollection{Run\"JkA\b\"}}"},
    {L"<TextBlock>a<!-- x -->b<![CDATA[zz]]>c</TextBlock>", "TextBlock{InlineCollection{Run\"abc\"}}"},
    {L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextBlock>x</TextBlock>", "TextBlock{InlineCollection{Run\"x\"}}"},
    {L"<Page xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" xmlns:x=\"x\"><TextBlock/></Page>",
     "Page{TextBlock{InlineCollection}}"},
    {L"<Border><TextBlock>x</TextBlock></Border>", "Border{TextBlock{InlineCollection{Run\"x\"}}}"},
    {L"<Button>Click</Button>", "Button{TextBlock{InlineCollection{Run\"Click\"}}}"},
    {L"<Button Content=\"Go\"/>", "Button{TextBlock{InlineCollection{Run\"Go\"}}}"},
    {L"<TextBlock><TextBlock.Text>hi</TextBlock.Text></TextBlock>", "TextBlock{InlineCollection{Run\"hi\"}}"},
    {L"<TextBlock>  </TextBlock>", "TextBlock{InlineCollection}"},
    {L"<TextBlock ></TextBlock >", "TextBlock{InlineCollection}"},
    {L"  <TextBlock/>  \r\n ", "TextBlock{InlineCollection}"},
    {L"<Grid><TextBlock Grid.Row='1'/><Canvas/></Grid>", "Grid{TextBlock{InlineCollection},Canvas}"},
    {L"<TextBlock><Hyperlink>link</Hyperlink></TextBlock>",
     "TextBlock{InlineCollection{Hyperlink{InlineCollection{Run\"link\"}}}}"},
    {L"<FrameworkElement/>", "FrameworkElement"},
    {L"<CheckBox>x</CheckBox>", "CheckBox{TextBlock{InlineCollection{Run\"x\"}}}"},
    {L"<TextBlock><Run>one</Run><Run Text='two'/></TextBlock>", "TextBlock{InlineCollection{Run\"one\",Run\"two\"}}"},
};

// Markup that must fail to parse, and its whole message. The comparison is exact, so each
// character counts: the two full stops in "has occurred.. Line", the two spaces in "static member
// 'SystemColors.Nothing'", and the class names, such as CWVPMarkupEnum, that stand for the types.
struct ErrorCase
{
    // The reported place depends on the characters up to the error, so adding a blank or renaming
    // an element here moves the numbers in the message. The position is one past the last
    // character read, counted from 1: in <TextBlock Text=1/> the unquoted 1 is character 17 and
    // the error says 18, and <TextBlock runs out after ten characters and says 11.
    LPCWSTR markup;
    const char* error;
};

// The position also tells when a check runs, so moving a check breaks rows even if its text stays
// the same. A bad attribute value is reported just after its closing quote: that of
// Visibility="Sideways" is character 32, the error is at 33. A child its parent refuses is
// reported once the child is complete: the Color in a TextBlock ends at character 29, the error is
// at 30. A Setter, too, is checked at the end of its tag. For unclosed elements only the innermost
// is named, Bold and not the TextBlock around it.
const ErrorCase kErrors[] = {
    // Parser errors.
    {L"<Foo/>", "The tag 'Foo' does not exist in XML namespace. Line 1, position 6"},
    {L"<TextBlock", "Unexpected end of file has occurred.. Line 1, position 11"},
    {L"<", "Unexpected end of file has occurred.. Line 1, position 2"},
    {L"<TextBlock></", "Unexpected end of file has occurred.. Line 1, position 14"},
    {L"<TextBlock Text=1/>", "Unexpected token. The expected token is '\"' or '''. Line 1, position 18"},
    {L"<TextBlock Text=\"abc/>", "Unexpected token. The expected token is '\"' or '''. Line 1, position 23"},
    {L"<TextBlock Text/>", "'>' is an unexpected token. The expected token is '='. Line 1, position 18"},
    {L"<TextBlock Te<xt=\"a\"/>", "'<' is an unexpected token. The expected token is '='. Line 1, position 15"},
    {L"<TextBlock Text <", "Unexpected token. The expected token is '='. Line 1, position 18"},
    {L"<TextBlock / >", "Unexpected token. The expected token is '>'. Line 1, position 14"},
    {L"<TextBlock></TextBlock x>", "Unexpected token. The expected token is '>'. Line 1, position 25"},
    // Builder errors.
    {L"", "Data at the root level is invalid"},
    {L"   \r\n ", "Data at the root level is invalid"},
    {L"hello <TextBlock/>", "Data at the root level is invalid"},
    {L"<TextBlock/>x", "Data at the root level is invalid. Line 1, position 14"},
    {L"<TextBlock/><TextBlock/>", "There are multiple root elements. Line 1, position 24"},
    {L"<TextBlock Foo=\"1\"/>", "The property 'Foo' does not exist in XML namespace. Line 1, position 19"},
    {L"<TextBlock></Run>", "The 'TextBlock' start tag does not match the end tag of 'Run'. Line 1, position 18"},
    {L"<TextBlock></textblock>",
     "The 'TextBlock' start tag does not match the end tag of 'textblock'. Line 1, position 24"},
    {L"</TextBlock>", "Unexpected end tag. Line 1, position 13"},
    {L"<TextBlock>",
     "Unexpected end of file has occurred. The following elements are not closed: 'TextBlock'. Line 1, position 12"},
    {L"<TextBlock><Bold>x",
     "Unexpected end of file has occurred. The following elements are not closed: 'Bold'. Line 1, position 19"},
    {L"<TextBlock Text=\"a\"", "Unexpected end of file has occurred. The following elements are not closed: "
                               "'TextBlock'. Line 1, position 20"},
    {L"<!-- only a comment -->", "Root element is missing. Line 1, position 24"},
    {L"<TextBlock.Text>a</TextBlock.Text>",
     "The tag 'TextBlock.Text' does not exist in XML namespace. Line 1, position 17"},
    {L"<TextBlock><TextBlock.Foo>x</TextBlock.Foo></TextBlock>",
     "The tag 'TextBlock.Foo' does not exist in XML namespace. Line 1, position 27"},
    {L"<TextBlock><TextBlock.Text></TextBlock.Text></TextBlock>",
     "'Text' property does not have a value. Line 1, position 45"},
    {L"<SolidColorBrush Color=\"Red\"/>", "Root element have to be 'CWVPMarkupUIElement' type"},
    {L"<Style/>", "Root element have to be 'CWVPMarkupUIElement' type"},
    {L"<Run>x</Run>", "Root element have to be 'CWVPMarkupUIElement' type"},
    {L"<TextBlock>\r\n<Foo/>", "The tag 'Foo' does not exist in XML namespace. Line 3, position 6"},
    {L"<TextBlock>\n<Foo/>", "The tag 'Foo' does not exist in XML namespace. Line 2, position 6"},
    // Content rules.
    {L"<TextBlock><Color>Red</Color></TextBlock>", "'CWVPMarkupColor' object cannot be added to "
                                                   "'CWVPMarkupInlineCollection'. Object cannot be converted to type "
                                                   "'CWVPMarkupInline'. Line 1, position 30"},
    {L"<StackPanel><StackPanel.Background><LinearGradientBrush><SolidColorBrush/></LinearGradientBrush>"
     L"</StackPanel.Background></StackPanel>",
     "'CWVPMarkupSolidColorBrush' object cannot be added to 'CWVPMarkupCollection'. Object cannot be converted to "
     "type 'CWVPMarkupGradientStop'. Line 1, position 75"},
    {L"<Border><TextBlock/><TextBlock/></Border>",
     "'CWVPMarkupBorder' already has a child and cannot add 'CWVPMarkupTextBlock'. 'CWVPMarkupBorder' can accept "
     "only one child.. Line 1, position 33"},
    {L"<Border>text</Border>", "'CWVPMarkupString' object cannot be added to 'CWVPMarkupBorder'. Object cannot be "
                               "converted to type 'CWVPMarkupUIElement'. Line 1, position 22"},
    {L"<StackPanel><Color/></StackPanel>", "'CWVPMarkupColor' object cannot be added to 'CWVPMarkupCollection'. "
                                           "Object cannot be converted to type 'CWVPMarkupUIElement'. Line 1, "
                                           "position 21"},
    {L"<Button>a<TextBlock/></Button>", "'CWVPMarkupButton' already has a child and cannot add "
                                        "'CWVPMarkupTextBlock'. 'CWVPMarkupButton' can accept only one child.. "
                                        "Line 1, position 22"},
    {L"<TextBlock><TextBlock.Tag><Color>nonsense</Color></TextBlock.Tag></TextBlock>",
     "Cannot convert the string 'nonsense' into a 'CWVPMarkupColor' object. Line 1, position 50"},
    {L"<TextBlock><TextBlock.Tag><Setter><TextBlock/></Setter></TextBlock.Tag></TextBlock>",
     "Cannot add content to an object of type 'CWVPMarkupSetter'. Line 1, position 47"},
    // Conversions and extensions.
    {L"<TextBlock Visibility=\"Sideways\"/>",
     "Cannot convert string in attribute 'Visibility' to object of type 'CWVPMarkupEnum'. Line 1, position 33"},
    {L"<TextBlock Margin=\"1,2,3\"/>",
     "Cannot convert string in attribute 'Margin' to object of type 'CWVPMarkupThickness'. Line 1, position 26"},
    {L"<TextBlock Margin=\"1 ,2,3,4\"/>",
     "Cannot convert string in attribute 'Margin' to object of type 'CWVPMarkupThickness'. Line 1, position 29"},
    {L"<TextBlock Foreground=\"#F00\"/>",
     "Cannot convert string in attribute 'Foreground' to object of type 'CWVPMarkupBrush'. Line 1, position 29"},
    {L"<TextBlock Foreground=\"#F0F0FG\"/>",
     "Cannot convert string in attribute 'Foreground' to object of type 'CWVPMarkupBrush'. Line 1, position 32"},
    {L"<TextBlock Foreground=\"Transparent\"/>",
     "Cannot convert string in attribute 'Foreground' to object of type 'CWVPMarkupBrush'. Line 1, position 36"},
    {L"<TextBlock FontWeight=\"Boldest\"/>",
     "Cannot convert string in attribute 'FontWeight' to object of type 'CWVPMarkupEnum'. Line 1, position 32"},
    {L"<TextBlock Tag=\"{x:Type Foo}\"/>", "Cannot find type 'Foo'. Line 1, position 30"},
    {L"<TextBlock Tag=\"{x:Static SystemColors.Nothing}\"/>",
     "Cannot find the static member  'SystemColors.Nothing'. Line 1, position 49"},
    {L"<TextBlock Tag=\"{Binding x}\"/>", "The tag 'Binding x' does not exist in XML namespace. Line 1, position 29"},
    {L"<TextBlock Tag=\"{StaticResource a\"/>", "Markup extension expressions must end with '}'. Line 1, position 35"},
    {L"<TextBlock Tag=\"{StaticResource missing}\"/>",
     "Cannot find resource named 'missing'. Resource names are case sensitive. Line 1, position 42"},
    {L"<TextBlock MouseEnter=\"OnEnter\"/>", "'OnEnter' delegate not found. Line 1, position 32"},
    // Styles and resources.
    {L"<StackPanel><StackPanel.Resources><Style TargetType=\"TextBlock\"><Setter Property=\"Nope\" Value=\"1\"/>"
     L"</Style></StackPanel.Resources></StackPanel>",
     "Cannot find the Style Property 'Nope'. Line 1, position 100"},
    {L"<StackPanel><StackPanel.Resources><Style><Setter Property=\"Foreground\" Value=\"Red\"/></Style>"
     L"</StackPanel.Resources></StackPanel>",
     "Cannot find the Style Property 'Foreground'. Line 1, position 85"},
    {L"<StackPanel><StackPanel.Resources><Style TargetType=\"TextBlock\"><Setter Property=\"Foreground\"/></Style>"
     L"</StackPanel.Resources></StackPanel>",
     "Must specify both Property and Value for Setter.. Line 1, position 96"},
    {L"<StackPanel><StackPanel.Resources><SolidColorBrush Color=\"Red\"/></StackPanel.Resources></StackPanel>",
     "Objects added to Dictionary must have Key attribute or some other type of associated Key. Line 1, position 65"},
    {L"<StackPanel><StackPanel.Resources><SolidColorBrush x:Key=\"a\" Color=\"Red\"/><SolidColorBrush x:Key=\"a\" "
     L"Color=\"Blue\"/></StackPanel.Resources></StackPanel>",
     "Dictionary key is already used. Key attributes must be unique.. Line 1, position 116"},
};

// Markup, the property to read back from its root, and the text expected for the value. Only the
// root is asked, so a row about a nested object has to reach it through a property of the root, as
// Background does for a SolidColorBrush.
struct ValueCase
{
    // Plain integers are read leniently: " -5" gives -5, "12px" gives 12, "abc" gives 0, and
    // 99999999999 stops at 2147483647. In a thickness one number fills all four sides, a blank may
    // follow a comma, and "0x10,010,-1,+2" is read with hexadecimal and octal prefixes as 16, 8,
    // -1 and 2. The refused forms, three numbers or a blank before a comma, are in kErrors.
    LPCWSTR markup;
    LPCWSTR owner; // tag of the property's owner, or null for the root's own type
    // The property's name without its owner: the attached Grid.Row="2" is looked up as Grid and
    // Row. A property that the markup leaves out can be asked for too and gives its default, such
    // as 2147483647 for KeyboardNavigation.TabIndex on a bare TextBlock.
    LPCWSTR name;
    // The kind of the value, a colon and its content. The kind is part of the check: Cursor="hand"
    // has to arrive as Int:32649, and an Enum of the same number would fail. The rows with
    // DynamicResource and ColumnDefinitions expect a bare type name, so they show that such markup
    // parses, not which brush or widths come out.
    const char* value;
};

// Attribute strings keep their entities, so "a &amp; b" stays as written, unlike the text between
// tags in kTrees. A leading {} keeps a value in braces from being taken as an extension: "{}{x}"
// is the string {x}. Enumeration numbers belong to the property, so Center is 1 for
// HorizontalAlignment but 2 for TextAlignment. Of eight hex digits in a colour the first two do
// not show in the result: #8000ff00 reads back as #00FF00.
const ValueCase kValues[] = {
    // The enumeration converters, ignoring case.
    {L"<TextBlock Visibility=\"collapsed\"/>", nullptr, L"Visibility", "Enum:2"},
    {L"<TextBlock Visibility=\"Hidden\"/>", nullptr, L"Visibility", "Enum:1"},
    {L"<TextBlock Visibility=\"VISIBLE\"/>", nullptr, L"Visibility", "Enum:0"},
    {L"<TextBlock HorizontalAlignment=\"left\"/>", nullptr, L"HorizontalAlignment", "Enum:0"},
    {L"<TextBlock HorizontalAlignment=\"Center\"/>", nullptr, L"HorizontalAlignment", "Enum:1"},
    {L"<TextBlock HorizontalAlignment=\"RIGHT\"/>", nullptr, L"HorizontalAlignment", "Enum:2"},
    {L"<TextBlock HorizontalAlignment=\"stretch\"/>", nullptr, L"HorizontalAlignment", "Enum:3"},
    {L"<TextBlock VerticalAlignment=\"top\"/>", nullptr, L"VerticalAlignment", "Enum:0"},
    {L"<TextBlock VerticalAlignment=\"Bottom\"/>", nullptr, L"VerticalAlignment", "Enum:2"},
    {L"<TextBlock TextWrapping=\"wrap\"/>", nullptr, L"TextWrapping", "Enum:1"},
    {L"<TextBlock TextWrapping=\"NoWrap\"/>", nullptr, L"TextWrapping", "Enum:0"},
    {L"<TextBlock TextTrimming=\"wordellipsis\"/>", nullptr, L"TextTrimming", "Enum:2"},
    {L"<TextBlock TextTrimming=\"CharacterEllipsis\"/>", nullptr, L"TextTrimming", "Enum:1"},
    {L"<TextBlock TextAlignment=\"Right\"/>", nullptr, L"TextAlignment", "Enum:1"},
    {L"<TextBlock TextAlignment=\"center\"/>", nullptr, L"TextAlignment", "Enum:2"},
    {L"<TextBlock FontWeight=\"bold\"/>", nullptr, L"FontWeight", "Enum:700"},
    {L"<TextBlock FontWeight=\"ExtraBlack\"/>", nullptr, L"FontWeight", "Enum:950"},
    {L"<TextBlock FontWeight=\"regular\"/>", nullptr, L"FontWeight", "Enum:400"},
    {L"<TextBlock FontWeight=\"DemiBold\"/>", nullptr, L"FontWeight", "Enum:600"},
    {L"<TextBlock FontWeight=\"thin\"/>", nullptr, L"FontWeight", "Enum:100"},
    {L"<TextBlock FontStyle=\"ITALIC\"/>", nullptr, L"FontStyle", "Enum:1"},
    {L"<TextBlock FontQuality=\"cleartype\"/>", nullptr, L"FontQuality", "Enum:5"},
    {L"<TextBlock TextDecorations=\"Underline\"/>", nullptr, L"TextDecorations", "Enum:1"},
    {L"<TextBlock TextDecorations=\"strikethrough\"/>", nullptr, L"TextDecorations", "Enum:2"},
    {L"<TextBlock TextDecorations=\"\"/>", nullptr, L"TextDecorations", "Enum:0"},
    {L"<StackPanel Orientation=\"horizontal\"/>", nullptr, L"Orientation", "Enum:0"},
    {L"<WrapPanel Orientation=\"Vertical\"/>", nullptr, L"Orientation", "Enum:1"},
    {L"<ScrollViewer VerticalScrollBarVisibility=\"auto\"/>", nullptr, L"VerticalScrollBarVisibility", "Enum:1"},
    {L"<ScrollViewer HorizontalScrollBarVisibility=\"Visible\"/>", nullptr, L"HorizontalScrollBarVisibility", "Enum:2"},
    {L"<Rectangle Stretch=\"uniformtofill\"/>", nullptr, L"Stretch", "Enum:3"},
    {L"<Rectangle/>", nullptr, L"Stretch", "Enum:0"},
    {L"<TextBlock Cursor=\"hand\"/>", nullptr, L"Cursor", "Int:32649"},
    {L"<TextBlock Cursor=\"None\"/>", nullptr, L"Cursor", "Int:0"},
    {L"<TextBlock Cursor=\"SizeAll\"/>", nullptr, L"Cursor", "Int:32646"},
    {L"<TextBlock KeyboardNavigation.TabNavigation=\"cycle\"/>", L"KeyboardNavigation", L"TabNavigation", "Enum:2"},
    {L"<TextBlock/>", L"KeyboardNavigation", L"TabIndex", "Int:2147483647"},
    {L"<CheckBox IsChecked=\"true\"/>", nullptr, L"IsChecked", "Enum:1"},
    {L"<CheckBox IsChecked=\"\"/>", nullptr, L"IsChecked", "Enum:2"},
    {L"<CheckBox/>", nullptr, L"IsChecked", "Enum:0"},
    // Numbers, booleans, thicknesses.
    {L"<TextBlock Width=\"120\"/>", nullptr, L"Width", "Int:120"},
    {L"<TextBlock Width=\" -5\"/>", nullptr, L"Width", "Int:-5"},
    {L"<TextBlock Width=\"12px\"/>", nullptr, L"Width", "Int:12"},
    {L"<TextBlock Width=\"abc\"/>", nullptr, L"Width", "Int:0"},
    {L"<TextBlock Width=\"99999999999\"/>", nullptr, L"Width", "Int:2147483647"},
    {L"<TextBlock ClipToBounds=\"TRUE\"/>", nullptr, L"ClipToBounds", "Bool:1"},
    {L"<TextBlock ClipToBounds=\"false\"/>", nullptr, L"ClipToBounds", "Bool:0"},
    {L"<TextBlock Margin=\"5\"/>", nullptr, L"Margin", "Thickness:5,5,5,5"},
    {L"<TextBlock Margin=\"08\"/>", nullptr, L"Margin", "Thickness:8,8,8,8"},
    {L"<TextBlock Margin=\"1,2,3,4\"/>", nullptr, L"Margin", "Thickness:1,2,3,4"},
    {L"<TextBlock Margin=\"1, 2, 3, 4\"/>", nullptr, L"Margin", "Thickness:1,2,3,4"},
    {L"<TextBlock Margin=\"0x10,010,-1,+2\"/>", nullptr, L"Margin", "Thickness:16,8,-1,2"},
    {L"<TextBlock/>", nullptr, L"Margin", "Thickness:0,0,0,0"},
    {L"<TextBlock Padding=\"2,0,2,0\"/>", nullptr, L"Padding", "Thickness:2,0,2,0"},
    // Brushes and colours.
    {L"<StackPanel Background=\"Red\"/>", nullptr, L"Background", "Brush:#FF0000"},
    {L"<StackPanel Background=\"#00FF00\"/>", nullptr, L"Background", "Brush:#00FF00"},
    {L"<StackPanel Background=\"#8000ff00\"/>", nullptr, L"Background", "Brush:#00FF00"},
    {L"<StackPanel Background=\"BLACK\"/>", nullptr, L"Background", "Brush:#000000"},
    {L"<TextBlock Foreground=\"aliceBlue\"/>", nullptr, L"Foreground", "Brush:#F0F8FF"},
    {L"<StackPanel><StackPanel.Background><SolidColorBrush Color=\"Tan\"/></StackPanel.Background></StackPanel>",
     nullptr, L"Background", "Brush:#D2B48C"},
    {L"<StackPanel><StackPanel.Background><SolidColorBrush><SolidColorBrush.Color><Color>Lime</Color>"
     L"</SolidColorBrush.Color></SolidColorBrush></StackPanel.Background></StackPanel>",
     nullptr, L"Background", "Brush:#00FF00"},
    // Strings, attached properties, extensions.
    {L"<TextBlock Text=\"a &amp; b\"/>", nullptr, L"Text", "String:a &amp; b"},
    {L"<TextBlock Text=\"it's\"/>", nullptr, L"Text", "String:it's"},
    {L"<TextBlock Text='say \"hi\"'/>", nullptr, L"Text", "String:say \"hi\""},
    {L"<TextBlock><TextBlock.Text>hi there</TextBlock.Text></TextBlock>", nullptr, L"Text", "String:hi there"},
    {L"<TextBlock Tag=\"{}{x}\"/>", nullptr, L"Tag", "String:{x}"},
    {L"<TextBlock Tag=\"{x:Type TextBlock}\"/>", nullptr, L"Tag", "Type:TextBlock"},
    {L"<TextBlock Tag=\"plain\" x:Name=\"n\"/>", nullptr, L"Tag", "String:plain"},
    {L"<TextBlock Grid.Row=\"2\"/>", L"Grid", L"Row", "Int:2"},
    {L"<TextBlock Canvas.Left=\"7\"/>", L"Canvas", L"Left", "Int:7"},
    {L"<StackPanel TextElement.FontSize=\"20\"/>", L"TextElement", L"FontSize", "Int:20"},
    {L"<StackPanel><StackPanel.Resources><SolidColorBrush x:Key=\"accent\" Color=\"Navy\"/></StackPanel.Resources>"
     L"<StackPanel.Tag><TextBlock Foreground=\"{DynamicResource accent}\"/></StackPanel.Tag></StackPanel>",
     nullptr, L"Tag", "TextBlock"},
    {L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width=\"Auto\"/><ColumnDefinition Width=\"2*\"/>"
     L"</Grid.ColumnDefinitions></Grid>",
     nullptr, L"ColumnDefinitions", "ColumnDefinitionCollection"},
};
} // namespace

TEST(MarkupConformance, TreesMatchTheirCanonicalDumps)
{
    // One context serves all the rows, so each parse also shows that the trees before it left
    // nothing behind that changes its result.
    Context context;
    for (const TreeCase& c : kTrees)
    {
        CWVPMarkupObject* root = context.Parse(c.markup);
        // An expectation that lets the loop go on, so one broken rule shows all the rows it
        // touches in a single run. The context's error is printed because a failed parse would
        // otherwise look like a wrong tree.
        EXPECT_EQ(c.tree, Dump(root)) << rwtest::Utf8(c.markup) << "\n" << context.Error();
        // Each parse hands over a reference that has to be given back before the pointer goes out
        // of scope. A failed parse gives null, which must not be released.
        if (root)
            root->Release();
    }
}

TEST(MarkupConformance, ErrorsCarryExactTextLineAndPosition)
{
    // The context is reused after each failure on purpose of the comparison below: a message left
    // over from an earlier row would show as a mismatch in the next row that expects another.
    Context context;
    for (const ErrorCase& c : kErrors)
    {
        CWVPMarkupObject* root = context.Parse(c.markup);
        // A failed parse must not hand out a partial tree, even when elements were already built,
        // as with the second TextBlock in the Border.
        EXPECT_EQ(nullptr, root) << rwtest::Utf8(c.markup);
        EXPECT_EQ(c.error, context.Error()) << rwtest::Utf8(c.markup);
        // Holds a root only when the markup parsed after all. The row has failed by then, and the
        // release keeps the unexpected tree from leaking while the loop goes on.
        if (root)
            root->Release();
    }
}

TEST(MarkupConformance, AttributeValuesConvertToThePropertyTypes)
{
    Context context;
    for (const ValueCase& c : kValues)
    {
        CWVPMarkupObject* root = context.Parse(c.markup);
        // An assertion, because the property is read from this root: null ends the whole test here
        // and the later rows do not run. Nothing is leaked by leaving early, since there is no
        // root to release.
        ASSERT_NE(nullptr, root) << rwtest::Utf8(c.markup) << "\n" << context.Error();
        EXPECT_EQ(c.value, PropertyText(root, c.owner, c.name)) << rwtest::Utf8(c.markup);
        // Comes after the read, because this may be the last reference to the tree that holds the
        // property.
        root->Release();
    }
}
