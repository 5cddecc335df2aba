#include "app/shell/ItemList.h"

#include "app/shell/SkinStyle.h"
#include "uilib/foundation/ColorBlend.h"

#include <algorithm>

namespace
{
const UINT kProgressTextFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
const int kMaxPaletteColours = 256;
const DWORD kCellStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
// How much of the highlight colour tints a selected row while the focus is elsewhere.
const int kUnfocusedSelectionPercent = 35;
// The columns whose texts a record can hold (bits of AppendData::cellsHeld).
const int kHeldColumns = 32;
// Around a centred text that changes: the list's own cell padding, whichever side it takes, and
// the bar's text, which the bar places itself.
const int kCellTextMargin = 8;
// Where the list draws a cell's text in its label: the padding on either side, the flags, and the
// edge of the ground kept when the text is drawn again by runs (the focus rectangle's).
const int kLabelTextPadding = 5;
const int kImageTextPadding = 2;
const int kLabelGroundInset = 1;
const UINT kCellTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
const int kBarTextMargin = 2;

// The colour of a cell's ground as the list laid it, read at a pixel of its text-free left or right
// edge that the paint reaches: a pixel outside the paint is the paint buffer's own, never drawn
// (black). False when the paint reaches neither edge.
bool VisibleGroundColour(HDC dc, const RECT& ground, const RECT& text, COLORREF* colour)
{
    const int edges[][2] = {{int(ground.left), std::min(int(text.left), int(ground.right))},
                            {std::max(int(text.right), int(ground.left)), int(ground.right)}};
    for (const auto& edge : edges)
        for (int y = ground.top; y < ground.bottom; ++y)
            for (int x = edge[0]; x < edge[1]; ++x)
                if (::PtVisible(dc, x, y))
                {
                    *colour = ::GetPixel(dc, x, y);
                    return *colour != CLR_INVALID;
                }
    return false;
}

// Holds the list's repainting while it changes many rows, then repaints it once.
class RepaintOnceGuard
{
  public:
    explicit RepaintOnceGuard(CListCtrl& list) : m_list(list)
    {
        m_list.SetRedraw(FALSE);
    }
    ~RepaintOnceGuard()
    {
        m_list.SetRedraw(TRUE);
        m_list.Invalidate(FALSE);
    }
    RepaintOnceGuard(const RepaintOnceGuard&) = delete;
    RepaintOnceGuard& operator=(const RepaintOnceGuard&) = delete;

  private:
    CListCtrl& m_list;
};
} // namespace

BEGIN_MESSAGE_MAP(CItemList, CWVListCtrl)
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, OnGetDispInfo)
ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
END_MESSAGE_MAP()

CItemList::CItemList() = default;

CItemList::RepaintBatch::RepaintBatch(CItemList& list) : m_list(list)
{
    if (m_list.m_batchDepth++ == 0 && !m_list.m_batchRegion.m_hObject)
        m_list.m_batchRegion.CreateRectRgn(0, 0, 0, 0);
}

CItemList::RepaintBatch::~RepaintBatch()
{
    if (--m_list.m_batchDepth > 0 || !m_list.m_batchRegion.m_hObject)
        return;
    HRGN region = static_cast<HRGN>(m_list.m_batchRegion.m_hObject);
    RECT box;
    if (m_list.m_hWnd && ::GetRgnBox(region, &box) != NULLREGION)
        ::InvalidateRgn(m_list.m_hWnd, region, FALSE);
    ::SetRectRgn(region, 0, 0, 0, 0);
}

int CItemList::TextWidth(const CString& text)
{
    if (!m_measureDC.m_hDC && !m_measureDC.CreateCompatibleDC(nullptr))
        return 0;
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    // The list's font stays selected in the measuring DC: each tick measures the running rows'
    // texts, and selecting a font costs the font driver's look-up.
    if (::GetCurrentObject(m_measureDC.m_hDC, OBJ_FONT) != font)
        ::SelectObject(m_measureDC.m_hDC, font);
    // A name drawn again by runs is measured by them; any other as the list measures it.
    if (m_cellText.NeedsRuns(m_measureDC.m_hDC, font, text, text.GetLength()))
        return m_cellText.Measure(m_measureDC.m_hDC, font, text, text.GetLength()).cx;
    SIZE size = {};
    ::GetTextExtentPoint32W(m_measureDC.m_hDC, text, text.GetLength(), &size);
    return size.cx;
}

