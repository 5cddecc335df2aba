// A dialog of our own holding one of every control kind the skin draws, with content that shows
// their parts: skin tests draw it and compare each control's parts, and the screenshot program
// photographs it. Also the capture helpers both use.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "DibCanvas.h"

namespace rwtest
{

// Control identifiers of the gallery.
enum GalleryId
{
    // Values count up from 1001, so an entry added in the middle shifts those after it. They are
    // used as child window ids: the constructor gives them to the controls and Item finds the
    // controls by them.
    kGalleryPush = 1001,
    kGalleryDefault,
    kGalleryDisabledPush,
    kGalleryCheck,
    kGalleryTriState,
    kGalleryRadio,
    kGalleryLeftTextCheck,
    kGalleryGroup,
    kGalleryGroupRadio,
    kGalleryEdit,
    kGalleryBuddy,
    kGallerySpin,
    kGalleryListBox,
    kGalleryDropList,
    kGalleryDropDown,
    kGalleryDateTime,
    kGalleryTrackBar,
    kGalleryProgress,
    kGalleryTab,
    kGalleryTree,
    kGalleryList,
    kGalleryToolBar,
    kGalleryMonthCal,
    kGalleryStatus,
    kGalleryDateTimeNone,
    // Track bar and progress looks the first row leaves out.
    kGalleryVertTrackBar,
    kGalleryVertProgress,
    kGalleryMarquee,
};

// One control of the gallery: where it sits in dialog client coordinates and what it is.
struct GalleryControl
{
    int id;
    LPCWSTR className;
    LPCWSTR text;
    DWORD style;
    DWORD exStyle;
    // Pixels, not dialog units. A zero size means the size comes from elsewhere: the spin takes
    // its place from its buddy, the status bar lays itself along the bottom of the dialog, and
    // Fill sizes the month calendar. For the two combo boxes cy (160) includes the dropped list,
    // not just the field.
    int x, y, cx, cy;
};

// Children carry WS_VISIBLE from the start and still stay unseen until the dialog itself is shown,
// after Fill.
const DWORD kGalleryChild = WS_CHILD | WS_VISIBLE;

// Every control of the gallery, in tab order. The spin follows its buddy so that it attaches to it.
inline const GalleryControl* GalleryControls(int* count)
{
    // Row order is creation order, and a new child goes below its siblings in the window order.
    // UDS_AUTOBUDDY takes the window just before the spin, so a row put between kGalleryBuddy and
    // kGallerySpin would become the buddy instead. The two radio buttons each have WS_GROUP, which
    // starts a new group, so clicking one does not clear the other.
    static const GalleryControl kControls[] = {
        {kGalleryPush, L"Button", L"Push", kGalleryChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 8, 8, 90, 26},
        {kGalleryDefault, L"Button", L"Default", kGalleryChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 104, 8, 90, 26},
        {kGalleryDisabledPush, L"Button", L"Disabled", kGalleryChild | WS_DISABLED | BS_PUSHBUTTON, 0, 200, 8, 90, 26},
        {kGalleryCheck, L"Button", L"Check", kGalleryChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 296, 10, 90, 20},
        {kGalleryTriState, L"Button", L"Three states", kGalleryChild | WS_TABSTOP | BS_AUTO3STATE, 0, 392, 10, 110, 20},
        {kGalleryRadio, L"Button", L"Radio", kGalleryChild | WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, 0, 508, 10, 90,
         20},
        {kGalleryLeftTextCheck, L"Button", L"Left text", kGalleryChild | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFTTEXT, 0,
         8, 40, 100, 20},
        {kGalleryGroup, L"Button", L"Group", kGalleryChild | BS_GROUPBOX, 0, 116, 40, 150, 80},
        {kGalleryGroupRadio, L"Button", L"Inside", kGalleryChild | WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, 0, 128,
         64, 110, 20},
        {kGalleryEdit, L"Edit", L"One\r\nTwo\r\nThree\r\nFour\r\nFive\r\nSix\r\nSeven\r\nEight\r\nNine\r\nTen",
         kGalleryChild | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE, 274,
         44, 150, 76},
        {kGalleryBuddy, L"Edit", L"5", kGalleryChild | WS_TABSTOP | ES_NUMBER, WS_EX_CLIENTEDGE, 432, 44, 70, 22},
        {kGallerySpin, UPDOWN_CLASSW, L"",
         kGalleryChild | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_AUTOBUDDY | UDS_NOTHOUSANDS, 0, 0, 0, 0,
         0},
        {kGalleryListBox, L"ListBox", L"", kGalleryChild | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
         WS_EX_CLIENTEDGE, 510, 44, 120, 76},
        {kGalleryDropList, L"ComboBox", L"", kGalleryChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 8, 132, 150,
         160},
        {kGalleryDropDown, L"ComboBox", L"", kGalleryChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 0, 166, 132, 150,
         160},
        {kGalleryDateTime, DATETIMEPICK_CLASSW, L"", kGalleryChild | WS_TABSTOP | DTS_SHORTDATEFORMAT, 0, 324, 132, 150,
         24},
        {kGalleryTrackBar, TRACKBAR_CLASSW, L"", kGalleryChild | WS_TABSTOP | TBS_AUTOTICKS | TBS_BOTTOM, 0, 482, 128,
         150, 34},
        {kGalleryProgress, PROGRESS_CLASSW, L"", kGalleryChild, 0, 8, 172, 200, 18},
        {kGalleryTab, WC_TABCONTROLW, L"", kGalleryChild | WS_TABSTOP, 0, 216, 170, 200, 96},
        {kGalleryTree, WC_TREEVIEWW, L"",
         kGalleryChild | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
         WS_EX_CLIENTEDGE, 424, 170, 208, 96},
        {kGalleryList, WC_LISTVIEWW, L"", kGalleryChild | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE,
         8, 276, 300, 100},
        {kGalleryToolBar, TOOLBARCLASSNAMEW, L"",
         kGalleryChild | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0, 316, 276,
         556, 28},
        {kGalleryMonthCal, MONTHCAL_CLASSW, L"", kGalleryChild, 0, 640, 8, 0, 0},
        {kGalleryStatus, STATUSCLASSNAMEW, L"Ready", kGalleryChild | SBARS_SIZEGRIP, 0, 0, 0, 0, 0},
        {kGalleryDateTimeNone, DATETIMEPICK_CLASSW, L"",
         kGalleryChild | WS_TABSTOP | DTS_SHORTDATEFORMAT | DTS_SHOWNONE | DTS_UPDOWN, 0, 316, 312, 150, 24},
        {kGalleryVertTrackBar, TRACKBAR_CLASSW, L"",
         kGalleryChild | WS_TABSTOP | TBS_VERT | TBS_BOTH | TBS_AUTOTICKS | TBS_ENABLESELRANGE, 0, 640, 196, 48, 76},
        {kGalleryVertProgress, PROGRESS_CLASSW, L"", kGalleryChild | PBS_VERTICAL, 0, 696, 196, 18, 76},
        {kGalleryMarquee, PROGRESS_CLASSW, L"", kGalleryChild | PBS_MARQUEE, 0, 722, 196, 150, 18},
    };
    *count = int(sizeof(kControls) / sizeof(kControls[0]));
    // The table is static, so the pointer stays valid after the call and callers must not free it.
    return kControls;
}

// The gallery dialog: made visible at the screen's top-left corner, filled with content, and
// destroyed with the object.
class SkinGallery
{
  public:
    // Client size, without caption and borders. The rightmost controls end at 872 (the tool bar at
    // 316 + 556, the marquee at 722 + 150), which leaves a margin of 8. The list ends at 376,
    // which leaves 44 pixels for the status bar.
    static const int kWidth = 880;
    static const int kHeight = 420;

