// The ribbon's saved state and its mouse input: a state read back into another ribbon, the values
// older schemas lack, damaged streams that must leave the ribbon as it was, double clicks on the
// tabs and right clicks on groups and the quick access row.
#include "ArchiveBytes.h"
#include "RibbonFrame.h"
#include "RwTest.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <cstdlib>
#include <string>
#include <vector>

using ribbontest::Frame;

namespace
{
const int kHelpId = 4221;
const int kAboutId = 4222;
const int kSaveId = 4223;
const int kUndoId = 4224;

std::string Narrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}

// The saved controls of the tab row (those the bar writes with its state), by caption.
std::vector<std::string> RowCaptions(CWVPRibbonBar* ribbon)
{
    std::vector<std::string> captions;
    CWVPControls* controls = ribbon->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i)
        if (controls->ShouldSaveControl(controls->GetAt(i)))
            captions.push_back(Narrow(controls->GetAt(i)->GetCaption()));
    return captions;
}

// The quick access commands, by caption.
std::vector<std::string> QuickAccessCaptions(CWVPRibbonBar* ribbon)
{
    std::vector<std::string> captions;
    CWVPRibbonQuickAccessControls* commands = ribbon->GetQuickAccessControls();
    for (int i = 0; i < commands->GetCount(); ++i)
        captions.push_back(Narrow(commands->GetAt(i)->GetCaption()));
    return captions;
}

CWVPControl* AddQuickAccessButton(CWVPRibbonBar* ribbon, int id, LPCWSTR caption)
{
    CWVPControl* button = ribbon->GetQuickAccessControls()->Add(new CWVPControlButton);
    button->SetID(id);
    button->SetCaption(caption);
    return button;
}

CWVPControl* AddRowButton(CWVPRibbonBar* ribbon, int id, LPCWSTR caption)
{
    CWVPControl* button = ribbon->GetControls()->Add(new CWVPControlButton);
    button->SetID(id);
    button->SetCaption(caption);
    button->SetFlags(WVP_CONTROLFLAG_RIGHTALIGN);
    return button;
}

ArchiveBytes SaveRibbon(CWVPRibbonBar* ribbon, UINT schema = CWVPPropExchange::kSchemaCurrent)
{
    return StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        px.SetSchema(schema);
        ribbon->DoPropExchange(&px);
    });
}

int LoadRibbon(CWVPRibbonBar* ribbon, const ArchiveBytes& bytes, UINT schema = CWVPPropExchange::kSchemaCurrent)
{
    return LoadArchiveBytes(bytes, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        px.SetSchema(schema);
        ribbon->DoPropExchange(&px);
    });
}

// What a load may change, read back from the ribbon.
struct Snapshot
{
    BOOL below;
    BOOL minimized;
    BOOL customizable;
    std::vector<std::string> row;
    std::vector<std::string> tabs;
    std::vector<std::string> groupControls;
    std::vector<std::string> quickAccess;
    int height;

    explicit Snapshot(Frame& f)
        : below(f.ribbon->IsQuickAccessBelow()), minimized(f.ribbon->IsMinimized()),
          customizable(f.ribbon->IsCustomizable()), row(RowCaptions(f.ribbon)),
          quickAccess(QuickAccessCaptions(f.ribbon)), height(f.Height())
    {
        for (int i = 0; i < f.ribbon->GetTabCount(); ++i)
        {
            CWVPRibbonTab* tab = f.ribbon->GetTab(i);
            tabs.push_back(Narrow(tab->GetRawCaption()));
            for (int g = 0; g < tab->GetGroups()->GetCount(); ++g)
            {
                CWVPRibbonGroup* group = tab->GetGroups()->GetAt(g);
                for (int c = 0; c < group->GetCount(); ++c)
                    groupControls.push_back(Narrow(group->GetAt(c)->GetCaption()));
            }
        }
    }
    bool operator==(const Snapshot& other) const
    {
        return below == other.below && minimized == other.minimized && customizable == other.customizable &&
               row == other.row && tabs == other.tabs && groupControls == other.groupControls && height == other.height;
    }
};

// A ribbon that records the context menus it is asked to open (and opens none).
class MenuRecordingRibbon : public CWVPRibbonBar
{
    DECLARE_DYNCREATE(MenuRecordingRibbon)

  public:
    CWVPPopupBar* ShowContextMenu(CWVPControl* pControl) override
    {
        shown.push_back(pControl);
        return nullptr;
    }
    std::vector<CWVPControl*> shown;
};
IMPLEMENT_DYNCREATE(MenuRecordingRibbon, CWVPRibbonBar)

