// The ribbon theme: its metrics (from the menu font or its own font height), the colour words of
// the context tabs, and, read back over the probe image set (whose flat colours name the part and
// the state), what it draws for the ribbon's background, groups area, groups, tabs, context
// headers, folded groups' buttons, option buttons, scroll buttons and the ordinary controls.
#include "DibCanvas.h"
#include "RwTest.h"

#include "Office2007Probe.h"
#include "RibbonFrame.h"
#include "StateButton.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonTabContextHeader.h"
#include "uilib/themes/RibbonTheme.h"

#include <memory>

using ribbontest::StateButton;
using rwtest::Probe;
using rwtest::ProbeSet;

namespace
{
const COLORREF kRibbonCanvas = RGB(1, 2, 3);

// The probe set and the ribbon theme as the current theme for the lifetime; a ribbon in a frame.
struct ThemedRibbon
{
    ThemedRibbon()
    {
        CWVPPaintManager::SetTheme(wvpThemeRibbon);
        theme = CWVPRibbonTheme::FromPaintManager(CWVPPaintManager::GetInstance());
        frame = new ribbontest::Frame(900, 420);
        home = frame->ribbon->AddTab(L"&Home");
        clipboard = frame->AddGroup(home, L"Clipboard", 3, 1);
        clipboard->ShowOptionButton(TRUE);
        font = frame->AddGroup(home, L"Font", 3, 0);
        design = frame->ribbon->AddTab(L"Design");
        design->SetContextColor(wvpRibbonTabContextColorBlue);
        design->SetContextCaption(L"Table Tools");
        frame->AddGroup(design, L"Table Style", 3, 1);
        layout = frame->ribbon->AddTab(L"Layout");
        layout->SetContextColor(wvpRibbonTabContextColorBlue);
        layout->SetContextCaption(L"Table Tools");
        frame->Relayout();
    }
    ~ThemedRibbon()
    {
        delete frame;
        CWVPPaintManager::SetTheme(wvpThemeDefault);
    }
    ThemedRibbon(const ThemedRibbon&) = delete;
    ThemedRibbon& operator=(const ThemedRibbon&) = delete;

    // The ribbon's client area as it is now, and a canvas of its size (made once).
    CRect Client() const
    {
        CRect rc;
        frame->ribbon->GetClientRect(&rc);
        return rc;
    }
    DibCanvas& Canvas()
    {
        if (!canvas)
            canvas.reset(new DibCanvas(Client().Width(), Client().Height(), kRibbonCanvas));
        return *canvas;
    }

    ProbeSet probe;
    std::unique_ptr<DibCanvas> canvas;
    CWVPRibbonTheme* theme = nullptr;
    ribbontest::Frame* frame = nullptr;
    CWVPRibbonTab* home = nullptr;
    CWVPRibbonTab* design = nullptr;
    CWVPRibbonTab* layout = nullptr;
    CWVPRibbonGroup* clipboard = nullptr;
    CWVPRibbonGroup* font = nullptr;
};

// A combo box whose list can be shown as open without a window.
class OpenableCombo : public CWVPControlComboBox
{
  public:
    void SetOpen(BOOL open)
    {
        m_bPopuped = open;
    }
};
} // namespace

TEST(RibbonTheme, MetricsFollowTheFontHeight)
{
    // The menu font of the test prefix is 12 pixels or less: it counts as 11.
    struct Case
    {
        int fontHeight;
        int control, row, tab, caption, splitArrow, groups;
    } cases[] = {
        {0, 22, 22, 23, 17, 12, 93},   {11, 22, 22, 23, 17, 12, 93},  {12, 22, 22, 23, 17, 12, 93},
        {15, 28, 30, 32, 22, 14, 122}, {16, 30, 32, 34, 24, 15, 130},
    };
    for (const Case& c : cases)
    {
        CWVPRibbonTheme theme;
        theme.m_nFontHeight = c.fontHeight;
        theme.RefreshMetrics();
        EXPECT_EQ(c.control, theme.GetControlHeight()) << c.fontHeight;
        EXPECT_EQ(c.row, theme.m_nEditHeight) << c.fontHeight;
        EXPECT_EQ(c.tab, theme.m_nTabHeight) << c.fontHeight;
        EXPECT_EQ(c.caption, theme.m_nGroupCaptionHeight) << c.fontHeight;
        EXPECT_EQ(c.splitArrow, theme.m_nSplitArrowWidth) << c.fontHeight;
        EXPECT_EQ(c.groups, c.caption + 3 * c.row + 10) << c.fontHeight;
        // The tab row the theme's strip is one pixel higher than a tab.
        EXPECT_EQ(c.tab + 1, theme.GetTabPaintManager()->GetAppearanceSet()->GetHeaderHeight(nullptr)) << c.fontHeight;
        // The option button keeps its size whatever the metrics.
        StateButton option;
        EXPECT_EQ(CSize(15, 14), theme.DrawGroupOptionButton(nullptr, &option, FALSE)) << c.fontHeight;
    }
}

