// The ribbon's tab strip for RibbonShots: ribbon-tabstrip.png shows the strip with the keyboard
// focus on a tab, and a minimised ribbon whose selected tab dropped its groups down (the popup is
// a window of its own, so the picture is taken from the screen).
#include "DibCanvas.h"
#include "PngWriter.h"
#include "RibbonFrame.h"
#include "RibbonShots.h"
#include "SkinGallery.h"
#include "uilib/commandbars/PaintManager.h"

namespace
{
const int kWidth = 520;
const int kFrameHeight = 300;
const int kTitleHeight = 20;
const int kShotHeight = 180;

void FillTabs(ribbontest::Frame& f)
{
    for (LPCWSTR caption : {L"&Home", L"&Insert", L"&View"})
    {
        CWVPRibbonTab* tab = f.ribbon->AddTab(caption);
        f.AddGroup(tab, L"Clipboard", 3, 1);
        f.AddGroup(tab, L"Font", 2, 0);
    }
}

// Enters the ribbon from the keyboard as Alt does: tracking without a selection, then the tab strip
// selected with the focus (the first control in keyboard order is the quick access bar's).
void FocusTabStrip(ribbontest::Frame& f)
{
    f.ribbon->SetTrackingMode(1, FALSE, TRUE);
    f.ribbon->SetSelected(f.ribbon->GetControlTab()->GetIndex(), TRUE);
    f.ribbon->GetControlTab()->SetFocused(TRUE);
}

// Takes the screen under the frame (and whatever popup lies over it) into the canvas at y.
void Shoot(ribbontest::Frame& f, DibCanvas& canvas, int y)
{
    ::RedrawWindow(f.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ribbontest::PumpMessages();
    DibCanvas shot(kWidth, kShotHeight);
    rwtest::CaptureScreen(f.frame->m_hWnd, shot);
    ::BitBlt(canvas.dc(), 0, y, kWidth, kShotHeight, shot.dc(), 0, 0, SRCCOPY);
}

void Title(DibCanvas& canvas, int y, LPCWSTR text)
{
    RECT rc = {8, y, kWidth - 8, y + kTitleHeight};
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::DrawTextW(canvas.dc(), text, -1, &rc, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
}

bool WriteTabStrip(const std::string& folder)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    DibCanvas canvas(kWidth, 2 * (kTitleHeight + kShotHeight), RGB(255, 255, 255));
    {
        ribbontest::Frame f(kWidth, kFrameHeight);
        FillTabs(f);
        f.Relayout();
        // The keyboard entered the ribbon and moved to the second tab.
        FocusTabStrip(f);
        f.ribbon->OnHookKeyDown(VK_RIGHT, 0);
        Title(canvas, 0, L"Keyboard focus on the tab strip (Right pressed once)");
        Shoot(f, canvas, kTitleHeight);
        f.ribbon->SetTrackingMode(0);

        f.ribbon->SetRibbonMinimized(TRUE);
        f.Relayout();
        FocusTabStrip(f);
        f.ribbon->OnHookKeyDown(VK_RETURN, 0);
        Title(canvas, kTitleHeight + kShotHeight, L"Minimised: Enter drops the selected tab's groups down");
        Shoot(f, canvas, 2 * kTitleHeight + kShotHeight);
        f.ribbon->SetTrackingMode(0);
    }
    CWVPPaintManager::SetTheme(wvpThemeDefault);
    const RECT all = {0, 0, kWidth, 2 * (kTitleHeight + kShotHeight)};
    return rwtest::WritePng(folder + "/ribbon-tabstrip.png", canvas, all);
}

const ribbonshots::Picture tabStrip("ribbon-tabstrip.png", WriteTabStrip);
} // namespace