// A group and a button that count their live instances, to find objects a failed load leaves behind.
class CountedGroup : public CWVPRibbonGroup
{
    DECLARE_SERIAL(CountedGroup)

  public:
    CountedGroup()
    {
        ++live;
    }
    ~CountedGroup() override
    {
        --live;
    }
    static int live;
};
IMPLEMENT_SERIAL(CountedGroup, CWVPRibbonGroup, VERSIONABLE_SCHEMA | 0x21)
int CountedGroup::live = 0;

class CountedButton : public CWVPControlButton
{
    DECLARE_SERIAL(CountedButton)

  public:
    CountedButton()
    {
        ++live;
    }
    ~CountedButton() override
    {
        --live;
    }
    static int live;
};
IMPLEMENT_SERIAL(CountedButton, CWVPControlButton, VERSIONABLE_SCHEMA | 0x21)
int CountedButton::live = 0;

// The flags a ribbon's state begins with, as far as the exchange's schema holds them.
void WriteFlags(CWVPPropExchange& px, BOOL below, BOOL minimized, BOOL customizable)
{
    WVPExchangeBool(&px, L"ShowQuickAccessBelow", below, FALSE);
    if (px.GetSchema() > 18)
        WVPExchangeBool(&px, L"Minimized", minimized, FALSE);
    if (px.GetSchema() > 23)
        WVPExchangeBool(&px, L"Customizable", customizable, FALSE);
}

// A ribbon with a tab of one group and a help button in its tab row.
void FillRibbon(Frame& f)
{
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    f.AddGroup(home, L"Clipboard", 3, 1);
    AddRowButton(f.ribbon, kHelpId, L"Help");
    f.Relayout();
}
} // namespace

// A customizable ribbon's state read into another ribbon: its flags, its tab-row controls (the
// application's, not the ribbon's own), and the height of a minimised ribbon.
TEST(RibbonBarStateTest, StateRoundTripsIntoAnotherRibbon)
{
    CWVPPaintManager::SetTheme(0);
    struct Case
    {
        const char* name;
        BOOL customizable;
        BOOL minimized;
        BOOL below;
    };
    const Case cases[] = {
        {"customizable, minimised", TRUE, TRUE, FALSE},
        {"customizable, quick access below", TRUE, FALSE, TRUE},
        {"fixed ribbon", FALSE, TRUE, TRUE},
    };
    for (const Case& c : cases)
    {
        Frame source(800, 400, RUNTIME_CLASS(MenuRecordingRibbon));
        FillRibbon(source);
        AddRowButton(source.ribbon, kAboutId, L"About");
        AddQuickAccessButton(source.ribbon, kSaveId, L"Save");
        if (c.below)
            source.ribbon->SetQuickAccessBelow(TRUE);
        source.ribbon->SetCustomizable(c.customizable);
        source.ribbon->SetRibbonMinimized(c.minimized);
        source.Relayout();
        const int sourceHeight = source.Height();
        const ArchiveBytes bytes = SaveRibbon(source.ribbon);

        Frame target;
        FillRibbon(target);
        target.ribbon->SetCustomizable(!c.customizable);
        const int fullHeight = target.Height();
        ASSERT_EQ(-1, LoadRibbon(target.ribbon, bytes)) << c.name;
        target.Relayout();
        EXPECT_EQ(c.below, target.ribbon->IsQuickAccessBelow()) << c.name;
        EXPECT_EQ(c.minimized, target.ribbon->IsMinimized()) << c.name;
        EXPECT_EQ(c.customizable, target.ribbon->IsCustomizable()) << c.name;
        // Only a customizable ribbon carries its controls; a fixed one keeps the target's.
        const std::vector<std::string> row =
            c.customizable ? std::vector<std::string>{"Help", "About"} : std::vector<std::string>{"Help"};
        EXPECT_EQ(row, RowCaptions(target.ribbon)) << c.name;
        EXPECT_EQ((std::vector<std::string>{"Save"}), QuickAccessCaptions(target.ribbon)) << c.name;
        // The controls were all replaced but the ribbon's own: the quick access buttons stay.
        for (CWVPControl* button :
             {target.ribbon->GetQuickAccessCustomizeButton(), target.ribbon->GetQuickAccessMoreButton()})
            EXPECT_EQ(button, target.ribbon->GetControls()->GetAt(button->GetIndex())) << c.name;
        // The target lays out as the source did: minimised, or with the quick access row below.
        EXPECT_EQ(sourceHeight, target.Height()) << c.name;
        EXPECT_NE(fullHeight, target.Height()) << c.name;
    }
    CWVPPaintManager::ReleaseInstance();
}

