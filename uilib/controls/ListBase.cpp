/*
 * Holds the sort state, column widths, row operations and cell colours of a list control that it
 * reaches through the pointer set by BindList. Most column work goes through GetListHeader, which
 * yields null outside report view, so those operations then do nothing or return a failure value.
 * Header notifications arrive in OnNotify, where a click updates the sort state and the arrow and
 * then calls the SortList hook. Painting reads the same sort state and the colours that
 * RefreshColors derives. Widths are stored as one comma-separated registry text, indexed by column
 * and not by display position, so reordering columns does not mix them up.
 */
#include "uilib/controls/ListBase.h"

#include "uilib/controls/HeaderCtrlTheme.h"
#include "uilib/foundation/AuxData.h"
#include "uilib/foundation/ColorBlend.h"
#include "uilib/foundation/RegistryManager.h"

#include <algorithm>
#include <vector>

namespace
{
const wchar_t kDefaultSection[] = L"Settings";
const wchar_t kDefaultEntry[] = L"Column Info";
// Room for a heading or a first-column text including the terminating null, so at most 255
// characters are measured or copied.
const int kListItemTextChars = 256;
// How much darker than the list's background the sorted column is.
const COLORREF kSortShade = RGB(8, 8, 8);
// Room beside a heading's text, and the sort arrow's room.
const int kHeadingPadding = 12;
const int kSortArrowRoom = 24;
const int kRowSortBlend = 50;
// The header tells a user's click (button 0) from its own sort menu's (button 1).
const int kUserClick = 0;
const int kMenuClick = 1;

// Field n of a comma-separated list read as a decimal integer; false when the field is missing or
// empty.
bool DecimalField(const CString& text, int n, int& value)
{
    // With "120,,80," field 0 gives 120 and field 2 gives 80. Field 1 is empty and field 3 lies
    // after the last comma, so both return false.
    int start = 0;
    for (int i = 0; i < n; ++i)
    {
        start = text.Find(L',', start);
        if (start < 0)
            return false;
        ++start;
    }
    int pos = start;
    bool negative = false;
    if (pos < text.GetLength() && (text[pos] == L'-' || text[pos] == L'+'))
        negative = text[pos++] == L'-';
    // Remembers where the digits must begin. If the loop does not get past this point, there was
    // no number, which keeps an empty field apart from a stored 0. Blanks are not skipped, and
    // reading stops at the first character that is not a digit.
    const int digits = pos;
    value = 0;
    for (; pos < text.GetLength() && text[pos] >= L'0' && text[pos] <= L'9'; ++pos)
        value = value * 10 + (text[pos] - L'0');
    if (negative)
        value = -value;
    return pos > digits;
}

// The system colour wins both when custom colours are switched off and when they are on but this
// one was left at kNoColor.
COLORREF SysColorUnless(bool use, COLORREF color, int sysColor)
{
    return use && color != CWVListBase::kNoColor ? color : ::GetSysColor(sysColor);
}
} // namespace

CWVListBase::CWVListBase()
    : m_nMinColWidth(0), m_nMaxColWidth(0), m_nSortCol(-1), m_bUseUIFont(false), m_bPersistColumns(false),
      m_bCustomColors(false), m_bRowColors(false), m_bSortColors(false), m_bSortAscending(true),
      m_bColumnsLocked(false), m_crText(kNoColor), m_crBack(kNoColor), m_crSortText(kNoColor), m_crSortBack(kNoColor),
      m_arRowColors(10), m_pList(nullptr)
{
    // Replaces the zero maximum width and the unset sort colours from the initialiser list.
    // Without it AutoSizeColumn would clamp columns to a maximum of 0.
    RefreshColors();
}

CWVListBase::~CWVListBase() = default;

// Overwrites m_nMaxColWidth, m_crSortBack and m_crSortText, so values assigned to them by hand
// last only until the next call. The sort colours are computed here and stored, so a later change
// to m_crBack, m_crText or m_bCustomColors reaches them only through another call.
void CWVListBase::RefreshColors()
{
    m_nMaxColWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    m_crSortBack = WVPSubtractColors(GetBackColor(), kSortShade);
    m_crSortText = SysColorUnless(m_bCustomColors, m_crText, COLOR_WINDOWTEXT);
}

