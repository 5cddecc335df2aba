// ribbon-keytips.png: the ribbon's keyboard tips over a themed ribbon frame, at the first level
// (quick access numbers, tab letters) and at the second (the Home tab's controls, with a folded
// group's "Z" button). The tips are windows of their own: the picture is taken from the screen.
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "RibbonKeyTipFrame.h"
#include "RibbonShots.h"
#include "SkinGallery.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonGroupOption.h"

#include <algorithm>
#include <string>

namespace
{
// Builds a ribbon too narrow for its groups, shows the keyboard tips at one level after the other,
// and stacks a titled screen copy of each on one canvas. Captions are set before the layout, and
// each level is shown, painted, copied and hidden again before the next. A running y places titles
// and copies, and finally gives the height of the PNG.
const int kWidth = 400;
const int kShotHeight = 200;
const int kTitleHeight = 20;
const int kGap = 12;

bool WriteKeyTips(const std::string& folder)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    ribbontest::QuickAccessRibbon* ribbon = new ribbontest::QuickAccessRibbon;
    ribbontest::Frame f(kWidth, 420, nullptr, ribbon);
    ribbon->AddQuickAccess(11);
    CWVPRibbonTab* home = ribbon->AddTab(L"&Home");
    f.AddGroup(home, L"Clipboard", 3, 3)->ShowOptionButton(TRUE);
    f.AddGroup(home, L"Font", 6, 0)->ShowOptionButton(TRUE);
    f.AddGroup(home, L"Styles", 4, 4);
    f.AddGroup(home, L"Editing", 6, 6);
    f.AddGroup(home, L"Proofing", 3, 3);
    // Groups of one control never fold: the others have to.
    f.AddGroup(home, L"Draw", 1, 1);
    f.AddGroup(home, L"Share", 1, 1);
    CWVPRibbonTab* insert = ribbon->AddTab(L"&Insert");
    f.AddGroup(insert, L"Pages", 3, 3);
    ribbon->AddTab(L"&Page Layout");
    ribbon->AddTab(L"&References");
    ribbon->AddTab(L"Re&view");
    ribbon->AddTab(L"&View");
    // Captions of their own, as an application's commands would have them.
    static const wchar_t* const kCaptions[] = {
        L"Paste",  L"Cut",    L"Copy",    L"Bold",     L"Italic",    L"Underline", L"Strike",  L"Subscript",
        L"Shrink", L"Normal", L"Heading", L"Title",    L"Quote",     L"Find",      L"Replace", L"Select",
        L"Go To",  L"Mark",   L"Clear",   L"Spelling", L"Thesaurus", L"Word Count"};
    // Runs on across the groups instead of restarting in each. The groups above ask for 24
    // controls and there are 22 captions, so the modulo wraps at the end: Draw's control, number
    // 22, gets "Paste" again and Share's gets "Cut".
    int next = 0;
    for (int g = 0; g < home->GetGroups()->GetCount(); ++g)
    {
        CWVPRibbonGroup* group = home->GetGroups()->GetAt(g);
        // Built from the group's own caption, so that the option buttons have different texts.
        group->GetControlGroupOption()->SetCaption(group->GetCaption() + L" Options");
        for (int i = 0; i < group->GetCount(); ++i)
            group->GetAt(i)->SetCaption(kCaptions[next++ % (sizeof(kCaptions) / sizeof(kCaptions[0]))]);
    }
    ::SetWindowPos(f.frame->m_hWnd, HWND_TOP, 0, 0, kWidth, 420, SWP_SHOWWINDOW);
    // Follows the captions, because their widths can change how the groups fit.
    f.Relayout();

    // Room for the tallest case: 2 * (200 + 20 + 12) + 12 = 476. The copies may be lower, so the
    // PNG is cut at y.
    DibCanvas canvas(kWidth, 2 * (kShotHeight + kTitleHeight + kGap) + kGap, RGB(255, 255, 255));
    int y = kGap;
    const struct
    {
        LPCWSTR title;
        int level;
    } levels[] = {{L"Alt: quick access 1..9, 01.., the tabs' letters", 1},
                  {L"H: the Home tab's controls, folded groups \"Z..\"", 2}};
    for (const auto& level : levels)
    {
        RECT title = {kGap, y, kWidth - kGap, y + kTitleHeight};
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        ::DrawTextW(canvas.dc(), level.title, -1, &title, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
        y += kTitleHeight;
        f.manager->ShowKeyboardTips(ribbon, level.level);
        ::RedrawWindow(f.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Repaints the tips one by one: they are separate windows, which RDW_ALLCHILDREN on the
        // frame does not reach. An entry without a window is skipped.
        for (int i = 0; i < f.manager->GetKeyboardTips().GetSize(); ++i)
            if (HWND tip = f.manager->GetKeyboardTips()[i]->GetSafeHwnd())
                ::RedrawWindow(tip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ribbontest::PumpMessages();
        CRect rc;
        ::GetWindowRect(ribbon->m_hWnd, &rc);
        DibCanvas shot(kWidth, kShotHeight, RGB(255, 255, 255));
        // The DC of the whole screen, so that the copy includes tips lying over the ribbon; the
        // ribbon's own DC would leave them out.
        HDC screen = ::GetDC(nullptr);
        // Takes 20 pixels below the ribbon for tips that hang over its edge, but no more than the
        // shot holds: a ribbon 150 high gives 170, one 190 high gives 200.
        const int height = std::min(kShotHeight, rc.Height() + 20);
        ::BitBlt(shot.dc(), 0, 0, kWidth, height, screen, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        ::GdiFlush();
        ::BitBlt(canvas.dc(), 0, y, kWidth, height, shot.dc(), 0, 0, SRCCOPY);
        y += height + kGap;
        // Hidden before the next turn, so that the first level's tips don't show in the second
        // picture.
        f.manager->HideKeyboardTips();
    }
    // y already includes the gap after the last copy, which becomes the bottom margin.
    const RECT all = {0, 0, kWidth, y};
    return rwtest::WritePng(folder + "/ribbon-keytips.png", canvas, all);
}

const ribbonshots::Picture kKeyTips("ribbon-keytips.png", WriteKeyTips);
} // namespace