// Streams of older schemas: "Minimized" is in the stream above schema 18, "Customizable" above 23.
// A value the stream lacks keeps the ribbon's own (reading past it would take the next value).
TEST(RibbonBarStateTest, OlderSchemasLackMinimizedAndCustomizable)
{
    CWVPPaintManager::SetTheme(0);
    struct Case
    {
        UINT schema;
        BOOL customizableBefore;
        BOOL minimizedAfter;
        BOOL customizableAfter;
    };
    // The stream expands the ribbon and marks it fixed; the target starts minimised.
    const Case cases[] = {
        {18, FALSE, TRUE, FALSE},
        {19, FALSE, FALSE, FALSE},
        {24, TRUE, FALSE, FALSE},
    };
    for (const Case& c : cases)
    {
        const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            px.SetSchema(c.schema);
            WriteFlags(px, TRUE, FALSE, FALSE);
            // An empty quick access collection, as a fixed ribbon writes it.
            CWVPControls* empty = new CWVPControls;
            CWVPPropExchangeSectionRef section(px.GetSection(L"QuickAccessControls"));
            empty->DoPropExchange(section);
            empty->InternalRelease();
        });
        Frame target;
        FillRibbon(target);
        const int fullHeight = target.Height();
        target.ribbon->SetCustomizable(c.customizableBefore);
        target.ribbon->SetRibbonMinimized(TRUE);
        ASSERT_EQ(-1, LoadRibbon(target.ribbon, bytes, c.schema)) << c.schema;
        target.Relayout();
        EXPECT_TRUE(target.ribbon->IsQuickAccessBelow()) << c.schema;
        EXPECT_EQ(c.minimizedAfter, target.ribbon->IsMinimized()) << c.schema;
        EXPECT_EQ(c.customizableAfter, target.ribbon->IsCustomizable()) << c.schema;
        if (c.minimizedAfter)
            EXPECT_LT(target.Height(), fullHeight) << c.schema;
        else
            EXPECT_GT(target.Height(), fullHeight) << c.schema << ": groups and the quick access row below";
        EXPECT_EQ((std::vector<std::string>{"Home"}), Snapshot(target).tabs) << c.schema;
    }
    CWVPPaintManager::ReleaseInstance();
}

// Every prefix of a saved state fails with the archive exception and changes nothing the ribbon
// shows: flags, tab-row controls, tabs and group controls; only the whole stream loads.
TEST(RibbonBarStateTest, ACutStreamLeavesTheRibbonAsItWas)
{
    CWVPPaintManager::SetTheme(0);
    Frame source;
    FillRibbon(source);
    AddRowButton(source.ribbon, kAboutId, L"About");
    AddQuickAccessButton(source.ribbon, kSaveId, L"Save");
    source.ribbon->SetCustomizable(TRUE);
    source.ribbon->SetRibbonMinimized(TRUE);
    const ArchiveBytes bytes = SaveRibbon(source.ribbon);

    Frame target;
    CWVPRibbonTab* tools = target.ribbon->AddTab(L"Tools");
    target.AddGroup(tools, L"Draw", 2, 0);
    AddRowButton(target.ribbon, 999, L"Before");
    AddQuickAccessButton(target.ribbon, kUndoId, L"Undo");
    target.ribbon->SetCustomizable(TRUE);
    target.Relayout();
    const Snapshot before(target);
    ASSERT_EQ((std::vector<std::string>{"Cmd 1", "Cmd 2"}), before.groupControls);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        const ArchiveBytes prefix(bytes.begin(), bytes.begin() + length);
        ASSERT_NE(-1, LoadRibbon(target.ribbon, prefix)) << "a prefix of " << length << " of " << bytes.size();
        target.Relayout();
        ASSERT_TRUE(before == Snapshot(target)) << length;
    }
    EXPECT_EQ(-1, LoadRibbon(target.ribbon, bytes));
    target.Relayout();
    EXPECT_TRUE(target.ribbon->IsMinimized());
    EXPECT_EQ((std::vector<std::string>{"Help", "About"}), RowCaptions(target.ribbon));
    EXPECT_EQ((std::vector<std::string>{"Save"}), QuickAccessCaptions(target.ribbon));
    CWVPPaintManager::ReleaseInstance();
}

