// Tooltips of a bar's controls shown by a real pointer at rest (SendInput in a virtual desktop of
// its own, see tools/wineprefix.sh): a button's tip with its shortcut, and an edit field's tip
// while the pointer rests on the field's own edit window, whose mouse messages reach the bar's
// tooltips through the field.
#include "CommandBarHost.h"
#include "RealInput.h"
#include "RwTest.h"
#include "WideText.h"
#include "uilib/commandbars/CommandBarManagerOptions.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/ControlEditCtrl.h"
#include "uilib/tooltips/ToolTipContext.h"

#include <string>

using rwtest::CommandBarHost;
using rwtest::PumpUntil;

namespace
{
const int kOpenId = 301;
const int kFindId = 302;
const int kTipDelay = 50;
const int kTipAutoPop = 30000;
const DWORD kWaitLimit = 15000;

bool CursorAt(POINT at)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    return cursor.x == at.x && cursor.y == at.y;
}

// Lets the desktop's thread hand on every pointer motion it still holds.
void SyncDesktop()
{
    DWORD_PTR ignored;
    ::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, kWaitLimit, &ignored);
}

struct HoverBar
{
    CommandBarHost host{POINT{100, 100}};
    CWVPControlEdit* edit = nullptr;

    HoverBar()
    {
        host.manager->GetToolTipContext()->SetDelayTime(kTipDelay, kTipDelay, kTipAutoPop);
        host.manager->GetCommandBarsOptions()->bToolBarAccelTips = TRUE;
        CWVPControl* open = host.Add(wvpControlButton, kOpenId, L"&Open");
        open->SetTooltip(L"Open a file");
        open->SetShortcutText(L"Ctrl+O");
        edit = static_cast<CWVPControlEdit*>(host.Add(wvpControlEdit, kFindId, L"Find"));
        edit->SetWidth(160);
        edit->SetTooltip(L"Find text");
        host.Layout();
        ::SetForegroundWindow(host.host);
        PumpUntil([&] { return ::GetForegroundWindow() == host.host; }, 5000);
        // The pointer starts away from the bar, so that only the test's own moves reach it.
        const POINT away = {40, 600};
        rwtest::SendMouse(0, away);
        SyncDesktop();
        PumpUntil([&] { return CursorAt(away); }, 5000);
    }

    HWND Tip() const
    {
        CWnd* tip = host.manager->GetToolTipContext()->GetToolTip();
        return tip ? tip->GetSafeHwnd() : nullptr;
    }
    std::string TipText() const
    {
        WCHAR text[256] = {};
        if (Tip())
            ::SendMessageW(Tip(), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
        return rwtest::Utf8(text);
    }
    bool TipShows(const std::string& text) const
    {
        return Tip() && ::IsWindowVisible(Tip()) && TipText() == text;
    }
    // Rests the pointer there until the tip shows the text: a move to where the pointer already
    // is makes no message, so the pointer steps off and comes back while the tip does not show.
    bool Hover(POINT at, const std::string& text)
    {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < kWaitLimit)
        {
            rwtest::SendMouse(0, at);
            SyncDesktop();
            if (PumpUntil([&] { return TipShows(text) && CursorAt(at); }, 2000))
                return true;
            rwtest::SendMouse(0, POINT{at.x + 1, at.y});
            SyncDesktop();
            PumpUntil([&] { return CursorAt(POINT{at.x + 1, at.y}); }, 500);
        }
        return false;
    }
};
} // namespace

TEST(CommandBarToolTipHoverTest, AButtonShowsItsTipWithTheShortcutBelowThePointer)
{
    HoverBar f;
    const POINT over = f.host.ControlPoint(0);
    ASSERT_TRUE(f.Hover(over, "Open a file (Ctrl+O)")) << "shown: '" << f.TipText() << "'";
    // The tip is a window of its own near the pointer, owned by the bar's top-level window.
    RECT tip = {};
    ::GetWindowRect(f.Tip(), &tip);
    EXPECT_GE(tip.top, over.y);
    EXPECT_LT(tip.top, over.y + 64);
    EXPECT_EQ(f.host.host, ::GetWindow(f.Tip(), GW_OWNER));
}

TEST(CommandBarToolTipHoverTest, AnEditFieldsWindowShowsTheFieldsTip)
{
    HoverBar f;
    CWVPControlEditCtrl* window = f.edit->GetEditCtrl();
    ASSERT_TRUE(window && window->GetSafeHwnd());
    RECT rc;
    ::GetWindowRect(window->GetSafeHwnd(), &rc);
    const POINT over = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ASSERT_EQ(window->GetSafeHwnd(), ::WindowFromPoint(over));
    ASSERT_TRUE(f.Hover(over, "Find text")) << "shown: '" << f.TipText() << "'";
    // Moving on to the button changes the tip.
    ASSERT_TRUE(f.Hover(f.host.ControlPoint(0), "Open a file (Ctrl+O)")) << "shown: '" << f.TipText() << "'";
}
