#include "app/shell/ListWnd.h"

#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "app/core/VideoManager.h"
#include "app/shell/FailureText.h"
#include "app/shell/FolderBrowser.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ParamWnd.h"
#include "app/shell/PropertyDlg.h"
#include "app/shell/ReelwrightApp.h"
#include "app/shell/TaskCells.h"
#include "uilib/controls/HeaderCtrlTheme.h"
#include "uilib/foundation/CoveringFont.h"
#include "uilib/foundation/ScriptTip.h"

#include <shellapi.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <unordered_set>

namespace
{
const DWORD kListExStyles = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP; // 0x424
const int kTaskMinColumnWidth = 10;
const UINT kReservedMessage = WM_USER + 1001;
const int kDropNameCapacity = 520;
const int kFileBufferCapacity = 0x40000;
const DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
const WCHAR kNoValue[] = L"-";
// The check boxes' state images.
const UINT kUncheckedImage = 1;
const UINT kCheckedImage = 2;
// Wide enough for a log line; longer ones wrap.
const int kRowTipWidth = 480;
const int kCompletionClose = 1;
const int kCompletionShutdown = 2;

struct ColumnSpec
{
    const WCHAR* key;
    int format;
    int width;
};
// The narrowest the Source column is made when the columns are fitted to the list.
const int kLeastSourceWidth = 120;
const ColumnSpec kColumns[CListWnd::kColumnCount] = {
    {L"filename", LVCFMT_CENTER, 135},   {L"length", LVCFMT_CENTER, 72}, {L"distype", LVCFMT_CENTER, 160},
    {L"output_size", LVCFMT_CENTER, 90}, {L"status", LVCFMT_CENTER, 90}, {L"timeleft", LVCFMT_CENTER, 80},
    {L"filepath", LVCFMT_LEFT, 400},
};

// How a row shows a task state that is not running: its image, the status text (null: kept),
// whether the row loses its check and whether the progress bar goes.
struct StateLook
{
    int state;
    int image;
    const WCHAR* statusKey;
    bool uncheck;
    bool hideBar;
};
const StateLook kStateLooks[] = {
    {kTaskDone, 5, L"complete", true, true}, {kTaskFailed, 7, L"iderror", true, true},
    {kTaskPaused, 6, nullptr, false, false}, {kTaskQueued, 8, nullptr, false, false},
    {kTaskStopped, 3, L"stop", false, true},
};
const int kRunningImage = 4;

const StateLook* LookOf(int state)
{
    for (const StateLook& look : kStateLooks)
        if (look.state == state)
            return &look;
    return nullptr;
}

bool IsRunning(int state)
{
    return state == kTaskRunning;
}
bool IsNotRunning(int state)
{
    return state != kTaskRunning;
}
bool IsBusy(int state)
{
    return state == kTaskRunning || state == kTaskPaused || state == kTaskQueued;
}
bool IsStartable(int state)
{
    return state != kTaskRunning && state != kTaskQueued;
}
bool IsRunningOrQueued(int state)
{
    return state == kTaskRunning || state == kTaskQueued;
}
bool IsDone(int state)
{
    return state == kTaskDone;
}

int CheckValue(UINT state)
{
    const int image = int((state & LVIS_STATEIMAGEMASK) >> 12);
    return image > 0 ? image - 1 : 0;
}

CString DisplayNameOf(const CString& path)
{
    const int slash = path.ReverseFind(L'\\');
    return slash < 0 ? CString() : path.Mid(slash + 1);
}

// The file dialog's list of names, followed by a hook in front of the framework's own.
struct FileListFont
{
    LPOFNHOOKPROC next = nullptr;
    HFONT font = nullptr; // made for the list, kept until the dialog has closed
};
const WCHAR kFileListFontProperty[] = L"Reelwright.FileListFont";

BOOL CALLBACK GiveListEveryScript(HWND child, LPARAM data)
{
    WCHAR name[16] = {};
    if (!::GetClassNameW(child, name, 16) || ::lstrcmpiW(name, WC_LISTVIEWW) != 0)
        return TRUE;
    FileListFont& state = *reinterpret_cast<FileListFont*>(data);
    if (!state.font)
    {
        HFONT base = reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0));
        state.font = CWVPCoveringFont::ForEveryScript(base ? base : HFONT(::GetStockObject(DEFAULT_GUI_FONT)));
    }
    if (state.font && HFONT(::SendMessageW(child, WM_GETFONT, 0, 0)) != state.font)
        ::SendMessageW(child, WM_SETFONT, WPARAM(state.font), TRUE);
    return TRUE;
}

// The dialog's list draws the names of a folder in the window font, whose face lacks Hebrew,
// Greek and CJK letters, and right-to-left names never reach the faces linked to it: the list of
// every folder the dialog shows gets the face that draws every script.
UINT_PTR CALLBACK FileListFontHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam)
{
    try
    {
        if (message == WM_INITDIALOG)
            ::SetPropW(hook, kFileListFontProperty,
                       reinterpret_cast<HANDLE>(reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData));
        FileListFont* state = static_cast<FileListFont*>(::GetPropW(hook, kFileListFontProperty));
        if (message == WM_NOTIFY && state)
        {
            const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
            if (code == CDN_INITDONE || code == CDN_FOLDERCHANGE)
                ::EnumChildWindows(::GetParent(hook), GiveListEveryScript, reinterpret_cast<LPARAM>(state));
        }
        if (message == WM_DESTROY)
            ::RemovePropW(hook, kFileListFontProperty);
        if (state && state->next)
            return state->next(hook, message, wParam, lParam);
    }
    catch (...)
    {
    }
    return 0;
}

bool ChooseFilesWithDialog(const CString& start, std::vector<CString>& paths)
{
    const CString filter = LangMgr::GetText(L"file_all") + L"(*.*)|*.*||";
    CFileDialog dialog(TRUE, nullptr, nullptr, kOpenFlags, filter, nullptr, 0, TRUE);
    std::vector<WCHAR> buffer(kFileBufferCapacity, 0);
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = kFileBufferCapacity;
    dialog.m_ofn.lpstrInitialDir = start.IsEmpty() ? nullptr : start.GetString();
    FileListFont listFont;
    listFont.next = dialog.m_ofn.lpfnHook;
    dialog.m_ofn.lpfnHook = FileListFontHook;
    dialog.m_ofn.lCustData = reinterpret_cast<LPARAM>(&listFont);
    const INT_PTR answer = dialog.DoModal();
    if (listFont.font)
        ::DeleteObject(listFont.font);
    if (answer != IDOK)
        return false;
    POSITION position = dialog.GetStartPosition();
    while (position)
        paths.push_back(dialog.GetNextPathName(position));
    return true;
}

