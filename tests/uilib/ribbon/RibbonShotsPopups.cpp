// ribbon-popups.png: the ribbon's popups drawn by the ribbon theme, each beside the ribbon it
// opened from: a folded group's popup with the group at full size, and the groups popup of a
// minimised ribbon's tab. The popups are windows of their own: each window is printed and put
// where it stands on the screen relative to the ribbon.
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "RibbonFrame.h"
#include "RibbonShots.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonTabPopupToolBar.h"

#include <stdio.h>

#include <algorithm>
#include <functional>

namespace
{
const int kCanvasWidth = 920;
const int kCanvasHeight = 560;
const int kTitleHeight = 20;
const int kGap = 12;

// A fixture button that the popups' copies of a group make again.
class CopiedShotButton : public ribbontest::SizedButton
{
    DECLARE_DYNCREATE(CopiedShotButton)
};
IMPLEMENT_DYNCREATE(CopiedShotButton, CWVPControlButton)

CWVPRibbonGroup* AddGroup(CWVPRibbonTab* tab, LPCWSTR caption, int count, int large)
{
    CWVPRibbonGroup* group = tab->GetGroups()->Add(caption, 7000 + tab->GetGroups()->GetCount());
    for (int i = 0; i < count; ++i)
    {
        CWVPControl* button = group->Insert(new CopiedShotButton);
        button->SetID(i < large ? int(ribbontest::kFirstLargeIcon) + i : 6000 + i);
        CString text;
        text.Format(L"Cmd %d", i + 1);
        button->SetCaption(text);
    }
    return group;
}

// Prints a window's client area into the canvas with its top-left corner at the point.
void PrintAt(HWND hwnd, DibCanvas& canvas, CPoint at)
{
    CRect rc;
    ::GetClientRect(hwnd, &rc);
    DibCanvas shot(std::max(1, rc.Width()), std::max(1, rc.Height()));
    ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.dc()), PRF_CLIENT);
    ::GdiFlush();
    ::BitBlt(canvas.dc(), at.x, at.y, rc.Width(), rc.Height(), shot.dc(), 0, 0, SRCCOPY);
}

void Title(DibCanvas& canvas, int y, LPCWSTR text)
{
    RECT title = {kGap, y, kCanvasWidth - kGap, y + kTitleHeight};
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::DrawTextW(canvas.dc(), text, -1, &title, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
}

// Prints the ribbon at y and the popup where it lies relative to the ribbon; returns the bottom.
int PrintWithPopup(ribbontest::Frame& f, HWND popup, DibCanvas& canvas, int y)
{
    ::RedrawWindow(f.ribbon->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ribbontest::PumpMessages();
    CRect ribbon, window;
    ::GetWindowRect(f.ribbon->m_hWnd, &ribbon);
    ::GetWindowRect(popup, &window);
    PrintAt(f.ribbon->m_hWnd, canvas, CPoint(0, y));
    const CPoint at(window.left - ribbon.left, y + window.top - ribbon.top);
    PrintAt(popup, canvas, at);
    return std::max(y + ribbon.Height(), at.y + window.Height());
}

bool WritePopups(const std::string& folder)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    DibCanvas canvas(kCanvasWidth, kCanvasHeight, RGB(255, 255, 255));
    int y = kGap;
    {
        ribbontest::Frame f(900, 420);
        CWVPRibbonTab* home = f.ribbon->AddTab(L"&Home");
        AddGroup(home, L"Clipboard", 6, 6)->ShowOptionButton(TRUE);
        AddGroup(home, L"Font", 3, 0)->ShowOptionButton(TRUE);
        AddGroup(home, L"Styles", 2, 2);
        AddGroup(home, L"Editing", 6, 6);
        f.ribbon->AddTab(L"&Insert");
        f.Place(268, 420);
        Title(canvas, y, L"A folded group's popup: the group at full size");
        y += kTitleHeight;
        // The last group folded to its button opens.
        CWVPRibbonGroup* folded = nullptr;
        for (int i = 0; i < home->GetGroups()->GetCount(); ++i)
            if (home->GetGroups()->GetAt(i)->IsReduced())
                folded = home->GetGroups()->GetAt(i);
        if (!folded)
        {
            printf("no group is folded (ribbon %d high, groups", f.Height());
            for (int i = 0; i < home->GetGroups()->GetCount(); ++i)
                printf(" %d", home->GetGroups()->GetAt(i)->GetRect().Width());
            printf(")\n");
            return false;
        }
        CWVPRibbonGroupControlPopup* button = folded->GetControlGroupPopup();
        f.ribbon->SetTrackingMode(1, FALSE, FALSE);
        f.ribbon->SetPopuped(button->GetIndex(), FALSE);
        CWVPCommandBar* popup = button->GetCommandBar();
        if (!popup || !::IsWindowVisible(popup->m_hWnd))
        {
            printf("the group's popup did not open\n");
            return false;
        }
        y = PrintWithPopup(f, popup->m_hWnd, canvas, y) + kGap;
        f.ribbon->SetTrackingMode(0);
    }
    {
        ribbontest::Frame f(900, 420);
        CWVPRibbonTab* home = f.ribbon->AddTab(L"&Home");
        AddGroup(home, L"Clipboard", 6, 6);
        CWVPRibbonTab* insert = f.ribbon->AddTab(L"&Insert");
        AddGroup(insert, L"Pages", 3, 3);
        AddGroup(insert, L"Tables", 1, 1);
        AddGroup(insert, L"Illustrations", 6, 6)->ShowOptionButton(TRUE);
        AddGroup(insert, L"Links", 2, 2);
        f.ribbon->AddTab(L"&View");
        f.ribbon->SetRibbonMinimized(TRUE);
        f.Place(700, 420);
        f.ribbon->SelectTab(insert);
        Title(canvas, y, L"A minimised ribbon: the Insert tab's groups dropped under the tab row");
        y += kTitleHeight;
        CWVPRibbonTabPopupToolBar* popup = new CWVPRibbonTabPopupToolBar(insert);
        popup->SetCommandBars(f.manager);
        const bool shown = popup->Popup(f.ribbon->GetControlTab(), FALSE) != FALSE;
        if (shown)
            y = PrintWithPopup(f, popup->m_hWnd, canvas, y) + kGap;
        popup->SetTrackingMode(0);
        popup->InternalRelease();
        if (!shown)
        {
            printf("the tab's popup did not open\n");
            return false;
        }
    }
    const RECT all = {0, 0, kCanvasWidth, std::min(y, kCanvasHeight)};
    return rwtest::WritePng(folder + "/ribbon-popups.png", canvas, all);
}

const ribbonshots::Picture kPopups("ribbon-popups.png", WritePopups);
} // namespace
