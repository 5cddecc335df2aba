// The combo box on a bar: the height of its drop-down list, completion of typed text and the order
// of the notifications its owner receives, a gallery as its drop-down, a combo box with an empty
// list, and the list's saved items (whose stored count is never trusted alone).
#include "RwTest.h"
#include "ArchiveBytes.h"
#include "CommandBarHost.h"
#include "DibCanvas.h"
#include "InkColumns.h"
#include "WideText.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/ControlComboBoxGalleryPopupBar.h"
#include "uilib/commandbars/ControlComboBoxList.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/GalleryItemCollection.h"
#include "uilib/commandbars/KeyboardManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <string>
#include <vector>

using rwtest::CommandBarHost;

namespace
{
// Identifies the combo box under test to the recording procedure. The helpers build on it: 502 is
// the button Tab moves to, 601 the gallery and its action.
const int kComboId = 501;

// The combo-box notifications the host received, in order.
std::vector<UINT>& Notifications()
{
    // One list is shared by the whole test run. SetUp empties it, and a test that checks only its
    // later steps clears it again at that point.
    static std::vector<UINT> codes;
    return codes;
}

// The host window's procedure before SetUp replaced it; messages that are not recorded go on to
// it.
WNDPROC g_hostProc = nullptr;

// Stands in front of the host's own procedure. Control notifications end here, and other messages
// pass through, so the rest of the host works as before.
LRESULT CALLBACK RecordingHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WVP_WM_CONTROLNOTIFY)
    {
        const NMWVPCONTROL* record = reinterpret_cast<const NMWVPCONTROL*>(lParam);
        if (record->hdr.idFrom == UINT_PTR(kComboId))
            Notifications().push_back(record->hdr.code);
        // Notifications of other controls are swallowed too, though they are not recorded: the id
        // test guards the list, not the return.
        return 0;
    }
    // The saved value must be called through CallWindowProcW, since SetWindowLongPtrW may return a
    // handle instead of a plain function address.
    return ::CallWindowProcW(g_hostProc, hwnd, message, wParam, lParam);
}

// Converts through the ANSI code page, which is enough for the plain Latin texts compared here.
// The saved-items test has accented text and uses Utf8 instead.
std::string Narrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}

// Gives a failed comparison a readable list: the codes 3 and 5 become "3 5", with no leading
// space.
std::string Codes(const std::vector<UINT>& codes)
{
    std::string text;
    for (UINT code : codes)
        text += (text.empty() ? "" : " ") + std::to_string(code);
    return text;
}

// A bar with one combo box of the given items, laid out with the classic look.
class ComboFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CWVPPaintManager::SetTheme(0);
        Notifications().clear();
        host = std::make_unique<CommandBarHost>();
        // Subclassing comes after the host window exists, so notifications sent while it is being
        // built are not recorded.
        g_hostProc =
            reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(host->host, GWLP_WNDPROC, LONG_PTR(&RecordingHostProc)));
    }
    void TearDown() override
    {
        // Ends a tracking mode that a test left on, for example after a failed assertion with the
        // list still open, before the bar is destroyed.
        host->bar->SetTrackingMode(0);
        // The host and its bars go while the paint manager still exists; the manager is released
        // after them.
        host.reset();
        CWVPPaintManager::ReleaseInstance();
    }
    // Adds a combo box and makes it the one that Edit, Type and ListWindow work on. TRUE for
    // editable gives it an edit field, FALSE a plain drop-down list. A second call adds another
    // box with the same id to the same bar.
    CWVPControlComboBox* AddCombo(const std::vector<LPCWSTR>& items, BOOL editable)
    {
        CWVPControl* control = host->Add(wvpControlComboBox, kComboId, L"", 1);
        combo = static_cast<CWVPControlComboBox*>(control);
        combo->SetWidth(160);
        combo->SetDropDown(editable);
        for (LPCWSTR item : items)
            combo->GetComboList()->AddString(item);
        // Laying out last gives the control the rectangle that the tests read through GetRect.
        host->Layout();
        return combo;
    }
    // Called for editable combo boxes only, because the others are worked through the bar's
    // keyboard handling.
    HWND Edit() const
    {
        return combo->GetEditCtrl()->GetSafeHwnd();
    }
    // A key as the thread's keyboard hook offers it to the tracked bars (the newest first), then,
    // when they leave it to the focus window, as that window receives it.
    void Key(UINT key)
    {
        // Only the key-down is delivered. The messages are sent directly and no message loop
        // translates them, so no WM_CHAR follows; Type adds that itself.
        if (!WVPKeyboardManager()->DispatchKeyMessage(WM_KEYDOWN, key, 0))
            if (HWND focus = ::GetFocus())
                ::SendMessageW(focus, WM_KEYDOWN, key, 0);
    }
    void Type(LPCWSTR text)
    {
        for (; *text; ++text)
        {
            // The low byte of VkKeyScanW is the virtual key and the high byte the shift state,
            // which is dropped: "b" gives 0x42. The character itself follows in WM_CHAR, whether
            // or not a bar took the key.
            Key(UINT(::VkKeyScanW(*text) & 0xFF));
            ::SendMessageW(Edit(), WM_CHAR, *text, 0);
        }
    }
    // Screen coordinates, so a position in the bar must go through ClientToScreen before it is
    // compared with this.
    CRect ListWindow() const
    {
        CRect rc;
        ::GetWindowRect(combo->GetComboList()->GetSafeHwnd(), &rc);
        return rc;
    }
    std::unique_ptr<CommandBarHost> host;
    // The box the helpers act on: the last one added, unless a test points it at another.
    CWVPControlComboBox* combo = nullptr;
};

