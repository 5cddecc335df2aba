// The ribbon theme's drawing of ordinary command-bar elements, read back over the probe image set
// (whose flat colours name the part and the state): split segments of grouping groups, the tool
// bar expand button, menu split items, popup resize grippers, edit spin buttons, the status bar,
// marks and the text colours of ribbon controls.
#include "DibCanvas.h"
#include "RwTest.h"

#include "Office2007Probe.h"
#include "RibbonFrame.h"
#include "StateButton.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/StatusBarPane.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/themes/RibbonTheme.h"

#include <algorithm>

using ribbontest::StateButton;
using rwtest::Probe;
using rwtest::ProbeSet;

namespace
{
const COLORREF kControlsCanvas = RGB(1, 2, 3);

// The probe set, a ribbon theme drawing from it and a canvas with a DC wrapper.
struct ProbeCanvas
{
    ProbeCanvas(int width, int height) : canvas(width, height, kControlsCanvas), dc(CDC::FromHandle(canvas.dc()))
    {
    }
    ProbeSet probe;
    CWVPRibbonTheme theme;
    DibCanvas canvas;
    CDC* dc;
};

// A status bar of the given width in a hidden popup, for the bar-wide drawings.
struct StatusBarHost
{
    explicit StatusBarHost(int width)
    {
        parent.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, width, 40), nullptr, 0);
        created = bar.Create(&parent) != FALSE;
        bar.MoveWindow(0, 0, width, 24);
    }
    ~StatusBarHost()
    {
        bar.DestroyWindow();
        parent.DestroyWindow();
    }
    StatusBarHost(const StatusBarHost&) = delete;
    StatusBarHost& operator=(const StatusBarHost&) = delete;

    CWnd parent;
    CWVPStatusBar bar;
    bool created = false;
};

int CountColour(const DibCanvas& canvas, CRect rc, COLORREF colour)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += canvas.At(x, y) == colour;
    return n;
}
} // namespace

TEST(RibbonThemeControls, GroupedSplitButtonsAreStripSegments)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(CWVPPaintManager::GetInstance());
    ASSERT_TRUE(theme);
    {
        ProbeSet probe;
        ribbontest::Frame frame(900, 420);
        CWVPRibbonTab* home = frame.ribbon->AddTab(L"&Home");
        CWVPRibbonGroup* group = frame.AddGroup(home, L"Font", 3, 0);
        group->SetControlsGrouping(TRUE);
        frame.Relayout();
        for (int i = 0; i < 3; ++i)
        {
            group->GetAt(i)->SetBeginGroup(FALSE);
            group->GetAt(i)->SetWrap(i == 0);
        }
        DibCanvas canvas(900, 200, kControlsCanvas);
        CDC* dc = CDC::FromHandle(canvas.dc());
        // The first of the strip is a left split segment whose arrow is a centre one; the last a
        // centre segment whose arrow closes the strip. At rest both are their cell 0; hot over
        // the button half the button is cell 1 and the arrow cell 5, over the arrow half 6 and 1
        // (every state moved up by one).
        const struct
        {
            int index;
            const char *button, *arrow;
            int selected, buttonState, arrowState;
        } cases[] = {
            {0, "TOOLBARBUTTONSSPECIALSPLITLEFT", "TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER", 0, 0, 0},
            {2, "TOOLBARBUTTONSSPECIALSPLITCENTER", "TOOLBARBUTTONSSPECIALSPLITDROPDOWNRIGHT", 0, 0, 0},
            {0, "TOOLBARBUTTONSSPECIALSPLITLEFT", "TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER", 4, 1, 5},
            {2, "TOOLBARBUTTONSSPECIALSPLITCENTER", "TOOLBARBUTTONSSPECIALSPLITDROPDOWNRIGHT", 5, 6, 1},
        };
        for (const auto& c : cases)
        {
            CWVPControl* control = group->GetAt(c.index);
            control->SetSelectedState(c.selected);
            const CRect rc = control->GetRect();
            ASSERT_GT(rc.Width(), 2 * theme->m_nSplitArrowWidth) << c.index;
            canvas.Fill(kControlsCanvas);
            theme->DrawSplitButtonFrame(dc, control, rc);
            const int split = rc.right - theme->m_nSplitArrowWidth;
            EXPECT_EQ(Probe(c.button, c.buttonState), canvas.At((rc.left + split) / 2, rc.CenterPoint().y))
                << c.index << " " << c.selected;
            EXPECT_EQ(Probe(c.arrow, c.arrowState), canvas.At(rc.right - 6, rc.top + 3))
                << c.index << " " << c.selected;
            control->SetSelectedState(0);
        }
        // The groups popup of a minimised ribbon's tab is the ribbon's face colour throughout.
        canvas.Fill(kControlsCanvas);
        theme->FillTabPopupToolBar(dc, frame.ribbon);
        CRect client;
        frame.ribbon->GetClientRect(&client);
        EXPECT_EQ(theme->m_clrRibbonFace, canvas.At(0, 0));
        EXPECT_EQ(theme->m_clrRibbonFace, canvas.At(client.right - 1, std::min(client.bottom, 200) - 1));
    }
    CWVPPaintManager::SetTheme(wvpThemeDefault);
}