// The column sort's comparison: the rows' records lead to their cell texts.
struct SortContext
{
    std::map<LPARAM, CString> texts;
    int column;
    bool ascending;
};

int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM data)
{
    try
    {
        const SortContext& context = *reinterpret_cast<const SortContext*>(data);
        const int order = CompareTaskCells(context.column, context.texts.at(first), context.texts.at(second));
        return context.ascending ? order : -order;
    }
    catch (...)
    {
        return 0;
    }
}

CMainFrame* MainFrameOf(CWnd* panel)
{
    return dynamic_cast<CMainFrame*>(panel->GetParent());
}

// Milliseconds by the performance counter, for timing a turn of adding rows: the tick count moves
// here in uneven steps of up to 17 ms, near a turn's whole length, and a turn ran on to the next.
double AddTurnClockMs()
{
    LARGE_INTEGER count, frequency;
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * double(count.QuadPart) / double(frequency.QuadPart);
}

// The calling thread's own processor time in milliseconds, read from the system directly: Wine's
// GetThreadTimes asks its server, a round trip that waits for the processor on a loaded machine.
double AddThreadClockMs()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1000.0 * double(now.tv_sec) + double(now.tv_nsec) / 1e6;
}
} // namespace

CListWnd::FileChooser CListWnd::s_chooseFiles = ChooseFilesWithDialog;
CListWnd::FolderChooser CListWnd::s_chooseFolder = BrowseForFolderAt;
CFolderScan::Lister CListWnd::s_listFolder = FindFilesRecursive;
CListWnd::AddClock CListWnd::s_addClock = AddTurnClockMs;
CListWnd::AddClock CListWnd::s_addThreadClock = AddThreadClockMs;

BEGIN_MESSAGE_MAP(CListWnd, CDialog)
ON_WM_SIZE()
ON_WM_CONTEXTMENU()
ON_WM_ERASEBKGND()
ON_WM_DROPFILES()
ON_WM_TIMER()
ON_NOTIFY(LVN_ITEMCHANGED, CListWnd::kListId, OnListItemChanged)
ON_MESSAGE(kReservedMessage, OnReserved)
ON_MESSAGE(WM_RW_PANEL_RELOADTEXTS, OnReloadTexts)
ON_MESSAGE(CListWnd::kProbesReadyMessage, OnProbesReady)
ON_MESSAGE(CListWnd::kFolderListedMessage, OnFolderListed)
ON_MESSAGE(CItemList::kInputHandledMessage, OnListInputHandled)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CListWnd::CListWnd() : CDialog(kTemplateId)
{
}

CListWnd::~CListWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CListWnd::Create(CWnd* parent)
{
    return CDialog::Create(kTemplateId, parent);
}

void CListWnd::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kListId, m_list);
}

BOOL CListWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    HIMAGELIST images = nullptr;
    if (CreateStatusImageList(&images))
    {
        m_statusImages.Attach(images);
        m_list.SetImageList(&m_statusImages, LVSIL_SMALL);
    }
    m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, kListExStyles, kListExStyles);
    for (int column = 0; column < kColumnCount; ++column)
        m_list.InsertColumn(column, LangMgr::GetText(kColumns[column].key), kColumns[column].format,
                            kColumns[column].width);
    if (HWND header = ::GetDlgItem(m_list.m_hWnd, 0))
    {
        m_header.SubclassWindow(header);
        m_header.SetMinColumnWidth(kTaskMinColumnWidth);
        m_header.SetTheme(new CWVHeaderCtrlThemeExplorer);
        m_header.EnablePopupMenus(FALSE);
    }
    m_list.LoadBackground();
    FitColumns();
    if (m_rowTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
    {
        // A failure's reason names files in any script: the tip draws and measures it by runs.
        CWVPScriptTip::Attach(m_rowTip.m_hWnd);
        // The panel relays the list's mouse messages to the tip itself (TrackRowTip): a tool that
        // subclassed the list would make every message to the list look up the subclass chain in
        // a window property, a round trip to the server each.
        TOOLINFOW tool = {};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = m_hWnd;
        tool.uId = UINT_PTR(m_list.m_hWnd);
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        m_rowTip.SendMessage(TTM_ADDTOOLW, 0, LPARAM(&tool));
        m_rowTip.SetMaxTipWidth(kRowTipWidth);
        m_rowTip.Activate(TRUE);
    }
    return TRUE;
}

CString CListWnd::RowTipText(int row) const
{
    const ConvertTask* task = TaskOfRow(row);
    return task ? PlainFailureText(task->FailureReason()) : CString();
}