// --- The drop-down list's height -----------------------------------------------------------------

TEST_F(ComboFixture, TheListOpensAsManyRowsHighAsItHoldsUpToTheItemCount)
{
    struct Case
    {
        int items;
        int itemCount;
        int rows;
    };
    // The expected rows are the smaller of items and item count, but at least one: 20 items with a
    // count of 12 show 12 rows, 5 with a count of 2 show 2, and an empty list still opens one row
    // high.
    const Case cases[] = {{3, 12, 3}, {0, 12, 1}, {20, 12, 12}, {5, 2, 2}};
    AddCombo({}, FALSE);
    CWVPControlComboBoxList* list = combo->GetComboList();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.items) + " items, item count " + std::to_string(c.itemCount));
        // The same list serves each case, so the previous case's items must go first.
        list->ResetContent();
        for (int i = 0; i < c.items; ++i)
        {
            CString item;
            item.Format(L"Item %d", i);
            list->AddString(item);
        }
        combo->SetDropDownItemCount(c.itemCount);
        // Opens the drop-down through the bar, by the control's index; passing -1 below closes it
        // again.
        ASSERT_TRUE(host->bar->SetPopuped(combo->GetIndex()));
        ASSERT_TRUE(::IsWindowVisible(list->GetSafeHwnd()));
        // Index 0 is valid for this message even when the list is empty, so the case without items
        // can be measured too.
        const int itemHeight = int(::SendMessageW(list->GetSafeHwnd(), LB_GETITEMHEIGHT, 0, 0));
        CRect client;
        ::GetClientRect(list->GetSafeHwnd(), &client);
        // The client area is an exact multiple of the row height, so no row is cut off at the
        // bottom. The width below is compared for the whole window, borders included.
        EXPECT_EQ(c.rows * itemHeight, client.Height());
        EXPECT_EQ(combo->GetRect().Width(), ListWindow().Width());
        // The list opens under the field.
        POINT below = {combo->GetRect().left, combo->GetRect().bottom};
        ::ClientToScreen(host->bar->GetSafeHwnd(), &below);
        EXPECT_EQ(below.y, ListWindow().top);
        host->bar->SetPopuped(-1);
        EXPECT_FALSE(::IsWindowVisible(list->GetSafeHwnd()));
        // Closing hides the list window without destroying it, so its items and handle stay usable
        // for the next opening.
        EXPECT_TRUE(::IsWindow(list->GetSafeHwnd()));
    }
}

// --- Completion and notifications ----------------------------------------------------------------

