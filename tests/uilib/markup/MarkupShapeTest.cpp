// The shapes: their desired sizes, the point list they are written with, what they draw into a
// DIB section (fill, stroke, gradient, stretch) and which points hit them.
#include "MarkupFixture.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "DibCanvas.h"
#include "uilib/markup/MarkupDrawingContext.h"

namespace
{
using markuptest::ElementPtr;
using markuptest::Probe;
using markuptest::RenderOnto;
using rwtest::W;

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kLime = RGB(0, 255, 0);
// Doubles as a marker besides being a colour: GradientsPaintEveryFigure counts pixels of this
// value as failures, and HugeFiguresDrawWhatShows reads it in a probe as "painted, colour not
// checked".
const COLORREF kBlack = RGB(0, 0, 0);

// Parses one element and lays it out in the slot: measured under the slot's size, arranged there.
ElementPtr Layout(markuptest::Context& context, LPCWSTR markup, RECT slot)
{
    // The check below is an EXPECT, because gtest's ASSERT macros return without a value and
    // cannot stand in a function that returns one. The null handed back instead is caught by the
    // ASSERT_TRUE on the pointer in the callers' loops.
    CWVPMarkupObject* root = context.Parse(markup);
    EXPECT_NE(nullptr, root) << rwtest::Utf8(markup) << ": " << context.Error();
    if (!root)
        return nullptr;
    // An unchecked downcast: the root of the markup has to be a UI element, which holds for the
    // shapes written in these tests.
    CWVPMarkupUIElement* element = static_cast<CWVPMarkupUIElement*>(root);
    CWVPMarkupDrawingContext dc;
    // Measure gets only the extent, Arrange the whole rectangle with its origin: the slot {10, 10,
    // 50, 40} is measured as 40 by 30 and then placed at 10,10. The order matters, since arranging
    // builds on the size that measuring found.
    element->Measure(&dc, slot.right - slot.left, slot.bottom - slot.top);
    element->Arrange(slot);
    return ElementPtr(element);
}

// One row of a drawing test. The probes are pixels of the canvas, not offsets into the slot: with
// a slot starting at 10,10 the shape's first pixel is probed as 10,10.
struct DrawCase
{
    LPCWSTR markup;
    RECT slot;
    std::vector<Probe> probes;
};
} // namespace

// Sizes are counted from the origin to the largest positive coordinate, not between the smallest
// and the largest, so -5,-5 10,-3 4,8 asks for 10 by 8 and a figure wholly at negative coordinates
// for nothing. A shape's slot does not make it ask for more either: a rectangle without a width
// and height reports 0 by 0.
TEST(MarkupShape, DesiredSizes)
{
    struct SizeCase
    {
        LPCWSTR markup;
        SIZE desired;
    };
    // A stroked polyline adds its thickness once to each dimension: 20 + 1 = 21 by default, 20 + 3
    // = 23 for thickness 3, and nothing when it has no points. A line does not add its stroke: the
    // ends 5,30 and 40,2 give max(5, 40) = 40 by max(30, 2) = 30 although it has one.
    const SizeCase cases[] = {
        {L"<Polygon Points=\"0,0 20,0 10,20\"/>", {20, 20}},
        {L"<Polyline Points=\"0,0 20,0 10,20\" Stroke=\"Black\"/>", {21, 21}},
        {L"<Polyline Points=\"0,0 20,0 10,20\" Stroke=\"Black\" StrokeThickness=\"3\"/>", {23, 23}},
        {L"<Polyline Points=\"0,0 20,0 10,20\"/>", {20, 20}},
        {L"<Polyline Points=\"\" Stroke=\"Black\"/>", {0, 0}},
        {L"<Polygon Points=\"-5,-5 10,-3 4,8\"/>", {10, 8}},
        {L"<Polygon Points=\"-5,-5 -1,-3\"/>", {0, 0}},
        {L"<Polygon/>", {0, 0}},
        {L"<Rectangle Fill=\"Red\"/>", {0, 0}},
        {L"<Rectangle Width=\"30\" Height=\"10\"/>", {30, 10}},
        {L"<Ellipse Stroke=\"Red\"/>", {0, 0}},
        {L"<Line X1=\"5\" Y1=\"30\" X2=\"40\" Y2=\"2\" Stroke=\"Red\"/>", {40, 30}},
        {L"<Line X1=\"-5\" Y1=\"-30\" X2=\"-4\" Y2=\"-2\"/>", {0, 0}},
    };
    markuptest::Context context;
    for (const SizeCase& c : cases)
    {
        // The slot is larger than every size expected here, so a wrong result cannot be hidden by
        // the limit passed to Measure.
        ElementPtr e = Layout(context, c.markup, {0, 0, 200, 200});
        ASSERT_TRUE(e);
        EXPECT_EQ(c.desired.cx, e->GetDesiredSize().cx) << rwtest::Utf8(c.markup);
        EXPECT_EQ(c.desired.cy, e->GetDesiredSize().cy) << rwtest::Utf8(c.markup);
    }

    // New points or line ends measure the shape again.
    ElementPtr polygon = Layout(context, L"<Polygon Points=\"0,0 20,0 10,20\"/>", {0, 0, 200, 200});
    // This list goes to SetValue and is not released here, unlike the lists in PointListText,
    // which stay with the test.
    CWVPMarkupPointCollection* points = new CWVPMarkupPointCollection();
    // The second argument is the number of characters to read, 9 for this text; it has to be
    // changed together with the literal.
    ASSERT_TRUE(points->Parse(L"0,0 50,70", 9));
    polygon->SetValue(CWVPMarkupPolygon::s_pPointsProperty, points);
    // There is no call to Measure or Arrange between SetValue and this check, so the new size must
    // come from the property change itself.
    EXPECT_EQ(50, polygon->GetDesiredSize().cx);
    EXPECT_EQ(70, polygon->GetDesiredSize().cy);
    ElementPtr line = Layout(context, L"<Line X2=\"10\" Y2=\"10\"/>", {0, 0, 200, 200});
    // X1 becomes the larger end, 90 against X2 = 10, which shows that the width follows whichever
    // end lies further right and not the second one.
    line->SetValue(CWVPMarkupLine::s_pX1Property, new CWVPMarkupInt(90));
    EXPECT_EQ(90, line->GetDesiredSize().cx);
}