TEST(RibbonTheme, RibbonTakesTheThemesMetrics)
{
    ThemedRibbon r;
    ASSERT_TRUE(r.theme);
    EXPECT_EQ(93, r.frame->ribbon->CalcGroupsHeight());
    EXPECT_EQ(23, r.frame->ribbon->GetMetrics().m_nTabHeight);
    // A font height of 15 in the theme gives the ribbon its larger rows after a refresh.
    r.theme->m_nFontHeight = 15;
    r.theme->RefreshMetrics();
    r.frame->ribbon->RefreshMetrics();
    EXPECT_EQ(122, r.frame->ribbon->CalcGroupsHeight());
    EXPECT_EQ(32, r.frame->ribbon->GetMetrics().m_nTabHeight);
}

TEST(RibbonTheme, ContextColorNames)
{
    const struct
    {
        int color;
        const wchar_t* name;
    } cases[] = {{0, L""},       {1, L"BLUE"}, {2, L"YELLOW"}, {3, L"GREEN"}, {4, L"RED"},
                 {5, L"PURPLE"}, {6, L"CYAN"}, {7, L"ORANGE"}, {8, L""},      {-1, L""}};
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.name), CWVPRibbonTheme::GetContextColorName(c.color)) << c.color;
}

TEST(RibbonTheme, PopupBarsGetCutCorners)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 100, 50), nullptr, 0));
    CWVPRibbonTheme::SetCutCornerRegion(&wnd);
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(wnd.m_hWnd, rgn));
    for (CPoint corner : {CPoint(0, 0), CPoint(99, 0), CPoint(0, 49), CPoint(99, 49)})
        EXPECT_FALSE(::PtInRegion(rgn, corner.x, corner.y)) << corner.x << "," << corner.y;
    for (CPoint inside : {CPoint(1, 0), CPoint(0, 1), CPoint(98, 49), CPoint(50, 25), CPoint(99, 48)})
        EXPECT_TRUE(::PtInRegion(rgn, inside.x, inside.y)) << inside.x << "," << inside.y;
    ::DeleteObject(rgn);
    wnd.DestroyWindow();
}

