// The command bar's tooltip hit test: which control gives a tip, its text with the shortcut, the
// extended record (title, description, image manager, the control), and the states in which the
// bar gives no tip at all.
#include "CommandBarHost.h"
#include "RwTest.h"
#include "WideText.h"
#include "uilib/commandbars/CommandBarManagerOptions.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <cstdlib>
#include <functional>
#include <string>

using rwtest::CommandBarHost;

namespace
{
const int kOpenId = 201;
const int kMarkupId = 202;
const int kPlainId = 203;
const int kSilentId = 204;
const int kAnsweringId = 205;
// Differs from the control ids above, so a hit test that returns 77 shows the control's own answer
// was taken, while a fallback to the bar's handling returns kAnsweringId, 205.
const INT_PTR kOwnToolId = 77;

// Reaches the bar's tracking mode, which only the bar's own tracking sets.
struct BarAccess : CWVPCommandBar
{
    // Naming the member through the derived struct gets past its access level, yet the pointer's
    // type still belongs to CWVPCommandBar. It can therefore be applied to an ordinary bar with
    // bar->*, with no cast and no BarAccess object.
    static int CWVPCommandBar::*TrackingMode()
    {
        return &BarAccess::m_nTrackingMode;
    }
};

// A control that answers the hit test itself, for the window it is told.
class CAnsweringControl : public CWVPControlButton
{
  public:
    // Null until a test sets it. The bar's window makes the answer count; another window makes the
    // bar fall back to the control's tooltip.
    HWND answerFor = nullptr;
    INT_PTR OnToolHitTest(CPoint, TOOLINFO* info) override
    {
        CWVPToolTipContext::InitToolInfo(info, answerFor, GetRect(), kOwnToolId, L"Own answer");
        return kOwnToolId;
    }
};

// What one hit test gave.
struct Hit
{
    // -1 is the hit test's result for no tip.
    INT_PTR id = -1;
    std::string text, title, description;
    CRect rect;
    HWND hwnd = nullptr;
    DWORD_PTR control = 0;
    CWVPImageManager* images = nullptr;
};

struct TipBar
{
    CommandBarHost host;
    // Handed to the bar's controls in the constructor; the fixture keeps only this pointer for
    // changing answerFor and doesn't delete the control itself.
    CAnsweringControl* answering = new CAnsweringControl;

    TipBar()
    {
        Button(kOpenId, L"&Open", L"Open a file", L"Opens a file from disk")->SetShortcutText(L"Ctrl+O");
        Button(kMarkupId, L"Markup", L"<b>Bold</b>", L"")->SetShortcutText(L"Ctrl+B");
        Button(kPlainId, L"Plain", L"Plain tip", L"");
        // Has a shortcut but an empty tooltip, to show that a shortcut alone doesn't produce a
        // tip.
        Button(kSilentId, L"Silent", L"", L"")->SetShortcutText(L"Ctrl+S");
        answering->SetCaption(L"Own");
        answering->SetStyle(1);
        answering->SetTooltip(L"Fallback tip");
        host.bar->GetControls()->AddControl(answering, kAnsweringId);
        // This shortcut is set on the manager for the id, not on the control, so "Plain tip (F5)"
        // can only come from a lookup by id.
        host.manager->SetShortcutText(kPlainId, L"F5");
        // Comes after the last control is added, because Centre and the expected rectangles read
        // the positions it gives.
        host.Layout();
    }
    CWVPControl* Button(int id, LPCWSTR caption, LPCWSTR tip, LPCWSTR description)
    {
        CWVPControl* control = host.Add(wvpControlButton, id, caption);
        control->SetTooltip(tip);
        control->SetDescription(description);
        return control;
    }
    CWVPCommandBarManagerOptions* Options() const
    {
        return host.manager->GetCommandBarsOptions();
    }
    // The id must be on the bar: the found control is used without a check.
    CPoint Centre(int id) const
    {
        return host.bar->GetControls()->FindControlById(id)->GetRect().CenterPoint();
    }
    // Runs one hit test with the extended record and copies the result into a Hit. The strings
    // come back as heap memory that the caller must release, so they are converted first and freed
    // afterwards; the Hit keeps no pointer to them.
    Hit HitTest(CWVPCommandBar* bar, CPoint pt) const
    {
        WVP_TOOLTIP_EXTRA extra = {};
        TOOLINFOW info = {};
        // The extended size goes together with lParam pointing at extra, which receives the title,
        // description, control and images.
        info.cbSize = WVP_TOOLINFO_EX_SIZE;
        info.lParam = reinterpret_cast<LPARAM>(&extra);
        Hit hit;
        hit.id = bar->OnToolHitTest(pt, &info);
        if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW)
            hit.text = rwtest::Utf8(info.lpszText);
        hit.title = rwtest::Utf8(extra.pszTitle);
        hit.description = rwtest::Utf8(extra.pszDescription);
        hit.rect = info.rect;
        hit.hwnd = info.hwnd;
        hit.control = extra.dwUserValue;
        hit.images = extra.pImageManager;
        std::free(extra.pszTitle);
        std::free(extra.pszDescription);
        // LPSTR_TEXTCALLBACKW is a marker value, not an allocated string, so it must be neither
        // read nor freed. A null text, as after a miss, is harmless to free.
        if (info.lpszText != LPSTR_TEXTCALLBACKW)
            std::free(info.lpszText);
        return hit;
    }
    Hit HitTest(int id) const
    {
        return HitTest(host.bar, Centre(id));
    }
};
} // namespace

