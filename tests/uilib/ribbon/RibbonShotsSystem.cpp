// ribbon-systemmenu.png: the application menu of a ribbon frame taken from the screen, once with
// its items and the application's recent files, once with a page open over the list column.
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "RibbonFrame.h"
#include "RibbonShots.h"
#include "SkinGallery.h"
#include "platform/mfc/RecentFileList.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonControlSystemButton.h"
#include "uilib/ribbon/RibbonControlSystemPopupBarButton.h"
#include "uilib/ribbon/RibbonControlSystemRecentFileList.h"
#include "uilib/ribbon/RibbonSystemPopupBar.h"
#include "uilib/ribbon/RibbonSystemPopupBarPage.h"

#include <string>

namespace
{
const int kFrameWidth = 760;
const int kFrameHeight = 460;
const int kGap = 12;
const int kTitleHeight = 20;

// The CWinApp constructor registers the new object with MFC, so the result comes from AfxGetApp()
// and an application that already exists is kept. The object created here is never deleted.
CWinApp* Application()
{
    static CWinApp* app = nullptr;
    if (!AfxGetApp() && !app)
        app = new CWinApp(L"RibbonShots");
    return AfxGetApp();
}

// A menu item of the left column: a popup whose page lists a few commands under a heading.
CWVPControlPopup* AddPage(CWVPRibbonSystemPopupBar* menu, int id, LPCWSTR caption, LPCWSTR heading,
                          std::initializer_list<LPCWSTR> commands)
{
    CWVPControlPopup* item = static_cast<CWVPControlPopup*>(menu->GetControls()->AddByType(wvpControlPopup, id));
    item->SetCaption(caption);
    auto* page =
        static_cast<CWVPRibbonSystemPopupBarPage*>(RUNTIME_CLASS(CWVPRibbonSystemPopupBarPage)->CreateObject());
    page->SetCommandBars(menu->GetCommandBars());
    CWVPControl* label = page->GetControls()->AddByType(wvpControlLabel, id + 100);
    label->SetCaption(heading);
    int next = id + 101;
    for (LPCWSTR command : commands)
    {
        CWVPControl* button = page->GetControls()->AddByType(wvpControlButton, next++);
        button->SetCaption(command);
        // These buttons belong to the page's own collection, which the loop over the menu's
        // controls in WriteSystemMenu does not reach, so the flag is set here.
        button->SetFlags(button->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
    }
    item->SetCommandBar(page);
    // Gives up the reference from CreateObject, and only after the item has received the page.
    // Releasing it earlier would destroy the page before it is attached.
    page->InternalRelease();
    return item;
}

// Builds the frame and menu, photographs both states side by side on one canvas and returns
// whether the PNG was written. The inner block destroys the frame before the recent list and theme
// are reset.
bool WriteSystemMenu(const std::string& folder)
{
    // Called for its side effect: AfxGetApp() is dereferenced below and must not be null.
    Application();
    CRecentFileList files(0xE110, L"Recent", L"File%d", 8);
    const LPCWSTR paths[] = {L"C:\\Clips\\Holiday in Lisbon.mp4", L"C:\\Clips\\Tom & Jerry.avi",
                             L"C:\\Lectures\\Signal processing, lecture 12 - filters, windows and the "
                             L"discrete Fourier transform in practice (full recording).mkv",
                             L"Z:\\Music\\Concert.mp3"};
    // The bound equals the number of paths and must stay within the list's 8 entries.
    for (int i = 0; i < 4; ++i)
        files[i] = paths[i];
    // The application only borrows this local list, so the pointer has to be cleared before the
    // function returns. It is set before the first layout because the menu's file items are built
    // from it during layout.
    AfxGetApp()->m_pRecentFileList = &files;

    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    bool ok = false;
    {
        ribbontest::Frame f(kFrameWidth, kFrameHeight);
        CWVPRibbonTab* home = f.ribbon->AddTab(L"&Home");
        f.AddGroup(home, L"Clips", 4, 2);
        f.AddGroup(home, L"Convert", 3, 1);
        f.ribbon->AddTab(L"&Profiles");
        f.ribbon->AddTab(L"&View");
        CWVPRibbonControlSystemButton* button = f.ribbon->AddSystemButton(9001);
        auto* menu = static_cast<CWVPRibbonSystemPopupBar*>(button->GetCommandBar());
        menu->GetControls()->AddByType(wvpControlButton, 9010)->SetCaption(L"&New task list");
        menu->GetControls()->AddByType(wvpControlButton, 9011)->SetCaption(L"&Open clips...");
        // Kept because the second shot opens this item's page.
        CWVPControlPopup* save = AddPage(menu, 9012, L"Save &As", L"Save a copy of the task list",
                                         {L"Task list", L"Task list with profiles", L"Plain text report"});
        AddPage(menu, 9013, L"&Convert", L"Convert the checked clips", {L"Now", L"After the running ones"});
        menu->GetControls()->AddByType(wvpControlButton, 9014)->SetCaption(L"&Close");
        CWVPControl* list = new CWVPRibbonControlSystemRecentFileList;
        menu->GetControls()->AddControl(list, 9015);
        list->SetCaption(L"Recent Clips");
        // Bottom buttons are placed from the right with the last one added outermost, so Exit
        // stands to the right of Options.
        menu->GetControls()->AddControl(new CWVPRibbonControlSystemPopupBarButton, 9016)->SetCaption(L"Op&tions");
        menu->GetControls()->AddControl(new CWVPRibbonControlSystemPopupBarButton, 9017)->SetCaption(L"E&xit");
        // The application enables its menu items itself (there are no command handlers here).
        for (int i = 0; i < menu->GetControls()->GetCount(); ++i)
        {
            CWVPControl* item = menu->GetControls()->GetAt(i);
            item->SetFlags(item->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
        }
        f.Relayout();

        CRect frameRect;
        ::GetWindowRect(f.frame->m_hWnd, &frameRect);
        // Two frames with a gap before, between and after them. For a 760 by 460 window this gives
        // 2 * 760 + 3 * 12 = 1556 by 460 + 2 * 12 + 20 = 504.
        const int width = 2 * frameRect.Width() + 3 * kGap;
        const int height = frameRect.Height() + 2 * kGap + kTitleHeight;
        DibCanvas canvas(width, height, RGB(255, 255, 255));
        const LPCWSTR titles[] = {L"The application menu with the recent clips",
                                  L"A page of the menu open over the list column"};
        for (int shot = 0; shot < 2; ++shot)
        {
            f.ribbon->SetPopuped(button->GetIndex());
            // The menu must already be open, since the page is positioned against its item there.
            if (shot == 1)
                menu->SetPopuped(save->GetIndex());
            ::RedrawWindow(f.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            // The popups are windows of their own, outside the frame's child windows redrawn
            // above, so pending messages are handled before the screen is copied.
            ribbontest::PumpMessages();
            DibCanvas screen(frameRect.Width(), frameRect.Height());
            rwtest::CaptureScreen(f.frame->m_hWnd, screen);
            // With a 760 pixel frame the shots start at x = 12 and x = 12 + 772 = 784.
            const int x = kGap + shot * (frameRect.Width() + kGap);
            RECT title = {x, kGap, x + frameRect.Width(), kGap + kTitleHeight};
            ::SetBkMode(canvas.dc(), TRANSPARENT);
            ::DrawTextW(canvas.dc(), titles[shot], -1, &title, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
            ::BitBlt(canvas.dc(), x, kGap + kTitleHeight, frameRect.Width(), frameRect.Height(), screen.dc(), 0, 0,
                     SRCCOPY);
            // Closes the menu so that the next shot opens it afresh, and so that no popup is open
            // when the frame is destroyed.
            f.ribbon->SetPopuped(-1);
            ribbontest::PumpMessages();
        }
        const RECT all = {0, 0, width, height};
        ok = rwtest::WritePng(folder + "/ribbon-systemmenu.png", canvas, all);
    }
    AfxGetApp()->m_pRecentFileList = nullptr;
    CWVPPaintManager::SetTheme(wvpThemeDefault);
    return ok;
}

// This object's constructor receives the only reference to WriteSystemMenu. The name repeats the
// one given to WritePng, so change both together.
const ribbonshots::Picture systemMenuPicture("ribbon-systemmenu.png", WriteSystemMenu);
} // namespace