TEST(RibbonThemeControls, ExpandButtonTakesTheBarsLastBand)
{
    ProbeCanvas p(120, 60);
    // Window-less bars docked at the top and at the left.
    auto makeBar = [](int position) {
        CWVPCommandBar* bar = static_cast<CWVPCommandBar*>(CWVPCommandBar::CreateObject());
        bar->SetPosition(position);
        return bar;
    };
    CWVPCommandBar* horizontal = makeBar(wvpBarTop);
    CWVPCommandBar* vertical = makeBar(wvpBarLeft);
    StateButton button;
    // Measuring places the button in the last 12 pixels and gives no size.
    EXPECT_EQ(CSize(0, 0), p.theme.DrawSpecialControl(p.dc, 0, &button, horizontal, FALSE, CSize(100, 26)));
    EXPECT_EQ(CRect(88, 0, 100, 26), button.GetRect());
    p.theme.DrawSpecialControl(p.dc, 0, &button, vertical, FALSE, CSize(26, 100));
    EXPECT_EQ(CRect(0, 88, 26, 100), button.GetRect());

    // Drawn: the part's state (0 normal, 1 hot, 2 open) and the chevron in the hot or bar text colour.
    const struct
    {
        int selected;
        BOOL popuped;
        int state, glyphColour;
    } cases[] = {{0, FALSE, 0, 46}, {1, FALSE, 1, 45}, {1, TRUE, 2, 46}};
    for (const auto& c : cases)
    {
        p.canvas.Fill(kControlsCanvas);
        const CRect rc(40, 4, 52, 40);
        button.Set(rc, c.selected, 0, TRUE, FALSE, c.popuped);
        p.theme.DrawSpecialControl(p.dc, 0, &button, horizontal, TRUE, CSize(0, 0));
        EXPECT_EQ(Probe("TOOLBAREXPANDBUTTONHORIZONTAL", c.state, true), p.canvas.At(rc.left + 1, rc.top + 1))
            << c.state;
        EXPECT_GT(CountColour(p.canvas, rc, p.theme.GetColor(c.glyphColour)), 3) << c.state;
    }
    // A vertical bar takes the vertical part.
    p.canvas.Fill(kControlsCanvas);
    button.Set(CRect(4, 40, 40, 52), 0, 0, TRUE, FALSE, FALSE);
    p.theme.DrawSpecialControl(p.dc, 0, &button, vertical, TRUE, CSize(0, 0));
    EXPECT_EQ(Probe("TOOLBAREXPANDBUTTONVERTICAL", 0, true), p.canvas.At(5, 41));
    horizontal->InternalRelease();
    vertical->InternalRelease();
}