CRect CItemList::CentredTextChange(const CRect& box, const CString& before, const CString& after, int margin)
{
    const int widthBefore = TextWidth(before), widthAfter = TextWidth(after);
    const int widest = std::max(widthBefore, widthAfter);
    if (widest + 2 * margin >= box.Width())
        return box;
    const int start = box.left + (box.Width() - widest) / 2;
    CRect change(start - margin, box.top, start + widest + margin, box.bottom);
    if (widthBefore == widthAfter)
    {
        // Both start at the same place: what the first differing character begins keeps its place.
        int same = 0;
        while (same < before.GetLength() && same < after.GetLength() && before[same] == after[same])
            ++same;
        change.left = std::max(change.left, start + TextWidth(after.Left(same)) - margin);
    }
    change.IntersectRect(change, box);
    return change;
}

bool CItemList::IsCentredColumn(int column) const
{
    LVCOLUMNW format = {};
    format.mask = LVCF_FMT;
    return ::SendMessageW(m_hWnd, LVM_GETCOLUMNW, WPARAM(column), LPARAM(&format)) &&
           (format.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER;
}

bool CItemList::InView(const RECT& part) const
{
    RECT client, shown;
    ::GetClientRect(m_hWnd, &client);
    return ::IntersectRect(&shown, &client, &part) != FALSE;
}

void CItemList::InvalidatePart(const RECT& part)
{
    // A part scrolled out of view has nothing to repaint: a long list's batch would otherwise
    // gather a rectangle for each of its rows.
    if (!InView(part))
        return;
    if (m_batchDepth == 0 || !m_batchRegion.m_hObject)
    {
        ::InvalidateRect(m_hWnd, &part, FALSE);
        return;
    }
    HRGN region = static_cast<HRGN>(m_batchRegion.m_hObject);
    HRGN added = ::CreateRectRgnIndirect(&part);
    ::CombineRgn(region, region, added, RGN_OR);
    ::DeleteObject(added);
}

CItemList::~CItemList() = default;

int CItemList::InsertRow(const LVITEMW& item)
{
    if (item.iItem < 0)
        return -1;
    auto record = new (std::nothrow) AppendData;
    if (!record)
        return -1;
    // The row asks its record for its text and image; it holds the record from the start.
    LVITEMW held = item;
    held.mask |= LVIF_PARAM | LVIF_IMAGE;
    held.lParam = LPARAM(record);
    held.iImage = I_IMAGECALLBACK;
    if (item.mask & LVIF_TEXT)
    {
        record->cells.push_back(item.pszText && item.pszText != LPSTR_TEXTCALLBACKW ? item.pszText : L"");
        record->cellsHeld = 1;
        held.pszText = LPSTR_TEXTCALLBACKW;
    }
    if (item.mask & LVIF_IMAGE)
        record->image = item.iImage;
    const int row = InsertItem(&held);
    if (row < 0)
    {
        delete record;
        return -1;
    }
    m_records.insert(record);
    m_recordsByTaskStale = true;
    return row;
}

void CItemList::SetRecordTask(int row, int taskId)
{
    if (AppendData* record = RecordOf(row))
    {
        record->taskId = taskId;
        m_recordsByTaskStale = true;
    }
}

CItemList::AppendData* CItemList::RecordOfTask(int taskId) const
{
    if (m_recordsByTaskStale)
    {
        m_recordsByTask.clear();
        m_recordsByTask.reserve(m_records.size());
        for (AppendData* record : m_records)
            if (record->taskId > 0)
                m_recordsByTask.emplace_back(record->taskId, record);
        std::sort(m_recordsByTask.begin(), m_recordsByTask.end());
        m_recordsByTaskStale = false;
    }
    const auto at = std::lower_bound(m_recordsByTask.begin(), m_recordsByTask.end(), taskId,
                                     [](const std::pair<int, AppendData*>& entry, int id) { return entry.first < id; });
    return at != m_recordsByTask.end() && at->first == taskId ? at->second : nullptr;
}

CItemList::AppendData* CItemList::RecordOf(int row) const
{
    if (!m_hWnd || row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<AppendData*>(GetItemData(row));
}

int CItemList::RowOfRecord(AppendData& record) const
{
    if (RecordOf(record.row) == &record)
        return record.row;
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = LPARAM(&record);
    const int row = int(::SendMessageW(m_hWnd, LVM_FINDITEMW, WPARAM(-1), LPARAM(&find)));
    if (row >= 0)
        record.row = row;
    return row;
}

bool CItemList::CellRect(int row, int column, CRect& cell) const
{
    if (column != 0)
        return GetSubItemRect(row, column, LVIR_BOUNDS, cell) != FALSE;
    // The first column's bounds are the whole row's.
    if (!GetItemRect(row, &cell, LVIR_BOUNDS))
        return false;
    cell.right = cell.left + GetColumnWidth(0);
    return true;
}

bool CItemList::ImagesRect(int row, CRect& images) const
{
    CRect icon;
    if (!CellRect(row, 0, images) || !GetItemRect(row, &icon, LVIR_ICON))
        return false;
    images.right = std::min(images.right, icon.right);
    return true;
}

void CItemList::InvalidateImages(int row)
{
    CRect images;
    if (ImagesRect(row, images))
        InvalidatePart(images);
}

void CItemList::InvalidateIcon(int row)
{
    CRect icon;
    if (GetItemRect(row, &icon, LVIR_ICON))
        InvalidatePart(icon);
}

void CItemList::InvalidateCell(int row, int column)
{
    CRect cell;
    if (CellRect(row, column, cell))
        InvalidatePart(cell);
}

void CItemList::SetRowCheck(int row, bool checked)
{
    if ((GetCheck(row) != FALSE) == checked)
        return;
    const UINT marks = LVIS_SELECTED | LVIS_FOCUSED;
    const UINT marked = GetItemState(row, marks);
    CRgn pending;
    pending.CreateRectRgn(0, 0, 0, 0);
    const bool anyPending = ::GetUpdateRgn(m_hWnd, pending, FALSE) > NULLREGION;
    SetCheck(row, checked ? TRUE : FALSE);
    CRect bounds, client;
    if (GetItemState(row, marks) != marked || !GetItemRect(row, &bounds, LVIR_BOUNDS))
        return;
    // What the list invalidated for the row goes; what waited before and the images stay.
    GetClientRect(&client);
    bounds.left = client.left;
    bounds.right = client.right;
    ::ValidateRect(m_hWnd, &bounds);
    if (anyPending)
        ::InvalidateRgn(m_hWnd, pending, FALSE);
    InvalidateImages(row);
}

void CItemList::SetCellText(int row, int column, const CString& text)
{
    AppendData* record = RecordOf(row);
    if (!record || column < 0 || column >= kHeldColumns)
        return;
    if (record->cells.size() <= size_t(column))
        record->cells.resize(size_t(column) + 1);
    const unsigned bit = 1u << column;
    if ((record->cellsHeld & bit) && record->cells[size_t(column)] == text)
        return;
    const CString before = record->cells[size_t(column)];
    record->cells[size_t(column)] = text;
    if (record->cellsHeld & bit)
    {
        // A cell out of view is not measured: the walks over every row (a thousand tasks queued at
        // once) would measure each text. A centred text in view (the time left) repaints the
        // characters that changed, not its cell.
        CRect cell;
        if (!CellRect(row, column, cell) || !InView(cell))
            return;
        InvalidatePart(column != 0 && IsCentredColumn(column) ? CentredTextChange(cell, before, text, kCellTextMargin)
                                                              : cell);
        return;
    }
    // From now on the list asks the record for this cell's text.
    record->cellsHeld |= bit;
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&item));
}