// Every cut of a saved ribbon fails without leaving a loaded group or control alive.
TEST(RibbonBarStateTest, ACutStreamLeavesNoLoadedObjectBehind)
{
    CWVPPaintManager::SetTheme(0);
    ArchiveBytes bytes;
    {
        Frame source;
        CWVPRibbonTab* home = source.ribbon->AddTab(L"Home");
        CWVPRibbonGroup* group = home->GetGroups()->InsertAt(0, new CountedGroup);
        group->SetCaption(L"Counted");
        for (int i = 0; i < 2; ++i)
            group->Insert(new CountedButton)->SetCaption(L"Counted button");
        source.ribbon->SetCustomizable(TRUE);
        source.Relayout();
        bytes = SaveRibbon(source.ribbon);
    }
    ASSERT_EQ(0, CountedGroup::live);
    ASSERT_EQ(0, CountedButton::live);
    Frame target;
    FillRibbon(target);
    target.ribbon->SetCustomizable(TRUE);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        const ArchiveBytes prefix(bytes.begin(), bytes.begin() + length);
        ASSERT_NE(-1, LoadRibbon(target.ribbon, prefix)) << length;
        ASSERT_EQ(0, CountedGroup::live) << "a prefix of " << length << " of " << bytes.size();
        ASSERT_EQ(0, CountedButton::live) << "a prefix of " << length << " of " << bytes.size();
    }
    EXPECT_EQ(-1, LoadRibbon(target.ribbon, bytes));
    EXPECT_EQ(1, CountedGroup::live);
    EXPECT_EQ(2, CountedButton::live);
    CWVPPaintManager::ReleaseInstance();
}

// Values no ribbon writes: a flag that is neither 0 nor 1, and a system button of another class.
TEST(RibbonBarStateTest, ImpossibleValuesFailBeforeAnythingChanges)
{
    CWVPPaintManager::SetTheme(0);
    struct Case
    {
        const char* name;
        BOOL minimized;
        BOOL systemButton;
        int cause;
    };
    const Case cases[] = {
        {"minimised flag of 7", 7, FALSE, int(CArchiveException::badIndex)},
        {"system button of a plain button's class", FALSE, TRUE, int(CArchiveException::badClass)},
    };
    for (const Case& c : cases)
    {
        const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            WriteFlags(px, FALSE, c.minimized, TRUE);
            auto* menuBar = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
            menuBar->DoPropExchange(&px);
            menuBar->InternalRelease();
            CWVPPropExchangeSectionRef section(px.GetSection(L"SystemButton"));
            BOOL present = c.systemButton;
            WVPExchangeBool(section, L"SystemButton", present, TRUE);
            auto* button = new CWVPControlButton;
            CObject* object = button;
            section->ExchangeObjectInstance(object, RUNTIME_CLASS(CWVPControl));
            button->DoPropExchange(section);
            button->InternalRelease();
        });
        Frame target;
        FillRibbon(target);
        target.ribbon->SetCustomizable(TRUE);
        const Snapshot before(target);
        EXPECT_EQ(c.cause, LoadRibbon(target.ribbon, bytes)) << c.name;
        target.Relayout();
        EXPECT_TRUE(before == Snapshot(target)) << c.name;
    }
    CWVPPaintManager::ReleaseInstance();
}

