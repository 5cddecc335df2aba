// The edit field on a bar window: its window, hint, focus and Escape, the text rules of typed and
// pasted input, the spin step and its owner's veto, the saved keys and the default look of the
// frame and spin buttons. Real input (holding a spin button) is in ControlEditSpinTest.
#include "CommandBarHost.h"
#include "ArchiveBytes.h"
#include "DibCanvas.h"
#include "EditFieldProbe.h"
#include "RwTest.h"
#include "WideText.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/foundation/PropExchangeArchive.h"
#include "uilib/themes/DefaultTheme.h"

#include <algorithm>
#include <vector>

using rwtest::CommandBarHost;
using rwtest::PumpUntil;

namespace
{
// A host whose bar holds one edit field with a label, laid out and with its window.
struct EditHost
{
    // Declared first because members are built in this order: the owner probe below needs the
    // host's window, and it is destroyed again before that window goes.
    CommandBarHost host;
    CWVPControlEdit* edit = nullptr;
    rwtest::SpinOwnerProbe owner{host.host};

    // Passing an empty hint makes an empty field's window really empty, so tests that read or type
    // text need not reckon with the hint. Width, buttons and hint are set before the layout, which
    // therefore works with the final values.
    explicit EditHost(LPCWSTR hint = L"Search", BOOL spin = FALSE)
    {
        edit = static_cast<CWVPControlEdit*>(host.Add(wvpControlEdit, 300, L"Find"));
        edit->SetHasLabel(TRUE);
        edit->SetWidth(160);
        edit->ShowSpinButtons(spin);
        edit->SetEditHint(hint);
        host.Layout();
        Pump();
    }
    // The destructor's body runs before the members are destroyed, so a field that still has the
    // focus loses it while its bar and host are alive. Several tests end with the field focused
    // and rely on this.
    ~EditHost()
    {
        ::SetFocus(nullptr);
    }
    HWND Window() const
    {
        // Gives null when the field has no edit control, so a test can still ask IsWindow about
        // the field after it has left its bar.
        return edit->GetEditCtrl() ? edit->GetEditCtrl()->GetSafeHwnd() : nullptr;
    }
    // Reads what the window itself holds, hint included, where GetEditText gives only the user's
    // text. Comparing the two shows whether the hint is on display. Longer text is cut to 255
    // characters.
    CString WindowText() const
    {
        WCHAR buffer[256] = {};
        ::GetWindowTextW(Window(), buffer, ARRAYSIZE(buffer));
        return buffer;
    }
    // Handles what is queued now and returns without waiting, so it suits posted follow-up work
    // but not events that arrive later.
    static void Pump()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // Focus through the window, as a click gives it.
    void Focus()
    {
        ::SetForegroundWindow(host.host);
        ::SetFocus(Window());
        Pump();
    }
    // Each character is sent, not posted, so the field has dealt with the whole text when this
    // returns. The message queue and its key translation are bypassed, and a control character
    // such as CR reaches the field like any other.
    void Type(LPCWSTR text)
    {
        for (LPCWSTR p = text; *p; ++p)
            ::SendMessageW(Window(), WM_CHAR, WPARAM(*p), 1);
    }
};

// The count includes the terminating NUL if the text has one, so a caller can also offer a block
// that lacks it. A failed assertion leaves only this function, not the calling test.
void PutClipboardText(const WCHAR* text, size_t chars)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // The clipboard takes only movable memory. Once SetClipboardData succeeds the system owns the
    // block, which is why it is not freed here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, chars * sizeof(WCHAR));
    ::memcpy(::GlobalLock(block), text, chars * sizeof(WCHAR));
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_UNICODETEXT, block);
    ::CloseClipboard();
}
// What the context menu offered: its commands in order with their enabled state.
std::vector<std::pair<int, int>> g_menu;
// Runs from the message loop inside ShowContextMenu. While no popup is tracked yet it returns with
// the timer still running and tries again at the next tick. Once it finds the menu it stops the
// timer first, so the entries are recorded once, and closing the bars lets ShowContextMenu return.
void CALLBACK ReadMenuAndClose(HWND, UINT, UINT_PTR id, DWORD)
{
    CWVPCommandBar* popup = WVPMouseManager()->GetTopTrackedBar();
    if (!popup || !popup->IsPopupBar())
        return;
    ::KillTimer(nullptr, id);
    for (int i = 0; i < popup->GetControlCount(); ++i)
        g_menu.push_back({popup->GetControl(i)->GetID(), popup->GetControl(i)->GetEnabled()});
    WVPMouseManager()->CloseTrackedBars();
}
} // namespace

