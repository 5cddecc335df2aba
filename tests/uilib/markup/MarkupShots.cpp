// Photographs sample markup drawn through the engine's entry points into PNG files, for a person to
// look at (tools/screenshots.sh runs it; it is not a test): a text block with inlines and a link,
// a grid, stack and wrap panels, a border, shapes, a gradient and a picture from the resources; and
// the controls (buttons in their states, check boxes, radio buttons, a scroll viewer with both
// bars) in the look the process runs with, classic or visual style, named after it.
// Each sample is parsed and drawn on its own, so one that fails to parse leaves only its cell empty.
// Usage: MarkupShots OUTPUT-FOLDER
#include <windows.h>

#include "ShotWindow.h"
#include "WideText.h"
#include "platform/mfc/ExitSequence.h"
#include "uilib/foundation/WinThemeWrapper.h"
#include "uilib/markup/MarkupButtonBase.h"
#include "uilib/markup/MarkupEntryPoints.h"
#include "uilib/markup/MarkupScrollViewer.h"
#include "uilib/markup/MarkupValues.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace
{
// Both sheets share this layout: samples fill the columns from left to right, then go on to the
// next row. CellRect, Sheet::Height and kWidth all derive from these constants, so a change here
// moves the cells and resizes the picture together.
const int kColumns = 2;
// The cell size is also the space each sample is measured against, so changing it changes wrapping
// and star sizes inside the samples, not just the frame around them.
const int kCellWidth = 380;
const int kCellHeight = 150;
const int kGap = 8;
// Height of the strip above each cell that holds its title; it lies outside the cell, so it takes
// nothing from the space for the sample.
const int kTitleHeight = 18;
// One gap to the left of each column and one more after the last: 2 * (380 + 8) + 8 = 784.
const int kWidth = kColumns * (kCellWidth + kGap) + kGap;
const LPCWSTR kClassName = L"RwMarkupShots";
const COLORREF kBackground = RGB(212, 208, 200);
const COLORREF kCellColor = RGB(255, 255, 255);

// One cell of a sheet. An entry that leaves out the last member gets a null function pointer from
// aggregate initialization, and WriteSheet then draws the sample just as it was parsed.
struct Sample
{
    LPCWSTR title;
    LPCWSTR markup;
    // Puts the parsed sample in the state the picture shows (states a pointer would give).
    void (*prepare)(CWVPMarkupUIElement* root);
};

// The look a control shows, set through its state properties.
enum Look
{
    // Leaves the child untouched, including a disabled or checked state that its markup set.
    asParsed,
    hot,
    pressed
};

// Gives the n-th logical child of the root the n-th look.
template <size_t N> void SetLooks(CWVPMarkupUIElement* root, const Look (&looks)[N])
{
    // N is deduced from the braced list at the call, so callers pass no count. The loop stops at
    // the shorter of the two, so surplus children stay as parsed and surplus looks are ignored.
    const int count = root->GetLogicalChildrenCount();
    for (int i = 0; i < count && i < int(N); ++i)
    {
        // A child that is no input element is skipped but still uses up its place in the list, so
        // the looks after it keep matching by index.
        CWVPMarkupInputElement* child = MarkupCast<CWVPMarkupInputElement>(root->GetLogicalChild(i));
        if (!child)
            continue;
        if (looks[i] == hot)
            child->SetValue(CWVPMarkupInputElement::s_pIsMouseOverProperty, CWVPMarkupBool::CreateTrueValue());
        if (looks[i] == pressed)
        {
            // A button held down by a pointer also has the pointer over it, so both properties are
            // set. The cast above establishes only an input element, while the pressed property
            // belongs to the button base, so keep this look for children that are buttons.
            child->SetValue(CWVPMarkupInputElement::s_pIsMouseOverProperty, CWVPMarkupBool::CreateTrueValue());
            child->SetValue(CWVPMarkupButtonBase::s_pIsPressedProperty, CWVPMarkupBool::CreateTrueValue());
        }
    }
}

void ButtonLooks(CWVPMarkupUIElement* root)
{
    // The order follows the buttons in the first entry of kControls. The fourth one is disabled by
    // its own markup, so it needs no look here.
    SetLooks(root, {asParsed, hot, pressed, asParsed});
}

// Serves both the check box and the radio button samples. Each has five children with the hot one
// at index 3, so moving a child in either markup means giving that sample a function of its own.
void ToggleLooks(CWVPMarkupUIElement* root)
{
    SetLooks(root, {asParsed, asParsed, asParsed, hot, asParsed});
}

// Both bars part of the way along, so that each thumb sits inside its track.
void ScrollPartWay(CWVPMarkupUIElement* root)
{
    // Only a sample whose root element is itself the scroll viewer is scrolled; with another root
    // the picture shows it unscrolled.
    CWVPMarkupScrollViewer* viewer = MarkupCast<CWVPMarkupScrollViewer>(root);
    if (!viewer)
        return;
    // The limits come from the arranged viewport.
    MarkupMeasureElement(root, kCellWidth, kCellHeight);
    // This arrangement at the origin serves only to establish the viewport before the offsets are
    // set; the drawing later gets the real cell rectangle.
    root->Arrange({0, 0, kCellWidth, kCellHeight});
    // Both offsets lie well inside their ranges. With the margin of 8 the viewport is at most 364
    // x 134, so content of 600 x 400 leaves at least 236 to scroll across and 266 down, against 90
    // and 120 here.
    viewer->SetScrollOffset(CWVPMarkupScrollViewer::orientationVertical, 120);
    viewer->SetScrollOffset(CWVPMarkupScrollViewer::orientationHorizontal, 90);
}

// The plain samples, none with a prepare function. Adjacent literals join into one string, and
// attributes use single quotes so that nothing needs escaping. As a worked case, the grid has 380
// - 8 = 372 pixels inside its margin; the fixed column takes 60, and the star columns share the
// remaining 312 as 104 and 208. The last sample needs the bitmap resource that main looks for.
const Sample kSamples[] = {
    {L"Text block with inlines and a hyperlink",
     L"<TextBlock TextWrapping='Wrap' Margin='4'>Plain text, <Bold>bold</Bold>, <Italic>italic</Italic>, "
     L"<Run Foreground='#C00000'>a red run</Run>, <Underline>underlined</Underline>, "
     L"<Bold><Italic>bold italic</Italic></Bold> and a <Hyperlink>hyperlink</Hyperlink> that wraps onto "
     L"further lines when the block is narrow.<LineBreak/><Run FontSize='18' Foreground='#006000'>Large "
     L"green</Run></TextBlock>"},
    {L"Grid: 60 / * / 2* columns, Auto / * rows",
     L"<Grid Background='#F0F0F0' Margin='4'>"
     L"<Grid.ColumnDefinitions><ColumnDefinition Width='60'/><ColumnDefinition Width='*'/>"
     L"<ColumnDefinition Width='2*'/></Grid.ColumnDefinitions>"
     L"<Grid.RowDefinitions><RowDefinition Height='Auto'/><RowDefinition Height='*'/></Grid.RowDefinitions>"
     L"<Border Grid.Column='0' Background='#F4C430'><TextBlock>60 px</TextBlock></Border>"
     L"<Border Grid.Column='1' Background='#8FBC8F'><TextBlock>one star</TextBlock></Border>"
     L"<Border Grid.Column='2' Background='#87CEEB'><TextBlock>two stars</TextBlock></Border>"
     L"<Border Grid.Row='1' Grid.Column='0' Background='#E0B0FF' Margin='0,4,0,0'><TextBlock>1,0</TextBlock>"
     L"</Border>"
     L"<Border Grid.Row='1' Grid.Column='1' Background='#FFDAB9' Margin='4,4,0,0'><TextBlock>1,1</TextBlock>"
     L"</Border>"
     L"<Border Grid.Row='1' Grid.Column='2' Background='#DDA0DD' Margin='4,4,0,0'><TextBlock>cell 1,2</TextBlock>"
     L"</Border></Grid>"},
    {L"Stack panels, vertical and horizontal",
     L"<StackPanel Margin='4'>"
     L"<TextBlock Background='#FFE4B5'>first line</TextBlock>"
     L"<TextBlock Background='#E0FFFF'>second line</TextBlock>"
     L"<StackPanel Orientation='Horizontal' Margin='0,4,0,0'>"
     L"<Rectangle Width='40' Height='30' Fill='#D04040'/><Rectangle Width='40' Height='30' Fill='#40A040'/>"
     L"<Rectangle Width='40' Height='30' Fill='#4040D0'/><TextBlock Margin='6,0,0,0'>beside them</TextBlock>"
     L"</StackPanel></StackPanel>"},
    {L"Wrap panel",
     L"<WrapPanel Margin='4'>"
     L"<Border Background='#FFD700' Padding='6,2,6,2' Margin='2'><TextBlock>one</TextBlock></Border>"
     L"<Border Background='#ADFF2F' Padding='6,2,6,2' Margin='2'><TextBlock>two words</TextBlock></Border>"
     L"<Border Background='#87CEFA' Padding='6,2,6,2' Margin='2'><TextBlock>three</TextBlock></Border>"
     L"<Border Background='#FFB6C1' Padding='6,2,6,2' Margin='2'><TextBlock>a longer item</TextBlock></Border>"
     L"<Border Background='#DDA0DD' Padding='6,2,6,2' Margin='2'><TextBlock>five</TextBlock></Border>"
     L"<Border Background='#F0E68C' Padding='6,2,6,2' Margin='2'><TextBlock>six six six</TextBlock></Border>"
     L"<Border Background='#AFEEEE' Padding='6,2,6,2' Margin='2'><TextBlock>seven</TextBlock></Border>"
     L"<Border Background='#FFA07A' Padding='6,2,6,2' Margin='2'><TextBlock>the eighth item</TextBlock></Border>"
     L"</WrapPanel>"},
    {L"Border: thickness 6,2,6,2, padding 8",
     L"<Border Margin='10' BorderThickness='6,2,6,2' BorderBrush='#203080' Background='#FFFFE0' Padding='8'>"
     L"<TextBlock TextWrapping='Wrap'>Text inside a border with a thick left and right edge and a thin top "
     L"and bottom.</TextBlock></Border>"},
    {L"Shapes: rectangle, ellipse, line, polyline, polygon",
     L"<Canvas>"
     L"<Rectangle Canvas.Left='10' Canvas.Top='10' Width='60' Height='40' Fill='#F08080' Stroke='#800000' "
     L"StrokeThickness='2'/>"
     L"<Ellipse Canvas.Left='85' Canvas.Top='10' Width='70' Height='50' Fill='#90EE90' Stroke='#006400'/>"
     L"<Line Canvas.Left='170' Canvas.Top='10' X1='0' Y1='0' X2='50' Y2='50' Stroke='#000080' "
     L"StrokeThickness='3'/>"
     L"<Polyline Canvas.Left='235' Canvas.Top='10' Points='0,50 15,0 30,50 45,0 60,50' Stroke='#8B008B' "
     L"StrokeThickness='2'/>"
     L"<Polygon Canvas.Left='310' Canvas.Top='10' Points='25,0 50,45 0,45' Fill='#FFD700' Stroke='#B8860B'/>"
     L"</Canvas>"},
    {L"Linear gradients: red to blue, and diagonal",
     L"<StackPanel Margin='4'>"
     L"<Rectangle Height='40'><Rectangle.Fill><LinearGradientBrush StartPoint='0,0' EndPoint='1,0'>"
     L"<GradientStop Offset='0' Color='#FF0000'/><GradientStop Offset='1' Color='#0000FF'/>"
     L"</LinearGradientBrush></Rectangle.Fill></Rectangle>"
     L"<Border Height='50' Margin='0,6,0,0'><Border.Background><LinearGradientBrush>"
     L"<GradientStop Offset='0' Color='#FFFF00'/><GradientStop Offset='0.5' Color='#00C000'/>"
     L"<GradientStop Offset='1' Color='#004080'/></LinearGradientBrush></Border.Background>"
     L"<TextBlock Foreground='#FFFFFF' Margin='6'>diagonal, three stops</TextBlock></Border>"
     L"</StackPanel>"},
    {L"Gradient figures: ellipse, polygon, ellipse and polygon strokes, line, polyline",
     L"<Canvas>"
     L"<Ellipse Canvas.Left='10' Canvas.Top='10' Width='70' Height='50'><Ellipse.Fill><LinearGradientBrush "
     L"StartPoint='0,0' EndPoint='1,0'><GradientStop Offset='0' Color='#FF0000'/><GradientStop Offset='1' "
     L"Color='#0000FF'/></LinearGradientBrush></Ellipse.Fill></Ellipse>"
     L"<Polygon Canvas.Left='95' Canvas.Top='10' Points='25,0 50,45 0,45' Stroke='#000000'><Polygon.Fill>"
     L"<LinearGradientBrush><GradientStop Offset='0' Color='#FFD700'/><GradientStop Offset='1' Color='#008000'/>"
     L"</LinearGradientBrush></Polygon.Fill></Polygon>"
     L"<Ellipse Canvas.Left='160' Canvas.Top='10' Width='60' Height='50' StrokeThickness='6'><Ellipse.Stroke>"
     L"<LinearGradientBrush><GradientStop Offset='0' Color='#FF8000'/><GradientStop Offset='1' Color='#8000FF'/>"
     L"</LinearGradientBrush></Ellipse.Stroke></Ellipse>"
     L"<Polygon Canvas.Left='235' Canvas.Top='10' Points='0,0 50,0 50,45 0,45' StrokeThickness='5'>"
     L"<Polygon.Stroke><LinearGradientBrush><GradientStop Offset='0' Color='#00C0C0'/><GradientStop Offset='1' "
     L"Color='#C000C0'/></LinearGradientBrush></Polygon.Stroke></Polygon>"
     L"<Line Canvas.Left='10' Canvas.Top='75' X1='0' Y1='0' X2='150' Y2='20' StrokeThickness='6'><Line.Stroke>"
     L"<LinearGradientBrush><GradientStop Offset='0' Color='#FF0000'/><GradientStop Offset='1' Color='#0000FF'/>"
     L"</LinearGradientBrush></Line.Stroke></Line>"
     L"<Polyline Canvas.Left='180' Canvas.Top='70' Points='0,30 20,0 40,30 60,0 80,30' StrokeThickness='4'>"
     L"<Polyline.Stroke><LinearGradientBrush><GradientStop Offset='0' Color='#008000'/><GradientStop Offset='1' "
     L"Color='#FF00FF'/></LinearGradientBrush></Polyline.Stroke></Polyline>"
     L"</Canvas>"},
    {L"Image from the program's resources: own size and 64 x 64",
     L"<StackPanel Orientation='Horizontal' Margin='8'>"
     L"<Image Source='res://PLAYER' VerticalAlignment='Top'/>"
     L"<Image Source='res://PLAYER' Width='64' Height='64' Margin='12,0,0,0'/>"
     L"</StackPanel>"},
};

// The order of the children matters here: ButtonLooks and ToggleLooks address them by index, so
// adding or moving a control in a markup string also means adjusting its list of looks. Disabled
// and checked states come from the markup, hot and pressed ones from the prepare function.
const Sample kControls[] = {
    {L"Buttons: normal, hot, pressed, disabled",
     L"<StackPanel Orientation='Horizontal' Margin='8' VerticalAlignment='Top'>"
     L"<Button Margin='4' Padding='10,4,10,4'>Normal</Button>"
     L"<Button Margin='4' Padding='10,4,10,4'>Hot</Button>"
     L"<Button Margin='4' Padding='10,4,10,4'>Pressed</Button>"
     L"<Button Margin='4' Padding='10,4,10,4' IsEnabled='False'>Disabled</Button></StackPanel>",
     ButtonLooks},
    {L"Check boxes: unchecked, checked, indeterminate; hot; disabled",
     L"<StackPanel Margin='8'>"
     L"<CheckBox Margin='2'>Unchecked</CheckBox>"
     L"<CheckBox Margin='2' IsChecked='True'>Checked</CheckBox>"
     L"<CheckBox Margin='2' IsThreeState='True' IsChecked=''>Indeterminate</CheckBox>"
     L"<CheckBox Margin='2' IsChecked='True'>Checked and hot</CheckBox>"
     L"<CheckBox Margin='2' IsChecked='True' IsEnabled='False'>Checked, disabled</CheckBox></StackPanel>",
     ToggleLooks},
    {L"Radio buttons: a group with the second chosen; hot; disabled",
     L"<StackPanel Margin='8'>"
     L"<RadioButton Margin='2'>First choice</RadioButton>"
     L"<RadioButton Margin='2' IsChecked='True'>Second choice</RadioButton>"
     L"<RadioButton Margin='2'>Third choice</RadioButton>"
     L"<RadioButton Margin='2'>Fourth, hot</RadioButton>"
     L"<RadioButton Margin='2' IsEnabled='False'>Fifth, disabled</RadioButton></StackPanel>",
     ToggleLooks},
    {L"Scroll viewer with both bars, scrolled part of the way",
     L"<ScrollViewer HorizontalScrollBarVisibility='Auto' Margin='8'>"
     L"<Border Width='600' Height='400' BorderThickness='4' BorderBrush='#203080'>"
     L"<Border.Background><LinearGradientBrush StartPoint='0,0' EndPoint='1,1'>"
     L"<GradientStop Offset='0' Color='#FFF0C0'/><GradientStop Offset='1' Color='#80A0E0'/>"
     L"</LinearGradientBrush></Border.Background>"
     L"<TextBlock Margin='100,130,0,0' FontSize='18'>Content of 600 x 400 pixels</TextBlock></Border>"
     L"</ScrollViewer>",
     ScrollPartWay},
};

// One picture: a table of samples, parsed and drawn by the host window.
struct Sheet
{
    // Borrowed from one of the static tables, so the sheet does not free it.
    const Sample* samples;
    int count;
    // Created and released by WriteSheet; the struct has no destructor that would do it.
    CWVPMarkupContext* context = nullptr;
    // Parallel to samples: roots[i] belongs to samples[i], and it is null where that sample did
    // not parse.
    std::vector<CWVPMarkupUIElement*> roots;

    int Height() const
    {
        // Rounds up, so an odd last sample still gets a row: 9 samples in 2 columns give (9 + 1) /
        // 2 = 5 rows and a height of 5 * (150 + 18 + 8) + 8 = 888.
        const int rows = (count + kColumns - 1) / kColumns;
        return rows * (kCellHeight + kTitleHeight + kGap) + kGap;
    }
};
// The way from the window procedure to the sheet being photographed, since Paint and ShotProc take
// no pointer of their own. It is set only while WriteSheet takes the picture and destroys the
// window, and is null otherwise.
Sheet* g_sheet = nullptr;

// Gives the sample's area without its title. Index 3 is column 1 of row 1: x = 8 + 388 = 396 and y
// = 8 + 176 + 18 = 202, so the cell ends at 776, one gap short of the sheet's width of 784.
RECT CellRect(int index)
{
    const int x = kGap + (index % kColumns) * (kCellWidth + kGap);
    const int y = kGap + (index / kColumns) * (kCellHeight + kTitleHeight + kGap) + kTitleHeight;
    return {x, y, x + kCellWidth, y + kCellHeight};
}

// Draws the whole sheet on each call: background first, then title, white cell and sample for each
// entry. It reads everything through g_sheet, which therefore has to be set before the window is
// painted.
void Paint(HWND hwnd, HDC dc)
{
    RECT all = {0, 0, kWidth, g_sheet->Height()};
    HBRUSH background = ::CreateSolidBrush(kBackground);
    ::FillRect(dc, &all, background);
    ::DeleteObject(background);
    // A window without a font of its own answers 0, and the stock font steps in. Neither font is
    // created here, so neither is deleted.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    // The previous font is kept so that it can be selected again at the end, leaving the device
    // context as it came.
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < g_sheet->count; ++i)
    {
        RECT cell = CellRect(i);
        const LPCWSTR title = g_sheet->samples[i].title;
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::TextOutW(dc, cell.left, cell.top - kTitleHeight + 2, title, ::lstrlenW(title));
        HBRUSH white = ::CreateSolidBrush(kCellColor);
        ::FillRect(dc, &cell, white);
        ::DeleteObject(white);
        // As a host control does: its font before measuring, its text colour before drawing.
        MarkupSetDefaultFont(g_sheet->context, font, static_cast<COLORREF>(-1));
        // Measured against the same size as the cell passed to the render call, so layout and
        // drawing agree.
        MarkupMeasureElement(g_sheet->roots[i], kCellWidth, kCellHeight);
        MarkupSetDefaultFont(g_sheet->context, nullptr, ::GetSysColor(COLOR_WINDOWTEXT));
        // The clip keeps an oversized sample inside its cell. It has to be undone each time,
        // because IntersectClipRect only ever narrows the region: cell 1 intersected with a
        // leftover clip of cell 0 would be empty, and nothing more would show.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
        MarkupRenderElement(g_sheet->roots[i], dc, &cell);
        ::RestoreDC(dc, saved);
    }
    ::SelectObject(dc, oldFont);
}

