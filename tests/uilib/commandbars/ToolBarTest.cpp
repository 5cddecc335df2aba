// Tool bars: buttons and icons from TOOLBAR resources (broken ones included), the frame's dock
// rows laid out through the frame's layout, the chevron's popup, and the bars' saved places.
#include "ArchiveBytes.h"
#include "DibCanvas.h"
#include "ModalScript.h"
#include "RwTest.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ControlCustomizeItem.h"
#include "uilib/commandbars/DockBar.h"
#include "uilib/commandbars/DockContext.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/foundation/MonitorHelper.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace
{
const UINT IDR_GOOD = 3001;
const UINT IDR_SHORT = 3002;
const UINT IDR_NOBITMAP = 3003;

// The colour the bitmap generator gives cell n.
COLORREF CellColour(int n)
{
    return RGB(n * 40 + 40, 0x80, 255 - n * 40);
}

// The icon of the id as the image manager draws it, sampled at its centre; white when none.
COLORREF IconCentre(CWVPImageManager* images, UINT id)
{
    CWVPImageManagerIcon* icon = images->GetImage(id, 16);
    if (!icon)
        return RGB(255, 255, 255);
    DibCanvas canvas(16, 16);
    icon->GetNormalIcon().Draw(canvas.dc(), 0, 0, 16, 16, FALSE);
    return canvas.At(8, 8);
}

std::vector<int> Ids(CWVPControls* controls)
{
    std::vector<int> ids;
    for (int i = 0; controls && i < controls->GetCount(); ++i)
        if (!controls->GetAt(i)->IsTemporary())
            ids.push_back(controls->GetAt(i)->GetID());
    return ids;
}

std::vector<int> Ids(CWVPCommandBar* bar)
{
    std::vector<int> ids;
    for (int i = 0; i < bar->GetControlCount(); ++i)
        if (!bar->GetControl(i)->IsTemporary())
            ids.push_back(bar->GetControl(i)->GetID());
    return ids;
}
} // namespace

TEST(ToolBarTest, ResourcesGiveButtonsWithTheirIcons)
{
    const COLORREF none = RGB(255, 255, 255);
    struct Case
    {
        UINT resource;
        BOOL loaded;
        std::vector<int> ids;
        std::vector<COLORREF> icons;
        int groupStart; // index of the control that begins a group, -1 none
    } cases[] = {
        {IDR_GOOD, TRUE, {101, 102, 103}, {CellColour(0), CellColour(1), CellColour(2)}, 2},
        // The bitmap has two cells for four buttons: the first two get icons, nothing is read past it.
        {IDR_SHORT, TRUE, {201, 202, 203, 204}, {CellColour(0), CellColour(1), none, none}, -1},
        // No bitmap: the buttons stay, text only, and the load reports the missing bitmap.
        {IDR_NOBITMAP, FALSE, {301, 302}, {none, none}, -1},
        {4000, FALSE, {}, {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resource);
        CWVPImageManager* images = new CWVPImageManager();
        CWVPToolBar* bar = static_cast<CWVPToolBar*>(RUNTIME_CLASS(CWVPToolBar)->CreateObject());
        bar->SetImageManager(images);
        EXPECT_EQ(c.loaded, bar->LoadToolBar(c.resource));
        EXPECT_EQ(c.ids, Ids(bar));
        for (size_t i = 0; i < c.ids.size(); ++i)
        {
            EXPECT_EQ(c.icons[i], IconCentre(images, UINT(c.ids[i]))) << "button " << c.ids[i];
            EXPECT_EQ(int(i) == c.groupStart, bar->GetControl(int(i))->GetBeginGroup());
        }
        bar->InternalRelease();
    }
}

namespace
{
// A frame with a client pane and a command-bar manager with its dock bars.
struct DockedFrame
{
    explicit DockedFrame(int width = 480, int height = 320, DWORD style = WS_OVERLAPPEDWINDOW)
    {
        frame = new CFrameWnd();
        frame->Create(nullptr, L"frame", style, CRect(60, 60, 60 + width, 60 + height));
        pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST);
        EXPECT_TRUE(manager.Create(frame));
        frame->ShowWindow(SW_SHOWNOACTIVATE);
    }
    ~DockedFrame()
    {
        manager.SetSite(nullptr);
        frame->DestroyWindow();
    }
    CWVPToolBar* Add(LPCWSTR title, UINT resource)
    {
        CWVPToolBar* bar = manager.AddToolBar(title, resource);
        EXPECT_TRUE(bar != nullptr);
        bar->LoadToolBar(resource);
        return bar;
    }
    void Layout()
    {
        frame->RecalcLayout();
    }
    // A window's rectangle in the frame's client coordinates.
    CRect InFrame(CWnd* wnd) const
    {
        CRect rc;
        wnd->GetWindowRect(&rc);
        frame->ScreenToClient(&rc);
        return rc;
    }
    CFrameWnd* frame;
    CWnd pane;
    CWVPCommandBarManager manager;
};

std::vector<int> HiddenIds(CWVPCommandBar* bar)
{
    std::vector<int> ids;
    for (int i = 0; i < bar->GetControlCount(); ++i)
        if (bar->GetControl(i)->GetHideFlags() == WVP_HIDE_WRAP)
            ids.push_back(bar->GetControl(i)->GetID());
    return ids;
}
} // namespace

TEST(ToolBarTest, DockRowsTakeTheirSpaceFromTheClientArea)
{
    DockedFrame host;
    CWVPToolBar* first = host.Add(L"First", IDR_GOOD);
    CWVPToolBar* second = host.Add(L"Second", IDR_SHORT);
    CWVPToolBar* side = host.Add(L"Side", IDR_GOOD);
    ASSERT_TRUE(side->SetPosition(wvpBarLeft));
    host.Layout();

    const CRect top = host.InFrame(host.manager.GetDockBar(wvpBarTop));
    const CRect left = host.InFrame(host.manager.GetDockBar(wvpBarLeft));
    const CRect rcFirst = host.InFrame(first), rcSecond = host.InFrame(second), rcSide = host.InFrame(side);
    // One row at the top, the second bar beside the first (it fits there), one bar on the left
    // below it; the pane gets the rest.
    EXPECT_GT(rcFirst.Height(), 16);
    EXPECT_EQ(0, rcFirst.top);
    EXPECT_EQ(0, rcSecond.top);
    EXPECT_EQ(rcFirst.right, rcSecond.left);
    EXPECT_EQ(rcFirst.bottom, top.bottom);
    EXPECT_EQ(top.bottom, left.top);
    EXPECT_EQ(left.left, rcSide.left);
    EXPECT_GT(rcSide.Height(), rcSide.Width());
    const CRect pane = host.InFrame(&host.pane);
    EXPECT_EQ(top.bottom, pane.top);
    EXPECT_EQ(left.right, pane.left);
    EXPECT_EQ(wvpBarTop, second->GetPosition());
    EXPECT_EQ(wvpBarLeft, side->GetPosition());
    // The dock bar paints its background in the bars' face colour.
    DibCanvas canvas(top.Width(), top.Height(), RGB(1, 2, 3));
    ::SendMessageW(host.manager.GetDockBar(wvpBarTop)->GetSafeHwnd(), WM_PRINTCLIENT, WPARAM(canvas.dc()), PRF_CLIENT);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), canvas.At(top.Width() - 2, top.Height() - 2));

    // A hidden bar gives its room back: the row stays for the first, and goes with it.
    second->SetVisible(FALSE);
    host.Layout();
    EXPECT_EQ(rcFirst.bottom, host.InFrame(&host.pane).top);
    first->SetVisible(FALSE);
    host.Layout();
    EXPECT_EQ(0, host.InFrame(&host.pane).top);
}