TEST(ControlEditTest, FieldWindowSitsRightOfTheLabelAndLeavesRoomForSpinButtons)
{
    for (BOOL spin : {FALSE, TRUE})
    {
        SCOPED_TRACE(spin ? "with spin buttons" : "without spin buttons");
        EditHost f(L"Search", spin);
        ASSERT_TRUE(::IsWindow(f.Window()));
        EXPECT_EQ(f.host.bar->GetSafeHwnd(), ::GetParent(f.Window()));
        EXPECT_TRUE(::IsWindowVisible(f.Window()));
        WCHAR className[32] = {};
        ::GetClassNameW(f.Window(), className, ARRAYSIZE(className));
        EXPECT_EQ("RichEdit20W", rwtest::Utf8(className)) << "fields are rich edits where the library loads";
        const CRect rc = f.edit->GetRect();
        // GetWindowRect answers in screen coordinates while the control's rectangle is in the
        // bar's, so both corners are mapped before they are compared.
        CRect window;
        ::GetWindowRect(f.Window(), &window);
        ::MapWindowPoints(nullptr, f.host.bar->GetSafeHwnd(), reinterpret_cast<POINT*>(&window), 2);
        EXPECT_GT(f.edit->GetLabelWidth(), 0) << "the caption is measured as the label";
        // With a label of 30 in a control from 0 to 160, the window starts at 34 and ends at 157,
        // or at 140 when there are spin buttons. The buttons then take 142 to 159, two pixels
        // clear of the window.
        EXPECT_EQ(rc.left + f.edit->GetLabelWidth() + 4, window.left);
        EXPECT_EQ(rc.top + 3, window.top);
        EXPECT_EQ(rc.bottom - 3, window.bottom);
        EXPECT_EQ(rc.right - (spin ? 20 : 3), window.right);
        const CRect spinRect = f.edit->GetSpinButtonsRect();
        EXPECT_EQ(spin ? CRect(rc.right - 18, rc.top + 1, rc.right - 1, rc.bottom - 1) : CRect(0, 0, 0, 0), spinRect);
    }
}

TEST(ControlEditTest, HintShowsGreyWhileEmptyAndUnfocused)
{
    EditHost f(L"Search");
    EXPECT_EQ("Search", rwtest::Utf8(f.WindowText())) << "the window holds the hint";
    EXPECT_EQ("", rwtest::Utf8(f.edit->GetEditText())) << "readers never see the hint";
    // The value 64 divides the two colours throughout this test: the hint's darkest pixel must be
    // at or above it, that of typed text below it.
    const int hintDarkest = rwtest::DarkestPrintedPixel(f.Window());
    EXPECT_LT(hintDarkest, 255) << "the hint is drawn";
    EXPECT_GE(hintDarkest, 64) << "in grey, not in the text colour";

    f.Focus();
    ASSERT_EQ(f.Window(), ::GetFocus());
    EXPECT_TRUE(f.edit->IsFocused());
    EXPECT_EQ("", rwtest::Utf8(f.WindowText())) << "focus empties the field";
    f.Type(L"abc");
    EXPECT_EQ("abc", rwtest::Utf8(f.edit->GetEditText()));
    ::SetFocus(f.host.host);
    f.Pump();
    EXPECT_FALSE(f.edit->IsFocused());
    EXPECT_EQ("abc", rwtest::Utf8(f.WindowText())) << "a field with text keeps it";
    EXPECT_LT(rwtest::DarkestPrintedPixel(f.Window()), 64) << "typed text is drawn in the text colour";

    // The focus is elsewhere by now, so emptying the text by code must bring the hint back at
    // once, without another change of focus.
    f.edit->SetEditText(L"");
    EXPECT_EQ("Search", rwtest::Utf8(f.WindowText())) << "an emptied field shows the hint again";
    f.edit->SetEditHint(L"Filter");
    EXPECT_EQ("Filter", rwtest::Utf8(f.WindowText())) << "a new hint replaces the shown one";
    EXPECT_EQ("", rwtest::Utf8(f.edit->GetEditText()));
}

