/*
 * Wraps a system list box as the drop-down of a combo box. The items live in the window itself, so
 * adding, copying or loading them creates it hidden, long before it is first shown, and closing
 * hides it without destroying it. Popup attaches the combo box, lets the owner's site prepare the
 * list, starts tracking, and then sizes and shows the window. Hovering moves the selection, and
 * releasing the left button commits it through the combo box. Painting, timers and hit testing are
 * handed back to the list box's own procedure, past the popup bar's versions.
 */
#include "uilib/commandbars/ControlComboBoxList.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/foundation/PropExchange.h"
#include "uilib/foundation/PropExchangeArchive.h"

#include <vector>

IMPLEMENT_SERIAL(CWVPControlComboBoxList, CWVPControlComboBoxPopupBar, VERSIONABLE_SCHEMA | 0x21)

BEGIN_MESSAGE_MAP(CWVPControlComboBoxList, CWVPControlComboBoxPopupBar)
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace
{
const DWORD kOwnerDrawStyles = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE;
const DWORD kListExStyle = WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE;
// The owned variant starts as a child and asks for LBS_NOTIFY; the other is a popup from the start
// and has no parent to notify.
const DWORD kOwnedListStyle = WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | LBS_NOTIFY;
const DWORD kPopupListStyle = WS_POPUP | WS_CLIPCHILDREN | WS_VSCROLL;
const DWORD kRtlExStyles = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
// The window's border and client edge: 2 pixels on each side.
const int kListFrame = 4;
// A row of an owner-drawn list with icons is the icon height and this much.
const int kIconRowExtra = 4;
// The schema from which a stream carries "ListIconId".
const UINT kSchemaListIconId = 23;
// The popup bar's placement flags.
const UINT kShowFlags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
} // namespace

CWVPControlComboBoxList::CWVPControlComboBoxList() : m_nListIconId(-1)
{
    m_nMRUWidth = 0;
    // This member holds list box styles (LBS_*) as well as bar styles. They are read when the
    // window is created, so they have to be set before the first item is added.
    m_dwStyle = 0;
    m_barPosition = WVP_COMBO_LIST_POSITION;
}

BOOL CWVPControlComboBoxList::CreateListWindow()
{
    if (::IsWindow(m_hWnd))
        return TRUE;
    // The bar's gripper bit is no list box style and would be taken for some window style if it
    // were passed to CreateEx.
    const DWORD style = m_dwStyle & ~WVP_BARSTYLE_GRIPPER;
    const HWND site = GetOwnerSite();
    // The site has to be the parent at creation to receive the measure and draw messages, but a
    // child would be clipped to it. The window is therefore detached, turned from child into
    // popup, and only then given the site again, which now sets the owner and not the parent.
    if (::IsWindow(site) && (style & kOwnerDrawStyles))
    {
        // Owner-drawn items are drawn through the site window, which owns the list.
        if (!CreateEx(kListExStyle, L"LISTBOX", L"", style | kOwnedListStyle, CRect(0, 0, 0, 0), CWnd::FromHandle(site),
                      0))
            return FALSE;
        ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, 0);
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
        ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, LONG_PTR(site));
    }
    else if (!CreateEx(kListExStyle, L"LISTBOX", L"", style | kPopupListStyle, CRect(0, 0, 0, 0), nullptr, 0))
        return FALSE;
    // With a list icon, rows grow to fit it: a 16 pixel icon gives rows of 20 pixels. If the image
    // is not found, the list box keeps its default height.
    if (m_pCommandBars && m_nListIconId != -1)
        if (CWVPImageManager* images = GetImageManager())
            if (CWVPImageManagerIcon* icon = images->GetImage(UINT(m_nListIconId), 0))
                ::SendMessageW(m_hWnd, LB_SETITEMHEIGHT, 0, icon->GetHeight() + kIconRowExtra);
    return TRUE;
}

int CWVPControlComboBoxList::GetCurSel() const
{
    return ::IsWindow(m_hWnd) ? int(::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0)) : -1;
}

int CWVPControlComboBoxList::FindString(int start, LPCWSTR text) const
{
    return ::IsWindow(m_hWnd) ? int(::SendMessageW(m_hWnd, LB_FINDSTRING, WPARAM(start), LPARAM(text))) : -1;
}

int CWVPControlComboBoxList::FindStringExact(int start, LPCWSTR text) const
{
    return ::IsWindow(m_hWnd) ? int(::SendMessageW(m_hWnd, LB_FINDSTRINGEXACT, WPARAM(start), LPARAM(text))) : -1;
}

int CWVPControlComboBoxList::SetTopIndex(int index)
{
    return ::IsWindow(m_hWnd) ? int(::SendMessageW(m_hWnd, LB_SETTOPINDEX, WPARAM(index), 0)) : -1;
}

