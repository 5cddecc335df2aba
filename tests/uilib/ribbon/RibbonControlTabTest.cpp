// The ribbon's tab strip: the keys of a focused strip (arrows, Home and End through the bar, Down
// into the groups, Escape), the groups popup of a minimised ribbon, what a tab change tells the
// site, copying and saving the tabs, and the strip as accessibility clients read it.
#include "AccessibleClient.h"
#include "ArchiveBytes.h"
#include "DibCanvas.h"
#include "RibbonFrame.h"
#include "RwTest.h"
#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/ribbon/RibbonBarControlQuickAccessPopup.h"
#include "uilib/ribbon/RibbonTabPopupToolBar.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/themes/RibbonTheme.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <oleacc.h>

#include <sstream>
#include <string>
#include <vector>

using ribbontest::Frame;

namespace
{
std::string Narrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}

// Records what the ribbon tells its site: the notification codes, in order.
std::vector<int> g_codes;
LRESULT CALLBACK SiteProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WVP_WM_CONTROLNOTIFY)
    {
        g_codes.push_back(int(reinterpret_cast<NMHDR*>(lParam)->code));
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Focus events raised for the ribbon window: object id and child id.
std::vector<std::pair<LONG, LONG>> g_focusEvents;
HWND g_watched = nullptr;
void CALLBACK FocusEventProc(HWINEVENTHOOK, DWORD, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD)
{
    if (hwnd == g_watched)
        g_focusEvents.emplace_back(idObject, idChild);
}

// A ribbon in a frame with three tabs ("&Home", "Insert", "View"), each with one group of two
// buttons, the quick access bar hidden, and a site window that records the notifications.
struct Strip
{
    Frame f;
    HWND site = nullptr;
    CWVPRibbonControlTab* strip = nullptr;
    CWVPRibbonTab* tabs[3] = {};
    CWVPRibbonGroup* groups[3] = {};

    Strip() : f(800, 400)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = SiteProc;
        wc.lpszClassName = L"RibbonStripTestSite";
        ::RegisterClassW(&wc);
        site = ::CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        f.ribbon->SetOwnerSite(site);
        const LPCWSTR captions[3] = {L"&Home", L"Insert", L"View"};
        for (int i = 0; i < 3; ++i)
        {
            tabs[i] = f.ribbon->AddTab(captions[i]);
            groups[i] = f.AddGroup(tabs[i], L"Group", 2, 0);
        }
        strip = f.ribbon->GetControlTab();
        // The strip is the bar's first control only without the quick access buttons before it.
        f.ribbon->ShowQuickAccess(FALSE);
        f.Relayout();
        g_codes.clear();
    }
    ~Strip()
    {
        f.ribbon->SetTrackingMode(0);
        ::DestroyWindow(site);
    }
    Strip(const Strip&) = delete;
    Strip& operator=(const Strip&) = delete;

    // The first control of the first group the tab popup shows (the popup holds a copy of the tab).
    static CWVPControl* FirstCopied(CWVPRibbonTabPopupToolBar* popup)
    {
        CWVPRibbonGroups* groups = popup ? popup->GetTab()->GetGroups() : nullptr;
        if (!groups || groups->GetCount() != 1 || groups->GetAt(0)->GetCount() != 2)
            return nullptr;
        return groups->GetAt(0)->GetAt(0);
    }
    CWVPControl* Selected() const
    {
        return f.ribbon->GetControl(f.ribbon->GetSelected());
    }
    // The strip's rectangle on the screen.
    CRect ScreenRect() const
    {
        CRect rc = strip->GetRect();
        ::MapWindowPoints(f.ribbon->m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
};
} // namespace

// The keyboard enters the ribbon on the strip; the arrows switch tabs and stay on the strip past
// the ends, Home and End are the bar's (first and last control), Down goes into the selected
// tab's groups and Escape leaves the ribbon.
TEST(RibbonControlTabTest, KeysOfTheFocusedStrip)
{
    Strip s;
    CWVPRibbonBar* ribbon = s.f.ribbon;
    ribbon->SetTrackingMode(1, TRUE, TRUE);
    ASSERT_EQ(s.strip, s.Selected());
    EXPECT_TRUE(s.strip->IsFocused());
    EXPECT_TRUE(s.strip->HasFocus());
    EXPECT_EQ(2, s.strip->GetSelected());

    // What each key leaves: the selected tab, the bar's selected control (null: none) and whether
    // the strip has the focus.
    struct Step
    {
        UINT key;
        int tab;
        CWVPControl* selected;
        BOOL focused;
    };
    CWVPControl* lastOfView = s.groups[2]->GetAt(1);
    const Step steps[] = {
        {VK_RIGHT, 1, s.strip, TRUE},
        {VK_RIGHT, 2, s.strip, TRUE},
        {VK_LEFT, 1, s.strip, TRUE},
        {VK_RIGHT, 2, s.strip, TRUE},
        {VK_END, 2, lastOfView, FALSE},
        {VK_HOME, 2, s.strip, TRUE},
        {VK_DOWN, 2, s.groups[2]->GetAt(0), FALSE},
        {VK_HOME, 2, s.strip, TRUE},
        // Past the last tab nothing lies right of the strip in its row: it keeps the keyboard.
        {VK_RIGHT, 2, s.strip, TRUE},
        {VK_ESCAPE, 2, nullptr, FALSE},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "key " << step.key << " to tab " << step.tab);
        ribbon->OnHookKeyDown(step.key, 0);
        EXPECT_EQ(s.tabs[step.tab], ribbon->GetSelectedTab());
        EXPECT_EQ(step.selected, s.Selected());
        EXPECT_EQ(step.focused, s.strip->IsFocused());
        // The groups shown follow the tab.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i == step.tab, s.groups[i]->IsVisible()) << "group " << i;
    }
    EXPECT_EQ(0, ribbon->GetTrackingMode());
    EXPECT_EQ(0, s.strip->GetSelected());
    EXPECT_FALSE(s.strip->HasFocus());
    // Each switch was announced once: changing, changed and the strip's execute notice.
    std::vector<int> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), {WVP_RIBBON_TABCHANGING, WVP_RIBBON_TABCHANGED, WVP_NOTIFY_EXECUTE});
    EXPECT_EQ(expected, g_codes);
}