COLORREF CWVListBase::GetBackColor() const
{
    return SysColorUnless(m_bCustomColors, m_crBack, COLOR_WINDOW);
}

COLORREF CWVListBase::GetTextColor() const
{
    return SysColorUnless(m_bCustomColors, m_crText, COLOR_WINDOWTEXT);
}

COLORREF CWVListBase::GetSortBackColor() const
{
    return m_crSortBack != kNoColor ? m_crSortBack : GetBackColor();
}

COLORREF CWVListBase::GetSortTextColor() const
{
    return m_crSortText != kNoColor ? m_crSortText : GetTextColor();
}

BOOL CWVListBase::IsReportView() const
{
    // The view type is a number within the style bits, not a flag: LVS_LIST also contains the
    // LVS_REPORT bit, so the whole field is masked out and compared.
    return m_pList && m_pList->GetSafeHwnd() && (m_pList->GetStyle() & LVS_TYPEMASK) == LVS_REPORT;
}

CHeaderCtrl* CWVListBase::GetListHeader() const
{
    if (!IsReportView())
        return nullptr;
    // The header is the list's child with control id 0. FromHandle returns the permanent object
    // once the header is subclassed, otherwise a temporary wrapper that MFC discards in idle time,
    // so callers must not keep the pointer.
    HWND hHeader = ::GetDlgItem(m_pList->GetSafeHwnd(), 0);
    return hHeader ? static_cast<CHeaderCtrl*>(CWnd::FromHandle(hHeader)) : nullptr;
}

std::vector<int> CWVListBase::ColumnOrder() const
{
    CHeaderCtrl* pHeader = GetListHeader();
    std::vector<int> order;
    if (!pHeader)
        return order;
    // GetItemCount reports failure as -1, which must not reach resize as a huge unsigned size.
    order.resize(std::max(pHeader->GetItemCount(), 0));
    for (size_t p = 0; p < order.size(); ++p)
        order[p] = pHeader->OrderToIndex(static_cast<int>(p));
    return order;
}

// Records the column and direction and shows the arrow, but does not sort the rows. Without a
// CWVHeaderCtrl object on the header, the state is still stored for colouring and the previous
// sort column is returned.
int CWVListBase::SetSortArrow(int iSortCol, BOOL bSortAsc)
{
    const int iPrevious = m_nSortCol;
    m_nSortCol = iSortCol;
    m_bSortAscending = bSortAsc == TRUE;
    auto* pHeader = DYNAMIC_DOWNCAST(CWVHeaderCtrl, GetListHeader());
    if (pHeader && pHeader->GetSafeHwnd())
        return pHeader->SetSortArrow(iSortCol, bSortAsc);
    return iPrevious;
}

bool CWVListBase::StoredColumnWidth(int iCol, int& nWidth)
{
    CWVRegistryManager registry(HKEY_CURRENT_USER);
    return DecimalField(registry.GetProfileString(m_strSection, m_strEntry, m_strDefault), iCol, nWidth);
}

int CWVListBase::LoadColumnWidth(int iCol)
{
    int nWidth = 0;
    return StoredColumnWidth(iCol, nWidth) ? nWidth : 0;
}

void CWVListBase::RestoreColumnWidth(int iCol)
{
    // A column the stored text does not mention (nothing stored yet, or a column added since)
    // keeps its width instead of vanishing at width 0.
    int nWidth = 0;
    if (m_pList && m_pList->GetSafeHwnd() && StoredColumnWidth(iCol, nWidth))
        m_pList->SetColumnWidth(iCol, nWidth);
}

void CWVListBase::RestoreColumnWidths()
{
    // The order of the loop does not matter, as each width is looked up by column index. With no
    // header the list is empty and nothing is restored.
    for (int iCol : ColumnOrder())
        RestoreColumnWidth(iCol);
}