TEST(RibbonThemeControls, MenuSplitItemStates)
{
    ProbeCanvas p(160, 30);
    StateButton item;
    const int arrow = p.theme.m_nPopupSplitArrowWidth;
    // The item part: 0 idle, 2 with the mouse over it (4) or by the keyboard while closed, else 1;
    // none when disabled or 33 pixels or narrower. The arrow part: 0, 1 hot, 2 open.
    const struct
    {
        int width, selected;
        int enabled;
        BOOL popuped;
        int itemState, arrowState;
    } cases[] = {
        {120, 0, TRUE, FALSE, 0, 0}, {120, 1, TRUE, FALSE, 1, 1}, {120, 4, TRUE, FALSE, 2, 1},
        {120, 2, TRUE, FALSE, 2, 1}, {120, 2, TRUE, TRUE, 1, 2},  {120, 1, FALSE, FALSE, -1, 0},
        {33, 1, TRUE, FALSE, -1, 1}, {34, 1, TRUE, FALSE, 1, 1},
    };
    for (const auto& c : cases)
    {
        p.canvas.Fill(kControlsCanvas);
        const CRect rc(4, 4, 4 + c.width, 26);
        item.Set(rc, c.selected, 0, c.enabled, FALSE, c.popuped);
        p.theme.DrawMenuSplitItem(p.dc, &item);
        const int x = rc.right - arrow;
        const COLORREF itemColour = c.itemState < 0 ? kControlsCanvas : Probe("MENUSPLITITEM", c.itemState);
        EXPECT_EQ(itemColour, p.canvas.At(rc.left + 4, rc.CenterPoint().y)) << c.width << " " << c.selected;
        EXPECT_EQ(Probe("MENUSPLITDROPDOWN", c.arrowState), p.canvas.At((x + rc.right) / 2, rc.CenterPoint().y))
            << c.width << " " << c.selected;
    }
}

TEST(RibbonThemeControls, PopupResizeGrippers)
{
    ProbeCanvas p(100, 12);
    const CRect rc(0, 0, 100, 12);
    // Along the bottom (kind 2) the height gripper is centred on the bottom edge; otherwise the
    // width gripper sits in the bottom-right corner; the face fills the rest.
    const struct
    {
        int kind;
        const char* part;
        CPoint inside, outside;
    } cases[] = {{2, "POPUPBARRESIZEGRIPPERHEIGHT", CPoint(50, 9), CPoint(95, 9)},
                 {0, "POPUPBARRESIZEGRIPPERWIDTH", CPoint(96, 8), CPoint(50, 9)}};
    for (const auto& c : cases)
    {
        p.canvas.Fill(kControlsCanvas);
        p.theme.DrawPopupResizeGripper(p.dc, rc, c.kind);
        EXPECT_EQ(Probe(c.part, 0), p.canvas.At(c.inside.x, c.inside.y)) << c.kind;
        EXPECT_EQ(Probe("POPUPBARRESIZEGRIPPERFACE", 0), p.canvas.At(c.outside.x, c.outside.y)) << c.kind;
        EXPECT_EQ(Probe("POPUPBARRESIZEGRIPPERFACE", 0, true), p.canvas.At(0, 0)) << c.kind;
    }
}