// A double click minimises only when its first click found the tab already selected; on a
// minimised ribbon it restores; a ribbon that may not minimise ignores it.
TEST(RibbonBarStateTest, DoubleClicksOnTabs)
{
    CWVPPaintManager::SetTheme(0);
    struct Case
    {
        const char* name;
        bool selectViewFirst;
        bool startMinimized;
        bool allowMinimize;
        bool minimizedAfter;
    };
    const Case cases[] = {
        {"on the selected tab", false, false, true, true},
        {"on a tab that was not selected", true, false, true, false},
        {"on a minimised ribbon", false, true, true, false},
        {"where minimising is not allowed", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        Frame f(800, 400);
        CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
        CWVPRibbonTab* view = f.ribbon->AddTab(L"View");
        f.AddGroup(home, L"Clipboard", 2, 1);
        f.AddGroup(view, L"Zoom", 2, 1);
        f.ribbon->AllowMinimize(c.allowMinimize);
        f.ribbon->SetRibbonMinimized(c.startMinimized);
        f.Relayout();
        const int before = f.Height();
        CWVPRibbonTab* clicked = c.selectViewFirst ? view : home;
        const CPoint pt = clicked->GetRect().CenterPoint();
        // A double click: button down, up, the double click and up again (posted together: a
        // click on a tab may track the button until it goes up).
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            ::PostMessageW(f.ribbon->m_hWnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        f.Relayout();
        EXPECT_EQ(clicked, f.ribbon->GetSelectedTab()) << c.name;
        EXPECT_EQ(c.minimizedAfter, bool(f.ribbon->IsMinimized())) << c.name;
        if (c.minimizedAfter != c.startMinimized)
            EXPECT_EQ(c.minimizedAfter ? before - 93 + 2 : before + 93 - 2, f.Height()) << c.name;
        else
            EXPECT_EQ(before, f.Height()) << c.name;
    }
    CWVPPaintManager::ReleaseInstance();
}

// Right clicks where no control is: the caption strip of a group opens its popup control's menu,
// an empty part of the quick access row the tab strip's; the body of a group opens none. A right
// click on a control that the site does not take opens the control's own menu.
TEST(RibbonBarStateTest, RightClicksOpenTheMenuOfWhatWasClicked)
{
    CWVPPaintManager::SetTheme(0);
    Frame f(800, 400, RUNTIME_CLASS(MenuRecordingRibbon));
    auto* ribbon = static_cast<MenuRecordingRibbon*>(f.ribbon);
    CWVPRibbonTab* home = ribbon->AddTab(L"Home");
    CWVPRibbonGroup* group = f.AddGroup(home, L"Clipboard", 1, 1);
    ribbon->SetQuickAccessBelow(TRUE);
    f.Relayout();
    const CRect rcGroup = group->GetRect();
    const CRect rcQuickAccess = ribbon->GetQuickAccessRect();
    ASSERT_TRUE(ribbon->IsQuickAccessBelow());
    ASSERT_FALSE(rcGroup.IsRectEmpty());
    ASSERT_FALSE(rcQuickAccess.IsRectEmpty());
    struct Case
    {
        const char* name;
        CPoint pt;
        CWVPControl* menu;
    };
    const Case cases[] = {
        {"group caption", CPoint(rcGroup.CenterPoint().x, rcGroup.bottom - 3), group->GetControlGroupPopup()},
        {"empty quick access row", CPoint(rcQuickAccess.right - 5, rcQuickAccess.CenterPoint().y),
         ribbon->GetControlTab()},
        {"group body beside its control", CPoint(rcGroup.right - 3, rcGroup.top + 5), nullptr},
        {"a control", group->GetAt(0)->GetRect().CenterPoint(), group->GetAt(0)},
    };
    for (const Case& c : cases)
    {
        ribbon->shown.clear();
        ::PostMessageW(f.ribbon->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(c.pt.x, c.pt.y));
        f.Relayout();
        const std::vector<CWVPControl*> expected =
            c.menu ? std::vector<CWVPControl*>{c.menu} : std::vector<CWVPControl*>{};
        EXPECT_EQ(expected, ribbon->shown) << c.name;
    }
    CWVPPaintManager::ReleaseInstance();
}

// While the ribbon tracks, the wheel over the frame switches tabs (down: the next one, up: the one
// before) and the keyboard's context-menu key is taken; outside tracking both pass on.
TEST(RibbonBarStateTest, TheWheelSwitchesTabsWhileTracking)
{
    CWVPPaintManager::SetTheme(0);
    Frame f(800, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonTab* view = f.ribbon->AddTab(L"View");
    f.Relayout();
    auto hook = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        return f.ribbon->OnHookMessage(f.frame->m_hWnd, message, wParam, lParam, result);
    };
    const WPARAM down = MAKEWPARAM(0, WORD(-WHEEL_DELTA)), up = MAKEWPARAM(0, WHEEL_DELTA);
    EXPECT_NE(int(CWVPHookManagerHookAble::HookHandled), hook(WM_MOUSEWHEEL, down, 0));
    EXPECT_EQ(home, f.ribbon->GetSelectedTab());

    // A tab change from an unfocused strip closes the manager's tracked bars, the ribbon's tracking
    // with them: each turn of the wheel starts from tracking again.
    auto tracked = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        f.ribbon->SetTrackingMode(1, FALSE, FALSE);
        return hook(message, wParam, lParam);
    };
    EXPECT_EQ(int(CWVPHookManagerHookAble::HookHandled), tracked(WM_MOUSEWHEEL, down, 0));
    EXPECT_EQ(view, f.ribbon->GetSelectedTab());
    EXPECT_EQ(int(CWVPHookManagerHookAble::HookHandled), tracked(WM_MOUSEWHEEL, down, 0));
    EXPECT_EQ(view, f.ribbon->GetSelectedTab()) << "no tab after the last";
    EXPECT_EQ(int(CWVPHookManagerHookAble::HookHandled), tracked(WM_MOUSEWHEEL, up, 0));
    EXPECT_EQ(home, f.ribbon->GetSelectedTab());
    EXPECT_EQ(int(CWVPHookManagerHookAble::HookHandled), tracked(WM_CONTEXTMENU, WPARAM(f.frame->m_hWnd), -1));
    f.ribbon->SetTrackingMode(0, TRUE, FALSE);
    CWVPPaintManager::ReleaseInstance();
}

// A control dropped beside a group control lands in that group, before or after it; one dropped
// beside a tab-row control lands in the bar's own row.
TEST(RibbonBarStateTest, DroppedControlsLandInTheGroupTheyAreDroppedIn)
{
    CWVPPaintManager::SetTheme(0);
    Frame f(800, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* group = f.AddGroup(home, L"Clipboard", 2, 0);
    CWVPControl* help = AddRowButton(f.ribbon, kHelpId, L"Help");
    f.Relayout();
    auto* dragged = new CWVPControlButton;
    dragged->SetCaption(L"Paste");
    auto captions = [&] {
        std::vector<std::string> list;
        for (int i = 0; i < group->GetCount(); ++i)
            list.push_back(Narrow(group->GetAt(i)->GetCaption()));
        return list;
    };
    CWVPControl* copy = f.ribbon->InsertDroppedControl(dragged, group->GetAt(1)->GetIndex() + 1, TRUE);
    EXPECT_EQ((std::vector<std::string>{"Cmd 1", "Cmd 2", "Paste"}), captions());
    EXPECT_EQ(group, copy->GetRibbonGroup());
    f.ribbon->InsertDroppedControl(dragged, group->GetAt(0)->GetIndex(), FALSE);
    EXPECT_EQ((std::vector<std::string>{"Paste", "Cmd 1", "Cmd 2", "Paste"}), captions());
    copy = f.ribbon->InsertDroppedControl(dragged, help->GetIndex(), FALSE);
    EXPECT_EQ(nullptr, copy->GetRibbonGroup());
    EXPECT_EQ(help->GetIndex() - 1, copy->GetIndex());
    EXPECT_EQ(4, group->GetCount());
    dragged->InternalRelease();
    CWVPPaintManager::ReleaseInstance();
}

// With titled tips, the tip of a group control is anchored below the whole groups area; the tip of
// a tab-row control keeps its own place.
TEST(RibbonBarStateTest, GroupControlTipsOpenBelowTheGroups)
{
    CWVPPaintManager::SetTheme(0);
    Frame f(800, 400);
    CWVPRibbonTab* home = f.ribbon->AddTab(L"Home");
    CWVPRibbonGroup* group = f.AddGroup(home, L"Clipboard", 2, 0);
    CWVPControl* help = AddRowButton(f.ribbon, kHelpId, L"Help");
    group->GetAt(0)->SetTooltip(L"Cut");
    help->SetTooltip(L"Help");
    f.ribbon->GetToolTipContext()->ShowTitleAndDescription(TRUE);
    f.Relayout();
    struct Case
    {
        const char* name;
        CWVPControl* control;
        bool anchoredBelowGroups;
    };
    const Case cases[] = {{"group control", group->GetAt(0), true}, {"tab-row control", help, false}};
    for (const Case& c : cases)
    {
        WVP_TOOLTIP_EXTRA extra = {};
        TOOLINFOW info = {};
        info.cbSize = WVP_TOOLINFO_EX_SIZE;
        info.lParam = reinterpret_cast<LPARAM>(&extra);
        ASSERT_NE(-1, f.ribbon->OnToolHitTest(c.control->GetRect().CenterPoint(), &info)) << c.name;
        EXPECT_EQ(reinterpret_cast<DWORD_PTR>(c.control), extra.dwUserValue) << c.name;
        EXPECT_EQ(c.anchoredBelowGroups, CRect(extra.rcAnchor) == f.ribbon->GetGroupsRect()) << c.name;
        std::free(info.lpszText);
        std::free(extra.pszTitle);
        std::free(extra.pszDescription);
    }
    CWVPPaintManager::ReleaseInstance();
}
