// The quick access bar's pictures for RibbonShots (ribbon-quickaccess.png): the bar above the
// ribbon, below it, overflowing with its more popup open, and with its customize menu open.
// Popups are windows of their own, so each scene is taken from the screen.
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "RibbonFrame.h"
#include "RibbonShots.h"
#include "SkinGallery.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{
// Runs a table of scenes, each with its own frame size, number of commands and an optional step
// that moves the bar or opens a popup. For each scene WriteQuickAccess builds a new frame, lets
// Fill add tabs, icons and commands, lays it out, applies the step, and copies the screen under a
// title on a shared canvas. The commands exist twice under the same ids: on the bar, and in the
// list it offers for customizing.
const int kWidth = 640;
const int kTitleHeight = 20;
const int kGap = 10;

const UINT kFirstCommand = 8200;
const int kCommands = 10;

// Gives the commands small coloured pictures in the manager's image manager, so that the commands
// and their copies in the more popup draw alike.
void AddCommandIcons(ribbontest::Frame& f)
{
    const COLORREF tones[] = {RGB(66, 133, 214), RGB(230, 160, 40), RGB(90, 170, 80), RGB(200, 80, 70)};
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // One strip of ten 16-pixel cells, 160 by 16. It is made compatible with the screen because a
    // new memory DC holds a monochrome bitmap and would yield a strip without colour.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16 * kCommands, 16);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    UINT ids[kCommands];
    for (int i = 0; i < kCommands; ++i)
    {
        ids[i] = kFirstCommand + UINT(i);
        const RECT outer = {16 * i, 0, 16 * i + 16, 16};
        // Leaves a rim of two pixels in the outer colour: cell 3 spans 48 to 64 and its face 50 to
        // 62.
        const RECT inner = {16 * i + 2, 2, 16 * i + 14, 14};
        HBRUSH frame = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(dc, &outer, frame);
        ::DeleteObject(frame);
        HBRUSH face = ::CreateSolidBrush(tones[i % 4]);
        ::FillRect(dc, &inner, face);
        ::DeleteObject(face);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // Cell i of the strip belongs to ids[i]. The bitmap was taken out of the DC first, since GDI
    // lets a bitmap be selected into only one DC at a time.
    f.manager->GetImageManager()->SetIconsFromBitmap(bitmap, ids, kCommands, 16, 16, 0, FALSE);
    ::DeleteObject(bitmap);
}

// Serves both the bar and the offered list, so the two controls of a command match in id, style
// and caption.
CWVPControl* AddCommand(CWVPControls* controls, int id, LPCWSTR caption)
{
    CWVPControl* command = controls->Add(new CWVPControlButton);
    command->SetID(id);
    command->SetStyle(wvpButtonIcon);
    command->SetCaption(caption);
    // The frame has no handlers for them: the command update leaves them enabled.
    command->SetFlags(command->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
    return command;
}

// Offers the ten commands and puts the first few of them on the bar: with 4, Save to Print are on
// the bar and the other six are merely offered. The count must not exceed kCommands to have its
// full effect.
void Fill(ribbontest::Frame& f, int commands)
{
    CWVPRibbonTab* home = f.ribbon->AddTab(L"&Home");
    f.AddGroup(home, L"Clipboard", 4, 2);
    f.AddGroup(home, L"Font", 3, 0);
    f.ribbon->AddTab(L"&Insert");
    f.ribbon->AddTab(L"&View");
    const LPCWSTR captions[] = {L"Save", L"Undo", L"Redo", L"Print", L"Open",
                                L"New",  L"Cut",  L"Copy", L"Paste", L"Find"};
    AddCommandIcons(f);
    CWVPOriginalControls* offered = new CWVPOriginalControls;
    for (int i = 0; i < kCommands; ++i)
    {
        AddCommand(offered, int(kFirstCommand) + i, captions[i]);
        if (i < commands)
            AddCommand(f.ribbon->GetQuickAccessControls(), int(kFirstCommand) + i, captions[i]);
    }
    f.ribbon->GetQuickAccessControls()->SetOriginalControls(offered);
}

struct Scene
{
    LPCWSTR title;
    int width;
    int height;
    int commands;
    // Empty for a scene that needs no step; calling an empty std::function throws, so the loop
    // tests it first.
    std::function<void(ribbontest::Frame&)> open;
};

bool WriteQuickAccess(const std::string& folder)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    const Scene scenes[] = {
        {L"Above the ribbon, in the caption band", kWidth, 170, 4, nullptr},
        {L"Below the ribbon", kWidth, 200, 4, [](ribbontest::Frame& f) { f.ribbon->SetQuickAccessBelow(TRUE); }},
        {L"Overflowing: the more popup open with the hidden commands", 330, 170, 10,
         [](ribbontest::Frame& f) { f.ribbon->SetPopuped(f.ribbon->GetQuickAccessMoreButton()->GetIndex()); }},
        {L"The customize menu open", kWidth, 400, 4,
         [](ribbontest::Frame& f) { f.ribbon->SetPopuped(f.ribbon->GetQuickAccessCustomizeButton()->GetIndex()); }},
    };
    // Adds up title, scene and gap: 10 + (170 + 200 + 170 + 400) + 4 * 30 = 1070. The loop below
    // must advance y by the same amounts, or the last scene would not fit.
    int canvasHeight = kGap;
    for (const Scene& scene : scenes)
        canvasHeight += scene.height + kTitleHeight + kGap;
    DibCanvas canvas(kWidth + 2 * kGap, canvasHeight, RGB(255, 255, 255));
    int y = kGap;
    for (const Scene& scene : scenes)
    {
        RECT title = {kGap, y, kWidth, y + kTitleHeight};
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        ::DrawTextW(canvas.dc(), scene.title, -1, &title, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
        y += kTitleHeight;
        // The frame is at least 260 high even when the scene shows less: a scene of 170 gets a
        // window of 260, of which the top 170 rows are copied.
        ribbontest::Frame f(scene.width, std::max(scene.height, 260));
        Fill(f, scene.commands);
        // The first layout gives the bar's buttons their places before a popup opens from them;
        // the second takes in what the step changed, such as the bar moving below the ribbon.
        f.Relayout();
        if (scene.open)
            scene.open(f);
        f.Relayout();
        ::RedrawWindow(f.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        rwtest::SkinGallery::Pump();
        DibCanvas shot(scene.width, std::max(scene.height, 260));
        rwtest::CaptureScreen(f.frame->m_hWnd, shot);
        ::BitBlt(canvas.dc(), kGap, y, scene.width, scene.height, shot.dc(), 0, 0, SRCCOPY);
        y += scene.height + kGap;
        // Closes an open popup and ends tracking while the frame still exists; it is destroyed at
        // the end of this turn.
        f.ribbon->SetPopuped(-1);
        f.ribbon->SetTrackingMode(0);
    }
    const RECT all = {0, 0, kWidth + 2 * kGap, y};
    return rwtest::WritePng(folder + "/ribbon-quickaccess.png", canvas, all);
}

const ribbonshots::Picture quickAccess("ribbon-quickaccess.png", WriteQuickAccess);
} // namespace
