// Picture of a themed frame whose caption the ribbon draws: the title, a context header and the
// caption buttons, the frame active above and inactive below (ribbon-caption.png). The frame is
// taken from the screen, borders and all.
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "RibbonFrame.h"
#include "RibbonShots.h"
#include "SkinGallery.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/PaintManager.h"

#include <string>

namespace
{
// Builds a themed frame, lets a frame hook pass its caption to the ribbon, and photographs the
// same window twice onto one white canvas that becomes a single PNG. The static Picture at the end
// registers the writer, so nothing is drawn until its function is called. The theme is set through
// a static call, before the frame exists, and is put back once the frame's block has ended.
const int kWidth = 760;
const int kHeight = 300;
const int kGap = 12;

bool WriteCaption(const std::string& folder)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    bool ok = false;
    {
        ribbontest::Frame f(kWidth, kHeight);
        f.frame->SetWindowText(L"Report.rwp - Reelwright");
        CWVPRibbonTab* home = f.ribbon->AddTab(L"&Home");
        f.AddGroup(home, L"Clipboard", 3, 1);
        f.AddGroup(home, L"Convert", 4, 2);
        f.ribbon->AddTab(L"&View");
        // Both neighbouring tabs get the same context colour and caption, for the context header
        // in the picture.
        for (LPCWSTR caption : {L"Design", L"Layout"})
        {
            CWVPRibbonTab* tab = f.ribbon->AddTab(caption);
            tab->SetContextColor(wvpRibbonTabContextColorOrange);
            tab->SetContextCaption(L"Profile Tools");
        }
        CWVPFrameHook* hook = new CWVPFrameHook;
        hook->Install(f.frame->m_hWnd, f.manager);
        f.ribbon->SetFrameHook(hook);
        f.Place(kWidth, kHeight);

        // Two shots with a gap around and between them: 760 + 24 = 784 wide, 600 + 36 = 636 high.
        DibCanvas canvas(kWidth + 2 * kGap, 2 * kHeight + 3 * kGap, RGB(255, 255, 255));
        // Pass 0 sends WM_NCACTIVATE with TRUE and lands at y = 12; pass 1 sends FALSE and lands
        // at 12 + 312 = 324.
        for (int pass = 0; pass < 2; ++pass)
        {
            ::SendMessageW(f.frame->m_hWnd, WM_NCACTIVATE, pass == 0, 0);
            ::RedrawWindow(f.frame->m_hWnd, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            ribbontest::PumpMessages();
            DibCanvas shot(kWidth, kHeight);
            rwtest::CaptureScreen(f.frame->m_hWnd, shot);
            ::BitBlt(canvas.dc(), kGap, kGap + pass * (kHeight + kGap), kWidth, kHeight, shot.dc(), 0, 0, SRCCOPY);
        }
        ::GdiFlush();
        const RECT all = {0, 0, kWidth + 2 * kGap, 2 * kHeight + 3 * kGap};
        ok = rwtest::WritePng(folder + "/ribbon-caption.png", canvas, all);
    }
    CWVPPaintManager::SetTheme(wvpThemeDefault);
    return ok;
}

const ribbonshots::Picture kCaption("ribbon-caption.png", &WriteCaption);
} // namespace