TEST_F(ComboFixture, TypingCompletesFromTheListAndBackspaceDoesNotCompleteAgain)
{
    AddCombo({L"Apple", L"Banana", L"Cherry"}, TRUE);
    combo->SetAutoComplete(TRUE);
    ::SetFocus(Edit());
    // Without the focus in the field the keys would go to another window and the checks below
    // would mean nothing.
    ASSERT_TRUE(combo->IsFocused());
    Type(L"b");
    // The typed "b" takes the case of the item it completes to.
    EXPECT_EQ("Banana", Narrow(combo->GetEditText()));
    int start = 0, end = 0;
    ::SendMessageW(Edit(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
    // The completed tail is selected.
    EXPECT_EQ(1, start < end ? start : end);
    // "Banana" has six characters and one was typed, so "anana", from 1 to 6, is selected and the
    // next typed letter replaces it.
    EXPECT_EQ(6, start < end ? end : start);
    EXPECT_EQ(1, combo->GetCurSel());

    // Backspace takes the completed tail away; the typed letter now has the item's case.
    Key(VK_BACK);
    EXPECT_EQ("B", Narrow(combo->GetEditText()));
    // No item equals the text: the list only scrolls to the first match and selects none.
    EXPECT_EQ(-1, combo->GetCurSel());
    // Item 1 is "Banana", the first that starts with "B".
    EXPECT_EQ(1, int(::SendMessageW(combo->GetComboList()->GetSafeHwnd(), LB_GETTOPINDEX, 0, 0)));

    Type(L"l");
    EXPECT_EQ("Bl", Narrow(combo->GetEditText())) << "nothing starts with it";
    EXPECT_EQ(-1, combo->GetCurSel());
    // One edit change for each of "b", Backspace and "l". Filling in the completed tail does not
    // add a notification of its own.
    EXPECT_EQ(std::vector<UINT>({CBN_SETFOCUS, CBN_EDITCHANGE, CBN_EDITCHANGE, CBN_EDITCHANGE}), Notifications())
        << Codes(Notifications());
}

TEST_F(ComboFixture, DeleteAndBackspaceTakeTheCompletedTailAwayWithoutCompletingAgain)
{
    struct Case
    {
        LPCWSTR typed;
        UINT key; // 0: no key after typing
        const char* text;
        int selection;
    };
    // With "ch", the "c" first completes to "Cherry"; the "h" then replaces the selected "herry",
    // giving "Ch", which completes again. Delete or Backspace removes the selected "erry" and
    // leaves "Ch", which equals no item, so the selection is -1. The "x" matches nothing and keeps
    // its own case.
    const Case cases[] = {
        {L"ch", 0, "Cherry", 2},
        {L"ch", VK_DELETE, "Ch", -1},
        {L"ch", VK_BACK, "Ch", -1},
        {L"x", 0, "x", -1},
    };
    AddCombo({L"Apple", L"Banana", L"Cherry"}, TRUE);
    combo->SetAutoComplete(TRUE);
    ::SetFocus(Edit());
    ASSERT_TRUE(combo->IsFocused());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(c.typed) + " then key " + std::to_string(c.key));
        // The cases share one field, so text left by the previous case would otherwise be
        // continued.
        combo->SetEditText(L"");
        Type(c.typed);
        if (c.key)
            Key(c.key);
        EXPECT_EQ(c.text, Narrow(combo->GetEditText()));
        EXPECT_EQ(c.selection, combo->GetCurSel());
    }
}

TEST_F(ComboFixture, PickingFromTheOpenListReportsEachStepInOrder)
{
    AddCombo({L"Apple", L"Banana", L"Cherry"}, TRUE);
    ::SetFocus(Edit());
    Key(VK_F4);
    ASSERT_TRUE(::IsWindowVisible(combo->GetComboList()->GetSafeHwnd()));
    Key(VK_DOWN);
    // Nothing is selected at first, so the first Down reaches "Apple" and the second "Banana". The
    // field follows the list while it is open.
    Key(VK_DOWN);
    EXPECT_EQ("Banana", Narrow(combo->GetEditText()));
    Key(VK_RETURN);
    EXPECT_FALSE(::IsWindowVisible(combo->GetComboList()->GetSafeHwnd()));
    EXPECT_EQ(1, combo->GetCurSel());
    // The two selection changes come from the two Down keys. Accepting with Return reports the
    // accepted choice before the close, and the execute notification comes last, when the list is
    // already gone.
    EXPECT_EQ(std::vector<UINT>({CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP,
                                 WVP_NOTIFY_EXECUTE}),
              Notifications())
        << Codes(Notifications());
    // The whole list is compared, so a command sent twice would fail as well as a missing one.
    EXPECT_EQ(std::vector<int>({kComboId}), rwtest::HostLog().commands);
}