TEST(ControlEditTest, FocusLocksTheMouseManagerAndEscapeRestoresTheOldText)
{
    EditHost f(L"");
    f.edit->SetEditText(L"before");
    // The lock is a count that other code may hold too, so the test compares with its value before
    // the focus instead of expecting zero.
    const int lock = WVPMouseManager()->m_nLock;
    f.Focus();
    ASSERT_TRUE(f.edit->IsFocused());
    EXPECT_EQ(lock + 1, WVPMouseManager()->m_nLock);
    EXPECT_EQ(1, f.host.bar->GetTrackingMode());
    f.Pump();
    ::SendMessageW(f.Window(), EM_SETSEL, 0, -1);
    // The whole text was selected just before, so the first character replaces "before"; otherwise
    // the typed text would be added to it.
    f.Type(L"after");
    ASSERT_EQ("after", rwtest::Utf8(f.edit->GetEditText()));

    // The key goes straight to the hook handler. The text remembered when the focus came is put
    // back, and giving up the focus returns the lock to its starting count.
    EXPECT_EQ(0, f.edit->OnHookKeyDown(VK_ESCAPE)) << "a tool bar handles Escape itself afterwards";
    EXPECT_EQ("before", rwtest::Utf8(f.edit->GetEditText()));
    EXPECT_FALSE(f.edit->IsFocused());
    EXPECT_NE(f.Window(), ::GetFocus());
    EXPECT_EQ(lock, WVPMouseManager()->m_nLock);
}

TEST(ControlEditTest, TypedAndPastedTextKeepsToTheLimitAndTheFirstLine)
{
    struct Case
    {
        const char* name;
        std::vector<WCHAR> clipboard; // with its terminating NUL where it has one
        // Zero leaves these short texts uncut; any other value is the greatest number of
        // characters the field accepts.
        int limit;
        const WCHAR* expected;
    } cases[] = {
        {"plain text", {'a', 'b', 'c', 0}, 0, L"abc"},
        {"cut at the limit", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}, 4, L"abcd"},
        {"first line of CR LF text", {'o', 'n', 'e', '\r', '\n', 't', 'w', 'o', 0}, 0, L"one"},
        {"first line of LF text", {'x', '\n', 'y', 0}, 0, L"x"},
        {"up to an embedded NUL", {'a', 'b', 0, 'c', 'd', 0}, 0, L"ab"},
        // The clipboard itself ends an unterminated text inside its block.
        {"a block without any NUL", {'n', 'o', 'n', 'u', 'l'}, 0, L"nonu"},
        {"first line cut at the limit", {'l', 'o', 'n', 'g', '\n', 'x', 0}, 2, L"lo"},
    };
    EditHost f(L"");
    f.Focus();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases share one field, so the text is emptied before each paste. The limit then
        // applies to the pasted text alone.
        f.edit->SetEditText(L"");
        ::SendMessageW(f.Window(), EM_LIMITTEXT, WPARAM(c.limit), 0);
        PutClipboardText(c.clipboard.data(), c.clipboard.size());
        ::SendMessageW(f.Window(), WM_PASTE, 0, 0);
        EXPECT_EQ(rwtest::Utf8(c.expected), rwtest::Utf8(f.edit->GetEditText()));
    }
    f.edit->SetEditText(L"");
    ::SendMessageW(f.Window(), EM_LIMITTEXT, 3, 0);
    // With a limit of 3, '1' and '2' go in, the CR is dropped without using up room, '3' fills the
    // field and '4' is refused.
    f.Type(L"12\r34");
    EXPECT_EQ("123", rwtest::Utf8(f.edit->GetEditText())) << "typing stops at the limit and takes no line break";
}