void CListWnd::TrackRowTip(MSG* msg)
{
    if (msg->hwnd != m_list.m_hWnd || !m_rowTip.m_hWnd || msg->message < WM_MOUSEFIRST || msg->message > WM_MOUSELAST)
        return;
    m_rowTip.RelayEvent(msg);
    if (msg->message != WM_MOUSEMOVE)
        return;
    LVHITTESTINFO hit = {};
    hit.pt = {short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
    const int row = ListView_SubItemHitTest(m_list.m_hWnd, &hit) >= 0 ? hit.iItem : -1;
    if (row == m_tipRow)
        return;
    m_tipRow = row;
    m_rowTip.Pop();
}

void CListWnd::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (m_list.m_hWnd)
    {
        m_list.MoveWindow(0, 0, cx, cy, FALSE);
        // The list does not always widen its header with itself (the error list shows the same).
        CRect client, header;
        m_list.GetClientRect(&client);
        if (m_header.m_hWnd)
        {
            m_header.GetWindowRect(&header);
            if (header.Width() < client.Width())
                m_header.SetWindowPos(nullptr, 0, 0, client.Width(), header.Height(),
                                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        FitColumns();
        m_list.Invalidate(TRUE);
    }
}

void CListWnd::FitColumns()
{
    CRect client;
    m_list.GetClientRect(&client);
    // Room for a vertical scroll bar is kept, so that rows that need one bring no horizontal one.
    const int room = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
    if (room <= 0)
        return;
    // Widths the user set by dragging stay as they are.
    for (int column = 0; m_columnsFitted && column < kColumnCount; ++column)
        if (m_list.GetColumnWidth(column) != m_fittedWidths[column])
            return;
    int fixed = 0;
    for (int column = 0; column < kColumnPath; ++column)
        fixed += kColumns[column].width;
    // The value columns shrink in proportion when they would push the Source column out of
    // sight; the Source column takes what is left.
    const int forValues = room - kLeastSourceWidth;
    int used = 0;
    for (int column = 0; column < kColumnPath; ++column)
    {
        const int spec = kColumns[column].width;
        m_fittedWidths[column] =
            forValues >= fixed ? spec : std::max(kTaskMinColumnWidth, spec * std::max(forValues, 0) / fixed);
        used += m_fittedWidths[column];
    }
    m_fittedWidths[kColumnPath] = std::max(kTaskMinColumnWidth, room - used);
    for (int column = 0; column < kColumnCount; ++column)
        m_list.SetColumnWidth(column, m_fittedWidths[column]);
    m_columnsFitted = true;
}

void CListWnd::OnContextMenu(CWnd* window, CPoint point)
{
    if (window && window->m_hWnd == m_list.m_hWnd)
        ShowPopupMenu(m_hWnd, IDR_LISTMENU, point.x, point.y);
}

BOOL CListWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

LRESULT CListWnd::OnReserved(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CListWnd::OnReloadTexts(WPARAM, LPARAM)
{
    ReloadTexts();
    return 0;
}

void CListWnd::SendToMain(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* main = AfxGetMainWnd())
        if (main->m_hWnd)
            main->SendMessage(message, wParam, lParam);
}

ConvertTask* CListWnd::TaskOfRow(int row) const
{
    const int id = TaskIdOfRow(row);
    if (id <= 0)
        return nullptr;
    // Rows and tasks keep the same order: the task at the row's index is nearly always the row's,
    // and the walks over every row (the commands' states at each idle moment) stay linear.
    if (size_t(row) < g_tasks.size() && g_tasks[size_t(row)]->m_id == id)
        return g_tasks[size_t(row)];
    ConvertTask* task = nullptr;
    return CVideoManager::FindTask(id, &task) ? task : nullptr;
}

int CListWnd::TaskIdOfRow(int row) const
{
    const CItemList::AppendData* record = m_list.RecordOf(row);
    return record ? record->taskId : 0;
}

bool CListWnd::AnyRow(bool selectedOnly, bool checkedOnly, bool (*test)(int state)) const
{
    // A row passes only through its task: when no task passes, no row is read (the idle updates of
    // the commands ask this often, and a long list is slow to read).
    if (!m_list.m_hWnd ||
        std::none_of(g_tasks.begin(), g_tasks.end(), [test](const ConvertTask* task) { return test(task->m_state); }))
        return false;
    for (int row = NextRow(-1, selectedOnly); row >= 0; row = NextRow(row, selectedOnly))
    {
        if (checkedOnly && !m_list.GetCheck(row))
            continue;
        if (const ConvertTask* task = TaskOfRow(row))
            if (test(task->m_state))
                return true;
    }
    return false;
}

int CListWnd::NextRow(int row, bool selectedOnly) const
{
    // The list finds its selected rows itself: asking each of a thousand rows costs a message each.
    if (selectedOnly)
        return m_list.GetNextItem(row, LVNI_SELECTED);
    return row + 1 < m_list.GetItemCount() ? row + 1 : -1;
}

void CListWnd::CollectIds(bool selected, std::vector<int>& ids) const
{
    if (!m_list.m_hWnd)
        return;
    for (int row = NextRow(-1, selected); row >= 0; row = NextRow(row, selected))
        if ((selected || m_list.GetCheck(row)) && TaskOfRow(row))
            ids.push_back(TaskIdOfRow(row));
}

int CListWnd::GetCheckedTaskIds(std::vector<int>& ids) const
{
    CollectIds(false, ids);
    return int(ids.size());
}

int CListWnd::GetSelectedTaskIds(std::vector<int>& ids) const
{
    CollectIds(true, ids);
    return int(ids.size());
}

void CListWnd::SetCell(int row, int column, const CString& text)
{
    m_list.SetCellText(row, column, text);
}

void CListWnd::SetRowImage(int row, int image)
{
    m_list.SetRowImage(row, image);
}

void CListWnd::SetSizeText(int row, INT64 bytes)
{
    SetCell(row, kColumnSize, FormatTaskSize(bytes));
}

bool CListWnd::AddTaskRow(const CString& path, CString& displayName)
{
    ProbedFile probed;
    if (path.Find(L'\\') < 0)
        probed.path = path;
    else
        CVideoManager::ProbeFile(path, probed);
    if (!AddProbedRow(probed, displayName, CanStopChecked()))
        return false;
    FocusAddedRow(m_list.GetItemCount() - 1);
    RestartSelectionTimer();
    return true;
}

void CListWnd::FocusAddedRow(int row)
{
    // Focusing scrolls the row into view: once for a whole turn of rows, on its last one.
    m_insertingRow = true;
    m_list.SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    m_insertingRow = false;
}

bool CListWnd::AddProbedRow(const ProbedFile& probed, CString& displayName, bool busy)
{
    const CString& path = probed.path;
    displayName = DisplayNameOf(path);
    if (path.Find(L'\\') < 0)
        return false;
    CReelwrightApp* app = CReelwrightApp::Get();
    if (!app)
        return false;
    const int id = CVideoManager::AddProbedTask(displayName, probed, app->m_currentProfile);
    if (id <= 0)
        return false;
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = m_list.GetItemCount();
    item.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(displayName));
    const int row = m_list.InsertRow(item);
    if (row < 0)
    {
        CVideoManager::RemoveTask(id);
        return false;
    }
    m_list.SetRecordTask(row, id);
    ConvertTask* task = nullptr;
    if (!CVideoManager::FindTask(id, &task))
        return false;
    SetCell(row, kColumnLength, task->m_durationText);
    SetCell(row, kColumnProfile, LangMgr::GetNameText(task->m_setting.m_name));
    m_list.InitProgressData(row);
    SetCell(row, kColumnStatus, kNoValue);
    SetCell(row, kColumnTimeLeft, CString());
    SetCell(row, kColumnPath, path);
    // The row becomes selected, and checked unless a checked task is under way: what checking it
    // would make of it through the check rule, in one change whose notifications are not handled
    // one by one; the main window is told as the check rule tells it. The caller focuses it.
    // Once the user picked rows while files still come, the rows after come unselected.
    const UINT selected = m_addsSelect ? LVIS_SELECTED : 0;
    m_insertingRow = true;
    m_list.SetItemState(row, INDEXTOSTATEIMAGEMASK(busy ? kUncheckedImage : kCheckedImage) | selected,
                        LVIS_STATEIMAGEMASK | LVIS_SELECTED);
    m_insertingRow = false;
    if (selected)
        SendToMain(kRowSelectedMessage, WPARAM(row), 1);
    if (!busy)
        SendToMain(kRowCheckedMessage, WPARAM(row), 1);
    SetSizeText(row, task->EstimateOutputSize());
    return true;
}

void CListWnd::AddPaths(const std::vector<CString>& paths)
{
    if (paths.empty())
        return;
    m_batches.emplace_back();
    AddBatch& batch = m_batches.back();
    batch.tag = ++m_lastBatchTag;
    batch.waiting = paths.size();
    m_probes.SetNotify(m_hWnd, kProbesReadyMessage);
    m_probes.Add(paths, batch.tag);
}

LRESULT CListWnd::OnProbesReady(WPARAM, LPARAM)
{
    // Where rows added before wait to be painted, the rows are taken on a timer, which comes after
    // painting: the probes' news are posted messages, which would come before it whenever they
    // wait, and while files kept being probed the list would never show the rows added.
    if (::GetUpdateRect(m_list.m_hWnd, nullptr, FALSE))
        SetTimer(kAddTimer, USER_TIMER_MINIMUM, nullptr);
    else
        TakeProbedFiles();
    return 0;
}

void CListWnd::TakeProbedFiles()
{
    KillTimer(kAddTimer);
    const double start = s_addClock();
    // What the last show cost ends with the repaint that came before this turn. Far past any
    // repaint, it was something else (a modal loop): the show's share is judged by a repaint's.
    if (m_showEndedAt >= 0)
    {
        m_showCost += std::min(std::max(0.0, start - m_showEndedAt), 10.0 * kAddShowGapMs);
        m_showEndedAt = -1;
    }
    // Rows are added for a while, then input gets its turn: what is left waits for a timer, which
    // comes after it. Showing the rows repaints the whole list, about as long as a turn: they are
    // shown no sooner than a few times what the last show cost after it, and once no more come. A
    // show after a turn that took its time gets a turn of its own, so that input never waits for
    // both.
    if (m_showTurnDue)
    {
        m_showTurnDue = false;
        SetTimer(kAddTimer, USER_TIMER_MINIMUM, nullptr);
        ShowAddedAndRefused();
        m_showEndedAt = s_addClock();
        return;
    }
    // A turn takes at least once, however long the thread waited for the processor in between:
    // on a loaded machine, a turn timed out before its first take added nothing, and the next one
    // alike. It lasts kAddTurnMs of the thread's own time, and at most kAddTurnLongestMs.
    const double ran = s_addThreadClock();
    bool more = true, taken = false, busy = false;
    do
    {
        std::vector<CMediaProbeQueue::Result> results;
        more = m_probes.Take(results, kRowsPerTake);
        if (results.empty())
            break;
        if (!taken)
        {
            // Rows added now are idle: whether a checked task is under way holds for all of them.
            busy = CanStopChecked();
            // The list repaints once, when the rows are shown.
            m_list.SetRedraw(FALSE);
            m_addedUnshown = true;
            taken = true;
        }
        for (const CMediaProbeQueue::Result& result : results)
            if (AddProbedResult(result, busy))
                m_lastUnshownRow = m_list.GetItemCount() - 1;
    } while (more && s_addThreadClock() - ran < kAddTurnMs && s_addClock() - start < kAddTurnLongestMs);
    const double end = s_addClock();
    const double turnRan = s_addThreadClock() - ran;
    if (more)
        SetTimer(kAddTimer, USER_TIMER_MINIMUM, nullptr);
    if (!m_addedUnshown)
        return;
    // While files still come, the rows a turn added wait for their show until the time since the
    // last one is a few times what it cost: on a loaded machine a repaint takes as much longer as
    // the rows do. Where no more are probed yet, a timer shows them then, unless the next probe's
    // rows come first; a turn that found no rows is that timer's, and shows them.
    const double wait = std::max(double(kAddShowGapMs), kShowCostsApart * m_showCost) - (end - m_addShownAt);
    if (taken && wait > 0 && (more || m_probes.Pending() > 0))
    {
        if (!more)
            SetTimer(kAddTimer, std::max(UINT(USER_TIMER_MINIMUM), UINT(wait)), nullptr);
        return;
    }
    if (taken && (turnRan >= kAddTurnMs / 2 || end - start >= kAddTurnLongestMs / 2))
    {
        m_showTurnDue = true;
        SetTimer(kAddTimer, USER_TIMER_MINIMUM, nullptr);
        return;
    }
    ShowAddedAndRefused();
    m_showEndedAt = more ? s_addClock() : -1;
}

void CListWnd::ShowAddedAndRefused()
{
    ShowAddedRows();
    // The selection changed: the other panels hear of it once it rests.
    RestartSelectionTimer();
    // The batches that are complete show their refused files, oldest first. The error list is
    // modal: the batch leaves the list before, so that rows taken meanwhile find everything in order.
    while (!m_batches.empty() && m_batches.front().waiting == 0)
    {
        std::list<AddBatch> done;
        done.splice(done.begin(), m_batches, m_batches.begin());
        ShowErrorList(done.front().errors);
    }
    if (!IsAdding())
        m_addsSelect = true;
}

void CListWnd::ShowAddedRows()
{
    if (!m_addedUnshown)
        return;
    m_addedUnshown = false;
    m_addShownAt = s_addClock();
    m_list.SetRedraw(TRUE);
    if (m_addsSelect && m_lastUnshownRow >= 0 && m_lastUnshownRow < m_list.GetItemCount())
    {
        // Focusing the last row scrolls the list, and a scroll moves the pixels shown: the rows it
        // brings into view were added in this turn and are not painted yet, so the screen would show
        // the list's empty ground where they come until the next paint. The list is scrolled as a
        // hidden window, which moves no pixels, and painted whole afterwards: its paint is drawn off
        // screen, and the old rows stay shown until the new ones replace them.
        const LONG style = ::GetWindowLongW(m_list.m_hWnd, GWL_STYLE);
        ::SetWindowLongW(m_list.m_hWnd, GWL_STYLE, style & ~WS_VISIBLE);
        FocusAddedRow(m_lastUnshownRow);
        ::SetWindowLongW(m_list.m_hWnd, GWL_STYLE, style);
    }
    m_lastUnshownRow = -1;
    m_list.Invalidate(FALSE);
    m_showCost = s_addClock() - m_addShownAt;
}

bool CListWnd::AddProbedResult(const CMediaProbeQueue::Result& result, bool busy)
{
    auto batch =
        std::find_if(m_batches.begin(), m_batches.end(), [&](const AddBatch& each) { return each.tag == result.tag; });
    CString name;
    const bool added = AddProbedRow(result.probed, name, busy);
    if (batch == m_batches.end())
        return added;
    --batch->waiting;
    if (added)
        return true;
    const CString& path = result.probed.path;
    CString reason = path.Find(L'\\') < 0 ? CString() : CVideoManager::LastAddError();
    if (reason.IsEmpty())
        reason = kMediaProbeRefusal;
    AddErrorEntry(name.IsEmpty() ? path : name, LangMgr::GetText(reason), batch->errors);
    return false;
}

void CListWnd::CancelAdding()
{
    m_folderScans.clear();
    m_probes.Clear();
    m_batches.clear();
    m_addsSelect = true;
    if (m_hWnd)
    {
        KillTimer(kAddTimer);
        m_showTurnDue = false;
        m_showEndedAt = -1;
        // The list draws again whatever rows it kept.
        ShowAddedRows();
    }
}

void CListWnd::OnDestroy()
{
    // No probe outlives the panel: the worker threads end before its window goes.
    m_folderScans.clear();
    m_probes.Shutdown();
    m_batches.clear();
    CDialog::OnDestroy();
}

CString CListWnd::AddStartFolder(const CReelwrightApp* app, const CString& remembered)
{
    if (app && (remembered.IsEmpty() || !FolderExists(remembered)))
        return app->m_settings.output_path;
    return remembered;
}

void CListWnd::AddFiles()
{
    CReelwrightApp* app = CReelwrightApp::Get();
    std::vector<CString> paths;
    // The shell's first use, under way since the start on a thread of its own, is finished before
    // the dialog opens, with the window answering meanwhile.
    if (app)
        app->m_shellWarmup.WaitAnswering(GetTopLevelParent()->GetSafeHwnd());
    if (!s_chooseFiles || !s_chooseFiles(AddStartFolder(app, app ? app->m_settings.addfiles_path : CString()), paths))
        return;
    // The dialog's files are all of one folder: the next time it opens there.
    // A drive's root keeps its backslash: "C:" alone names the drive's current folder.
    const int slash = paths.empty() ? -1 : paths.front().ReverseFind(L'\\');
    if (app && slash > 0)
        app->m_settings.addfiles_path = paths.front().Left(slash == 2 && paths.front()[1] == L':' ? slash + 1 : slash);
    ClearSelectionForAdd();
    AddPaths(paths);
}

void CListWnd::ClearSelectionForAdd()
{
    // Whatever way files come in, they replace the selection: an edit in the parameter panel
    // then changes the new rows, not rows selected before.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_addsSelect = true;
}

void CListWnd::AddFolder()
{
    CReelwrightApp* app = CReelwrightApp::Get();
    if (app)
        app->m_shellWarmup.WaitAnswering(GetTopLevelParent()->GetSafeHwnd());
    const CString folder = s_chooseFolder
                               ? s_chooseFolder(AddStartFolder(app, app ? app->m_settings.addfolder_path : CString()))
                               : CString();
    if (folder.IsEmpty())
        return;
    if (app)
        app->m_settings.addfolder_path = folder;
    ClearSelectionForAdd();
    // A large tree takes a while to list: the window stays free meanwhile, and the files are
    // probed and added once the listing is over.
    m_folderScans.emplace_back();
    if (m_folderScans.back().Start(folder, s_listFolder, m_hWnd, kFolderListedMessage))
        return;
    m_folderScans.pop_back();
    std::vector<CString> paths;
    if (s_listFolder && s_listFolder(folder, paths) > 0)
        AddPaths(paths);
}

LRESULT CListWnd::OnFolderListed(WPARAM, LPARAM)
{
    // In the order the folders were chosen: a later folder listed first waits for the earlier.
    std::vector<CString> paths;
    while (!m_folderScans.empty() && m_folderScans.front().Take(paths))
    {
        m_folderScans.pop_front();
        AddPaths(paths);
        paths.clear();
    }
    return 0;
}

void CListWnd::OnDropFiles(HDROP drop)
{
    std::vector<CString> paths;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i)
    {
        WCHAR name[kDropNameCapacity] = {};
        if (::DragQueryFileW(drop, i, name, kDropNameCapacity))
            paths.push_back(name);
    }
    ::DragFinish(drop);
    if (paths.empty())
        return;
    ClearSelectionForAdd();
    AddPaths(paths);
}

