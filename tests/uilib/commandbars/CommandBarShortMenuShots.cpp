// Screenshots of a short menu, for CommandBarShots: the menu with its rarely used items hidden
// behind the expand button, and the same menu expanded (the rarely used items in their own look);
// a menu expanded after the look changed while it was open; and the screen as an opening
// animation begins and at its end, over a frame with a child window and a bar.
#include "DibCanvas.h"
#include "PngWriter.h"
#include "SkinGallery.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/themes/DefaultTheme.h"

#include <stdio.h>

#include <string>

int ShootScreen(HWND hwnd, const std::string& folder, const char* name);

int ShootShortMenu(const std::string& folder)
{
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 260, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    CWVPCommandBarManager manager;
    manager.SetSite(host);
    const UINT rarelyUsed[] = {402, 403, 406};
    manager.SetRarelyUsedCommands(rarelyUsed, 3);
    manager.GetCommandBarsOptions()->bAlwaysShowFullMenus = FALSE;
    manager.GetCommandBarsOptions()->animationType = wvpAnimateNone;
    // The host handles no command: the items show enabled all the same.
    manager.GetCommandBarsOptions()->bDisableCommandIfNoHandler = FALSE;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 401, L"&Add files...\tCtrl+O");
    ::AppendMenuW(menu, MF_STRING, 402, L"Add &folder...");
    ::AppendMenuW(menu, MF_STRING, 403, L"&Import task list...");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, 404, L"&Start\tF5");
    ::AppendMenuW(menu, MF_STRING, 405, L"S&top");
    ::AppendMenuW(menu, MF_STRING, 406, L"Shut &down when done");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, 407, L"E&xit\tAlt+F4");
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(&manager);
    popup->LoadMenu(CMenu::FromHandle(menu), TRUE);
    ::DestroyMenu(menu);
    popup->SetPopupPoint(CPoint(20, 10));
    popup->SetOpenDirection(WVP_POPUP_OPENBELOW);
    int failures = 0;
    if (popup->Popup(nullptr, FALSE) && popup->HasHiddenItems())
    {
        ::RedrawWindow(popup->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        rwtest::SkinGallery::Pump();
        failures += ShootScreen(host, folder, "commandbar-short-menu.png");
        popup->ExpandBar();
        ::RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::RedrawWindow(popup->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        rwtest::SkinGallery::Pump();
        failures += ShootScreen(host, folder, "commandbar-short-menu-expanded.png");
        popup->SetTrackingMode(0);
    }
    else
    {
        printf("FAILED to open the short menu with hidden items\n");
        ++failures;
    }
    popup->InternalRelease();
    ::DestroyWindow(host);
    return failures;
}

// The short menu opened in the ribbon look (cut corners, shadows), the look changed to the default
// one while it is open, then expanded: the whole expanded menu shows, with no shadow of the old look.
int ShootShortMenuLookChanged(const std::string& folder)
{
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_WHITERECT, 0, 0, 300, 260, nullptr,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    CWVPCommandBarManager manager;
    manager.SetSite(host);
    const UINT rarelyUsed[] = {412, 413};
    manager.SetRarelyUsedCommands(rarelyUsed, 2);
    manager.GetCommandBarsOptions()->bAlwaysShowFullMenus = FALSE;
    manager.GetCommandBarsOptions()->animationType = wvpAnimateNone;
    manager.GetCommandBarsOptions()->bDisableCommandIfNoHandler = FALSE;
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(&manager);
    const LPCWSTR captions[] = {L"&Open", L"&Import", L"&Export", L"&Close", L"E&xit"};
    for (int i = 0; i < 5; ++i)
        popup->GetControls()->AddByType(wvpControlButton, 411 + i, L"")->SetCaption(captions[i]);
    popup->SetPopupPoint(CPoint(20, 10));
    popup->SetOpenDirection(WVP_POPUP_OPENBELOW);
    int failures = 0;
    const int theme = CWVPPaintManager::GetInstance()->m_nThemeNumber;
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    if (popup->Popup(nullptr, FALSE) && popup->HasHiddenItems())
    {
        rwtest::SkinGallery::Pump();
        CWVPPaintManager::SetTheme(wvpThemeDefault);
        popup->ExpandBar();
        ::RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::RedrawWindow(popup->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        rwtest::SkinGallery::Pump();
        failures += ShootScreen(host, folder, "commandbar-short-menu-look-changed.png");
        popup->SetTrackingMode(0);
    }
    else
    {
        printf("FAILED to open the short menu in the ribbon look\n");
        ++failures;
    }
    CWVPPaintManager::SetTheme(theme);
    popup->InternalRelease();
    ::DestroyWindow(host);
    return failures;
}

namespace
{
// The default look, photographing the screen around the popup as the opening animation begins.
class AnimationShotTheme : public CWVPDefaultTheme
{
  public:
    std::string folder;
    HWND host = nullptr;
    int failures = 0;
    bool shot = false;

    void Animate(CDC* pDestDC, CDC* pSrcDC, CRect rc, int kind) override
    {
        if (!shot)
        {
            shot = true;
            failures += Shoot("commandbar-animation-start.png");
        }
        CWVPDefaultTheme::Animate(pDestDC, pSrcDC, rc, kind);
    }

  private:
    // The windows' pictures reach the display when the thread looks at its messages.
    int Shoot(const char* name) const
    {
        ::Sleep(60);
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        return ShootScreen(host, folder, name);
    }
};
} // namespace

// The screen as an unfolding menu starts to open over a frame with a tool bar and a child edit
// window, and once it has opened: the menu's place shows what lay under it, not a black box, and
// the child window and the bar beside the menu stay as they were.
int ShootAnimationStart(const std::string& folder)
{
    auto* frame = new CFrameWnd();
    frame->Create(nullptr, L"Backdrop", WS_POPUP | WS_BORDER, CRect(0, 0, 360, 260));
    HWND host = frame->GetSafeHwnd();
    HWND pane = ::CreateWindowExW(0, L"EDIT", L"A child window beside and under the menu",
                                  WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, 10, 110, 170, 120,
                                  host, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    CWVPCommandBarManager bars;
    bars.Create(frame);
    if (CWVPToolBar* bar = bars.AddToolBar(L"Tools", 700))
    {
        for (LPCWSTR caption : {L"Run", L"Stop", L"Gamma"})
            bar->GetControls()->AddByType(wvpControlButton, 701, L"")->SetCaption(caption);
        for (int i = 0; i < bar->GetControlCount(); ++i)
            bar->GetControl(i)->SetStyle(wvpButtonCaption);
    }
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    frame->RecalcLayout();
    ::RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    rwtest::SkinGallery::Pump();
    auto* theme = new AnimationShotTheme;
    theme->folder = folder;
    theme->host = host;
    theme->m_nAnimationSteps = 6;
    theme->m_nAnimationTime = 0;
    const int previous = CWVPPaintManager::GetInstance()->m_nThemeNumber;
    CWVPPaintManager::SetCustomTheme(theme);
    CWVPCommandBarManager manager;
    manager.SetSite(host);
    manager.GetCommandBarsOptions()->animationType = wvpAnimateUnfold;
    manager.GetCommandBarsOptions()->bDisableCommandIfNoHandler = FALSE;
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(&manager);
    for (LPCWSTR caption : {L"&Open", L"&Save", L"Save &as...", L"E&xit"})
        popup->GetControls()->AddByType(wvpControlButton, 421, L"")->SetCaption(caption);
    popup->SetPopupPoint(CPoint(130, 70));
    int failures = 0;
    if (!popup->Popup(nullptr, FALSE) || !theme->shot)
    {
        printf("FAILED to open the menu with its animation\n");
        ++failures;
    }
    failures += theme->failures;
    // The same place once the animation has ended: the menu that opened there.
    ::RedrawWindow(popup->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    rwtest::SkinGallery::Pump();
    failures += ShootScreen(host, folder, "commandbar-animation-end.png");
    popup->SetTrackingMode(0);
    popup->InternalRelease();
    CWVPPaintManager::SetTheme(previous);
    bars.SetSite(nullptr);
    ::DestroyWindow(pane);
    frame->DestroyWindow();
    return failures;
}