TEST(RibbonTheme, BarGroupsAndCaptionsFromTheProbeSet)
{
    ThemedRibbon r;
    ASSERT_TRUE(r.theme);
    CWVPRibbonBar* ribbon = r.frame->ribbon;
    DibCanvas& canvas = r.Canvas();
    CDC* dc = CDC::FromHandle(canvas.dc());
    const CRect client = r.Client();

    // The bar is the ribbon face colour of the image set; the groups area its part.
    r.theme->FillRibbonBar(dc, ribbon);
    EXPECT_EQ(r.theme->m_clrRibbonFace, canvas.At(client.right - 3, 3));
    const CRect area = ribbon->GetGroupsRect();
    r.theme->FillGroupsArea(dc, r.home, area);
    EXPECT_EQ(Probe("RIBBONGROUPS", 0), canvas.At(area.CenterPoint().x, area.CenterPoint().y));
    EXPECT_EQ(Probe("RIBBONGROUPS", 0, true), canvas.At(area.left + 1, area.CenterPoint().y));
    // A context tab's area takes its colour's client part.
    r.theme->FillGroupsArea(dc, r.design, area);
    EXPECT_EQ(Probe("CONTEXTTABBLUECLIENT", 0), canvas.At(area.CenterPoint().x, area.CenterPoint().y));

    // Groups: client and caption parts in the normal state, the caption text in the caption band.
    const CRect rc = r.clipboard->GetRect();
    ASSERT_FALSE(rc.IsRectEmpty());
    r.theme->DrawGroup(dc, r.clipboard);
    EXPECT_EQ(Probe("RIBBONGROUPCLIENT", 0), canvas.At(rc.CenterPoint().x, rc.top + 20));
    EXPECT_EQ(Probe("RIBBONGROUPCAPTION", 0, true), canvas.At(rc.left + 1, rc.bottom - 8));
    int ink = 0;
    for (int y = rc.bottom - 17; y < rc.bottom; ++y)
        for (int x = rc.left + 6; x < rc.right - 24; ++x)
            ink += canvas.At(x, y) == r.theme->m_clrGroupCaptionText;
    EXPECT_GT(ink, 10);

    // A reduced group draws nothing.
    canvas.Fill(kRibbonCanvas);
    r.frame->AddGroup(r.home, L"Styles", 6, 6);
    r.frame->AddGroup(r.home, L"Paragraph", 6, 6);
    CWVPRibbonGroup* editing = r.frame->AddGroup(r.home, L"Editing", 6, 6);
    r.frame->Relayout();
    ASSERT_GT(ribbon->CalcDockingLayout(255, LM_COMMIT | LM_HORZDOCK | LM_STRETCH).cy, 0);
    CWVPRibbonGroup* reduced = editing->IsReduced() ? editing : r.clipboard;
    ASSERT_TRUE(reduced->IsReduced());
    r.theme->DrawGroup(dc, reduced);
    EXPECT_EQ(kRibbonCanvas, canvas.At(reduced->GetRect().CenterPoint().x, reduced->GetRect().CenterPoint().y));
    // ... its popup button is the group button, normal, hot or open.
    CWVPRibbonGroupControlPopup* popup = static_cast<CWVPRibbonGroupControlPopup*>(reduced->GetControlGroupPopup());
    const CRect button = popup->GetRect();
    ASSERT_FALSE(button.IsRectEmpty());
    r.theme->DrawGroupPopupButton(dc, popup, TRUE);
    EXPECT_EQ(Probe("RIBBONGROUPBUTTON", 0, true), canvas.At(button.left + 1, button.CenterPoint().y));
    popup->SetSelectedState(1);
    r.theme->DrawGroupPopupButton(dc, popup, TRUE);
    EXPECT_EQ(Probe("RIBBONGROUPBUTTON", 1, true), canvas.At(button.left + 1, button.CenterPoint().y));
    popup->SetSelectedState(0);
    const CSize measured = r.theme->DrawGroupPopupButton(dc, popup, FALSE);
    EXPECT_EQ(42, measured.cx);
    EXPECT_EQ(66, measured.cy);
}