// The accepted form is a series of integer pairs. The comma must follow the first number directly,
// while blanks may stand after it, between pairs and at both ends. A minus sign needs its digits
// right behind it, a fraction or a lone number fails, and each coordinate has to fit 32 bits.
// Empty text is a valid list without points.
TEST(MarkupShape, PointListText)
{
    struct ListCase
    {
        LPCWSTR text;
        BOOL valid;
        // For rejected text this stays empty, so the test also demands that a failed Parse leaves
        // no points in the list.
        std::vector<POINT> points;
    };
    // The smallest 32-bit value is written as -2147483647 - 1 because 2147483648 does not fit an
    // int and the minus sign is applied only after the literal has its type. The neighbouring rows
    // go one past the upper limit and far past it, to show that overflow is refused and does not
    // wrap round.
    const ListCase cases[] = {
        {L"0,0 10,0 10,10", TRUE, {{0, 0}, {10, 0}, {10, 10}}},
        {L"0, 0 10, 10", TRUE, {{0, 0}, {10, 10}}},
        {L"  -3,-4   7 8 ", TRUE, {{-3, -4}, {7, 8}}},
        {L"", TRUE, {}},
        {L"0 ,0", FALSE, {}},
        {L"1.5,2", FALSE, {}},
        {L"10", FALSE, {}},
        {L"10,", FALSE, {}},
        {L"0,,0", FALSE, {}},
        {L"- 3,4", FALSE, {}},
        {L"3,-", FALSE, {}},
        {L"0;0", FALSE, {}},
        {L"2147483647,-2147483648", TRUE, {{2147483647, (LONG)-2147483647 - 1}}},
        {L"2147483648,0", FALSE, {}},
        {L"0,99999999999999999999", FALSE, {}},
    };
    for (const ListCase& c : cases)
    {
        std::string what = rwtest::Utf8(c.text);
        CWVPMarkupPointCollection* list = new CWVPMarkupPointCollection();
        EXPECT_EQ(c.valid, list->Parse(c.text, lstrlenW(c.text))) << what;
        // The count is asserted, not just expected, because the loop below indexes the list by the
        // expected count and would read beyond its points if there were fewer.
        ASSERT_EQ(c.points.size(), (size_t)list->GetCount()) << what;
        for (size_t i = 0; i < c.points.size(); ++i)
        {
            EXPECT_EQ(c.points[i].x, list->GetPoints()[i].x) << what;
            EXPECT_EQ(c.points[i].y, list->GetPoints()[i].y) << what;
        }
        // The list was created here and handed to nobody, so the test gives up its own reference.
        list->Release();
    }

    // Bounds start at the origin and grow only with positive coordinates.
    CWVPMarkupPointCollection* list = new CWVPMarkupPointCollection();
    // The right edge is the largest of 0, -9 and 3, the bottom the largest of 0, 4 and -20. The
    // two limits come from different points, and the -9 and -20 do not move the left or top edge.
    // The polygon sizes in DesiredSizes follow the same rule.
    ASSERT_TRUE(list->Parse(L"-9,4 3,-20", 10));
    EXPECT_EQ(0, list->GetBounds().left);
    EXPECT_EQ(0, list->GetBounds().top);
    EXPECT_EQ(3, list->GetBounds().right);
    EXPECT_EQ(4, list->GetBounds().bottom);
    list->Release();

    // In markup a list that does not read is an error of the attribute.
    markuptest::Context context;
    // The text is one that PointListText rejects above; here the failure has to reach the parser
    // and cost the whole element, not just leave the polygon without points.
    CWVPMarkupObject* root = context.Parse(L"<Polygon Points=\"1.5,2\"/>");
    EXPECT_EQ(nullptr, root);
    // Only the attribute's name is looked for, so the rest of the message can change without
    // breaking the test.
    EXPECT_NE(std::string::npos, context.Error().find("Points")) << context.Error();
}