CString CItemList::CellText(int row, int column) const
{
    const AppendData* record = RecordOf(row);
    if (!record || column < 0 || column >= kHeldColumns || !(record->cellsHeld & (1u << column)))
        return GetItemText(row, column);
    return record->cells[size_t(column)];
}

void CItemList::SetRowImage(int row, int image)
{
    AppendData* record = RecordOf(row);
    if (!record || record->image == image)
        return;
    record->image = image;
    // The check box beside it stays as it is: a check that changes repaints itself.
    InvalidateIcon(row);
}

int CItemList::RowImage(int row) const
{
    const AppendData* record = RecordOf(row);
    return record ? record->image : -1;
}

LRESULT CItemList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A click or a key that leaves one row selected deselects the others one by one, and the list
    // would repaint each: with several selected it repaints once, afterwards.
    const bool mayDeselect = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_KEYDOWN;
    LRESULT result = 0;
    if (!mayDeselect || GetSelectedCount() < 2)
        result = CWVListCtrl::WindowProc(message, wParam, lParam);
    else
    {
        RepaintOnceGuard once(*this);
        result = CWVListCtrl::WindowProc(message, wParam, lParam);
    }
    // A held key's repeats are told by the parent's own delay, as a drag is.
    const bool repeat = message == WM_KEYDOWN && (lParam & (LPARAM(1) << 30));
    const bool ended =
        message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_KEYDOWN || message == WM_CHAR;
    if (ended && !repeat && m_hWnd)
        if (CWnd* parent = GetParent())
            parent->SendMessage(kInputHandledMessage, WPARAM(message), 0);
    return result;
}