// Painting is tried first, then each root in turn until one handles the message, and whatever
// remains gets the default handling. That includes the messages sent while the window is being
// created, when g_sheet is still null.
LRESULT CALLBACK ShotProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try
    {
        LRESULT result = 0;
        if (rwtest::HandlePaintMessage(hwnd, message, wParam, Paint, &result))
            return result;
        if (g_sheet)
            for (CWVPMarkupUIElement* root : g_sheet->roots)
                if (MarkupRelayMessage(root, message, wParam, lParam, &result))
                    return result;
    }
    catch (...)
    {
        // An exception must not travel out through the system code that called the window
        // procedure, so it ends here and the message counts as handled.
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Parses a sheet's samples in a window of its own and writes its picture.
bool WriteSheet(const Sample* samples, int count, const std::string& path)
{
    Sheet sheet;
    sheet.samples = samples;
    sheet.count = count;
    // The height depends on the count, so the sheet's fields are filled in before the window is
    // created. The context in turn needs the window.
    HWND hwnd = rwtest::CreateShotWindow(kClassName, ShotProc, L"Markup", kWidth, sheet.Height());
    sheet.context = MarkupCreateContext(hwnd);
    for (int i = 0; i < count; ++i)
    {
        // A failed parse prints the zero-based index and title, but does not make WriteSheet fail;
        // the result depends on the PNG alone.
        CWVPMarkupUIElement* root = MarkupParseText(sheet.context, samples[i].markup);
        if (!root)
            printf("sample %d (%s) did not parse\n", i, rwtest::Utf8(samples[i].title).c_str());
        else if (samples[i].prepare)
            samples[i].prepare(root);
        // A null root is stored as well. Skipping it would shift the later roots, and Paint would
        // draw them under the wrong titles.
        sheet.roots.push_back(root);
    }
    // Set only after the last sample is in, so ShotProc never walks the vector of roots while it
    // is still growing.
    g_sheet = &sheet;
    // The result is held until the end so that window, elements and context are released whether
    // or not the file could be written.
    const bool written = rwtest::WriteClientPng(hwnd, kWidth, sheet.Height(), path);
    ::DestroyWindow(hwnd);
    // Cleared only after the window is gone, as its closing messages are still relayed to the
    // roots. From here on nothing may reach them through g_sheet, because the loop below releases
    // them.
    g_sheet = nullptr;
    for (CWVPMarkupUIElement*& root : sheet.roots)
        MarkupReleaseElement(&root);
    // Comes last, after the elements that were parsed with this context.
    MarkupReleaseContext(&sheet.context);
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    // Only a notice: the run goes on and the exit code stays unaffected. The cast is there because
    // RT_BITMAP is a narrow string pointer in builds without UNICODE, while this function takes a
    // wide one.
    if (!::FindResourceW(nullptr, L"PLAYER", reinterpret_cast<LPCWSTR>(RT_BITMAP)))
        printf("the picture resource PLAYER is missing\n");
    // The controls draw through the visual style where one is active; the picture says which.
    bool themed = false;
    {
        // The inner block ends the wrapper's life before any sheet is drawn; only the flag is
        // kept.
        CWVPWinThemeWrapper theme(TRUE);
        themed = theme.OpenThemeData(nullptr, L"BUTTON") != nullptr && theme.IsThemeUsable();
        theme.CloseThemeData();
    }
    // Counts the sheets whose PNG was not written, as !false adds 1. A failed first sheet does not
    // keep the second from being tried.
    int failures = 0;
    // The samples draw no visual-style part: one picture of them, from the classic run.
    if (!themed)
        failures += !WriteSheet(kSamples, sizeof(kSamples) / sizeof(kSamples[0]), folder + "/markup-samples.png");
    // Written in both kinds of run under different names, so a classic and a themed run can share
    // one folder without overwriting each other's picture.
    failures += !WriteSheet(kControls, sizeof(kControls) / sizeof(kControls[0]),
                            folder + (themed ? "/markup-controls-themed.png" : "/markup-controls-classic.png"));
    // Runs after the last sheet has released its elements and context, so the exit handlers find
    // no sample still in use.
    AfxRunExitHandlers();
    return failures ? 1 : 0;
}