void CWVPControlComboBoxList::SetCurSel(int index)
{
    if (::IsWindow(m_hWnd))
        ::SendMessageW(m_hWnd, LB_SETCURSEL, WPARAM(index), 0);
}

void CWVPControlComboBoxList::GetText(int index, CString& text) const
{
    text.Empty();
    if (!::IsWindow(m_hWnd))
        return;
    // The length excludes the terminating null, hence the extra element below. A bad index yields
    // LB_ERR, which is negative, so it leaves the text empty just as an item without text does.
    const int length = int(::SendMessageW(m_hWnd, LB_GETTEXTLEN, WPARAM(index), 0));
    if (length <= 0)
        return;
    std::vector<WCHAR> buffer(size_t(length) + 1);
    if (::SendMessageW(m_hWnd, LB_GETTEXT, WPARAM(index), LPARAM(buffer.data())) != LB_ERR)
        text = buffer.data();
}

int CWVPControlComboBoxList::AddString(LPCWSTR text)
{
    // Items can be added before the first opening, because the window is created on demand. The
    // result is the new item's index, or a negative list box error.
    if (!CreateListWindow())
        return LB_ERR;
    return int(::SendMessageW(m_hWnd, LB_ADDSTRING, 0, LPARAM(text)));
}

int CWVPControlComboBoxList::GetCount() const
{
    return ::IsWindow(m_hWnd) ? int(::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0)) : 0;
}

void CWVPControlComboBoxList::ResetContent()
{
    if (::IsWindow(m_hWnd))
        ::SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0);
}

void CWVPControlComboBoxList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (CWVPControlComboBox* pCombo = GetParentCombo())
        pCombo->DrawItem(lpDrawItemStruct);
}

void CWVPControlComboBoxList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (CWVPControlComboBox* pCombo = GetParentCombo())
        pCombo->MeasureItem(lpMeasureItemStruct);
}

BOOL CWVPControlComboBoxList::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The owner-draw messages come back here by reflection from the window that owns the list, and
    // go on to the combo box, which knows how its items look. They count as handled even while no
    // combo box is attached.
    if (message == WM_DRAWITEM)
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return CWVPControlComboBoxPopupBar::OnChildNotify(message, wParam, lParam, pResult);
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

BOOL CWVPControlComboBoxList::Popup(CWVPControl* pControl, BOOL keyboard)
{
    // The cast below relies on this check; a control of any other class cannot open the list.
    if (!pControl || !pControl->IsKindOf(RUNTIME_CLASS(CWVPControlComboBox)))
        return FALSE;
    CWVPControlComboBox* pCombo = static_cast<CWVPControlComboBox*>(pControl);
    SetControlPopup(pCombo);
    if (!CreateListWindow())
        return FALSE;
    ::SendMessageW(m_hWnd, WM_SETFONT, WPARAM(GetPaintManager()->GetControlFont(this, FALSE)->GetSafeHandle()), TRUE);
    const HWND site = GetOwnerSite();
    // Sent before the items are counted below, so a handler can still fill or change the list and
    // the window is sized for the result.
    if (::IsWindow(site))
        ::SendMessageW(site, WVP_WM_POPUPSHOWING, 0, LPARAM(this));

    LONG_PTR exStyle = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    // Right-to-left bars do not mirror the list window: the layout flag is removed, and right
    // alignment, reading order and a scroll bar on the left are set instead. Both branches adjust
    // the flags, because the window is reused and the bar's direction may differ from last time.
    if (pCombo->GetParent() && pCombo->GetParent()->IsLayoutRTL())
        exStyle = (exStyle & ~LONG_PTR(WS_EX_LAYOUTRTL)) | kRtlExStyles;
    else
        exStyle &= ~LONG_PTR(kRtlExStyles);
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, exStyle);

    SetTrackingMode(1, FALSE, keyboard);
    UpdateExcludeRect();
    // At least one row is shown, even for an empty list. With a limit of 12, 5 items and rows of
    // 16 pixels, the height is 5 * 16 + 4 = 84; without items it is 20. The height of item 0
    // stands for all rows.
    const int rows = std::max(1, std::min(pCombo->GetDropDownItemCount(), GetCount()));
    const int itemHeight = int(::SendMessageW(m_hWnd, LB_GETITEMHEIGHT, 0, 0));
    // A width set on the list wins; otherwise the list is as wide as the combo box.
    const CSize size(m_nMRUWidth > 0 ? m_nMRUWidth : pCombo->GetRect().Width(), itemHeight * rows + kListFrame);
    const CRect rc = CalcPopupPosition(m_ptPopup, size);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.Width(), rc.Height(), kShowFlags);
    ::EnableWindow(m_hWnd, TRUE);
    return TRUE;
}