void CItemList::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    *result = 0;
    NMLVDISPINFOW* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    LVITEMW& item = info->item;
    const AppendData* record = item.lParam ? reinterpret_cast<const AppendData*>(item.lParam) : RecordOf(item.iItem);
    if (!record || !m_records.count(const_cast<AppendData*>(record)))
        return;
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0)
        item.iImage = record->image;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
    {
        const bool held =
            item.iSubItem >= 0 && item.iSubItem < kHeldColumns && (record->cellsHeld & (1u << item.iSubItem)) != 0;
        ::lstrcpynW(item.pszText, held ? LPCWSTR(record->cells[size_t(item.iSubItem)]) : L"", item.cchTextMax);
    }
}

void CItemList::InitProgressData(int row)
{
    AppendData* record = RecordOf(row);
    if (!record)
        return;
    record->row = row;
    record->progressColumn = kStatusColumn;
    record->barColour = kBarColour;
    record->barShown = 0;
    record->percent = 0;
    record->barText = BarText(0);
}

void CItemList::InvalidateProgressCell(int row, const AppendData& record)
{
    InvalidateCell(row, record.progressColumn >= 0 ? record.progressColumn : kStatusColumn);
}

void CItemList::ShowProgress(int row, int shown)
{
    AppendData* record = RecordOf(row);
    if (!record || record->barShown == shown)
        return;
    record->barShown = shown;
    InvalidateProgressCell(row, *record);
}

void CItemList::SetProgress(int row, float percent)
{
    AppendData* record = RecordOf(row);
    if (!record || record->percent == percent)
        return;
    const float percentBefore = record->percent;
    const CString textBefore = record->barText;
    record->percent = percent;
    record->barText = BarText(percent);
    // A shown bar keeps its frame: only the stretch of its inside between the two fills and the
    // characters of its text that changed. A hidden one shows nothing of it.
    CRect cell;
    if (!record->barShown ||
        !CellRect(row, record->progressColumn >= 0 ? record->progressColumn : kStatusColumn, cell) || !InView(cell))
        return;
    const CRect inside = BarInside(cell);
    const int fillBefore = FilledWidth(inside, percentBefore), fillAfter = FilledWidth(inside, percent);
    if (fillBefore != fillAfter)
        InvalidatePart(CRect(inside.left + std::min(fillBefore, fillAfter), inside.top,
                             inside.left + std::max(fillBefore, fillAfter), inside.bottom));
    InvalidatePart(CentredTextChange(inside, textBefore, record->barText, kBarTextMargin));
}

void CItemList::FreeRecord(AppendData* record)
{
    if (record)
    {
        m_records.erase(record);
        m_recordsByTaskStale = true;
    }
    delete record;
}

BOOL CItemList::DeleteAllItems()
{
    // The rows go first and their records after them, in one step: clearing each row's data
    // beforehand cost a message and its notifications per row, seconds on a long list.
    const BOOL deleted = CWVListCtrl::DeleteAllItems();
    if (deleted)
        while (!m_records.empty())
            FreeRecord(*m_records.begin());
    return deleted;
}

BOOL CItemList::DeleteRow(int row)
{
    AppendData* record = RecordOf(row);
    if (record)
        SetItemData(row, 0);
    FreeRecord(record);
    return DeleteItem(row);
}

CRect CItemList::BarInside(const RECT& cell)
{
    // Within the frame, which leaves the cell's top and bottom lines.
    return CRect(cell.left + 1, cell.top + 2, cell.right - 1, cell.bottom - 2);
}