TEST(RibbonThemeControls, EditSpinButtons)
{
    ProbeCanvas p(160, 60);
    // Up and down halves of the spin part and their glyphs: small glyphs for halves below 13
    // pixels, the gallery's arrows for larger ones.
    const struct
    {
        int height, selected, pressed;
        BOOL enabled;
        int up, down, upGlyph, downGlyph;
        const char* glyphs;
    } cases[] = {
        {22, 0, 0, TRUE, 0, 5, 0, 4, "TOOLBARBUTTONSPINARROWGLYPHS"},
        {22, 1, 0, TRUE, 1, 6, 1, 5, "TOOLBARBUTTONSPINARROWGLYPHS"},
        {22, 4, 0, TRUE, 2, 6, 2, 5, "TOOLBARBUTTONSPINARROWGLYPHS"},
        {22, 5, 0, TRUE, 1, 7, 1, 6, "TOOLBARBUTTONSPINARROWGLYPHS"},
        {22, 4, 4, TRUE, 3, 6, 2, 5, "TOOLBARBUTTONSPINARROWGLYPHS"},
        {22, 5, 5, TRUE, 1, 8, 1, 6, "TOOLBARBUTTONSPINARROWGLYPHS"},
        {22, 0, 0, FALSE, 4, 9, 3, 7, "TOOLBARBUTTONSPINARROWGLYPHS"},
        {42, 0, 0, TRUE, 0, 5, 0, 4, "CONTROLGALLERYSCROLLARROWGLYPHS"},
    };
    for (const auto& c : cases)
    {
        CWVPControlEdit* edit = new CWVPControlEdit;
        const CRect rc(10, 10, 130, 10 + c.height);
        edit->SetRect(rc);
        edit->ShowSpinButtons(TRUE);
        edit->SetSelectedState(c.selected);
        edit->SetPressed(c.pressed);
        edit->SetEnabled(c.enabled);
        p.canvas.Fill(kControlsCanvas);
        p.theme.DrawEditControl(p.dc, edit, TRUE);
        const int middle = rc.CenterPoint().y;
        const CRect up(rc.right - 18, rc.top + 1, rc.right - 1, middle), down(up.left, middle, up.right, rc.bottom - 1);
        EXPECT_EQ(Probe("TOOLBARBUTTONSPINARROWSVERTICAL", c.up), p.canvas.At(up.left + 1, up.top + 1))
            << c.height << " " << c.selected << c.pressed;
        EXPECT_EQ(Probe("TOOLBARBUTTONSPINARROWSVERTICAL", c.down), p.canvas.At(down.left + 1, down.bottom - 2))
            << c.height << " " << c.selected << c.pressed;
        EXPECT_EQ(Probe(c.glyphs, c.upGlyph), p.canvas.At(up.CenterPoint().x, up.CenterPoint().y))
            << c.height << " " << c.selected << c.pressed;
        EXPECT_EQ(Probe(c.glyphs, c.downGlyph), p.canvas.At(down.CenterPoint().x, down.CenterPoint().y))
            << c.height << " " << c.selected << c.pressed;
        edit->InternalRelease();
    }
}

TEST(RibbonThemeControls, StatusBarLightAndDarkParts)
{
    ProbeCanvas p(300, 24);
    StatusBarHost host(300);
    ASSERT_TRUE(host.created);
    CWVPStatusBar& bar = host.bar;
    for (int i = 0; i < 4; ++i)
        bar.AddPane(100 + i, 60);
    CRect client;
    bar.GetClientRect(&client);
    const int noPane = client.Width() - 2 * ::GetSystemMetrics(SM_CXBORDER) - ::GetSystemMetrics(SM_CXVSCROLL);
    auto left = [&bar](int index) { return bar.GetPane(index)->GetRect().left; };

    // The light part ends 6 pixels before the first visible pane after the divider pane; the
    // 4-pixel divider follows, then the dark part.
    const struct
    {
        int divider, hidden, firstDark; // firstDark: the pane the dark part starts at, -1 none
    } cases[] = {
        {0, -1, 1}, {1, -1, 2}, {1, 2, 3}, {5, -1, 3}, {2, 3, -1},
    };
    for (const auto& c : cases)
    {
        bar.SetRibbonDividerIndex(c.divider);
        for (int i = 0; i < 4; ++i)
            bar.GetPane(i)->SetVisible(i != c.hidden);
        const int lightEnd = c.firstDark < 0 ? noPane - 3 : left(c.firstDark) - 6;
        ASSERT_GT(lightEnd, 10) << c.divider << " " << c.hidden;
        p.canvas.Fill(kControlsCanvas);
        p.theme.FillStatusBar(p.dc, &bar);
        EXPECT_EQ(Probe("STATUSBARLIGHT", 0), p.canvas.At(lightEnd - 1, 12)) << c.divider << " " << c.hidden;
        EXPECT_EQ(Probe("STATUSBARDEVIDER", 0), p.canvas.At(lightEnd + 1, 12)) << c.divider << " " << c.hidden;
        EXPECT_EQ(Probe("STATUSBARDARK", 0), p.canvas.At(lightEnd + 4, 12)) << c.divider << " " << c.hidden;
        EXPECT_EQ(Probe("STATUSBARDARK", 0), p.canvas.At(client.right - 1, 12)) << c.divider << " " << c.hidden;
    }
    for (int i = 0; i < 4; ++i)
        bar.GetPane(i)->SetVisible(TRUE);

    // Pane borders before the divider pane and separators up to it: the separator part two
    // pixels wide at the pane's right or left edge, reaching two pixels above the pane.
    bar.SetRibbonDividerIndex(2);
    for (int i = 0; i < 4; ++i)
    {
        CWVPStatusBarPane* pane = bar.GetPane(i);
        const CRect rc = pane->GetRect();
        p.canvas.Fill(kControlsCanvas);
        p.theme.DrawStatusBarPaneBorder(p.dc, rc, pane, FALSE);
        EXPECT_EQ(i < 2 ? Probe("STATUSBARSEPARATOR", 0, true) : kControlsCanvas, p.canvas.At(rc.right - 1, rc.top - 2))
            << i;
        EXPECT_EQ(i < 2 ? Probe("STATUSBARSEPARATOR", 0) : kControlsCanvas, p.canvas.At(rc.right - 2, 12)) << i;
        if (rc.left < 2)
            continue; // the first pane's separator would lie left of the bar
        p.canvas.Fill(kControlsCanvas);
        p.theme.DrawStatusBarPaneSeparator(p.dc, rc, pane);
        EXPECT_EQ(i <= 2 ? Probe("STATUSBARSEPARATOR", 0) : kControlsCanvas, p.canvas.At(rc.left - 1, 12)) << i;
        EXPECT_EQ(kControlsCanvas, p.canvas.At(rc.left, 12)) << i;
    }

    // The gripper: its own size in the bottom-right corner, four pixels above the bottom.
    p.canvas.Fill(kControlsCanvas);
    p.theme.DrawStatusBarGripper(p.dc, CRect(0, 0, 300, 24));
    EXPECT_EQ(Probe("STATUSBARGRIPPER", 0), p.canvas.At(299 - 5, 19 - 5));
    EXPECT_EQ(kControlsCanvas, p.canvas.At(299, 21));
    EXPECT_EQ(kControlsCanvas, p.canvas.At(299 - 12, 10));
}

