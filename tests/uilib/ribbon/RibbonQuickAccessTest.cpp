// The ribbon's quick access bar: its commands kept in both collections, its place above, below or
// in the tab row, the overflow into the more popup, the context menus and their commands, and its
// saved state (with dangling references and damaged streams).
#include "ArchiveBytes.h"
#include "DibCanvas.h"
#include "RibbonFrame.h"
#include "RwTest.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/ControlToolbars.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/ribbon/RibbonBarControlQuickAccessPopup.h"
#include "uilib/ribbon/RibbonBarMorePopupToolBar.h"
#include "uilib/ribbon/RibbonBarQuickAccess.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <string>
#include <vector>

using ribbontest::Frame;

namespace
{
const DWORD kCommit = LM_COMMIT | LM_HORZDOCK | LM_STRETCH;
const int kFirstCommand = 8100;

std::string Narrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}

int LayoutAt(Frame& f, int length)
{
    return f.ribbon->CalcDockingLayout(length, kCommit).cy;
}

// A tab with one group, and `count` commands on the quick access bar (ids from kFirstCommand).
void AddCommands(Frame& f, int count)
{
    if (f.ribbon->GetTabCount() == 0)
        f.AddGroup(f.ribbon->AddTab(L"&Home"), L"Clipboard", 3, 1);
    for (int i = 0; i < count; ++i)
    {
        CWVPControl* command = f.ribbon->GetQuickAccessControls()->Add(new ribbontest::SizedButton);
        command->SetID(kFirstCommand + i);
        command->SetStyle(wvpButtonIcon);
    }
}

CWVPRibbonQuickAccessControls* QuickAccess(Frame& f)
{
    return f.ribbon->GetQuickAccessControls();
}

std::vector<int> Ids(CWVPControls* controls, BOOL visibleOnly)
{
    std::vector<int> ids;
    for (int i = 0; i < controls->GetCount(); ++i)
        if (!visibleOnly || controls->GetAt(i)->IsVisible())
            ids.push_back(controls->GetAt(i)->GetID());
    return ids;
}

// The menu item of the id in a built context menu, or null.
CWVPControl* Item(CWVPPopupBar* popup, int id)
{
    return popup->GetControls()->FindControl(0, id);
}

// Sends the item's execution notification to the ribbon, as the menu does when it is chosen.
LRESULT Choose(Frame& f, CWVPControl* item)
{
    NMWVPCONTROL record = {};
    record.hdr.idFrom = UINT_PTR(item->GetID());
    record.hdr.code = WVP_NOTIFY_EXECUTE;
    record.pControl = item;
    return ::SendMessageW(f.ribbon->m_hWnd, WVP_WM_CONTROLNOTIFY, WPARAM(item->GetID()), LPARAM(&record));
}

// Counts the site messages that announce a built context menu.
class CMenuAnnouncements
{
  public:
    explicit CMenuAnnouncements(HWND frame) : m_frame(frame)
    {
        s_count = 0;
        s_previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CMenuAnnouncements::Proc)));
    }
    ~CMenuAnnouncements()
    {
        ::SetWindowLongPtrW(m_frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_previous));
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WVP_WM_RIBBONCONTEXTMENU)
        {
            ++s_count;
            s_lastPopup = lParam;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == WVP_ID_QUICKACCESSCUSTOMIZE)
            ++s_customizeCommands;
        return ::CallWindowProcW(s_previous, hwnd, message, wParam, lParam);
    }
    static int s_count;
    static int s_customizeCommands;
    static LPARAM s_lastPopup;

  private:
    HWND m_frame;
    static WNDPROC s_previous;
};
int CMenuAnnouncements::s_count = 0;
int CMenuAnnouncements::s_customizeCommands = 0;
LPARAM CMenuAnnouncements::s_lastPopup = 0;
WNDPROC CMenuAnnouncements::s_previous = nullptr;
// What a context menu showed while it tracked: read by a thread timer from inside the tracking
// loop, which it then closes.
struct TrackedMenu
{
    int ticks = 0;
    HWND owner = nullptr;
    int lock = -1;
    BOOL removeShown = FALSE;
    CRect window;
};
TrackedMenu g_tracked;

void CALLBACK ReadAndCloseTrackedMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    CWVPMouseManager* mouse = WVPMouseManager();
    CWVPCommandBar* top = mouse->GetTopTrackedBar();
    // The deadline: a menu that never shows still ends the test.
    if (!top && ++g_tracked.ticks < 200)
        return;
    ::KillTimer(nullptr, timer);
    if (!top)
        return;
    g_tracked.owner = top->GetOwnerSite();
    g_tracked.lock = mouse->m_nLock;
    CWVPControl* remove = top->GetControls()->FindControl(0, 9605);
    g_tracked.removeShown = remove && remove->IsVisible();
    ::GetWindowRect(top->GetSafeHwnd(), &g_tracked.window);
    mouse->CloseTrackedBars();
}
} // namespace

// Commands live in both collections (one reference each); removing one from either collection
// takes it out of both, and emptying the ribbon's collection keeps the quick access buttons.
TEST(RibbonQuickAccessTest, CommandsStayInBothCollections)
{
    Frame f;
    AddCommands(f, 3);
    CWVPControls* ribbonControls = f.ribbon->GetControls();
    CWVPControl* second = QuickAccess(f)->GetAt(1);
    EXPECT_EQ(ribbonControls, second->GetControls()) << "numbered in the ribbon's collection";
    EXPECT_EQ(1, second->GetIndex()) << "at its quick access position";
    EXPECT_EQ(f.ribbon, second->GetParent());
    EXPECT_TRUE(f.ribbon->IsQuickAccessControl(second));
    EXPECT_TRUE(f.ribbon->IsQuickAccessControl(f.ribbon->GetQuickAccessCustomizeButton()));
    EXPECT_TRUE(f.ribbon->IsQuickAccessControl(f.ribbon->GetQuickAccessMoreButton()));
    EXPECT_FALSE(f.ribbon->IsQuickAccessControl(f.ribbon->GetSelectedTab()->GetGroups()->GetAt(0)->GetAt(0)));

    second->InternalAddRef();
    QuickAccess(f)->Remove(second);
    EXPECT_EQ(nullptr, ribbonControls->FindControl(0, kFirstCommand + 1));
    EXPECT_EQ((std::vector<int>{kFirstCommand, kFirstCommand + 2}), Ids(QuickAccess(f), FALSE));
    EXPECT_EQ(nullptr, second->GetParent());
    second->InternalRelease();

    ribbonControls->Remove(ribbonControls->FindControl(0, kFirstCommand));
    EXPECT_EQ((std::vector<int>{kFirstCommand + 2}), Ids(QuickAccess(f), FALSE));

    ribbonControls->RemoveAll();
    EXPECT_EQ(0, QuickAccess(f)->GetCount());
    EXPECT_EQ(f.ribbon->GetQuickAccessCustomizeButton(), ribbonControls->FindControl(0, 9603));
    EXPECT_EQ(f.ribbon->GetQuickAccessMoreButton(), ribbonControls->FindControl(0, 9611));
    EXPECT_NE(nullptr, ribbonControls->FindControl(0, WVP_ID_RIBBONCONTROLTAB));
}