int CItemList::FilledWidth(const RECT& inside, float percent)
{
    return (int)((double)(inside.right - inside.left) * percent / 100.0);
}

CString CItemList::BarText(float percent)
{
    CString text;
    text.Format(L"%0.2f%%", (double)percent);
    return text;
}

void CItemList::DrawProgressBar(HDC dc, const RECT& cell, float percent, COLORREF colour, const CString& text)
{
    CRect frame(cell);
    frame.top += 1;
    frame.bottom -= 1;
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);

    CRect inside = BarInside(cell);
    const int filled = FilledWidth(inside, percent);
    if (filled > 0)
    {
        RECT bar = {inside.left, inside.top, inside.left + filled, inside.bottom};
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(dc, &bar, brush);
        ::DeleteObject(brush);
    }
    const COLORREF oldColour = ::SetTextColor(dc, RGB(0, 0, 0));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, text, text.GetLength(), &inside, kProgressTextFlags);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void CItemList::DrawProgressCell(NMLVCUSTOMDRAW* draw, LRESULT* result)
{
    const int row = (int)draw->nmcd.dwItemSpec;
    AppendData* record = draw->nmcd.dwDrawStage == kCellStage ? RecordOf(row) : nullptr;
    if (!record || record->progressColumn != draw->iSubItem || !record->barShown)
    {
        // Every other stage and cell is the library list's: it asks for the cells and colours them.
        CWVListCtrl::OnCustomDraw(&draw->nmcd.hdr, result);
        if (draw->nmcd.dwDrawStage == kCellStage)
            KeepSelectionShown(draw);
        return;
    }
    CRect cell;
    GetSubItemRect(row, draw->iSubItem, LVIR_BOUNDS, cell);
    ::DPtoLP(draw->nmcd.hdc, reinterpret_cast<POINT*>(&cell), 2);
    // The bar takes the tint of the look, as the skinned controls around it do.
    DrawProgressBar(draw->nmcd.hdc, cell, record->percent, CSkinStyle::Tinted(record->barColour), record->barText);
    *result = CDRF_SKIPDEFAULT;
}

void CItemList::KeepSelectionShown(NMLVCUSTOMDRAW* draw) const
{
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    if (m_focusedWhilePainting || !(GetStyle() & LVS_SHOWSELALWAYS) || !IsWindowEnabled() ||
        !(GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
        return;
    // The list would give the row the face colour, which the skins make the colour of every row:
    // it gets a tint of the highlight instead, and keeps it since it is no longer marked selected.
    draw->clrTextBk = WVPBlendColors(draw->clrTextBk, ::GetSysColor(COLOR_HIGHLIGHT), kUnfocusedSelectionPercent);
    draw->nmcd.uItemState &= ~CDIS_SELECTED;
}

bool CItemList::CellInPaint(const NMLVCUSTOMDRAW* draw) const
{
    CRect cell;
    if (!CellRect(static_cast<int>(draw->nmcd.dwItemSpec), draw->iSubItem, cell))
        return true;
    ::DPtoLP(draw->nmcd.hdc, reinterpret_cast<POINT*>(&cell), 2);
    return ::RectVisible(draw->nmcd.hdc, &cell) != FALSE;
}

bool CItemList::LabelInPaint(const NMLVCUSTOMDRAW* draw) const
{
    CRect label;
    if (!GetSubItemRect(static_cast<int>(draw->nmcd.dwItemSpec), draw->iSubItem, LVIR_LABEL, label))
        return true;
    ::DPtoLP(draw->nmcd.hdc, reinterpret_cast<POINT*>(&label), 2);
    return ::RectVisible(draw->nmcd.hdc, &label) != FALSE;
}

void CItemList::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
    {
        m_focusedWhilePainting = ::GetFocus() == m_hWnd;
        RECT box;
        m_partsInPaint = ::GetClipBox(draw->nmcd.hdc, &box) == COMPLEXREGION;
    }
    // The list draws every cell of a row between the first and the last column that the paint
    // reaches, asking each for its text: of a tick's changed cells far apart, most are clipped away.
    if (draw->nmcd.dwDrawStage == kCellStage && m_partsInPaint && !CellInPaint(draw))
    {
        *result = CDRF_SKIPDEFAULT;
        return;
    }
    if ((draw->nmcd.dwDrawStage & CDDS_ITEMPOSTPAINT) == CDDS_ITEMPOSTPAINT)
    {
        if (int(draw->nmcd.dwItemSpec) == m_runsRow && draw->iSubItem == m_runsColumn)
            DrawCellRuns(draw);
        m_runsRow = m_runsColumn = -1;
        *result = CDRF_DODEFAULT;
        return;
    }
    const bool runs = draw->nmcd.dwDrawStage == kCellStage && SelectCellFont(draw);
    DrawProgressCell(draw, result);
    if (draw->nmcd.dwDrawStage == kCellStage)
        *result |= CDRF_NEWFONT;
    if (runs && !(*result & CDRF_SKIPDEFAULT))
    {
        m_runsRow = int(draw->nmcd.dwItemSpec);
        m_runsColumn = draw->iSubItem;
        *result |= CDRF_NOTIFYPOSTPAINT;
    }
}

bool CItemList::SelectCellFont(const NMLVCUSTOMDRAW* draw)
{
    // The list draws a cell in the DC's font, which the previous cell may have changed: every cell
    // gets the list's own font back. A name with letters its face lacks, or one that reads right to
    // left (which the list would cut at its right), is drawn again by runs.
    HFONT base = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!base)
        base = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (::GetCurrentObject(draw->nmcd.hdc, OBJ_FONT) != base)
        ::SelectObject(draw->nmcd.hdc, base);
    // A row's image or check that changes repaints its first cell, the name clipped away: it is
    // not drawn again by runs.
    if (!LabelInPaint(draw))
        return false;
    const CString text = CellText(static_cast<int>(draw->nmcd.dwItemSpec), draw->iSubItem);
    return m_cellText.NeedsRuns(draw->nmcd.hdc, base, text, text.GetLength()) ||
           CWVPScriptText::ReadsRightToLeft(text, text.GetLength());
}