TEST_F(ComboFixture, EscapeInTheOpenListRestoresSelectionAndText)
{
    AddCombo({L"Apple", L"Banana", L"Cherry"}, TRUE);
    combo->SetCurSel(2);
    // Whatever setting the selection reported is dropped, and the comparison below starts with the
    // focus.
    Notifications().clear();
    ::SetFocus(Edit());
    Key(VK_F4);
    Key(VK_UP);
    // Up moves from item 2 to item 1, which gives Escape a change to undo.
    EXPECT_EQ("Banana", Narrow(combo->GetEditText()));
    Key(VK_ESCAPE);
    EXPECT_FALSE(::IsWindowVisible(combo->GetComboList()->GetSafeHwnd()));
    EXPECT_EQ(2, combo->GetCurSel());
    EXPECT_EQ("Cherry", Narrow(combo->GetEditText()));
    EXPECT_FALSE(combo->IsFocused());
    // The first selection change is the Up key, the second is the return to "Cherry". On Escape
    // the close comes before the cancel, and the focus leaves the field last.
    EXPECT_EQ(std::vector<UINT>({CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP, CBN_SELENDCANCEL,
                                 CBN_SELCHANGE, CBN_KILLFOCUS}),
              Notifications())
        << Codes(Notifications());
    EXPECT_TRUE(rwtest::HostLog().commands.empty());
}

// --- A drop-down list, and an empty one ----------------------------------------------------------

// The number of pixels of the colour inside the rectangle.
int CountColour(const DibCanvas& canvas, const CRect& rc, COLORREF colour)
{
    int count = 0;
    // Right and bottom edges are excluded, as in a Windows rectangle. The match is exact, so
    // blended pixels at the edges of letters do not count, and the tests ask for a minimum instead
    // of an exact number. The rectangle must lie within the canvas.
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            count += canvas.At(x, y) == colour;
    return count;
}