TEST(RibbonTheme, TabsAndContextHeadersFromTheProbeSet)
{
    ThemedRibbon r;
    ASSERT_TRUE(r.theme);
    CWVPRibbonBar* ribbon = r.frame->ribbon;
    DibCanvas& canvas = r.Canvas();
    CDC* dc = CDC::FromHandle(canvas.dc());
    CWVPTabManager* strip = ribbon->GetControlTab();

    // An ordinary tab is drawn only when selected or hot; the selected one in state 3 of 6.
    const CRect homeRect = r.home->GetRect();
    const CPoint homeMiddle(homeRect.CenterPoint().x, homeRect.top + 8);
    r.theme->DrawRibbonTab(dc, r.home);
    EXPECT_EQ(Probe("RIBBONTAB", 3), canvas.At(homeMiddle.x, homeMiddle.y));
    const CRect designRect = r.design->GetRect();
    const CPoint designMiddle(designRect.CenterPoint().x, designRect.top + 8);
    r.theme->DrawRibbonTab(dc, r.design);
    EXPECT_EQ(kRibbonCanvas, canvas.At(designMiddle.x, designMiddle.y));
    // A hot context tab takes its colour's tab part in state 1 of 5 ...
    strip->SetHotItemDuringTracking(r.design);
    r.theme->DrawRibbonTab(dc, r.design);
    EXPECT_EQ(Probe("CONTEXTTABBLUE", 1), canvas.At(designMiddle.x, designMiddle.y));
    strip->SetHotItemDuringTracking(nullptr);
    // ... selected, state 3 of 5, with the context separators at both ends of the header's run.
    ribbon->SelectTab(1);
    canvas.Fill(kRibbonCanvas);
    r.theme->DrawRibbonTab(dc, r.design);
    EXPECT_EQ(Probe("CONTEXTTABBLUE", 3), canvas.At(designMiddle.x, designMiddle.y));
    EXPECT_EQ(Probe("CONTEXTTABSEPARATOR", 0), canvas.At(designRect.left, designRect.top + 8));
    const CRect layoutRect = r.layout->GetRect();
    r.theme->DrawRibbonTab(dc, r.layout);
    EXPECT_EQ(Probe("CONTEXTTABSEPARATOR", 0), canvas.At(layoutRect.right - 1, layoutRect.top + 8));
    // ... and the selected tab that is also hot is the ribbon tab's hot selected state.
    strip->SetHotItemDuringTracking(r.design);
    r.theme->DrawRibbonTab(dc, r.design);
    EXPECT_EQ(Probe("RIBBONTAB", 4), canvas.At(designMiddle.x, designMiddle.y));
    strip->SetHotItemDuringTracking(nullptr);

    // The context header over the two context tabs is its colour's header part.
    CWVPRibbonTabContextHeaders* headers = ribbon->GetContextHeaders();
    ASSERT_EQ(1, headers->GetCount());
    const CRect header = headers->GetAt(0)->m_rcRect;
    ASSERT_FALSE(header.IsRectEmpty());
    canvas.Fill(kRibbonCanvas);
    r.theme->DrawContextTabHeader(dc, ribbon);
    EXPECT_EQ(Probe("ContextTabBlueHeader", 0, true), canvas.At(header.left, header.CenterPoint().y));
    EXPECT_EQ(Probe("ContextTabBlueHeader", 0), canvas.At(header.right - 3, header.top + 3));
}

TEST(RibbonTheme, OptionAndScrollButtonsFromTheProbeSet)
{
    ProbeSet probe;
    CWVPRibbonTheme theme;
    DibCanvas canvas(120, 60, kRibbonCanvas);
    CDC* dc = CDC::FromHandle(canvas.dc());
    StateButton button;
    // State: pressed 2, selected 1, else 0.
    const struct
    {
        int selected, pressed, state;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}};
    for (const auto& c : cases)
    {
        button.Set(CRect(10, 10, 25, 24), c.selected, c.pressed, TRUE, FALSE, FALSE);
        theme.DrawGroupOptionButton(dc, &button, TRUE);
        EXPECT_EQ(Probe("RIBBONOPTIONBUTTON", c.state, true), canvas.At(10, 17)) << c.state;
        button.Set(CRect(40, 0, 52, 60), c.selected, c.pressed, TRUE, FALSE, FALSE);
        theme.DrawGroupsScrollButton(dc, &button, TRUE);
        EXPECT_EQ(Probe("RIBBONGROUPSSCROLLLEFT", c.state, true), canvas.At(41, 2)) << c.state;
        EXPECT_EQ(Probe("RIBBONGROUPSSCROLLLEFTGLYPH", c.state), canvas.At(46, 30)) << c.state;
        button.Set(CRect(70, 0, 82, 60), c.selected, c.pressed, TRUE, FALSE, FALSE);
        theme.DrawGroupsScrollButton(dc, &button, FALSE);
        EXPECT_EQ(Probe("RIBBONGROUPSSCROLLRIGHT", c.state, true), canvas.At(81, 2)) << c.state;
    }
}