// A bar added and laid out leaves the bars docked before it as they were painted: the dock bar
// repaints its own ground, and each bar only when it moved. A dock bar that invalidated its ground
// before the layout resized it had every docked bar repainted (the window system hands a window's
// update region to its children as it moves it), so adding bars took time growing with their
// square. A bar dropped into a row of its own grows the dock bar; one dropped after the first row's
// bars leaves it as it was.
TEST(ToolBarTest, ABarAddedRepaintsNoBarDockedBeforeIt)
{
    DockedFrame host(900, 400);
    std::vector<CWVPToolBar*> bars;
    for (int i = 0; i < 4; ++i)
        bars.push_back(host.Add(L"Bar", IDR_SHORT));
    host.Layout();
    CWVPDockBar* top = host.manager.GetDockBar(wvpBarTop);
    const struct
    {
        const char* where;
        bool besideTheFirst;
    } cases[] = {{"a row of its own", false}, {"beside the first row's bars", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        ::RedrawWindow(host.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        for (CWVPToolBar* bar : bars)
            ASSERT_FALSE(::GetUpdateRect(bar->m_hWnd, nullptr, FALSE));
        CWVPToolBar* added = host.Add(L"Added", IDR_SHORT);
        // Dropped after the last bar of the first row, or below the last row (the program's own
        // docking puts it beside the bars before it, where it fits).
        CRect first;
        bars[0]->GetWindowRect(&first);
        for (CWVPToolBar* bar : bars)
        {
            CRect rc;
            bar->GetWindowRect(&rc);
            if (rc.top == first.top && rc.right > first.right)
                first.right = rc.right;
        }
        CRect dock;
        top->GetWindowRect(&dock);
        CRect drop;
        added->GetWindowRect(&drop);
        if (c.besideTheFirst)
            drop.OffsetRect(first.right + 40 - drop.left, first.top - drop.top);
        else
            drop.OffsetRect(first.left - drop.left, dock.bottom + 2 - drop.top);
        top->DockCommandBar(added, &drop);
        host.Layout();
        EXPECT_EQ(c.besideTheFirst ? host.InFrame(bars[0]).top : host.InFrame(bars.back()).bottom,
                  host.InFrame(added).top);
        for (size_t i = 0; i < bars.size(); ++i)
        {
            CRect update;
            EXPECT_FALSE(::GetUpdateRect(bars[i]->m_hWnd, &update, FALSE))
                << "bar " << i << " to repaint at " << update.left << "," << update.top << " " << update.Width() << "x"
                << update.Height();
        }
        CRect update;
        EXPECT_TRUE(::GetUpdateRect(added->m_hWnd, &update, FALSE) || ::GetUpdateRect(top->m_hWnd, &update, FALSE))
            << "the added bar or its ground to paint";
        bars.push_back(added);
    }
}

TEST(ToolBarTest, ChevronPopupListsExactlyTheHiddenControls)
{
    // A frame without a caption can be made narrower than the bar: two thirds of its width.
    DockedFrame host(480, 200, WS_POPUP);
    CWVPToolBar* bar = host.Add(L"Short", IDR_SHORT);
    host.Layout();
    ASSERT_TRUE(HiddenIds(bar).empty());
    const int natural = host.InFrame(bar).Width();
    host.frame->MoveWindow(60, 60, natural * 2 / 3, 200);
    host.Layout();

    const std::vector<int> hidden = HiddenIds(bar);
    ASSERT_FALSE(hidden.empty());
    ASSERT_LT(hidden.size(), size_t(4));
    CWVPToolBar::CControlButtonExpand* expand = bar->GetExpandButton();
    ASSERT_TRUE(expand != nullptr);
    EXPECT_TRUE(expand->IsVisible());
    EXPECT_TRUE(expand->HasHiddenControls());
    // The chevron sits at the bar's far end, after the last control that fits.
    CRect rcClient;
    bar->GetClientRect(&rcClient);
    EXPECT_LE(expand->GetRect().right, rcClient.right);

    ASSERT_TRUE(expand->OnSetPopup(TRUE));
    CWVPCommandBar* popup = expand->GetCommandBar();
    ASSERT_TRUE(popup != nullptr);
    EXPECT_EQ(hidden, Ids(popup));
    EXPECT_TRUE(::IsWindowVisible(popup->GetSafeHwnd()));
    expand->OnSetPopup(FALSE);
    WVPMouseManager()->CloseTrackedBars();
}

// Rectangles and points in a failure's message as their coordinates.
static void PrintTo(const CRect& rc, std::ostream* out)
{
    *out << "(" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom << ")";
}

static std::ostream& operator<<(std::ostream& out, const CRect& rc)
{
    PrintTo(rc, &out);
    return out;
}

static void PrintTo(const CPoint& pt, std::ostream* out)
{
    *out << "(" << pt.x << "," << pt.y << ")";
}

TEST(ToolBarTest, SavedPlacesComeBackAndOffScreenBarsReturnToTheWorkArea)
{
    struct Case
    {
        CPoint floatingAt;
        BOOL offScreen;
    } cases[] = {{{200, 150}, FALSE}, {{5000, 4000}, TRUE}, {{-3000, 100}, TRUE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.floatingAt.x);
        DockedFrame host;
        CWVPToolBar* first = host.Add(L"First", IDR_GOOD);
        CWVPToolBar* second = host.Add(L"Second", IDR_SHORT);
        CWVPToolBar* third = host.Add(L"Third", IDR_NOBITMAP);
        ASSERT_TRUE(second->SetPosition(wvpBarBottom));
        ASSERT_TRUE(third->SetPosition(wvpBarFloating));
        const CSize floatingSize = third->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
        third->MoveWindow(CRect(c.floatingAt, floatingSize));
        host.Layout();
        const CRect savedFirst = host.InFrame(first), savedSecond = host.InFrame(second);

        const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            host.manager.SaveBarState(&px);
        });

        // Everything moves somewhere else, then the saved state comes back.
        first->SetPosition(wvpBarRight);
        second->SetVisible(FALSE);
        third->SetPosition(wvpBarLeft);
        host.Layout();
        BOOL loaded = FALSE;
        EXPECT_EQ(-1, LoadArchiveBytes(bytes, [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            loaded = host.manager.LoadBarState(&px);
        }));
        EXPECT_TRUE(loaded);
        host.Layout();

        EXPECT_EQ(wvpBarTop, first->GetPosition());
        EXPECT_EQ(wvpBarBottom, second->GetPosition());
        EXPECT_EQ(wvpBarFloating, third->GetPosition());
        EXPECT_TRUE(second->IsVisible());
        EXPECT_EQ(savedFirst, host.InFrame(first));
        EXPECT_EQ(savedSecond, host.InFrame(second));
        CRect rcThird;
        third->GetWindowRect(&rcThird);
        EXPECT_EQ(floatingSize, rcThird.Size());
        if (!c.offScreen)
            EXPECT_EQ(c.floatingAt, rcThird.TopLeft());
        else
        {
            // Inside the work area of the monitor nearest the saved corner.
            const CRect work = WVPMonitorHelper().GetWorkAreaNearestPoint(c.floatingAt);
            CRect inside;
            inside.IntersectRect(&rcThird, &work);
            EXPECT_EQ(rcThird, inside) << "work area " << work;
        }
    }
}