// The probes sit on both sides of an edge wherever its exact place matters, so a figure that is
// one pixel too large or too small fails.
TEST(MarkupShape, FiguresDrawTheirFillAndStroke)
{
    // In the first row a stroke of 3 in the slot 10..50 covers x = 10 to 12 and 47 to 49, which
    // leaves 13 and 46 to the fill; 50,40 is white because right and bottom are exclusive. The
    // stretched polyline doubles 20 to 40, so its vertical part moves from x = 20 to x = 40, just
    // outside the slot. The diagonal line paints 29,29 but not its end point 30,30.
    const DrawCase cases[] = {
        // Fill inside, then stroke bands of the given width over its edges.
        {L"<Rectangle Fill=\"Red\" Stroke=\"Blue\" StrokeThickness=\"3\"/>",
         {10, 10, 50, 40},
         {{10, 10, kBlue}, {12, 20, kBlue}, {13, 20, kRed}, {49, 39, kBlue}, {46, 36, kRed}, {50, 40, kWhite}}},
        // A stroke of width 0 leaves the fill alone; a stroke alone draws bands of width 1.
        {L"<Rectangle Fill=\"Red\" Stroke=\"Blue\" StrokeThickness=\"0\"/>",
         {10, 10, 50, 40},
         {{10, 10, kRed}, {49, 39, kRed}, {9, 9, kWhite}}},
        {L"<Rectangle Stroke=\"Blue\"/>",
         {10, 10, 50, 40},
         {{10, 20, kBlue}, {49, 20, kBlue}, {30, 10, kBlue}, {30, 39, kBlue}, {11, 11, kWhite}, {48, 38, kWhite}}},
        {L"<Ellipse Fill=\"Lime\" Stroke=\"Blue\"/>",
         {0, 0, 40, 20},
         {{20, 10, kLime}, {0, 10, kBlue}, {20, 0, kBlue}, {0, 0, kWhite}, {39, 19, kWhite}}},
        {L"<Polygon Points=\"0,0 20,0 10,20\" Fill=\"Red\" Stroke=\"Blue\"/>",
         {5, 5, 45, 45},
         {{15, 5, kBlue}, {15, 9, kRed}, {5, 20, kWhite}, {28, 5, kWhite}}},
        // Points left of and above the origin draw outside the element's box.
        {L"<Polygon Points=\"-10,-10 10,-10 10,10 -10,10\" Fill=\"Red\"/>",
         {20, 20, 30, 30},
         {{12, 12, kRed}, {28, 28, kRed}, {31, 31, kWhite}}},
        // Polylines draw no inside; "Fill" stretches them to the render size, the polygon never.
        {L"<Polyline Points=\"0,0 20,0 20,20\" Stroke=\"Blue\" Fill=\"Red\"/>",
         {0, 0, 40, 40},
         {{10, 0, kBlue}, {20, 10, kBlue}, {15, 5, kWhite}, {30, 0, kWhite}}},
        {L"<Polyline Points=\"0,0 20,0 20,20\" Stroke=\"Blue\" Stretch=\"Fill\"/>",
         {0, 0, 40, 40},
         {{30, 0, kBlue}, {40, 10, kBlue}, {20, 10, kWhite}}},
        {L"<Polygon Points=\"0,0 20,0 20,20\" Fill=\"Red\" Stretch=\"Fill\"/>",
         {0, 0, 40, 40},
         {{18, 2, kRed}, {30, 2, kWhite}}},
        {L"<Line X1=\"0\" Y1=\"0\" X2=\"30\" Y2=\"30\" Stroke=\"Red\"/>",
         {0, 0, 40, 40},
         {{0, 0, kRed}, {15, 15, kRed}, {29, 29, kRed}, {15, 16, kWhite}, {30, 30, kWhite}}},
        {L"<Line X1=\"10\" Y1=\"0\" X2=\"10\" Y2=\"30\" Stroke=\"Blue\" StrokeThickness=\"4\"/>",
         {0, 0, 40, 40},
         {{8, 15, kBlue}, {11, 15, kBlue}, {6, 15, kWhite}, {13, 15, kWhite}}},
    };
    markuptest::Context context;
    for (const DrawCase& c : cases)
    {
        std::string what = rwtest::Utf8(c.markup);
        ElementPtr e = Layout(context, c.markup, c.slot);
        ASSERT_TRUE(e) << what;
        // The canvas is larger than the slots, which leaves white pixels around them to show
        // whether a figure spills out of its box.
        DibCanvas canvas(60, 50, kWhite);
        RenderOnto(e.get(), canvas);
        for (const Probe& p : c.probes)
            EXPECT_EQ(p.colour, canvas.At(p.x, p.y)) << what << " at " << p.x << "," << p.y;
    }
}