BOOL CWVPControlComboBoxList::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    // The list window stays for the next opening: the popup bar's leaving (which destroys its
    // window) is not used.
    if (!CWVPCommandBar::SetTrackingMode(mode, FALSE, keyboard))
        return FALSE;
    (void)selectFirst;
    // Taken now, because leaving detaches the combo box at the end while the steps before that
    // still need it.
    CWVPControlComboBox* pCombo = GetParentCombo();
    // Entering needs the mouse manager; leaving copes with there being none, hence the null check
    // before the lock is released.
    CWVPMouseManager* mouse = mode ? WVPMouseManager() : WVPMouseManagerNA();
    if (mode)
    {
        // Paired with the decrement on leaving. Both run only after the base class has accepted
        // the change of mode, which keeps the count balanced.
        ++mouse->m_nLock;
        if (pCombo)
        {
            // Matching comes before the notification, so the owner's CBN_DROPDOWN handler finds
            // the selection already in line with the edit text.
            pCombo->SelectMatchingItem();
            pCombo->NotifyOwner(CBN_DROPDOWN);
        }
        return TRUE;
    }
    // The owner hears of the close-up while the window is still visible and the combo box still
    // attached.
    if (pCombo)
        pCombo->NotifyOwner(CBN_CLOSEUP);
    if (mouse)
        --mouse->m_nLock;
    if (::IsWindow(m_hWnd))
        ::ShowWindow(m_hWnd, SW_HIDE);
    if (pCombo && pCombo->GetParent())
        pCombo->GetParent()->SetPopuped(-1);
    // The combo box still holds the list; it becomes the parent again when the list next opens.
    SetControlPopup(nullptr);
    return TRUE;
}

int CWVPControlComboBoxList::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    // While the list is open, the wheel scrolls it wherever the message was headed, since the list
    // box's own procedure gets it directly.
    if (nMessage == WM_MOUSEWHEEL && m_nTrackingMode && ::IsWindow(m_hWnd))
    {
        DefWindowProc(nMessage, wParam, lParam);
        return HookHandled;
    }
    return CWVPControlComboBoxPopupBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult);
}

void CWVPControlComboBoxList::ForwardComboKey(UINT key, BOOL editable)
{
    if (!CreateListWindow())
        return;
    // Goes straight to the list box's procedure, so the arrow and page keys move the selection
    // without passing through this class's message handlers.
    DefWindowProc(WM_KEYDOWN, key, 0);
    // In an editable combo box the typed characters belong to the edit window, so the list gets
    // only the key press.
    if (editable)
        return;
    // Typing in a drop-down list selects by first letter, as the list box does with its characters.
    const UINT ch = LOWORD(::MapVirtualKeyW(key, MAPVK_VK_TO_CHAR));
    // Keys without a character, such as the arrows, map to 0, and Enter maps to 13; both stay
    // below the space (32) and send nothing. The A key maps to 65 and searches for an item
    // starting with A.
    if (ch >= L' ')
        DefWindowProc(WM_CHAR, ch, 0);
}

void CWVPControlComboBoxList::DrawCommandBar(CDC* pDC, CRect)
{
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    // The list box paints its rows only, so the area below the last one is filled first. Given a
    // device context in wParam, its WM_PAINT draws there, which lets OnPaint and OnPrintClient
    // share this code.
    pDC->FillSolidRect(rc, ::GetSysColor(COLOR_WINDOW));
    DefWindowProc(WM_PAINT, WPARAM(pDC->GetSafeHdc()), 0);
}

void CWVPControlComboBoxList::OnPaint()
{
    CPaintDC dc(this);
    DrawCommandBar(&dc, CRect(dc.m_ps.rcPaint));
}

LRESULT CWVPControlComboBoxList::OnPrintClient(WPARAM wParam, LPARAM)
{
    CDC* pDC = CDC::FromHandle(HDC(wParam));
    DrawCommandBar(pDC, CRect());
    return 1;
}

BOOL CWVPControlComboBoxList::OnEraseBkgnd(CDC*)
{
    return BOOL(Default());
}

void CWVPControlComboBoxList::OnNcPaint()
{
    // The standard frame, scroll bar included, is drawn first; the two one-pixel rectangles then
    // cover the border and client edge.
    Default();
    CWindowDC dc(this);
    CRect rc;
    ::GetWindowRect(m_hWnd, &rc);
    // A window device context starts at the window's corner, so a window at (100, 200) measuring
    // 200 by 84 becomes (0, 0, 200, 84).
    rc.OffsetRect(-rc.left, -rc.top);
    dc.Draw3dRect(rc, GetPaintManager()->GetColor(wvpColorPopupBorder),
                  GetPaintManager()->GetColor(wvpColorPopupBorder));
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(rc, ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOW));
}