TEST(RibbonTheme, ButtonFacesFromTheProbeSet)
{
    ProbeSet probe;
    CWVPRibbonTheme theme;
    DibCanvas canvas(80, 60, kRibbonCanvas);
    CDC* dc = CDC::FromHandle(canvas.dc());
    // Tool bar faces: below 33 pixels the 22 set, else the 50 set; -1 draws nothing.
    const struct
    {
        int height, selected, pressed;
        BOOL enabled, checked, popuped;
        const char* part;
        int state;
    } cases[] = {
        {32, 1, 0, TRUE, FALSE, FALSE, "TOOLBARBUTTONS22", 0},  {33, 1, 0, TRUE, FALSE, FALSE, "TOOLBARBUTTONS50", 0},
        {22, 1, 1, TRUE, FALSE, FALSE, "TOOLBARBUTTONS22", 1},  {22, 0, 0, TRUE, FALSE, TRUE, "TOOLBARBUTTONS22", 2},
        {22, 0, 0, TRUE, TRUE, FALSE, "TOOLBARBUTTONS22", 2},   {22, 1, 0, TRUE, TRUE, FALSE, "TOOLBARBUTTONS22", 3},
        {22, 0, 2, TRUE, FALSE, FALSE, "TOOLBARBUTTONS22", 1},  {22, 1, 0, FALSE, FALSE, FALSE, nullptr, -1},
        {22, 2, 0, FALSE, FALSE, FALSE, "TOOLBARBUTTONS22", 0}, {22, 0, 0, TRUE, FALSE, FALSE, nullptr, -1},
    };
    for (const auto& c : cases)
    {
        canvas.Fill(kRibbonCanvas);
        theme.DrawRectangle(dc, CRect(4, 4, 64, 4 + c.height), c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                            wvpBarTypeNormal, wvpBarTop);
        const COLORREF expected = c.part ? Probe(c.part, c.state) : kRibbonCanvas;
        EXPECT_EQ(expected, canvas.At(34, 4 + c.height / 2)) << c.height << " " << c.selected << c.pressed;
    }
    // Popup items: selected ones by height, disabled ones only when selected by the keyboard.
    const struct
    {
        int height, selected;
        BOOL enabled, checked;
        const char* part;
        int state;
    } popupCases[] = {
        {22, 1, TRUE, FALSE, "MENUSELECTEDITEM22", 0},
        {33, 1, TRUE, FALSE, "MENUSELECTEDITEM54", 0},
        {22, 2, FALSE, FALSE, "MENUSELECTEDDISABLEDITEM22", 0},
        {22, 1, FALSE, FALSE, nullptr, -1},
        {22, 0, TRUE, TRUE, "MENUCHECKEDITEM", 0},
        {22, 0, FALSE, TRUE, "MENUCHECKEDITEM", 1},
    };
    for (const auto& c : popupCases)
    {
        canvas.Fill(kRibbonCanvas);
        theme.DrawRectangle(dc, CRect(4, 4, 64, 4 + c.height), c.selected, FALSE, c.enabled, c.checked, FALSE,
                            wvpBarTypePopup, wvpBarPopup);
        const COLORREF expected = c.part ? Probe(c.part, c.state) : kRibbonCanvas;
        EXPECT_EQ(expected, canvas.At(34, 4 + c.height / 2)) << c.height << " " << c.selected;
    }
}

TEST(RibbonTheme, MarksFromTheProbeSet)
{
    ProbeSet probe;
    CWVPRibbonTheme theme;
    DibCanvas canvas(40, 40, kRibbonCanvas);
    CDC* dc = CDC::FromHandle(canvas.dc());
    const CRect rc(4, 4, 17, 17);
    // Check boxes: 3 disabled, 2 selected and pressed, 1 selected, 0; +4 checked, +8 indeterminate.
    const struct
    {
        BOOL selected, pressed, enabled;
        int checked, state;
    } cases[] = {{FALSE, FALSE, TRUE, 0, 0},  {TRUE, FALSE, TRUE, 0, 1},  {TRUE, TRUE, TRUE, 1, 6},
                 {FALSE, FALSE, FALSE, 1, 7}, {FALSE, FALSE, TRUE, 2, 8}, {TRUE, FALSE, TRUE, 2, 9}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CSize(13, 13),
                  theme.DrawControlCheckBoxMark(dc, rc, TRUE, c.selected, c.pressed, c.checked, c.enabled));
        EXPECT_EQ(Probe("TOOLBARBUTTONCHECKBOX", c.state), canvas.At(10, 10)) << c.state;
        const int radio = c.state % 4 + (c.checked ? 4 : 0);
        theme.DrawControlRadioButtonMark(dc, rc, TRUE, c.selected, c.pressed, c.checked ? 1 : 0, c.enabled);
        EXPECT_EQ(Probe("TOOLBARBUTTONRADIOBUTTON", radio), canvas.At(10, 10)) << radio;
    }
}