// The step is added first, then the result moves on in the same direction to the next multiple of
// the step: 7 + 5 = 12 becomes 15, 7 - 5 = 2 becomes 0, and -3 - 20 = -23 becomes -40. Only
// leading digits count, so "12abc" is 12, and text without a number is 0. A value too large for an
// int stays at its maximum and does not wrap.
TEST(ControlEditTest, SpinStepsLandOnMultiplesOfTheStep)
{
    struct Case
    {
        const WCHAR* text;
        int step;
        int direction;
        const WCHAR* expected;
    } cases[] = {
        {L"7", 1, 1, L"8"},      {L"7", 1, -1, L"6"},   {L"7", 5, 1, L"15"},  {L"7", 5, -1, L"0"},
        {L"-3", 20, -1, L"-40"}, {L"-3", 20, 1, L"20"}, {L"abc", 1, 1, L"1"}, {L"", 1, -1, L"-1"},
        {L"12abc", 5, 1, L"20"}, {L"  +4", 1, 1, L"5"}, {L"-", 1, 1, L"1"},   {L"99999999999", 1, 1, L"2147483647"},
    };
    EditHost f(L"", TRUE);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text \"" << CStringA(c.text).GetString() << "\" step " << c.step
                                        << " direction " << c.direction);
        f.edit->SetEditText(c.text);
        f.owner.deltas.clear();
        f.edit->OnSpinStep(c.step, c.direction);
        EXPECT_EQ(rwtest::Utf8(c.expected), rwtest::Utf8(f.edit->GetEditText()));
        // The owner is told the signed step, not how far the value moved: "7" going up by 5
        // reports 5 although the text goes from 7 to 15.
        EXPECT_EQ(std::vector<int>{c.step * c.direction}, f.owner.deltas);
    }
    // In the cases above the owner's answer left the change to the field. With a nonzero answer
    // the field takes the step as dealt with and leaves its text alone.
    f.owner.answer = 1;
    f.edit->SetEditText(L"3");
    f.edit->OnSpinStep(1, 1);
    EXPECT_EQ("3", rwtest::Utf8(f.edit->GetEditText())) << "an owner that answers the notification keeps the text";
}