// Focusing a strip with no selected tab selects the first visible one; a refused change leaves
// the focused strip where it was.
TEST(RibbonControlTabTest, FocusSelectsTheFirstVisibleTab)
{
    Strip s;
    s.tabs[0]->SetVisible(FALSE);
    s.strip->SetSelectedItem(nullptr);
    ASSERT_EQ(nullptr, s.f.ribbon->GetSelectedTab());
    EXPECT_TRUE(s.strip->ActivateByKeyboard());
    EXPECT_TRUE(s.strip->IsFocused());
    EXPECT_EQ(s.tabs[1], s.f.ribbon->GetSelectedTab());
    // Left finds no visible tab before "Insert": the strip leaves the key to the bar.
    EXPECT_FALSE(s.strip->OnHookKeyDown(VK_LEFT));
    EXPECT_EQ(s.tabs[1], s.f.ribbon->GetSelectedTab());
    EXPECT_FALSE(s.strip->OnHookKeyDown(VK_UP));
    s.strip->SetFocused(FALSE);
    EXPECT_FALSE(s.strip->OnHookKeyDown(VK_RIGHT)) << "an unfocused strip takes no keys";
    EXPECT_EQ(s.tabs[1], s.f.ribbon->GetSelectedTab());
}

// Enter asks for the groups popup and Space does only on a minimised ribbon; the popup opens only
// while the ribbon is minimised, from the ribbon's left edge under the tab row overlapping it by
// one pixel, with a copy of the selected tab's commands.
TEST(RibbonControlTabTest, EnterAndSpaceOpenTheGroupsOfAMinimisedRibbon)
{
    struct Case
    {
        BOOL minimised;
        UINT key;
        BOOL handled;
        BOOL opens;
    } cases[] = {
        {FALSE, VK_RETURN, TRUE, FALSE},
        {FALSE, VK_SPACE, FALSE, FALSE},
        {TRUE, VK_RETURN, TRUE, TRUE},
        {TRUE, VK_SPACE, TRUE, TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "minimised " << c.minimised << " key " << c.key);
        Strip s;
        s.f.ribbon->SelectTab(1);
        s.f.ribbon->SetRibbonMinimized(c.minimised);
        s.f.Relayout();
        s.f.ribbon->SetTrackingMode(1, TRUE, TRUE);
        ASSERT_TRUE(s.strip->IsFocused());
        EXPECT_EQ(c.handled, s.strip->OnHookKeyDown(c.key));
        ribbontest::PumpMessages();
        EXPECT_EQ(c.opens, s.strip->IsTabPopupOpen());
        EXPECT_EQ(c.opens, s.strip->GetPopuped());
        if (!c.opens)
        {
            EXPECT_EQ(-1, s.f.ribbon->GetPopuped());
            continue;
        }
        CWVPRibbonTabPopupToolBar* popup = DYNAMIC_DOWNCAST(CWVPRibbonTabPopupToolBar, s.strip->GetCommandBar());
        ASSERT_NE(nullptr, popup);
        ASSERT_TRUE(::IsWindowVisible(popup->GetSafeHwnd()));
        CRect rc, bar;
        ::GetWindowRect(popup->GetSafeHwnd(), &rc);
        ::GetWindowRect(s.f.ribbon->m_hWnd, &bar);
        EXPECT_EQ(s.ScreenRect().bottom - 1, rc.top);
        EXPECT_EQ(bar.left, rc.left);
        CWVPControl* first = Strip::FirstCopied(popup);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(s.groups[1]->GetAt(0)->GetID(), first->GetID());
        EXPECT_EQ(s.strip->GetIndex(), s.f.ribbon->GetPopuped());

        // Asking again closes the open popup and opens a fresh one.
        s.strip->ShowTabPopup(TRUE);
        EXPECT_TRUE(s.strip->IsTabPopupOpen());
        EXPECT_NE(popup, s.strip->GetCommandBar());
        EXPECT_FALSE(::IsWindowVisible(popup->GetSafeHwnd()));
        s.f.ribbon->SetTrackingMode(0);
        EXPECT_FALSE(s.strip->IsTabPopupOpen());
        EXPECT_FALSE(s.strip->GetPopuped());

        // A click on another tab selects it and drops its groups down.
        const CPoint pt = s.tabs[2]->GetRect().CenterPoint();
        ::PostMessageW(s.f.ribbon->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::PostMessageW(s.f.ribbon->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        ribbontest::PumpMessages();
        EXPECT_EQ(s.tabs[2], s.f.ribbon->GetSelectedTab());
        ASSERT_TRUE(s.strip->IsTabPopupOpen());
        first = Strip::FirstCopied(DYNAMIC_DOWNCAST(CWVPRibbonTabPopupToolBar, s.strip->GetCommandBar()));
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(s.groups[2]->GetAt(0)->GetID(), first->GetID());
        s.f.ribbon->SetTrackingMode(0);
    }
}

// A tab change tells the site (changing, changed, execute) and accessibility clients (focus on the
// tab's child id); selecting the selected tab tells nobody; a change hides second-level key tips.
TEST(RibbonControlTabTest, ATabChangeTellsTheSiteAndAccessibilityClients)
{
    Strip s;
    g_watched = s.f.ribbon->m_hWnd;
    g_focusEvents.clear();
    HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, FocusEventProc,
                                           ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(nullptr, hook);
    s.f.ribbon->SelectTab(2);
    s.f.ribbon->SelectTab(2);
    ribbontest::PumpMessages();
    EXPECT_EQ((std::vector<int>{WVP_RIBBON_TABCHANGING, WVP_RIBBON_TABCHANGED, WVP_NOTIFY_EXECUTE}), g_codes);
    EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{WVP_ID_RIBBONCONTROLTAB, 3}}), g_focusEvents);
    ::UnhookWinEvent(hook);

    CWVPCommandBarManager* manager = s.f.manager;
    manager->ShowKeyboardTips(s.f.ribbon, 2);
    ASSERT_EQ(2, manager->GetKeyboardTipsLevel());
    s.f.ribbon->SelectTab(0);
    EXPECT_EQ(0, manager->GetKeyboardTipsLevel());
    EXPECT_EQ(nullptr, manager->GetKeyboardTipsWindow());
    manager->ShowKeyboardTips(s.f.ribbon, 1);
    ASSERT_EQ(1, manager->GetKeyboardTipsLevel());
    s.f.ribbon->SelectTab(1);
    EXPECT_EQ(1, manager->GetKeyboardTipsLevel()) << "first-level tips stay";
    manager->HideKeyboardTips();
}