namespace
{
ArchiveBytes SaveLayout(DockedFrame& host)
{
    return StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        host.manager.SaveBarState(&px);
    });
}

// The load's cause (-1: no archive exception) and what it answered.
int LoadLayout(DockedFrame& host, const ArchiveBytes& bytes, BOOL* loaded)
{
    *loaded = FALSE;
    return LoadArchiveBytes(bytes, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        *loaded = host.manager.LoadBarState(&px);
    });
}
} // namespace

// A layout saved by a program that had no "Gamma" bar yet: the saved bars take their places, and
// Gamma stays in view where the program docked it, in the dock bar's rows and over no other bar.
TEST(ToolBarTest, ABarTheSavedLayoutDoesNotNameKeepsItsOwnPlace)
{
    ArchiveBytes bytes;
    {
        DockedFrame older;
        older.Add(L"Alpha", IDR_GOOD);
        CWVPToolBar* beta = older.Add(L"Beta", IDR_SHORT);
        older.Layout();
        ASSERT_TRUE(beta->SetPosition(wvpBarBottom));
        older.Layout();
        bytes = SaveLayout(older);
    }
    DockedFrame host;
    CWVPToolBar* alpha = host.Add(L"Alpha", IDR_GOOD);
    CWVPToolBar* beta = host.Add(L"Beta", IDR_SHORT);
    CWVPToolBar* gamma = host.Add(L"Gamma", IDR_NOBITMAP);
    host.Layout();
    BOOL loaded = FALSE;
    ASSERT_EQ(-1, LoadLayout(host, bytes, &loaded));
    ASSERT_TRUE(loaded);
    host.Layout();
    EXPECT_EQ(wvpBarTop, alpha->GetPosition());
    EXPECT_EQ(wvpBarBottom, beta->GetPosition());
    EXPECT_EQ(wvpBarTop, gamma->GetPosition());
    CWVPDockBar* top = host.manager.GetDockBar(wvpBarTop);
    EXPECT_GT(top->FindBar(gamma), top->FindBar(alpha));
    EXPECT_TRUE(gamma->IsVisible());
    const CRect rcGamma = host.InFrame(gamma);
    EXPECT_FALSE(rcGamma.IsRectEmpty());
    for (CWVPToolBar* other : {alpha, beta})
    {
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(&rcGamma, host.InFrame(other))) << CStringA(other->GetTitle()).GetString();
    }
}

// Every prefix of a saved layout fails (the archive exception or FALSE) and leaves every bar where
// it was: nothing is placed before the whole layout is read.
TEST(ToolBarTest, ACutLayoutMovesNoBar)
{
    DockedFrame host;
    CWVPToolBar* bars[] = {host.Add(L"First", IDR_GOOD), host.Add(L"Second", IDR_SHORT),
                           host.Add(L"Third", IDR_NOBITMAP)};
    host.Layout();
    ASSERT_TRUE(bars[0]->SetPosition(wvpBarLeft));
    ASSERT_TRUE(bars[2]->SetPosition(wvpBarFloating));
    host.Layout();
    const ArchiveBytes bytes = SaveLayout(host);
    // The bars elsewhere: the place any load would change.
    ASSERT_TRUE(bars[0]->SetPosition(wvpBarBottom));
    ASSERT_TRUE(bars[2]->SetPosition(wvpBarRight));
    bars[1]->SetVisible(FALSE);
    host.Layout();
    struct Place
    {
        int position;
        BOOL visible;
        CRect rc, rcLastDocked;
        bool operator==(const Place& o) const
        {
            return position == o.position && visible == o.visible && rc == o.rc && rcLastDocked == o.rcLastDocked;
        }
    };
    auto places = [&] {
        std::vector<Place> all;
        for (CWVPToolBar* bar : bars)
            all.push_back(
                {bar->GetPosition(), bar->IsVisible(), host.InFrame(bar), bar->GetDockContext()->m_rcLastDocked});
        return all;
    };
    const std::vector<Place> before = places();
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        BOOL loaded = FALSE;
        const int cause = LoadLayout(host, ArchiveBytes(bytes.begin(), bytes.begin() + length), &loaded);
        ASSERT_TRUE(cause != -1 || !loaded) << length;
        host.Layout();
        ASSERT_TRUE(before == places()) << "a prefix of " << length << " of " << bytes.size() << " bytes moved a bar";
    }
    BOOL loaded = FALSE;
    EXPECT_EQ(-1, LoadLayout(host, bytes, &loaded));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(wvpBarLeft, bars[0]->GetPosition());
    EXPECT_EQ(wvpBarFloating, bars[2]->GetPosition());
}

TEST(ToolBarTest, DockingToggleFloatsAtTheDockedPlaceAndDocksBack)
{
    DockedFrame host;
    host.Add(L"First", IDR_GOOD);
    CWVPToolBar* bar = host.Add(L"Second", IDR_SHORT);
    host.Layout();
    CRect docked;
    bar->GetWindowRect(&docked);

    // A bar that never floated floats where it was docked, on the screen.
    ASSERT_TRUE(bar->GetDockContext()->ToggleDocking());
    host.Layout();
    EXPECT_EQ(wvpBarFloating, bar->GetPosition());
    CRect floating;
    bar->GetWindowRect(&floating);
    EXPECT_EQ(docked.TopLeft(), floating.TopLeft());

    // Toggled again it docks back into its row at the top.
    ASSERT_TRUE(bar->GetDockContext()->ToggleDocking());
    host.Layout();
    EXPECT_EQ(wvpBarTop, bar->GetPosition());
    CRect again;
    bar->GetWindowRect(&again);
    EXPECT_EQ(docked, again);

    // Without the float flag a docked bar stays docked.
    bar->SetFlags(bar->GetFlags() & ~WVP_BARFLAG_FLOATING);
    EXPECT_FALSE(bar->GetDockContext()->ToggleDocking());
    EXPECT_EQ(wvpBarTop, bar->GetPosition());
}

namespace
{
// The message box's text (its static has the id 0xFFFF), and a press of one of its buttons.
CString MessageBoxText(HWND box)
{
    WCHAR text[256] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 256);
    return text;
}

rwtest::ModalStep Answer(int button, CString* text)
{
    return [=](HWND box) {
        *text = MessageBoxText(box);
        ::SendMessageW(::GetDlgItem(box, button), BM_CLICK, 0, 0);
    };
}

// A tool bar with the buttons, and original controls of the buttons the program builds.
CWVPToolBar* MakeBar(std::vector<UINT> buttons, std::vector<UINT> originals)
{
    auto* bar = static_cast<CWVPToolBar*>(RUNTIME_CLASS(CWVPToolBar)->CreateObject());
    bar->SetTitle(L"Tools");
    bar->SetButtons(originals.data(), int(originals.size()));
    bar->GetControls()->CreateOriginalControls();
    bar->SetButtons(buttons.data(), int(buttons.size()));
    return bar;
}
} // namespace

// Resetting a changed bar asks first, with the bar's title in the question; Cancel keeps the
// user's buttons, OK brings the loaded ones back.
TEST(ToolBarTest, ResetAsksWithTheTitleAndCancelKeepsTheChanges)
{
    DockedFrame host;
    CWVPToolBar* bar = host.Add(L"Tools", IDR_GOOD);
    const std::vector<int> loaded = Ids(bar);
    bar->GetControls()->Remove(bar->GetControl(0));
    const std::vector<int> changed = Ids(bar);
    ASSERT_NE(loaded, changed);

    struct Case
    {
        int button;
        std::vector<int> after;
    };
    for (const Case& c : {Case{IDCANCEL, changed}, Case{IDOK, loaded}})
    {
        CString text;
        rwtest::RunModalScript(
            [&] {
                bar->Reset(TRUE);
                return INT_PTR(0);
            },
            {Answer(c.button, &text)});
        EXPECT_EQ(CString(L"Reset the changes made to the 'Tools' toolbar?"), text);
        EXPECT_EQ(c.after, Ids(bar)) << c.button;
    }
}