LRESULT CWVPControlComboBoxList::OnNcHitTest(CPoint)
{
    return Default();
}

void CWVPControlComboBoxList::OnMouseMove(UINT flags, CPoint pt)
{
    // The low word is the nearest item and the high word is nonzero when the point lies outside
    // the client area. The selection follows the mouse only inside, and only when the item
    // changes, which spares repeated redraws. LB_SETCURSEL notifies nobody, so the owner hears
    // nothing until the button is released.
    const DWORD hit = DWORD(::SendMessageW(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    if (HIWORD(hit) == 0 && int(LOWORD(hit)) != GetCurSel())
        SetCurSel(LOWORD(hit));
    CWVPControlComboBoxPopupBar::OnMouseMove(flags, pt);
}

// The press is swallowed so that the list box does not start its own capture and selection; the
// release makes the choice.
void CWVPControlComboBoxList::OnLButtonDown(UINT, CPoint)
{
}

void CWVPControlComboBoxList::OnLButtonUp(UINT, CPoint)
{
    CWVPControlComboBox* pCombo = GetParentCombo();
    if (!pCombo)
        return;
    // Committing runs the owner's handlers and can close the list, which detaches the combo box.
    // The reference keeps the object valid for the second call.
    pCombo->InternalAddRef();
    pCombo->OnSelChanged();
    pCombo->OnExecute();
    pCombo->InternalRelease();
}

void CWVPControlComboBoxList::OnLButtonDblClk(UINT, CPoint)
{
}

void CWVPControlComboBoxList::OnRButtonUp(UINT, CPoint)
{
}

void CWVPControlComboBoxList::OnTimer(UINT_PTR)
{
    Default();
}

void CWVPControlComboBoxList::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPPopupBar::DoPropExchange(pPX);
    if (pPX->GetSchema() > kSchemaListIconId)
    {
        const int noIcon = -1;
        pPX->ExchangeProp(L"ListIconId", WVPPropLong, &m_nListIconId, &noIcon);
    }
    // Items are stored as a count followed by numbered entries: two items give Count = 2, Item0
    // and Item1. Without the section the list is left alone.
    CWVPPropExchangeSectionRef items(pPX->GetSection(L"Items"));
    if (!static_cast<CWVPPropExchange*>(items))
        return;
    if (pPX->IsStoring())
    {
        int count = GetCount();
        items->ExchangeProp(L"Count", WVPPropLong, &count);
        for (int i = 0; i < count; ++i)
        {
            CString name, text;
            name.Format(L"Item%i", i);
            GetText(i, text);
            items->ExchangeProp(name, WVPPropString, &text);
        }
        return;
    }
    int count = 0;
    const int none = 0;
    items->ExchangeProp(L"Count", WVPPropLong, &count, &none);
    // Reading uses the count as a loop limit, so a negative one is reported as a damaged archive
    // and not passed over as an empty list.
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    // Every item takes at least one byte of a stream: a count is never trusted alone.
    if (items->IsBinaryStream())
        if (CFile* pFile =
                static_cast<CWVPPropExchangeArchive*>(static_cast<CWVPPropExchange*>(items))->GetArchiveRef().GetFile())
            if (ULONGLONG(count) > pFile->GetLength())
                AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
    // All items are read before the list changes, so that a short stream leaves it as it was.
    std::vector<CString> loaded;
    for (int i = 0; i < count; ++i)
    {
        CString name, text;
        name.Format(L"Item%i", i);
        items->ExchangeProp(name, WVPPropString, &text);
        loaded.push_back(text);
    }
    if (!CreateListWindow())
        return;
    for (const CString& text : loaded)
        ::SendMessageW(m_hWnd, LB_ADDSTRING, 0, LPARAM(LPCWSTR(text)));
}

void CWVPControlComboBoxList::Copy(CWVPControlComboBoxList* pSource)
{
    // The style is copied before the window is created, since CreateListWindow reads it only then;
    // a window that already exists keeps the style it has.
    m_nListIconId = pSource->m_nListIconId;
    m_dwStyle = pSource->m_dwStyle;
    m_nMRUWidth = pSource->m_nMRUWidth;
    if (!CreateListWindow())
        return;
    // Only the texts are copied, not the selection or any data attached to the items.
    for (int i = 0; i < pSource->GetCount(); ++i)
    {
        CString text;
        pSource->GetText(i, text);
        AddString(text);
    }
}