// A tab of the application's own class.
class CustomTab : public CWVPRibbonTab
{
    DECLARE_DYNCREATE(CustomTab)
};
IMPLEMENT_DYNCREATE(CustomTab, CWVPRibbonTab)

// Copying a strip replaces the tabs by copies of the source's, of the same classes, in the same
// order, bound to the copying ribbon, with the source's selection and groups.
TEST(RibbonControlTabTest, CopyTakesTheSourcesTabs)
{
    Strip source;
    CustomTab* custom = new CustomTab;
    custom->SetBars(source.f.ribbon, source.f.ribbon);
    custom->SetCaption(L"Custom");
    custom->SetID(77);
    source.strip->InsertItem(1, custom);
    source.f.ribbon->SelectTab(2);

    Frame target;
    target.ribbon->AddTab(L"Old");
    CWVPRibbonControlTab* strip = target.ribbon->GetControlTab();
    strip->Copy(source.strip);
    target.Relayout();

    const char* captions[] = {"&Home", "Custom", "Insert", "View"};
    ASSERT_EQ(4, strip->GetItemCount());
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(captions[i]);
        CWVPRibbonTab* from = source.strip->GetTab(i);
        CWVPRibbonTab* tab = strip->GetTab(i);
        EXPECT_NE(from, tab);
        EXPECT_EQ(captions[i], Narrow(tab->GetRawCaption()));
        EXPECT_EQ(from->GetRuntimeClass(), tab->GetRuntimeClass());
        EXPECT_EQ(from->GetID(), tab->GetID());
        EXPECT_EQ(target.ribbon, tab->GetRibbonBar());
        EXPECT_EQ(static_cast<CWVPCommandBar*>(target.ribbon), tab->GetParentBar());
        EXPECT_EQ(from->GetGroups()->GetCount(), tab->GetGroups()->GetCount());
    }
    EXPECT_EQ(2, strip->GetCurSel());
    ASSERT_EQ(1, strip->GetTab(2)->GetGroups()->GetCount());
    CWVPRibbonGroup* shown = strip->GetTab(2)->GetGroups()->GetAt(0);
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_GT(shown->GetRect().Width(), 0);
    EXPECT_EQ(target.ribbon, shown->GetAt(0)->GetParent());
    EXPECT_EQ(4, source.strip->GetItemCount()) << "the source keeps its tabs";
}