TEST_F(ComboFixture, ADropDownListMovesItsSelectionWithArrowsAndDrawsTheSelectedText)
{
    AddCombo({L"Low", L"Medium", L"High"}, FALSE);
    combo->SetCurSel(0);
    // A drop-down list has no edit window to focus, so it is activated through the bar.
    ASSERT_TRUE(combo->ActivateByKeyboard());
    Key(VK_DOWN);
    EXPECT_FALSE(::IsWindowVisible(combo->GetComboList()->GetSafeHwnd())) << "arrows do not open the list";
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_EQ("Medium", Narrow(combo->GetText()));
    Key('H');
    // From "Medium" the key "H" goes to "High", item 2.
    EXPECT_EQ(2, combo->GetCurSel()) << "typing selects by first letter";

    const CRect rc = combo->GetRect();
    // The control draws at its position on the bar, so the canvas reaches from the bar's origin to
    // a little beyond the control's right and bottom edges.
    DibCanvas canvas(rc.right + 4, rc.bottom + 4);
    CDC* pDC = CDC::FromHandle(canvas.dc());
    combo->GetPaintManager()->DrawControl(pDC, combo, TRUE);
    // Focused: the text area is highlighted and the text drawn in highlight text.
    const CRect text(rc.left + combo->GetLabelWidth() + 4, rc.top + 3, rc.right - combo->GetDropDownButtonWidth(),
                     rc.bottom - 3);
    // The letters cover part of the area, so more than half of it in the highlight colour shows
    // that the background was filled.
    EXPECT_GT(CountColour(canvas, text, ::GetSysColor(COLOR_HIGHLIGHT)), text.Width() * text.Height() / 2);
    EXPECT_GT(CountColour(canvas, text, ::GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);
}

TEST_F(ComboFixture, AComboWithAnEmptyListDrawsAndAnswersKeys)
{
    AddCombo({}, FALSE);
    // AddCombo overwrites the fixture's pointer, so each box is kept aside before the next is
    // made. Both stand on the same bar.
    CWVPControlComboBox* list = combo;
    AddCombo({}, TRUE);
    CWVPControlComboBox* field = combo;
    for (CWVPControlComboBox* empty : {list, field})
    {
        // The key and edit helpers work on the fixture's pointer, so it must follow the loop.
        combo = empty;
        const BOOL editable = combo->GetDropDown();
        SCOPED_TRACE(editable ? "editable" : "drop-down list");
        combo->SetAutoComplete(TRUE);
        combo->SetEditHint(L"Pick a format");
        const CRect rc = combo->GetRect();
        // The unusual fill colour keeps untouched canvas from being counted as window colour.
        DibCanvas canvas(rc.right + 4, rc.bottom + 4, RGB(1, 2, 3));
        combo->GetPaintManager()->DrawControl(CDC::FromHandle(canvas.dc()), combo, TRUE);
        // The field's inside is the window colour, the arrow is drawn in button text, and a drop-down
        // list draws the hint itself (an editable field shows it in its edit window).
        const CRect inside(rc.left + 2, rc.top + 2, rc.right - combo->GetDropDownButtonWidth(), rc.bottom - 2);
        const CRect arrow(rc.right - combo->GetDropDownButtonWidth(), rc.top, rc.right, rc.bottom);
        EXPECT_GT(CountColour(canvas, inside, ::GetSysColor(COLOR_WINDOW)), inside.Width() * inside.Height() / 2);
        EXPECT_GT(CountColour(canvas, arrow, ::GetSysColor(COLOR_BTNTEXT)), 3);
        if (!editable)
            EXPECT_GT(CountColour(canvas, inside, ::GetSysColor(COLOR_GRAYTEXT)), 10);

        if (editable)
            ::SetFocus(Edit());
        else
            combo->ActivateByKeyboard();
        ASSERT_TRUE(combo->IsFocused());
        // The keys come first with the list closed, then around F4, which opens it. "Q" arrives as
        // a key-down without a character, so it leaves no letter in an editable field.
        for (UINT key : {UINT(VK_DOWN), UINT(VK_UP), UINT(VK_NEXT), UINT(VK_PRIOR), UINT('Q'), UINT(VK_F4),
                         UINT(VK_DOWN), UINT(VK_RETURN), UINT(VK_F4)})
            Key(key);
        if (editable)
            Type(L"mp4");
        // With no items, none of the movement keys may produce an index such as 0.
        EXPECT_EQ(-1, combo->GetCurSel());
        EXPECT_EQ(editable ? "mp4" : "", Narrow(combo->GetEditText()));
        // One Escape must both hide the list, should it be open, and give up the focus.
        Key(VK_ESCAPE);
        EXPECT_FALSE(combo->IsFocused());
        EXPECT_FALSE(::IsWindowVisible(combo->GetComboList()->GetSafeHwnd()));
    }
}

// --- A gallery as the drop-down ------------------------------------------------------------------

// Gives the combo box a drop-down gallery of one item a row ("Small", "Medium", "Large").
CWVPControlGallery* AddGalleryDropDown(CommandBarHost& host, CWVPControlComboBox* combo)
{
    CWVPControlComboBoxGalleryPopupBar* popup = static_cast<CWVPControlComboBoxGalleryPopupBar*>(
        RUNTIME_CLASS(CWVPControlComboBoxGalleryPopupBar)->CreateObject());
    popup->SetCommandBars(host.manager);
    // The gallery and the action created below carry the same id, 601.
    CWVPControlGallery* gallery =
        static_cast<CWVPControlGallery*>(popup->GetControls()->AddByType(wvpControlGallery, kComboId + 100));
    // The host has no command handlers: the gallery keeps its state instead of being disabled.
    gallery->SetFlags(gallery->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
    CWVPGalleryItemCollection* items = new CWVPGalleryItemCollection;
    // The height of 20 is what the gallery test later finds as the distance between the first two
    // rows.
    items->SetItemSize(CSize(0, 20));
    // The items share id 0, so the tests tell them apart by index and caption.
    for (LPCWSTR caption : {L"Small", L"Medium", L"Large"})
        items->AddItem(0, caption);
    // The action owns the collection from here on.
    CWVPControlAction* action = host.manager->CreateAction(kComboId + 100);
    action->SetAttachedObject(items);
    gallery->SetAction(action);
    combo->SetCommandBar(popup);
    // Gives up the reference from CreateObject once the combo box has the popup; the combo box
    // keeps it alive from here.
    popup->InternalRelease();
    return gallery;
}

TEST_F(ComboFixture, AGalleryDropDownServesAsTheComboBoxList)
{
    AddCombo({}, TRUE);
    combo->SetAutoComplete(TRUE);
    CWVPControlGallery* gallery = AddGalleryDropDown(*host, combo);
    CWVPControlComboBoxPopupBar* popup = combo->GetComboPopup();
    ASSERT_TRUE(popup && popup->IsKindOf(RUNTIME_CLASS(CWVPControlComboBoxGalleryPopupBar)));

    combo->SetCurSel(1);
    // The selection set on the combo box arrives in the gallery, which takes the place of the
    // list.
    EXPECT_EQ(1, gallery->GetSelectedItem());
    EXPECT_EQ("Medium", Narrow(combo->GetEditText()));
    ::SetFocus(Edit());
    ::SendMessageW(Edit(), WM_SETTEXT, 0, LPARAM(L""));
    Type(L"l");
    EXPECT_EQ("Large", Narrow(combo->GetEditText()));
    EXPECT_EQ(2, combo->GetCurSel());

    // Opening selects the item that matches the text, lays the gallery out and shows it.
    ::SendMessageW(Edit(), WM_SETTEXT, 0, LPARAM(L"medium"));
    Notifications().clear();
    Key(VK_F4);
    ASSERT_TRUE(::IsWindowVisible(popup->GetSafeHwnd()));
    // The field holds "medium" in lower case and item 1 is "Medium", so the match ignores case.
    EXPECT_EQ(1, gallery->GetSelectedItem());
    EXPECT_FALSE(gallery->IsSelectionHidden());
    // The popup's own selection counts controls, and the gallery is its control 0; the item is
    // selected inside the gallery.
    EXPECT_EQ(0, popup->GetSelected());
    EXPECT_EQ(3, int(gallery->GetPositions().size()));
    EXPECT_EQ(20, gallery->GetPositions()[1].rcItem.top - gallery->GetPositions()[0].rcItem.top);
    Key(VK_DOWN);
    EXPECT_EQ(2, gallery->GetSelectedItem());
    EXPECT_EQ("Large", Narrow(combo->GetEditText()));
    Key(VK_RETURN);
    EXPECT_FALSE(::IsWindowVisible(popup->GetSafeHwnd()));
    EXPECT_EQ(2, combo->GetCurSel());
    // Down accounts for one selection change and Return for the other. Opening on the matching
    // item reports none.
    EXPECT_EQ(
        std::vector<UINT>({CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, WVP_NOTIFY_EXECUTE}),
        Notifications())
        << Codes(Notifications());
    EXPECT_EQ(std::vector<int>({kComboId}), rwtest::HostLog().commands);
}

TEST_F(ComboFixture, TheGalleryDropDownClosesByKeyOrRelease)
{
    struct Case
    {
        const char* name;
        UINT key; // 0: a left-button release over the gallery's second row
        int selected;
        const char* text;
        std::vector<UINT> codes;
        bool executed;
    };
    // Each case starts on "Small" and presses Down twice, which accounts for the first two
    // selection changes. Return and the mouse release add a third before accepting; Escape adds
    // one after the cancel, for the way back to "Small". Tab cancels before the close, Escape
    // after it, and Tab still keeps "Large" though no command is sent.
    const Case cases[] = {
        {"Return takes the highlighted item",
         VK_RETURN,
         2,
         "Large",
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, WVP_NOTIFY_EXECUTE},
         true},
        {"Escape restores the item and the text",
         VK_ESCAPE,
         0,
         "Small",
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_CLOSEUP, CBN_SELENDCANCEL, CBN_SELCHANGE, CBN_KILLFOCUS},
         false},
        {"Tab moves on and keeps the text",
         VK_TAB,
         2,
         "Large",
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS},
         false},
        {"a release over the gallery takes the item under it",
         0,
         1,
         "Medium",
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, WVP_NOTIFY_EXECUTE},
         true},
    };
    AddCombo({}, TRUE);
    // Tab moves on to the button.
    host->Add(wvpControlButton, kComboId + 1, L"Next");
    host->Layout();
    CWVPControlGallery* gallery = AddGalleryDropDown(*host, combo);
    CWVPControlComboBoxPopupBar* popup = combo->GetComboPopup();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts the shared combo box back on "Small", so that two Downs end on item 2 in every
        // case.
        combo->SetCurSel(0);
        ::SetFocus(Edit());
        ASSERT_TRUE(combo->IsFocused());
        // Cleared after the focus is set, so CBN_SETFOCUS is not part of the expected codes.
        Notifications().clear();
        rwtest::HostLog().commands.clear();
        Key(VK_F4);
        ASSERT_TRUE(::IsWindowVisible(popup->GetSafeHwnd()));
        Key(VK_DOWN);
        Key(VK_DOWN);
        EXPECT_EQ(2, gallery->GetSelectedItem());
        if (c.key)
            Key(c.key);
        else
        {
            const CRect row = gallery->GetItemVisibleRect(1);
            // The move is handed to the gallery directly, before the release at the same point, so
            // the real pointer plays no part.
            gallery->OnMouseMove(row.CenterPoint());
            ::SendMessageW(popup->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(row.CenterPoint().x, row.CenterPoint().y));
        }
        EXPECT_FALSE(::IsWindowVisible(popup->GetSafeHwnd()));
        EXPECT_EQ(c.selected, combo->GetCurSel());
        EXPECT_EQ(c.text, Narrow(combo->GetEditText()));
        EXPECT_EQ(c.codes, Notifications()) << Codes(Notifications());
        // Accepting a choice must send a command; Escape and Tab must not.
        EXPECT_EQ(c.executed, !rwtest::HostLog().commands.empty());
        ::SetFocus(host->host);
    }
}

