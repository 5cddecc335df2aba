// Photographs tab strips into a PNG file for a person to look at (tools/screenshots.sh runs it; it
// is not a test): the strip in the four positions, a multi-row strip, a scrolled strip with its
// navigate buttons, close buttons on the strip and on the items, and a markup caption. The items
// are drawn as plain framed faces over the base palette. A second picture shows the MDI tab workspace.
// Usage: TabShots OUTPUT-FOLDER
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "SkinMdiFrame.h"
#include "TabStrip.h"
#include "uilib/controls/TabClientWnd.h"
#include "platform/mfc/ExitSequence.h"

#include <stdio.h>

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

// One captioned sample. The set-up step runs on the paint manager before the strip exists, and the
// fill step then adds the tabs to the finished strip.
struct Cell
{
    LPCWSTR title;
    std::function<void(CWVPTabPaintManager&)> setUp;
    std::function<void(tabtest::Strip&)> fill;
};

// The middle tab is selected, so the picture shows a selected tab with a neighbour on both sides.
void ThreeItems(tabtest::Strip& strip)
{
    strip.Add(L"Video");
    strip.Add(L"Audio");
    strip.Add(L"Subtitles");
    strip.SetCurSel(1);
}

void DrawCell(DibCanvas& canvas, const Cell& cell, int x, int y)
{
    RECT title = {x, y, x + kCellWidth, y + kTitleHeight};
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::SetTextColor(canvas.dc(), RGB(0, 0, 0));
    ::DrawTextW(canvas.dc(), cell.title, -1, &title, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);

    // Declared before the strip, which is given its address: locals are destroyed in reverse
    // order, so the manager outlives the strip.
    CWVPTabPaintManager paint;
    paint.SetAppearanceSet(new tabtest::FaceSet());
    cell.setUp(paint);
    const CRect rc(x, y + kTitleHeight, x + kCellWidth, y + kTitleHeight + kCellHeight);
    tabtest::Strip strip(&paint, nullptr, rc);
    cell.fill(strip);
    // The tabs are placed only after the fill step has added them and chosen the selection, and
    // before anything is painted.
    strip.Reposition();
    // The clip keeps a strip from painting over neighbouring cells. Intersecting can only narrow a
    // clip region, so without the restore the next cell's title and strip would be cut away.
    const int saved = ::SaveDC(canvas.dc());
    ::IntersectClipRect(canvas.dc(), rc.left, rc.top, rc.right, rc.bottom);
    strip.Paint(canvas.dc());
    ::RestoreDC(canvas.dc(), saved);
}
// An MDI frame whose documents are tabs in two groups side by side, a tab of the left group being
// dragged towards the group's right edge: the outline of the new group it would make shows.
bool ShootMdiWorkspace(const std::string& folder)
{
    // Declared before the tab window attached to it, so it is destroyed after it.
    rwtest::SkinMdiFrame frame;
    for (LPCWSTR title : {L"holiday.mp4", L"interview.mov", L"concert.mkv", L"trailer.wmv", L"lecture.flv"})
        frame.AddChild(title, 0, 0, 200, 150);
    CWVPTabClientWnd tabs;
    CWVPTabPaintManager* paint = new CWVPTabPaintManager();
    paint->SetAppearanceSet(new tabtest::FaceSet());
    tabs.SetPaintManager(paint);
    if (!tabs.AttachToClient(frame.hwnd(), frame.client(), TRUE))
        return false;
    // The first command makes the second group. Commands take no window argument, so the tab to
    // move is made the active document first. The index is zero-based, so the left group must
    // still hold at least three tabs at this point.
    tabs.ExecuteWorkspaceCommand(WVP_ID_WORKSPACE_NEWVERTICAL);
    HWND third = tabs.GetWorkspace(0)->GetItem(2)->GetHandle();
    ::SendMessageW(frame.client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(third), 0);
    tabs.ExecuteWorkspaceCommand(WVP_ID_WORKSPACE_MOVENEXT);
    rwtest::SkinMdiFrame::Pump();
    ::RedrawWindow(frame.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rwtest::SkinMdiFrame::Pump();
    // Fetched after both commands have rearranged the groups, so the rectangle used below is the
    // current one.
    CWVPTabClientWnd::CWorkspace* left = tabs.GetWorkspace(0);
    tabs.BeginDragFeedback();
    // The point lies 12 pixels inside the group's right edge at half its height, and the dragged
    // tab is the group's own first one. The capture must come before the feedback ends, or the
    // outline would be missing from the picture.
    tabs.UpdateDropTarget(left->m_rcControl.right - 12, left->m_rcControl.CenterPoint().y, left->GetItem(0));
    // The window rectangle is in screen coordinates, so only its differences are used, for the
    // canvas size and the saved area.
    RECT rc;
    ::GetWindowRect(frame.hwnd(), &rc);
    DibCanvas canvas(rc.right - rc.left, rc.bottom - rc.top, kBackground);
    rwtest::CaptureScreen(frame.hwnd(), canvas);
    tabs.EndDragFeedback();
    const RECT all = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
    return rwtest::WritePng(folder + "/tabs-mdi-workspace.png", canvas, all);
}
} // namespace