void CWVListBase::SaveColumnWidths()
{
    CHeaderCtrl* pHeader = GetListHeader();
    if (!pHeader)
        return;
    // Listed by column index, the way LoadColumnWidth reads them back.
    CString text;
    // Widths of 120, 80 and 60 become "120,80,60,". The final comma is harmless, because
    // DecimalField takes the empty field after it as missing. The list window must still exist
    // here, so this has to run before its destruction completes.
    const int nCount = pHeader->GetItemCount();
    for (int i = 0; i < nCount; ++i)
        text.AppendFormat(L"%d,", m_pList->GetColumnWidth(i));
    CWVRegistryManager registry(HKEY_CURRENT_USER);
    registry.WriteProfileString(m_strSection, m_strEntry, text);
}

// Call this after the columns have been added, since only existing columns get their widths back.
// The section, entry and default are set before the restore because StoredColumnWidth reads them.
// A null default keeps the one set earlier.
void CWVListBase::PersistColumnWidths(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault)
{
    m_bPersistColumns = true;
    m_strSection = lpszSection ? lpszSection : kDefaultSection;
    m_strEntry = lpszEntry ? lpszEntry : kDefaultEntry;
    if (lpszDefault)
        m_strDefault = lpszDefault;
    RestoreColumnWidths();
}

// Expects that the caller has checked for a header, which is used here without a test. The text is
// measured on a screen DC with the header's own font selected, as the heading may be drawn in a
// different font from the rows.
int CWVListBase::MeasureHeading(int iCol) const
{
    WCHAR szText[kListItemTextChars] = {};
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_TEXT;
    lvc.pszText = szText;
    lvc.cchTextMax = kListItemTextChars;
    m_pList->GetColumn(iCol, &lvc);
    CHeaderCtrl* pHeader = GetListHeader();
    HDC hScreen = ::GetDC(nullptr);
    HGDIOBJ hOldFont = ::SelectObject(hScreen, reinterpret_cast<HFONT>(pHeader->SendMessage(WM_GETFONT)));
    SIZE size = {};
    ::GetTextExtentPoint32W(hScreen, szText, ::lstrlenW(szText), &size);
    ::SelectObject(hScreen, hOldFont);
    ::ReleaseDC(nullptr, hScreen);
    // A text 50 pixels wide gives 62. If it heads the sort column and the theme draws sort arrows,
    // the result is 86.
    int nWidth = size.cx + kHeadingPadding;
    auto* pFlat = DYNAMIC_DOWNCAST(CWVFlatHeaderCtrl, pHeader);
    if (pFlat && pFlat->GetTheme() && (pFlat->GetTheme()->GetDrawStyle() & CWVHeaderCtrlTheme::styleSortArrow) &&
        iCol == m_nSortCol)
        nWidth += kSortArrowRoom;
    return nWidth;
}

void CWVListBase::AutoSizeColumn(int iCol)
{
    if (!GetListHeader())
        return;
    // A negative index selects the range from 0 to the last column, any other just that column.
    const int nFirst = iCol < 0 ? 0 : iCol;
    const int nLast = iCol < 0 ? GetColumnCount() - 1 : iCol;
    // Keeps the interim widths set inside the loop from showing on screen.
    m_pList->SetRedraw(FALSE);
    for (int p = nFirst; p <= nLast; ++p)
    {
        // LVSCW_AUTOSIZE fits the column to its items and ignores the heading, so the result is
        // read back and compared with the measured heading.
        m_pList->SetColumnWidth(p, LVSCW_AUTOSIZE);
        const int nContents = m_pList->GetColumnWidth(p);
        int nWidth = std::max(nContents, MeasureHeading(p));
        // Contents of 40 and a heading of 62 with a minimum of 80 give 80. The maximum is applied
        // last and so wins if the two limits conflict.
        nWidth = std::min(std::max(nWidth, m_nMinColWidth), m_nMaxColWidth);
        m_pList->SetColumnWidth(p, nWidth);
    }
    m_pList->SetRedraw(TRUE);
    m_pList->Invalidate(TRUE);
}

BOOL CWVListBase::SubclassHeader(BOOL bBoldFont)
{
    // The header can be attached once. A further call returns FALSE and leaves it as it is.
    if (!IsReportView() || m_flatHeader.GetSafeHwnd())
        return FALSE;
    HWND hHeader = ::GetDlgItem(m_pList->GetSafeHwnd(), 0);
    if (!hHeader || !m_flatHeader.SubclassWindow(hHeader))
        return FALSE;
    m_flatHeader.InitializeHeader(bBoldFont);
    return TRUE;
}