// --- Fields of right-to-left bars ----------------------------------------------------------------
// The print of a field's text on the screen, in a bar of a host with the extended style: an
// editable combo box's or an edit field's.
std::vector<int> FieldPrint(DWORD exStyle, bool combo, DWORD* fieldExStyle)
{
    CWVPPaintManager::SetTheme(0);
    CommandBarHost host({100, 100}, TRUE, exStyle);
    CWVPControl* control = host.Add(combo ? wvpControlComboBox : wvpControlEdit, kComboId, L"", 1);
    HWND field = nullptr;
    if (combo)
    {
        CWVPControlComboBox* box = static_cast<CWVPControlComboBox*>(control);
        box->SetWidth(220);
        box->SetDropDown(TRUE);
        box->SetEditText(L"MP4 (H.264, AAC)");
        host.Layout();
        field = box->GetEditCtrl()->GetSafeHwnd();
    }
    else
    {
        CWVPControlEdit* edit = static_cast<CWVPControlEdit*>(control);
        edit->SetWidth(220);
        edit->SetEditText(L"MP4 (H.264, AAC)");
        host.Layout();
        field = edit->GetEditCtrl()->GetSafeHwnd();
    }
    std::vector<int> print;
    if (!::IsWindow(field))
        return print;
    *fieldExStyle = DWORD(::GetWindowLongW(field, GWL_EXSTYLE));
    ::RedrawWindow(host.host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT rc;
    ::GetWindowRect(field, &rc);
    // The screen shows the painted field once the window server has it.
    rwtest::PumpUntil([&] {
        // Each try takes a new shot and replaces the result. More than 40 entries end the wait,
        // the same bound the test asserts for the left-to-right print.
        DibCanvas shot(rc.right - rc.left, rc.bottom - rc.top);
        // Copying from the screen instead of the field's own device context compares the text as
        // the user sees it.
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(shot.dc(), 0, 0, rc.right - rc.left, rc.bottom - rc.top, screen, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        // The columns are relative to the field's left edge, so the two prints can be compared
        // although the fields stand at different places on the screen.
        print = rwtest::InkColumns(shot, RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top});
        return print.size() > 40;
    });
    CWVPPaintManager::ReleaseInstance();
    return print;
}

// An editable combo box and an edit field on a bar of a right-to-left window stand where the
// mirrored layout puts them, and their Latin text reads as written, as it does left to right
// (mirrored, "MP4 (H.264, AAC)" read ")AAC, 264.H(4 MP").
TEST(FieldReadingTest, FieldsOfRightToLeftBarsReadAsWritten)
{
    for (bool combo : {true, false})
    {
        SCOPED_TRACE(combo ? "combo box" : "edit field");
        DWORD ltrStyle = 0, rtlStyle = 0;
        const std::vector<int> read = FieldPrint(0, combo, &ltrStyle);
        const std::vector<int> mirrored = FieldPrint(WS_EX_LAYOUTRTL, combo, &rtlStyle);
        ASSERT_GT(read.size(), 40u) << "no text on the screen";
        // Child windows inherit the mirrored layout from their parent by default. The field must
        // not have it, or its contents would be drawn from right to left.
        EXPECT_EQ(0u, rtlStyle & WS_EX_LAYOUTRTL);
        // Equal columns mean that the text has the same shape and the same place within the field
        // in both layouts.
        EXPECT_EQ(read, mirrored);
    }
}

// --- Saved items -----------------------------------------------------------------------------------

std::vector<std::string> ListItems(CWVPControlComboBoxList* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->GetCount(); ++i)
    {
        CString text;
        list->GetText(i, text);
        // UTF-8 keeps the accented letters whatever the code page: U+00E9 becomes the bytes C3 A9
        // expected below.
        items.push_back(rwtest::Utf8(text));
    }
    return items;
}