void CItemList::DrawCellRuns(const NMLVCUSTOMDRAW* draw)
{
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    CRect shownLabel;
    if (!GetSubItemRect(row, draw->iSubItem, LVIR_LABEL, shownLabel))
        return;
    CRect label = shownLabel;
    ::DPtoLP(draw->nmcd.hdc, reinterpret_cast<POINT*>(&label), 2);
    HDC dc = draw->nmcd.hdc;
    // The list puts a name closer to the row's image than to a cell's edge.
    const int padding = draw->iSubItem == 0 && GetImageList(LVSIL_SMALL) ? kImageTextPadding : kLabelTextPadding;
    RECT text = {label.left + padding, label.top, label.right - padding, label.bottom};
    // The text goes again over the cell's ground, as the list laid it where its text never reaches,
    // in the text colour the list left in the DC.
    RECT ground = {label.left + kLabelGroundInset, label.top + kLabelGroundInset, label.right - kLabelGroundInset,
                   label.bottom - kLabelGroundInset};
    COLORREF groundColour = CLR_INVALID;
    const std::pair<int, int> cell(row, draw->iSubItem);
    const auto asked = std::find(m_labelsAskedWhole.begin(), m_labelsAskedWhole.end(), cell);
    const bool askedBefore = asked != m_labelsAskedWhole.end();
    if (askedBefore)
        m_labelsAskedWhole.erase(asked);
    if (!VisibleGroundColour(dc, ground, text, &groundColour))
    {
        // The paint reaches only the middle of the name, away from where its ground can be read (a
        // strip that a scroll or an uncovered window leaves): the whole label is painted again at
        // once. Once only: where something keeps the name's edges out of every paint, the name
        // stays as the list drew it rather than being painted again for ever.
        CRect client, shown;
        GetClientRect(&client);
        if (!askedBefore && shown.IntersectRect(shownLabel, client))
        {
            m_labelsAskedWhole.push_back(cell);
            ::InvalidateRect(m_hWnd, &shownLabel, FALSE);
        }
        return;
    }
    HBRUSH brush = ::CreateSolidBrush(groundColour);
    ::FillRect(dc, &ground, brush);
    ::DeleteObject(brush);
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT;
    GetColumn(draw->iSubItem, &column);
    UINT format = kCellTextFlags;
    // The list lays the first column's texts at its left whatever the column's format says (the task
    // list's names are centred in its format): a name drawn by runs stands where the others do.
    switch (draw->iSubItem == 0 ? LVCFMT_LEFT : column.fmt & LVCFMT_JUSTIFYMASK)
    {
    case LVCFMT_RIGHT:
        format |= DT_RIGHT;
        break;
    case LVCFMT_CENTER:
        format |= DT_CENTER;
        break;
    default:
        break;
    }
    HFONT base = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    const CString name = CellText(row, draw->iSubItem);
    // A name that reads right to left is cut at its own end, the ellipsis at its left.
    if (CWVPScriptText::ReadsRightToLeft(name, name.GetLength()))
        format |= DT_RTLREADING;
    m_cellText.Draw(dc, base ? base : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), name, name.GetLength(),
                    &text, format);
}