// The strip saves its tabs as numbered sections; loading replaces the tabs with the saved ones;
// a section whose object is not a tab stops the load with the bad-class cause.
TEST(RibbonControlTabTest, TheTabsRoundTripThroughTheStripsState)
{
    Strip source;
    source.tabs[2]->SetContextColor(wvpRibbonTabContextColorGreen);
    source.tabs[2]->SetContextCaption(L"Picture");
    source.f.ribbon->SelectTab(1);
    const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        source.strip->DoPropExchange(&px);
    });

    Frame target;
    target.ribbon->AddTab(L"Old");
    CWVPRibbonControlTab* strip = target.ribbon->GetControlTab();
    EXPECT_EQ(-1, LoadArchiveBytes(bytes, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        strip->DoPropExchange(&px);
    }));
    target.Relayout();
    ASSERT_EQ(3, strip->GetItemCount());
    const char* captions[] = {"&Home", "Insert", "View"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(captions[i], Narrow(strip->GetTab(i)->GetRawCaption()));
        EXPECT_EQ(target.ribbon, strip->GetTab(i)->GetRibbonBar());
        EXPECT_EQ(1, strip->GetTab(i)->GetGroups()->GetCount());
    }
    EXPECT_EQ(int(wvpRibbonTabContextColorGreen), strip->GetTab(2)->GetContextColor());
    EXPECT_EQ("Picture", Narrow(strip->GetTab(2)->GetContextCaption()));
    EXPECT_EQ(1, strip->GetCurSel());
    EXPECT_TRUE(strip->GetTab(1)->GetGroups()->GetAt(0)->IsVisible());
    EXPECT_GT(strip->GetTab(1)->GetGroups()->GetAt(0)->GetRect().Width(), 0);

    // A stream whose first section holds a button where a tab belongs.
    const ArchiveBytes bad = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        CWVPBarStateEnumerator enumerator(&px, L"Tab");
        POSITION pos = enumerator.GetPosition(1, FALSE);
        CWVPPropExchangeSectionRef section(enumerator.GetNext(pos));
        CWVPControlButton button;
        CObject* object = &button;
        section->ExchangeObjectInstance(object, RUNTIME_CLASS(CObject));
    });
    EXPECT_EQ(int(CArchiveException::badClass), LoadArchiveBytes(bad, [&](CArchive& ar) {
                  CWVPPropExchangeArchive px(ar);
                  strip->DoPropExchange(&px);
              }));
    EXPECT_EQ(0, strip->GetItemCount());
}