BOOL CWVListBase::SortList(int, BOOL)
{
    return TRUE;
}

DWORD CWVListBase::SetExtendedStyle(DWORD dwExStyle)
{
    if (!m_pList || !m_pList->GetSafeHwnd())
        return 0;
    // A mask of 0 makes the message replace the whole extended style, so the current bits are
    // merged in to make this call purely additive.
    return static_cast<DWORD>(m_pList->SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, GetExtendedStyle() | dwExStyle));
}

DWORD CWVListBase::GetExtendedStyle()
{
    if (!m_pList || !m_pList->GetSafeHwnd())
        return 0;
    return static_cast<DWORD>(m_pList->SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}

BOOL CWVListBase::ModifyExtendedStyle(DWORD dwRemove, DWORD dwAdd)
{
    if (!m_pList || !m_pList->GetSafeHwnd())
        return FALSE;
    const DWORD dwCurrent = GetExtendedStyle();
    // Removal comes first, so a bit named in both arguments ends up set. FALSE is also returned
    // when the style already has the wanted value.
    const DWORD dwNew = dwAdd | (dwCurrent & ~dwRemove);
    if (dwNew == dwCurrent)
        return FALSE;
    m_pList->SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNew);
    return TRUE;
}

void CWVListBase::LockColumnWidths(BOOL bLock)
{
    m_bColumnsLocked = bLock != FALSE;
}

int CWVListBase::HitTestEx(CPoint& point, int* pCol) const
{
    if (pCol)
        *pCol = 0;
    if (!m_pList || !m_pList->GetSafeHwnd())
        return -1;
    const int iRow = m_pList->HitTest(point);
    if (!IsReportView())
        return iRow;
    const std::vector<int> order = ColumnOrder();
    if (order.empty())
        return -1;
    const int nTop = m_pList->GetTopIndex();
    // One row beyond the full page covers a partly visible last row. With top index 5, 10 rows per
    // page and 12 items, rows 5 to 11 are tried.
    const int nEnd = std::min(nTop + m_pList->GetCountPerPage() + 1, m_pList->GetItemCount());
    for (int row = nTop; row < nEnd; ++row)
    {
        CRect rc;
        if (!m_pList->GetItemRect(row, &rc, LVIR_BOUNDS) || !rc.PtInRect(point))
            continue;
        // The row's bounds already include horizontal scrolling, so the column widths can be added
        // up from its left edge.
        int x = rc.left;
        for (size_t p = 0; p < order.size(); ++p)
        {
            const int nWidth = m_pList->GetColumnWidth(order[p]);
            // Both edges count, so a point on a shared border belongs to the left column. With
            // widths 100 and 50 starting at 0, x = 100 gives position 0 and x = 101 gives position
            // 1.
            if (point.x >= x && point.x <= x + nWidth)
            {
                if (pCol)
                    *pCol = static_cast<int>(p);
                return row;
            }
            x += nWidth;
        }
    }
    return -1;
}

int CWVListBase::AddColumn(LPCWSTR lpszHeading, int nWidth, int nFormat)
{
    const int nCount = GetColumnCount();
    if (nCount < 0)
        return -1;
    // A width of -1 takes over that of the column with the highest index, or 0 for the first
    // column.
    if (nWidth == -1)
        nWidth = nCount > 0 ? m_pList->GetColumnWidth(nCount - 1) : 0;
    return m_pList->InsertColumn(nCount, lpszHeading, nFormat, nWidth);
}

BOOL CWVListBase::BuildColumns(int nCols, const int* pWidths, const LPCWSTR* pHeadings)
{
    // A failed insertion stops the loop but leaves the columns already inserted in place.
    for (int i = 0; i < nCols; ++i)
        if (m_pList->InsertColumn(i, pHeadings[i], LVCFMT_LEFT, pWidths[i]) == -1)
            return FALSE;
    return TRUE;
}