TEST(CommandBarToolTipsTest, TheControlUnderThePointerGivesItsTipAndShortcut)
{
    TipBar f;
    struct Case
    {
        const char* what;
        int control;
        BOOL accelTips;
        INT_PTR id;
        const char* text;
    } cases[] = {
        {"the tooltip alone", kOpenId, FALSE, kOpenId, "Open a file"},
        {"the control's shortcut appended", kOpenId, TRUE, kOpenId, "Open a file (Ctrl+O)"},
        {"markup keeps its text", kMarkupId, TRUE, kMarkupId, "<b>Bold</b>"},
        {"the manager's shortcut of the id", kPlainId, TRUE, kPlainId, "Plain tip (F5)"},
        {"an empty tooltip gives no tip", kSilentId, TRUE, -1, ""},
        {"the control's own answer for the bar", kAnsweringId, FALSE, kOwnToolId, "Own answer"},
    };
    // Without this the control would answer for a null window, and the last case would not get
    // "Own answer".
    f.answering->answerFor = f.host.bar->GetSafeHwnd();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        f.Options()->bToolBarAccelTips = c.accelTips;
        const Hit hit = f.HitTest(c.control);
        EXPECT_EQ(c.id, hit.id);
        EXPECT_EQ(c.text, hit.text);
        // A miss has no rectangle, window or control to compare.
        if (c.id == -1)
            continue;
        CWVPControl* control = f.host.bar->GetControls()->FindControlById(c.control);
        EXPECT_EQ(control->GetRect(), hit.rect);
        EXPECT_EQ(f.host.bar->GetSafeHwnd(), hit.hwnd);
        // Holds for the control's own answer too, although its override passes no control to
        // InitToolInfo.
        EXPECT_EQ(reinterpret_cast<DWORD_PTR>(control), hit.control);
    }

    // Title, description and image manager come with the extended record.
    f.Options()->bToolBarAccelTips = TRUE;
    const Hit open = f.HitTest(kOpenId);
    EXPECT_EQ("Open a file (Ctrl+O)", open.title);
    EXPECT_EQ("Opens a file from disk", open.description);
    EXPECT_EQ(f.host.bar->GetImageManager(), open.images);

    // An answer for another window is not taken: the control's tooltip is used instead.
    f.answering->answerFor = f.host.host;
    const Hit fallback = f.HitTest(kAnsweringId);
    EXPECT_EQ(kAnsweringId, fallback.id);
    EXPECT_EQ("Fallback tip", fallback.text);
    EXPECT_EQ(f.host.bar->GetSafeHwnd(), fallback.hwnd);

    // Beside the controls there is no tip.
    const CRect last = f.host.bar->GetControl(f.host.bar->GetControlCount() - 1)->GetRect();
    EXPECT_EQ(-1, f.HitTest(f.host.bar, CPoint(last.right + 3, last.CenterPoint().y)).id);
}

