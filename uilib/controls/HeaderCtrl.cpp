/*
 * Runs a header control that paints itself and enforces rules on its column widths. WindowProc is
 * the hub: painting, printing and HDM_LAYOUT go to the current theme, mouse and timer messages
 * keep the hot and pressed state, and a right click opens a menu. A choice from the built-in menu
 * comes back as WM_COMMAND and acts on the column under m_pt, so the click point must be stored
 * before the menu opens. The fixed column list and m_nMinColWidth are shared by the fitting code,
 * which divides the space by them, and OnChildNotify, which refuses width changes that break them.
 */
#include "uilib/controls/HeaderCtrl.h"

#include "uilib/controls/HeaderCtrlTheme.h"
#include "uilib/foundation/AuxData.h"
#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/PopupMenu.h"
#include "uilib/foundation/ResourceManager.h"

#include <vector>

namespace
{
const UINT_PTR kHotTimer = 1;
const UINT kHotTimerMs = 10;
const int kItemTextChars = 256;
const int kBuiltInSubMenu = 2;
// Covers the alignment bits of a list column format: left is 0, right 1 and centre 2.
const UINT kFormatAlignMask = 3;

// Goes by the window class name, ignoring case, so a list registered under another class name does
// not count. A null window gives false.
bool IsListWindow(HWND hWnd)
{
    WCHAR szClass[64] = {};
    return hWnd && ::GetClassNameW(hWnd, szClass, 64) && ::lstrcmpiW(szClass, WC_LISTVIEWW) == 0;
}

DWORD WindowStyle(HWND hWnd)
{
    return static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE));
}
} // namespace

IMPLEMENT_DYNAMIC(CWVHeaderCtrl, CHeaderCtrl)

CWVHeaderCtrl::CWVHeaderCtrl()
    : CWVThemeManagerStyleHost(RUNTIME_CLASS(CWVHeaderCtrlThemeFactory)), m_nMinColWidth(0), m_nSubMenuIndex(0),
      m_iHotItem(-1), m_iSortCol(-1), m_bRTL(false), m_bAutoFitColumns(false), m_bEnableMenus(TRUE), m_bSortAsc(TRUE),
      m_bLBtnDown(FALSE), m_bPainted(FALSE), m_nMenuID(0), m_pt(0, 0), m_arrFixedCols(10)
{
    // A virtual call in a constructor runs this class's version, so an override in a derived class
    // has no effect on m_bRTL.
    m_bRTL = IsRightToLeftReading() != FALSE;
}

CWVHeaderCtrl::~CWVHeaderCtrl() = default;

CWVHeaderCtrlTheme* CWVHeaderCtrl::GetTheme() const
{
    return static_cast<CWVHeaderCtrlTheme*>(CWVThemeManagerStyleHost::GetTheme());
}

// Takes client coordinates and returns the item's index, which is not its display position once
// columns are reordered. It returns -1 when the point is on no item, and callers treat a negative
// result as "no column".
int CWVHeaderCtrl::HitTest(int x, int y, UINT* pFlags) const
{
    HDHITTESTINFO info = {};
    info.pt.x = x;
    info.pt.y = y;
    const int nItem = static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (pFlags)
        *pFlags = info.flags;
    return nItem;
}

// Returns the previous sort column; -1 stands for none. Before the window exists the values are
// only stored, and DrawItem picks them up through GetSortColumn at the first paint.
int CWVHeaderCtrl::SetSortArrow(int iSortCol, BOOL bSortAsc)
{
    const int iPrevious = m_iSortCol;
    m_iSortCol = iSortCol;
    m_bSortAsc = bSortAsc;
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    return iPrevious;
}

int CWVHeaderCtrl::GetSortColumn(BOOL* pbSortAsc) const
{
    if (pbSortAsc)
        *pbSortAsc = m_bSortAsc;
    return m_iSortCol;
}