TEST(RibbonTheme, SplitAndGroupedButtonsFromTheProbeSet)
{
    ProbeSet probe;
    CWVPRibbonTheme theme;
    DibCanvas canvas(200, 60, kRibbonCanvas);
    CDC* dc = CDC::FromHandle(canvas.dc());
    StateButton split;
    // Only the button part enabled: the arrow shows state 3 while the control is hot, pressed or open.
    const struct
    {
        int selected, pressed;
        BOOL popuped;
    } active[] = {{1, 0, FALSE}, {0, 1, FALSE}, {0, 0, TRUE}};
    for (const auto& c : active)
    {
        canvas.Fill(kRibbonCanvas);
        split.Set(CRect(10, 10, 70, 32), c.selected, c.pressed, 4, FALSE, c.popuped);
        theme.DrawSplitButtonFrame(dc, &split, split.GetRect());
        EXPECT_EQ(Probe("TOOLBARBUTTONSSPLITDROPDOWN22", 3, true), canvas.At(68, 12));
    }
    // Hot over the button part (selection 4): button state 0, arrow state 4.
    canvas.Fill(kRibbonCanvas);
    split.Set(CRect(10, 10, 70, 32), 4, 0, TRUE, FALSE, FALSE);
    theme.DrawSplitButtonFrame(dc, &split, split.GetRect());
    EXPECT_EQ(Probe("TOOLBARBUTTONSSPLIT22", 0), canvas.At(30, 21));
    EXPECT_EQ(Probe("TOOLBARBUTTONSSPLITDROPDOWN22", 4, true), canvas.At(68, 12));
}

TEST(RibbonTheme, GroupingGroupsDrawStrips)
{
    ThemedRibbon r;
    ASSERT_TRUE(r.theme);
    // Three buttons in one control group are left, centre and right; a lone one is single.
    r.font->SetControlsGrouping(TRUE);
    r.font->GetAt(2)->SetBeginGroup(TRUE);
    r.frame->Relayout();
    DibCanvas& canvas = r.Canvas();
    CDC* dc = CDC::FromHandle(canvas.dc());
    const char* parts[] = {"TOOLBARBUTTONSSPECIALLEFT", "TOOLBARBUTTONSSPECIALRIGHT", "TOOLBARBUTTONSSPECIALSINGLE"};
    for (int i = 0; i < 3; ++i)
    {
        CWVPControl* control = r.font->GetAt(i);
        const CRect rc = control->GetRect();
        ASSERT_FALSE(rc.IsRectEmpty()) << i;
        r.theme->DrawControlEntry(dc, control);
        EXPECT_EQ(Probe(parts[i], 0), canvas.At(rc.CenterPoint().x, rc.CenterPoint().y)) << i;
    }
    r.font->GetAt(2)->SetBeginGroup(FALSE);
    r.font->GetAt(1)->SetWrap(FALSE);
    r.frame->Relayout();
    const CRect middle = r.font->GetAt(1)->GetRect();
    r.theme->DrawControlEntry(dc, r.font->GetAt(1));
    EXPECT_EQ(Probe("TOOLBARBUTTONSSPECIALCENTER", 0), canvas.At(middle.CenterPoint().x, middle.CenterPoint().y));
}

