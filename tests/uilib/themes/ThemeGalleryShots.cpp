// Photographs the command-bar scene (a frame with its menu bar, docked tool bars, the fields bar, a
// floating bar and an open menu) in every command-bar theme and in the three colour sets of the
// gradient office theme, one PNG file each, for a person to compare the looks (tools/screenshots.sh
// runs it; it is not a test). Run where a visual style is active, it photographs only the native
// theme, which then draws through the style. The Office 2007 look also shows its image-drawn frame
// with caption buttons, a gallery, slider and progress bar on the fields bar, and a status bar.
// Usage: ThemeGalleryShots OUTPUT-FOLDER
#include <windows.h>

#include "CommandBarScene.h"
#include "platform/mfc/ExitSequence.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/ControlProgress.h"
#include "uilib/commandbars/ControlSlider.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/GalleryItemCollection.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/StatusBarPane.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/WinThemeWrapper.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/themes/ThemeFactory.h"

#include <stdio.h>

#include <string>

namespace
{
// The View menu of the scene's menu bar: two checked items, short enough to leave most of the docked
// bars in sight.
const int kOpenMenuIndex = 2;
// The item of the open menu shown hot.
const int kHotItem = 1;

struct Look
{
    const char* name;
    int theme;
    int scheme;
    // Photographed in the run with a visual style (otherwise in the classic run).
    bool styled;
};
const Look kLooks[] = {
    {"classic", wvpThemeDefault, wvpSystemColorDefault, false},
    {"office", wvpThemeOffice, wvpSystemColorDefault, false},
    {"office2003", wvpThemeOffice2003, wvpSystemColorDefault, false},
    {"office2003-blue", wvpThemeOffice2003, wvpSystemColorBlue, false},
    {"office2003-olive", wvpThemeOffice2003, wvpSystemColorOlive, false},
    {"office2003-silver", wvpThemeOffice2003, wvpSystemColorSilver, false},
    // Without a visual style the native theme falls back to the classic faces.
    {"nativexp-classic", wvpThemeNativeXP, wvpSystemColorDefault, false},
    {"nativexp", wvpThemeNativeXP, wvpSystemColorDefault, true},
    {"whidbey", wvpThemeWhidbey, wvpSystemColorDefault, false},
    {"vs2008", wvpThemeVisualStudio2008, wvpSystemColorDefault, false},
    {"office2007", wvpThemeOffice2007, wvpSystemColorDefault, false},
};

const int kGalleryId = 4100;
// The Office 2007 look's frame is this much wider than the scene's, for the fields bar's gallery.
const int kExtraFrameWidth = 150;

// The status bar's first pane shows the menus' prompts while they are open, and nothing after.
void SetStatusText(CWVPStatusBar& status)
{
    status.GetPane(0)->SetText(L"Converting 2 of 5 files");
}

// The image-drawn parts of the Office 2007 look: a progress bar, a slider and a gallery with its
// button column on the fields bar (the frame made wider to give them room), and a status bar with
// text panes at the frame's foot.
void AddOffice2007Parts(rwtest::CommandBarScene& scene, CWVPStatusBar& status)
{
    // The gallery keeps its items on its action.
    scene.manager->EnableActions();
    CWVPControls* controls = scene.fields->GetControls();
    CWVPControlProgress* progress = new CWVPControlProgress;
    controls->AddControl(progress, 0, L"", -1, FALSE);
    progress->SetWidth(64);
    progress->SetRange(0, 100);
    progress->SetPos(60);
    CWVPControlSlider* slider = new CWVPControlSlider;
    controls->AddControl(slider, 0, L"", -1, FALSE);
    slider->SetWidth(84);
    slider->SetRange(0, 100);
    const double ticks[] = {0, 25, 50, 75, 100};
    slider->SetTicks(ticks, 5);
    slider->SetPos(25);
    CWVPControlGallery* gallery = static_cast<CWVPControlGallery*>(controls->AddByType(wvpControlGallery, kGalleryId));
    gallery->SetWidth(128);
    gallery->SetHeight(60);
    gallery->ShowBorders(TRUE);
    gallery->SetBeginGroup(TRUE);
    CWVPGalleryItemCollection* items = new CWVPGalleryItemCollection;
    items->SetItemSize(CSize(36, 29));
    int id = kGalleryId + 1;
    for (LPCWSTR caption : {L"MP4", L"3GP", L"AVI", L"WMV", L"FLV", L"MOV", L"MKV", L"MPG", L"OGG"})
        items->AddItem(id++, caption);
    gallery->GetAction()->SetAttachedObject(items);
    gallery->SetCheckedItem(kGalleryId + 2);
    // The whole collection opens in a popup of its own: the scroll bar becomes the button column.
    CWVPPopupBar* more = CWVPPopupBar::CreatePopupBar(scene.manager);
    more->GetControls()->AddByType(wvpControlButton, kGalleryId + 20)->SetCaption(L"All formats");
    gallery->SetCommandBar(more);
    more->InternalRelease();

    CRect rc;
    scene.frame->GetWindowRect(&rc);
    scene.frame->SetWindowPos(nullptr, 0, 0, rc.Width() + kExtraFrameWidth, rc.Height(),
                              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    status.Create(scene.frame);
    const UINT panes[] = {0, 101, 102};
    status.SetIndicators(panes, 3);
    SetStatusText(status);
    status.GetPane(1)->SetText(L"MP4");
    status.GetPane(1)->SetWidth(40);
    status.GetPane(2)->SetText(L"01:24 left");
    status.GetPane(2)->SetWidth(70);
    scene.frame->RecalcLayout();
}

bool VisualStyleActive()
{
    CWVPWinThemeWrapper theme(TRUE);
    const bool active = theme.OpenThemeData(nullptr, L"TOOLBAR") != nullptr && theme.IsThemeUsable();
    theme.CloseThemeData();
    return active;
}

// Builds the scene in the look, opens its menu and photographs the screen under it; 1 on failure.
int ShootLook(const Look& look, const std::string& folder)
{
    CWVPPaintManager* theme = WVPCreateThemePaintManager(look.theme);
    theme->m_nThemeNumber = look.theme;
    if (look.theme != wvpThemeOffice2007)
        theme->m_nColorScheme = look.scheme;
    rwtest::CommandBarScene scene(theme);
    const bool office2007 = look.theme == wvpThemeOffice2007;
    CWVPFrameHook frameHook;
    CWVPStatusBar status;
    if (office2007)
    {
        AddOffice2007Parts(scene, status);
        frameHook.Install(scene.frame->GetSafeHwnd(), scene.manager);
    }
    // The native theme opens its style classes for the application's main window.
    AfxGetApp()->m_pMainWnd = scene.frame;
    CWVPPaintManager::GetInstance()->RefreshMetrics();
    scene.frame->RecalcLayout();
    int failures = 0;
    CWVPCommandBar* menu = scene.OpenMenu(kOpenMenuIndex);
    if (menu)
    {
        menu->SetSelected(kHotItem, FALSE);
        scene.Redraw();
        const std::string path = folder + "/theme-" + look.name + ".png";
        const bool ok = scene.WriteShot(path);
        printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        failures += !ok;
    }
    else
    {
        printf("FAILED to open the menu in the %s look\n", look.name);
        ++failures;
    }
    scene.ClosePopups();
    if (office2007)
    {
        // The active frame with its caption buttons, the second one hot, and the status bar.
        ::SendMessageW(scene.frame->GetSafeHwnd(), WM_NCACTIVATE, TRUE, 0);
        CWVPControls* buttons = frameHook.GetCaptionButtons();
        if (buttons->GetCount() > 1)
            buttons->GetAt(1)->SetSelectedState(1);
        SetStatusText(status);
        // The frame painted first, then the messages handled, so that the screen shows the painting.
        frameHook.RedrawFrame();
        scene.Redraw();
        const std::string path = folder + "/theme-office2007-frame.png";
        const bool ok = scene.WriteShot(path);
        printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        failures += !ok;
        frameHook.Uninstall();
        status.DestroyWindow();
    }
    AfxGetApp()->m_pMainWnd = nullptr;
    return failures;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    // Lives to the end of the process: the frames of the scenes are its main window in turn.
    new CWinApp(L"RwThemeGalleryShots");
    AfxWinInit(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOW);
    const bool styled = VisualStyleActive();
    // The Office 2007 look draws from the image set built into this program.
    CWVPOffice2007Images::Instance()->SetHandle(::GetModuleHandleW(nullptr));
    // A desktop behind the scene, for the parts of the pictures outside the frame.
    HWND desktop =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_GRAYRECT, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                          ::GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    int failures = 0;
    for (const Look& look : kLooks)
        if (look.styled == styled)
            failures += ShootLook(look, folder);
    // The ribbon look without any image set: plain standard menus instead of black ones.
    if (!styled)
    {
        CWVPOffice2007Images::Instance()->SetHandle(nullptr);
        failures += ShootLook({"ribbon-no-image-set", wvpThemeRibbon, wvpSystemColorDefault, false}, folder);
    }
    ::DestroyWindow(desktop);
    CWVPPaintManager::ReleaseInstance();
    AfxRunExitHandlers();
    return failures ? 1 : 0;
}