// Writes both pictures even when the first one fails, and returns 1 if either could not be made.
// Without an argument they go to the current folder.
int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    // The inner lambda copies p, because it is stored in a cell and called long after this one has
    // returned.
    auto position = [](int p) { return [p](CWVPTabPaintManager& paint) { paint.SetPosition(p); }; };
    const std::vector<Cell> cells = {
        {L"Top", position(wvpTabPositionTop), ThreeItems},
        {L"Left", position(wvpTabPositionLeft), ThreeItems},
        {L"Bottom", position(wvpTabPositionBottom), ThreeItems},
        {L"Right", position(wvpTabPositionRight), ThreeItems},
        {L"Multiple rows, the selected row next to the page",
         [](CWVPTabPaintManager& paint) { paint.SetLayout(wvpTabLayoutMultiRow); },
         [](tabtest::Strip& strip) {
             // Eight captions are too many for one row of a 300 pixel cell. The selected one,
             // Profile, is neither first nor last.
             for (LPCWSTR caption : {L"Input", L"Output folder", L"Profile", L"Video", L"Audio", L"Subtitles",
                                     L"Logs", L"Advanced settings"})
                 strip.Add(caption);
             strip.SetCurSel(2);
         }},
        {L"Scrolled, with navigate and close buttons",
         [](CWVPTabPaintManager&) {},
         [](tabtest::Strip& strip) {
             // The strip's own close button and the close buttons on the items are separate
             // settings, so both are switched on here.
             strip.GetNavigateButton(WVP_TAB_NAVIGATE_CLOSE)->SetShowMode(WVP_TAB_BUTTON_AUTO);
             strip.SetCloseButtonMode(WVP_TAB_BUTTON_AUTO);
             for (LPCWSTR caption : {L"clip01.avi", L"holiday.mp4", L"interview.mov", L"concert.mkv",
                                     L"trailer.wmv", L"lecture.flv"})
                 strip.Add(caption);
             // A tab in the middle of the six is selected, so there are captions on both sides of
             // it to scroll to.
             strip.SetCurSel(3);
         }},
        {L"Markup caption and a cut caption",
         [](CWVPTabPaintManager& paint) { paint.m_nMaxItemLength = 110; },
         [](tabtest::Strip& strip) {
             strip.EnableMarkup(nullptr);
             strip.Add(L"<TextBlock><Bold>Bold</Bold> and <Run Foreground='#C00000'>red</Run></TextBlock>");
             strip.Add(L"A caption much too long for its tab");
             // The element is left unclosed on purpose, to show how a caption that is not
             // well-formed markup appears beside a valid one.
             strip.Add(L"<TextBlock>broken");
             strip.SetCurSel(0);
         }},
        {L"Middle ellipsis and a path",
         [](CWVPTabPaintManager& paint) {
             // The limit is set low enough for both long captions to need shortening, one plain
             // text and one a file path.
             paint.m_nMaxItemLength = 120;
             paint.m_bMiddleEllipsis = TRUE;
         },
         [](tabtest::Strip& strip) {
             strip.Add(L"Beginning of a long caption and its end");
             strip.Add(L"C:\\Videos\\Holidays\\2026\\beach.avi");
             strip.SetCurSel(0);
         }},
    };
    // Rounds up, so an odd last cell still gets a row: 8 cells give 9 / 2 = 4 rows, and 9 cells
    // would give 5.
    const int rows = int(cells.size() + kColumns - 1) / kColumns;
    const int width = kColumns * (kCellWidth + kGap) + kGap;
    const int height = rows * (kCellHeight + kTitleHeight + kGap) + kGap;
    int failures = 0;
    {
        // The canvas lives in its own block, so it is released before the MDI picture is started.
        DibCanvas canvas(width, height, kBackground);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            // Cells fill each row from left to right. Cell 5 falls in column 1 of row 2, at x = 10
            // + 310 = 320 and y = 10 + 2 * 158 = 326.
            const int x = kGap + int(i % kColumns) * (kCellWidth + kGap);
            const int y = kGap + int(i / kColumns) * (kCellHeight + kTitleHeight + kGap);
            DrawCell(canvas, cells[i], x, y);
        }
        const RECT all = {0, 0, width, height};
        if (!rwtest::WritePng(folder + "/tabs-base.png", canvas, all))
        {
            printf("cannot write %s/tabs-base.png\n", folder.c_str());
            ++failures;
        }
    }
    // A false result also covers a tab window that could not be attached, in which case no file
    // was attempted.
    if (!ShootMdiWorkspace(folder))
    {
        printf("cannot write %s/tabs-mdi-workspace.png\n", folder.c_str());
        ++failures;
    }
    // Runs after the canvases, strips and MDI frame above have been destroyed, as they were local
    // to inner blocks or to functions that have returned.
    AfxRunExitHandlers();
    return failures ? 1 : 0;
}