// In the caption band the commands stop at the width less three caption heights; the rest are
// hidden and the more button shows 12 pixels after the last placed command, in place of the
// customize button; the more popup holds exactly the hidden commands and a customize button.
TEST(RibbonQuickAccessTest, OverflowShowsTheMoreButton)
{
    Frame f(800, 400);
    AddCommands(f, 10);
    CWVPControl* customize = f.ribbon->GetQuickAccessCustomizeButton();
    CWVPControl* more = f.ribbon->GetQuickAccessMoreButton();

    LayoutAt(f, 800);
    EXPECT_FALSE(more->IsVisible());
    ASSERT_TRUE(customize->IsVisible());
    const CRect last = QuickAccess(f)->GetAt(9)->GetRect();
    EXPECT_EQ(last.right + 12, customize->GetRect().left);
    EXPECT_EQ(CSize(22 * 13 / 22, 22), customize->GetRect().Size());
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(QuickAccess(f)->GetAt(i)->IsVisible()) << i;

    const int width = 300;
    LayoutAt(f, width);
    const int limit = width - 3 * f.ribbon->GetCaptionRect().Height();
    std::vector<int> hidden;
    int lastRight = 0;
    for (int i = 0; i < 10; ++i)
    {
        CWVPControl* command = QuickAccess(f)->GetAt(i);
        if (!command->IsVisible())
        {
            EXPECT_TRUE(command->GetHideFlags() & WVP_HIDE_WRAP) << i;
            hidden.push_back(command->GetID());
            continue;
        }
        EXPECT_TRUE(hidden.empty()) << "command " << i << " shows after a hidden one";
        EXPECT_LE(command->GetRect().right, limit) << i;
        lastRight = command->GetRect().right;
    }
    ASSERT_FALSE(hidden.empty());
    EXPECT_GT(lastRight + 22, limit) << "the first hidden command would not have fitted";
    EXPECT_FALSE(customize->IsVisible());
    ASSERT_TRUE(more->IsVisible());
    EXPECT_EQ(lastRight + 12, more->GetRect().left);

    CWVPCommandBar* popup = f.ribbon->CreateMoreQuickAccessPopup();
    ASSERT_TRUE(popup->IsKindOf(RUNTIME_CLASS(CWVPRibbonBarMorePopupToolBar)));
    std::vector<int> expected = hidden;
    expected.push_back(9603);
    EXPECT_EQ(expected, Ids(popup->GetControls(), TRUE));
    EXPECT_EQ(300, popup->GetMRUWidth());
    EXPECT_TRUE(popup->GetControls()
                    ->GetAt(popup->GetControlCount() - 1)
                    ->IsKindOf(RUNTIME_CLASS(CWVPRibbonBarControlQuickAccessPopup)));
    popup->InternalRelease();
}

// Above: in the caption band; without a caption band: in the tab row, before the tabs; below: a
// row of its own under the groups that adds its height to the ribbon.
TEST(RibbonQuickAccessTest, PlacedAboveBelowOrInTheTabRow)
{
    Frame f(800, 400);
    AddCommands(f, 3);
    const int above = LayoutAt(f, 800);
    const int captionAbove = f.ribbon->GetCaptionHeight();
    CWVPControl* first = QuickAccess(f)->GetAt(0);
    const CRect caption = f.ribbon->GetCaptionRect();
    EXPECT_GE(first->GetRect().top, caption.top);
    EXPECT_LE(first->GetRect().bottom, caption.bottom);
    EXPECT_LT(first->GetRect().bottom, f.ribbon->GetTabControlRect().top);

    ::SendMessageW(f.ribbon->m_hWnd, WM_COMMAND, WVP_ID_QUICKACCESSBELOW, 0);
    EXPECT_TRUE(f.ribbon->IsQuickAccessBelow());
    const int below = LayoutAt(f, 800);
    const CRect row = f.ribbon->GetQuickAccessRect();
    EXPECT_EQ(f.ribbon->GetGroupsRect().bottom, row.top);
    EXPECT_EQ(CRect(0, row.top, 800, row.top + f.ribbon->GetQuickAccessHeight()), row);
    EXPECT_GE(first->GetRect().top, row.top);
    EXPECT_LE(first->GetRect().bottom, row.bottom);
    EXPECT_EQ(2, first->GetRect().left);
    // The caption band loses the room it kept for the commands; the row below adds its own.
    EXPECT_EQ(above - captionAbove + f.ribbon->GetCaptionHeight() + f.ribbon->GetQuickAccessHeight() + 1, below);

    ::SendMessageW(f.ribbon->m_hWnd, WM_COMMAND, WVP_ID_QUICKACCESSABOVE, 0);
    EXPECT_FALSE(f.ribbon->IsQuickAccessBelow());
    f.ribbon->ShowCaption(FALSE);
    LayoutAt(f, 800);
    const CRect tabs = f.ribbon->GetTabControlRect();
    EXPECT_GE(first->GetRect().top, tabs.top - 1);
    EXPECT_LE(first->GetRect().bottom, tabs.bottom);
    const CRect customize = f.ribbon->GetQuickAccessCustomizeButton()->GetRect();
    EXPECT_EQ(QuickAccess(f)->GetAt(2)->GetRect().right, customize.left) << "no gap in the tab row";
    EXPECT_EQ(customize.right, f.ribbon->GetQuickAccessRect().right);
    EXPECT_EQ(customize.right, tabs.left) << "the tabs start after the bar";

    f.ribbon->ShowQuickAccess(FALSE);
    LayoutAt(f, 800);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(f.ribbon->GetQuickAccessCustomizeButton()->IsVisible());
}