// A bar loaded from saved state meets the bar as the program builds it now. Where the program
// changed the bar and the user had customised it, the user is asked (Yes keeps the current bar,
// No takes the saved one); otherwise the saved bar is taken when the program did not change it,
// and kept out when it did. The current originals stay in every case.
TEST(ToolBarTest, MergingASavedBarAsksOnlyWhenBothSidesChanged)
{
    const std::vector<UINT> now = {101, 102, 103};
    const std::vector<UINT> before = {101, 102};
    struct Case
    {
        const char* name;
        std::vector<UINT> savedButtons, savedOriginals;
        BOOL silent;
        int answer; // 0: no question expected
        std::vector<int> after;
    };
    const Case cases[] = {
        {"customised, program changed, Yes", {102}, before, FALSE, IDYES, {101, 102, 103}},
        {"customised, program changed, No", {102}, before, FALSE, IDNO, {102}},
        {"customised, program changed, silent", {102}, before, TRUE, 0, {101, 102, 103}},
        {"not customised, program changed", before, before, FALSE, 0, {101, 102, 103}},
        {"customised, program unchanged", {103, 101}, now, FALSE, 0, {103, 101}},
    };
    for (const Case& c : cases)
    {
        CWVPToolBar* current = MakeBar(now, now);
        CWVPToolBar* saved = MakeBar(c.savedButtons, c.savedOriginals);
        CString text;
        std::vector<rwtest::ModalStep> steps;
        if (c.answer)
            steps.push_back(Answer(c.answer, &text));
        rwtest::RunModalScript(
            [&] {
                current->MergeLoadedState(saved, c.silent);
                return INT_PTR(0);
            },
            steps);
        if (c.answer)
            EXPECT_EQ(CString(L"The 'Tools' toolbar has changed since it was saved. Keep the current one?"), text)
                << c.name;
        EXPECT_EQ(c.after, Ids(current)) << c.name;
        EXPECT_EQ(std::vector<int>(now.begin(), now.end()), Ids(current->GetControls()->GetOriginalControls()))
            << c.name;
        saved->InternalRelease();
        current->InternalRelease();
    }
}

namespace
{
struct MenuItem
{
    CString caption;
    int checked;
    bool operator==(const MenuItem& other) const
    {
        return caption == other.caption && checked == other.checked;
    }
};

std::vector<MenuItem> Items(CWVPCommandBar* popup)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < popup->GetControlCount(); ++i)
        items.push_back({popup->GetControl(i)->GetCaption(), popup->GetControl(i)->GetChecked()});
    return items;
}

void PrintTo(const MenuItem& item, std::ostream* os)
{
    *os << CStringA(item.caption).GetString() << ":" << item.checked;
}
} // namespace

// The bars' context menu lists every tool bar with a check while it shows; choosing an item shows
// or hides that bar.
TEST(ToolBarTest, ContextMenuListsTheBarsWithTheirShownState)
{
    DockedFrame host;
    host.Add(L"First", IDR_GOOD);
    CWVPToolBar* second = host.Add(L"Second", IDR_SHORT);
    second->SetVisible(FALSE);
    host.Layout();

    CWVPPopupBar* menu = host.manager.CreateContextMenu();
    EXPECT_EQ((std::vector<MenuItem>{{L"First", 1}, {L"Second", 0}}), Items(menu));
    menu->GetControl(1)->OnExecute();
    EXPECT_TRUE(::IsWindowVisible(second->m_hWnd));
    menu->InternalRelease();

    menu = host.manager.CreateContextMenu();
    EXPECT_EQ((std::vector<MenuItem>{{L"First", 1}, {L"Second", 1}}), Items(menu));
    menu->InternalRelease();
}

// The chevron's customize popup has a check item per button of the bar and the reset item: an item
// hides or shows its button, the reset (after its question) shows them all again.
TEST(ToolBarTest, CustomizePopupHidesButtonsAndResetsTheBar)
{
    DockedFrame host;
    CWVPToolBar* bar = host.Add(L"Tools", IDR_GOOD);
    host.Layout();
    auto fill = [&] {
        CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(&host.manager);
        host.manager.FillCustomizePopup(bar, popup);
        return popup;
    };
    CWVPPopupBar* popup = fill();
    const std::vector<MenuItem> all = {{L"Open", 1}, {L"Save", 1}, {L"Print", 1}, {L"&Reset Toolbar", 0}};
    EXPECT_EQ(all, Items(popup));
    popup->GetControl(1)->OnExecute();
    popup->InternalRelease();
    EXPECT_FALSE(bar->GetControl(1)->IsVisible());

    popup = fill();
    EXPECT_EQ((std::vector<MenuItem>{{L"Open", 1}, {L"Save", 0}, {L"Print", 1}, {L"&Reset Toolbar", 0}}), Items(popup));
    CString text;
    rwtest::RunModalScript(
        [&] {
            popup->GetControl(3)->OnExecute();
            return INT_PTR(0);
        },
        {Answer(IDOK, &text)});
    popup->InternalRelease();
    EXPECT_TRUE(bar->GetControl(1)->IsVisible());
    popup = fill();
    EXPECT_EQ(all, Items(popup));
    popup->InternalRelease();
}

namespace
{
// A layout of one bar that floats at the given window rectangle, as a damaged or foreign state
// may hold it.
ArchiveBytes FloatingLayout(UINT id, const CRect& rcWindow)
{
    return StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        long version = 1, count = 1, barId = long(id), position = wvpBarFloating, lastDock = wvpBarTop;
        BOOL visible = TRUE;
        CRect window = rcWindow, docked(0, 0, 0, 0);
        WVPExchangeLong(&px, L"Version", version);
        WVPExchangeLong(&px, L"Count", count);
        WVPExchangeLong(&px, L"BarID", barId);
        WVPExchangeLong(&px, L"Position", position);
        WVPExchangeBool(&px, L"Visible", visible, TRUE);
        WVPExchangeRect(&px, L"WindowRect", window, CRect(0, 0, 0, 0));
        WVPExchangeRect(&px, L"DockedRect", docked, CRect(0, 0, 0, 0));
        WVPExchangeLong(&px, L"LastDock", lastDock);
        for (int side = 0; side < 4; ++side)
        {
            long entries = 0;
            WVPExchangeLong(&px, L"RowEntries", entries);
        }
    });
}

// Whether the rectangle lies wholly inside the work area of the monitor nearest to it.
bool InsideAWorkArea(const CRect& rc)
{
    const CRect work = WVPMonitorHelper().GetWorkAreaOfRect(rc);
    CRect inside;
    return inside.IntersectRect(&rc, &work) && inside == rc;
}

// The program's buttons of a floating bar that show: not hidden, and inside its window.
int ShownControls(CWVPToolBar* bar)
{
    CRect client;
    bar->GetClientRect(&client);
    int shown = 0;
    for (int id : Ids(bar))
    {
        CWVPControl* control = bar->GetControls()->FindControlById(id);
        CRect rc = control->GetRect(), inside;
        if (id > 0 && !control->GetHideFlags() && !rc.IsRectEmpty() && inside.IntersectRect(&rc, &client) &&
            inside == rc)
            ++shown;
    }
    return shown;
}
} // namespace