TEST(ControlEditTest, SpinKeysStepOnlyWritableEnabledFields)
{
    struct Case
    {
        const char* name;
        BOOL readOnly;
        BOOL enabled;
        UINT key;
        const WCHAR* expected;
    } cases[] = {
        {"Up", FALSE, TRUE, VK_UP, L"11"},
        {"Down", FALSE, TRUE, VK_DOWN, L"9"},
        {"read-only", TRUE, TRUE, VK_UP, L"10"},
        {"disabled", FALSE, FALSE, VK_UP, L"10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new field for each case keeps one case's read-only or disabled state out of the next.
        EditHost f(L"", TRUE);
        f.edit->SetEditText(L"10");
        f.Focus();
        // Both states are set after the field has the focus, so the key handler itself has to
        // check them; a refused focus cannot make the case pass.
        f.edit->SetReadOnly(c.readOnly);
        f.edit->SetEnabled(c.enabled);
        f.edit->OnHookKeyDown(c.key);
        EXPECT_EQ(rwtest::Utf8(c.expected), rwtest::Utf8(f.edit->GetEditText()));
    }
}

TEST(ControlEditTest, TextSurvivesTheWindowAndTheSavedKeys)
{
    EditHost f(L"Hint");
    f.edit->SetEditText(L"kept");
    f.edit->SetReadOnly(TRUE);
    f.edit->SetEditStyle(ES_NUMBER);
    f.edit->SetParent(nullptr);
    EXPECT_FALSE(::IsWindow(f.Window())) << "leaving the bar destroys the window";
    // No window is left to read, so this text must come from the control's own copy.
    EXPECT_EQ("kept", rwtest::Utf8(f.edit->GetEditText()));
    f.edit->SetParent(f.host.bar);

    // The clone comes with a reference that belongs to the caller, given back by InternalRelease
    // at the end of the test.
    CWVPControlEdit* copy = static_cast<CWVPControlEdit*>(f.edit->Clone());
    EXPECT_TRUE(copy->Compare(f.edit));
    EXPECT_EQ("kept", rwtest::Utf8(copy->GetEditText()));
    EXPECT_EQ("Hint", rwtest::Utf8(copy->GetEditHint()));
    EXPECT_TRUE(copy->GetReadOnly());
    EXPECT_TRUE(copy->IsSpinButtonsVisible() == f.edit->IsSpinButtonsVisible());
    EXPECT_EQ(DWORD(ES_NUMBER), copy->GetEditStyle());
    copy->InternalRelease();
}

TEST(ControlEditTest, DefaultThemeDrawsTheFieldFrameAndSpinButtons)
{
    EditHost f(L"", TRUE);
    CWVPDefaultTheme theme;
    theme.RefreshMetrics();
    const CRect rc = f.edit->GetRect();
    const CRect spin = f.edit->GetSpinButtonsRect();
    // The fill is an unlikely colour, so a spot the theme did not paint stands out. Each state
    // gets its own canvas, so nothing from the plain drawing can pass for part of the selected
    // one.
    DibCanvas plain(rc.right + 2, rc.bottom + 2, RGB(1, 2, 3)), hot(rc.right + 2, rc.bottom + 2, RGB(1, 2, 3));
    CDC dc;
    // The device context belongs to the canvas and is only lent to the CDC. It must be detached
    // again, or the CDC would delete it when destroyed.
    dc.Attach(plain.dc());
    theme.DrawEditControl(&dc, f.edit, TRUE);
    dc.Detach();
    const COLORREF window = ::GetSysColor(COLOR_WINDOW), face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const int field = rc.left + f.edit->GetLabelWidth();
    EXPECT_EQ(face, plain.At(field + 1, rc.CenterPoint().y)) << "the face frame one pixel inside the field";
    EXPECT_EQ(window, plain.At(field + 3, rc.CenterPoint().y)) << "the field's inside";
    EXPECT_EQ(window, plain.At(spin.left + 1, spin.top + 2)) << "an unselected spin pair is framed in window";
    EXPECT_EQ(face, plain.At(spin.left + 3, spin.top + 3));
    // The middle of the upper half: for buttons from 1 to 21 the centre is 11, and (1 + 1 + 11) /
    // 2 gives row 6, where the arrow has to cover the centre column.
    const int cx = spin.CenterPoint().x, upMiddle = (spin.top + 1 + spin.CenterPoint().y) / 2;
    EXPECT_EQ(text, plain.At(cx, upMiddle)) << "the up arrow";

    f.edit->SetSelectedState(1);
    f.edit->SetPressed(WVP_SELECTED_SPINUP);
    dc.Attach(hot.dc());
    theme.DrawEditControl(&dc, f.edit, TRUE);
    dc.Detach();
    EXPECT_EQ(shadow, hot.At(field, rc.top)) << "a selected field is sunken";
    EXPECT_EQ(shadow, hot.At(spin.left + 1, spin.top + 1)) << "the pressed up half is sunken";
    EXPECT_EQ(window, hot.At(spin.left + 1, spin.CenterPoint().y + 1)) << "the down half stays raised";
    // These states were set by hand and no mouse loop will clear them, so they are undone before
    // the field is torn down.
    f.edit->SetSelectedState(0);
    f.edit->SetPressed(0);
}

// Cut needs a selection and a writable field, Copy only a selection, and Paste clipboard text and
// a writable field. The three entries are present in each case; only their enabled state changes.
TEST(ControlEditTest, ContextMenuOffersCutCopyPasteAsTheFieldAllows)
{
    struct Case
    {
        const char* name;
        bool select;
        BOOL readOnly;
        bool clipboardText;
        int cut, copy, paste;
    } cases[] = {
        {"nothing selected, empty clipboard", false, FALSE, false, 0, 0, 0},
        {"selection and clipboard text", true, FALSE, true, 1, 1, 1},
        {"read-only with selection", true, TRUE, true, 0, 1, 0},
        {"clipboard text only", false, FALSE, true, 0, 0, 1},
    };
    EditHost f(L"");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        f.edit->SetEditText(L"some text");
        f.edit->SetReadOnly(c.readOnly);
        // The clipboard outlives each case and each test, so the cases without text have to empty
        // it explicitly.
        if (c.clipboardText)
            PutClipboardText(L"x", 2);
        else if (::OpenClipboard(nullptr))
        {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        ::SendMessageW(f.Window(), EM_SETSEL, 0, c.select ? 4 : 0);
        g_menu.clear();
        // The timer has to be running before the menu opens, because ShowContextMenu does not
        // return until the callback has closed the menu.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, ReadMenuAndClose);
        EXPECT_TRUE(f.edit->GetEditCtrl()->ShowContextMenu(f.edit, CPoint(5, 5)));
        ::KillTimer(nullptr, timer);
        const std::vector<std::pair<int, int>> expected = {
            {int(WVP_ID_EDIT_CUT), c.cut}, {int(WVP_ID_EDIT_COPY), c.copy}, {int(WVP_ID_EDIT_PASTE), c.paste}};
        EXPECT_EQ(expected, g_menu);
    }
}

// The class name must match as a whole: the second name merely begins with the accepted one and is
// turned down. Windows registered here under these names play the drop-down.
TEST(ControlEditTest, AutoCompleteWatcherTrustsOnlyTheShellDropDown)
{
    struct Case
    {
        const WCHAR* className;
        bool trusted;
    } cases[] = {
        {L"Auto-Suggest Dropdown", true},
        {L"Auto-Suggest Dropdown2", false},
        {L"Wine Auto-Complete List", false},
    };
    EditHost f(L"");
    const HWND edit = f.Window();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(rwtest::Utf8(c.className));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = c.className;
        ::RegisterClassW(&wc);
        CWVPControlComboBoxAutoCompleteWnd watcher(edit), second(edit);
        watcher.SetWatching(TRUE);
        // A refused request is not kept for later: the second watcher has to ask again once the
        // first has stopped, as it does at the end of the loop.
        second.SetWatching(TRUE);
        EXPECT_TRUE(watcher.IsWatching());
        EXPECT_FALSE(second.IsWatching()) << "one field watches at a time";
        // Created and shown only after watching began, because the watcher learns of a drop-down
        // from its being shown.
        HWND dropDown = ::CreateWindowExW(WS_EX_TOOLWINDOW, c.className, L"", WS_POPUP, 10, 10, 100, 60, nullptr,
                                          nullptr, nullptr, nullptr);
        ::ShowWindow(dropDown, SW_SHOWNOACTIVATE);
        MSG msg;
        // The filter picks out just this field's notification from the queue. Removing it keeps it
        // from being counted again in the next case.
        const BOOL posted = ::PeekMessageW(&msg, edit, WVP_WM_AUTOCOMPLETE_SHOWN, WVP_WM_AUTOCOMPLETE_SHOWN, PM_REMOVE);
        EXPECT_EQ(c.trusted ? dropDown : nullptr, watcher.GetDropDown());
        EXPECT_EQ(c.trusted, bool(posted)) << "the field hears of a shown drop-down";
        // While a drop-down is known, the wheel message is stopped at the hook; without one it
        // passes on unhandled.
        EXPECT_EQ(c.trusted ? CWVPHookManagerHookAble::HookStop : CWVPHookManagerHookAble::HookNotHandled, [&] {
            WPARAM w = 0;
            LPARAM l = 0;
            LRESULT r = 0;
            return watcher.OnHookMessage(nullptr, WM_MOUSEWHEEL, w, l, r);
        }());
        ::ShowWindow(dropDown, SW_HIDE);
        EXPECT_EQ(nullptr, watcher.GetDropDown()) << "a hidden drop-down is forgotten";
        watcher.SetWatching(FALSE);
        second.SetWatching(TRUE);
        // This watcher is still active when the loop body ends. The first one of the next case can
        // start only because destroying this one frees the place.
        EXPECT_TRUE(second.IsWatching()) << "the next field watches once the first stopped";
        ::DestroyWindow(dropDown);
    }
}