// An accessibility client in another process reads the strip as a page tab list whose children
// are the tabs: roles, states (the selected tab selected and focused), places on the screen, names
// without mnemonic marks and hit tests that find each tab.
TEST(RibbonControlTabTest, AClientInAnotherProcessReadsTheTabs)
{
    ::CoInitialize(nullptr);
    {
        Strip s;
        s.f.ribbon->SelectTab(1);
        s.f.Relayout();
        DWORD exitCode = 0;
        const std::vector<std::string> lines =
            rwtest::RunAccessibleClient(s.f.ribbon->m_hWnd, WVP_ID_RIBBONCONTROLTAB, &exitCode, "control");
        ASSERT_EQ(0u, exitCode);

        auto line = [](LONG child, LONG role, LONG state, CRect rc, const char* name) {
            std::ostringstream out;
            out << "child " << child << " role " << role << " state " << state << " loc " << rc.left << " " << rc.top
                << " " << rc.Width() << " " << rc.Height() << " name " << name;
            return out.str();
        };
        auto tabRect = [&](int i) {
            CRect rc = s.tabs[i]->GetRect();
            ::MapWindowPoints(s.f.ribbon->m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
            return rc;
        };
        // The middle of the strip lies right of the tabs.
        ASSERT_LT(tabRect(2).right, s.ScreenRect().CenterPoint().x);
        const LONG tab = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
        const std::vector<std::string> expected = {
            "count 3",
            line(0, ROLE_SYSTEM_PAGETABLIST, STATE_SYSTEM_FOCUSABLE, s.ScreenRect(), ""),
            "hit 0 self",
            line(1, ROLE_SYSTEM_PAGETAB, tab, tabRect(0), "Home"),
            "hit 1 child 1",
            line(2, ROLE_SYSTEM_PAGETAB, tab | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED, tabRect(1), "Insert"),
            "hit 2 child 2",
            line(3, ROLE_SYSTEM_PAGETAB, tab, tabRect(2), "View"),
            "hit 3 child 3",
            "byid role " + std::to_string(ROLE_SYSTEM_PAGETABLIST) + " name ",
        };
        EXPECT_EQ(expected, lines);
    }
    ::CoUninitialize();
}

// The strip's own answers: ids out of range, hidden tabs and a hidden ribbon, the tabs' default
// action and selection by accessibility clients.
TEST(RibbonControlTabTest, AccessibleAnswersForTabsAndIdsOutOfRange)
{
    Strip s;
    IAccessible* face = static_cast<IAccessible*>(s.strip->GetInterface(&IID_IAccessible));
    ASSERT_NE(nullptr, face);
    VARIANT v;
    BSTR text = nullptr;
    for (LONG child : {-1L, 4L})
    {
        SCOPED_TRACE(child);
        EXPECT_EQ(E_INVALIDARG, face->get_accRole(rwtest::AccessibleChild(child), &v));
        EXPECT_EQ(E_INVALIDARG, face->get_accState(rwtest::AccessibleChild(child), &v));
        EXPECT_EQ(E_INVALIDARG, face->get_accName(rwtest::AccessibleChild(child), &text));
        EXPECT_EQ(E_INVALIDARG, face->accDoDefaultAction(rwtest::AccessibleChild(child)));
    }
    IDispatch* child = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_FALSE, face->get_accChild(rwtest::AccessibleChild(1), &child));
    EXPECT_EQ(nullptr, child);

    ASSERT_EQ(S_OK, face->get_accDefaultAction(rwtest::AccessibleChild(3), &text));
    EXPECT_EQ("Switch", Narrow(CString(text)));
    ::SysFreeString(text);
    EXPECT_EQ(S_OK, face->accDoDefaultAction(rwtest::AccessibleChild(3)));
    EXPECT_EQ(s.tabs[2], s.f.ribbon->GetSelectedTab());
    EXPECT_EQ(S_OK, face->accSelect(SELFLAG_TAKESELECTION, rwtest::AccessibleChild(2)));
    EXPECT_EQ(s.tabs[1], s.f.ribbon->GetSelectedTab());

    auto state = [&](LONG id) {
        VARIANT out;
        ::VariantInit(&out);
        return SUCCEEDED(face->get_accState(rwtest::AccessibleChild(id), &out)) ? V_I4(&out) : -1;
    };
    s.tabs[2]->SetVisible(FALSE);
    EXPECT_EQ(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_INVISIBLE, state(3));
    EXPECT_EQ(STATE_SYSTEM_FOCUSABLE, state(0));
    ::ShowWindow(s.f.ribbon->m_hWnd, SW_HIDE);
    EXPECT_EQ(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE, state(0));
    LONG x = 1, y = 1, w = 1, h = 1;
    ::ShowWindow(s.f.ribbon->m_hWnd, SW_SHOW);
    WVPSetHideFlag(s.strip, WVP_HIDE_HIDDEN, TRUE);
    EXPECT_EQ(S_OK, face->accLocation(&x, &y, &w, &h, rwtest::AccessibleChild(1)));
    EXPECT_EQ(0, w + h) << "a hidden strip has no place";
    VARIANT hit;
    const CRect rc = s.ScreenRect();
    WVPSetHideFlag(s.strip, WVP_HIDE_HIDDEN, FALSE);
    EXPECT_EQ(S_FALSE, face->accHitTest(rc.left + 2, rc.bottom + 40, &hit)) << "below the strip";
}

