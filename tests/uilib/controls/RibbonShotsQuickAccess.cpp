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
#include "uilib/controls/RibbonQuickAccessControls.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{
const int kWidth = 640;
const int kFrameHeight = 330;
const int kTitleHeight = 20;
const int kGap = 10;

// A command with a small coloured picture on the theme's button face.
class QuickCommand : public ribbontest::SizedButton
{
  public:
    // The theme paints the button face first and the picture goes on top; in the other order the
    // face would cover it.
    void Draw(CDC* pDC) override
    {
        GetPaintManager()->DrawControlEntry(pDC, this);
        const CRect rc = GetRect();
        const COLORREF tones[] = {RGB(66, 133, 214), RGB(230, 160, 40), RGB(90, 170, 80), RGB(200, 80, 70)};
        const CRect icon(rc.CenterPoint().x - 7, rc.CenterPoint().y - 7, rc.CenterPoint().x + 7,
                         rc.CenterPoint().y + 7);
        // The remainder picks the tone, so a command's colour follows from its id: 8200 gives 0,
        // blue, 8201 gives 1, orange, and 8204 is blue again.
        pDC->FillSolidRect(icon, tones[GetID() % 4]);
        pDC->Draw3dRect(icon, RGB(60, 80, 120), RGB(60, 80, 120));
    }
};

CWVPControl* AddCommand(CWVPControls* controls, int id, LPCWSTR caption)
{
    CWVPControl* command = controls->Add(new QuickCommand);
    command->SetID(id);
    command->SetStyle(wvpButtonIcon);
    command->SetCaption(caption);
    return command;
}

// Builds the same ribbon for each scene and varies only the number of commands on the bar. The
// offered list holds all ten, while the bar gets the first of them under the same ids and
// captions. With 4, the bar has Save, Undo, Redo and Print, and the other six are only offered.
void Fill(ribbontest::Frame& f, int commands)
{
    CWVPRibbonTab* home = f.ribbon->AddTab(L"&Home");
    f.AddGroup(home, L"Clipboard", 4, 2);
    f.AddGroup(home, L"Font", 3, 0);
    f.ribbon->AddTab(L"&Insert");
    f.ribbon->AddTab(L"&View");
    const LPCWSTR captions[] = {L"Save", L"Undo", L"Redo", L"Print", L"Open",
                                L"New",  L"Cut",  L"Copy", L"Paste", L"Find"};
    CWVPOriginalControls* offered = new CWVPOriginalControls;
    for (int i = 0; i < 10; ++i)
    {
        AddCommand(offered, 8200 + i, captions[i]);
        if (i < commands)
            AddCommand(f.ribbon->GetQuickAccessControls(), 8200 + i, captions[i]);
    }
    f.ribbon->GetQuickAccessControls()->SetOriginalControls(offered);
}

// One picture of the bar. The open step may be null, for a scene that needs nothing beyond the
// first layout.
struct Scene
{
    LPCWSTR title;
    int width;
    int commands;
    std::function<void(ribbontest::Frame&)> open;
};

bool WriteQuickAccess(const std::string& folder)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    const Scene scenes[] = {
        {L"Above the ribbon, in the caption band", kWidth, 4, nullptr},
        {L"Below the ribbon", kWidth, 4, [](ribbontest::Frame& f) { f.ribbon->SetQuickAccessBelow(TRUE); }},
        {L"Overflowing: the more popup open with the hidden commands", 330, 10,
         [](ribbontest::Frame& f) { f.ribbon->SetPopuped(f.ribbon->GetQuickAccessMoreButton()->GetIndex()); }},
        {L"The customize menu open", kWidth, 4,
         [](ribbontest::Frame& f) { f.ribbon->SetPopuped(f.ribbon->GetQuickAccessCustomizeButton()->GetIndex()); }},
    };
    // Four scenes of 330 + 20 + 10 pixels and one more gap make 1450, the value y reaches after
    // the loop.
    const int canvasHeight = int(sizeof scenes / sizeof scenes[0]) * (kFrameHeight + kTitleHeight + kGap) + kGap;
    DibCanvas canvas(kWidth + 2 * kGap, canvasHeight, RGB(255, 255, 255));
    int y = kGap;
    for (const Scene& scene : scenes)
    {
        RECT title = {kGap, y, kWidth, y + kTitleHeight};
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        ::DrawTextW(canvas.dc(), scene.title, -1, &title, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
        y += kTitleHeight;
        ribbontest::Frame f(scene.width, kFrameHeight);
        Fill(f, scene.commands);
        // The open step works on a bar that has already been laid out, since two scenes look up
        // the index of a button on it. The second layout takes in what that step changed, such as
        // the bar's move below the ribbon.
        f.Relayout();
        if (scene.open)
            scene.open(f);
        f.Relayout();
        ::RedrawWindow(f.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The capture reads the screen, so the repaint has to be finished and pending messages
        // handled before it.
        rwtest::SkinGallery::Pump();
        // The shot is as wide as the scene, so the 330 pixel one leaves white to its right.
        DibCanvas shot(scene.width, kFrameHeight);
        rwtest::CaptureScreen(f.frame->m_hWnd, shot);
        ::BitBlt(canvas.dc(), kGap, y, scene.width, kFrameHeight, shot.dc(), 0, 0, SRCCOPY);
        y += kFrameHeight + kGap;
        // The popup is closed and tracking ended while the frame still exists; the frame is
        // destroyed at the end of this pass.
        f.ribbon->SetPopuped(-1);
        f.ribbon->SetTrackingMode(0);
    }
    const RECT all = {0, 0, kWidth + 2 * kGap, y};
    return rwtest::WritePng(folder + "/ribbon-quickaccess.png", canvas, all);
}

// Constructed before main runs. The file name appears again in the WritePng call, so a rename has
// to change both.
const ribbonshots::Picture quickAccess("ribbon-quickaccess.png", WriteQuickAccess);
} // namespace
