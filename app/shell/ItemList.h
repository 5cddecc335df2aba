// CItemList: the task list panel's list control. It keeps one record per row (the row's task id,
// its progress, and the texts and image it shows), draws a progress bar with its percentage over
// the status cell of a running task, and can paint its rows over a tiled background picture.
#pragma once

#include "platform/mfc/Mfc.h"
#include "uilib/controls/ListCtrl.h"
#include "uilib/foundation/ScriptText.h"

#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

class CItemList : public CWVListCtrl
{
  public:
    // One row's record, kept as the row's item data.
    struct AppendData
    {
        int row = -1;
        int progressColumn = -1;
        COLORREF barColour = 0;
        CString barText; // the percentage the bar shows, made when the percent changes
        int barShown = 0;
        float percent = 0;
        int taskId = 0;
        int shownState = -1; // the task state the row shows; -1 before the first
        // What the list draws: the cell texts set with SetCellText (by column) and the row's image,
        // kept here so that a paint computes nothing and a change repaints only its cell.
        std::vector<CString> cells;
        unsigned cellsHeld = 0; // the columns whose text the list asks of the record
        int image = 0;
    };

    // While one lives, the list's own changes (cells, images, bars, checks) collect what they
    // would repaint and hand it to the window at once when the last one goes: each invalidation
    // is a trip to the window server, and a progress tick makes a dozen.
    class RepaintBatch
    {
      public:
        explicit RepaintBatch(CItemList& list);
        ~RepaintBatch();
        RepaintBatch(const RepaintBatch&) = delete;
        RepaintBatch& operator=(const RepaintBatch&) = delete;

      private:
        CItemList& m_list;
    };

    static constexpr int kStatusColumn = 4;
    static constexpr COLORREF kBarColour = RGB(100, 135, 180);
    static constexpr UINT kBackgroundBitmapId = 159;
    // To the parent, once the list has handled a click's release or a key (wParam the message):
    // whatever selection that input made is complete then.
    static constexpr UINT kInputHandledMessage = WM_APP + 0x150;

    CItemList();
    ~CItemList() override;

    CPalette m_palette;
    CBitmap m_background;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;

    // Inserts a row with a new record, which holds the row's text and image from then on; the
    // row's index, or -1.
    int InsertRow(const LVITEMW& item);
    // The row's record, or null for a row without one.
    AppendData* RecordOf(int row) const;
    // The row that holds a record now (rows move when they are sorted or deleted), or -1; the
    // record's row is brought up to date.
    int RowOfRecord(AppendData& record) const;
    // Ties the row's record to the task it shows.
    void SetRecordTask(int row, int taskId);
    // The record of the row that shows the task, or null. Found in an index by task id, made again
    // only once rows came or went: a progress tick looks up every task, and walking a thousand
    // records to build the index each time cost the tick more than all of its repaint of text.
    AppendData* RecordOfTask(int taskId) const;
    // Every row's record, in no particular order.
    const std::unordered_set<AppendData*>& Records() const
    {
        return m_records;
    }
    // The text of a cell, kept in the row's record; only a changed text repaints, and only its cell.
    void SetCellText(int row, int column, const CString& text);
    CString CellText(int row, int column) const;
    // The row's image (of the small image list); only a change repaints, and only the image (not
    // the check box beside it).
    void SetRowImage(int row, int image);
    int RowImage(int row) const;
    // Sets the row's check box. The list would repaint the whole row: when nothing else of the row
    // changes with it (its selection and focus), only the check box and image are repainted.
    void SetRowCheck(int row, bool checked);
    // Repaints one cell only: the column's span of the row.
    void InvalidateCell(int row, int column);
    bool CellRect(int row, int column, CRect& cell) const;
    // The part of the first cell that shows the row's check box and image: from the cell's left
    // edge to the image's right one.
    bool ImagesRect(int row, CRect& images) const;
    void InitProgressData(int row);
    void ShowProgress(int row, int shown);
    void SetProgress(int row, float percent);
    // Frees every row's record, then deletes the rows.
    BOOL DeleteAllItems();
    // Frees one row's record and deletes the row.
    BOOL DeleteRow(int row);
    bool LoadBackground();
    // Draws a bar of a percentage over a cell: a black frame, the filled part and the text (the
    // percentage, BarText).
    static void DrawProgressBar(HDC dc, const RECT& cell, float percent, COLORREF colour, const CString& text);
    static CString BarText(float percent);
    // The part of a cell that a bar's percentage changes: the inside of its frame.
    static CRect BarInside(const RECT& cell);
    // How much of the inside's width a percentage fills.
    static int FilledWidth(const RECT& inside, float percent);