// Each row lacks one thing that painting needs: a brush, points, a length, a stroke width or an
// extent. A polyline with only a fill belongs here because it has no inside to paint, and a line
// whose ends coincide leaves no dot even at thickness 5.
TEST(MarkupShape, FiguresWithoutBrushOrSizeDrawNothing)
{
    const LPCWSTR cases[] = {
        L"<Rectangle/>",
        L"<Ellipse/>",
        L"<Polygon Points=\"0,0 20,0 10,20\"/>",
        L"<Polygon Fill=\"Red\" Points=\"\"/>",
        L"<Polyline Points=\"0,0 20,0 10,20\" Fill=\"Red\"/>",
        L"<Line X1=\"0\" Y1=\"0\" X2=\"0\" Y2=\"0\" Stroke=\"Red\" StrokeThickness=\"5\"/>",
        L"<Line X1=\"0\" Y1=\"0\" X2=\"20\" Y2=\"20\" Stroke=\"Red\" StrokeThickness=\"0\"/>",
        L"<Line X1=\"0\" Y1=\"0\" X2=\"20\" Y2=\"20\"/>",
        L"<Rectangle Fill=\"Red\" Width=\"0\"/>",
    };
    markuptest::Context context;
    for (LPCWSTR markup : cases)
    {
        ElementPtr e = Layout(context, markup, {0, 0, 40, 40});
        // An untouched canvas proves something only if there was an element to render, so markup
        // that fails to parse has to stop the test here.
        ASSERT_TRUE(e);
        DibCanvas canvas(40, 40, kWhite);
        RenderOnto(e.get(), canvas);
        EXPECT_EQ(0, canvas.Painted()) << rwtest::Utf8(markup);
    }
}