TEST(ControlEditTest, VerticallyDockedBarsHideTheField)
{
    EditHost f(L"");
    const DWORD kCommit = 0x08 | 0x40, kVerticalDock = 0x10;
    // Going through both directions twice shows that the field is hidden and brought back every
    // time, not just on the first change.
    for (DWORD layout : {kVerticalDock, DWORD(0), kVerticalDock, DWORD(0)})
    {
        SCOPED_TRACE(layout ? "vertical" : "horizontal");
        HDC screen = ::GetDC(nullptr);
        CDC dc;
        dc.Attach(screen);
        f.host.bar->GetControls()->CalcDynamicSize(&dc, CommandBarHost::kWidth, kCommit | layout, CRect(2, 2, 2, 2));
        // The screen's context is only borrowed for the layout. The CDC must let go of it before
        // ReleaseDC hands it back.
        dc.Detach();
        ::ReleaseDC(nullptr, screen);
        EXPECT_EQ(layout ? WVP_HIDE_VERTICALDOCK : 0, f.edit->GetHideFlags());
        EXPECT_EQ(!layout, bool(::IsWindowVisible(f.Window())));
    }
}

TEST(ControlEditTest, FieldDestroyedWhileFocusedUnlocksTheMouseManager)
{
    CommandBarHost host;
    const int lock = WVPMouseManager()->m_nLock;
    // Created directly, not through the host, so that the test holds the reference whose release
    // destroys the field.
    CWVPControlEdit* edit = new CWVPControlEdit;
    edit->SetParent(host.bar);
    edit->SetRect(CRect(10, 2, 150, 24));
    // Kept in a variable because the field no longer exists when the handle is checked after the
    // release.
    const HWND window = edit->GetEditCtrl()->GetSafeHwnd();
    ::SetForegroundWindow(host.host);
    ::SetFocus(window);
    ASSERT_TRUE(edit->IsFocused());
    ASSERT_EQ(lock + 1, WVPMouseManager()->m_nLock);
    // Releases the field while it has the focus. Its destruction must give back the lock taken on
    // focus, since no ordinary loss of focus came first.
    edit->InternalRelease();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(lock, WVPMouseManager()->m_nLock) << "hover and tooltips work again";
}