void CWVHeaderCtrl::SetAutoFitColumns(BOOL bAutoFit)
{
    m_bAutoFitColumns = bAutoFit != FALSE;
}

void CWVHeaderCtrl::SetMinColumnWidth(int nMinWidth)
{
    m_nMinColWidth = nMinWidth;
}

void CWVHeaderCtrl::AddFixedColumn(int iCol)
{
    // Keeps the list free of duplicates: DistributeWidth subtracts the number of entries from the
    // column count, so a column entered twice would be subtracted twice.
    if (!IsFixedColumn(iCol))
        m_arrFixedCols.AddTail(iCol);
}

void CWVHeaderCtrl::RemoveFixedColumn(int iCol)
{
    for (POSITION pos = m_arrFixedCols.GetHeadPosition(); pos;)
    {
        // GetNext moves pos on before the comparison, so the node that may have to go is
        // remembered first.
        POSITION current = pos;
        if (m_arrFixedCols.GetNext(pos) == iCol)
        {
            m_arrFixedCols.RemoveAt(current);
            return;
        }
    }
}

BOOL CWVHeaderCtrl::IsFixedColumn(int iCol) const
{
    for (POSITION pos = m_arrFixedCols.GetHeadPosition(); pos;)
        if (m_arrFixedCols.GetNext(pos) == iCol)
            return TRUE;
    return FALSE;
}

void CWVHeaderCtrl::EnablePopupMenus(BOOL bEnable)
{
    m_bEnableMenus = bEnable;
}