    // The order matters: the control classes are registered before windows of them are made, the
    // dialog has its final size before the status bar places itself in it, and the content is in
    // before the first paint. When the constructor returns, the paint messages have been
    // dispatched, so a picture can be taken at once.
    SkinGallery()
    {
        // The date classes are named apart because ICC_WIN95_CLASSES does not cover the date
        // picker and the month calendar; without them CreateWindowExW would fail for those rows.
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        // An empty dialog template: the controls are created below from the table.
        struct
        {
            // The three words must follow the DLGTEMPLATE directly, as the system reads them from
            // there. Zero in them means no menu, the standard dialog class and an empty title; a
            // zero item count in the template means no controls.
            DLGTEMPLATE dlg;
            WORD menu, windowClass, title;
        } tmpl = {};
        // WS_VISIBLE is left out so that the dialog stays hidden while it is resized and filled.
        tmpl.dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        m_hWnd = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), &tmpl.dlg, nullptr, &DialogProc, 0);
        // Without a dialog the object still exists: hwnd() answers null and the destructor
        // destroys nothing. Callers can tell by hwnd().
        if (!m_hWnd)
            return;
        ::SetWindowTextW(m_hWnd, L"Gallery");
        // AdjustWindowRectEx grows the client rectangle outwards, so left and top turn negative
        // and the window's size is the difference of the edges. With a frame of 3 pixels at each
        // side, rc runs from -3 to 883 and the window is 886 wide.
        RECT rc = {0, 0, kWidth, kHeight};
        ::AdjustWindowRectEx(&rc, DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                             DWORD(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
        int count = 0;
        const GalleryControl* controls = GalleryControls(&count);
        for (int i = 0; i < count; ++i)
        {
            // For a child window the menu argument carries the control's id, which is what
            // GetDlgItem looks up.
            const GalleryControl& c = controls[i];
            ::CreateWindowExW(c.exStyle, c.className, c.text, c.style, c.x, c.y, c.cx, c.cy, m_hWnd,
                              reinterpret_cast<HMENU>(INT_PTR(c.id)), ::GetModuleHandleW(nullptr), nullptr);
        }
        Fill();
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
        ::UpdateWindow(m_hWnd);
        Pump();
    }
    // Destroying the dialog destroys its children with it. The pump afterwards clears messages
    // still waiting, so that they do not reach the next test. The object has to end on the thread
    // that made it, since DestroyWindow works on no other.
    ~SkinGallery()
    {
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
        Pump();
    }
    // A copy would destroy the same window a second time.
    SkinGallery(const SkinGallery&) = delete;
    SkinGallery& operator=(const SkinGallery&) = delete;

    HWND hwnd() const
    {
        return m_hWnd;
    }
    HWND Item(int id) const
    {
        return ::GetDlgItem(m_hWnd, id);
    }
    // Dispatches everything waiting for this thread, then repaints what is invalid.
    static void Pump()
    {
        MSG msg;
        // Handling messages can lead to new ones after the queue was found empty, so the queue is
        // drained three times. GdiFlush ends a round so that batched drawing has reached the
        // bitmaps before pixels are read.
        for (int round = 0; round < 3; ++round)
        {
            // The null window handle takes in the messages of every window of this thread, not
            // just the gallery's. WM_PAINT keeps coming back while a window has an invalid region,
            // so a window procedure that paints without validating would hold this loop forever.
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            ::GdiFlush();
        }
    }

    // Dispatches messages until the condition holds, waiting for timer-driven ones (mouse
    // tracking) for at most the given time; answers the condition.
    template <typename Condition> static bool PumpUntil(Condition condition, DWORD maxMilliseconds = 5000)
    {
        // The elapsed time is an unsigned difference, which stays right when the tick count wraps:
        // from 0xFFFFFFF0 to 0x10 gives 0x20, that is 32 ms.
        DWORD start = ::GetTickCount();
        for (;;)
        {
            // The condition is tested after pumping and before the clock, so it is tested at least
            // once even with a limit of 0. The wait below ends at the first input or after 20 ms,
            // which also catches conditions that change without a message.
            Pump();
            if (condition())
                return true;
            if (::GetTickCount() - start > maxMilliseconds)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }

  private:
    // Answering FALSE leaves a message to the dialog manager's default handling. Notifications
    // from the controls change nothing here, and closing the dialog does not destroy it; that is
    // left to the destructor.
    static INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM)
    {
        return message == WM_INITDIALOG;
    }

    void Fill()
    {
        // Neither the list box nor the combo boxes have a sort style, so an index is the position
        // in this array: the selections 1, 2 and 3 below are Bravo, Charlie and Delta. Ten entries
        // are more than the list box can show in 76 pixels, so its scroll bar has a range. The
        // list view further down takes its rows from the first three.
        static const wchar_t* const kWords[] = {L"Alpha",   L"Bravo", L"Charlie", L"Delta", L"Echo",
                                                L"Foxtrot", L"Golf",  L"Hotel",   L"India", L"Juliet"};
        for (const wchar_t* word : kWords)
        {
            ::SendMessageW(Item(kGalleryListBox), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
            ::SendMessageW(Item(kGalleryDropList), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
            ::SendMessageW(Item(kGalleryDropDown), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
        }
        ::SendMessageW(Item(kGalleryListBox), LB_SETCURSEL, 1, 0);
        ::SendMessageW(Item(kGalleryDropList), CB_SETCURSEL, 2, 0);
        ::SendMessageW(Item(kGalleryDropDown), CB_SETCURSEL, 3, 0);
        ::SendMessageW(Item(kGalleryCheck), BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessageW(Item(kGalleryTriState), BM_SETCHECK, BST_INDETERMINATE, 0);
        ::SendMessageW(Item(kGalleryRadio), BM_SETCHECK, BST_CHECKED, 0);

        ::SendMessageW(Item(kGallerySpin), UDM_SETRANGE32, 0, 10);
        ::SendMessageW(Item(kGallerySpin), UDM_SETPOS32, 0, 5);

        // MAKELPARAM holds the minimum in the low word and the maximum in the high word. Range 0
        // to 10 with a tick every 2 puts the thumb at 4 on a tick. The last message alone asks for
        // a redraw.
        HWND track = Item(kGalleryTrackBar);
        ::SendMessageW(track, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
        ::SendMessageW(track, TBM_SETTICFREQ, 2, 0);
        ::SendMessageW(track, TBM_SETPOS, TRUE, 4);
        ::SendMessageW(Item(kGalleryProgress), PBM_SETRANGE32, 0, 100);
        ::SendMessageW(Item(kGalleryProgress), PBM_SETPOS, 60, 0);
        // The selection from 4 to 12 shows because the control has TBS_ENABLESELRANGE. The thumb
        // at 8 stands in the middle of it, so channel, selection and thumb can be told apart.
        HWND vertTrack = Item(kGalleryVertTrackBar);
        ::SendMessageW(vertTrack, TBM_SETRANGE, FALSE, MAKELPARAM(0, 20));
        ::SendMessageW(vertTrack, TBM_SETTICFREQ, 5, 0);
        ::SendMessageW(vertTrack, TBM_SETSEL, FALSE, MAKELPARAM(4, 12));
        ::SendMessageW(vertTrack, TBM_SETPOS, TRUE, 8);
        ::SendMessageW(Item(kGalleryVertProgress), PBM_SETRANGE32, 0, 100);
        ::SendMessageW(Item(kGalleryVertProgress), PBM_SETPOS, 35, 0);
        // A still marquee, moved on by hand so that pictures of it stay the same.
        ::SendMessageW(Item(kGalleryMarquee), PBM_SETMARQUEE, TRUE, 0);
        for (int step = 0; step < 3; ++step)
            ::SendMessageW(Item(kGalleryMarquee), PBM_STEPIT, 0, 0);

        static const wchar_t* const kTabs[] = {L"General", L"Video", L"Audio"};
        for (int i = 0; i < 3; ++i)
        {
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            // The structure also serves for reading text back, hence its non-const pointer;
            // inserting just reads the string.
            item.pszText = const_cast<LPWSTR>(kTabs[i]);
            ::SendMessageW(Item(kGalleryTab), TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }

        HWND tree = Item(kGalleryTree);
        // The parent's handle is needed to insert its children, and the children must be there
        // before TVE_EXPAND has anything to open. Videos ends up expanded and selected while Music
        // stays closed, so both states of the tree button are drawn.
        HTREEITEM parent = InsertTreeItem(tree, TVI_ROOT, L"Videos");
        InsertTreeItem(tree, parent, L"Holiday.mp4");
        InsertTreeItem(tree, parent, L"Concert.avi");
        HTREEITEM music = InsertTreeItem(tree, TVI_ROOT, L"Music");
        InsertTreeItem(tree, music, L"Song.mp3");
        ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(parent));

        HWND list = Item(kGalleryList);
        static const wchar_t* const kColumns[] = {L"Name", L"Size", L"Status"};
        for (int i = 0; i < 3; ++i)
        {
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.fmt = LVCFMT_LEFT;
            // 120 + 80 + 80 = 280, which fits the 300 pixels of the control with its border, so no
            // horizontal scroll bar appears.
            column.cx = i == 0 ? 120 : 80;
            column.pszText = const_cast<LPWSTR>(kColumns[i]);
            ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        }
        // The columns have to exist before the rows show in report view. Text is set for the first
        // column alone; Size and Status stay empty.
        for (int row = 0; row < 3; ++row)
        {
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = const_cast<LPWSTR>(kWords[row]);
            ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        HDITEMW sorted = {};
        sorted.mask = HDI_FORMAT;
        // HDI_FORMAT replaces the whole format, so HDF_STRING and HDF_LEFT are given again beside
        // the arrow; without HDF_STRING the column would lose its caption. The arrow sorts
        // nothing: the rows were simply inserted in ascending order.
        sorted.fmt = HDF_STRING | HDF_LEFT | HDF_SORTUP;
        ::SendMessageW(reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_SETITEMW, 0,
                       reinterpret_cast<LPARAM>(&sorted));

        // TB_BUTTONSTRUCTSIZE has to come before any button is added, as it tells the control
        // which version of TBBUTTON it gets. The extended style draws the separate arrow part of
        // the BTNS_DROPDOWN button.
        HWND toolBar = Item(kGalleryToolBar);
        ::SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        ::SendMessageW(toolBar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
        // The control reads strings up to an empty one: the written \0 ends "More" and the
        // literal's own terminator marks the end of the list.
        static const wchar_t kStrings[] = L"Open\0Save\0Checked\0Off\0Menu\0More\0";
        ::SendMessageW(toolBar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(kStrings));
        // The last value of a button is its index into kStrings, so command 5 with index 4 reads
        // "Menu". State 0 on command 4 lacks TBSTATE_ENABLED and gives the disabled look. In the
        // separator the first value is a width, not an image, and 0 leaves the width to the
        // control.
        TBBUTTON buttons[] = {
            {I_IMAGENONE, 1, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_AUTOSIZE, {}, 0, 0},
            {I_IMAGENONE, 2, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_AUTOSIZE, {}, 0, 1},
            {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0},
            {I_IMAGENONE, 3, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK | BTNS_AUTOSIZE, {}, 0, 2},
            {I_IMAGENONE, 4, 0, BTNS_BUTTON | BTNS_AUTOSIZE, {}, 0, 3},
            {I_IMAGENONE, 5, TBSTATE_ENABLED, BTNS_DROPDOWN | BTNS_AUTOSIZE, {}, 0, 4},
            {I_IMAGENONE, 6, TBSTATE_ENABLED, BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE, {}, 0, 5},
        };
        ::SendMessageW(toolBar, TB_ADDBUTTONSW, sizeof(buttons) / sizeof(buttons[0]),
                       reinterpret_cast<LPARAM>(buttons));

        ::SendMessageW(Item(kGalleryDateTimeNone), DTM_SETSYSTEMTIME, GDT_NONE, 0);

        // The calendar was created with no size because the space it needs depends on its font. It
        // keeps its place from the table at 640, 8; the vertical bars start at 196, so it has 188
        // pixels of height before it reaches them.
        HWND monthCal = Item(kGalleryMonthCal);
        RECT need = {};
        ::SendMessageW(monthCal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
        ::SetWindowPos(monthCal, nullptr, 0, 0, need.right - need.left, need.bottom - need.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Appends below the parent, so items stand in the order of the calls. The handle returned is
    // null when the insertion fails.
    static HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, LPCWSTR text)
    {
        TVINSERTSTRUCTW insert = {};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<LPWSTR>(text);
        return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    // Owned by this object; null when the dialog could not be created.
    HWND m_hWnd = nullptr;
};

// The window's client area as the window prints it (WM_PRINTCLIENT) into a canvas.
inline void PrintClient(HWND hwnd, DibCanvas& canvas)
{
    ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
    ::GdiFlush();
}

// Puts the real cursor on the middle of a rectangle of the window's client area.
inline void MoveCursorToClient(HWND hwnd, const RECT& rc)
{
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(hwnd, &pt);
    ::SetCursorPos(pt.x, pt.y);
    // Moving the cursor just queues the mouse messages; they have to be dispatched before a
    // control can show its hot look. A look that comes by timer needs PumpUntil.
    SkinGallery::Pump();
}

// The window's whole rectangle as it stands on the screen.
inline void CaptureScreen(HWND hwnd, DibCanvas& canvas)
{
    // The canvas should be at least as large as the window, as the copy is cut at its edges. A
    // window lying over this one is photographed with it; CaptureOwnPixels avoids that.
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(canvas.dc(), 0, 0, rc.right - rc.left, rc.bottom - rc.top, screen, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    ::GdiFlush();
}

// The window's pixels as it painted them for the screen, read back from its own window DC (or its
// client DC) without mirroring, from its top-left corner: what the screen shows of it, though
// another window (another suite's, on a shared display) cover it there or the display show it late.
// The window's paint is done once the call that painted it returns.
inline void CaptureOwnPixels(HWND hwnd, DibCanvas& canvas, bool client = false)
{
    // Just the size of this rectangle is used: both DCs have their origin at the corner of what
    // they cover, so the copy starts at 0, 0 in either case.
    RECT rc;
    if (client)
        ::GetClientRect(hwnd, &rc);
    else
        ::GetWindowRect(hwnd, &rc);
    HDC dc = client ? ::GetDC(hwnd) : ::GetWindowDC(hwnd);
    // In a right-to-left window the DC counts x from the right edge, which would change what is
    // copied. The old layout is put back before the release, since a DC belonging to the window or
    // its class keeps its settings.
    const DWORD layout = ::SetLayout(dc, 0);
    ::BitBlt(canvas.dc(), 0, 0, rc.right - rc.left, rc.bottom - rc.top, dc, 0, 0, SRCCOPY);
    ::SetLayout(dc, layout);
    ::ReleaseDC(hwnd, dc);
    ::GdiFlush();
}

// Pixels of the canvas inside the rectangle (less the excluded one) that differ from the expected
// canvas, whose origin sits at the rectangle's top-left corner.
inline int RegionDifferences(const DibCanvas& actual, const RECT& rc, const DibCanvas& expected,
                             const RECT* exclude = nullptr)
{
    int differences = 0;
    // The right and bottom edges are not part of the rectangle. With rc starting at 10, 5 the
    // actual pixel 12, 7 is compared with the expected pixel 2, 2. Both canvases must cover the
    // area read.
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
        {
            POINT pt = {x, y};
            // The excluded rectangle is in the coordinates of the actual canvas, like rc, not
            // relative to rc.
            if (exclude && ::PtInRect(exclude, pt))
                continue;
            // The counter goes up for a differing pixel alone, as && stops before it otherwise.
            // The first five are reported as test failures and the rest are just counted: 8
            // differences give 5 messages and the result 8.
            if (actual.Rgb(x, y) != expected.Rgb(x - rc.left, y - rc.top) && ++differences <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << actual.Rgb(x, y) << " expected "
                              << expected.Rgb(x - rc.left, y - rc.top) << std::dec;
        }
    return differences;
}

} // namespace rwtest