// The context menu offers what fits its subject: remove for a command on the bar, add for other
// controls (enabled while allowed), neither for fixed controls; the placement item that moves the
// bar; minimising with a check mark; and, with customisation off, the manager's customize caption.
TEST(RibbonQuickAccessTest, ContextMenuItemsFollowTheSubject)
{
    Frame f;
    AddCommands(f, 1);
    CMenuAnnouncements announcements(f.frame->m_hWnd);
    CWVPControl* onBar = QuickAccess(f)->GetAt(0);
    CWVPRibbonGroup* group = f.ribbon->GetSelectedTab()->GetGroups()->GetAt(0);
    CWVPControl* inGroup = group->GetAt(0);
    CWVPControl* fixed = group->GetAt(1);
    fixed->SetFlags(fixed->GetFlags() | WVP_CONTROLFLAG_NOMOVABLE);
    CWVPControl* duplicate = group->GetAt(2);
    duplicate->SetID(kFirstCommand);

    struct Case
    {
        const char* name;
        CWVPControl* subject;
        bool remove, add, addEnabled;
    } cases[] = {
        {"command on the bar", onBar, true, false, false},
        {"group control", inGroup, false, true, true},
        {"fixed control", fixed, false, false, false},
        {"control already on the bar", duplicate, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWVPPopupBar* popup = f.ribbon->ShowContextMenu(c.subject);
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(LPARAM(popup), CMenuAnnouncements::s_lastPopup) << "the site hears of every menu";
        EXPECT_EQ(HWND(f.ribbon->m_hWnd), popup->GetOwnerSite());
        CWVPControl* remove = Item(popup, 9605);
        CWVPControl* add = Item(popup, 9606);
        ASSERT_TRUE(remove && add);
        EXPECT_EQ(c.remove, bool(remove->IsVisible()));
        EXPECT_EQ(c.add, bool(add->IsVisible()));
        if (c.add)
            EXPECT_EQ(c.addEnabled, bool(add->GetEnabled()));
        EXPECT_EQ(DWORD_PTR(c.subject), remove->GetTag());
        EXPECT_TRUE(Item(popup, 9608)->IsVisible()) << "the bar is above: offer below";
        EXPECT_FALSE(Item(popup, 9610)->IsVisible());
        EXPECT_FALSE(Item(popup, 9612)->GetChecked());
        EXPECT_TRUE(Item(popup, 9607)->IsVisible());
        EXPECT_NE(nullptr, popup->GetControls()->FindControl(0, WVP_ID_TOOLBARLIST));
        popup->InternalRelease();
    }
    EXPECT_EQ(4, CMenuAnnouncements::s_count);

    f.ribbon->SetRibbonMinimized(TRUE);
    f.ribbon->SetQuickAccessBelow(TRUE);
    f.ribbon->AllowQuickAccessCustomization(FALSE);
    f.manager->m_bCustomizeAvail = TRUE;
    CWVPPopupBar* popup = f.ribbon->ShowContextMenu(onBar);
    ASSERT_NE(nullptr, popup);
    EXPECT_FALSE(Item(popup, 9605)->IsVisible()) << "no removing without customisation";
    EXPECT_FALSE(Item(popup, 9608)->IsVisible());
    EXPECT_TRUE(Item(popup, 9610)->IsVisible());
    EXPECT_TRUE(Item(popup, 9612)->GetChecked());
    EXPECT_EQ("&Customize...", Narrow(Item(popup, 9607)->GetCaption()));
    popup->InternalRelease();
    f.manager->m_bCustomizeAvail = FALSE;
    popup = f.ribbon->ShowContextMenu(onBar);
    EXPECT_FALSE(Item(popup, 9607)->IsVisible());
    popup->InternalRelease();

    // With the bar hidden the manager's tool-bar menu stands in for the ribbon's.
    f.ribbon->ShowQuickAccess(FALSE);
    popup = f.ribbon->ShowContextMenu(onBar);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(nullptr, Item(popup, 9605));
    EXPECT_EQ(nullptr, Item(popup, 9612));
    popup->InternalRelease();
}

// The customize menu lists the offered commands under a bold label, checking those on the bar;
// choosing one adds or removes it. Choosing remove, add, minimise and customize in a context
// menu does what they say.
TEST(RibbonQuickAccessTest, MenuCommandsChangeTheBar)
{
    Frame f;
    AddCommands(f, 1);
    CWVPOriginalControls* offered = new CWVPOriginalControls;
    for (int i = 0; i < 3; ++i)
    {
        CWVPControl* command = offered->Add(new ribbontest::SizedButton);
        command->SetID(kFirstCommand + i);
        command->SetStyle(wvpButtonIcon);
        CString caption;
        caption.Format(L"Offered %d", i);
        command->SetCaption(caption);
    }
    QuickAccess(f)->SetOriginalControls(offered);

    CWVPPopupBar* popup = f.ribbon->ShowContextMenu(f.ribbon->GetQuickAccessCustomizeButton());
    ASSERT_NE(nullptr, popup);
    std::vector<CWVPRibbonBar::CControlQuickAccessCommand*> entries;
    for (int i = 0; i < popup->GetControlCount(); ++i)
        if (auto* entry = dynamic_cast<CWVPRibbonBar::CControlQuickAccessCommand*>(popup->GetControl(i)))
            entries.push_back(entry);
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(Item(popup, 9613)->GetIndex(), entries[2]->GetIndex() + 1) << "in place of the placeholder";
    EXPECT_FALSE(Item(popup, 9613)->IsVisible());
    EXPECT_EQ("Offered 1", Narrow(entries[1]->GetCaption()));
    EXPECT_TRUE(entries[0]->GetChecked()) << "already on the bar";
    EXPECT_FALSE(entries[1]->GetChecked());
    CWVPControl* header = Item(popup, 9614);
    EXPECT_EQ(int(wvpControlLabel), header->GetType());
    EXPECT_TRUE(header->GetDefaultItem());
    EXPECT_NE(nullptr, Item(popup, 9607)) << "placeholder renumbered";
    EXPECT_EQ(nullptr, Item(popup, 9616));

    entries[1]->OnExecute();
    EXPECT_EQ((std::vector<int>{kFirstCommand, kFirstCommand + 1}), Ids(QuickAccess(f), FALSE));
    entries[0]->OnExecute();
    EXPECT_EQ((std::vector<int>{kFirstCommand + 1}), Ids(QuickAccess(f), FALSE));
    popup->InternalRelease();

    // Remove, then add back a group's control (as its copy, visible, without a group separator).
    CWVPRibbonGroup* group = f.ribbon->GetSelectedTab()->GetGroups()->GetAt(0);
    CWVPControl* grouped = group->GetAt(1);
    grouped->SetBeginGroup(TRUE);
    popup = f.ribbon->ShowContextMenu(grouped);
    EXPECT_EQ(1, Choose(f, Item(popup, 9606)));
    popup->InternalRelease();
    ASSERT_EQ(2, QuickAccess(f)->GetCount());
    CWVPControl* copy = QuickAccess(f)->GetAt(1);
    EXPECT_NE(grouped, copy);
    EXPECT_EQ(grouped->GetID(), copy->GetID());
    EXPECT_EQ(nullptr, copy->GetRibbonGroup());
    EXPECT_FALSE(copy->GetBeginGroup());
    EXPECT_TRUE(f.ribbon->IsQuickAccessControl(copy));

    popup = f.ribbon->ShowContextMenu(copy);
    EXPECT_EQ(1, Choose(f, Item(popup, 9605)));
    EXPECT_EQ((std::vector<int>{kFirstCommand + 1}), Ids(QuickAccess(f), FALSE));
    int sameId = 0;
    for (int i = 0; i < f.ribbon->GetControls()->GetCount(); ++i)
        sameId += f.ribbon->GetControls()->GetAt(i)->GetID() == grouped->GetID() ? 1 : 0;
    EXPECT_EQ(1, sameId) << "only the group's own control is left in the ribbon";
    EXPECT_EQ(1, Choose(f, Item(popup, 9612)));
    EXPECT_TRUE(f.ribbon->IsMinimized());
    CMenuAnnouncements announcements(f.frame->m_hWnd);
    CMenuAnnouncements::s_customizeCommands = 0;
    EXPECT_EQ(1, Choose(f, Item(popup, 9607)));
    EXPECT_EQ(1, CMenuAnnouncements::s_customizeCommands) << "the site gets the customize command";
    popup->InternalRelease();
}

// The quick access state in a stream: commands and placement come back; a saved group button whose
// group this ribbon lacks keeps no group; a damaged stream changes nothing.
TEST(RibbonQuickAccessTest, StateRoundTripsAndDamagedStreamsChangeNothing)
{
    Frame source;
    AddCommands(source, 2);
    CWVPRibbonGroup* group = source.ribbon->GetSelectedTab()->GetGroups()->GetAt(0);
    CWVPRibbonGroupControlPopup* groupButton = new CWVPRibbonGroupControlPopup(nullptr);
    QuickAccess(source)->Add(groupButton);
    groupButton->SetID(group->GetID());
    groupButton->SetGroup(group);
    source.ribbon->SetQuickAccessBelow(TRUE);

    const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        BOOL below = source.ribbon->IsQuickAccessBelow();
        source.ribbon->ExchangeQuickAccessBelow(&px, below);
        source.ribbon->SaveQuickAccessControls(&px);
    });

    const auto load = [&](Frame& target, const ArchiveBytes& data) {
        return LoadArchiveBytes(data, [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            BOOL below = FALSE;
            target.ribbon->ExchangeQuickAccessBelow(&px, below);
            CWVPRibbonQuickAccessControls* loaded = target.ribbon->LoadQuickAccessControls(&px);
            target.ribbon->ApplyLoadedQuickAccess(loaded, below);
        });
    };

    // A ribbon with the group: the button finds it. One without: the button has none.
    Frame withGroup;
    AddCommands(withGroup, 0);
    ASSERT_EQ(-1, load(withGroup, bytes));
    EXPECT_TRUE(withGroup.ribbon->IsQuickAccessBelow());
    EXPECT_EQ((std::vector<int>{kFirstCommand, kFirstCommand + 1, group->GetID()}), Ids(QuickAccess(withGroup), FALSE));
    CWVPControl* loadedButton = QuickAccess(withGroup)->GetAt(2);
    ASSERT_TRUE(loadedButton->IsKindOf(RUNTIME_CLASS(CWVPRibbonGroupControlPopup)));
    EXPECT_EQ(withGroup.ribbon->FindGroup(group->GetID()),
              static_cast<CWVPRibbonGroupControlPopup*>(loadedButton)->GetGroup());
    EXPECT_EQ(withGroup.ribbon->GetControls(), loadedButton->GetControls());
    EXPECT_TRUE(withGroup.ribbon->IsQuickAccessControl(loadedButton));

    Frame withoutGroup;
    ASSERT_EQ(-1, load(withoutGroup, bytes));
    ASSERT_EQ(3, QuickAccess(withoutGroup)->GetCount());
    auto* dangling = static_cast<CWVPRibbonGroupControlPopup*>(QuickAccess(withoutGroup)->GetAt(2));
    EXPECT_EQ(nullptr, dangling->GetGroup());
    EXPECT_EQ(nullptr, dangling->GetRibbonGroup());
    LayoutAt(withoutGroup, 800);
    EXPECT_TRUE(dangling->IsVisible());

    // Cut anywhere inside the commands' section: the target keeps its own command and placement.
    for (size_t cut : {bytes.size() / 2, bytes.size() - 6, size_t(12)})
    {
        SCOPED_TRACE(cut);
        Frame target;
        AddCommands(target, 1);
        const ArchiveBytes damaged(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_NE(-1, load(target, damaged));
        EXPECT_FALSE(target.ribbon->IsQuickAccessBelow());
        EXPECT_EQ((std::vector<int>{kFirstCommand}), Ids(QuickAccess(target), FALSE));
        EXPECT_EQ(target.ribbon->GetControls(), QuickAccess(target)->GetAt(0)->GetControls());
    }

    // A copy of the ribbon's bar takes the commands (as copies) and the placement.
    Frame copy;
    AddCommands(copy, 0);
    copy.ribbon->CopyQuickAccess(source.ribbon);
    EXPECT_TRUE(copy.ribbon->IsQuickAccessBelow());
    EXPECT_EQ(Ids(QuickAccess(source), FALSE), Ids(QuickAccess(copy), FALSE));
    EXPECT_NE(QuickAccess(source)->GetAt(0), QuickAccess(copy)->GetAt(0));
    EXPECT_EQ(copy.ribbon, QuickAccess(copy)->GetAt(0)->GetParent());
}