// Gets the position from this window's own HDM_LAYOUT handler, hence from the theme, and applies
// it. The parent is then grown by one pixel and shrunk back, say 200 to 201 to 200, because
// setting an unchanged size would not count as a size change.
void CWVHeaderCtrl::UpdateLayout()
{
    HWND hParent = ::GetParent(m_hWnd);
    if (!m_hWnd || !hParent)
        return;
    CRect rc;
    GetClientRect(&rc);
    WINDOWPOS wp = {};
    HDLAYOUT layout = {&rc, &wp};
    SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    ::SetWindowPos(m_hWnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags | SWP_FRAMECHANGED);
    // The parent recomputes its layout when its size changes.
    CRect rcParent;
    ::GetWindowRect(hParent, &rcParent);
    ::SetWindowPos(hParent, nullptr, 0, 0, rcParent.Width(), rcParent.Height() + 1, SWP_NOMOVE | SWP_NOZORDER);
    ::SetWindowPos(hParent, nullptr, 0, 0, rcParent.Width(), rcParent.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

void CWVHeaderCtrl::OnThemeChanged()
{
    UpdateLayout();
}

HWND CWVHeaderCtrl::ParentList() const
{
    HWND hParent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return IsListWindow(hParent) ? hParent : nullptr;
}

// Reports a click the user never made on the header itself, so that a sort chosen from the menu
// reaches the list's normal click handling. The notification goes to the list and then to its
// descendants. The item and its text buffer live on this stack frame, so receivers may use them
// only during the call.
void CWVHeaderCtrl::SendItemClick(int iCol)
{
    HWND hList = ParentList();
    if (!hList)
        return;
    WCHAR szText[kItemTextChars] = {};
    HDITEMW hdi = {};
    hdi.mask = HDI_BITMAP | HDI_FORMAT | HDI_HEIGHT | HDI_IMAGE | HDI_LPARAM | HDI_ORDER | HDI_TEXT | HDI_WIDTH;
    hdi.pszText = szText;
    hdi.cchTextMax = kItemTextChars;
    GetItem(iCol, &hdi);
    NMHEADERW nmh = {};
    nmh.hdr.hwndFrom = m_hWnd;
    nmh.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    nmh.hdr.code = HDN_ITEMCLICKW;
    nmh.iItem = iCol;
    nmh.iButton = 1;
    nmh.pitem = &hdi;
    ::SendMessageW(hList, WM_NOTIFY, nmh.hdr.idFrom, reinterpret_cast<LPARAM>(&nmh));
    CWnd::FromHandle(hList)->SendMessageToDescendants(WM_NOTIFY, nmh.hdr.idFrom, reinterpret_cast<LPARAM>(&nmh), TRUE,
                                                      TRUE);
}

// Uses the live cursor position, so a held button stops showing as pressed once the cursor leaves
// the item. Requiring HHT_ONHEADER keeps a column from looking pressed while its divider is being
// dragged. DrawHeader asks this for each item it paints.
BOOL CWVHeaderCtrl::IsItemPressed(int iItem) const
{
    if (!m_bLBtnDown)
        return FALSE;
    POINT pt = {};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    UINT flags = 0;
    return HitTest(pt.x, pt.y, &flags) == iItem && (flags & HHT_ONHEADER);
}

// The font stays the property of the shared auxiliary data: WM_SETFONT hands over only the handle,
// so that font has to outlive its use here. The FALSE asks for no redraw, which is why
// InitializeHeader repaints afterwards.
void CWVHeaderCtrl::SetFontBold(BOOL bBoldFont)
{
    CWVAuxData* pData = WVPAuxData();
    CFont& font = bBoldFont ? pData->fontBold : pData->font;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
}

void CWVHeaderCtrl::InitializeHeader(BOOL bBoldFont)
{
    SetFontBold(bBoldFont);
    RedrawWindow();
}

// A menu ID of 0 brings back the built-in sort and alignment menu.
void CWVHeaderCtrl::SetPopupMenu(int nMenuID, int nSubMenuIndex)
{
    m_nMenuID = nMenuID;
    m_nSubMenuIndex = nSubMenuIndex;
}

void CWVHeaderCtrl::ShowSortArrow(BOOL bShowSortArrow)
{
    CWVHeaderCtrlTheme* pTheme = GetTheme();
    if (!pTheme)
        return;
    // The other style bits are kept, and going through SetDrawStyle also makes the theme decide
    // again whether to use visual styles.
    DWORD dwStyle = pTheme->GetDrawStyle() & ~CWVHeaderCtrlTheme::styleSortArrow;
    if (bShowSortArrow)
        dwStyle |= CWVHeaderCtrlTheme::styleSortArrow;
    pTheme->SetDrawStyle(dwStyle, this);
}

// Acts on the column under the last right click, not on a column passed in, and does nothing
// outside a list or when that point is on no column.
void CWVHeaderCtrl::SetColumnAlignment(int nFormat)
{
    HWND hList = ParentList();
    if (!hList)
        return;
    const int iCol = HitTest(m_pt.x, m_pt.y);
    if (iCol < 0)
        return;
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_FMT;
    if (!::SendMessageW(hList, LVM_GETCOLUMNW, iCol, reinterpret_cast<LPARAM>(&lvc)))
        return;
    // Only the alignment bits are replaced; the rest of the format, such as image flags, is
    // written back as read.
    lvc.fmt = (lvc.fmt & ~kFormatAlignMask) | (nFormat & kFormatAlignMask);
    ::SendMessageW(hList, LVM_SETCOLUMNW, iCol, reinterpret_cast<LPARAM>(&lvc));
    ::SendMessageW(hList, LVM_SETWORKAREAS, 0, 0);
}

BOOL CWVHeaderCtrl::IsRightToLeftReading() const
{
    HDC hScreen = ::GetDC(nullptr);
    const UINT align = ::GetTextAlign(hScreen);
    ::ReleaseDC(nullptr, hScreen);
    return align != GDI_ERROR && (align & TA_RTLREADING);
}

// Gives each column that is not fixed an equal share. With nWidth 300 and four columns, one of
// them fixed, n is 3 and each gets 100. The division rounds down, so 500 over three columns gives
// 166 each and leaves 2 pixels unused.
void CWVHeaderCtrl::DistributeWidth(int nWidth)
{
    const int nCount = GetItemCount();
    const int n = nCount - static_cast<int>(m_arrFixedCols.GetCount());
    HWND hList = ::GetParent(m_hWnd);
    if (n <= 0 || !hList)
        return;
    const int nShare = nWidth / n;
    // A share no larger than the minimum leaves all widths as they are instead of squeezing the
    // columns.
    if (nShare <= m_nMinColWidth)
        return;
    for (int i = 0; i < nCount; ++i)
        if (!IsFixedColumn(i))
            ::SendMessageW(hList, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(nShare, 0));
}

// A width of zero or less means the header's present window width. Room for the list's vertical
// scroll bar and for the fixed columns comes off first: 417 with a 17-pixel bar and 100 pixels of
// fixed columns leaves 300 to distribute.
void CWVHeaderCtrl::FitColumnsToWidth(int nWidth)
{
    if (nWidth <= 0)
    {
        CRect rc;
        GetWindowRect(&rc);
        nWidth = rc.Width();
    }
    HWND hList = ParentList();
    if (hList && (WindowStyle(hList) & WS_VSCROLL))
        nWidth -= ::GetSystemMetrics(SM_CXVSCROLL);
    DistributeWidth(nWidth - GetFixedColumnsWidth());
}

int CWVHeaderCtrl::GetFixedColumnsWidth() const
{
    int nWidth = 0;
    for (POSITION pos = m_arrFixedCols.GetHeadPosition(); pos;)
    {
        CRect rc;
        // An index with no item behind it adds nothing to the sum.
        if (GetItemRect(m_arrFixedCols.GetNext(pos), &rc))
            nWidth += rc.Width();
    }
    return nWidth;
}

void CWVHeaderCtrl::OnPaint()
{
    CPaintDC dcPaint(this);
    CWVPBufferDC dc(dcPaint);
    GetTheme()->DrawHeader(&dc, this);
}

// Repaints only when the column under the cursor changes. Moving from column 0 to 1 clears
// m_bPainted, redraws once and sets it again, so further ticks over column 1 cost no painting. Off
// all columns the timer stops itself, after one last redraw to remove the highlight.
void CWVHeaderCtrl::OnTimer()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    const int iItem = HitTest(pt.x, pt.y);
    if (iItem < 0)
    {
        KillTimer(kHotTimer);
        if (m_bPainted)
            RedrawWindow();
        m_bPainted = FALSE;
        m_iHotItem = -1;
        return;
    }
    if (iItem != m_iHotItem)
    {
        m_iHotItem = iItem;
        m_bPainted = FALSE;
    }
    if (!m_bPainted)
    {
        RedrawWindow();
        m_bPainted = TRUE;
    }
}

// Shows the plain arrow where the resize cursor would promise something a fixed column refuses.
// TRUE ends the message in WindowProc; FALSE lets the control pick its own cursor.
BOOL CWVHeaderCtrl::OnSetCursor()
{
    if (m_arrFixedCols.IsEmpty())
        return FALSE;
    POINT pt = {};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    const int iItem = HitTest(pt.x, pt.y);
    if (iItem < 0)
        return FALSE;
    BOOL bArrow = IsFixedColumn(iItem);
    if (!bArrow)
    {
        // The divider before this column belongs to the preceding column, which may be fixed.
        CRect rc;
        GetItemRect(iItem, &rc);
        // With column 0 fixed and column 1 spanning 100 to 200, a cursor at 120 is left of the
        // centre at 150, so the arrow shows; at 180 the normal cursor stays. Right-to-left reading
        // mirrors both the neighbour and the half.
        const int iPreceding = m_bRTL ? iItem + 1 : iItem - 1;
        const BOOL bNearHalf = m_bRTL ? pt.x >= rc.CenterPoint().x : pt.x < rc.CenterPoint().x;
        bArrow = iPreceding >= 0 && IsFixedColumn(iPreceding) && bNearHalf;
    }
    if (bArrow)
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return bArrow;
}

void CWVHeaderCtrl::OnRButtonDown(CPoint point)
{
    // SortFromMenu and SetColumnAlignment find their column from this point after the menu has
    // closed.
    m_pt = point;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (m_nMenuID)
    {
        CMenu menu;
        if (!menu.LoadMenu(m_nMenuID))
            return;
        CMenu* pPopup = menu.GetSubMenu(m_nSubMenuIndex);
        if (!pPopup)
            return;
        // Commands of a custom menu go to the owner or parent window, not through OnMenuCommand.
        HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
        if (!hOwner)
            hOwner = ::GetParent(m_hWnd);
        ::TrackPopupMenu(pPopup->GetSafeHmenu(), TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, 0, hOwner, nullptr);
        return;
    }
    const int iCol = HitTest(point.x, point.y);
    if (iCol < 0)
        return;
    CMenu menu;
    if (!WVPResourceManager()->LoadMenu(&menu, idHeaderMenu))
        return;
    CMenu* pPopup = menu.GetSubMenu(kBuiltInSubMenu);
    if (!pPopup)
        return;
    if (iCol == m_iSortCol)
        pPopup->CheckMenuItem(m_bSortAsc ? idSortAscending : idSortDescending, MF_BYCOMMAND | MF_CHECKED);
    if (HWND hList = ParentList())
    {
        LVCOLUMNW lvc = {};
        lvc.mask = LVCF_FMT;
        if (::SendMessageW(hList, LVM_GETCOLUMNW, iCol, reinterpret_cast<LPARAM>(&lvc)))
        {
            // Indexed by the alignment bits, so the order must follow their values: 0 left, 1
            // right, 2 centre. The fourth entry keeps the remaining value 3 inside the array.
            static const UINT kAlignCommand[] = {idAlignLeft, idAlignRight, idAlignCenter, idAlignLeft};
            pPopup->CheckMenuItem(kAlignCommand[lvc.fmt & kFormatAlignMask], MF_BYCOMMAND | MF_CHECKED);
        }
    }
    // The menu notifies no one: the chosen command comes back and reaches the header as the
    // menu's own WM_COMMAND would.
    const UINT nCommand = (UINT)WVPTrackPopupMenu(pPopup, TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, this,
                                                  idHeaderToolBar, TRUE);
    // Messages are dispatched while the menu is open, so the window may be gone by now; 0 means
    // nothing was chosen.
    if (nCommand && ::IsWindow(m_hWnd))
        SendMessage(WM_COMMAND, nCommand, 0);
}

void CWVHeaderCtrl::SortFromMenu(BOOL bAscending)
{
    const int iCol = HitTest(m_pt.x, m_pt.y);
    // Choosing the order already in effect sends no click, so the list is not asked to sort again.
    if (iCol < 0 || (iCol == m_iSortCol && m_bSortAsc == bAscending))
        return;
    m_bSortAsc = bAscending;
    m_iSortCol = iCol;
    SendItemClick(iCol);
}

BOOL CWVHeaderCtrl::OnMenuCommand(UINT nID)
{
    switch (nID)
    {
    case idSortAscending:
        SortFromMenu(TRUE);
        return TRUE;
    case idSortDescending:
        SortFromMenu(FALSE);
        return TRUE;
    case idAlignLeft:
        SetColumnAlignment(LVCFMT_LEFT);
        return TRUE;
    case idAlignCenter:
        SetColumnAlignment(LVCFMT_CENTER);
        return TRUE;
    case idAlignRight:
        SetColumnAlignment(LVCFMT_RIGHT);
        return TRUE;
    default:
        return FALSE;
    }
}

// TRUE keeps the message from the base class. With auto-fit on that is the result in each case,
// even when no column is resized.
BOOL CWVHeaderCtrl::OnWindowPosChanging(WINDOWPOS* pPos)
{
    if (!m_bAutoFitColumns)
        return FALSE;
    HWND hParent = ::GetParent(m_hWnd);
    if (GetItemCount() == 0 || (hParent && ::GetCapture() == hParent))
        return TRUE;
    CRect rc;
    GetWindowRect(&rc);
    // With SWP_NOSIZE the cx value carries no meaning, and an equal width needs no refit.
    if (!(pPos->flags & SWP_NOSIZE) && pPos->cx != rc.Width())
        FitColumnsToWidth(pPos->cx);
    return TRUE;
}

BOOL CWVHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY)
    {
        const auto* pNMH = reinterpret_cast<const NMHEADERW*>(lParam);
        // The parent reflects its notifications here, and a TRUE result makes the header drop the
        // change. With a minimum of 40, a drag to 30 is refused and one to 40 is accepted.
        if (pNMH->hdr.code == HDN_ITEMCHANGINGW && pNMH->pitem && (pNMH->pitem->mask & HDI_WIDTH) &&
            (IsFixedColumn(pNMH->iItem) || pNMH->pitem->cxy < m_nMinColWidth))
        {
            if (pResult)
                *pResult = TRUE;
            return TRUE;
        }
    }
    return CHeaderCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

