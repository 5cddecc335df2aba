// Photographs tab strips into PNG files for a person to look at (tools/screenshots.sh runs it; it
// is not a test). tabs-base.png: the layout in the four positions, a multi-row strip, a scrolled
// strip with its navigate buttons, close buttons on the strip and on the items, and markup
// captions, drawn as plain framed faces. tabs-appearances.png: every shape in its own palette, with
// a tab under the mouse. tabs-positions.png: the shapes on the four sides. tabs-colors.png: the
// palettes, the Office ones under the blue and olive colour schemes, the 2007 ones from the image
// set. tabs-features.png: the real shapes with several rows, scrolling, close buttons and markup.
// Run with the visual style on, it writes tabs-themed.png: the palette that draws through the style.
// tabs-mdi-workspace.png: the MDI tab workspace, its documents as tabs in two groups, one tab being
// dragged with the outline of the group it would make.
// Usage: TabShots OUTPUT-FOLDER
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "SkinMdiFrame.h"
#include "TabStrip.h"
#include "uilib/tabs/TabClientWnd.h"
#include "platform/mfc/ExitSequence.h"
#include "tests/uilib/themes/SchemeThemeFixtures.h"
#include "uilib/themes/Office2007Images.h"

#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
const int kCellWidth = 300;
const int kCellHeight = 130;
const int kGap = 10;
const int kTitleHeight = 18;
const int kColumns = 2;
const COLORREF kBackground = RGB(255, 255, 255);

struct Cell
{
    CString title;
    std::function<void(CWVPTabPaintManager&)> setUp;
    std::function<void(tabtest::Strip&)> fill;
    // The plain framed faces of the layout sheet, or the shapes the set-up chose.
    bool plainFaces = false;
    // The Windows colour scheme the palettes see while the cell is drawn.
    const Style* style = &kNoStyle;
};

void ThreeItems(tabtest::Strip& strip)
{
    strip.Add(L"Video");
    strip.Add(L"Audio");
    strip.Add(L"Subtitles");
    strip.SetCurSel(1);
}

void MultipleRows(tabtest::Strip& strip)
{
    for (LPCWSTR caption :
         {L"Input", L"Output folder", L"Profile", L"Video", L"Audio", L"Subtitles", L"Logs", L"Advanced settings"})
        strip.Add(caption);
    strip.SetCurSel(2);
}

void Scrolled(tabtest::Strip& strip)
{
    strip.GetNavigateButton(WVP_TAB_NAVIGATE_CLOSE)->SetShowMode(WVP_TAB_BUTTON_AUTO);
    strip.SetCloseButtonMode(WVP_TAB_BUTTON_AUTO);
    for (LPCWSTR caption :
         {L"clip01.avi", L"holiday.mp4", L"interview.mov", L"concert.mkv", L"trailer.wmv", L"lecture.flv"})
        strip.Add(caption);
    strip.SetCurSel(3);
}

void MarkupCaptions(tabtest::Strip& strip)
{
    strip.EnableMarkup(nullptr);
    strip.Add(L"<TextBlock><Bold>Bold</Bold> and <Run Foreground='#C00000'>red</Run></TextBlock>");
    strip.Add(L"A caption much too long for its tab");
    strip.Add(L"<TextBlock>broken");
    strip.SetCurSel(0);
}

void DrawCell(DibCanvas& canvas, const Cell& cell, int x, int y, int cellWidth, int cellHeight)
{
    RECT title = {x, y, x + cellWidth, y + kTitleHeight};
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::SetTextColor(canvas.dc(), RGB(0, 0, 0));
    ::DrawTextW(canvas.dc(), (LPCWSTR)cell.title, -1, &title, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);

    DetectedStyle style(cell.style->file, cell.style->color);
    CWVPTabPaintManager paint;
    if (cell.plainFaces)
        paint.SetAppearanceSet(new tabtest::FaceSet());
    cell.setUp(paint);
    const CRect rc(x, y + kTitleHeight, x + cellWidth, y + kTitleHeight + cellHeight);
    tabtest::Strip strip(&paint, nullptr, rc);
    cell.fill(strip);
    strip.Reposition();
    // A strip too short for its items scrolls its selected item into view.
    if (strip.GetSelectedItem())
        strip.EnsureVisible(strip.GetSelectedItem());
    const int saved = ::SaveDC(canvas.dc());
    ::IntersectClipRect(canvas.dc(), rc.left, rc.top, rc.right, rc.bottom);
    strip.Paint(canvas.dc());
    ::RestoreDC(canvas.dc(), saved);
}

void FourItems(tabtest::Strip& strip)
{
    for (LPCWSTR caption : {L"Video", L"Audio", L"Subtitles", L"Output"})
        strip.Add(caption);
    strip.SetCurSel(1);
    strip.Hover(strip.GetItem(3));
}

