// CListWnd: the main window's task list panel, one row per task of the task manager. It adds files
// as tasks (file dialog, folder, drop), starts, pauses, stops and removes them for the main frame's
// commands, polls the running tasks once a second and tells the frame about selection and checks.
#pragma once

#include "app/core/MediaProbeQueue.h"
#include "app/core/PrivateMessages.h"
#include "app/shell/FolderScan.h"
#include "app/shell/ItemList.h"
#include "app/shell/TaskRows.h"
#include "resources/resource.h"
#include "uilib/controls/HeaderCtrl.h"

#include <list>
#include <vector>

class ConvertSetting;
class CReelwrightApp;
class ConvertTask;

class CListWnd : public CDialog, public TaskRows
{
  public:
    static constexpr UINT kTemplateId = IDD_LISTWND;
    static constexpr UINT kListId = IDC_TASKLIST;
    static constexpr UINT_PTR kProgressTimer = 101;
    static constexpr UINT_PTR kSelectionTimer = 102;
    // Takes the next probed files once input and painting had their turn.
    static constexpr UINT_PTR kAddTimer = 103;
    // Starts the tasks due in places a progress tick freed, once input and painting had their turn.
    static constexpr UINT_PTR kStartTimer = 104;
    // From the probe queue: probed files wait to become rows.
    static constexpr UINT kProbesReadyMessage = WM_APP + 0x121;
    // From a folder's listing thread: the listing is over.
    static constexpr UINT kFolderListedMessage = WM_APP + 0x122;
    // How long one turn of the message loop adds rows, so that the window keeps answering (a
    // message sent to it waits for the rest of a turn), how often at most the list shows the rows
    // added (each time it is painted whole), and how many probed files it takes from the queue at
    // a time.
    // A show costs the list's whole repaint, which a loaded machine stretches as much as it
    // stretches the rows: while files still come, a show comes at the earliest kShowCostsApart
    // times what the last one cost after it, so that showing takes at most a fixed share of the time.
    // A turn's length is the window thread's own processor time: on a loaded machine the thread
    // waits for the processor most of a turn's wall time, and a turn timed by the wall clock made
    // a handful of rows, each turn's fixed cost (the timer, the idle updates, their requests to the
    // Wine server, which wait for the processor as well) paid for those few. Past
    // kAddTurnLongestMs of the wall clock a turn ends however little the thread ran, so that input
    // never waits much longer than the load makes it wait anyway.
    static constexpr DWORD kAddTurnMs = 20;
    static constexpr DWORD kAddTurnLongestMs = 250;
    static constexpr DWORD kAddShowGapMs = 100;
    static constexpr size_t kRowsPerTake = 4;
    static constexpr double kShowCostsApart = 5;
    static constexpr UINT kProgressPeriodMs = 1000;
    static constexpr UINT kSelectionDelayMs = 300;
    // To the main window: a row's selection (wParam row, lParam 1 selected / 0 not) and check.
    static constexpr UINT kRowSelectedMessage = WM_RW_ROW_SELECTED;
    static constexpr UINT kRowCheckedMessage = WM_RW_ROW_CHECKED;
    static constexpr int kColumnCount = 7;
    enum Column
    {
        kColumnName,
        kColumnLength,
        kColumnProfile,
        kColumnSize,
        kColumnStatus,
        kColumnTimeLeft,
        kColumnPath,
    };

    // Where the file dialog and the folder picker come from; tests replace them. Both open at a
    // start folder. The chooser appends the chosen paths and returns false when the user
    // cancelled; the folder picker answers an empty text when nothing was chosen.
    typedef bool (*FileChooser)(const CString& start, std::vector<CString>& paths);
    typedef CString (*FolderChooser)(const CString& start);
    static FileChooser s_chooseFiles;
    static FolderChooser s_chooseFolder;
    // Where a dialog that adds files opens: the folder it added from last (`remembered`, kept in
    // the settings); before any, or when that folder is gone, at the output folder.
    static CString AddStartFolder(const CReelwrightApp* app, const CString& remembered);
    // What lists the files below a chosen folder, on a thread of its own; tests replace it.
    static CFolderScan::Lister s_listFolder;
    // The clock the turns of adding rows are timed by, in milliseconds; tests replace it, with one
    // that runs as fast as a loaded machine makes each row cost.
    typedef double (*AddClock)();
    static AddClock s_addClock;
    // The window thread's processor time in milliseconds, by which a turn's length is measured;
    // tests replace it, with one that stands still while the wall clock runs, as on a loaded machine.
    static AddClock s_addThreadClock;

