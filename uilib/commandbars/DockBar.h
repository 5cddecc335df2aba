#pragma once
// The window along one side of a frame that holds docked tool bars in rows: it answers the frame's
// layout message with its size, lays each row out (keeping where the user dropped each bar,
// removing overlaps, squeezing bars that may shrink, moving what still does not fit into an extra
// row) and places every bar window in one deferred pass. The command-bar manager makes four.
#include "platform/mfc/Mfc.h"

#include <climits>
#include <vector>

class CWVPToolBar;
class CWVPCommandBarManager;
class CWVPPaintManager;

class CWVPDockBar : public CWnd
{
    DECLARE_DYNCREATE(CWVPDockBar)

  public:
    // One bar of a row while the row is laid out.
    struct DOCK_INFO
    {
        CWVPToolBar* pBar;
        CRect rcBar;
        CRect rcWanted;
        int index;
        int minLength;
        int precedingMin;
    };
    typedef std::vector<DOCK_INFO> CDockInfoArray;

    CWVPDockBar();
    ~CWVPDockBar() override;

    // Creates the dock bar's window in the frame for a side (CBRS_ALIGN_TOP, _BOTTOM, _LEFT,
    // _RIGHT), listening to the manager.
    BOOL Create(CWnd* pFrame, DWORD alignment, CWVPCommandBarManager* pManager);
    // 0 top, 1 bottom, 2 left, 3 right.
    int GetPosition() const;
    BOOL IsHorizontal() const
    {
        return GetPosition() <= 1;
    }
    DWORD GetDockStyle() const
    {
        return m_dwDockStyle;
    }

    // The rows: bars in order, a null entry closing each row (the first entry is always null).
    int GetCount() const
    {
        return int(m_arrBars.size());
    }
    CWVPToolBar* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_arrBars[index] : nullptr;
    }
    int FindBar(CWVPToolBar* pBar, int skipIndex = -1) const;

    // Docks the bar at a screen rectangle (its drop place), or at a new last row without one.
    void DockCommandBar(CWVPToolBar* pBar, LPCRECT lpRect = nullptr);
    BOOL RemoveCommandBar(CWVPToolBar* pBar, int skipIndex = -1);
    // Inserts the bar by its drop rectangle (client coordinates) and centre; its index.
    int InsertBar(CWVPToolBar* pBar, CRect rc, CPoint ptMid);

    // Puts back saved rows (bars with a null entry closing each row); the bars' windows must be
    // docked windows of the site already. Bars docked here that the saved layout does not name
    // (not in `named`) stay where the program put them: in the row they were in, after its saved
    // bars, or in a row of their own at the end.
    void RestoreRows(const std::vector<CWVPToolBar*>& rows, const std::vector<CWVPToolBar*>& named);

    // Lays the rows out along `length`; the dock bar's size. Bars the program docked share a row
    // wherever they fit beside each other, so that the dock takes the room its bars need and no
    // more; a row holding a bar the user dropped there stays as it is. Rows that would still take
    // more than three quarters of `room` across the dock (the room the frame has left for it; more
    // left the docks after it and the client next to nothing) are packed: the bars, in their order,
    // fill as few rows as their lengths allow. The saved rows stay as they are, so that a larger
    // frame has them back.
    CSize CalcFixedLayout(int length, DWORD mode, AFX_SIZEPARENTPARAMS* lpLayout, int room = INT_MAX);
    DWORD GetDockMode(BOOL horizontal, CWVPToolBar* pBar) const;
    // Posts the message on which the manager makes the frame's delayed layout; FALSE when the
    // queue took nothing.
    BOOL PostDelayedLayout();
    // The manager's paint manager (the process-wide one without a manager).
    CWVPPaintManager* GetPaintManager() const;

  protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The rows of bars shown, as docked.
    std::vector<std::vector<CWVPToolBar*>> ShownRows() const;
    // The rows with each run of rows that hold no bar keeping its row packed as PackedRows packs.
    std::vector<std::vector<CWVPToolBar*>> FlowedRows(const std::vector<std::vector<CWVPToolBar*>>& rows, int length,
                                                      BOOL horizontal);
    // What the rows take across the dock at the least: each row as thick as its thickest bar.
    int RowsThickness(const std::vector<std::vector<CWVPToolBar*>>& rows, int length, BOOL horizontal) const;
    // The bars of the rows in their order, each row filled as far as the bars' own lengths go (a
    // stretched bar keeps a row of its own), each bar's place in its row set right after the one
    // before it.
    std::vector<std::vector<CWVPToolBar*>> PackedRows(const std::vector<std::vector<CWVPToolBar*>>& rows, int length,
                                                      BOOL horizontal);
    int LayoutRow(std::vector<CWVPToolBar*>& row, int offset, int length, BOOL horizontal,
                  AFX_SIZEPARENTPARAMS* lpLayout);
    // Places one row; the row's thickness, or -1 with `pOverflow` set to the bar that must leave.
    int AdjustRow(std::vector<CWVPToolBar*>& row, int offset, int length, BOOL horizontal,
                  AFX_SIZEPARENTPARAMS* lpLayout, CWVPToolBar*& pOverflow);
    // Measures a row into `infos` (each bar's rectangle along the row); its thickness, or -1 with
    // `pOverflow` set to the bar that must leave.
    int MeasureRow(const std::vector<CWVPToolBar*>& row, int offset, int length, BOOL horizontal, CDockInfoArray& infos,
                   CWVPToolBar*& pOverflow);
    // Moves the measured bars to their places (deferred in the layout's batch), each at the row's
    // thickness; a bar that fills its row stretches over the room beside it.
    void PlaceRow(CDockInfoArray& infos, int length, BOOL horizontal, int thickness, AFX_SIZEPARENTPARAMS* lpLayout);
    void SeparateStretchedBars();
    // Makes the rows the last layout showed (bars sharing a row) the dock's own rows.
    void KeepRowsAsShown();
    void RelayoutFrame();
    // Has the dock bar's own ground painted again, its bars left as they are.
    void InvalidateGround();

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRButtonDown(UINT flags, CPoint pt);
    afx_msg LRESULT OnNcHitTest(CPoint pt);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    afx_msg LRESULT OnDelayedLayout(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    DWORD m_dwDockStyle;
    std::vector<CWVPToolBar*> m_arrBars;
    CWVPCommandBarManager* m_pCommandBars;
    // Whether the last layout packed the rows.
    BOOL m_bPacked;
    // The rows of bars shown as the last layout placed them, before any packing for room.
    std::vector<std::vector<CWVPToolBar*>> m_shownRows;
};