// A floating place that no screen can hold (corners at the ends of the coordinate range, empty or
// turned-over rectangles): the bar floats at the size its layout gives, wholly on a monitor.
TEST(ToolBarTest, FloatingPlacesBeyondTheCoordinateRangeComeOnScreen)
{
    const int low = INT_MIN, high = INT_MAX;
    struct Case
    {
        const char* name;
        CRect rc;
    };
    const Case cases[] = {
        {"left at 0x80000000", CRect(low, 100, low + 120, 140)},
        {"top at 0x80000000", CRect(100, low, 220, low + 40)},
        {"both at 0x80000000", CRect(low, low, low + 120, low + 40)},
        {"spanning the whole range", CRect(low, low, high, high)},
        {"at the far end", CRect(high - 10, high - 10, high, high)},
        {"width beyond the range", CRect(-20, 50, high, 90)},
        {"empty", CRect(300, 200, 300, 200)},
        {"turned over", CRect(400, 300, 200, 100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DockedFrame host;
        CWVPToolBar* bar = host.Add(L"Floating", IDR_GOOD);
        host.Layout();
        BOOL loaded = FALSE;
        const int cause = LoadLayout(host, FloatingLayout(IDR_GOOD, c.rc), &loaded);
        if (cause != -1 || !loaded)
        {
            EXPECT_EQ(wvpBarTop, bar->GetPosition()) << "a refused layout moved the bar";
            continue;
        }
        ASSERT_EQ(wvpBarFloating, bar->GetPosition());
        CRect rc;
        bar->GetWindowRect(&rc);
        EXPECT_FALSE(rc.IsRectEmpty());
        EXPECT_TRUE(InsideAWorkArea(rc)) << rc.left << "," << rc.top << " " << rc.Width() << "x" << rc.Height();
        EXPECT_EQ(3, ShownControls(bar));
    }
}

// Bars floated by the program: each laid out to show its caption and its buttons, none on
// another, whether it was docked before or never shown.
TEST(ToolBarTest, FloatedBarsFitTheirCaptionAndKeepClearOfEachOther)
{
    DockedFrame host;
    CWVPToolBar* docked[] = {host.Add(L"First", IDR_GOOD), host.Add(L"Second", IDR_SHORT)};
    host.Layout();
    // A bar of one button with a long title, and one never shown before it floats.
    CWVPToolBar* narrow = host.Add(L"Conversion presets and profiles", IDR_SHORT);
    const UINT one[] = {201};
    narrow->SetButtons(one, 1);
    auto* unshown = static_cast<CWVPToolBar*>(RUNTIME_CLASS(CWVPToolBar)->CreateObject());
    unshown->SetTitle(L"Unshown");
    unshown->SetBarID(3010);
    unshown->SetButtons(one, 1);
    host.manager.AddCommandBar(unshown);
    unshown->SetVisible(TRUE);

    std::vector<CWVPToolBar*> floated;
    for (CWVPToolBar* bar : {docked[0], docked[1], narrow, unshown})
    {
        ASSERT_TRUE(host.manager.FloatCommandBar(bar));
        floated.push_back(bar);
    }
    host.Layout();
    CClientDC dc(nullptr);
    for (size_t i = 0; i < floated.size(); ++i)
    {
        CWVPToolBar* bar = floated[i];
        SCOPED_TRACE(CStringA(bar->GetTitle()).GetString());
        ASSERT_TRUE(::IsWindowVisible(bar->m_hWnd));
        CRect rc;
        bar->GetWindowRect(&rc);
        EXPECT_TRUE(InsideAWorkArea(rc));
        EXPECT_GT(ShownControls(bar), 0);
        CWVPFontDC font(&dc, &bar->GetPaintManager()->m_fontSmallCaption);
        EXPECT_GT(rc.Width(), dc.GetTextExtent(bar->GetTitle()).cx) << "the caption is cut";
        for (size_t j = 0; j < i; ++j)
        {
            CRect other, overlap;
            floated[j]->GetWindowRect(&other);
            EXPECT_FALSE(overlap.IntersectRect(&rc, &other))
                << "lies on " << CStringA(floated[j]->GetTitle()).GetString();
        }
    }
}

namespace
{
// The bars of a frame as the layout left them: each dock bar's rows (titles, "|" between rows)
// and every shown bar's rectangle in the frame (a floating one's size), in the order given.
std::string DescribeLayout(DockedFrame& host, const std::vector<CWVPToolBar*>& bars)
{
    std::string text;
    const char* sides[] = {"top", "bottom", "left", "right"};
    for (int side = wvpBarTop; side <= wvpBarRight; ++side)
    {
        CWVPDockBar* dock = host.manager.GetDockBar(side);
        text += std::string(sides[side]) + ":";
        for (int i = 1; i < dock->GetCount(); ++i)
            text += dock->GetAt(i) ? " " + std::string(CStringA(dock->GetAt(i)->GetTitle())) : std::string(" |");
        text += "\n";
    }
    for (CWVPToolBar* bar : bars)
    {
        text += std::string(CStringA(bar->GetTitle())) + " ";
        if (!bar->IsVisible())
            text += "hidden\n";
        else if (bar->IsFloating())
        {
            CRect rc;
            bar->GetWindowRect(&rc);
            text += "floating " + std::to_string(rc.Width()) + "x" + std::to_string(rc.Height()) + "\n";
        }
        else
        {
            const CRect rc = host.InFrame(bar);
            text += std::to_string(rc.left) + "," + std::to_string(rc.top) + " " + std::to_string(rc.Width()) + "x" +
                    std::to_string(rc.Height()) + "\n";
        }
    }
    return text;
}

// Eight bars added one after another to a narrow frame, then some moved into shared rows (one
// row too long for the frame), one to the left, one floated and one hidden, as a user arranges them.
const int kNarrowFrame = 360;

std::vector<CWVPToolBar*> ArrangeBars(DockedFrame& host)
{
    const struct
    {
        LPCWSTR title;
        UINT resource;
    } made[] = {{L"A", IDR_GOOD},  {L"B", IDR_SHORT}, {L"C", IDR_NOBITMAP}, {L"D", IDR_GOOD},
                {L"E", IDR_SHORT}, {L"F", IDR_GOOD},  {L"G", IDR_NOBITMAP}, {L"H", IDR_SHORT}};
    std::vector<CWVPToolBar*> bars;
    UINT id = 3100;
    for (const auto& m : made)
    {
        CWVPToolBar* bar = host.Add(m.title, m.resource);
        bar->SetBarID(id++);
        // Captions beside the icons, so that every bar's width rests on text measures.
        for (int i = 0; i < bar->GetControlCount(); ++i)
            bar->GetControl(i)->SetStyle(wvpButtonIconAndCaption);
        bars.push_back(bar);
    }
    return bars;
}

void MoveBars(DockedFrame& host, const std::vector<CWVPToolBar*>& bars)
{
    host.Layout();
    CWVPDockBar* top = host.manager.GetDockBar(wvpBarTop);
    // Dropped into the row of the bar named, at that many pixels from the dock bar's left.
    const struct
    {
        int bar, into, x;
    } drops[] = {{1, 0, 150}, {3, 2, 120}, {4, 2, 260}, {7, 2, 300}, {0, 2, 200}};
    for (const auto& d : drops)
    {
        CRect row;
        bars[d.into]->GetWindowRect(&row);
        CRect dock;
        top->GetWindowRect(&dock);
        CRect size;
        bars[d.bar]->GetWindowRect(&size);
        const CRect drop(CPoint(dock.left + d.x, row.top), size.Size());
        ASSERT_TRUE(host.manager.DockCommandBar(bars[d.bar], &drop, top));
        host.Layout();
    }
    ASSERT_TRUE(bars[5]->SetPosition(wvpBarLeft));
    ASSERT_TRUE(bars[6]->SetPosition(wvpBarFloating));
    bars[3]->SetVisible(FALSE);
    host.Layout();
}
} // namespace

// Bars added in a batch, arranged and then restored into a fresh frame take the rows and places
// they always took: the rows, each bar's rectangle, the squeezed row, the floating bar's size.
TEST(ToolBarTest, BarsAddedArrangedAndRestoredKeepTheirRowsAndPlaces)
{
    // The bars added share rows where they fit (A, B and C the first): every drop into C's row
    // lands in the first, which takes them all, A, C and E squeezed.
    const std::string arranged = "top: A H E D B C |\n"
                                 "bottom:\n"
                                 "left: F |\n"
                                 "right:\n"
                                 "A 98,0 114x26\n"
                                 "B 0,0 98x26\n"
                                 "C 256,0 44x26\n"
                                 "D hidden\n"
                                 "E 212,0 44x26\n"
                                 "F 0,26 26x170\n"
                                 "G floating 45x66\n"
                                 "H 300,0 52x26\n";
    ArchiveBytes contents, places;
    std::string saved;
    {
        DockedFrame host(kNarrowFrame);
        std::vector<CWVPToolBar*> bars = ArrangeBars(host);
        MoveBars(host, bars);
        saved = DescribeLayout(host, bars);
        EXPECT_EQ(arranged, saved);
        contents = StoreArchiveBytes([&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            host.manager.SaveCommandBars(&px);
        });
        places = SaveLayout(host);
    }
    DockedFrame host(kNarrowFrame);
    std::vector<CWVPToolBar*> bars = ArrangeBars(host);
    host.Layout();
    EXPECT_EQ(-1, LoadArchiveBytes(contents, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        host.manager.LoadCommandBars(&px, TRUE);
    }));
    BOOL loaded = FALSE;
    ASSERT_EQ(-1, LoadLayout(host, places, &loaded));
    ASSERT_TRUE(loaded);
    host.Layout();
    EXPECT_EQ(saved, DescribeLayout(host, bars));
}

// A bar measured once answers later layouts from that measure only while nothing it depends on
// changed: after each change, laid out without any request of its own, it has the size a fresh
// measure gives, not the one from before.
TEST(ToolBarTest, ABarMeasuresAgainWhenItsControlsFontOrIconsChange)
{
    const struct Case
    {
        const char* name;
        void (*change)(CWVPToolBar* bar);
    } cases[] = {
        {"caption", [](CWVPToolBar* bar) { bar->GetControl(0)->SetCaption(L"Open the recordings of the week"); }},
        {"style",
         [](CWVPToolBar* bar) {
             for (int i = 0; i < bar->GetControlCount(); ++i)
                 bar->GetControl(i)->SetStyle(wvpButtonIcon);
         }},
        {"hidden control",
         [](CWVPToolBar* bar) {
             CWVPControl* control = bar->GetControl(1);
             control->SetHideFlags(control->GetHideFlags() | WVP_HIDE_HIDDEN);
         }},
        {"font",
         [](CWVPToolBar* bar) {
             CFont& font = bar->GetPaintManager()->m_fontBar;
             LOGFONTW lf = {};
             ::GetObjectW(HFONT(font.GetSafeHandle()), sizeof(lf), &lf);
             lf.lfHeight = lf.lfHeight < 0 ? lf.lfHeight * 2 : -24;
             font.DeleteObject();
             font.CreateFontIndirect(&lf);
         }},
        {"icons removed", [](CWVPToolBar* bar) { bar->GetImageManager()->RemoveAll(); }},
        {"icon size", [](CWVPToolBar* bar) { bar->SetIconSize(CSize(32, 32)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DockedFrame host;
        CWVPToolBar* bar = host.manager.AddToolBar(L"Tools", IDR_GOOD);
        ASSERT_TRUE(bar != nullptr);
        bar->SetImageManager(new CWVPImageManager());
        bar->SetPaintManager(CWVPPaintManager::CreateTheme(0));
        ASSERT_TRUE(bar->LoadToolBar(IDR_GOOD));
        for (int i = 0; i < bar->GetControlCount(); ++i)
            bar->GetControl(i)->SetStyle(wvpButtonIconAndCaption);
        host.Layout();
        host.Layout();
        const CRect before = host.InFrame(bar);

        c.change(bar);
        host.Layout();
        const CRect after = host.InFrame(bar);
        EXPECT_NE(before.Size(), after.Size());
        // Measured afresh: the bar asks for its own layout.
        bar->DelayLayout();
        host.Layout();
        EXPECT_EQ(host.InFrame(bar), after);
    }
}

namespace
{
// A frame whose client area is 860 x 560 with 50 bars, every fourth docked at the right and the
// others at the side given: more rows than the client has room for, one bar to a row.
struct ManyBarsFrame : DockedFrame
{
    static CSize WindowSize(CSize client)
    {
        CRect rc(CPoint(0, 0), client);
        ::AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
        return rc.Size();
    }
    explicit ManyBarsFrame(int others, CSize client = CSize(860, 560))
        : DockedFrame(WindowSize(client).cx, WindowSize(client).cy)
    {
        const UINT resources[] = {IDR_GOOD, IDR_SHORT, IDR_NOBITMAP};
        CWVPCommandBarManager::CLayoutHold hold(&manager);
        for (int i = 0; i < 50; ++i)
        {
            wchar_t title[16];
            ::wsprintfW(title, L"Bar %d", i + 1);
            CWVPToolBar* bar = manager.AddToolBar(title, UINT(6000 + i));
            EXPECT_TRUE(bar != nullptr);
            // The resource gives the bar its own id: each bar takes its own back, as a program's
            // bars have each their own, for the saved layout to tell them apart.
            bar->LoadToolBar(resources[i % 3]);
            bar->SetBarID(UINT(6000 + i));
            if (i % 4 == 3)
                EXPECT_TRUE(bar->SetPosition(wvpBarRight));
            else if (others != wvpBarTop)
                EXPECT_TRUE(bar->SetPosition(others));
            bars.push_back(bar);
        }
    }
    std::vector<CWVPToolBar*> bars;
};

// Every bar's rectangle in the frame, after checking that it lies in its dock bar, has a size,
// and covers no other bar; the right dock bar must stand at the client's right edge.
std::vector<CRect> CheckedPlaces(ManyBarsFrame& host)
{
    CRect client;
    host.frame->GetClientRect(&client);
    const CRect right = host.InFrame(host.manager.GetDockBar(wvpBarRight));
    EXPECT_EQ(client.right, right.right);
    EXPECT_GT(right.Width(), 0);
    EXPECT_GT(right.Height(), 0);
    std::vector<CRect> places;
    for (CWVPToolBar* bar : host.bars)
    {
        SCOPED_TRACE(CStringA(bar->GetTitle()).GetString());
        const CRect rc = host.InFrame(bar);
        const CRect dock = host.InFrame(host.manager.GetDockBar(bar->GetPosition()));
        EXPECT_TRUE(::IsWindowVisible(bar->m_hWnd));
        EXPECT_GT(rc.Width(), 8) << rc;
        EXPECT_GT(rc.Height(), 8) << rc;
        CRect inside;
        inside.IntersectRect(&rc, &dock);
        EXPECT_EQ(rc, inside) << "dock " << dock;
        for (const CRect& other : places)
        {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(&rc, &other)) << rc << " over " << other;
        }
        places.push_back(rc);
    }
    return places;
}
} // namespace

// More docked rows than the frame has room for: each dock bar fills its rows with as many bars as
// they hold, so that every bar keeps a place of its own in its dock, the right dock bar stays at
// the client's right edge, and the client keeps room. The same after the layout is saved and
// loaded into another such frame. (The rows, one bar to each, took the whole client: the docks
// after the first got nothing, and the bars in them no room.)
TEST(ToolBarTest, MoreRowsThanTheFrameHoldsFillTheRowsAndLeaveRoomForEveryDock)
{
    // At 1,100 x 880 the left dock's rows, one bar to each, fitted across the client with a
    // little to spare: they stayed as they were, and the client and the right dock got what little
    // was left.
    for (const CSize client : {CSize(860, 560), CSize(1100, 880)})
        for (int others : {wvpBarTop, wvpBarLeft})
        {
            SCOPED_TRACE(others);
            SCOPED_TRACE(client.cx);
            ArchiveBytes bytes;
            std::vector<CRect> laid;
            {
                ManyBarsFrame host(others, client);
                host.Layout();
                laid = CheckedPlaces(host);
                const CRect pane = host.InFrame(&host.pane);
                EXPECT_GT(pane.Width(), 100) << pane;
                EXPECT_GT(pane.Height(), 100) << pane;
                bytes = SaveLayout(host);
            }
            ManyBarsFrame host(others, client);
            host.Layout();
            BOOL loaded = FALSE;
            ASSERT_EQ(-1, LoadLayout(host, bytes, &loaded));
            ASSERT_TRUE(loaded);
            host.Layout();
            EXPECT_EQ(laid, CheckedPlaces(host));
        }
}

namespace
{
// A floating bar's shape: its window's size and each of the program's buttons' rectangles.
struct FloatingShape
{
    CSize window;
    std::vector<CRect> buttons;
    bool operator==(const FloatingShape& other) const
    {
        return window == other.window && buttons == other.buttons;
    }
};

void PrintTo(const FloatingShape& shape, std::ostream* out)
{
    *out << shape.window.cx << "x" << shape.window.cy << ":";
    for (const CRect& rc : shape.buttons)
        *out << " " << rc;
}

FloatingShape ShapeOf(CWVPToolBar* bar)
{
    FloatingShape shape;
    CRect rc;
    bar->GetWindowRect(&rc);
    shape.window = rc.Size();
    for (int i = 0; i < bar->GetControlCount(); ++i)
        if (bar->GetControl(i)->GetID() > 0 && !bar->GetControl(i)->IsTemporary())
            shape.buttons.push_back(bar->GetControl(i)->GetRect());
    return shape;
}

// Floating bars of a few buttons under titles of several lengths, as they float by themselves and
// as a user made one narrower or wider, in the frame a program makes at its start.
struct FloatingBarsFrame : DockedFrame
{
    FloatingBarsFrame()
    {
        const struct
        {
            LPCWSTR title;
            int buttons;
            int width; // the width a user gave it (0: as it floats by itself)
        } made[] = {{L"Ab", 3, 0},     {L"Bar 40", 3, 0},    {L"Conversion presets", 3, 0}, {L"Bar 7", 5, 0},
                    {L"Bar 12", 7, 0}, {L"Narrowed", 6, 60}, {L"Widened", 6, 400}};
        UINT id = 3200;
        for (const auto& m : made)
        {
            CWVPToolBar* bar = manager.AddToolBar(m.title, id);
            std::vector<UINT> ids;
            for (int b = 0; b < m.buttons; ++b)
                ids.push_back(UINT(201 + b));
            bar->SetButtons(ids.data(), int(ids.size()));
            bar->SetBarID(id++);
            bars.push_back(bar);
            widths.push_back(m.width);
        }
        Layout();
    }
    // Every bar floated, the ones a user sized at that width.
    void Float()
    {
        for (size_t i = 0; i < bars.size(); ++i)
        {
            ASSERT_TRUE(manager.FloatCommandBar(bars[i]));
            if (!widths[i])
                continue;
            bars[i]->m_nMRUFloatWidth = widths[i];
            CRect rc;
            bars[i]->GetWindowRect(&rc);
            bars[i]->MoveWindow(CRect(rc.TopLeft(), bars[i]->CalcFloatingLayout()));
        }
        Layout();
    }
    std::vector<CWVPToolBar*> bars;
    std::vector<int> widths;
};
} // namespace

// A floating bar comes back from the saved state in the shape it was saved in: the same size, its
// buttons in the same rows and places. (A bar that floated by itself, its caption wider than its
// buttons' square, came back as wide as its caption with every button in one row.)
TEST(ToolBarTest, AFloatingBarKeepsItsShapeThroughSaveAndLoad)
{
    std::vector<FloatingShape> saved;
    ArchiveBytes bytes;
    {
        FloatingBarsFrame host;
        host.Float();
        for (CWVPToolBar* bar : host.bars)
            saved.push_back(ShapeOf(bar));
        bytes = SaveLayout(host);
    }
    FloatingBarsFrame host;
    BOOL loaded = FALSE;
    ASSERT_EQ(-1, LoadLayout(host, bytes, &loaded));
    ASSERT_TRUE(loaded);
    host.Layout();
    for (size_t i = 0; i < host.bars.size(); ++i)
    {
        SCOPED_TRACE(CStringA(host.bars[i]->GetTitle()).GetString());
        ASSERT_TRUE(host.bars[i]->IsFloating());
        EXPECT_EQ(saved[i], ShapeOf(host.bars[i]));
    }
}

// A state loaded while the bars already float, each a user sized now in its own shape again: each
// comes back in its saved shape and is drawn again whole. A window made narrower asks for no paint
// of its own, and its controls moved: left alone, it showed the controls where the other shape had
// them, cut at its new edge, until something else painted it.
TEST(ToolBarTest, AFloatingBarLoadedInAnotherShapeIsDrawnAgainWhole)
{
    FloatingBarsFrame host;
    host.Float();
    const ArchiveBytes bytes = SaveLayout(host);
    for (size_t i = 0; i < host.bars.size(); ++i)
    {
        if (!host.widths[i])
            continue;
        host.bars[i]->m_nMRUFloatWidth = 0;
        CRect rc;
        host.bars[i]->GetWindowRect(&rc);
        host.bars[i]->MoveWindow(CRect(rc.TopLeft(), host.bars[i]->CalcFloatingLayout()));
    }
    host.Layout();
    for (CWVPToolBar* bar : host.bars)
        ::UpdateWindow(bar->m_hWnd);
    BOOL loaded = FALSE;
    ASSERT_EQ(-1, LoadLayout(host, bytes, &loaded));
    ASSERT_TRUE(loaded);
    for (size_t i = 0; i < host.bars.size(); ++i)
    {
        if (!host.widths[i])
            continue;
        SCOPED_TRACE(CStringA(host.bars[i]->GetTitle()).GetString());
        CRect client;
        host.bars[i]->GetClientRect(&client);
        HRGN update = ::CreateRectRgn(0, 0, 0, 0);
        ::GetUpdateRgn(host.bars[i]->m_hWnd, update, FALSE);
        HRGN whole = ::CreateRectRgnIndirect(&client);
        HRGN left = ::CreateRectRgn(0, 0, 0, 0);
        // Nothing of the client is left out of the paint to come.
        EXPECT_EQ(NULLREGION, ::CombineRgn(left, whole, update, RGN_DIFF));
        ::DeleteObject(left);
        ::DeleteObject(whole);
        ::DeleteObject(update);
    }
}

namespace
{
// Counts the moves and resizes of the given windows (WM_WINDOWPOSCHANGED) on this thread while it
// lives.
class MoveCounter
{
  public:
    explicit MoveCounter(const std::vector<CWVPToolBar*>& bars)
    {
        for (CWVPToolBar* bar : bars)
            s_moves[bar->m_hWnd] = 0;
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~MoveCounter()
    {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
        s_moves.clear();
    }
    int Moves(CWVPToolBar* bar) const
    {
        return s_moves[bar->m_hWnd];
    }

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->message == WM_WINDOWPOSCHANGED)
        {
            const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(message->lParam);
            auto found = s_moves.find(message->hwnd);
            if (found != s_moves.end() && (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
                ++found->second;
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static std::map<HWND, int> s_moves;
    HHOOK m_hook;
};
std::map<HWND, int> MoveCounter::s_moves;
} // namespace

// Bars made first and then placed one after another round the four docks and floating, as a
// program builds or restores its bars: each bar window moves a few times at most, and once the
// thread's loop turns every docked bar lies in its dock. (Each bar placed laid the frame out and
// moved every bar after it in the dock it left: the last bars moved once for each bar before them.)
TEST(ToolBarTest, BarsPlacedOneAfterAnotherMoveEachBarAFewTimesAtMost)
{
    DockedFrame host(900, 700);
    std::vector<CWVPToolBar*> bars;
    for (int i = 0; i < 40; ++i)
    {
        CWVPToolBar* bar = host.manager.AddToolBar(L"Bar", UINT(3300 + i));
        ASSERT_TRUE(bar != nullptr);
        const UINT ids[] = {201, 202, 203, 204};
        bar->SetButtons(ids, 4);
        bars.push_back(bar);
    }
    host.Layout();
    const int sides[] = {wvpBarTop, wvpBarBottom, wvpBarLeft, wvpBarRight, wvpBarFloating};
    {
        MoveCounter counter(bars);
        for (size_t i = 0; i < bars.size(); ++i)
            ASSERT_TRUE(bars[i]->SetPosition(sides[i % 5]));
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        for (size_t i = 0; i < bars.size(); ++i)
            EXPECT_LE(counter.Moves(bars[i]), 3) << "bar " << i;
    }
    for (size_t i = 0; i < bars.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(sides[i % 5], bars[i]->GetPosition());
        if (bars[i]->IsFloating())
            continue;
        const CRect rc = host.InFrame(bars[i]);
        const CRect dock = host.InFrame(host.manager.GetDockBar(sides[i % 5]));
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(&rc, &dock) && inside == rc) << rc << " outside " << dock;
    }
}

namespace
{
// The rows of a dock bar's bars as the layout shows them, each as its bars' rectangles in the
// frame along the dock (left to right, or top to bottom).
std::vector<std::vector<CRect>> ShownRowsOf(DockedFrame& host, int side, const std::vector<CWVPToolBar*>& bars)
{
    const bool horizontal = side == wvpBarTop || side == wvpBarBottom;
    std::map<int, std::vector<CRect>> rows;
    for (CWVPToolBar* bar : bars)
        if (!bar->IsFloating() && bar->GetPosition() == side)
        {
            const CRect rc = host.InFrame(bar);
            rows[horizontal ? rc.top : rc.left].push_back(rc);
        }
    std::vector<std::vector<CRect>> shown;
    for (auto& [across, row] : rows)
    {
        std::sort(row.begin(), row.end(), [horizontal](const CRect& a, const CRect& b) {
            return horizontal ? a.left < b.left : a.top < b.top;
        });
        shown.push_back(row);
    }
    return shown;
}
} // namespace

// Fifty bars round the four docks and floating, built as a program builds them (each made and
// placed in turn, all made and then placed, restored from the state the second saved), at three
// frame sizes: no row of a dock is followed by a row whose first bar would fit after its last, so
// that each dock takes the room its bars need and no more; the restored frame shows the same.
// (Bars docked by the program took a row each until the rows took three quarters of the room:
// ten rows of one bar at the top, the side docks' bars one band across the middle.)
TEST(ToolBarTest, BarsTheProgramDocksShareRowsWhereverTheyFit)
{
    const UINT resources[] = {IDR_GOOD, IDR_SHORT, IDR_NOBITMAP};
    const int sides[] = {wvpBarTop, wvpBarBottom, wvpBarLeft, wvpBarRight, wvpBarFloating};
    enum Way
    {
        OneByOne,
        MadeThenPlaced,
        Restored
    };
    for (const CSize client : {CSize(860, 560), CSize(1100, 880), CSize(1600, 1000)})
    {
        SCOPED_TRACE(client.cx);
        ArchiveBytes bytes;
        std::vector<std::vector<std::vector<CRect>>> made;
        for (Way way : {MadeThenPlaced, OneByOne, Restored})
        {
            SCOPED_TRACE(int(way));
            CRect rc(CPoint(0, 0), client);
            ::AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
            DockedFrame host(rc.Width(), rc.Height());
            std::vector<CWVPToolBar*> bars;
            for (int i = 0; i < 50; ++i)
            {
                CWVPToolBar* bar = host.Add(L"Bar", resources[i % 3]);
                bar->SetBarID(UINT(6000 + i));
                if (way == OneByOne)
                    ASSERT_TRUE(bar->SetPosition(sides[i % 5]));
                bars.push_back(bar);
            }
            if (way == MadeThenPlaced)
                for (int i = 0; i < 50; ++i)
                    ASSERT_TRUE(bars[size_t(i)]->SetPosition(sides[i % 5]));
            host.Layout();
            if (way == Restored)
            {
                BOOL loaded = FALSE;
                ASSERT_EQ(-1, LoadLayout(host, bytes, &loaded));
                ASSERT_TRUE(loaded);
                host.Layout();
            }
            std::vector<std::vector<std::vector<CRect>>> docks;
            for (int side = wvpBarTop; side <= wvpBarRight; ++side)
            {
                SCOPED_TRACE(side);
                const bool horizontal = side == wvpBarTop || side == wvpBarBottom;
                const CRect dock = host.InFrame(host.manager.GetDockBar(side));
                const int length = horizontal ? dock.Width() : dock.Height();
                const std::vector<std::vector<CRect>> rows = ShownRowsOf(host, side, bars);
                EXPECT_FALSE(rows.empty());
                for (size_t r = 0; r + 1 < rows.size(); ++r)
                {
                    const CRect& last = rows[r].back();
                    const CRect& next = rows[r + 1].front();
                    const int room = length - (horizontal ? last.right - dock.left : last.bottom - dock.top);
                    EXPECT_GT(horizontal ? next.Width() : next.Height(), room)
                        << "row " << r << " has room for the next row's first bar";
                }
                docks.push_back(rows);
            }
            if (way == MadeThenPlaced)
            {
                made = docks;
                bytes = SaveLayout(host);
            }
            else
                EXPECT_EQ(made, docks);
        }
    }
}