TEST(CommandBarToolTipsTest, NoTipWhileTheBarIsBusyOrTipsAreOff)
{
    TipBar f;
    CWVPCommandBar* bar = f.host.bar;
    CWVPMouseManager* mouse = WVPMouseManager();
    struct Case
    {
        const char* what;
        // The lambdas capture the fixture and local pointers by reference, so they may run only
        // within this test. Each reset undoes its set, so that every case starts from the state in
        // which the first one gives a tip.
        std::function<void()> set, reset;
        INT_PTR id;
    } cases[] = {
        {"nothing in the way", [] {}, [] {}, kOpenId},
        {"the manager's tooltips off", [&] { f.Options()->bToolBarScreenTips = FALSE; },
         [&] { f.Options()->bToolBarScreenTips = TRUE; }, -1},
        {"tracking with a popup open", [&] { bar->*BarAccess::TrackingMode() = 2; },
         [&] { bar->*BarAccess::TrackingMode() = 0; }, -1},
        {"tracking with a popup open on a popup bar",
         [&] {
             bar->*BarAccess::TrackingMode() = 2;
             bar->m_barPosition = wvpBarPopup;
         },
         [&] {
             bar->*BarAccess::TrackingMode() = 0;
             bar->m_barPosition = wvpBarTop;
         },
         kOpenId},
        {"tracking without a popup", [&] { bar->*BarAccess::TrackingMode() = 1; },
         [&] { bar->*BarAccess::TrackingMode() = 0; }, kOpenId},
        {"the mouse manager locked", [&] { ++mouse->m_nLock; }, [&] { --mouse->m_nLock; }, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set();
        // EXPECT lets the loop go on after a mismatch, so reset still runs.
        EXPECT_EQ(c.id, f.HitTest(kOpenId).id);
        c.reset();
    }
}

TEST(CommandBarToolTipsTest, PopupMenusNeedTheOptionOrTheControlsFlag)
{
    TipBar f;
    // Changed only after the fixture's layout, so the control's rectangle stays the one laid out
    // for a normal bar.
    f.host.bar->m_barType = wvpBarTypePopup;
    CWVPControl* open = f.host.bar->GetControls()->FindControlById(kOpenId);
    struct Case
    {
        BOOL option;
        DWORD flags;
        INT_PTR id;
    } cases[] = {
        {FALSE, 0, -1},
        {TRUE, 0, kOpenId},
        {FALSE, WVP_CONTROLFLAG_SHOWPOPUPTOOLTIP, kOpenId},
    };
    for (const Case& c : cases)
    {
        f.Options()->bShowPopupBarToolTips = c.option;
        open->SetFlags(c.flags);
        EXPECT_EQ(c.id, f.HitTest(kOpenId).id) << "option " << c.option << " flags " << c.flags;
    }
    f.host.bar->m_barType = wvpBarTypeNormal;
}

TEST(CommandBarToolTipsTest, ABarWithoutAManagerAnswersTheFrameworksOwnRecord)
{
    CommandBarHost host(POINT{100, 100}, FALSE);
    CWVPControl* open = host.Add(wvpControlButton, kOpenId, L"&Open");
    open->SetTooltip(L"Open a file");
    open->SetShortcutText(L"Ctrl+O");
    host.Layout();
    // The framework's tooltips hand a full record without an extended part.
    TOOLINFOW info = {};
    // The plain size, unlike the extended one in TipBar::HitTest: lParam stays 0 and leads to no
    // extra record.
    info.cbSize = sizeof(info);
    // Stops the test on a miss, since the lines below read the text the hit test allocates.
    ASSERT_EQ(kOpenId, host.bar->OnToolHitTest(open->GetRect().CenterPoint(), &info));
    EXPECT_EQ("Open a file", rwtest::Utf8(info.lpszText)) << "no options: no shortcut";
    EXPECT_EQ(host.bar->GetSafeHwnd(), info.hwnd);
    EXPECT_EQ(open->GetRect(), CRect(info.rect));
    EXPECT_EQ(0, info.lParam);
    std::free(info.lpszText);
}