struct Named
{
    int number;
    LPCWSTR name;
};
const Named kAppearances[] = {
    {wvpTabAppearancePropertyPage, L"PropertyPage"},
    {wvpTabAppearancePropertyPageSelected, L"PropertyPageSelected"},
    {wvpTabAppearancePropertyPageFlat, L"PropertyPageFlat"},
    {wvpTabAppearancePropertyPage2003, L"PropertyPage2003"},
    {wvpTabAppearanceStateButtons, L"StateButtons"},
    {wvpTabAppearanceVisualStudio, L"VisualStudio"},
    {wvpTabAppearanceFlat, L"Flat"},
    {wvpTabAppearanceExcel, L"Excel"},
    {wvpTabAppearanceVisio, L"Visio"},
    {wvpTabAppearanceVisualStudio2005, L"VisualStudio2005"},
    {wvpTabAppearancePropertyPage2007, L"PropertyPage2007"},
    {wvpTabAppearancePropertyPageAccess2007, L"PropertyPageAccess2007"},
};

// Draws the cells in columns into one picture.
bool WriteSheet(const std::string& path, const std::vector<Cell>& cells, int columns, int cellWidth, int cellHeight)
{
    const int rows = int(cells.size() + columns - 1) / columns;
    const int width = columns * (cellWidth + kGap) + kGap;
    const int height = rows * (cellHeight + kTitleHeight + kGap) + kGap;
    DibCanvas canvas(width, height, kBackground);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const int x = kGap + int(i % columns) * (cellWidth + kGap);
        const int y = kGap + int(i / columns) * (cellHeight + kTitleHeight + kGap);
        DrawCell(canvas, cells[i], x, y, cellWidth, cellHeight);
    }
    const RECT all = {0, 0, width, height};
    if (rwtest::WritePng(path, canvas, all))
        return true;
    printf("cannot write %s\n", path.c_str());
    return false;
}