TEST(RibbonThemeControls, DisabledPopupItemsGetTheDisabledMarks)
{
    ProbeCanvas p(40, 40);
    const CRect rc(2, 2, 24, 24);
    // Popup items pass the mark colour of their state; disabled items pass colour 40.
    const struct
    {
        int colour;
        bool radio;
        int state;
    } cases[] = {{44, false, 0}, {40, false, 1}, {35, false, 1}, {44, true, 2}, {40, true, 3}};
    for (const auto& c : cases)
    {
        p.canvas.Fill(kControlsCanvas);
        if (c.radio)
            p.theme.DrawRadioMark(p.dc, rc, p.theme.GetColor(c.colour));
        else
            p.theme.DrawCheckMark(p.dc, rc, p.theme.GetColor(c.colour));
        EXPECT_EQ(Probe("MENUCHECKEDITEMMARK", c.state), p.canvas.At(rc.CenterPoint().x, rc.CenterPoint().y))
            << c.colour << " " << c.radio;
    }
}

TEST(RibbonThemeControls, TextColoursOfRibbonControls)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(CWVPPaintManager::GetInstance());
    ASSERT_TRUE(theme);
    {
        ProbeSet probe;
        theme->RefreshMetrics();
        ribbontest::Frame frame(900, 420);
        CWVPRibbonTab* home = frame.ribbon->AddTab(L"&Home");
        CWVPRibbonGroup* group = frame.AddGroup(home, L"Font", 1, 0);
        frame.Relayout();
        CWVPControls* controls = frame.ribbon->GetControls();
        CWVPControl* check = controls->AddByType(wvpControlCheckBox, 9001);
        CWVPControl* button = controls->AddByType(wvpControlButton, 9002);
        CWVPControl* inGroup = group->GetAt(0);
        const COLORREF ribbonText = theme->m_clrRibbonText;
        // Controls of the ribbon outside groups: check boxes keep the ribbon text when hot; other
        // controls only while idle; controls in groups follow the base rule.
        const struct
        {
            CWVPControl* control;
            int selected;
            bool ribbon;
        } cases[] = {{check, 0, true}, {check, 1, true}, {button, 0, true}, {button, 1, false}, {inGroup, 0, false}};
        for (const auto& c : cases)
        {
            c.control->SetSelectedState(c.selected);
            const COLORREF colour = theme->GetControlTextColor(c.control);
            if (c.ribbon)
                EXPECT_EQ(ribbonText, colour) << c.control->GetID() << " " << c.selected;
            else
            {
                EXPECT_EQ(theme->CWVPOffice2007Theme::GetControlTextColor(c.control), colour)
                    << c.control->GetID() << " " << c.selected;
                EXPECT_NE(ribbonText, colour) << c.control->GetID() << " " << c.selected;
            }
            c.control->SetSelectedState(0);
        }
        // Rectangles: idle menu bar items take the menu bar colour, popups 44 or 35, bars 46 or 60.
        EXPECT_EQ(theme->m_clrMenuBarText,
                  theme->GetRectangleTextColor(FALSE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeMenuBar, wvpBarTop));
        EXPECT_EQ(theme->GetColor(46),
                  theme->GetRectangleTextColor(TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeMenuBar, wvpBarTop));
        EXPECT_EQ(theme->GetColor(35),
                  theme->GetRectangleTextColor(FALSE, FALSE, FALSE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup));
        EXPECT_EQ(theme->GetColor(60),
                  theme->GetRectangleTextColor(FALSE, FALSE, FALSE, FALSE, FALSE, wvpBarTypeNormal, wvpBarTop));
    }
    CWVPPaintManager::SetTheme(wvpThemeDefault);
}