BOOL CWVListBase::BuildColumnsFromResources(int nCols, const int* pWidths, const UINT* pStringIds)
{
    for (int i = 0; i < nCols; ++i)
    {
        CString heading;
        heading.LoadString(pStringIds[i]);
        if (m_pList->InsertColumn(i, heading, LVCFMT_LEFT, pWidths[i]) == -1)
            return FALSE;
    }
    return TRUE;
}

int CWVListBase::GetColumnCount() const
{
    CHeaderCtrl* pHeader = GetListHeader();
    // Returns -1 for no header, as distinct from 0 for a header without columns.
    return pHeader ? pHeader->GetItemCount() : -1;
}

int CWVListBase::CopyRow(int nFrom, int nTo)
{
    if (nFrom < 0 || nTo < 0 || nFrom == nTo || !m_pList)
        return -1;
    WCHAR szText[kListItemTextChars] = {};
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = nFrom;
    item.pszText = szText;
    item.cchTextMax = kListItemTextChars;
    if (!m_pList->GetItem(&item))
        return -1;
    item.iItem = nTo;
    if (m_pList->InsertItem(&item) == -1)
        return -1;
    // Inserting above the source pushes it down by one. Copying row 5 to 2 leaves the source at 6,
    // while copying row 2 to 5 leaves it at 2.
    const int nSource = nTo < nFrom ? nFrom + 1 : nFrom;
    const int nCount = GetColumnCount();
    // Starts at 1 because column 0 is the item itself, already copied by InsertItem.
    for (int col = 1; col < nCount; ++col)
    {
        const CString text = m_pList->GetItemText(nSource, col);
        if (!text.IsEmpty())
            m_pList->SetItemText(nTo, col, text);
    }
    return nSource;
}

BOOL CWVListBase::MoveRow(int nFrom, int nTo)
{
    const int nSource = CopyRow(nFrom, nTo);
    // The source is deleted only after a successful copy. Since nTo counts positions before that
    // deletion, moving row 2 to 5 leaves it at index 4, while moving row 5 to 2 leaves it at 2.
    return nSource >= 0 && m_pList->DeleteItem(nSource);
}

// Searches by row index, so a colour belongs to a position and not to an item. The first match
// wins, and the returned pointer refers into the list, so it holds only while that entry remains.
const CWVListBase::ROWCOLOR* CWVListBase::FindRowColor(int iRow) const
{
    for (POSITION pos = m_arRowColors.GetHeadPosition(); pos;)
    {
        const ROWCOLOR& rc = m_arRowColors.GetNext(pos);
        if (rc.iRow == iRow)
            return &rc;
    }
    return nullptr;
}

BOOL CWVListBase::InitList()
{
    if (!m_pList || !m_pList->GetSafeHwnd())
        return FALSE;
    // The control uses the font without taking ownership, so the shared font must outlive the
    // list.
    if (m_bUseUIFont)
        m_pList->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(WVPAuxData()->font.GetSafeHandle()));
    return TRUE;
}

void CWVListBase::OnHeaderItemClick(const NMHEADERW* pNMH)
{
    // Finds only a header that has a permanent CWVFlatHeaderCtrl object, so click sorting needs
    // SubclassHeader first.
    auto* pHeader = DYNAMIC_DOWNCAST(CWVFlatHeaderCtrl, CWnd::FromHandlePermanent(pNMH->hdr.hwndFrom));
    if (!pHeader)
        return;
    bool bAscending;
    // With column 1 sorted ascending, a click on column 1 turns it descending, and a click on
    // column 3 sorts that one ascending.
    if (pNMH->iButton == kUserClick)
        bAscending = pNMH->iItem == m_nSortCol ? !m_bSortAscending : true;
    else if (pNMH->iButton == kMenuClick)
    {
        BOOL bHeaderAsc = TRUE;
        pHeader->GetSortColumn(&bHeaderAsc);
        bAscending = bHeaderAsc != FALSE;
    }
    else
        return;
    // The state is stored before SortList runs, so an override can already read the new column and
    // direction.
    m_nSortCol = pNMH->iItem;
    m_bSortAscending = bAscending;
    pHeader->SetSortArrow(m_nSortCol, bAscending);
    SortList(m_nSortCol, bAscending);
}