void CItemList::OnDestroy()
{
    DeleteAllItems();
    Default();
}

bool CItemList::LoadBackground()
{
    m_background.DeleteObject();
    m_palette.DeleteObject();
    HBITMAP bitmap = (HBITMAP)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kBackgroundBitmapId), IMAGE_BITMAP,
                                           0, 0, LR_CREATEDIBSECTION);
    if (!bitmap)
        return false;
    m_background.Attach(bitmap);
    DIBSECTION section = {};
    ::GetObjectW(bitmap, sizeof(section), &section);
    m_nBitmapWidth = section.dsBm.bmWidth;
    m_nBitmapHeight = section.dsBm.bmHeight;

    const int colours = section.dsBmih.biClrUsed        ? (int)section.dsBmih.biClrUsed
                        : section.dsBm.bmBitsPixel <= 8 ? 1 << section.dsBm.bmBitsPixel
                                                        : kMaxPaletteColours + 1;
    HDC screen = ::GetDC(nullptr);
    if (colours <= kMaxPaletteColours)
    {
        RGBQUAD table[kMaxPaletteColours] = {};
        HDC memory = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::GetDIBColorTable(memory, 0, (UINT)colours, table);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (size_t)colours);
        LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = (WORD)colours;
        for (int i = 0; i < colours; ++i)
            palette->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
        m_palette.Attach(::CreatePalette(palette));
    }
    else
        m_palette.Attach(::CreateHalftonePalette(screen));
    ::ReleaseDC(nullptr, screen);
    Invalidate(TRUE);
    return true;
}

BOOL CItemList::OnEraseBkgnd(CDC* dc)
{
    if (!m_background.m_hObject || m_nBitmapWidth <= 0 || m_nBitmapHeight <= 0)
        return (BOOL)Default();
    // The picture is tiled from row 0's corner, so that it scrolls with the rows.
    CRect client;
    GetClientRect(&client);
    CPoint origin(0, 0);
    CRect first;
    if (GetItemCount() > 0 && GetItemRect(0, &first, LVIR_BOUNDS))
        origin = first.TopLeft();
    HDC memory = ::CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ old = ::SelectObject(memory, m_background.m_hObject);
    int startX = origin.x - ((origin.x - client.left) / m_nBitmapWidth + 1) * m_nBitmapWidth;
    int startY = origin.y - ((origin.y - client.top) / m_nBitmapHeight + 1) * m_nBitmapHeight;
    for (int y = startY; y < client.bottom; y += m_nBitmapHeight)
        for (int x = startX; x < client.right; x += m_nBitmapWidth)
            ::BitBlt(dc->m_hDC, x, y, m_nBitmapWidth, m_nBitmapHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return TRUE;
}

LRESULT CItemList::OnQueryNewPalette(WPARAM, LPARAM)
{
    HDC screen = ::GetDC(nullptr);
    const bool paletteDevice = (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    ::ReleaseDC(nullptr, screen);
    if (!paletteDevice || !m_palette.m_hObject)
        return Default();
    CClientDC dc(this);
    HPALETTE old = ::SelectPalette(dc.m_hDC, (HPALETTE)m_palette.m_hObject, FALSE);
    const UINT changed = ::RealizePalette(dc.m_hDC);
    ::SelectPalette(dc.m_hDC, old, FALSE);
    if (changed)
        Invalidate(TRUE);
    return (LRESULT)changed;
}

LRESULT CItemList::OnPaletteChanged(WPARAM changer, LPARAM)
{
    Default();
    if ((HWND)changer != m_hWnd)
        OnQueryNewPalette(0, 0);
    return 0;
}