// Under the ribbon theme the strip is laid out by the tab paint manager that draws it: in a narrow
// ribbon the tabs shrink to fit, and no scroll arrow lies over a tab.
TEST(RibbonControlTabTest, TheThemeThatDrawsTheTabsLaysThemOut)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    {
        Frame f(900, 420);
        for (LPCWSTR caption : {L"&Home", L"&Insert", L"&View", L"Design", L"Layout", L"Format"})
            f.ribbon->AddTab(caption)->SetContextColor(caption[0] == L'&' ? 0 : wvpRibbonTabContextColorBlue);
        CWVPRibbonControlTab* strip = f.ribbon->GetControlTab();
        CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(f.ribbon->GetPaintManager());
        ASSERT_NE(nullptr, theme);
        EXPECT_EQ(theme->GetTabPaintManager(), strip->GetPaintManager());
        for (int width : {900, 316})
        {
            SCOPED_TRACE(width);
            f.Place(width, 420);
            const CRect rcStrip = strip->GetRect();
            ASSERT_FALSE(rcStrip.IsRectEmpty());
            for (int i = 0; i < strip->GetItemCount(); ++i)
            {
                const CRect rcTab = strip->GetTab(i)->GetRect();
                EXPECT_GT(rcTab.Width(), 0) << i;
                EXPECT_LE(rcStrip.left, rcTab.left) << i;
                EXPECT_GE(rcStrip.right, rcTab.right) << i;
                for (int b = 0; b < strip->GetNavigateButtonCount(); ++b)
                {
                    CRect overlap;
                    EXPECT_FALSE(overlap.IntersectRect(rcTab, strip->GetNavigateButton(b)->GetRect()))
                        << "tab " << i << " under button " << b;
                }
            }
        }
    }
    CWVPPaintManager::SetTheme(wvpThemeDefault);
}