// A case that returns has dealt with the message fully; one that breaks also lets the base class
// see it. Without a theme, painting and layout fall back to the standard control.
LRESULT CWVHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWVHeaderCtrlTheme* pTheme = GetTheme();
    switch (message)
    {
    case WM_PAINT:
        if (!pTheme)
            break;
        OnPaint();
        return 0;
    case WM_PRINTCLIENT:
        if (!pTheme || !wParam)
            break;
        pTheme->DrawHeader(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), this);
        return 1;
    case WM_ERASEBKGND:
        // DrawHeader fills the whole client area, so erasing first would only cause flicker.
        return TRUE;
    case HDM_LAYOUT:
        if (!pTheme)
            break;
        return pTheme->Layout(reinterpret_cast<LPHDLAYOUT>(lParam), this);
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        if (pTheme)
            pTheme->RefreshMetrics();
        Invalidate();
        break;
    case WM_LBUTTONDOWN:
        m_bLBtnDown = TRUE;
        break;
    case WM_LBUTTONUP:
        m_bLBtnDown = FALSE;
        break;
    case WM_MOUSEMOVE:
        // Setting a timer with the same ID replaces the running one, so repeated mouse moves never
        // pile up timers.
        if (pTheme && pTheme->m_bUseWinThemes)
            SetTimer(kHotTimer, kHotTimerMs, nullptr);
        break;
    case WM_TIMER:
        if (wParam != kHotTimer)
            break;
        OnTimer();
        if (m_iHotItem < 0)
            return 0;
        break;
    case WM_SETCURSOR:
        if (OnSetCursor())
            return TRUE;
        break;
    case WM_WINDOWPOSCHANGING:
        if (OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)))
            return 0;
        break;
    case WM_RBUTTONDOWN: {
        HWND hList = ParentList();
        const BOOL bNoSort = hList && (WindowStyle(hList) & LVS_NOSORTHEADER);
        if (bNoSort || !m_bEnableMenus)
            break;
        // The casts through short keep negative coordinates negative.
        OnRButtonDown(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return 0;
    }
    case WM_DESTROY:
        // The items still exist during WM_DESTROY, so the theme can free the image lists attached
        // to them.
        if (pTheme)
            pTheme->CleanUp(this);
        break;
    case WM_COMMAND:
        // A zero lParam marks a menu command; control notifications carry a window handle there.
        if (lParam == 0 && OnMenuCommand(LOWORD(wParam)))
            return 0;
        break;
    default:
        break;
    }
    return CHeaderCtrl::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CWVFlatHeaderCtrl, CWVHeaderCtrl)

CWVFlatHeaderCtrl::CWVFlatHeaderCtrl()
{
    SetTheme(new CWVHeaderCtrlThemeOfficeXP);
}