// Checks exact colours, where GradientsPaintEveryFigure checks only which end of the gradient a
// pixel is nearer to.
TEST(MarkupShape, GradientFillOfARectangleKeepsItsGradient)
{
    markuptest::Context context;
    ElementPtr e = Layout(context,
                          L"<Rectangle><Rectangle.Fill><LinearGradientBrush>"
                          L"<GradientStop Offset=\"0\" Color=\"Red\"/><GradientStop Offset=\"1\" Color=\"Blue\"/>"
                          L"</LinearGradientBrush></Rectangle.Fill></Rectangle>",
                          {5, 5, 55, 55});
    ASSERT_TRUE(e);
    // Red mixed with blue has no green in it, so a lime background cannot be mistaken for any
    // colour of the gradient.
    DibCanvas canvas(60, 60, kLime);
    RenderOnto(e.get(), canvas);
    // Along the diagonal from red to blue: a pixel takes the colour of the point below its top
    // left corner, so the top-left one is at 1 % and the bottom-right one at 99 %; the other two
    // corners are half way.
    EXPECT_EQ(RGB(252, 0, 2), canvas.At(5, 5));
    // In the 50 by 50 box this is pixel 49,49, taken at the point 49,50: (49 + 50) / 100 = 99 %.
    // Red is 255 * 0.01 = 2.55 and blue 252.45; both are cut off, not rounded, giving 2 and 252.
    EXPECT_EQ(RGB(2, 0, 252), canvas.At(54, 54));
    // Pixel 49,0 is taken at the point 49,1, which is (49 + 1) / 100 = 50 %; 127.5 is cut to 127
    // in both channels. The opposite corner, 0,49 taken at 0,50, gives the same.
    EXPECT_EQ(RGB(127, 0, 127), canvas.At(54, 5));
    EXPECT_EQ(RGB(127, 0, 127), canvas.At(5, 54));
    EXPECT_EQ(kLime, canvas.At(4, 4));
    EXPECT_EQ(kLime, canvas.At(55, 55));
}