// A context menu tracks at the control's point for the ribbon (its commands come back to the
// ribbon), with the mouse manager's lock lowered while it shows and restored afterwards.
TEST(RibbonQuickAccessTest, ContextMenuTracksAtThePoint)
{
    Frame f;
    AddCommands(f, 2);
    LayoutAt(f, 800);
    CWVPControl* command = QuickAccess(f)->GetAt(1);
    const CPoint pt = command->GetRect().CenterPoint();
    CPoint screen = pt;
    ::ClientToScreen(f.ribbon->m_hWnd, &screen);

    g_tracked = TrackedMenu();
    CWVPMouseManager* mouse = WVPMouseManager();
    mouse->m_nLock = 1;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, ReadAndCloseTrackedMenu);
    f.ribbon->ShowContextMenuAt(pt.x, pt.y, command);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(1, mouse->m_nLock) << "restored";
    mouse->m_nLock = 0;

    EXPECT_EQ(HWND(f.ribbon->m_hWnd), g_tracked.owner);
    EXPECT_EQ(0, g_tracked.lock) << "lowered while the menu tracks";
    EXPECT_TRUE(g_tracked.removeShown);
    EXPECT_EQ(screen.x, g_tracked.window.left);
    EXPECT_EQ(screen.y, g_tracked.window.top);
    EXPECT_EQ(nullptr, mouse->GetTopTrackedBar());

    // Without a control nothing opens.
    g_tracked = TrackedMenu();
    f.ribbon->ShowContextMenuAt(pt.x, pt.y, nullptr);
    EXPECT_EQ(nullptr, g_tracked.owner);
}