TEST(RibbonTheme, EditAndComboFieldsFromTheProbeSet)
{
    ProbeSet probe;
    CWVPRibbonTheme theme;
    DibCanvas canvas(160, 40, kRibbonCanvas);
    CDC* dc = CDC::FromHandle(canvas.dc());
    const CRect rc(10, 10, 130, 32);
    const int labelWidth = 30;
    const int arrowWidth = 14;
    // The field: the ribbon's edit colour at rest, the window colour when hot, the face when
    // disabled; the combo's drop-down button in state 0, 2 (hot), 3 (open) or 4 (disabled).
    const struct
    {
        int selected;
        BOOL popuped, enabled;
        int comboState;
    } cases[] = {{0, FALSE, TRUE, 0}, {1, FALSE, TRUE, 2}, {0, TRUE, TRUE, 3}, {0, FALSE, FALSE, 4}};
    for (const auto& c : cases)
    {
        CWVPControlEdit* edit = new CWVPControlEdit;
        edit->SetRect(rc);
        edit->SetLabelWidth(labelWidth);
        edit->SetSelectedState(c.selected);
        edit->SetEnabled(c.enabled);
        canvas.Fill(kRibbonCanvas);
        theme.DrawEditControl(dc, edit, TRUE);
        const COLORREF field = !c.enabled   ? theme.GetColor(15)
                               : c.selected ? theme.GetColor(5)
                                            : theme.m_clrControlEditNormal;
        EXPECT_EQ(field, theme.GetEditBackColor(edit)) << c.comboState;
        EXPECT_EQ(field, canvas.At(rc.right - 6, rc.CenterPoint().y)) << c.comboState;
        EXPECT_EQ(kRibbonCanvas, canvas.At(rc.left + 5, rc.top + 2)) << c.comboState; // the label stays bare
        edit->InternalRelease();

        OpenableCombo* combo = new OpenableCombo;
        combo->SetRect(rc);
        combo->SetLabelWidth(labelWidth);
        combo->SetDropDownButtonWidth(arrowWidth);
        combo->SetSelectedState(c.selected);
        combo->SetEnabled(c.enabled);
        combo->SetOpen(c.popuped);
        canvas.Fill(kRibbonCanvas);
        EXPECT_EQ(CSize(0, 0), theme.DrawComboBoxControl(dc, combo, TRUE));
        EXPECT_EQ(Probe("TOOLBARBUTTONSCOMBODROPDOWN", c.comboState), canvas.At(rc.right - arrowWidth + 3, rc.top + 3))
            << c.comboState;
        EXPECT_EQ(Probe("TOOLBARBUTTONSCOMBODROPDOWN", c.comboState, true), canvas.At(rc.right - 1, rc.top + 3))
            << c.comboState;
        combo->InternalRelease();
    }
}

TEST(RibbonTheme, KeyboardTipsFromTheProbeSet)
{
    ProbeSet probe;
    CWVPRibbonTheme theme;
    CWVPCommandBarKeyboardTip tip(nullptr, L"H", TRUE);
    ASSERT_TRUE(tip.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 24, 20), nullptr, 0));
    // With the region flag only the cut corners are given.
    theme.DrawKeyboardTip(nullptr, &tip, TRUE);
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(tip.m_hWnd, rgn));
    EXPECT_FALSE(::PtInRegion(rgn, 23, 19));
    EXPECT_TRUE(::PtInRegion(rgn, 22, 19));
    ::DeleteObject(rgn);
    // Drawn: the tooltip frame part around a face and the letter in the middle.
    DibCanvas canvas(24, 20, kRibbonCanvas);
    theme.DrawKeyboardTip(CDC::FromHandle(canvas.dc()), &tip, FALSE);
    EXPECT_EQ(Probe("TOOLTIPFRAME", 0, true), canvas.At(0, 10));
    EXPECT_EQ(Probe("TOOLTIPFRAME", 0, true), canvas.At(23, 10));
    int ink = 0;
    for (int y = 4; y < 16; ++y)
        for (int x = 6; x < 18; ++x)
            ink += canvas.At(x, y) == theme.GetColor(18);
    EXPECT_GT(ink, 3);
    tip.DestroyWindow();
}

TEST(RibbonTheme, StatusBarSwitchWidths)
{
    ProbeSet probe;
    CWVPRibbonTheme theme;
    // The end switches are 19 wide, the middle ones 18.
    const UINT ids[] = {100, 101, 102};
    const struct
    {
        int count, width;
    } sizes[] = {{1, 19}, {2, 38}, {3, 56}};
    for (const auto& c : sizes)
    {
        CWVPStatusBarSwitchPane pane(nullptr, 0);
        pane.SetSwitches(ids, c.count);
        EXPECT_EQ(c.width, theme.DrawStatusBarSwitchPane(nullptr, CRect(), &pane)) << c.count;
    }
}