// Gradients paint figures of every kind, fill and stroke, along the figure's box (from red at the
// top left to blue at the bottom right), inside the figure only; never the black of a colourless pen.
TEST(MarkupShape, GradientsPaintEveryFigure)
{
    // Tones stand in for exact colours, so the probes say only which end of the gradient a pixel
    // is nearer to. Points near the middle are of no use, as neither channel clearly wins there.
    enum Tone
    {
        white,
        reddish,
        bluish
    };
    struct ToneProbe
    {
        int x, y;
        Tone tone;
    };
    struct GradientCase
    {
        std::u16string markup;
        std::vector<ToneProbe> probes;
    };
    const std::u16string gradient = u"<LinearGradientBrush><GradientStop Offset=\"0\" Color=\"Red\"/>"
                                    u"<GradientStop Offset=\"1\" Color=\"Blue\"/></LinearGradientBrush>";
    // Writes the brush as a property element, as in <Ellipse
    // ...><Ellipse.Fill>...</Ellipse.Fill></Ellipse>, since a gradient does not fit in an
    // attribute. The first piece is made a string explicitly because two character pointers cannot
    // be added.
    auto fill = [&](const char16_t* tag, const char16_t* attributes) {
        return std::u16string(u"<") + tag + u" " + attributes + u"><" + tag + u".Fill>" + gradient + u"</" + tag +
               u".Fill></" + tag + u">";
    };
    // The same for the stroke; thickness and points still come in through the attributes.
    auto stroke = [&](const char16_t* tag, const char16_t* attributes) {
        return std::u16string(u"<") + tag + u" " + attributes + u"><" + tag + u".Stroke>" + gradient + u"</" + tag +
               u".Stroke></" + tag + u">";
    };
    // Position along the diagonal decides the tone, not x alone. In the 40 by 40 ellipse the
    // pixels 8,20 and 20,8 both lie at about 36 % and are reddish, while 32,20 lies at about 66 %
    // and is bluish.
    const GradientCase cases[] = {
        {fill(u"Ellipse", u""), {{8, 20, reddish}, {32, 20, bluish}, {20, 8, reddish}, {1, 1, white}, {38, 38, white}}},
        {fill(u"Polygon", u"Points=\"0,0 40,0 40,40\""), {{30, 3, reddish}, {37, 30, bluish}, {5, 30, white}}},
        {stroke(u"Ellipse", u"StrokeThickness=\"4\""),
         {{1, 20, reddish}, {38, 20, bluish}, {20, 20, white}, {1, 1, white}}},
        {stroke(u"Polygon", u"Points=\"4,4 36,4 36,36 4,36\" StrokeThickness=\"4\""),
         {{4, 4, reddish}, {4, 20, reddish}, {36, 20, bluish}, {36, 36, bluish}, {20, 20, white}}},
        {stroke(u"Line", u"X1=\"0\" Y1=\"20\" X2=\"40\" Y2=\"20\" StrokeThickness=\"4\""),
         {{5, 20, reddish}, {35, 20, bluish}, {20, 10, white}, {20, 30, white}}},
        {stroke(u"Polyline", u"Points=\"0,2 38,2 38,40\" StrokeThickness=\"3\""),
         {{5, 2, reddish}, {38, 35, bluish}, {20, 20, white}}},
        // A plain stroke over a gradient fill stays on top.
        {u"<Ellipse Stroke=\"Lime\" StrokeThickness=\"3\"><Ellipse.Fill>" + gradient + u"</Ellipse.Fill></Ellipse>",
         {{10, 20, reddish}, {30, 20, bluish}}},
    };
    markuptest::Context context;
    for (const GradientCase& c : cases)
    {
        std::string what = rwtest::Utf8(W(c.markup));
        ElementPtr e = Layout(context, W(c.markup), {0, 0, 40, 40});
        ASSERT_TRUE(e) << what;
        DibCanvas canvas(40, 40, kWhite);
        RenderOnto(e.get(), canvas);
        // Black can come neither from the white canvas nor from the lime stroke, nor from the
        // gradient, whose middle is 127,0,127. A single black pixel therefore means that something
        // was drawn without its brush, even where no probe looks.
        int black = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                black += canvas.At(x, y) == kBlack;
        EXPECT_EQ(0, black) << what;
        for (const ToneProbe& p : c.probes)
        {
            COLORREF pixel = canvas.At(p.x, p.y);
            char colour[16];
            // The text takes seven characters and a terminator, which fits the buffer of 16. It is
            // put in the message because the EXPECT_TRUE checks below would otherwise report only
            // "false" and not the pixel found.
            std::snprintf(colour, sizeof colour, "#%02X%02X%02X", GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
            std::string where = what + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + ": " + colour;
            if (p.tone == white)
                EXPECT_EQ(kWhite, pixel) << where;
            else if (p.tone == reddish)
                EXPECT_TRUE(GetRValue(pixel) > GetBValue(pixel) && GetGValue(pixel) == 0) << where;
            else
                EXPECT_TRUE(GetBValue(pixel) > GetRValue(pixel) && GetGValue(pixel) == 0) << where;
        }
    }
}

// Only layout happens before the hit test, with no rendering. Brushes do not matter to a rectangle
// or an ellipse, which are hit without any, whereas a line needs a stroke of some width. The
// polygon row shows that its box counts, not its outline: 1,19 lies outside the triangle and is
// still a hit.
TEST(MarkupShape, HitTests)
{
    struct HitCase
    {
        LPCWSTR markup;
        RECT slot;
        POINT point; // in the slot's coordinates
        BOOL hit;
    };
    // A line is hit up to half its thickness away, measured at right angles. From the diagonal,
    // 15,16 is 0.71 away and misses at width 1 (limit 0.5), while 15,17 is 1.41 away and hits at
    // width 4 (limit 2). The limit itself counts: x = 12 hits the vertical line at x = 10, x = 13
    // does not. The point 35,35 lies in the diagonal's direction but past its end, so it misses.
    // For the ellipse, 48,28 gives 0.9² + 0.8² = 1.45, more than 1, and is outside.
    const HitCase cases[] = {
        {L"<Rectangle Fill=\"Red\"/>", {10, 10, 50, 30}, {10, 10}, TRUE},
        {L"<Rectangle/>", {10, 10, 50, 30}, {49, 29}, TRUE},
        {L"<Rectangle Fill=\"Red\"/>", {10, 10, 50, 30}, {50, 30}, FALSE},
        {L"<Ellipse/>", {10, 10, 50, 30}, {30, 20}, TRUE},
        {L"<Ellipse/>", {10, 10, 50, 30}, {49, 20}, TRUE},
        {L"<Ellipse/>", {10, 10, 50, 30}, {11, 11}, FALSE},
        {L"<Ellipse/>", {10, 10, 50, 30}, {48, 28}, FALSE},
        // One pixel thin ellipses are hit anywhere in their box.
        {L"<Ellipse Width=\"1\" Height=\"20\"/>", {0, 0, 1, 20}, {0, 10}, TRUE},
        {L"<Ellipse Width=\"1\" Height=\"20\"/>", {0, 0, 1, 20}, {0, 0}, TRUE},
        {L"<Ellipse Width=\"30\" Height=\"1\"/>", {0, 0, 30, 1}, {29, 0}, TRUE},
        {L"<Ellipse Width=\"30\" Height=\"1\"/>", {0, 0, 30, 1}, {29, 1}, FALSE},
        {L"<Polygon Points=\"0,0 20,0 10,20\"/>", {0, 0, 20, 20}, {1, 19}, TRUE},
        // A diagonal line of width 1 is hit within half a pixel of it, not far from it in its box.
        {L"<Line X2=\"30\" Y2=\"30\" Stroke=\"Red\"/>", {0, 0, 40, 40}, {15, 15}, TRUE},
        {L"<Line X2=\"30\" Y2=\"30\" Stroke=\"Red\"/>", {0, 0, 40, 40}, {15, 16}, FALSE},
        {L"<Line X2=\"30\" Y2=\"30\" Stroke=\"Red\"/>", {0, 0, 40, 40}, {0, 29}, FALSE},
        {L"<Line X2=\"30\" Y2=\"30\" Stroke=\"Red\"/>", {0, 0, 40, 40}, {35, 35}, FALSE},
        {L"<Line X2=\"30\" Y2=\"30\" Stroke=\"Red\" StrokeThickness=\"4\"/>", {0, 0, 40, 40}, {15, 17}, TRUE},
        {L"<Line X2=\"30\" Y2=\"10\" Stroke=\"Red\"/>", {0, 0, 40, 40}, {15, 5}, TRUE},
        {L"<Line X2=\"30\" Y2=\"10\" Stroke=\"Red\"/>", {0, 0, 40, 40}, {15, 7}, FALSE},
        {L"<Line X1=\"10\" Y2=\"30\" X2=\"10\" Stroke=\"Red\" StrokeThickness=\"4\"/>", {0, 0, 40, 40}, {12, 5}, TRUE},
        {L"<Line X1=\"10\" Y2=\"30\" X2=\"10\" Stroke=\"Red\" StrokeThickness=\"4\"/>", {0, 0, 40, 40}, {13, 5}, FALSE},
        // Without a stroke, or with a zero one, a line is never hit.
        {L"<Line X2=\"30\" Y2=\"30\"/>", {0, 0, 40, 40}, {15, 15}, FALSE},
        {L"<Line X2=\"30\" Y2=\"30\" Stroke=\"Red\" StrokeThickness=\"0\"/>", {0, 0, 40, 40}, {15, 15}, FALSE},
    };
    markuptest::Context context;
    for (const HitCase& c : cases)
    {
        ElementPtr e = Layout(context, c.markup, c.slot);
        ASSERT_TRUE(e);
        CWVPMarkupInputElement* hit = e->InputHitTest(c.point);
        // The result is compared by address: a hit has to return the shape itself, a miss null.
        EXPECT_EQ(c.hit ? e.get() : nullptr, hit) << rwtest::Utf8(c.markup) << " at " << c.point.x << "," << c.point.y;
    }
}

// Figures far larger than what shows (coordinates near the 32-bit limit, strokes wider than any
// screen) draw just the part that shows, as the same figure at a normal size would: edges where
// they belong, plain colour and gradients alike.
TEST(MarkupShape, HugeFiguresDrawWhatShows)
{
    const std::u16string gradient = u"<LinearGradientBrush><GradientStop Offset='0' Color='Red'/>"
                                    u"<GradientStop Offset='1' Color='Blue'/></LinearGradientBrush>";
    // The slot runs from 30 - half to 30 + half, which puts the top of the ellipse at x = 30. At
    // 25 pixels to either side the curve has dropped by only about 0.000006 pixels, so within the
    // canvas its edge is a straight line at y = 20.
    const int half = 50000000; // half of 1e8
    // Half of INT_MAX, rounded down. In the slots below it is subtracted before INT_MAX is added;
    // the other order, 30 + INT_MAX first, would overflow. The slot is then exactly INT_MAX wide,
    // the largest extent that Layout can compute as right minus left.
    const int halfMax = 1073741823;
    struct HugeCase
    {
        std::u16string markup;
        RECT slot;
        std::vector<Probe> probes; // kBlack stands for "any colour but white"
    };
    // The probes keep a few pixels' distance from most edges; only the polyline of thickness 3 at
    // y = 10 is checked row by row, on 9, 10 and 11. In the last row 59,49 lies well beyond the
    // line's end at x = 10, so a wide stroke has to reach past the ends of its line and not just
    // to its sides.
    const HugeCase cases[] = {
        // The top of an ellipse 1e8 across runs along y = 20 through the canvas.
        {u"<Ellipse Width='100000000' Height='100000000' Fill='Red'/>",
         {30 - half, 20, 30 + half, 20 + 2 * half},
         {{5, 25, kRed}, {55, 45, kRed}, {30, 21, kRed}, {5, 15, kWhite}, {55, 10, kWhite}, {30, 18, kWhite}}},
        {u"<Ellipse Width='100000000' Height='100000000'><Ellipse.Fill>" + gradient + u"</Ellipse.Fill></Ellipse>",
         {30 - half, 20, 30 + half, 20 + 2 * half},
         {{5, 25, kBlack}, {55, 45, kBlack}, {5, 15, kWhite}, {55, 10, kWhite}}},
        {u"<Ellipse Width='100000000' Height='100000000' Stroke='Blue' StrokeThickness='3'/>",
         {30 - half, 20, 30 + half, 20 + 2 * half},
         {{30, 20, kBlue}, {30, 26, kWhite}, {30, 15, kWhite}}},
        // The widest ellipse there is, centred on the canvas, covers all of it.
        {u"<Ellipse Width='2147483647' Height='2147483647' Fill='Red'/>",
         {30 - halfMax, 25 - halfMax, 30 - halfMax + INT_MAX, 25 - halfMax + INT_MAX},
         {{0, 0, kRed}, {59, 49, kRed}, {30, 25, kRed}}},
        {u"<Polygon Points='10,10 100000000,10 10,100000000' Fill='Lime' Stroke='Blue' StrokeThickness='3'/>",
         {0, 0, 60, 50},
         {{10, 30, kBlue}, {30, 10, kBlue}, {30, 30, kLime}, {5, 30, kWhite}, {30, 5, kWhite}}},
        {u"<Polygon Points='10,10 100000000,10 10,100000000'><Polygon.Fill>" + gradient + u"</Polygon.Fill></Polygon>",
         {0, 0, 60, 50},
         {{30, 30, kBlack}, {5, 30, kWhite}, {30, 5, kWhite}}},
        {u"<Polyline Points='0,10 100000000,10 100000000,40' Stroke='Red' StrokeThickness='3'/>",
         {0, 0, 60, 50},
         {{30, 9, kRed}, {30, 10, kRed}, {30, 11, kRed}, {30, 14, kWhite}, {30, 6, kWhite}}},
        {u"<Polyline Points='0,10 100000000,10' StrokeThickness='3'><Polyline.Stroke>" + gradient +
             u"</Polyline.Stroke></Polyline>",
         {0, 0, 60, 50},
         {{30, 10, kBlack}, {30, 14, kWhite}}},
        {u"<Line X1='-100000000' Y1='30' X2='100000000' Y2='30' Stroke='Red' StrokeThickness='3'/>",
         {0, 0, 60, 50},
         {{30, 30, kRed}, {0, 30, kRed}, {59, 30, kRed}, {30, 35, kWhite}}},
        // A stroke wider than the screen covers what it reaches.
        {u"<Line X1='0' Y1='0' X2='10' Y2='0' Stroke='Red' StrokeThickness='100000000'/>",
         {0, 0, 60, 50},
         {{0, 0, kRed}, {59, 49, kRed}}},
    };
    markuptest::Context context;
    for (const HugeCase& c : cases)
    {
        std::string what = rwtest::Utf8(W(c.markup));
        ElementPtr e = Layout(context, W(c.markup), c.slot);
        ASSERT_TRUE(e) << what;
        // These 60 by 50 pixels are all that shows of figures up to INT_MAX across.
        DibCanvas canvas(60, 50, kWhite);
        RenderOnto(e.get(), canvas);
        for (const Probe& p : c.probes)
        {
            // The marker is tested first, since comparing it like the other colours would demand
            // pixels that are really black.
            if (p.colour == kBlack)
                EXPECT_NE(kWhite, canvas.At(p.x, p.y)) << what << " at " << p.x << "," << p.y;
            else
                EXPECT_EQ(p.colour, canvas.At(p.x, p.y)) << what << " at " << p.x << "," << p.y;
        }
    }
}