    CListWnd();
    ~CListWnd() override;

    BOOL Create(CWnd* parent);
    CItemList& List()
    {
        return m_list;
    }

    // Commands of the main frame.
    void AddFiles();
    void AddFolder();
    void DeleteSelected();
    void SetAllChecks(bool checked);
    bool HasUnchecked() const;
    bool HasChecked() const;
    void StartChecked(const CString& outputFolder);
    void PauseChecked();
    void StopChecked();
    bool CanStartChecked() const;
    bool CanPauseChecked() const;
    bool CanStopChecked() const;
    void StartSelected(const CString& outputFolder);
    void PauseSelected();
    void StopSelected();
    bool CanStartSelected() const;
    bool CanPauseSelected() const;
    bool CanStopSelected() const;
    int GetSelectedTaskIds(std::vector<int>& ids) const;
    void PlayOutput();
    bool CanPlayOutput() const;
    void ShowProperties();
    bool CanShowProperties() const;
    void SetParamChoice(const CString& key, int index);
    void SetParamValue(const CString& key, const CString& value);
    // The number of rows; adds the running and the done tasks to the counts.
    int CountTasks(int& running, int& done) const;
    void ReloadTexts();
    void UpdatePanels();

    // Adds one file as a task and a row; false (no row) when it cannot become a task.
    bool AddTaskRow(const CString& path, CString& displayName);
    // True while a chosen folder is listed or added files are still being probed: their rows
    // come as their probes end, in the order the files were given, and each batch's refused files
    // in one error list at its end.
    bool IsAdding() const
    {
        return !m_batches.empty() || !m_folderScans.empty();
    }
    // The files probed and waiting, in order, to become rows.
    size_t ProbedWaiting() const
    {
        return m_probes.Ready();
    }
    // Forgets the files still being probed (the list is emptied).
    void CancelAdding();
    void ApplyProfileToSelected(const ConvertSetting& profile);
    void SelectAll();
    void SortByColumn(int column, bool ascending);
    void RefreshRows();
    // 1 when the row's task runs, 0 when not, -1 for a row without a task or a state unknown.
    int RefreshRow(int row);
    void SetSizeText(int row, INT64 bytes);
    bool ConfirmReconvert();
    // What the tooltip of a row says: why its task failed; empty for any other row.
    CString RowTipText(int row) const;
    int GetCheckedTaskIds(std::vector<int>& ids) const;
    bool ProgressTimerRunning() const
    {
        return m_bProgressTimer != 0;
    }

    // TaskRows.
    int TaskIdOfRow(int row) const override;
    void SelectRow(int row) override;

    int m_nLastSortColumn = -1;
    int m_bSortAscending = 0;
    CWVHeaderCtrl m_header;
    CItemList m_list;
    // The rows' tooltip: shown over a failed task's row, with the reason.
    CToolTipCtrl m_rowTip;
    CImageList m_statusImages;
    int m_bProgressTimer = 0;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override
    {
    }
    void OnCancel() override
    {
    }

  protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnReserved(WPARAM, LPARAM);
    afx_msg LRESULT OnReloadTexts(WPARAM, LPARAM);
    afx_msg LRESULT OnProbesReady(WPARAM, LPARAM);
    afx_msg LRESULT OnFolderListed(WPARAM, LPARAM);
    afx_msg LRESULT OnListInputHandled(WPARAM, LPARAM);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