TEST(RibbonThemeControls, StatusBarSwitchStates)
{
    ProbeCanvas p(120, 24);
    StatusBarHost host(120);
    ASSERT_TRUE(host.created);
    CWVPStatusBarSwitchPane& pane = *host.bar.AddPane(200, 0, TRUE)->AsSwitchPane();
    const UINT ids[] = {100, 101, 102};
    pane.SetSwitches(ids, 3);
    ASSERT_EQ(56, p.theme.DrawStatusBarSwitchPane(nullptr, CRect(), &pane));
    // Each switch its cell side by side: 0 normal, 1 hot, 2 pressed, 3 checked, 4 checked and hot,
    // 5 throughout a disabled pane.
    const struct
    {
        BOOL enabled;
        BOOL checked[3], hot[3], pressed[3];
        int states[3];
    } cases[] = {
        {TRUE, {FALSE, TRUE, FALSE}, {FALSE, FALSE, TRUE}, {FALSE, FALSE, FALSE}, {0, 3, 1}},
        {TRUE, {TRUE, TRUE, FALSE}, {FALSE, TRUE, FALSE}, {FALSE, FALSE, TRUE}, {3, 4, 2}},
        {FALSE, {FALSE, TRUE, FALSE}, {TRUE, FALSE, FALSE}, {FALSE, FALSE, FALSE}, {5, 5, 5}},
    };
    for (const auto& c : cases)
    {
        pane.SetEnabled(c.enabled);
        for (int i = 0; i < 3; ++i)
        {
            pane.GetSwitch(i)->bChecked = c.checked[i];
            pane.GetSwitch(i)->bHighlighted = c.hot[i];
            pane.GetSwitch(i)->bPressed = c.pressed[i];
        }
        p.canvas.Fill(kControlsCanvas);
        EXPECT_EQ(0, p.theme.DrawStatusBarSwitchPane(p.dc, CRect(10, 2, 66, 22), &pane));
        const int lefts[] = {10, 29, 47}, rights[] = {29, 47, 66};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(CRect(lefts[i], 2, rights[i], 22), pane.GetSwitch(i)->rcSwitch) << i;
            EXPECT_EQ(Probe("STATUSBARSWITCHES", c.states[i]), p.canvas.At((lefts[i] + rights[i]) / 2, 12))
                << i << " " << c.states[i];
        }
        // The first switch takes the cell's first column, whose left edge is the cell's margin.
        EXPECT_EQ(Probe("STATUSBARSWITCHES", c.states[0], true), p.canvas.At(lefts[0], 12));
    }
    EXPECT_EQ(kControlsCanvas, p.canvas.At(66, 12));
}
