// Photographs the ribbon into a PNG file for a person to look at (tools/screenshots.sh runs it; it
// is not a test): a ribbon frame at full width, reduced, scrolled with its groups folded, minimised, with a context tab
// selected. Each picture is the ribbon window as it prints
// its client area, drawn by the ribbon theme from the shipped Office 2007 image set.
// Usage: RibbonShots OUTPUT-FOLDER
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "RibbonFrame.h"
#include "RibbonShots.h"
#include "uilib/commandbars/PaintManager.h"

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Fills one ribbon frame with sample tabs, swaps their buttons for ones that paint themselves,
// then takes that same frame through a list of scenes, stacking a titled print of each on one tall
// canvas that becomes ribbon.png. Since the scenes share the frame, one that selects another tab
// or minimises the ribbon puts that back afterwards. The functions in the Pictures() list run once
// that frame is gone, each given the output folder. A failed picture does not stop the others, but
// it turns the exit code to 1.
const int kCanvasWidth = 920;
const int kTitleHeight = 20;
const int kGap = 12;

struct Scene
{
    LPCWSTR title;
    // The frame is placed 16 wider than this, so 900 gives a 916 wide window. Prints are copied to
    // the canvas from x 0, so anything wider than kCanvasWidth would be cut off.
    int width;
    // Either function may be empty: main tests it before the call, because calling an empty
    // std::function throws.
    std::function<void(ribbontest::Frame&)> setUp;
    std::function<void(ribbontest::Frame&)> tearDown;
};

// A button of the photographed ribbon: the theme's face, a coloured picture standing for its icon
// and its caption in the theme's text colour.
class ThemedButton : public ribbontest::SizedButton
{
  public:
    // The face goes down first because the icon and the caption are painted over it. Large buttons
    // have a 32 pixel icon centred near the top with the caption below; the others have a 16 pixel
    // icon at the left with the caption beside it, starting at 22 (3 + 16 + 3).
    void Draw(CDC* pDC) override
    {
        CWVPPaintManager* paintManager = GetPaintManager();
        paintManager->DrawControlEntry(pDC, this);
        const CRect rc = GetRect();
        const BOOL large = GetStyle() == wvpButtonIconAndCaptionBelow;
        const CRect icon = large ? CRect(rc.CenterPoint().x - 16, rc.top + 4, rc.CenterPoint().x + 16, rc.top + 36)
                                 : CRect(rc.left + 3, rc.top + 3, rc.left + 19, rc.top + 19);
        const COLORREF tones[] = {RGB(66, 133, 214), RGB(230, 160, 40), RGB(90, 170, 80), RGB(200, 80, 70)};
        // The ID picks the tone, so a button keeps its colour from scene to scene: 6001 % 4 gives
        // index 1. IDs must not be negative, or the index would fall outside the array.
        const COLORREF tone = tones[GetID() % 4];
        pDC->FillSolidRect(icon, tone);
        CRect inner = icon;
        // A quarter off each side leaves a white centre half the icon's size: 16 of 32, or 8 of
        // 16.
        inner.DeflateRect(icon.Width() / 4, icon.Height() / 4);
        pDC->FillSolidRect(inner, RGB(255, 255, 255));
        pDC->Draw3dRect(icon, RGB(60, 80, 120), RGB(60, 80, 120));
        if (GetStyle() == wvpButtonIcon)
            return;
        CRect text = large ? CRect(rc.left, rc.top + 38, rc.right, rc.bottom - 4)
                           : CRect(rc.left + 22, rc.top, rc.right, rc.bottom);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(paintManager->GetControlTextColor(this));
        pDC->DrawText(GetCaption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
};

// Turns every button of the ribbon's groups into a themed one, one of them hot and one checked.
void UseThemedButtons(ribbontest::Frame& f)
{
    // Runs on across groups and tabs, so just one button in the whole ribbon becomes hot and one
    // checked. With six buttons in the first group, the eighth is the second button of the next
    // group.
    int seen = 0;
    for (int t = 0; t < f.ribbon->GetTabCount(); ++t)
    {
        CWVPRibbonGroups* groups = f.ribbon->GetTab(t)->GetGroups();
        for (int g = 0; g < groups->GetCount(); ++g)
        {
            CWVPRibbonGroup* group = groups->GetAt(g);
            for (int i = 0; i < group->GetCount(); ++i)
            {
                CWVPControl* old = group->GetAt(i);
                ThemedButton* button = new ThemedButton;
                // Only the ID and caption carry over, and they are read before RemoveAt, after
                // which the old button is not touched. Inserting at the same index keeps the order
                // and the count, so the loop over i stays valid.
                button->SetID(old->GetID());
                button->SetCaption(old->GetCaption());
                group->RemoveAt(i);
                group->Insert(button, i);
                ++seen;
                if (seen == 2)
                    button->SetSelectedState(1);
                if (seen == 8)
                    button->SetChecked(TRUE);
            }
        }
    }
}

// The order of the tabs matters: the scenes in main select them by index, 0 for Home, 1 for Insert
// and 3 for Design.
void Fill(ribbontest::Frame& f)
{
    CWVPRibbonTab* home = f.ribbon->AddTab(L"&Home");
    f.AddGroup(home, L"Clipboard", 6, 6)->ShowOptionButton(TRUE);
    f.AddGroup(home, L"Font", 3, 0)->ShowOptionButton(TRUE);
    f.AddGroup(home, L"Styles", 2, 2);
    f.AddGroup(home, L"Editing", 6, 6);
    CWVPRibbonTab* insert = f.ribbon->AddTab(L"&Insert");
    f.AddGroup(insert, L"Pages", 3, 3);
    f.AddGroup(insert, L"Tables", 1, 1);
    f.AddGroup(insert, L"Illustrations", 6, 6);
    f.AddGroup(insert, L"Links", 2, 2);
    f.AddGroup(insert, L"Header", 3, 3);
    f.AddGroup(insert, L"Text", 6, 6);
    f.AddGroup(insert, L"Symbols", 2, 2);
    f.ribbon->AddTab(L"&View");
    CWVPRibbonTab* design = f.ribbon->AddTab(L"Design");
    design->SetContextColor(wvpRibbonTabContextColorBlue);
    design->SetContextCaption(L"Table Tools");
    f.AddGroup(design, L"Table Style", 4, 2);
    CWVPRibbonTab* layout = f.ribbon->AddTab(L"Layout");
    layout->SetContextColor(wvpRibbonTabContextColorBlue);
    layout->SetContextCaption(L"Table Tools");
    CWVPRibbonTab* format = f.ribbon->AddTab(L"Format");
    format->SetContextColor(wvpRibbonTabContextColorGreen);
    format->SetContextCaption(L"Picture");
}

// Prints the ribbon's client area into the canvas at y; returns its height.
int Shoot(ribbontest::Frame& f, DibCanvas& canvas, int y)
{
    CRect rc;
    f.ribbon->GetClientRect(&rc);
    // A bitmap needs at least one pixel each way, hence the minimum of 1. With an empty client
    // area the copy below then moves nothing and the returned height is 0.
    DibCanvas shot(std::max(1, rc.Width()), std::max(1, rc.Height()));
    ::SendMessageW(f.ribbon->m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.dc()), PRF_CLIENT);
    ::GdiFlush();
    ::BitBlt(canvas.dc(), 0, y, rc.Width(), rc.Height(), shot.dc(), 0, 0, SRCCOPY);
    return rc.Height();
}
} // namespace