  private:
    // The task of a row, or null.
    ConvertTask* TaskOfRow(int row) const;
    // True when some row (of the selected or checked ones only, when asked) has a task whose state passes.
    bool AnyRow(bool selectedOnly, bool checkedOnly, bool (*test)(int state)) const;
    // The row after the given one (-1: the first), of the selected rows only when asked; -1 after
    // the last.
    int NextRow(int row, bool selectedOnly) const;
    void CollectIds(bool selected, std::vector<int>& ids) const;
    bool AnyCheck(bool checked) const;
    // Applies an edit to the profile of every selected row's task and shows the new size.
    template <class Edit> void EditSelectedProfiles(Edit edit);
    // Takes the final state of the selected tasks' runs that ended since the last poll.
    void TakeSelectedJobEnds();
    void StartProgressTimer();
    // A progress tick's refresh: the rows whose task runs, or whose task's state is not the one
    // the row shows. True while some task runs.
    bool RefreshChangedRows();
    void RunCompletionAction();
    // One call's files being added: how many wait, and the "name|reason" entries of those refused.
    struct AddBatch
    {
        int tag = 0;
        size_t waiting = 0;
        CStringArray errors;
    };
    // Queues the paths to be probed and added as rows.
    void AddPaths(const std::vector<CString>& paths);
    void ClearSelectionForAdd();
    // Makes rows of the files probed so far, for one turn; shows them now and then (kShowCostsApart).
    void TakeProbedFiles();
    // Draws the list again and focuses the last row added, after rows were added with its drawing off.
    void ShowAddedRows();
    // Shows the rows added, then the refused files of the batches that are complete.
    void ShowAddedAndRefused();
    // Adds a probed file as a row (true), or its entry to its batch's errors.
    bool AddProbedResult(const CMediaProbeQueue::Result& result, bool busy);
    // Adds a probed file as a task and a selected row; busy: it comes unchecked (CanStopChecked).
    // The caller focuses the last row it added and starts the selection timer.
    bool AddProbedRow(const ProbedFile& probed, CString& displayName, bool busy);
    void FocusAddedRow(int row);
    void SetCell(int row, int column, const CString& text);
    void SetRowImage(int row, int image);
    void SendToMain(UINT message, WPARAM wParam, LPARAM lParam);
    // Timer 102: the panels hear of the selection once it has not changed for the delay, unless the
    // click or key that made it tells them first (OnListInputHandled).
    void RestartSelectionTimer();
    // Fits the columns into the list's width, the Source column taking what the others leave,
    // until the user has set a width of their own.
    void FitColumns();
    // Hands the list's mouse messages to the row tip; when the pointer moves to another row, a tip
    // shown for the last one goes.
    void TrackRowTip(MSG* msg);

    bool m_selectionTimerSet = false;
    DWORD m_selectionTimerSetAt = 0;
    int m_tipRow = -1;
    CString m_tipText;
    CMediaProbeQueue m_probes;
    std::list<AddBatch> m_batches;
    // The folders being listed, oldest first: their files are added in that order.
    std::list<CFolderScan> m_folderScans;
    int m_lastBatchTag = 0;
    // The column widths last fitted to the list's width (FitColumns), until the user drags one.
    int m_fittedWidths[kColumnCount] = {};
    bool m_columnsFitted = false;
    // While a new row gets its states: its notifications are not the user's doing.
    bool m_insertingRow = false;
    // While the row of a task that ended is unchecked: the row keeps its selection and focus.
    bool m_uncheckingEnded = false;
    // Rows added and not shown yet: the list's drawing is held off between turns until the next
    // show, the last row added then gets the focus. When the rows were last shown (s_addClock).
    bool m_addedUnshown = false;
    // Whether rows added come selected (and the last one focused): so until the user changes the
    // selection while files still come, and again from the next add.
    bool m_addsSelect = true;
    int m_lastUnshownRow = -1;
    double m_addShownAt = 0;
    // A show of the rows waits for the next turn, a turn of its own.
    bool m_showTurnDue = false;
    // What the last show cost: its own time and the time until the next turn began (the list's
    // repaint comes in between). When the last show ended, until the next turn measured it; below 0
    // when no turn is due after it.
    double m_showCost = 0;
    double m_showEndedAt = -1;
};