// A ribbon whose quick access bar and system button answer for three more controls besides its
// own, and that records the controls it is told are removed.
class PartsRibbon : public CWVPRibbonBar
{
  public:
    BOOL IsQuickAccessButton(CWVPControl* pControl) const override
    {
        return pControl == customize || CWVPRibbonBar::IsQuickAccessButton(pControl);
    }
    BOOL IsQuickAccessControl(CWVPControl* pControl) const override
    {
        return pControl == quick || CWVPRibbonBar::IsQuickAccessControl(pControl);
    }
    BOOL IsSystemButton(CWVPControl* pControl) const override
    {
        return pControl == system || CWVPRibbonBar::IsSystemButton(pControl);
    }
    void OnOwnControlRemoved(CWVPControl* pControl) override
    {
        removed.push_back(pControl->GetID());
        CWVPRibbonBar::OnOwnControlRemoved(pControl);
    }
    CWVPControl* customize = nullptr;
    CWVPControl* quick = nullptr;
    CWVPControl* system = nullptr;
    std::vector<int> removed;
};

// The ribbon's collection keeps the quick access bar's own buttons, saves neither them nor the
// system button nor quick access commands, tells the ribbon of each control it lets go, and a copy
// takes only the controls that would be saved.
TEST(RibbonControlTabTest, TheRibbonsCollectionKeepsAndSavesItsParts)
{
    PartsRibbon* ribbon = new PartsRibbon;
    CWVPControls* controls = ribbon->GetControls();
    // The ribbon's own: the tab strip, the scroll buttons and the quick access bar's two buttons.
    const int own = controls->GetCount();
    ASSERT_EQ(5, own);
    auto add = [&](int id) {
        CWVPControl* control = controls->Add(new CWVPControlButton);
        control->SetID(id);
        return control;
    };
    ribbon->customize = add(1);
    ribbon->quick = add(2);
    ribbon->system = add(3);
    CWVPControl* help = add(4);
    struct Case
    {
        CWVPControl* control;
        BOOL kept;
        BOOL saved;
    } cases[] = {
        {ribbon->GetControlTab(), TRUE, FALSE},
        {ribbon->GetScrollButton(TRUE), TRUE, FALSE},
        {ribbon->GetScrollButton(FALSE), TRUE, FALSE},
        {ribbon->GetControls()->FindControlById(WVP_ID_RIBBONCUSTOMIZEQUICKACCESS), TRUE, FALSE},
        {ribbon->GetControls()->FindControlById(WVP_ID_RIBBONQUICKACCESSMORE), TRUE, FALSE},
        {ribbon->customize, TRUE, FALSE},
        {ribbon->quick, FALSE, FALSE},
        {ribbon->system, FALSE, FALSE},
        {help, FALSE, TRUE},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.control);
        SCOPED_TRACE(c.control->GetID());
        EXPECT_EQ(c.kept, controls->IsControlKept(c.control));
        EXPECT_EQ(c.saved, controls->ShouldSaveControl(c.control));
    }

    PartsRibbon* copy = new PartsRibbon;
    copy->GetControls()->Copy(controls, TRUE);
    ASSERT_EQ(own + 1, copy->GetControls()->GetCount());
    EXPECT_EQ(4, copy->GetControls()->GetAt(own)->GetID()) << "only the application's control is copied";
    EXPECT_NE(help, copy->GetControls()->GetAt(own));

    controls->RemoveAll();
    EXPECT_EQ((std::vector<int>{4, 3, 2}), ribbon->removed);
    ASSERT_EQ(own + 1, controls->GetCount());
    EXPECT_EQ(ribbon->customize, controls->GetAt(own));
    ribbon->InternalRelease();
    copy->InternalRelease();
}