TEST(ControlEditTest, SavedKeysLoadIntoANewField)
{
    // Neither field here has a bar, so only the stored properties are at work and no window text
    // can stand in for them.
    CWVPControlEdit saved;
    saved.SetCaption(L"Find");
    saved.SetHasLabel(TRUE);
    saved.SetReadOnly(TRUE);
    saved.SetEditHint(L"Search");
    saved.SetEditStyle(ES_NUMBER);
    saved.ShowSpinButtons(TRUE);
    saved.SetWidth(140);
    // The same DoPropExchange call serves both ways: the archive's direction decides whether it
    // writes the properties, as here, or reads them, as below.
    const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        saved.DoPropExchange(&px);
    });
    CWVPControlEdit loaded;
    const int cause = LoadArchiveBytes(bytes, [&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        loaded.DoPropExchange(&px);
    });
    // The result -1 stands for a load that ended without an archive error. It is checked first
    // because the values below mean little after a broken load.
    EXPECT_EQ(-1, cause);
    EXPECT_TRUE(loaded.GetHasLabel());
    EXPECT_TRUE(loaded.GetReadOnly());
    EXPECT_EQ("Search", rwtest::Utf8(loaded.GetEditHint()));
    EXPECT_EQ("", rwtest::Utf8(loaded.GetEditText())) << "the loaded field shows its hint";
    EXPECT_EQ(DWORD(ES_NUMBER), loaded.GetEditStyle());
    EXPECT_TRUE(loaded.IsSpinButtonsVisible());
    EXPECT_EQ(140, loaded.GetWidth());
    EXPECT_TRUE(loaded.Compare(&saved));
}