    virtual void DrawProgressCell(NMLVCUSTOMDRAW* draw, LRESULT* result);

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCustomDraw(NMHDR* header, LRESULT* result) override;
    afx_msg void OnGetDispInfo(NMHDR* header, LRESULT* result);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnQueryNewPalette(WPARAM, LPARAM);
    afx_msg LRESULT OnPaletteChanged(WPARAM changer, LPARAM);
    DECLARE_MESSAGE_MAP()

  private:
    // A selected row stays marked while the focus is in another panel (the user edits its
    // parameters there).
    void KeepSelectionShown(NMLVCUSTOMDRAW* draw) const;
    // Selects the list's own font into the drawing's DC for the cell; whether the cell's text
    // needs other faces too, in which case it is drawn again by runs once the list has drawn it.
    bool SelectCellFont(const NMLVCUSTOMDRAW* draw);
    // Draws the text of the cell the list has just drawn again, run by run, over its ground.
    void DrawCellRuns(const NMLVCUSTOMDRAW* draw);
    // Whether any of the cell being drawn is in what the paint draws.
    bool CellInPaint(const NMLVCUSTOMDRAW* draw) const;
    // Whether the paint reaches the text of the cell being drawn.
    bool LabelInPaint(const NMLVCUSTOMDRAW* draw) const;
    // Whether any of the part lies in the list's client area.
    bool InView(const RECT& part) const;
    // Repaints the row's check box and image only.
    void InvalidateImages(int row);
    // Repaints the row's image only.
    void InvalidateIcon(int row);
    // Repaints the row's progress cell only.
    void InvalidateProgressCell(int row, const AppendData& record);
    // Frees a record that no row holds any more.
    void FreeRecord(AppendData* record);
    // Repaints a part of the list: at once, or when the repaint batch ends.
    void InvalidatePart(const RECT& part);
    // The width of a text in the list's font.
    int TextWidth(const CString& text);
    // The part of a box that a centred text changes when it goes from one text to another: the
    // span of the wider one, from the first character that differs when both are as wide, with a
    // margin on either side; the whole box when the text does not fit it.
    CRect CentredTextChange(const CRect& box, const CString& before, const CString& after, int margin);
    // Whether a column centres its texts.
    bool IsCentredColumn(int column) const;

    std::unordered_set<AppendData*> m_records;
    // The records by task id, sorted; made again when stale.
    mutable std::vector<std::pair<int, AppendData*>> m_recordsByTask;
    mutable bool m_recordsByTaskStale = true;
    // Whether the list had the focus when its paint began: asking the system costs a trip to the
    // server, which each cell would pay.
    bool m_focusedWhilePainting = false;
    // Whether the paint draws parts of the list only (its clip region is not one rectangle).
    bool m_partsInPaint = false;
    // Draws and measures the cells' names by runs where the list's font lacks their letters.
    CWVPScriptText m_cellText;
    // The cell drawn again after the list has drawn it (row, column), or -1.
    int m_runsRow = -1;
    int m_runsColumn = -1;
    // The names (row, column) painted again whole since a paint reached them away from their edge.
    std::vector<std::pair<int, int>> m_labelsAskedWhole;
    int m_batchDepth = 0;
    CRgn m_batchRegion; // what the repaint batch collected
    CDC m_measureDC;    // measures texts: made once
};