// A tab's tooltip is its own text, else its caption; its icon comes from the bar's image manager
// at the size asked for, and a tab without image or a paint manager that hides icons has none.
TEST(RibbonControlTabTest, TooltipsAndIconsOfTheTabs)
{
    Strip s;
    s.tabs[1]->SetTooltip(L"Insert pictures and tables");
    EXPECT_EQ("&Home", Narrow(s.strip->GetItemTooltip(s.tabs[0])));
    EXPECT_EQ("Insert pictures and tables", Narrow(s.strip->GetItemTooltip(s.tabs[1])));

    // A red 16 x 16 icon under the command id 4321 (its top left pixel gives the mask colour).
    const UINT iconId = 4321;
    {
        DibCanvas red(16, 16, RGB(220, 0, 0));
        red.Set(0, 0, RGB(255, 255, 255));
        HDC screen = ::GetDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
        ::ReleaseDC(nullptr, screen);
        HDC memory = ::CreateCompatibleDC(red.dc());
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, 16, 16, red.dc(), 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        ASSERT_TRUE(s.f.manager->GetImageManager()->SetIconsFromBitmap(bitmap, &iconId, 1, 16, 16, 0, FALSE));
        ::DeleteObject(bitmap);
    }
    s.tabs[1]->SetImageIndex(int(iconId));
    s.tabs[2]->SetImageIndex(99);
    CWVPTabPaintManager* paintManager = s.strip->GetPaintManager();
    struct Case
    {
        CWVPRibbonTab* tab;
        BOOL showIcons;
        BOOL answer;
    } cases[] = {
        {s.tabs[1], TRUE, TRUE},
        {s.tabs[0], TRUE, FALSE},
        {s.tabs[2], TRUE, FALSE},
        {s.tabs[1], FALSE, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab->GetIndex() << " icons " << c.showIcons);
        paintManager->m_bShowIcons = c.showIcons;
        EXPECT_EQ(c.showIcons, s.strip->DrawIcon(nullptr, CPoint(0, 0), nullptr, FALSE, nullptr));
        DibCanvas canvas(40, 40);
        CDC* dc = CDC::FromHandle(canvas.dc());
        CSize size(16, 16);
        EXPECT_EQ(c.answer, s.strip->DrawIcon(dc, CPoint(10, 10), c.tab, TRUE, &size));
        ::GdiFlush();
        EXPECT_EQ(c.answer ? RGB(220, 0, 0) : RGB(255, 255, 255), canvas.At(18, 18));
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(8, 8)) << "nothing outside the icon's place";
    }
    paintManager->m_bShowIcons = TRUE;
}