// An MDI frame whose documents are tabs in two groups side by side, a tab of the left group being
// dragged towards the group's right edge: the outline of the new group it would make shows.
bool ShootMdiWorkspace(const std::string& folder)
{
    rwtest::SkinMdiFrame frame;
    for (LPCWSTR title : {L"holiday.mp4", L"talk.mov", L"concert.mkv", L"trailer.wmv", L"lecture.flv"})
        frame.AddChild(title, 0, 0, 200, 150);
    CWVPTabClientWnd tabs;
    CWVPTabPaintManager* paint = new CWVPTabPaintManager();
    paint->SetAppearance(wvpTabAppearanceVisualStudio2005);
    tabs.SetPaintManager(paint);
    if (!tabs.AttachToClient(frame.hwnd(), frame.client(), TRUE))
        return false;
    tabs.ExecuteWorkspaceCommand(WVP_ID_WORKSPACE_NEWVERTICAL);
    HWND third = tabs.GetWorkspace(0)->GetItem(2)->GetHandle();
    ::SendMessageW(frame.client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(third), 0);
    tabs.ExecuteWorkspaceCommand(WVP_ID_WORKSPACE_MOVENEXT);
    rwtest::SkinMdiFrame::Pump();
    ::RedrawWindow(frame.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rwtest::SkinMdiFrame::Pump();
    CWVPTabClientWnd::CWorkspace* left = tabs.GetWorkspace(0);
    tabs.BeginDragFeedback();
    tabs.UpdateDropTarget(left->m_rcControl.right - 12, left->m_rcControl.CenterPoint().y, left->GetItem(0));
    RECT rc;
    ::GetWindowRect(frame.hwnd(), &rc);
    DibCanvas canvas(rc.right - rc.left, rc.bottom - rc.top, kBackground);
    rwtest::CaptureScreen(frame.hwnd(), canvas);
    tabs.EndDragFeedback();
    const RECT all = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
    return rwtest::WritePng(folder + "/tabs-mdi-workspace.png", canvas, all);
}

// A frame standing for a program's (its bars wrap, and it is redrawn whole on a resize) with many
// cascaded documents as tabs, photographed as the screen shows it after a resize that moved the
// client: the client's drawing goes off for such a resize, and the strip and the shown document
// must be painted again afterwards.
bool ShootResizedWorkspace(const std::string& folder)
{
    rwtest::SkinMdiFrame frame(0, true);
    for (int i = 0; i < 30; ++i)
        frame.AddChild(rwtest::DocTitle(i + 1), 22 * (i % 16), 22 * (i % 16), 200, 150);
    CWVPTabClientWnd tabs;
    CWVPTabPaintManager* paint = new CWVPTabPaintManager();
    paint->SetAppearance(wvpTabAppearanceVisualStudio2005);
    tabs.SetPaintManager(paint);
    if (!tabs.AttachToClient(frame.hwnd(), frame.client(), TRUE))
        return false;
    rwtest::SkinMdiFrame::Pump();
    ::SetWindowPos(frame.hwnd(), nullptr, 0, 0, rwtest::SkinMdiFrame::kBarsWrapWidth + 60,
                   rwtest::SkinMdiFrame::kHeight + 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    rwtest::SkinMdiFrame::Pump();
    RECT rc;
    ::GetWindowRect(frame.hwnd(), &rc);
    DibCanvas canvas(rc.right - rc.left, rc.bottom - rc.top, kBackground);
    rwtest::CaptureScreen(frame.hwnd(), canvas);
    const RECT all = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
    return rwtest::WritePng(folder + "/tabs-mdi-workspace-resized.png", canvas, all);
}
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    // The image-drawn shapes and palettes read the blue Office 2007 set of this program.
    CWVPOffice2007Images::Instance()->SetHandle(::GetModuleHandleW(nullptr));
    auto position = [](int p) { return [p](CWVPTabPaintManager& paint) { paint.SetPosition(p); }; };
    std::vector<Cell> base = {
        {L"Top", position(wvpTabPositionTop), ThreeItems},
        {L"Left", position(wvpTabPositionLeft), ThreeItems},
        {L"Bottom", position(wvpTabPositionBottom), ThreeItems},
        {L"Right", position(wvpTabPositionRight), ThreeItems},
        {L"Multiple rows, the selected row next to the page",
         [](CWVPTabPaintManager& paint) { paint.SetLayout(wvpTabLayoutMultiRow); }, MultipleRows},
        {L"Scrolled, with navigate and close buttons", [](CWVPTabPaintManager&) {}, Scrolled},
        {L"Markup caption and a cut caption", [](CWVPTabPaintManager& paint) { paint.m_nMaxItemLength = 110; },
         MarkupCaptions},
        {L"Middle ellipsis and a path",
         [](CWVPTabPaintManager& paint) {
             paint.m_nMaxItemLength = 120;
             paint.m_bMiddleEllipsis = TRUE;
         },
         [](tabtest::Strip& strip) {
             strip.Add(L"Beginning of a long caption and its end");
             strip.Add(L"C:\\Videos\\Holidays\\2026\\beach.avi");
             strip.SetCurSel(0);
         }},
    };
    for (Cell& cell : base)
        cell.plainFaces = true;

    std::vector<Cell> appearances;
    for (const Named& a : kAppearances)
        appearances.push_back({a.name, [a](CWVPTabPaintManager& paint) { paint.SetAppearance(a.number); }, FourItems});

    std::vector<Cell> positions;
    const Named sides[] = {{wvpTabPositionTop, L"top"},
                           {wvpTabPositionLeft, L"left"},
                           {wvpTabPositionBottom, L"bottom"},
                           {wvpTabPositionRight, L"right"}};
    for (int shape : {wvpTabAppearancePropertyPage, wvpTabAppearancePropertyPageFlat, wvpTabAppearancePropertyPage2003,
                      wvpTabAppearanceExcel, wvpTabAppearanceVisualStudio2005, wvpTabAppearancePropertyPage2007,
                      wvpTabAppearancePropertyPageAccess2007})
        for (const Named& side : sides)
        {
            positions.push_back({CString(kAppearances[shape].name) + L", " + side.name,
                                 [shape, side](CWVPTabPaintManager& paint) {
                                     paint.SetAppearance(shape);
                                     paint.SetPosition(side.number);
                                 },
                                 FourItems});
        }

    struct Palette
    {
        int appearance;
        int color;
        const Style* style;
        LPCWSTR title;
    };
    const Palette palettes[] = {
        {wvpTabAppearancePropertyPage2003, wvpTabColorDefault, &kNoStyle, L"PropertyPage2003, Default"},
        {wvpTabAppearanceFlat, wvpTabColorVisualStudio, &kNoStyle, L"Flat, VisualStudio"},
        {wvpTabAppearancePropertyPage2003, wvpTabColorOffice2003, &kBlue, L"PropertyPage2003, Office2003, blue"},
        {wvpTabAppearancePropertyPage2003, wvpTabColorOffice2003, &kOlive, L"PropertyPage2003, Office2003, olive"},
        {wvpTabAppearanceStateButtons, wvpTabColorOffice2003, &kSilver, L"StateButtons, Office2003, silver"},
        {wvpTabAppearancePropertyPage, wvpTabColorWinXP, &kNoStyle, L"PropertyPage, WinXP (classic look)"},
        {wvpTabAppearanceVisualStudio2005, wvpTabColorWhidbey, &kBlue, L"VisualStudio2005, Whidbey, blue"},
        {wvpTabAppearanceVisualStudio2005, wvpTabColorVisualStudio2008, &kAero, L"VisualStudio2005, VS2008, aero"},
        {wvpTabAppearancePropertyPage2007, wvpTabColorOffice2007, &kNoStyle, L"PropertyPage2007, Office2007"},
        {wvpTabAppearancePropertyPageAccess2007, wvpTabColorAccess2007, &kNoStyle,
         L"PropertyPageAccess2007, Access2007"},
    };
    std::vector<Cell> colors;
    for (const Palette& p : palettes)
    {
        Cell cell{p.title,
                  [p](CWVPTabPaintManager& paint) {
                      paint.SetAppearance(p.appearance);
                      paint.SetColor(p.color);
                  },
                  FourItems};
        cell.style = p.style;
        colors.push_back(cell);
    }

    auto shape = [](int appearance, std::function<void(CWVPTabPaintManager&)> more) {
        return [appearance, more](CWVPTabPaintManager& paint) {
            paint.SetAppearance(appearance);
            more(paint);
        };
    };
    const std::vector<Cell> features = {
        {L"PropertyPage, multiple rows",
         shape(wvpTabAppearancePropertyPage, [](CWVPTabPaintManager& paint) { paint.SetLayout(wvpTabLayoutMultiRow); }),
         MultipleRows},
        {L"StateButtons, multiple rows, bottom",
         shape(wvpTabAppearanceStateButtons,
               [](CWVPTabPaintManager& paint) {
                   paint.SetLayout(wvpTabLayoutMultiRow);
                   paint.SetPosition(wvpTabPositionBottom);
               }),
         MultipleRows},
        {L"PropertyPage2003, scrolled, close buttons",
         shape(wvpTabAppearancePropertyPage2003, [](CWVPTabPaintManager&) {}), Scrolled},
        {L"VisualStudio2005, scrolled, close buttons, right",
         shape(wvpTabAppearanceVisualStudio2005,
               [](CWVPTabPaintManager& paint) { paint.SetPosition(wvpTabPositionRight); }),
         Scrolled},
        {L"PropertyPageFlat, markup captions",
         shape(wvpTabAppearancePropertyPageFlat, [](CWVPTabPaintManager& paint) { paint.m_nMaxItemLength = 110; }),
         MarkupCaptions},
        {L"PropertyPage2007, markup captions",
         shape(wvpTabAppearancePropertyPage2007, [](CWVPTabPaintManager& paint) { paint.m_nMaxItemLength = 110; }),
         MarkupCaptions},
    };

    int failures = 0;
    // With the visual style on, only the palette that draws through it is photographed.
    const char* look = ::getenv("RW_THEME_STATE");
    if (look && std::string(look) == "themed")
    {
        std::vector<Cell> styled;
        for (const Named& side : sides)
            styled.push_back({CString(L"PropertyPage, WinXP, ") + side.name,
                              [side](CWVPTabPaintManager& paint) {
                                  paint.SetPosition(side.number);
                                  paint.SetColor(wvpTabColorWinXP);
                              },
                              FourItems});
        styled.push_back({L"StateButtons, WinXP",
                          [](CWVPTabPaintManager& paint) {
                              paint.SetAppearance(wvpTabAppearanceStateButtons);
                              paint.SetColor(wvpTabColorWinXP);
                          },
                          FourItems});
        styled.push_back({L"PropertyPage, WinXP, scrolled",
                          [](CWVPTabPaintManager& paint) { paint.SetColor(wvpTabColorWinXP); }, Scrolled});
        failures += !WriteSheet(folder + "/tabs-themed.png", styled, 2, kCellWidth, 180);
        AfxRunExitHandlers();
        return failures ? 1 : 0;
    }
    failures += !WriteSheet(folder + "/tabs-base.png", base, kColumns, kCellWidth, kCellHeight);
    failures += !WriteSheet(folder + "/tabs-appearances.png", appearances, 3, kCellWidth, kCellHeight);
    failures += !WriteSheet(folder + "/tabs-positions.png", positions, 4, 260, 210);
    failures += !WriteSheet(folder + "/tabs-colors.png", colors, 2, kCellWidth + 40, 110);
    failures += !WriteSheet(folder + "/tabs-features.png", features, 2, kCellWidth + 40, 150);
    if (!ShootMdiWorkspace(folder))
    {
        printf("cannot write %s/tabs-mdi-workspace.png\n", folder.c_str());
        ++failures;
    }
    if (!ShootResizedWorkspace(folder))
    {
        printf("cannot write %s/tabs-mdi-workspace-resized.png\n", folder.c_str());
        ++failures;
    }
    AfxRunExitHandlers();
    return failures ? 1 : 0;
}
