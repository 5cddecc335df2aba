// The dialog-bar and status-bar pictures of the command bars' screenshot program: a frame with a
// dialog bar docked on its left (caption with a command popup, a hosted list), and a window with a
// message bar along its top and a status bar with text, icon, checked-button and switch panes.
#include "DibCanvas.h"
#include "PngWriter.h"
#include "SkinGallery.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/DialogBar.h"
#include "uilib/commandbars/MessageBar.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"

#include <stdio.h>

#include <string>

// Each function builds a top-level window, fills its bars, redraws it at once, pumps messages and
// only then calls ShootScreen, which copies that area of the screen into a PNG and returns 1 if
// the file could not be written. The result goes back to main, which adds it to its failure count.
// The two scenes share no windows, but the status bar's icons must have been registered by main
// beforehand.
int ShootScreen(HWND hwnd, const std::string& folder, const char* name);

namespace
{
// The icons the program's main file registers (CommandBarShots.cpp).
const UINT kIconFirst = 100;
// The first of four consecutive pane ids: 9300 is the icon pane, 9301 the button, 9302 the
// disabled text and 9303 the switch pane.
const UINT kPaneId = 9300;
} // namespace

int ShootDialogBar(const std::string& folder)
{
    CFrameWnd* frame = new CFrameWnd;
    frame->Create(nullptr, L"Reelwright", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, 560, 360));
    CWnd* pane = new CWnd;
    // The 10 by 10 size is only a placeholder: RecalcLayout gives the window with this id the
    // client area that the docked bars leave free.
    pane->CreateEx(WS_EX_CLIENTEDGE, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame,
                   AFX_IDW_PANE_FIRST);
    CWVPCommandBarManager* manager = new CWVPCommandBarManager;
    manager->Create(frame);
    CWVPDialogBar* bar = static_cast<CWVPDialogBar*>(RUNTIME_CLASS(CWVPDialogBar)->CreateObject());
    bar->SetTitle(L"Profiles");
    bar->SetSize(CSize(190, 240));
    manager->AddCommandBar(bar);
    bar->SetVisible(TRUE);
    manager->DockCommandBarAt(bar, wvpBarLeft);
    bar->GetCaptionPopupBar()->GetControls()->AddByType(wvpControlButton, 9401)->SetCaption(L"Collapse all");
    CListBox* list = new CListBox;
    list->CreateEx(WS_EX_CLIENTEDGE, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 10, 10), bar, 1);
    const LPCWSTR items[] = {L"iPod video", L"PSP", L"Zune", L"3GP phone", L"Nintendo DS", L"Audio only"};
    // The list has no LBS_SORT style, so the strings keep the array's order and the selected index
    // 1 is "PSP".
    for (LPCWSTR item : items)
        ::SendMessageW(list->GetSafeHwnd(), LB_ADDSTRING, 0, LPARAM(item));
    ::SendMessageW(list->GetSafeHwnd(), LB_SETCURSEL, 1, 0);
    bar->SetChild(list);
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rwtest::SkinGallery::Pump();
    const int failures = ShootScreen(frame->m_hWnd, folder, "commandbar-dialogbar.png");
    manager->SetSite(nullptr);
    // A CFrameWnd deletes itself once its window is destroyed, so the pointer must not be used or
    // deleted after this.
    frame->DestroyWindow();
    return failures;
}

int ShootStatusBar(const std::string& folder)
{
    const int width = 560, height = 150;
    CWnd* host = new CWnd;
    host->CreateEx(0, AfxRegisterWndClass(0, nullptr, HBRUSH(COLOR_APPWORKSPACE + 1)), L"Status",
                   WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, width, height), nullptr, 0);

    CWVPMessageBar* message = new CWVPMessageBar;
    message->Create(host);
    message->MoveWindow(0, 0, width, 36);
    message->SetMessage(L"A newer version of the profiles is ready.");
    message->AddButton(9501, L"Update");
    CWVPMessageBarButton* hot = message->AddButton(9502, L"Later");
    message->AddButton(WVP_MESSAGEBAR_CLOSE, L"");
    message->SetHotButton(hot);

    CWVPStatusBar* status = new CWVPStatusBar;
    status->Create(host);
    // The order here fixes the indexes passed to GetPane below: index 1 is id 9300, index 3 is id
    // 9302.
    const UINT ids[] = {0, kPaneId, kPaneId + 1, kPaneId + 2};
    status->SetIndicators(ids, 4);
    status->GetPane(0)->SetText(L"Converting clip.mp4: 42% done");
    CWVPStatusBarPane* icon = status->GetPane(1);
    // This is icon 101, so kIconFirst has to stay equal to the constant in CommandBarShots.cpp.
    icon->SetIconId(kIconFirst + 1);
    icon->SetText(L"3 queued");
    icon->SetWidth(78);
    CWVPStatusBarPane* button = status->GetPane(2);
    button->SetButton(TRUE);
    button->SetChecked(TRUE);
    button->SetText(L"Preview");
    button->SetTextAlignment(wvpPaneAlignCenter);
    button->SetWidth(56);
    CWVPStatusBarPane* disabled = status->GetPane(3);
    disabled->SetText(L"CAP");
    disabled->SetWidth(28);
    disabled->SetEnabled(FALSE);
    CWVPStatusBarSwitchPane* switches = status->AddPane(kPaneId + 3, 0, TRUE)->AsSwitchPane();
    const UINT switchIds[] = {kIconFirst, kIconFirst + 2, kIconFirst + 4};
    switches->SetSwitches(switchIds, 3);
    // The switch is chosen by its id, not its index: 102 is the middle one of 100, 102 and 104.
    switches->SetChecked(kIconFirst + 2);
    // The bar is measured after its panes are set up, then placed flush with the bottom edge: a
    // height of 22 would put its top at 150 - 22 = 128.
    const int barHeight = status->CalcFixedLayout(TRUE, TRUE).cy;
    status->MoveWindow(0, height - barHeight, width, barHeight);
    ::RedrawWindow(host->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rwtest::SkinGallery::Pump();
    const int failures = ShootScreen(host->m_hWnd, folder, "commandbar-statusbar.png");
    // The bars' windows go before their parent, and the objects are deleted only when their
    // windows no longer exist.
    status->DestroyWindow();
    message->DestroyWindow();
    host->DestroyWindow();
    delete status;
    delete message;
    return failures;
}