BOOL CWVListBase::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    // The cast is valid only for header notifications, so the caller must check the sender before
    // passing anything on.
    auto* pNMH = reinterpret_cast<NMHEADERW*>(lParam);
    switch (pNMH->hdr.code)
    {
    case HDN_ITEMCHANGINGA:
    case HDN_ITEMCHANGINGW:
    case HDN_ENDTRACKW:
        // Corrects the proposed width in place, before the header applies it. The item pointer may
        // be null, and cxy has meaning only with HDI_WIDTH set.
        if (pNMH->pitem && (pNMH->pitem->mask & HDI_WIDTH) && pNMH->pitem->cxy < m_nMinColWidth)
            pNMH->pitem->cxy = m_nMinColWidth;
        break;
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA:
    case HDN_DIVIDERDBLCLICKW:
    case HDN_DIVIDERDBLCLICKA:
        // A result of 1 refuses the drag. Returning TRUE also keeps a divider double-click from
        // the list, which would otherwise resize the column to fit.
        if (m_bColumnsLocked)
        {
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        break;
    case HDN_ITEMCLICKW:
    case HDN_ITEMCLICKA:
        OnHeaderItemClick(pNMH);
        break;
    default:
        break;
    }
    return FALSE;
}

void CWVListBase::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (pDraw->nmcd.dwDrawStage)
    {
    // CDRF_NOTIFYSUBITEMDRAW has the same value as CDRF_NOTIFYITEMDRAW, so this one answer asks
    // for the items at the first stage and for their cells at the second.
    case CDDS_PREPAINT:
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        *pResult = CDRF_DODEFAULT;
        return;
    }
    *pResult = CDRF_DODEFAULT;
    const int iRow = static_cast<int>(pDraw->nmcd.dwItemSpec);
    const bool bSelected = (m_pList->GetItemState(iRow, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    // A selected row gives up its own colours and is treated like a row without an entry.
    const ROWCOLOR* pRow = m_bRowColors && !bSelected ? FindRowColor(iRow) : nullptr;
    const bool bSorted = m_bSortColors && pDraw->iSubItem == m_nSortCol;
    // The order of the tests sets the precedence: disabled, sorted column, sorted column crossing
    // a coloured row, coloured row, plain cell. Each branch sets both colours, because those set
    // for one cell can carry over to the next.
    if (!m_pList->IsWindowEnabled())
    {
        pDraw->clrText = ::GetSysColor(COLOR_WINDOWTEXT);
        pDraw->clrTextBk = ::GetSysColor(COLOR_BTNFACE);
    }
    else if (bSorted && !pRow)
    {
        pDraw->clrText = GetSortTextColor();
        pDraw->clrTextBk = GetSortBackColor();
    }
    else if (bSorted)
    {
        pDraw->clrText = pRow->crText;
        pDraw->clrTextBk = WVPBlendColors(pRow->crBack, GetSortBackColor(), kRowSortBlend);
    }
    else if (pRow)
    {
        pDraw->clrText = pRow->crText;
        pDraw->clrTextBk = pRow->crBack;
    }
    else
    {
        pDraw->clrText = SysColorUnless(m_bCustomColors, m_crText, COLOR_WINDOWTEXT);
        pDraw->clrTextBk = SysColorUnless(m_bCustomColors, m_crBack, COLOR_WINDOW);
    }
}

void CWVListBase::FillSortColumn(CDC* pDC, const CRect& rcClient) const
{
    if (!m_bSortColors || m_nSortCol < 0)
        return;
    // Starts left of the client area by the scrolled distance. Scrolled by 30 with display widths
    // 100 and 50, a sort column in second place is filled from 70 to 120.
    int x = -m_pList->GetScrollPos(SB_HORZ);
    for (int iCol : ColumnOrder())
    {
        const int nWidth = m_pList->GetColumnWidth(iCol);
        if (iCol == m_nSortCol)
            pDC->FillSolidRect(x, rcClient.top, nWidth, rcClient.Height(), GetSortBackColor());
        x += nWidth;
    }
}