std::vector<std::pair<std::string, ribbonshots::PictureFunction>>& ribbonshots::Pictures()
{
    // Built on the first call, so code in another source file can add pictures even while static
    // objects are still being initialised, whatever the order of the files.
    static std::vector<std::pair<std::string, PictureFunction>> pictures;
    return pictures;
}

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    const std::vector<Scene> scenes = {
        {L"Full width", 900, nullptr, nullptr},
        {L"Reduced: large buttons in columns of small ones", 430, nullptr, nullptr},
        {L"Scrolled: the groups do not fit even folded", 300,
         [](ribbontest::Frame& f) {
             // Insert has the most groups, seven, which makes it the tab to show scrolled at this
             // narrow width.
             f.ribbon->SelectTab(1);
             f.ribbon->SetGroupsScrollPos(60);
         },
         [](ribbontest::Frame& f) { f.ribbon->SelectTab(0); }},
        {L"Minimised", 900, [](ribbontest::Frame& f) { f.ribbon->SetRibbonMinimized(TRUE); },
         [](ribbontest::Frame& f) { f.ribbon->SetRibbonMinimized(FALSE); }},
        {L"A context tab selected", 900, [](ribbontest::Frame& f) { f.ribbon->SelectTab(3); },
         [](ribbontest::Frame& f) { f.ribbon->SelectTab(0); }},
    };
    // The inner block destroys the frame and the canvas before the pictures of the list are made.
    int failures = 0;
    {
        CWVPPaintManager::SetTheme(wvpThemeRibbon);
        ribbontest::Frame f(900, 420);
        Fill(f);
        UseThemedButtons(f);
        DibCanvas canvas(kCanvasWidth, 1400, RGB(255, 255, 255));
        int y = kGap;
        for (const Scene& scene : scenes)
        {
            RECT title = {kGap, y, kCanvasWidth - kGap, y + kTitleHeight};
            ::SetBkMode(canvas.dc(), TRANSPARENT);
            ::DrawTextW(canvas.dc(), scene.title, -1, &title, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
            y += kTitleHeight;
            // The size is set before setUp runs, so a scroll position is applied to a frame that
            // is already narrow. The layout, the repaint and the message pumping then come before
            // Shoot, so that the print shows the scene's final state.
            f.Place(scene.width + 16, 420);
            if (scene.setUp)
                scene.setUp(f);
            f.Relayout();
            ::RedrawWindow(f.ribbon->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            ribbontest::PumpMessages();
            // Shoot gets the y from before the addition. A first print 140 high starts at 32 (12 +
            // 20) and puts the next title at 184.
            y += Shoot(f, canvas, y) + kGap;
            if (scene.tearDown)
                scene.tearDown(f);
        }
        // Crops the canvas to the part in use, ending one gap below the last print; what lies
        // beyond 1400 is not in the file.
        const RECT all = {0, 0, kCanvasWidth, std::min(y, 1400)};
        const std::string path = folder + "/ribbon.png";
        const bool ok = rwtest::WritePng(path, canvas, all);
        printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        failures += ok ? 0 : 1;
    }
    for (const auto& picture : ribbonshots::Pictures())
    {
        const bool ok = picture.second(folder);
        printf("%s %s\n", ok ? "wrote" : "FAILED", picture.first.c_str());
        failures += ok ? 0 : 1;
    }
    return failures ? 1 : 0;
}