ArchiveBytes StoreList(const std::vector<LPCWSTR>& items)
{
    // The list stands alone here, without a combo box or a bar, so the stream holds nothing but
    // its own state.
    CWVPControlComboBoxList* list =
        static_cast<CWVPControlComboBoxList*>(RUNTIME_CLASS(CWVPControlComboBoxList)->CreateObject());
    for (LPCWSTR item : items)
        list->AddString(item);
    const ArchiveBytes bytes = StoreArchiveBytes([&](CArchive& ar) {
        CWVPPropExchangeArchive px(ar);
        list->DoPropExchange(&px);
    });
    // The bytes are already copied out, so the reference from CreateObject can be given up.
    list->InternalRelease();
    return bytes;
}

TEST(ComboListStateTest, SavedItemsLoadInOrderAndABadCountChangesNothing)
{
    CWVPPaintManager::SetTheme(0);
    // An empty text, accented letters and a repeated item must all survive: the loader may not
    // skip, merge or sort.
    const std::vector<LPCWSTR> saved = {L"MP4 (H.264)", L"", L"3GP \x00e9t\x00e9", L"Same", L"Same"};
    const ArchiveBytes good = StoreList(saved);
    // A count far beyond the stream (the last value of a list without items is its count), and a
    // stream cut inside its last item.
    ArchiveBytes huge = StoreList({});
    ASSERT_GE(huge.size(), 4u);
    // Proves that the last four bytes are the count, 0 for an empty list, before they are
    // overwritten. A change in the stored format fails here and not in a confusing way later.
    ASSERT_EQ(0, *reinterpret_cast<const LONG*>(&huge[huge.size() - 4]));
    *reinterpret_cast<LONG*>(&huge[huge.size() - 4]) = 0x7FFFFFFF;
    // Works on a copy, because the first case still needs the whole stream.
    ArchiveBytes cut = good;
    cut.resize(cut.size() - 3);
    struct Case
    {
        const char* name;
        const ArchiveBytes* bytes;
        int cause;
        std::vector<std::string> items;
    };
    // A cause of -1 means that loading raised no exception. Loaded items are appended after
    // "Kept". In the cut stream the earlier items are complete, yet none of them may appear: the
    // list changes only when the whole stream could be read.
    const Case cases[] = {
        {"whole stream", &good, -1, {"Kept", "MP4 (H.264)", "", "3GP \xc3\xa9t\xc3\xa9", "Same", "Same"}},
        {"count beyond the stream", &huge, int(CArchiveException::endOfFile), {"Kept"}},
        {"stream cut inside the items", &cut, int(CArchiveException::endOfFile), {"Kept"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWVPControlComboBoxList* list =
            static_cast<CWVPControlComboBoxList*>(RUNTIME_CLASS(CWVPControlComboBoxList)->CreateObject());
        // An item present before loading shows both that a good stream adds to the list and that a
        // bad one leaves it as it was.
        list->AddString(L"Kept");
        const int cause = LoadArchiveBytes(*c.bytes, [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            list->DoPropExchange(&px);
        });
        EXPECT_EQ(c.cause, cause);
        EXPECT_EQ(c.items, ListItems(list));
        list->InternalRelease();
    }
    CWVPPaintManager::ReleaseInstance();
}
} // namespace