bool CListWnd::ConfirmReconvert()
{
    if (!AnyRow(false, true, IsDone))
        return true;
    return AfxMessageBox(LangMgr::GetText(L"retrans"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CListWnd::StartProgressTimer()
{
    if (!m_bProgressTimer)
        SetTimer(kProgressTimer, kProgressPeriodMs, nullptr);
    m_bProgressTimer = 1;
}

void CListWnd::StartChecked(const CString& outputFolder)
{
    if (!ConfirmReconvert())
        return;
    std::vector<int> ids;
    bool touchesSelection = false;
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row)
        if (m_list.GetCheck(row) && TaskOfRow(row))
        {
            ids.push_back(TaskIdOfRow(row));
            touchesSelection = touchesSelection || m_list.GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED) != 0;
        }
    if (ids.empty())
        return;
    CVideoManager::StartTasks(outputFolder, ids);
    StartProgressTimer();
    RefreshRows();
    if (touchesSelection)
        if (CMainFrame* frame = MainFrameOf(this))
            if (CParamWnd* param = dynamic_cast<CParamWnd*>(frame->GetPanel(kParamPanel)))
                param->EnableControls(false);
}

void CListWnd::StartSelected(const CString& outputFolder)
{
    std::vector<int> ids;
    for (int row = NextRow(-1, true); row >= 0; row = NextRow(row, true))
    {
        if (!m_list.GetCheck(row))
            m_list.SetCheck(row, TRUE);
        const ConvertTask* task = TaskOfRow(row);
        if (!task)
            continue;
        if (task->m_state == kTaskDone &&
            AfxMessageBox(LangMgr::GetText(L"retrans"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        ids.push_back(task->m_id);
    }
    if (ids.empty())
        return;
    CVideoManager::StartTasks(outputFolder, ids);
    StartProgressTimer();
    RefreshRows();
    if (CMainFrame* frame = MainFrameOf(this))
        if (CParamWnd* param = dynamic_cast<CParamWnd*>(frame->GetPanel(kParamPanel)))
            param->EnableControls(false);
}

void CListWnd::PauseChecked()
{
    std::vector<int> ids;
    if (GetCheckedTaskIds(ids) > 0)
    {
        CVideoManager::PauseTasks(ids);
        RefreshRows();
    }
}

void CListWnd::StopChecked()
{
    std::vector<int> ids;
    if (GetCheckedTaskIds(ids) > 0)
    {
        CVideoManager::StopTasks(ids);
        RefreshRows();
    }
}

void CListWnd::PauseSelected()
{
    std::vector<int> ids;
    if (GetSelectedTaskIds(ids) > 0)
        CVideoManager::PauseTasks(ids);
}

void CListWnd::StopSelected()
{
    std::vector<int> ids;
    if (GetSelectedTaskIds(ids) > 0)
    {
        CVideoManager::StopTasks(ids);
        RefreshRows();
    }
}

bool CListWnd::CanStartChecked() const
{
    return AnyRow(false, true, IsNotRunning);
}

bool CListWnd::CanPauseChecked() const
{
    return AnyRow(false, true, IsRunning);
}

bool CListWnd::CanStopChecked() const
{
    return AnyRow(false, true, IsBusy);
}

bool CListWnd::CanStartSelected() const
{
    return AnyRow(true, false, IsStartable);
}

bool CListWnd::CanPauseSelected() const
{
    return AnyRow(true, false, IsRunningOrQueued);
}

bool CListWnd::CanStopSelected() const
{
    return AnyRow(true, false, IsBusy);
}

bool CListWnd::AnyCheck(bool checked) const
{
    const int count = m_list.m_hWnd ? m_list.GetItemCount() : 0;
    for (int row = 0; row < count; ++row)
        if ((m_list.GetCheck(row) != FALSE) == checked)
            return true;
    return false;
}

bool CListWnd::HasUnchecked() const
{
    return AnyCheck(false);
}

bool CListWnd::HasChecked() const
{
    return AnyCheck(true);
}

void CListWnd::SetAllChecks(bool checked)
{
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row)
        m_list.SetCheck(row, checked ? TRUE : FALSE);
}

void CListWnd::DeleteSelected()
{
    // The tasks are taken by id before the question: while it is open, jobs go on ending and rows
    // may change, and every task selected when the user pressed Delete goes.
    std::vector<int> ids;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        if (const int id = TaskIdOfRow(row))
            ids.push_back(id);
    if (ids.empty())
        return;
    // Deleting stops the conversions and removes their unfinished files: only when the user says
    // so, as closing the window asks. No task starts while the question is open: Yes stops and
    // removes the tasks the user saw, never ones that started behind it.
    if (AnyRow(true, false, IsBusy))
    {
        CVideoManager::StartHold hold;
        if (AfxMessageBox(LangMgr::GetText(L"ask_delete_converting"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // The tasks go first, all of them out of the queue at once, so that none starts in a place
    // another one gives up; their jobs end on a thread of their own while the window answers.
    CVideoManager::RemoveTasks(ids);
    m_list.SetRedraw(FALSE);
    // Every row at once when every row goes (looking each one up would take the window seconds on
    // a long list); otherwise each task's row as it stands now, deleted from the last up. A task
    // without a row any more is only removed.
    const std::unordered_set<int> chosen(ids.begin(), ids.end());
    const std::unordered_set<CItemList::AppendData*>& all = m_list.Records();
    if ((int)all.size() == m_list.GetItemCount() &&
        std::all_of(all.begin(), all.end(),
                    [&chosen](const CItemList::AppendData* record) { return chosen.count(record->taskId) != 0; }))
        m_list.DeleteAllItems();
    else
    {
        std::vector<int> rows;
        for (int id : ids)
        {
            CItemList::AppendData* record = m_list.RecordOfTask(id);
            const int row = record ? m_list.RowOfRecord(*record) : -1;
            if (row >= 0)
                rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
        for (auto at = rows.rbegin(); at != rows.rend(); ++at)
            m_list.DeleteRow(*at);
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate(TRUE);
    UpdatePanels();
}

int CListWnd::RefreshRow(int row)
{
    ConvertTask* task = TaskOfRow(row);
    CItemList::AppendData* record = m_list.RecordOf(row);
    if (!task || !record)
        return -1;
    const int state = task->m_state;
    if (state == kTaskRunning)
    {
        const int left = TaskSecondsLeft(::GetTickCount() - task->m_startClock, task->m_progress);
        SetCell(row, kColumnTimeLeft, left == kNoSecondsLeft ? CString(kNoValue) : FormatDuration(left));
        SetRowImage(row, kRunningImage);
        if (!record->barShown)
            m_list.ShowProgress(row, 1);
        m_list.SetProgress(row, task->m_progress);
        record->shownState = state;
        return 1;
    }
    if (state == kTaskIdle)
        return 0;
    const StateLook* look = LookOf(state);
    if (!look)
        return -1;
    // A row is rewritten whenever its task's state changed, also for a task that failed before it
    // ever ran (its log says why).
    if (record->shownState == state)
        return 0;
    record->shownState = state;
    SetRowImage(row, look->image);
    SetCell(row, kColumnTimeLeft, kNoValue);
    if (look->statusKey)
        SetCell(row, kColumnStatus, LangMgr::GetText(look->statusKey));
    // A finished task shows what it wrote in place of the estimate.
    const INT64 written = state == kTaskDone ? task->WrittenOutputSize() : -1;
    if (written >= 0)
        SetSizeText(row, written);
    if (look->hideBar)
        m_list.ShowProgress(row, 0);
    if (look->uncheck)
    {
        // The check goes, the selection stays: a job ending changes nothing the user chose, and a
        // Delete pressed then takes every row the user selected.
        m_uncheckingEnded = true;
        m_list.SetRowCheck(row, false);
        m_uncheckingEnded = false;
    }
    return 0;
}

bool CListWnd::RefreshChangedRows()
{
    // The walk goes over the tasks and their rows' records, not the rows: a row is looked up only
    // when its task runs or shows another state than its row. What the rows repaint goes to the
    // window once.
    CItemList::RepaintBatch batch(m_list);
    bool running = false;
    for (const ConvertTask* task : g_tasks)
    {
        CItemList::AppendData* found = m_list.RecordOfTask(task->m_id);
        if (!found)
            continue;
        CItemList::AppendData& record = *found;
        if (task->m_state != kTaskRunning && (task->m_state == kTaskIdle || task->m_state == record.shownState))
            continue;
        const int row = m_list.RowOfRecord(record);
        if (row >= 0)
            running = RefreshRow(row) > 0 || running;
    }
    return running;
}

void CListWnd::RefreshRows()
{
    // Every other row shows its task already.
    RefreshChangedRows();
}

void CListWnd::RunCompletionAction()
{
    CReelwrightApp* app = CReelwrightApp::Get();
    if (!app)
        return;
    switch (app->m_settings.action_completed)
    {
    case kCompletionClose:
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_CLOSE);
        break;
    case kCompletionShutdown:
        // The session ends with the system: the settings would otherwise be lost.
        app->save_config();
        ShutdownSystem();
        break;
    default:
        break;
    }
}

void CListWnd::OnTimer(UINT_PTR id)
{
    if (id == kProgressTimer || id == kStartTimer)
    {
        // A tick takes the jobs' ends; the next tasks start one by one, each in a turn of its own,
        // so that the window answers in between. While a question holds the starts, the ticks go
        // on and the first one after it gives the turns.
        bool ended = false;
        if (id == kStartTimer)
            CVideoManager::StartDue();
        else
        {
            const int running = CVideoManager::CountRunning();
            CVideoManager::PollEnds();
            ended = CVideoManager::CountRunning() < running;
        }
        // A job's end shows in the commands at once: behind an open question no idle moment of the
        // window comes to disable its Pause and Stop.
        if (ended)
            if (CMainFrame* frame = MainFrameOf(this))
                frame->ShowStateNow();
        if (CVideoManager::StartIsDue() && !CVideoManager::StartsHeld())
            SetTimer(kStartTimer, USER_TIMER_MINIMUM, nullptr);
        else
            KillTimer(kStartTimer);
        if (RefreshChangedRows() || CVideoManager::StartIsDue())
            return;
        KillTimer(kProgressTimer);
        m_bProgressTimer = 0;
        if (CVideoManager::AllFinished())
            RunCompletionAction();
        return;
    }
    if (id == kAddTimer)
    {
        TakeProbedFiles();
        return;
    }
    if (id == kSelectionTimer)
    {
        // Like a drag selection, a long add tells the other panels once, at its end.
        if (::GetKeyState(VK_LBUTTON) < 0 || IsAdding())
            return;
        KillTimer(kSelectionTimer);
        m_selectionTimerSet = false;
        UpdatePanels();
        return;
    }
    Default();
}

void CListWnd::OnListItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // A row being added tells the main window itself, once it is complete.
    if (m_insertingRow || !(change->uChanged & LVIF_STATE))
        return;
    if ((change->uOldState ^ change->uNewState) & LVIS_SELECTED)
    {
        // The user's pick while files still come is the selection from now on: a Delete must not
        // take rows that came after it.
        if (IsAdding())
            m_addsSelect = false;
        RestartSelectionTimer();
        if (change->iItem >= 0)
            SendToMain(kRowSelectedMessage, WPARAM(change->iItem), (change->uNewState & LVIS_SELECTED) ? 1 : 0);
    }
    const int before = CheckValue(change->uOldState), after = CheckValue(change->uNewState);
    if (change->iItem < 0 || before == after)
        return;
    const UINT marks = LVIS_SELECTED | LVIS_FOCUSED;
    if (!m_uncheckingEnded)
        m_list.SetItemState(change->iItem, after ? marks : 0, marks);
    SendToMain(kRowCheckedMessage, WPARAM(change->iItem), after ? 1 : 0);
}

LRESULT CListWnd::OnListInputHandled(WPARAM, LPARAM)
{
    // The click or key has made its selection: the panels show it now, not once a timer comes,
    // which a loaded machine's queue puts off for as long as other messages wait. A press still
    // held (a drag) and a long add are told at their end, by the timer.
    if (m_selectionTimerSet && ::GetKeyState(VK_LBUTTON) >= 0 && !IsAdding())
        UpdatePanels();
    return 0;
}

void CListWnd::RestartSelectionTimer()
{
    // A click that deselects a thousand rows brings a thousand changes within a few milliseconds:
    // restarting the timer at most once per tick of the system clock keeps the delay after the
    // last change, without a round trip to the server for each row.
    const DWORD now = ::GetTickCount();
    if (m_selectionTimerSet && now == m_selectionTimerSetAt)
        return;
    SetTimer(kSelectionTimer, kSelectionDelayMs, nullptr);
    m_selectionTimerSet = true;
    m_selectionTimerSetAt = now;
}

void CListWnd::UpdatePanels()
{
    // The panels are told now: a change still waiting on the selection timer is told with it.
    if (m_selectionTimerSet)
    {
        KillTimer(kSelectionTimer);
        m_selectionTimerSet = false;
    }
    // Every selected task counts, a running or paused one too: the parameter panel then only shows
    // them, its controls disabled.
    std::vector<int> ids;
    bool busySelected = false;
    int current = -1;
    // The focused row is asked for once, not each selected row whether it is the one.
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    for (int row = NextRow(-1, true); row >= 0; row = NextRow(row, true))
    {
        const ConvertTask* task = TaskOfRow(row);
        if (!task)
            continue;
        busySelected = busySelected || task->m_state == kTaskRunning || task->m_state == kTaskPaused;
        ids.push_back(task->m_id);
        if (row == focused)
            current = task->m_id;
    }
    if (current < 0 && !ids.empty())
        current = ids.front();
    CMainFrame* frame = MainFrameOf(this);
    if (frame)
    {
        frame->SetSelection(ids, current);
        CParamWnd* param = dynamic_cast<CParamWnd*>(frame->GetPanel(kParamPanel));
        ConvertTask* task = nullptr;
        if (param && busySelected)
            param->EnableControls(false);
        if (param && current > 0 && CVideoManager::FindTask(current, &task))
        {
            // An edit changes every selected task: the name says how many there are besides the one
            // shown.
            param->ShowFileName(task->m_displayName, int(ids.size() - 1));
        }
    }
    RefreshRows();
    if (frame)
        frame->ShowStateNow();
}

// A run that ended since the last poll counts as ended before the profile changes: a task whose
// file is whole takes the new profile as every finished task does.
void CListWnd::TakeSelectedJobEnds()
{
    std::vector<int> ids;
    if (GetSelectedTaskIds(ids) > 0)
        CVideoManager::TakeJobEnds(ids);
}

void CListWnd::ApplyProfileToSelected(const ConvertSetting& profile)
{
    TakeSelectedJobEnds();
    for (int row = NextRow(-1, true); row >= 0; row = NextRow(row, true))
    {
        ConvertTask* task = TaskOfRow(row);
        if (!task || task->m_state == kTaskRunning || task->m_state == kTaskPaused)
            continue;
        task->m_setting.CopyFrom(profile);
        SetSizeText(row, task->EstimateOutputSize());
        SetCell(row, kColumnProfile, LangMgr::GetNameText(profile.m_name));
    }
    UpdatePanels();
}

template <class Edit> void CListWnd::EditSelectedProfiles(Edit edit)
{
    TakeSelectedJobEnds();
    for (int row = NextRow(-1, true); row >= 0; row = NextRow(row, true))
        if (ConvertTask* task = TaskOfRow(row))
        {
            edit(task->m_setting);
            SetSizeText(row, task->EstimateOutputSize());
        }
}

void CListWnd::SetParamChoice(const CString& key, int index)
{
    EditSelectedProfiles([&](ConvertSetting& setting) { setting.SetParamChoice(key, index); });
}

void CListWnd::SetParamValue(const CString& key, const CString& value)
{
    EditSelectedProfiles([&](ConvertSetting& setting) { setting.SetParamValue(key, value); });
}

BOOL CListWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && m_rowTip.m_hWnd && header->hwndFrom == m_rowTip.m_hWnd && header->code == TTN_GETDISPINFOW)
    {
        // No text, no tip: only a failed task's row has one.
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        m_tipText = RowTipText(m_tipRow);
        info->lpszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(m_tipText));
        info->szText[0] = 0;
        info->hinst = nullptr;
        *result = 0;
        return TRUE;
    }
    // The list turns its header's clicks into column clicks.
    if (header && m_list.m_hWnd && header->hwndFrom == m_list.m_hWnd && header->code == LVN_COLUMNCLICK)
    {
        const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        BOOL ascending = TRUE;
        if (column == m_nLastSortColumn)
            ascending = !m_bSortAscending;
        else if (m_nLastSortColumn >= 0 && m_header.m_hWnd)
            m_header.GetSortColumn(&ascending);
        SortByColumn(column, ascending != FALSE);
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CListWnd::SortByColumn(int column, bool ascending)
{
    if (column < 0 || column >= kColumnCount)
        return;
    m_nLastSortColumn = column;
    m_bSortAscending = ascending ? 1 : 0;
    if (m_header.m_hWnd)
        m_header.SetSortArrow(column, ascending);
    SortContext context;
    context.column = column;
    context.ascending = ascending;
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row)
        context.texts[LPARAM(m_list.GetItemData(row))] = m_list.CellText(row, column);
    m_list.SortItems(CompareRows, DWORD_PTR(&context));
    std::vector<int> ids;
    for (int row = 0; row < count; ++row)
    {
        if (CItemList::AppendData* record = m_list.RecordOf(row))
            record->row = row;
        ids.push_back(TaskIdOfRow(row));
    }
    CVideoManager::ReorderTasks(ids);
}

void CListWnd::ReloadTexts()
{
    // An empty translation leaves a text as it was.
    for (int column = 0; column < kColumnCount; ++column)
    {
        const CString title = LangMgr::GetText(kColumns[column].key);
        if (!title.IsEmpty())
            SetHeaderItemText(column, ::GetDlgItem(m_list.m_hWnd, 0), title);
    }
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row)
    {
        const ConvertTask* task = TaskOfRow(row);
        if (!task)
            continue;
        const StateLook* look = LookOf(task->m_state);
        const CString status = look && look->statusKey ? LangMgr::GetText(look->statusKey) : CString();
        if (!status.IsEmpty())
            SetCell(row, kColumnStatus, status);
        SetCell(row, kColumnProfile, LangMgr::GetNameText(task->m_setting.m_name));
    }
}

void CListWnd::PlayOutput()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    const ConvertTask* task = TaskOfRow(row);
    if (!task || task->m_state != kTaskDone)
        return;
    WCHAR path[MAX_PATH] = {};
    if (::MultiByteToWideChar(CP_ACP, 0, task->m_job.outputPath, -1, path, MAX_PATH) > 0)
        ::ShellExecuteW(nullptr, L"Open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

bool CListWnd::CanPlayOutput() const
{
    if (!m_list.m_hWnd || m_list.GetSelectedCount() != 1)
        return false;
    const ConvertTask* task = TaskOfRow(m_list.GetNextItem(-1, LVNI_SELECTED));
    return task && task->m_state == kTaskDone;
}

void CListWnd::ShowProperties()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    CPropertyDlg dialog(*this, AfxGetMainWnd());
    dialog.m_nCurrentRow = row;
    dialog.m_nRowCount = m_list.GetItemCount();
    dialog.DoModal();
}

bool CListWnd::CanShowProperties() const
{
    return m_list.m_hWnd && m_list.GetSelectedCount() == 1;
}

int CListWnd::CountTasks(int& running, int& done) const
{
    const int count = m_list.m_hWnd ? m_list.GetItemCount() : 0;
    for (int row = 0; row < count; ++row)
        if (const ConvertTask* task = TaskOfRow(row))
        {
            done += task->m_state == kTaskDone ? 1 : 0;
            running += task->m_state == kTaskRunning ? 1 : 0;
        }
    return count;
}

void CListWnd::SelectAll()
{
    // The list refuses to focus every row at once: the focus stays where it is. One key selects
    // them all: the other panels are told at once, not after a drag's delay.
    m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    UpdatePanels();
}

void CListWnd::SelectRow(int row)
{
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
}

BOOL CListWnd::PreTranslateMessage(MSG* msg)
{
    TrackRowTip(msg);
    if (msg->message == WM_KEYDOWN)
    {
        const bool control = ::GetKeyState(VK_CONTROL) < 0;
        if (control && msg->wParam == 'A')
        {
            SelectAll();
            return TRUE;
        }
        if (!control && msg->wParam == VK_DELETE)
            DeleteSelected();
    }
    return CDialog::PreTranslateMessage(msg);
}
